// The keyboard focus: the component and device that hold it, the focus each device records, giving
// a component the focus through its class, and moving the focus off a component that can no longer
// hold it. Main thread only.
#pragma once

#include "ui/resources/db/db.h"

// The component that has the focus, the null handle for none.
DBHandle _ui_get_focus_component();
// The device whose component last received the focus, the null handle for none.
DBHandle _ui_get_focus_device();
// The focus component is forgotten; the focus device stays.
void _ui_forget_focus_component();
// The native layer's report that the component gained the focus: it becomes the focus component,
// its device records it and becomes the focus device. 0, or -1 when it has no device.
int _ui_focus_in(DBHandle component);

// The component named by the Focus of the component's device, the null handle for none.
DBHandle _ui_krn_get_focus(DBHandle component);
DBHandle _ui_device_focus_component(DBHandle component);
// Writes the component's name as the Focus of its device; 0 or -1.
int _ui_krn_set_device_focus(DBHandle component);
// Records the component's real component as its device's focus unless it already is.
void _ui_record_device_focus(DBHandle component);

// Remembers the component and gives it the focus through its class's set_focus; 0 or -1.
int _ui_krn_set_focus(DBHandle component);
// The class's move_focus; -1 when it has none or the component cannot get input.
int _ui_krn_call_move_focus(DBHandle component, DBHandle from, int key);
// Offers the key's focus move to the component's logical ancestors, each told the child the walk came
// from: only the logical parent, or inside a popup every ancestor up to the top device. The first
// that takes it (0) ends the walk; -1 when none does.
int _ui_krn_move_focus(DBHandle component, int key);
// Gives the component the focus, or only records it while its device is not shown; 0 or -1.
int _ui_update_focus(DBHandle component);
// Moves the focus to the focusable component before the component, as Shift+Tab does.
int _ui_focus_previous_component(DBHandle component);
// When the focus lies on the component or inside it, moves it off that sub-tree. 0.
int _ui_krn_move_focus_from_sub_tree(DBHandle component);

// The input state of the component's real device: 0 free, 1 only for components with ModalOverride,
// 2 blocked, -1 for no valid key or an unreadable blocking-dialog stack.
int _ui_dlg_can_get_user_input(DBHandle component);
// The topmost blocking dialog (the null handle for none) as the Dialog class keeps the stack: 0, or
// -1 when the stack cannot be read. Installed by the Dialog class; without it no dialog blocks.
using ui_krn_blocking_dialog_fn = int (*)(DBHandle* top);
void _ui_krn_set_blocking_dialog_hook(ui_krn_blocking_dialog_fn hook);
// 1 when the component may get user input now: its device is free, or it has ModalOverride while
// the device takes input only for such components.
int _ui_comp_can_get_input(DBHandle component);
// 1 when the component's real component has a non-zero ModalOverride.
int _ui_comp_has_modal_override(DBHandle component);
// 1 for an InputPanel, an OptionMenu or an Editable TextArea.
int _ui_comp_accepts_text_input(DBHandle component);

// Where the focus returns after a callback of the component: within its dialog to the device's
// RevertFocus child, else to the dialog named by RevertDialogFocus. Only noted here as pending.
void _ui_krn_revert_focus(DBHandle component);
void _ui_krn_revert_focus_in_dialog(DBHandle component);
void _ui_krn_revert_dialog_focus(DBHandle component);
// At the end of callback processing: with the revert-focus switch present the pending targets get
// the focus and are activated; they are cleared either way.
void _ui_krn_apply_revert_focus();
