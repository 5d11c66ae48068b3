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

// Repaint requests for the part of the area (view space; null for the whole view) that shows:
// deferred (invalidate set) or marked valid, then, with paint_pending, what was pending painted first.
void _ui_view_invalidate_rect(uiView* view, const uiRect* rect, int invalidate, int paint_pending);
void _ui_view_invalidate_region(uiView* view, plat::win::Hrgn region, int invalidate, int paint_pending);
void _ui_view_validate(uiView* view, const uiRect* rect, int paint_pending);
// A context that draws in the view's space into its window, clipped to what shows of the area (null:
// the whole view; with include_children, over the children too). 0, or the graphics layer's error with
// the context cleared (-1 without a window). The clip region is the context's, given back with
// `_ui_view_release_gc`.
int _ui_view_get_gc(uiView* view, plat::win::Hrgn region, int include_children, uiGC* gc);
void _ui_view_release_gc(uiGC* gc);
// Paints the area of the view into its window now and marks it valid; null paints the whole view and
// marks nothing.
void _ui_view_paint_now(uiView* view, const uiRect* rect, int from_root);
void _ui_view_paint_region_now(uiView* view, plat::win::Hrgn region, int from_root);
// Moves what shows of the rectangle by (dx, dy) in the window and repaints what cannot be moved.
void _ui_view_scroll(uiView* view, const uiRect* rect, int dx, int dy);
// During trail playback exposes are merged per window and painted at most every 100 ms, for at most
// 256 windows at a time: non-zero when the expose was taken. The flush paints what is queued unless
// playback runs and the interval has not passed.
int _ui_view_queue_paint(const uiEvent* expose);
void _ui_view_flush_paints();
