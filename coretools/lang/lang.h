// The session language: its code and the locale table row that names the
// language's text directory.
#pragma once

extern "C" {

// One row of the locale table.
struct lang_locale_entry {
    const char* name; // the language directory name ("german"); empty when the code has no row
    int code;
};

// Makes the code the session language; returns the previous code.
int lang_set_language(int code);

// The row of the code, or a row with an empty name when the code has none.
const lang_locale_entry* lang_get_locale_entry(int code);
}
