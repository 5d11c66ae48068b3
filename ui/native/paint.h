// Painting the view tree into a graphics context. Main thread only.
#pragma once

#include "ui/graphics/draw/gc.h"
#include "ui/native/views.h"

// Paints the view's area of its tree into the context: from the native window's view down with
// from_root set, else starting with the view itself and what is stacked above it.
void _ui_view_paint(uiView* view, uiGC* gc, int from_root);

// Takes from the region (client space of the window) every visible child window that is not
// transparent, as far as its shape reaches.
int _ui_gfx_region_exclude_children(plat::win::Hrgn* region, plat::win::Hwnd window);
