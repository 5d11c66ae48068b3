// New detail notes: note data made from nothing, its attachment (type 1, a point of a drawing view),
// leaders, justification, elbow, colour, and lines of texts with their heights; OzmDtlnoteCreate makes
// the note on the sheet of its attachment's view. Attachments are handles of their own until freed.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/api/note_data.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/session.h"

#include <algorithm>
#include <set>

namespace kormo::api {

namespace {

struct AttachRecord {
    Attachment attachment;
    OzmView view = nullptr;
};

std::set<AttachRecord*>& all_attachments() {
    static std::set<AttachRecord*> attachments;
    return attachments;
}

AttachRecord* attach_of(OzmDtlattach attach) {
    auto* a = reinterpret_cast<AttachRecord*>(attach);
    return all_attachments().count(a) ? a : nullptr;
}

// The drawing view behind a handle, and its drawing.
const View* find_view(OzmView view, Model** drawing = nullptr) {
    for (const auto& m : session().models.models()) {
        if (m->kind != ModelKind::drawing) {
            continue;
        }
        for (const View& v : m->views) {
            if (reinterpret_cast<OzmView>(const_cast<View*>(&v)) == view) {
                if (drawing) {
                    *drawing = m.get();
                }
                return &v;
            }
        }
    }
    return nullptr;
}

OzmView view_handle(int view_id) {
    for (const auto& m : session().models.models()) {
        if (m->kind != ModelKind::drawing) {
            continue;
        }
        for (const View& v : m->views) {
            if (v.id == view_id) {
                return reinterpret_cast<OzmView>(const_cast<View*>(&v));
            }
        }
    }
    return nullptr;
}

OzmDtlattach new_attach(const Attachment& a) {
    auto* record = new AttachRecord{a, view_handle(a.view)};
    all_attachments().insert(record);
    return reinterpret_cast<OzmDtlattach>(record);
}

} // namespace

int OzmDtlnotedataAlloc_v(int, OzmMdl drawing, OzmDtlnotedata* data) {
    Model* d = model_of(drawing);
    if (!d || d->kind != ModelKind::drawing || !data) {
        return OZM_TK_BAD_INPUTS;
    }
    auto* made = new NoteData;
    all_data().insert(made);
    *data = reinterpret_cast<OzmDtlnotedata>(made);
    return OZM_TK_NO_ERROR;
}

int OzmDtlattachAlloc_v(int, int type, OzmView view, const double* point, OzmSelection,
                        OzmDtlattach* attach) {
    const View* v = find_view(view);
    if (type != 1 || !v || !point || !attach) {
        return OZM_TK_BAD_INPUTS;
    }
    Attachment a;
    a.type = type;
    a.view = v->id;
    std::copy(point, point + 3, a.point);
    auto* record = new AttachRecord{a, view};
    all_attachments().insert(record);
    *attach = reinterpret_cast<OzmDtlattach>(record);
    return OZM_TK_NO_ERROR;
}

int OzmDtlattachGet_v(int, OzmDtlattach attach, int* type, OzmView* view, double* point) {
    AttachRecord* a = attach_of(attach);
    if (!a) {
        return OZM_TK_BAD_INPUTS;
    }
    if (type) {
        *type = a->attachment.type;
    }
    if (view) {
        *view = a->view;
    }
    if (point) {
        std::copy(a->attachment.point, a->attachment.point + 3, point);
    }
    return OZM_TK_NO_ERROR;
}

int OzmDtlattachFree_v(int, OzmDtlattach attach) {
    AttachRecord* a = attach_of(attach);
    if (!a) {
        return OZM_TK_BAD_INPUTS;
    }
    all_attachments().erase(a);
    delete a;
    return OZM_TK_NO_ERROR;
}

int OzmDtlnotedataAttachmentSet_v(int, OzmDtlnotedata data, OzmDtlattach attach) {
    NoteData* d = data_of(data);
    AttachRecord* a = attach_of(attach);
    if (!d || !a) {
        return OZM_TK_BAD_INPUTS;
    }
    d->attachment = a->attachment;
    return OZM_TK_NO_ERROR;
}

int OzmDtlnotedataAttachmentGet_v(int, OzmDtlnotedata data, OzmDtlattach* attach) {
    NoteData* d = data_of(data);
    if (!d || !attach) {
        return OZM_TK_BAD_INPUTS;
    }
    if (d->attachment.type == 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    *attach = new_attach(d->attachment);
    return OZM_TK_NO_ERROR;
}

int OzmDtlnotedataLeadersSet_v(int, OzmDtlnotedata data, OzmArray attachments) {
    NoteData* d = data_of(data);
    int n = 0;
    if (!d || arrays::size(attachments, &n) != 0) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<Attachment> leaders;
    for (int i = 0; i < n; ++i) {
        AttachRecord* a = attach_of(static_cast<OzmDtlattach*>(attachments)[i]);
        if (!a) {
            return OZM_TK_BAD_INPUTS;
        }
        leaders.push_back(a->attachment);
    }
    d->leaders = leaders;
    return OZM_TK_NO_ERROR;
}

// The leaders as new attachment handles, which the caller frees.
int OzmDtlnotedataLeadersCollect_v(int, OzmDtlnotedata data, OzmArray* attachments) {
    NoteData* d = data_of(data);
    if (!d || !attachments) {
        return OZM_TK_BAD_INPUTS;
    }
    if (int status = arrays::alloc(0, sizeof(OzmDtlattach), 1, attachments)) {
        return status;
    }
    for (const Attachment& leader : d->leaders) {
        OzmDtlattach a = new_attach(leader);
        if (int status = arrays::add(attachments, -1, 1, &a)) {
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

int OzmDtlnotedataJustifSet_v(int, OzmDtlnotedata data, int horizontal, int vertical) {
    NoteData* d = data_of(data);
    if (!d || horizontal < 0 || horizontal > 2 || vertical < 0 || vertical > 2) {
        return OZM_TK_BAD_INPUTS;
    }
    d->justification[0] = horizontal;
    d->justification[1] = vertical;
    return OZM_TK_NO_ERROR;
}

int OzmDtlnotedataElbowlengthSet_v(int, OzmDtlnotedata data, OzmBoolean host_default, double length) {
    NoteData* d = data_of(data);
    if (!d) {
        return OZM_TK_BAD_INPUTS;
    }
    d->elbow = host_default ? -1 : length;
    return OZM_TK_NO_ERROR;
}

int OzmDtlnotedataColorSet_v(int, OzmDtlnotedata data, int colour) {
    NoteData* d = data_of(data);
    if (!d) {
        return OZM_TK_BAD_INPUTS;
    }
    d->colour = colour;
    return OZM_TK_NO_ERROR;
}

int OzmDtlnotelineAlloc_v(int, OzmDtlnoteline* line) {
    if (!line) {
        return OZM_TK_BAD_INPUTS;
    }
    auto* made = new NoteLine;
    loose_lines().insert(made);
    *line = reinterpret_cast<OzmDtlnoteline>(made);
    return OZM_TK_NO_ERROR;
}

int OzmDtlnotetextAlloc_v(int, OzmDtlnotetext* text) {
    if (!text) {
        return OZM_TK_BAD_INPUTS;
    }
    auto* made = new NoteText;
    loose_texts().insert(made);
    *text = reinterpret_cast<OzmDtlnotetext>(made);
    return OZM_TK_NO_ERROR;
}

int OzmDtlnotetextHeightSet_v(int, OzmDtlnotetext text, double height) {
    NoteText* t = text_of(text);
    if (!t || height <= 0) {
        return OZM_TK_BAD_INPUTS;
    }
    t->height = height;
    return OZM_TK_NO_ERROR;
}

int OzmDtlnotetextThicknessSet_v(int, OzmDtlnotetext text, double thickness) {
    NoteText* t = text_of(text);
    if (!t) {
        return OZM_TK_BAD_INPUTS;
    }
    t->thickness = thickness;
    return OZM_TK_NO_ERROR;
}

// The line takes the text over; a text added once is no longer free-standing.
int OzmDtlnotelineTextAdd_v(int, OzmDtlnoteline line, OzmDtlnotetext text) {
    NoteLine* l = line_of(line);
    auto* t = reinterpret_cast<NoteText*>(text);
    if (!l || !loose_texts().count(t)) {
        return OZM_TK_BAD_INPUTS;
    }
    loose_texts().erase(t);
    l->texts.emplace_back(t);
    return OZM_TK_NO_ERROR;
}

int OzmDtlnotedataLineAdd_v(int, OzmDtlnotedata data, OzmDtlnoteline line) {
    NoteData* d = data_of(data);
    auto* l = reinterpret_cast<NoteLine*>(line);
    if (!d || !loose_lines().count(l)) {
        return OZM_TK_BAD_INPUTS;
    }
    loose_lines().erase(l);
    d->lines.emplace_back(l);
    return OZM_TK_NO_ERROR;
}

// The note stands on the sheet of its attachment's view; it needs an attachment and a text.
int OzmDtlnoteCreate_v(int, OzmMdl drawing, OzmMdl, OzmDtlnotedata data, OzmModelitem* note) {
    Model* d = model_of(drawing);
    NoteData* nd = data_of(data);
    if (!d || d->kind != ModelKind::drawing || !nd || !note) {
        return OZM_TK_BAD_INPUTS;
    }
    const View* view = nullptr;
    for (const View& v : d->views) {
        view = v.id == nd->attachment.view ? &v : view;
    }
    if (nd->attachment.type != 1 || !view || nd->lines.empty()) {
        return OZM_TK_BAD_INPUTS;
    }
    Note made;
    for (const Note& n : d->notes) {
        made.id = std::max(made.id, n.id);
    }
    made.id += 1;
    made.sheet = view->sheet;
    made.attachment = nd->attachment;
    made.leaders = nd->leaders;
    made.justification[0] = nd->justification[0];
    made.justification[1] = nd->justification[1];
    made.elbow = nd->elbow;
    for (const auto& line : nd->lines) {
        std::vector<std::u16string> texts;
        for (const auto& t : line->texts) {
            texts.push_back(t->text);
            if (made.text_height == 0) {
                made.text_height = t->height;
            }
        }
        made.lines.push_back(texts);
    }
    d->notes.push_back(made);
    d->touch();
    session().record("note", d->name + " " + std::to_string(made.id) + " created");
    *note = OzmModelitem{OZM_TYPE_DETAIL_NOTE, made.id, drawing};
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
