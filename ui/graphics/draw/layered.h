// Layered top-level windows and the fade thread (the driver's slots 68, 69 and 70), and the calls
// over them. A layered window keeps its whole picture in one 32-bit surface and hands it to the screen
// with its constant opacity. Main thread, except the fade thread's own window.
#pragma once

#include "ui/graphics/draw/gc.h"

// -1 when layered windows are off or the window is a child window, else 0. A size of 0 ends it.
int _ui_gfx_set_layered(plat::win::Hwnd window, int width, int height);
// The window's constant opacity (0 to 255); 0.
int _ui_gfx_set_alpha(plat::win::Hwnd window, int alpha);
// Fades the snapshot out over the screen rectangle: 0 when the fade runs (it owns and deletes the
// bitmap), -1 when it could not start (the caller keeps the bitmap).
int _ui_gfx_fade_window(plat::win::Hbitmap snapshot, const uiRect* rect, int duration);

namespace ui_gfx_detail {

// The switch, read once (first character F or f: off).
bool layered_windows_on();
// The window itself or its first ancestor that is not a child window.
plat::win::Hwnd layered_top_level(plat::win::Hwnd window);
// A context flag: the context draws into its top-level window's layered picture.
inline constexpr uint32_t UI_GC_LAYERED = 0x4000;
// Opens the context on the picture of the window's layered top-level window (true), when the window
// has one and belongs to this thread and module; else false and the context is opened normally. A
// context that is not a paint's gets no dc while the top-level window awaits a repaint.
bool layered_open(plat::win::Hwnd window, uiGC* gc, bool paint);
// Wraps a dc that draws into a picture (true): the last layered context again when the dc and window
// are its own, else a 32-bit context clipped to what shows of the window in the picture. False for a
// dc of any other bitmap.
bool layered_wrap(plat::win::Hwnd window, plat::win::Hdc dc, uiGC* gc);
// Closes a layered context and shows the picture, of that size when both are positive (true); false
// for any other context. During a push it only asks the push to repaint once more.
bool layered_release(uiGC* gc, int width = 0, int height = 0);
// Pushes the top-level window's picture; 1 when the window is layered, else 0.
int layered_push(plat::win::Hwnd window, int width, int height);
int layered_buffer(plat::win::Hwnd window, int width, int height);
int window_alpha(plat::win::Hwnd window, int alpha);
int fade(plat::win::Hbitmap bitmap, const uiRect* rect, int duration);
// The alpha a fade of that duration loses per 25 ms tick; one tick: false when the fade is over.
int fade_step(int duration);
bool fade_tick(int* alpha, int step);
// Waits until no fade runs; the number of ticks of the last fade that ended.
bool fades_wait(int timeout_ms, int* last_ticks);

} // namespace ui_gfx_detail
