// Test support of the headless window system: a fresh start, the virtual clock, queued input and
// the trace of message deliveries.
#pragma once

#include "platform/win/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat::win::test {

// Destroys every window, class, timer, atom and device context, restarts handle values and the
// virtual clock, and starts the trace afresh. Returns a line for each object the test left behind.
std::vector<std::string> reset();

// Moves the virtual clock on.
void advance(uint64_t ms);

// Queues an input message for the window's thread, as the input side does for a mouse or key event.
void queue_input(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp);

// The deliveries since the last call, one line each: indentation by nesting depth, "S" (sent) or
// "D" (dispatched), the window as "#n", the message's name, wParam and lParam.
std::vector<std::string> trace_take();

// The number a window carries in traces.
int window_number(Hwnd hwnd);

// Calls that can be made to fail: the next n calls of the kind fail.
enum class FailOp {
    window,
    dib_section,
    bitmap,
    font,
    deferred_batch,
    timer,
    clipboard,
    alpha_blend,
    mask_blt,
    gradient_fill
};
void fail_next(FailOp op, int n = 1);

// System values for the rest of the test (until reset); a colour change sends WM_SYSCOLORCHANGE to
// every top-level window.
void set_metric(int index, int value);
void set_spi(Uint action, int value);
void set_sys_color(int index, Colorref colour);
// The installed keyboard layouts for the rest of the test (until reset), the first one active; the
// default is US English (0x04090409) alone.
void set_keyboard_layouts(const std::vector<Hkl>& layouts);

// Pixels as 8-bit R, G, B, A, row by row from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    bool operator==(const Image&) const = default;
};
// A bitmap's pixels; a monochrome bitmap reads as black and white, opaque.
Image snapshot_bitmap(Hbitmap bitmap);
// The screen as composed now: the desktop colour, then the visible top-level windows bottom-up.
Image snapshot_screen();
// What a window's store holds for it, covered parts included: the whole window rectangle, or its
// client area alone. Always opaque (alpha 255); empty for a window that is not there.
enum class Area { window, client };
Image snapshot_window(Hwnd hwnd, Area area = Area::window);
// The monitors for the rest of the test (until reset), as ULMAR_WIN_SCREEN spells them:
// "1280x1024@96;1280,0,1024x768" (the first is the primary, at the origin unless placed; "@dpi" is
// optional). Returns false and changes nothing for a malformed text.
bool set_screen(const std::string& monitors);
// PNG files of 8-bit RGBA without time or gamma chunks; load gives an empty image on failure.
bool save_png(const Image& image, const std::string& path);
Image load_png(const std::string& path);

// The FreeType version ("2.12.1") and the paths of the font files text is drawn with.
std::string freetype_version();
std::vector<std::string> font_files();

} // namespace plat::win::test
