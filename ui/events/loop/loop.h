// The body of the toolkit's event loops and the event driver's slots that the loops and the public
// calls use. Main thread only.
#pragma once

#include <cstdint>

extern "C" {

// Repeats one step (main-thread callbacks, queued actions, one trail line while playback may go on,
// else one event from the driver) while *nesting equals level; returns when it differs, or when the
// driver's queue was told to quit.
void _ui_run_event_loop(int level, const int* nesting);
// Processes every pending callback, queued action and event without waiting.
void _ui_update(void);
// The clean-up after a callback.
void _ui_end_callback_processing(void);
// The driver's exit slot: wakes a blocked event wait so that a loop sees its changed level.
void _ui_event_driver_exit(void);
// Marks the dialog (a DB handle) as the working dialog; the null handle for none.
void _ui_event_driver_set_working(uint32_t dialog);
uint32_t _ui_event_driver_working(void);
// Forgets the pending focus component when it lies in the dialog.
void _ui_forget_pending_focus(uint32_t dialog);
}
