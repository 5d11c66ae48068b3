// The main-thread callback queue: any thread registers a function to run once, soon, on the toolkit
// main thread outside the current call chain; the event loop empties the queue at each of its steps.
#pragma once

#include <cstdint>

extern "C" {

// Called with the entry's two data words; the result is ignored.
typedef int (*ui_main_thread_fn)(void* data, void* data2);
// Wakes the event loop after a registration.
typedef void (*ui_main_thread_wake_fn)(void);

// 1 after the entry was queued, 0 for a null function.
int _main_thread_add_callback(ui_main_thread_fn function, void* data, void* data2);
// 1 when the first entry with these three words was withdrawn, 0 when none was queued.
int _main_thread_remove_callback(ui_main_thread_fn function, void* data, void* data2);
int _main_thread_callback_count(void);
// Calls the entries queued when the pass began that are still queued at their turn; 1 when one was
// taken, 0 otherwise (also when called again from inside a pass).
int _main_thread_call_callbacks(void);
// Only the first hook installed stays.
void _main_thread_set_wake_hook(ui_main_thread_wake_fn hook);
// Wakes the event loop from any thread, as a registration does, without queuing anything.
void _main_thread_wake(void);
}
