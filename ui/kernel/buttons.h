// The <CR> key, the middle and right mouse buttons, popup menus over components and the dialog's
// default button, as the kernel handles them for every class.
#pragma once

#include "ui/resources/db/db.h"

// The dialog's default button (DefaultButton of the component's device), null for none; a button
// that is insensitive or cannot take input is still returned, after an informational report.
DBHandle _ui_krn_find_default_button(DBHandle component);
// Closes the open menus and runs DEFAULT_BUTTON on the component's device: 1, or -1 when it failed.
int _ui_krn_press_default_button(DBHandle component);

// <CR> in the component: a component that takes <CR> itself (an editable TextArea, BrowserWindow,
// InputPanel, List, OptionMenu, Tree) keeps it and answers 0; otherwise the default button is pressed.
// -1 when the component's class cannot be read.
int _ui_krn_process_CR(DBHandle component);
// The middle button over the component: presses the default button unless the component takes it.
int _ui_krn_process_button2(DBHandle component);
// The right button over the component: pops up the pane named by _ui_set_popup_menu_name when the
// component's dialog holds one, else the given menu, else the component's own; 0 or -1.
int _ui_krn_process_button3(DBHandle component, DBHandle menu);
// The name of a menu pane that the next right-button handling pops up instead of any other menu
// (null clears it); the name is used once it found its pane.
void _ui_set_popup_menu_name(const char* name);

// Pops up the menu (null: the component's PopupMenu or an ancestor's) over the component; nothing
// happens for an inactive component without PopupWhenInsen. *shown is the menu popped up, or null.
// 0 or -1.
int _ui_krn_popup_menu(DBHandle component, DBHandle menu, DBHandle* shown);
int _ui_krn_popup_menu_default(DBHandle component, DBHandle* shown);
int _ui_krn_popup_menu_over(DBHandle component, DBHandle menu);
