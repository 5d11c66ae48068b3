// The event driver's services that stand below the kernel: the system-dependent level that start-up
// chooses, the toolkit thread it serves and the wake service that start-up gives the main-thread
// callback queue.
#pragma once

// The system-dependent level: 0 no display, 2 the native window layer; -1 until start-up chooses.
// Every per-level table below the kernel takes its row from it.
void _ui_set_sysdep_level(int level);
int _ui_sysdep_level();

extern "C" {

// Records the calling thread as the one whose queue the driver reads.
void _ui_event_driver_init(void);
// Posts a wake-up message to the toolkit thread, so that a blocked event wait returns.
void _ui_event_wake(void);
}
