// Trail playback inside the event loop, and the installation of the trail library behind the seam
// that the kernel calls.
#pragma once

#include <string>

// Installs recording and playback behind the kernel's trail calls; before the options are read.
void ui_trail_install();
// The application's filter: 0 makes bad data on a line stop that line (null: none).
void ui_trail_set_error_filter(int (*filter)(void));

// Plays the next line: 1 when a line was played (or playback waits for its sync tags), -1 when the
// line failed (reported; playback goes on), 0 when no trail is played or it has ended.
extern "C" int _ui_trail_play_step(void);

// Whether a line of this playback failed (the run then ends with status 1).
bool _ui_trail_failed();
// Ends playback: "End of trail file", then TRAIL_END; without a display and without TRAIL_END
// functions the process exits (status 1 when a line failed).
void _ui_trail_end();
