// Closing the open menus, walking a menu's items and the menu-related questions about a component.
#pragma once

#include "ui/resources/db/db.h"

// Closes the open menus from the top of the active menu stack down to the component's own chain
// (every menu for null). A menu that stays on the stack after two closes is taken off it with a
// report. 0, or the result of a closed menu bar's Close callback.
int _ui_krn_dismiss_active_menus(DBHandle component);
// Sends operation 2183 up the structural parents until a menu-owning class or a top-level one; 0.
int _ui_krn_notify_ancestors(DBHandle component, int flag);
using ui_krn_menu_fn = int (*)(DBHandle component, void* data);
// Calls the function on the menu's non-virtual descendants, children first, the menu last; a result of
// 0 or -1 stops the walk. 0, or -1 (reported) when it stopped on -1.
int _ui_krn_ascend_menu(DBHandle menu, ui_krn_menu_fn function, void* data);
// The popup menu that applies to the component: its own PopupMenu or an ancestor's, unless a
// component on the way has InheritPopupMenu 0; null for none.
DBHandle _ui_krn_get_popup_menu(DBHandle component);
// 1 when the component's logical parent is a Dialog, Layout or ScrolledLayout (given back), 0 when
// not, -1 when the parent or its class cannot be read.
int _ui_krn_in_toolbar(DBHandle component, DBHandle* parent);
