// What the table commands use around the tables: the host's file-name parser, the window refresh
// that removes preview graphics, and the row of a table selection.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/session.h"

#include <string>

namespace kormo::api {

namespace {

bool digits(std::u16string_view text) {
    if (text.empty()) {
        return false;
    }
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

} // namespace

// directory (up to and with its last separator, "/" or "\"), name and extension (31 characters),
// and the version number after the extension ("std.tbl.3" is version 3; 0 for none). An empty path,
// one of 260 characters or more, and one that ends in a separator are refused.
int OzmFilenameParse_v(int, const char16_t* path, char16_t* directory, char16_t* name, char16_t* extension,
                       int* version) {
    if (!path || !directory || !name || !extension || !version) {
        return OZM_TK_BAD_INPUTS;
    }
    std::u16string_view p = btk::u16::view(path);
    if (p.empty() || p.size() >= sizeof(OzmPath) / sizeof(char16_t)) {
        return OZM_TK_BAD_INPUTS;
    }
    std::size_t slash = p.find_last_of(u"/\\");
    std::u16string_view dir = slash == std::u16string_view::npos ? u"" : p.substr(0, slash + 1);
    std::u16string_view file = slash == std::u16string_view::npos ? p : p.substr(slash + 1);
    if (file.empty()) {
        return OZM_TK_BAD_INPUTS;
    }
    int number = 0;
    std::size_t dot = file.find_last_of(u'.');
    if (dot != std::u16string_view::npos && digits(file.substr(dot + 1)) &&
        file.substr(0, dot).find(u'.') != std::u16string_view::npos) {
        number = std::stoi(btk::u16::to_utf8(file.substr(dot + 1)));
        file = file.substr(0, dot);
        dot = file.find_last_of(u'.');
    }
    std::u16string_view stem = dot == std::u16string_view::npos ? file : file.substr(0, dot);
    std::u16string_view ext = dot == std::u16string_view::npos ? u"" : file.substr(dot + 1);
    btk::u16::copy(directory, sizeof(OzmPath) / sizeof(char16_t), dir);
    btk::u16::copy(name, sizeof(OzmName) / sizeof(char16_t), btk::u16::cut(stem, 31));
    btk::u16::copy(extension, sizeof(OzmName) / sizeof(char16_t), btk::u16::cut(ext, 31));
    *version = number;
    return OZM_TK_NO_ERROR;
}

// -1 stands for all windows; the refresh is recorded, since it ends a preview.
int OzmWindowRefresh_v(int, int window) {
    int current = 0;
    if (OzmWindowCurrentGet_v(0, &current) != OZM_TK_NO_ERROR && window != -1) {
        return OZM_TK_BAD_INPUTS;
    }
    if (window != -1 && window != current) {
        return OZM_TK_BAD_INPUTS;
    }
    session().record("graphics", "refresh");
    return OZM_TK_NO_ERROR;
}

// The row (from 0) of a row selection of a drawing table, -1 for the whole table.
int OzmSelectionTablerowGet_v(int, OzmSelection selection, int* row) {
    SelectionRecord* s = session().selection(selection);
    if (!s || !row || s->item.type != OZM_TYPE_DRAWING_TABLE) {
        return OZM_TK_BAD_INPUTS;
    }
    *row = s->table_row;
    return OZM_TK_NO_ERROR;
}

int OzmSelectionTablerowSet_v(int, OzmSelection selection, int row) {
    SelectionRecord* s = session().selection(selection);
    if (!s || s->item.type != OZM_TYPE_DRAWING_TABLE || row < -1) {
        return OZM_TK_BAD_INPUTS;
    }
    s->table_row = row;
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
