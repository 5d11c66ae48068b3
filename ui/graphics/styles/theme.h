// The theme part table and the theme services of the themed and composited-frame looks: the theme
// class, parts and states of every part, theme data opened per class on first use through hidden
// "Themes" windows, the part remap, composition, and the saturation and recolouring of drawn pixels.
#pragma once

#include "platform/win/theme.h"
#include "platform/win/types.h"
#include "ui/resources/db/db.h"

#include <cstdint>

struct uiThemePart {
    const char16_t* class_name; // null: not drawn by the theme; empty: never drawn
    int part;                   // -1: drawn with glyph_part alone
    int glyph_part;
    int alias;
    int layout;
    int32_t tint;
    plat::win::Hwnd window;
    plat::win::Htheme theme; // UI_THEME_UNOPENED, null (none), or open
    int states[11];
    int glyph_states[11];
    DBHandle font; // 0 not asked yet
};

inline const plat::win::Htheme UI_THEME_UNOPENED = reinterpret_cast<plat::win::Htheme>(intptr_t(-1));

// Fills the table afresh from its constant rows (run-time fields reset), closing what was open.
void _ui_theme_parts_load();
uiThemePart* _ui_theme_part(int part);
// The theme state of a toolkit state (entry 0 when the state's entry is 0).
int _ui_theme_state(const int* states, int state);

// The part's theme, opened on first use and shared by every part of its class; null when there is
// none, UI_THEME_UNOPENED while theming is off.
plat::win::Htheme _uint_theme_handle(int part);
plat::win::Lresult _uint_theme_window_proc(plat::win::Hwnd window, plat::win::Uint message,
                                           plat::win::Wparam wparam, plat::win::Lparam lparam);
// In the ReadOnly, Selected and CheckedDisabled states toggle and split buttons draw as tool buttons.
void _uint_theme_map_part(int* part, int state);
// The width and height of a caption button as the system's title bar shows it (element 2 minimize,
// 3 maximize, 4 help, 5 close); 0 x 0 for one the frame lacks. A negative element forgets them.
int _uint_caption_button_size(int element, int32_t* size);
// The application window's handler of the composition-changed message: forgets the button sizes and
// has the system colours read again.
plat::win::Lresult _uint_caption_composition_changed(plat::win::Hwnd window, plat::win::Uint message,
                                                     plat::win::Wparam wparam, plat::win::Lparam lparam);
// 1 when desktop composition is on.
int _uint_composition_enabled();
// The mean saturation (0 to 1) of the pixels of the rectangle, 0 for an empty one.
double _uint_theme_mean_saturation(plat::win::Hdc dc, const plat::win::Rect* rect);
// Gives every pixel of the rectangle the hue of the colour, keeping lightness and saturation.
void _uint_theme_recolour(plat::win::Hdc dc, const plat::win::Rect* rect, plat::win::Colorref colour);
