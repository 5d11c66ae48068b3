// Running operating-system commands for the plug-in's library: formatted command lines run through
// /bin/sh -c (waiting for the status or in the background), programs started directly with their
// arguments, the command-line splitter and "%NAME%" expansion. The child inherits this process's
// environment.
#pragma once

#include <cstdint>

extern "C" {

// Run mode that starts the command in the background and does not wait.
inline constexpr int EXEC_MODE_BACKGROUND = 2;

// The shell's status of the command (0 when started in the background); -1 when it could not run.
int exec_command_run(const char* command, int mode, int* status);
// Formats the command (at most 2047 characters); -1 on a bad or over-long format.
int ozm_exec_command(int mode, const char* format, ...);
// 0 when the command ran with a status of 0 or more, else 100; a command of 2047 characters or more is
// refused (status -1, result 100).
int ozm_system_call(int* status, int mode, const char* format, ...);
// As ozm_system_call; the older systems' form of it.
int ozm_system_call_legacy(int* status, int mode, const char* format, ...);
// Starts the formatted command (at most 511 characters) through the shell; 1 when started, 0 when not,
// -1 on a bad or over-long format. With `wait` the exit code goes to `exit_code`.
int ozm_exec_command_new(int wait, const char* format, ...);
int exec_command_new_run(const char* command, int wait, int shell, int start_in_tmp, uint32_t* exit_code);
// As exec_command_new_run with the command's program path quoted first (command_quote_program_path).
int exec_command_quoted_run(const char* command, int wait, int shell, int keep_windows, int start_in_tmp,
                            uint32_t* exit_code, int hidden);
int exec_command_quoted(const char* command, int wait, int shell, int keep_windows, int start_in_tmp,
                        uint32_t* exit_code);
// Formats the command (at most 511 characters) and runs it with exec_command_quoted, through the shell
// only when asked and not waiting; -1 on a bad or over-long format.
int ozm_exec_command_new_opts(int wait, int shell, int keep_windows, int start_in_tmp, uint32_t* exit_code,
                              const char* format, ...);
// Runs the command from a temporary script in the folder for temporary files that first sets every
// variable of this process; waits. 1 when the script was started (its exit code in `exit_code`), else 0.
int exec_via_batch_file_run(const char* command, int* exit_code);
// The exit code of exec_via_batch_file_run's command, -1 when none was obtained.
int exec_via_batch_file(const char* command);
// Starts `program` with the words of `arguments`, or without a program the command line `arguments`
// with its program path quoted; launch mode 0 starts it directly, another mode through the shell, and
// launch mode 1 with a program is refused (`code` -2). `code` gets 1 when started (the error number
// when not), then the exit code when waiting. 1 when started, else 0.
int exec_program_with_args(const char* program, const char* arguments, int wait, int launch_mode,
                           int keep_windows, int start_in_tmp, int hidden, int* code);
// Words separated by blanks into `buffer`, pointers into `argv` (at most slots-1 words and a null);
// 0, or -1 when they do not fit.
int command_split_argv(const char* line, char* buffer, int32_t buffer_size, char** argv, int32_t slots);
// Starts `program` (surrounding double quotes dropped) with the arguments of the null-terminated list
// as its argument words, the whole line kept to 2,079 characters; waits for it. 0, also when it ended
// with a code other than 0 (reported on standard error), or -1 when it could not be started.
int ozm_spawn_for_version_check(const char* program, const char* const* arguments);
// Splits the line in place at every white-space character (the first word is the program) and runs
// it with ozm_spawn_for_version_check.
int spawn_for_version_check_line(char* line);
// Replaces each "%NAME%" by the value of NAME; an unset name stays as it was.
void env_expand_percent_refs(const char* input, char* output);
int exec_stub_zero();
}
