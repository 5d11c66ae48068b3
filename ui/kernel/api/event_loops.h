// The built-in device activation and blocking event loops, bound by name at start-up so that a host
// may replace them, and the two hooks through which an application reports a loop of its own.
// Main thread only; devices are given as their DB handles.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdarg>

extern "C" {

// Manages the device and runs the loop its style calls for: the loop's result, the result of managing
// when it gets no loop, -1 when managing fails, 0 for a device without a name.
int _ui_activate_device(DBHandle device);
// The blocking loop of one dialog: the value its leave gave; -1 when it is in a loop already or no
// blocking dialog is stacked.
int _ui_event_loop(DBHandle device);
// Leave the dialog's loop with the value: 0, or -1 when it is not in one.
int _ui_exit_device(DBHandle device, int value);
int _ui_event_loop_leave(DBHandle device, int value);
// One global operation with its arguments; the kernel's result.
int _ui_global_do_voperation(int operation, va_list arguments);
// Menu-modal becomes parent-modal and menu-modeless modeless; 0.
int _ui_normalize_dialog_style(DBHandle device);
int _dui_get_alien_eventloop_flag(void);
void _dui_set_alien_eventloop_flag(int on);

// The number of blocking loops running now.
int _ui_event_loop_level(void);
}
