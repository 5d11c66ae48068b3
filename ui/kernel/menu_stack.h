// The active menu stack: the menus that are open, the most recently opened last.
#pragma once

#include "ui/resources/db/db.h"

// Opens: appends the menu and calls the global action MenuOpen.
void _ui_push_active_menu(DBHandle menu);
// Closes the top menu after calling the global action MenuClose; an empty stack is reported.
void _ui_pop_active_menu();
// The last and the first menu, or the null handle.
DBHandle _ui_active_menu_top();
DBHandle _ui_active_menu_bottom();
// The number of open menus and, in *menus, the stack (valid until it changes).
int _ui_get_active_menus(const DBHandle** menus);
// GalleryEventHandling of the first open menu, 0 when none is open.
int _ui_krn_menu_gallery_handling();
