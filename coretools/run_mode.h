// The process run mode (normal, regression, test and debugging regimes) that
// libraries ask to switch behaviours, and the orderly end of the process:
// expected exit status, exit callbacks and removal of temporary files.
#pragma once

#include <atomic>
#include <cstdint>

namespace run_mode_detail {
extern std::atomic<int32_t> code;
} // namespace run_mode_detail

// The value run_mode_get() gives, read in place for callers on a hot path.
inline int32_t run_mode_current() {
    return run_mode_detail::code.load();
}

extern "C" {

int32_t run_mode_get();
// Gives the previous code; a refused change keeps (and gives) the current one.
int32_t run_mode_set(int32_t code);
int can_change_run_mode(int32_t code);
int run_mode_is_regression();
int run_mode_is_normal();
int run_mode_is_active(int32_t code);
// Adds a further code that counts as active.
int run_mode_add_active(int32_t code);

// Exit kinds handed to the callbacks.
enum app_exit_kind { APP_EXIT_NORMAL = 1, APP_EXIT_ERROR = 2, APP_EXIT_FAILED = 3, APP_EXIT_SERIOUS = 4 };

// Ends the process with `status`; returns only the result of an installed
// exit hook.
int app_exit(int status);
// Runs each exit step once per process.
void exit_handlers_run(int kind);
int exit_handler_add(void (*callback)(int kind));
void SysRemoveDirAsyncSafe();

// Configuration of the exit path.
void app_exit_hook_set(int (*hook)(int status));
void app_exit_shutdown_callbacks_set(void (*first)(int), void (*second)(int));
void app_exit_final_callback_set(void (*final_callback)(int));
// Temporary files (removed in order) and folders (removed last first) at exit.
int app_exit_temp_file_add(const char16_t* path);
int app_exit_temp_dir_add(const char16_t* path);
}
