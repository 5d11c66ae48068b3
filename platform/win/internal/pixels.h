// What the pixel side (window stores, update regions, the compositor) needs of the window tree and
// offers the window manager. Functions here expect the USER lock held unless they say otherwise; the
// GDI lock, where both are taken, comes second.
#pragma once

#include "platform/win/internal/region.h"
#include "platform/win/internal/state.h"
#include "platform/win/internal/wm.h"

#include <vector>

namespace plat::win::detail {

// The tree as the window manager keeps it.
bool is_top_level(const Window& w);
Window* top_level_of(Window& w);
// Top-level windows, bottom-most first, shown or not.
std::vector<Window*> top_levels_bottom_up();
// A window's children, bottom-most first.
std::vector<Window*> children_bottom_up(Hwnd parent);
Rect window_rect_on_screen(const Window& w);
Rect client_rect_on_screen(const Window& w);
// The window's shape in window coordinates (SetWindowRgn), or null for its rectangle.
const Region* window_shape(const Window& w);

// Where a window may draw in its top-level's store, in store coordinates: its window or client
// rectangle within its ancestors' client areas, less the siblings above it where they clip and its
// children under WS_CLIPCHILDREN. Empty for a window that is not shown.
Region visible_in_store(const Window& w, bool whole_window, bool clip_children, bool clip_siblings);

// Update regions: the client coordinates still to paint, and whether the frame is. `erase` asks
// BeginPaint for WM_ERASEBKGND.
void invalidate_client(Window& w, const Region& area, bool erase);
void invalidate_all(Window& w, bool erase);
// The first window of the queue to get WM_PAINT: z-order from the top, parents before children.
Hwnd next_paint_window(const Queue& q, Hwnd filter);

// Frame drawing for WM_NCPAINT and WM_NCACTIVATE (lock not held).
void draw_frame(Hwnd hwnd, bool active);
bool frame_active(Hwnd hwnd);
// WM_SETTEXT's and WM_GETTEXT's defaults (lock not held); a null buffer asks for the length.
Lresult set_text(Hwnd hwnd, const char16_t* text);
Lresult get_text(Hwnd hwnd, char16_t* buffer, int size);

} // namespace plat::win::detail
