// Managing (showing) and unmanaging (hiding) devices by name, the lists of open dialogs that doing so
// keeps, and the destruction of every device at exit. Main thread only.
#pragma once

#include <cstdint>

using DBHandle = uint32_t;

// 0, or -1 for an unknown device or a step that failed (the lists then stay as they were).
int _ui_mgr_manage(const char* device);
// 0 also for a device that is not managed.
int _ui_mgr_unmanage(const char* device);
// Tells every component of the device that it is about to be destroyed; 0 or -1.
int _ui_mgr_destroy_notify(const char* device);
// Unmanages and destroys every device: the blocking dialogs from the top of the stack down, then the
// others from the last device to the first; a device that cannot be destroyed is passed by.
void _ui_mgr_destroy_all();
void _ui_mgr_exit();

// The lists of open dialogs: the blocking stack (its top blocks input to all others) and the other
// open dialogs. The Dialog component may install its own; by default the manager keeps them itself.
struct ui_mgr_dialog_lists {
    // The number of stacked dialogs (-1 on failure), the top one into *top.
    int (*current_blocking)(DBHandle* top);
    int (*push)(DBHandle dialog);
    // Removes the dialog (null: the top); the number left.
    int (*pop)(DBHandle dialog);
    int (*is_stacked)(DBHandle dialog);
    // A new array (freemem) of the stacked dialogs, bottom first, and their number.
    int (*stack_copy)(DBHandle** dialogs);
    int (*modeless_add)(DBHandle dialog);
    int (*modeless_remove)(DBHandle dialog);
    // The blocking dialog that keeps input from the dialog, or null; none: the dialog itself counts.
    DBHandle (*which_blocking)(DBHandle dialog);
};
void _ui_mgr_set_dialog_lists(const ui_mgr_dialog_lists* lists);
// 1 for the dialog styles that stack: 0, 2, 3 and 6.
int _ui_mgr_style_is_stacked(int style);
// The open modeless dialogs of the manager's own list, in the order they were opened or raised.
int _ui_mgr_modeless_count();
DBHandle _ui_mgr_modeless_at(int index);
