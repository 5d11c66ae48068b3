// The trail coordinator: how lines physically reach playback (a look-ahead of one logical line with
// the sync lines in front of it, comment lines taken out) and leave recording (text lines, comment
// lines). The main thread plays and records; tags may be marked ready from any thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

using tc_comment_hook = void (*)(const std::string& line);
using tc_fallback_hook = void (*)(void);
using tc_status_hook = int (*)(int code);
// A program's handler of lines that nobody could play, called with its own data and value; it reads
// the failing line through the public trail-reading call.
using tc_handler = int (*)(void* data, intptr_t value);

// Playback side.
// Opens a trail file in the given mode; null when it cannot be opened.
FILE* tc_open_input_file(const std::string& name, const char* mode);
bool tc_open_input(const std::string& name);
void tc_close_input();
bool tc_input_open();
// The name of the open input file; empty when none is open.
const std::string& tc_input_file_name();
// Hands out the next logical line (wide text); false at the end of input, after closing it.
bool tc_read_line(std::u16string* line);
// The next line without handing it out; false when none is left.
bool tc_peek_line(std::u16string* line);
// Where the line handed out last began.
int tc_current_line();
// Where the next line to be handed out begins, 0 when none is left.
int tc_next_line();
// True when every sync tag of the next line is ready. On the main thread a tag that waited longer
// than its time-out ends the process with status 1 first.
bool tc_line_may_proceed();
// The loop is about to block: the tags of the next line begin to wait, each watched (when tag
// time-outs are on) by a thread that wakes the loop when the tag's time-out passes.
void tc_begin_wait();
// Wakes the event loop from any thread.
void tc_wake_main_loop();
// Ends the process with status 1 when a watchdog found its tag timed out (main thread).
void tc_check_timeout();
void tc_set_comment_hook(tc_comment_hook hook);
void tc_set_fallback_hook(tc_fallback_hook hook);
void tc_set_status_hook(tc_status_hook hook);
// The status hook's answer for the code, -1 without one.
int tc_call_status_hook(int code);
// A line that no one parsed: under the hidden driven-mode switch in a run mode with code -1 active
// the step hook is asked (code 1); every handler is called; with the continue flag the line is
// handed out again, else the fallback hook decides. 1, or without a fallback whether a handler ran.
int tc_handle_unknown_line();
// 0 (the handler is kept under the application name "trail_coordinator"), or -1 for a null function;
// removing gives 1 when a handler of that function and data was found.
int tc_add_handler(tc_handler function, void* data, intptr_t value);
int tc_remove_handler(tc_handler function, void* data);
bool tc_set_driven(bool on);
// The trail's input mode (1 at first), which also becomes the process's input mode, so that the
// "inputmode" listeners hear of a change; the old mode.
int32_t tc_set_input_mode(int32_t mode);
bool tc_is_driven();
bool tc_set_continue(bool on);
bool tc_continue();
// Marks a registered tag ready (a test driver or peer signals it this way, from any thread) and
// wakes the loop; false for an unknown tag.
bool tc_tag_ready(const std::string& name);

// Recording side.
bool tc_open_output(const std::string& name);
bool tc_output_open();
const std::string& tc_output_file_name();
// Text as it stands (the caller supplies line ends); false without output.
bool tc_write_line(std::u16string_view text);
// Writes the text in the session's encoding as it stands (no line end added) and counts it; 0 without
// an output, else 1.
int tc_put_line(FILE* output, int* counter, std::u16string_view text);
// Comment lines: "!" and each line of the text, cut into pieces of at most 257 characters.
bool tc_write_comment(std::u16string_view text);
void tc_write_header(std::u16string_view text);
void tc_flush_output();
// The tags (indices of tc_register_tag) to be written as sync lines in front of the next output text.
void tc_tags_written(const int32_t* tags, int count);
// Frees the tag (once its pending sync line has been written, when it is one); 0 for an index out of
// range, else 1.
int tc_unregister_tag(int index);
// Registers the blank-separated tag names the program announces; their number, with their indices.
int tc_register_tag(const std::string& text, std::vector<size_t>* indices);

// A variable that "${name}" in a played line stands for (names up to 30, values up to 250
// characters); false when either is too long.
bool tc_set_variable(std::u16string_view name, std::u16string_view value);
// Replaces each "${name}" of a known variable in the line; a line that would grow to 260 characters
// or more is reported and left as it was.
void trl_substitute_variables(std::u16string* line, int line_number);
