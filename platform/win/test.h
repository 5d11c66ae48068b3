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

// Injected input, as a person's hand gives it, at the virtual clock's time. Mouse input goes to the
// capture window, else to the window under the point (window regions count; hidden, disabled and
// HTTRANSPARENT windows are skipped; WM_NCHITTEST is sent to the calling thread's windows).
// Coordinates are the screen's. Input meant for a window of a foreign process is dropped.
enum class MouseButton { left = 1, right = 2, middle = 3, x1 = 4, x2 = 5 };
void mouse_move(int x, int y);
// At the cursor's position, or first moving it there.
void mouse_press(MouseButton button = MouseButton::left);
void mouse_press(MouseButton button, int x, int y);
void mouse_release(MouseButton button = MouseButton::left);
void mouse_release(MouseButton button, int x, int y);
// One notch is WHEEL_DELTA (120); positive turns away from the user, or right when horizontal.
void mouse_wheel(int delta, bool horizontal = false);
// A key goes to the focus window (as WM_SYSKEY* while Alt is down without Ctrl, or with no focus
// but an active window). `press` gives down then up.
enum class KeyAction { down, up, press };
void key(Uint vk, KeyAction action = KeyAction::press);
// Types each character through the active layout (Shift and AltGr as needed); a character the
// layout has no key for comes as VK_PACKET, which TranslateMessage turns into it.
void type_text(const std::u16string& text);
// The command the next system-menu loops choose (0 cancels), until reset.
void set_menu_answer(Uint command);
// The log of what the system does without a message or a pixel to show it (caret, cursors,
// beeps, animations, layered pushes), one line each, since the last call.
std::vector<std::string> log_take();
// Makes the window another process's: GetWindowThreadProcessId gives `process_id`, and injected
// input no longer reaches it.
void set_foreign_process(Hwnd hwnd, Dword process_id);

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
// A bitmap's pixels; a monochrome bitmap reads as black and white, it and a 24-bit one opaque.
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

// Drops the glyphs the window system keeps once loaded, so that the next text drawn or measured loads
// them from the font files again; and how many glyph loads there have been.
void forget_glyphs();
uint64_t glyph_loads();

// The FreeType version ("2.12.1") and the paths of the font files text is drawn with.
std::string freetype_version();
std::vector<std::string> font_files();

} // namespace plat::win::test
