// The window manager's shared helpers: the tree and z-order, coordinates, visibility and hit
// testing. "Lock held" means the USER mutex.
#pragma once

#include "platform/win/internal/state.h"

#include <optional>
#include <string>
#include <vector>

namespace plat::win::detail {

// The desktop: a handle with no record, parent of every top-level window.
Hwnd desktop_window();
bool is_child_window(const Window& w);

// The list that holds the window in z-order, top first: its parent's children or the top-levels.
std::vector<Hwnd>& siblings_of(const Window& w); // lock held
// Puts a new window at the top of its siblings, or takes a window out of the tree (lock held).
void link_window(Window& w);
void unlink_window(Window& w);
// Notes a change of rectangles, z-order, visibility or enabling, which hit testing caches (lock held).
void touch_layout();
// Keeps topmost windows above the others and owned windows above their owners (lock held).
void normalize_z_order(std::vector<Hwnd>& list);

// Screen coordinates of a window's top left, of its client area, and its rectangles (lock held).
Point window_origin(const Window& w);
Point client_origin(const Window& w);
Rect screen_rect(const Window& w);
Rect screen_client(const Window& w);
// It and every ancestor have WS_VISIBLE (lock held).
bool shown(const Window& w);
bool enabled(const Window& w);
Window* root_of(Window* w); // the top-level window above a child (lock held)

// The deepest window under a screen point, hit-tested: hidden and disabled windows are skipped,
// window regions count, and windows of the calling thread answering HTTRANSPARENT let the point
// through. `send` asks the calling thread's windows by WM_NCHITTEST (lock not held); `hit` gets the
// answer.
Hwnd window_at(Point screen, bool send, int* hit);
// The default WM_NCHITTEST answer for a screen point (lock not held).
int default_hit_test(Hwnd hwnd, Point screen);

// Activation and capture moves made by the window manager (input.cpp; lock not held).
void activate_window(Hwnd hwnd, Wparam how);
void window_going(Hwnd hwnd); // before destruction: activation, capture and tracking move on
// Retrieval-time processing of a mouse message: WM_MOUSEACTIVATE and WM_SETCURSOR; false when
// the message is eaten (lock not held).
bool before_mouse_retrieval(Msg& msg);
// Key state follows retrieval (lock held).
void note_retrieved(Queue& q, const Msg& msg);
// Marks what arrived for GetQueueStatus (lock held).
void note_arrival(Queue& q, Uint qs_bits);

// Clears the input side's hold on a window being freed (lock held).
void forget_window(Queue& q, Hwnd hwnd);
// Creation steps: WM_GETMINMAXINFO clamps the size, WM_NCCALCSIZE sets the client area, and the
// end sends WM_SIZE and WM_MOVE and shows the window its style asks to be shown (lock not held).
void creation_min_max(Hwnd hwnd, int* width, int* height);
bool creation_client(Hwnd hwnd);
void creation_done(Hwnd hwnd, Dword style);
// A mouse move to a screen point, as SetCursorPos and test::mouse_move give it (lock not held).
void inject_mouse_move(int x, int y);
// Due WM_MOUSEHOVER of a thread, as the queue derives it (lock held); false when none is due.
bool take_hover(Queue& q, Msg* out, bool remove);
std::optional<uint64_t> hover_due(const Queue& q);
void reset_window_manager(); // lock not held
void reset_injection();
// The move/size loop of SC_MOVE, SC_DRAGMOVE and SC_SIZE + WMSZ edge, from the screen point packed
// in `at` (x low, y high), or without one from where the last retrieved message was (lock not held).
void run_move_size_loop(Hwnd hwnd, Wparam command, Lparam at);
// The system menu loop's answer (test::set_menu_answer).
Uint menu_answer();

// Trace names and parameters of the window manager's messages; empty when it does not know one.
std::string wm_message_name(Uint msg);
std::string wm_parameter(Uint msg, Wparam wp, Lparam lp);

} // namespace plat::win::detail
