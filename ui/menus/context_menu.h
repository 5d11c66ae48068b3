// The menu a right press shows over a component, with its closing reported back.
#pragma once

#include "ui/resources/db/db.h"

namespace context_menu {

using Closed = int (*)(void* watcher, void* menu);

// Shows the menu over the component and has its CLOSE call `closed` with the watcher and the menu.
// The event loop's right-button handling runs after the view's handler and pops up a menu over the
// component under the pointer: it is told which, so that the menu shows once. 0 or -1.
int Show(DBHandle watcher, DBHandle component, DBHandle menu, Closed closed);
// Stops the CLOSE report that Show set up.
void StopWatching(DBHandle watcher, DBHandle menu, Closed closed);

} // namespace context_menu
