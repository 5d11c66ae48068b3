// The steps around every action that runs with steps: the acting dialog becomes the parent of dialogs
// its callbacks open and is marked as inside a callback, the class's pre- and post-callback methods
// run, and all of it is undone afterwards. Beside them the small checks the toolkit makes around
// callbacks. Main thread only.
#pragma once

#include "ui/resources/db/db.h"

extern "C" {

// 1 when the action may run, 0 when refused; the device's _UserInput goes to *flags.
int _ui_pre_CB_func(DBHandle component, DBHandle device, int action, int call_data, int* flags);
// 1, or -1 when the default parent could not be reset.
int _ui_post_CB_func(DBHandle component, DBHandle device, int action, int call_data, int pre_result,
                     int flags);
// 1 when the parent may give the child the new rectangle {x, y, width, height}: not below its
// minimum size and, with a visible rectangle, not straddling any of its edges.
int _ui_child_can_be_resized(DBHandle parent, const int* visible, DBHandle child, const int* rectangle);
}
