// Closing the open menus, walking a menu's items and the menu-related questions about a component.
#pragma once

#include "ui/resources/db/db.h"

class ui_krn_args;

// Closes the open menus from the top of the active menu stack down to the component's own chain
// (every menu for null). A menu that stays on the stack after two closes is taken off it with a
// report. 0, or the result of a closed menu bar's Close callback.
int _ui_krn_dismiss_active_menus(DBHandle component);
// Closes the open menus that are not on the component's own chain (its logical parent, its top popup
// ancestor, the menu to open), then pops up the given menu over it (null: none). Null closes every
// menu. 0.
int _ui_krn_dismiss_menu_chain(DBHandle component, DBHandle menu);
// Closes the menus of the component's chain and tells its ancestors (operation 2183, from the highest
// down); the last notice's result, 0 when none was sent.
int _ui_krn_dismiss_menus(DBHandle component);
// Sends operation 2183 up the structural parents until a menu-owning class or a top-level one; 0.
int _ui_krn_notify_ancestors(DBHandle component, int flag);
// Makes the component visible: each ancestor, from the top-level one down, hears operation 2183 with
// its child on the way and the component, so that scrolling containers bring it into view; pending
// drawing is flushed while a trail plays back. The last notice's result, 0 when none was sent.
int _ui_krn_show_in_ancestors(DBHandle component);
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

// The selection operations (2014, 2015, 2016, 2023, 2025, 2196) of a container that holds a
// _MenuSelection: true when the operation was taken, with its result in *result.
bool _ui_krn_menu_selection_operation(DBHandle component, int operation, ui_krn_args* arguments, int* result);
