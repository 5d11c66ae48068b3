// Trail stepping: the window that stops trail playback before each line (Step, Continue, End; in a
// debugging run mode also Run to, Pause and Resume, the trail-file viewer and the inspection
// window), and the training display that shows the line number and elapsed time instead.
#pragma once

namespace trail_step {

// The trail player's status hook: kind 0 before a line (1 play it, 2 stop stepping, 0 end playback),
// 1 when playback went out of sequence (4), 2 when the input closed (0); -1 when stepping is not
// active.
int hook(int kind);

} // namespace trail_step
