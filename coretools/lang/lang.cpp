#include "coretools/lang/lang.h"

namespace {

// Language codes as the host hands them, with their directory names.
constexpr lang_locale_entry locale_rows[] = {
    {"usascii", 0}, {"japanese", 1}, {"french", 2},  {"german", 3},
    {"russian", 4}, {"italian", 5},  {"usascii", 6}, {"spanish", 7},
};
constexpr lang_locale_entry no_row = {"", -1};

int session_language = 0;

} // namespace

extern "C" int lang_set_language(int code) {
    int previous = session_language;
    session_language = code;
    return previous;
}

extern "C" const lang_locale_entry* lang_get_locale_entry(int code) {
    for (const lang_locale_entry& row : locale_rows) {
        if (row.code == code) {
            return &row;
        }
    }
    return &no_row;
}
