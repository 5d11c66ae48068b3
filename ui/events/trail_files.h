// The trail files as the loop and the public trail calls reach them: the playback file read line by
// line, and the recording file with its comment lines. Main thread only.
#pragma once

#include <cstdarg>

extern "C" {

// The next logical line of the playback file (backslash continuations joined, line end removed),
// owned by the trail until the next read; 0, or -1 when no file is played or it ended (which ends
// playback).
int _ui_trail_next_line(char** line);
// The line of the playback file where the last line read began (1 for the first), 0 before any.
int _ui_trail_line_number(void);
// 1 while a recording file is named and recording is on.
int _ui_trail_output_on(void);
// Comment lines when recording: "!" and the formatted text, one line per line of it (a last line
// feed ends the text); 0.
int _ui_trail_comment_printf(const char* format, va_list arguments);
// The text as it stands, then the file is flushed; -1 when recording is off.
int _ui_trail_write_text(const char16_t* text);
}
