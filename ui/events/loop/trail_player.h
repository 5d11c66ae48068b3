// Trail playback inside the event loop: one line per loop step while playback runs.
#pragma once

extern "C" {

// Plays the next action line of the trail (comments are skipped); 1 when a line was played, -1 when
// the line failed (reported; playback goes on), 0 when no trail is played or it has ended.
int _ui_trail_play_step(void);
}
