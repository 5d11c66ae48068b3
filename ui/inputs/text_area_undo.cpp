// The TextArea's undo history: replacements recorded by the editing engine, merged into steps or
// kept within a character budget, undone and redone by replaying them through the engine.
#include "ui/inputs/detail/text_area.h"

#include "ui/events/trail/playback.h"
#include "ui/kernel/attr_store.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace textarea {

namespace history {

using namespace uiattr;

struct Entry {
    int start = 0;
    int end = 0;
    std::optional<std::u16string> removed;
    std::optional<std::u16string> inserted;
    int group = 0;
    int size() const { return (removed ? end - start : 0) + (inserted ? int(inserted->size()) : 0); }
};

struct History {
    int index = 0;
    int held = 0;
    std::vector<Entry> entries;
};

History* Of(DBHandle ta) {
    void* record = nullptr;
    return _ui_attr_retrieve(ta, k_UndoBuffer, &record) >= 0 ? static_cast<History*>(record) : nullptr;
}

bool Toggles(DBHandle ta) {
    return Int(ta, kCompressUndos) == 1 && Int(ta, kUndoBufferSize) == 1;
}

bool Steps(DBHandle ta) {
    return Int(ta, kCompressUndos) != 0;
}

int InsertedLength(const Entry& e) {
    return e.inserted ? int(e.inserted->size()) : 0;
}

// The oldest entries go while the test holds; a group is never split.
void DropOldest(History* h, bool steps, const std::function<bool()>& too_many) {
    size_t dropped = 0;
    while (dropped < h->entries.size() && too_many()) {
        do {
            const Entry& e = h->entries[dropped];
            if (!steps) {
                h->held -= e.size();
            }
            ++dropped;
        } while (!steps && dropped < h->entries.size() && h->entries[dropped - 1].group == 1 &&
                 h->entries[dropped].group == 1);
        if (steps) {
            break;
        }
    }
    h->entries.erase(h->entries.begin(), h->entries.begin() + long(dropped));
    h->index = std::max(0, h->index - int(dropped));
}

} // namespace history

using namespace history;

void undo_record(DBHandle ta, int start, int end, const std::u16string* removed, int new_length,
                 const std::u16string* inserted, int group) {
    // A password's characters are kept nowhere but in the field itself; a trail played back carries
    // its own edits.
    if (_ui_trail_playback_active() != 0 || Int(ta, kEditable) == 0 || Int(ta, kSensitive) == 0 || Int(ta, kRichText) != 0 ||
        Int(ta, kPassword) != 0 || Int(ta, kUndoBufferSize) <= 0) {
        return;
    }
    if (inserted == nullptr) {
        new_length = 0;
    } else if (new_length < 0) {
        new_length = int(inserted->size());
    }
    History* h = Of(ta);
    if (h == nullptr) {
        h = new History{};
        _ui_attr_modify(ta, k_UndoBuffer, intptr_t(h), 0);
    }
    const bool steps = Steps(ta);
    for (size_t i = size_t(h->index); i < h->entries.size(); ++i) {
        if (!steps) {
            h->held -= h->entries[i].size();
        }
    }
    h->entries.resize(size_t(h->index));
    const std::u16string text = inserted != nullptr ? inserted->substr(0, size_t(new_length)) : u"";
    const int size = Int(ta, kUndoBufferSize);
    if (steps) {
        if (h->index > 0) {
            Entry& e = h->entries[size_t(h->index - 1)];
            const int l = e.start + InsertedLength(e);
            if (start == end && start == l) {
                if (!text.empty()) {
                    e.inserted = e.inserted.value_or(u"") + text;
                }
                return;
            }
        }
        if (h->index == size && !h->entries.empty()) {
            h->entries.erase(h->entries.begin());
            --h->index;
        }
        Entry e;
        e.start = std::min(start, end);
        e.end = std::max(start, end);
        if (start < end && removed != nullptr) {
            e.removed = *removed;
        }
        if (new_length >= 1) {
            e.inserted = text;
        }
        h->entries.push_back(std::move(e));
        ++h->index;
        return;
    }
    Entry e;
    e.start = start;
    e.end = end;
    if (start < end && removed != nullptr) {
        e.removed = *removed;
    }
    if (new_length >= 1) {
        e.inserted = text;
    }
    e.group = group;
    if (e.size() > size) {
        return;
    }
    h->held += e.size();
    DropOldest(h, false, [&] { return h->held > size; });
    h->entries.push_back(std::move(e));
    ++h->index;
}

int undo(DBHandle ta) {
    History* h = Of(ta);
    if (h == nullptr || h->entries.empty()) {
        return 0;
    }
    if (h->index == 0) {
        return Toggles(ta) ? redo(ta) : 0;
    }
    for (;;) {
        const Entry e = h->entries[size_t(h->index - 1)];
        place_selection(ta, e.start, e.start + InsertedLength(e));
        insert_text(ta, e.removed.value_or(u""), 1, 0, 1);
        if (Steps(ta)) {
            set_selection(ta, e.start, e.end);
        }
        --h->index;
        if (!(e.group == 1 && h->index > 0 && h->entries[size_t(h->index - 1)].group == 1)) {
            break;
        }
    }
    return 1;
}

int redo(DBHandle ta) {
    History* h = Of(ta);
    if (h == nullptr || h->entries.empty()) {
        return 0;
    }
    if (h->index == int(h->entries.size())) {
        return Toggles(ta) ? undo(ta) : 0;
    }
    for (;;) {
        const Entry e = h->entries[size_t(h->index)];
        place_selection(ta, e.start, e.end);
        insert_text(ta, e.inserted.value_or(u""), 1, 0, 1);
        if (Steps(ta)) {
            set_selection(ta, e.start, e.start + InsertedLength(e));
        }
        ++h->index;
        if (!(e.group == 1 && h->index < int(h->entries.size()) && h->entries[size_t(h->index)].group == 1)) {
            break;
        }
    }
    return 1;
}

int undo_state(DBHandle ta, int* can_undo, int* can_redo) {
    const History* h = Of(ta);
    *can_undo = h != nullptr && h->index > 0 ? 1 : 0;
    *can_redo = h != nullptr && h->index < int(h->entries.size()) ? 1 : 0;
    return Toggles(ta) ? 1 : 0;
}

void undo_trim(DBHandle ta) {
    History* h = Of(ta);
    if (h == nullptr || h->entries.empty()) {
        return;
    }
    const int size = Int(ta, kUndoBufferSize);
    if (size <= 0) {
        undo_free(ta);
        return;
    }
    if (Steps(ta)) {
        const int old = int(h->entries.size());
        if (size < old) {
            h->entries.erase(h->entries.begin(), h->entries.begin() + long(old - size));
            h->index = std::max(0, size + h->index - old);
        }
        return;
    }
    DropOldest(h, false, [&] { return h->held > size; });
}

void undo_free(DBHandle ta) {
    delete Of(ta);
    _ui_attr_modify(ta, k_UndoBuffer, 0, 0);
}

} // namespace textarea
