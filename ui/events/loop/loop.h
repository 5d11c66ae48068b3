// The body of the toolkit's event loops and the event drivers through which it reaches the window
// system, one row of eight slots per system-dependent level. Main thread only, except the wake slot.
#pragma once

#include "platform/win/types.h"
#include "ui/resources/db/db.h"

#include <cstdint>

extern "C" {

// A handle watched by the native driver's wait: the callback runs as callback(data, argument) when the
// handle is signalled and answers non-zero to stay watched.
struct ui_watch_record {
    void* first;
    plat::win::WaitHandle handle;
    int (*callback)(void* data, void* argument);
    void* data;
    void* argument;
    int in_callback;
};

// Runs iterations while *counter equals level: queued actions, the redraw list, the pending raise,
// one native step, then one trail line when nothing is queued.
void _ui_run_event_loop(int level, const int* counter);
// The main loop's body: the loop at level 0 with a counter of its own that never changes, so it does
// not return.
void _ui_main_loop_body(void);
// Processes everything pending without blocking.
void _ui_update(void);
void _uint_flush(void);
// The exit slot of the current level; _ui_event_loop_leave calls it.
void _ui_end_event_loop_hook(void);
// Slot 3 of the current level: the working device of a DialogStyle 6 dialog; 0 or -1.
int _ui_set_working_device_hook(DBHandle device);
// Forgets the pending focus component when it lies in the dialog.
void _ui_forget_pending_focus(uint32_t dialog);
// Stops the working device: exits it when it is the topmost blocking dialog, else later. 0.
int _ui_krn_stop_working(DBHandle device);
int _ui_exit_device_cb(void* device, void* unused);
int _ui_restart_working_device(void* device, void* unused);

// The native driver's slots.
int _uint_wake_event_loop(void);
int _uint_process_next_event(const plat::win::Msg* message, intptr_t, intptr_t, int* queued);
int _uint_events_pending(void);
int _uint_set_working_device(DBHandle device);
// While a modal hook or trail playback holds input back, also records the window that holds the
// mouse capture; the next native step cancels that capture.
int _uint_flush_events(void);
// The recorded capture window, forgotten as it is handed out; null for none.
plat::win::Hwnd _uint_take_flushed_capture(void);
int _uint_watch_handle(ui_watch_record* record, int add);
// Posts the host's exit message in embedded mode; stand-alone nothing. 0.
int _uint_exit_event_loop(void);
// Embedded mode: subclasses the toolkit's windows through a thread CBT hook (once) so that a host's
// message loop drives them, and keeps the host's step function and exit message; the command line
// out-argument is set to null. 0, or -1 when the hook cannot be installed.
typedef void (*ui_host_step_fn)(void);
int _uint_event_init(void* host_step, int exit_message, char** command_line);
// Runs the host's step function in place of a wait: 1, or -1 when none is registered.
int _uint_embedded_step(void);
// The wake of the main-thread callback queue: the native wake slot.
void _uint_main_thread_wake(void);
// Runs the record's callback; the record stays watched while it answers non-zero.
void _uint_watch_handle_callback(ui_watch_record* record);
// Stops watching and frees the record (inside its own callback only its handle is cleared); the
// slot's result, -1 for a null record.
int _uint_unwatch_handle(ui_watch_record* record);
// The next native message for one step (a saved one first, the stop message of the working device,
// else a wait); 1, or 0 for WM_QUIT or failure.
int _uint_next_message(plat::win::Msg* message);
// The working device, the null handle for none; its clearing by the stop message.
DBHandle _uint_working_device(void);
void _uint_clear_working_device(void);
// Applies the pending raise: the device stored in the kernel's swap word and its blocking dialog.
void _ui_process_pending_raise(void);
// The no-display driver's flush slot: the redraw list, then the pending raise. 0.
int _uisg_flush(void);
// Drains external messages while input is held back (trail playback, flushes).
void _uint_process_external_msgs(const plat::win::Msg* first, int blocking);
// The application's hooks bound by name; 0 when none is bound.
int _ui_process_external_msgs_hook(plat::win::Msg* message);
int _ui_allow_blocked_input_hook(plat::win::Msg* message);
// Traces the message when its id is in the hidden switch's list.
void _uint_trace_message(const plat::win::Msg* message, const char* what, const char* where);
}
