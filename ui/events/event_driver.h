// The event driver's services that stand below the kernel: the toolkit thread it serves and the wake
// service that start-up gives the main-thread callback queue.
#pragma once

extern "C" {

// Records the calling thread as the one whose queue the driver reads.
void _ui_event_driver_init(void);
// Posts a wake-up message to the toolkit thread, so that a blocked event wait returns.
void _ui_event_wake(void);
}
