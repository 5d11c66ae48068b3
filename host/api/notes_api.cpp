// The texts of detail notes: a note's data (note_data.h) is a copy of its lines, each a list of
// texts, and of its placement, that the plug-in changes and writes back with OzmDtlnoteModify
// (lines, attachment, leaders, justification and elbow).
// Erasing and showing a note change nothing in the model.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/api/note_data.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/session.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace kormo::api {

namespace {

Note* note_of(const OzmModelitem* note, Model** drawing) {
    Model* d = note ? model_of(note->owner) : nullptr;
    if (!d || d->kind != ModelKind::drawing || note->type != OZM_TYPE_DETAIL_NOTE) {
        return nullptr;
    }
    for (Note& n : d->notes) {
        if (n.id == note->id) {
            *drawing = d;
            return &n;
        }
    }
    return nullptr;
}

int handle_array(const std::vector<void*>& handles, OzmArray* array) {
    if (int status = arrays::alloc(0, sizeof(void*), 1, array)) {
        return status;
    }
    return handles.empty() ? OZM_TK_NO_ERROR
                           : arrays::add(array, -1, static_cast<int>(handles.size()), handles.data());
}

// The owned items in the order of the handles; false when a handle is not one of them.
template <class T, class H> bool reorder(std::vector<std::unique_ptr<T>>& owned, OzmArray handles) {
    int n = 0;
    if (arrays::size(handles, &n) != 0) {
        return false;
    }
    std::vector<std::unique_ptr<T>> ordered;
    for (int i = 0; i < n; ++i) {
        H h = static_cast<H*>(handles)[i];
        auto it = std::find_if(owned.begin(), owned.end(), [&](const std::unique_ptr<T>& p) {
            return p && reinterpret_cast<H>(p.get()) == h;
        });
        if (it == owned.end()) {
            return false;
        }
        ordered.push_back(std::move(*it));
    }
    owned = std::move(ordered);
    return true;
}

} // namespace

int OzmDtlnoteDataGet_v(int, const OzmModelitem* note, OzmMdl, int, OzmDtlnotedata* data) {
    Model* drawing = nullptr;
    Note* n = note_of(note, &drawing);
    if (!data) {
        return OZM_TK_BAD_INPUTS;
    }
    if (!n) {
        return note && model_of(note->owner) ? OZM_TK_E_NOT_FOUND : OZM_TK_BAD_INPUTS;
    }
    auto* d = new NoteData;
    d->attachment = n->attachment;
    d->leaders = n->leaders;
    d->justification[0] = n->justification[0];
    d->justification[1] = n->justification[1];
    d->elbow = n->elbow;
    for (const auto& line : n->lines) {
        auto l = std::make_unique<NoteLine>();
        for (const std::u16string& t : line) {
            // The note keeps one height for its texts; the copy carries it so that a note made again
            // from this data keeps its height.
            l->texts.push_back(std::make_unique<NoteText>(NoteText{t, n->text_height}));
        }
        d->lines.push_back(std::move(l));
    }
    all_data().insert(d);
    *data = reinterpret_cast<OzmDtlnotedata>(d);
    return OZM_TK_NO_ERROR;
}

int OzmDtlnotedataLinesCollect_v(int, OzmDtlnotedata data, OzmArray* lines) {
    NoteData* d = data_of(data);
    if (!d || !lines) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<void*> handles;
    for (auto& l : d->lines) {
        handles.push_back(l.get());
    }
    return handle_array(handles, lines);
}

int OzmDtlnotelineTextsCollect_v(int, OzmDtlnoteline line, OzmArray* texts) {
    NoteLine* l = line_of(line);
    if (!l || !texts) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<void*> handles;
    for (auto& t : l->texts) {
        handles.push_back(t.get());
    }
    return handle_array(handles, texts);
}

int OzmDtlnotetextStringSet_v(int, OzmDtlnotetext text, const char16_t* string) {
    NoteText* t = text_of(text);
    if (!t || !string) {
        return OZM_TK_BAD_INPUTS;
    }
    std::u16string value(string);
    if (value.size() > 80) {
        return OZM_TK_LINE_TOO_LONG;
    }
    t->text = value;
    return OZM_TK_NO_ERROR;
}

int OzmDtlnotelineTextsSet_v(int, OzmDtlnoteline line, OzmArray texts) {
    NoteLine* l = line_of(line);
    if (!l || !texts || !reorder<NoteText, OzmDtlnotetext>(l->texts, texts)) {
        return OZM_TK_BAD_INPUTS;
    }
    return OZM_TK_NO_ERROR;
}

int OzmDtlnoteldataLinesSet_v(int, OzmDtlnotedata data, OzmArray lines) {
    NoteData* d = data_of(data);
    if (!d || !lines || !reorder<NoteLine, OzmDtlnoteline>(d->lines, lines)) {
        return OZM_TK_BAD_INPUTS;
    }
    return OZM_TK_NO_ERROR;
}

int OzmDtlnoteModify_v(int, const OzmModelitem* note, OzmMdl, OzmDtlnotedata data) {
    Model* drawing = nullptr;
    Note* n = note_of(note, &drawing);
    NoteData* d = data_of(data);
    if (!n || !d) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<std::vector<std::u16string>> lines;
    for (auto& l : d->lines) {
        std::vector<std::u16string> texts;
        for (auto& t : l->texts) {
            texts.push_back(t->text);
        }
        lines.push_back(texts);
    }
    bool changed = lines != n->lines;
    n->lines = lines;
    auto same_place = [](const Attachment& a, const Attachment& b) {
        return a.type == b.type && a.view == b.view && std::equal(a.point, a.point + 3, b.point);
    };
    if (d->attachment.type != 0 && !same_place(d->attachment, n->attachment)) {
        n->attachment = d->attachment;
        changed = true;
    }
    if (d->leaders.size() != n->leaders.size() ||
        !std::equal(d->leaders.begin(), d->leaders.end(), n->leaders.begin(), same_place)) {
        n->leaders = d->leaders;
        changed = true;
    }
    if (!std::equal(d->justification, d->justification + 2, n->justification) || d->elbow != n->elbow) {
        std::copy(d->justification, d->justification + 2, n->justification);
        n->elbow = d->elbow;
        changed = true;
    }
    if (changed) {
        drawing->touch();
    }
    return OZM_TK_NO_ERROR;
}

int OzmDtlnotedataFree_v(int, OzmDtlnotedata data) {
    NoteData* d = data_of(data);
    if (!d) {
        return OZM_TK_BAD_INPUTS;
    }
    all_data().erase(d);
    delete d;
    return OZM_TK_NO_ERROR;
}

int OzmDtlnoteShow_v(int, const OzmModelitem* note) {
    Model* drawing = nullptr;
    return note_of(note, &drawing) ? OZM_TK_NO_ERROR : OZM_TK_BAD_INPUTS;
}

} // namespace kormo::api
