// Component borders in the colours of the current look and feel.
#pragma once

#include "platform/win/user.h"
#include "ui/graphics/draw/gc.h"

// Border styles: 0 to 3 raised and sunken bevels, 4 groove and 5 ridge (etched).
inline constexpr int UI_BORDER_ETCHED_GROOVE = 4;
inline constexpr int UI_BORDER_ETCHED_RIDGE = 5;

// Draws a border of the total width inside the rectangle. Without a context one is opened on the
// window and released at the end; without a rectangle, or with one of zero width or height, the
// context's drawable size is used. 0, or -1 when no context could be had or the style is unknown.
int _ui_draw_border(plat::win::Hwnd window, uiGC* gc, const uiRect* rect, int width, int style);
