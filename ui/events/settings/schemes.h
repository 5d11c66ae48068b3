// Colour schemes: named sets of up to 8 user colours and the 29 logical window colours (16-44), kept
// under the colour store's schemes key, activated into the colour table, and read and written as
// scheme text. Main thread only.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

inline constexpr int UI_SCHEME_USER_COLORS = 8;
inline constexpr int UI_SCHEME_WINDOW_COLORS = 29;
// A black user colour: the RGB toolkit colour of black is the value that ends the list, so black is
// kept with a further bit (its RGB part is black all the same).
inline constexpr int32_t UI_SCHEME_BLACK = 0x3000000;

// User colours are RGB toolkit colours (black as UI_SCHEME_BLACK), UI_COLOR_NONE ending the list; a
// window colour is a basic colour index 0-15, a user colour reference 0x80-0x87 or an RGB toolkit colour.
struct ui_color_scheme {
    const char* name;
    int32_t user[UI_SCHEME_USER_COLORS];
    int32_t window[UI_SCHEME_WINDOW_COLORS];
};

// The store.
DBHandle _ui_krn_color_get_scheme(const char* name);
DBHandle _ui_krn_color_add_scheme(const char* name, int verbose);
int _ui_krn_color_set_scheme_values(DBHandle key, int flag, const int32_t* user, const int32_t* window);
int _ui_krn_color_get_scheme_values(DBHandle key, int* flag, int32_t* user, int32_t* window);
int _ui_krn_color_delete_scheme(DBHandle key);
// Sorted by name ignoring case; the arrays are the caller's (freemem). The count, -1 on failure.
int _ui_krn_color_list_schemes(int* count, DBHandle** keys, char*** names);

// Adds the built-in schemes and makes "Standard" current without activating it.
int _ui_color_init_schemes();
int _ui_set_color_scheme(const char* name);
// The current scheme's name (null when none); 0, or -1 for a null out pointer.
int _ui_get_scheme_name(const char** name);
// The schemes sorted by name ignoring case, keys and names each when asked for (the caller frees the
// arrays and each name with freemem, even for none); a count of 0 and null arrays without a store.
// 0, or -1 for a null count.
int _ui_color_scheme_list(int* count, DBHandle** keys, char*** names);
// The sorted names (the caller frees the array and each name with freemem); their count.
int _ui_color_scheme_names(char*** names);
int _ui_color_get_scheme_record(ui_color_scheme* record);
int _ui_color_add_scheme(const ui_color_scheme* record);
int _ui_color_delete_scheme(const char* name);
int _ui_color_scheme_is_user(const char* name);
// Reads one scheme from *text, leaving *text at the line after it; 0 or -1.
int _ui_parse_color_scheme(const char** text, ui_color_scheme* record);
// The record as scheme text, allocated for the caller (freemem); 0 or -1.
int _ui_write_color_scheme(const ui_color_scheme* record, char** text);
// Applies the named scheme for a while: with a flag pointer the window colours are saved and the
// scheme's user and window colours set; without one the saved window colours come back. The images
// are refreshed in both cases; 0, or -1 for a null name or an unknown scheme.
int _ui_color_set_temp_scheme(const char* name, const int* flag);
// With ask 0 the current scheme's name decides (unless it is "Standard"); else the system.
int _ui_color_high_contrast(int ask);
