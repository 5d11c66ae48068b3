// The toolkit's timers: a function called after a duration and again every duration until it answers
// 0 or the timer is killed. They run through the current level's timer operations (window timers of
// the application window at the native level), never while actions wait on the action queue, and
// those made while a trail plays are held until it ends. Main thread only.
#pragma once

#include <cstdint>

extern "C" {

typedef int (*ui_timer_fn)(void* data, void* value);

// Flags of a timer record.
enum { UI_TIMER_STARTED = 1, UI_TIMER_REPEATS = 2, UI_TIMER_TRACED = 4 };

struct ui_time_value {
    int32_t seconds;
    int32_t microseconds;
};

// The timer's handle (its record), or null after a report.
void* _ui_timer_set(int flags, int milliseconds, ui_timer_fn callback, void* data, void* value);
void* _ui_timer_add(int milliseconds, ui_timer_fn callback, void* data, void* value);
// A traced timer, whose callback runs inside callback processing: the public timers.
void* _ui_timer_add_ui(int milliseconds, ui_timer_fn callback, void* data, void* value);
// The native kill's result, 0 for a timer not (or no longer) known, -1 for null.
int _ui_timer_kill(void* timer);
// 1 while the timer goes on, 0 when it ended or was not run.
int _ui_timer_dispatch(void* timer);
// Starts the held timers; -1 while a trail still plays.
int _ui_timer_restart_timers(void);
// Start-up and shut-down; 0 or -1.
int _ui_timer_startup();
int _ui_timer_shutdown();
// The current time from the level's clock, else the system clock; -1 for a null out.
int _ui_time_now(ui_time_value* out);

// The idle delay: a negative delay is refused (-1); 0 turns the idle action off.
int _ui_krn_set_idle_delay(int milliseconds);
int _ui_krn_idle_delay(void);
// Arms the idle timer when the delay is positive and none is armed; it calls the global IDLE action.
void _ui_idle_timer_arm(void);
void _ui_idle_timer_kill(void);
// The clean-up after a callback.
void _ui_end_callback_processing(void);
}
