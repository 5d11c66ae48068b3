// Point help's end of a pick: what lay under the pointer when a button was released over the help
// shadow. A menu bar entry, a cascade button or a right-clicked popup opens its menu and starts a new
// pick; anything else goes to the application's help function. The menus opened during a chain of
// picks are kept on a stack and closed when the chain ends.
#pragma once

#include "ui/kernel/api/builtin_hooks.h"

#include <cstdint>

namespace point_help {

int end_pick(const ui_point_help_pick* pick, void* button2_was_on, void* button3_was_on);
// Ends the help shadow's move: the dialog and component under the pointer (getmem texts, null over
// nothing) and the point within it. The Shadow's end-move operation by default; a test without a
// Shadow that follows the pointer over a dialog puts its own here (null: the default again).
using end_move_fn = int (*)(const char* device, char** dialog, char** component, int32_t* rectangle,
                            int32_t* point);
void set_end_move(end_move_fn reader);
// How many menus the current chain of picks holds open.
int open_menu_count();

} // namespace point_help

// Installs the built-in layer's hooks into the public calls; start-up calls it before the toolkit
// starts. Repeated calls change nothing.
extern "C" void ui_builtin_install(void);
