// The detail-note data the note calls hand out: a copy of a note's lines (each a list of texts), its
// attachment, leaders, justification, elbow and colour. Data lives until OzmDtlnotedataFree; its
// lines and texts are handles into it. Lines and texts made on their own are kept here until they
// are added to data or to a line.
#pragma once

#include "host/model.h"
#include "toolkit/api/ozm_types.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kormo::api {

struct NoteText {
    std::u16string text;
    double height = 0; // 0: the drawing's text height
    double thickness = -1;
};
struct NoteLine {
    std::vector<std::unique_ptr<NoteText>> texts;
};
struct NoteData {
    std::vector<std::unique_ptr<NoteLine>> lines;
    Attachment attachment;
    std::vector<Attachment> leaders;
    int justification[2] = {0, 0};
    double elbow = -1; // -1: the host's elbow
    int colour = 1;
};

inline std::set<NoteData*>& all_data() {
    static std::set<NoteData*> data;
    return data;
}
inline std::set<NoteLine*>& loose_lines() {
    static std::set<NoteLine*> lines;
    return lines;
}
inline std::set<NoteText*>& loose_texts() {
    static std::set<NoteText*> texts;
    return texts;
}

inline NoteData* data_of(OzmDtlnotedata data) {
    auto* d = reinterpret_cast<NoteData*>(data);
    return all_data().count(d) ? d : nullptr;
}

inline NoteLine* line_of(OzmDtlnoteline line) {
    auto* own = reinterpret_cast<NoteLine*>(line);
    if (loose_lines().count(own)) {
        return own;
    }
    for (NoteData* d : all_data()) {
        for (auto& l : d->lines) {
            if (l.get() == own) {
                return own;
            }
        }
    }
    return nullptr;
}

inline NoteText* text_of(OzmDtlnotetext text) {
    auto* own = reinterpret_cast<NoteText*>(text);
    if (loose_texts().count(own)) {
        return own;
    }
    auto in_line = [&](const NoteLine& l) {
        for (auto& t : l.texts) {
            if (t.get() == own) {
                return true;
            }
        }
        return false;
    };
    for (NoteLine* l : loose_lines()) {
        if (in_line(*l)) {
            return own;
        }
    }
    for (NoteData* d : all_data()) {
        for (auto& l : d->lines) {
            if (in_line(*l)) {
                return own;
            }
        }
    }
    return nullptr;
}

} // namespace kormo::api
