// Which components can take the keyboard focus, and the searches of the focus order (Tab and
// Shift+Tab) and of the areas of other devices (F6 and Shift+F6) in a component's top device.
#pragma once

#include "ui/resources/db/db.h"

// 1 when the component can take the keyboard focus, else 0.
int _ui_krn_is_focusable(DBHandle component);
// 1 when the component takes keys: inside a popup (but for the drawing windows) always, else by its
// KeyboardInput (1 when it has none).
int _ui_krn_accepts_keyboard_input(DBHandle component);
// 1 while the hidden revert-focus switch is absent: keys then go to a dialog's revert-focus
// component, and the revert targets are not applied after callbacks.
int _ui_krn_revert_focus_enabled();

// The searches answer a component, or the null handle when there is none.
DBHandle _ui_krn_get_focus_target(DBHandle component);
DBHandle _ui_krn_get_focus_target_in_parent(DBHandle component);
DBHandle _ui_krn_previous_focusable(DBHandle component);
DBHandle _ui_krn_last_focusable(DBHandle component);
// The component a dialog without a recorded focus starts at: the first StdButton of the component's
// device record in tree order (hidden subtrees included), or the null handle.
DBHandle _ui_krn_first_focusable(DBHandle component);
// The component's _FocusFollowsPointer, 0 when it holds none.
int _ui_krn_focus_follows_pointer(DBHandle component);
DBHandle _ui_krn_next_area_component(DBHandle component);
DBHandle _ui_krn_next_area_component_from_device(DBHandle component);
DBHandle _ui_krn_previous_area_component(DBHandle component);
DBHandle _ui_krn_previous_area_component_from_device(DBHandle component);
