// Small operating-system services of the plug-in's library: the crash-policy switch from ALLOW_CRASH,
// the non-interactive flag, a few constant answers, and the one-shot alarm timer that stands in for
// the alarm signal (a thread that waits on a condition variable and calls the alarm handler).
#pragma once

extern "C" {

inline constexpr int ALARM_SIGNAL = 14;
typedef void (*alarm_handler_fn)(int value);

// 3 while undecided (ALLOW_CRASH, read once, decides: "ALWAYS" gives 3, another value 2).
int crash_mode_get();
int crash_mode_set(int mode);
// A locked mode is replaced only by another locked setting.
int crash_mode_set_locked(int mode, int lock);
void noninteractive_flag_set(int flag);
int noninteractive_flag_get();

double round_half_up(double x);
void sys_nop();
int sys_true();
int sys_minus_one();
int user_id_get();
int group_id_get();

// Signal 14 sets the alarm handler (and gives it back); the others are not handled here and give null.
alarm_handler_fn signal_set(int number, alarm_handler_fn handler);
// After `seconds` the alarm handler is called with 10, unless cancelled first. A pending alarm is
// cancelled by a new one. 0.
int alarm_start(int seconds);
void alarm_cancel();
}
