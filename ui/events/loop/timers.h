// The toolkit's timers over the window system's thread timers. A timer's callback runs on the main
// thread from the event loop, followed by the end-of-callback processing; a non-zero result keeps it.
#pragma once

extern "C" {

typedef int (*ui_timer_fn)(void* data, void* value);

// The timer's handle, or null (after a report) for a duration below 1 or a null callback.
void* _ui_timer_add_ui(int milliseconds, ui_timer_fn callback, void* data, void* value);
// 0 when stopped or unknown; -1 for a null handle.
int _ui_timer_kill(void* timer);
}
