// Serious internal errors: one call through which the libraries report a
// state that must not occur; the run mode decides whether the process stops.
// Beside it the order-debug and information messages and the fatal-error log.
#pragma once

#include <cstdarg>

extern "C" {

// Reports "name:  message"; 1 when the report was handled and the caller may
// go on, 0 when reporting is off; does not return when the run mode stops.
int dbg_err_crash(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));
int dbg_err_crash_v(const char* name, const char* format, va_list arguments);
int dbg_order_msg(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));
int dbg_order_msg_v(const char* name, const char* format, va_list arguments);
int dbg_info_msg(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));
int dbg_info_msg_v(const char* name, const char* format, va_list arguments);
int dbg_err_reporting_enabled();

// Ends the process at once so that a debugger or crash handler sees the stack.
[[noreturn]] void raise_noncontinuable();
// "Serious internal error; cannot continue.", exit handlers of kind 4 and
// status 2; in signal mode it raises SIGSEGV instead and returns 0.
int serious_internal_error();
void serious_error_signal_mode_set(int flag);

// Asked by code that initialises a static lazily: a static named in the thread library's MT-safe
// set is reported as a serious error. 0 when the name is not in the set.
int AbortIfInMTSafeSet(const char* name);

// Logs "*** FATAL ERROR in name" when logging is on; stops when the crash
// switch is on and no veto callback objects.
int fatal_error(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Logs "*** <level>-LEVEL ERROR in name" with the text as fatal_error does; never stops.
void level_error(const char* name, char level, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The serious-error setting: a small number (0 at start); 3 makes the repairs of DOS files visible.
int dbg_err_setting();
int dbg_err_setting_set(int value); // the old setting

// Configuration of the reporter.
void dbg_err_reporting_set(int on);
int dbg_err_suppress_set(int on);
typedef int (*dbg_err_confirm_fn)(const char* name, const char* message);
dbg_err_confirm_fn dbg_err_confirm_callback_set(dbg_err_confirm_fn callback);
void dbg_err_crash_log_hook_set(void (*hook)(const char16_t* text, char level));
// Passes "name  :message" to the installed crash-log hook at level 'E'; nothing without one. The caller
// goes on.
void fatal_crash_log_hook(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));
void dbg_err_continue_log_hook_set(void (*hook)(const char* title, const char* message));
void fatal_error_crash_set(int on);
void fatal_error_veto_set(int (*veto)(const char* name));
// Logging on or off, and the log file (empty or null: the error stream).
void fatal_error_log_set(int on, const char* file_name);

// The file layer, when the program has it, defines `fatal_error_log_files`: the fatal-error log is then
// opened by its names (drive letters, versions) and written to its error stream; else through stdio.
struct fatal_error_log_calls {
    void* (*open)(const char* name, const char* mode); // null when the file cannot be opened
    void (*write)(void* file, const char* text);
    void (*close)(void* file);
    void* (*error_stream)();
};
const fatal_error_log_calls* fatal_error_log_files() __attribute__((weak));
}
