// What the native driver does with one window message around its delivery: input blocking for modal
// devices with the error beep, the pre-filter, the idle timer and the global ARM/DISARM notifications.
// Main thread only.
#pragma once

#include "platform/win/types.h"
#include "ui/resources/db/db.h"

// The private message that stops the working device, addressed to the application window.
inline constexpr plat::win::Uint UI_STOP_WORKING_MESSAGE = 34002;
// The private messages a toolkit window gets when the mouse enters or leaves it. The word's low half
// is the key state, its high half the kind: between unrelated windows both innermost windows get 8
// and the windows between 10; moving into a descendant the old window's leave is 4 and the new one's
// enter 1, moving back out to an ancestor leave 1 and enter 4, the windows between 2 either way. The
// long is the point in the innermost windows, 0 for the windows between.
inline constexpr plat::win::Uint UI_MOUSE_ENTER_MESSAGE = 29696;
inline constexpr plat::win::Uint UI_MOUSE_LEAVE_MESSAGE = 29697;

extern "C" {

// Processes the given message, or the next one: 0 after a message, 1 when none could be fetched.
// With a previous window procedure the message goes through it and its result into *result.
int _uint_krn_process_event(const plat::win::Msg* message, plat::win::WndProc previous,
                            plat::win::Lresult* result);
// One pass over the work that is waiting, without blocking: main-thread callbacks, queued actions and
// every window message with the actions it queues. 1 when anything ran, else 0.
int _uint_run_pending_work(void);
// A message a host application's own loop hands in: 1 when the toolkit delivered or swallowed it, 0
// when the host is to deliver it, or when actions were queued or the working device stopped (then
// *queued is 1 too).
int _uint_process_ozme_event(const plat::win::Msg* message, int* queued);
// The same with the event-processing flag set for its duration (the step's form with a message).
int _uint_process_hosted_event(const plat::win::Msg* message, int* queued);
// The pre-filter: changes the message in place.
void _uint_filter_message(plat::win::Msg* message);
// The global ARM on a first button press and DISARM on a last release.
void _uint_global_button_actions(const plat::win::Msg* message);
// Mouse tracking for a mouse move or leave: sends the leave and enter messages along the windows
// between the old and the new window under the mouse; a repeat of the last move becomes WM_NULL.
void _uint_mouse_tracking(plat::win::Msg* message);
// A key down (not a repeat) or up of Shift, Control or Alt: the capture window, else the window under
// the cursor, gets a mouse move with the live key state when it is not a toolkit window (through its
// procedure on this thread; posted, not waited for, to another thread's window below a toolkit window).
void _uint_modifier_mouse_move(const plat::win::Msg* message);
// Whether a mouse move may reach the window: 1 over the foreground window or a window without a
// toolkit device above it, when the device has AcceptFirstMouse, or when the top-level window's
// component accepts the first mouse (`_ui_krn_accepts_first_mouse`); else 0.
int _uint_window_may_get_input(const plat::win::Msg* message);
// A wheel message (vertical or horizontal): re-addressed to the window that is to receive it, passed
// at once to the toolkit window under the mouse (or the capture window) when that is not the one,
// and given as the wheel action to that window's component (none: the focus component). 1 when no
// wheel action follows because nothing of the toolkit is under the mouse, else 0.
int _uint_mouse_wheel(plat::win::Msg* message);
// The wheel turn's key value (Up, Down, Left or Right Arrow in the high half).
int _uint_wheel_key_code(const plat::win::Msg* message);
// Lines (or characters for the horizontal wheel) to scroll: the system setting times whole notches.
int _uint_wheel_amount(const plat::win::Msg* message);
// The Alt rules for an input message that may reach its window: a lone Alt press over a toolkit
// component sets the Alt-pending flag, and its release activates the accelerator for Alt alone; with
// a menu open Alt cancels the capture window's mode and closes the menus instead. Any other press
// clears the flag.
void _uint_alt_key_rules(plat::win::Msg* message);
// An application command that an accelerator of the focus component (not a text area) owns becomes
// the null message and activates that accelerator.
void _uint_check_accelerator(plat::win::Msg* message);
int _uint_alt_pending(void);
// 1 while a message is being processed; the focus layer reads it.
int _uint_event_processing(void);
int _uint_is_input_message(plat::win::Uint message);
// The input that blocking under a modal device looks at: keys, focus and mouse messages but a move
// with no button held.
int _uint_is_blockable_input(const plat::win::Msg* message);
// Key down, system key down and button down or double click.
int _uint_is_press_message(plat::win::Uint message);

// The nearest toolkit window at or above the window (through the parent chain), null for none.
plat::win::Hwnd _uint_nearest_toolkit_window(plat::win::Hwnd window);
// Sends the message straight through the window's procedure.
plat::win::Lresult _uint_send_direct(plat::win::Hwnd window, plat::win::Uint message, plat::win::Wparam wp,
                                     plat::win::Lparam lp);
// The mouse message sent to the toolkit window with its point moved into that window's client space.
void _uint_resend_mapped(const plat::win::Msg* message, plat::win::Hwnd toolkit);
// A key message of a foreign window below a toolkit window: the toolkit window gets 29699 with the
// message, then the key message itself.
void _uint_forward_foreign_key(const plat::win::Msg* message);
// A language-change request goes to the application window; a composition message carries the first
// character being composed.
void _uint_prepare_message(plat::win::Msg* message);
// On a key, the dialog of a pending focus (not blocked, not the focus device) is raised and activated.
void _uint_raise_pending_focus(const plat::win::Msg* message);
// Input below a toolkit window: a foreign window's keys are told to the toolkit window, its mouse input
// sent there with the point mapped (with a component, or a button release), a press notifies the focus
// component and makes the device the parent of new dialogs; on a toolkit window itself, a key typed
// into a keyboard macro goes to the macro (the message becomes WM_NULL) unless the component takes
// text.
void _uint_input_below_toolkit_window(plat::win::Msg* message);

// The procedure a subclassed window would otherwise run, and setting it: the window's own procedure
// (no host message loop is embedded here).
plat::win::WndProc _uint_get_window_proc(plat::win::Hwnd window);
void _uint_set_window_proc(plat::win::Hwnd window, plat::win::WndProc procedure);

// The toolkit device of the window or its nearest ancestor of this thread that is a toolkit window:
// 1 when there is one (its device in *device), else 0.
int _uint_window_device(plat::win::Hwnd window, DBHandle* device);
// The component of a toolkit window (the key in its user data), the null handle for none.
DBHandle _uint_window_component(plat::win::Hwnd window);
int _uint_is_toolkit_window(plat::win::Hwnd window);
// Notes a key, button, move or wheel message for the usage trace.
void _uint_trace_event_activity(const plat::win::Msg* message);
// The input state of a dialog: 0 free, 1 only for components with ModalOverride, 2 blocked.
int _uint_dlg_can_get_user_input(DBHandle dialog);
}

struct uiNativeWindow;

// In windows of views, the component of the view that receives the event being delivered (none
// between events); otherwise the component of the object's native window.
DBHandle _ui_window_component(uiNativeWindow* window);
