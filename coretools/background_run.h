// Starting a command in the background: through /bin/sh, or as a program
// whose argv comes from the system's command-line splitter.
#pragma once

extern "C" {

// Formats the command (at most 2047 bytes) and runs it through /bin/sh -c;
// non-zero when the process was started.
int ozm_exec_background_shell(const char* format, ...);
// Formats the command and starts its program (the first word of the split
// command line) in the temporary folder; non-zero when it was started.
int ozm_start_background_process(const char* format, ...);
// A command with a blank and no double quote gets the longest leading run of its blank-separated
// words that names an existing file put in double quotes, so that a program in a folder with blanks
// in its name is still one word; other commands are copied. `*out` is a new text of the caller's
// (freemem); 1, or 0 for a null command.
int command_quote_program_path(const char* command, char** out);
// `shell`: through /bin/sh -c; `in_temp_dir`: in the folder TMP names, when
// it is one. The started process is not waited for.
int background_command_run(const char* command, int shell, int in_temp_dir);

// One callback each, run before and after every command the runners start;
// a null hook removes it.
typedef void (*exec_hook_fn)(void);
void exec_hook_set_before_run(exec_hook_fn hook);
void exec_hook_set_after_run(exec_hook_fn hook);
void exec_hook_before_run(void);
void exec_hook_after_run(void);
}
