// A graphics context on a window for the class folders' drawing.
#pragma once

#include "platform/win/user.h"
#include "ui/graphics/draw/gc.h"

// Opens a context on the window; kind 1 draws over its children. The native view layer would
// serve the view level (4); it does not exist, so every level takes the graphics layer's context.
// 0, or -1 when none could be opened.
int _ui_get_gc(plat::win::Hwnd window, int kind, uiGC* out);
