// The call log switched on by the variable OZM_LLOG: functions log their entry, lines and their return
// into a text file, indented by call depth ("llog:|" and "...|" per level; 100 levels at most).
#pragma once

#include <cstdint>

extern "C" {
// 1 when opened; 0 when already open, when OZM_LLOG is not set or the file cannot be written.
int llog_open(const char* file_name);
void llog_close();
void llog_flush();
int llog_is_open();
void llog_enter(const char* function);
// Formats in the system's printf grammar.
void llog_print(const char* format, ...);
void llog_return(const char* function, const char* format, ...);
// 0 for an empty name or a full stack, else 1.
int llog_stack_push(const char* name);
// Copies the top name into `buffer` (when given, cut to size - 1) and drops it; 0 when empty.
int llog_stack_pop(char* buffer, int32_t size);
}
