// The keyboard focus: the component and device that hold it, the focus each device records, giving
// a component the focus through its class, and moving the focus off a component that can no longer
// hold it. Main thread only.
#pragma once

#include "ui/resources/db/db.h"

// The component that has the focus (the deferred one while a focus change waits), the null handle
// for none.
DBHandle _ui_get_focus_component();
// The device whose component last received the focus (the pending focus's device once that takes
// input), the null handle for none.
DBHandle _ui_get_focus_device();
// The focus component is forgotten and a running focus-out timer stopped; the focus device stays.
void _ui_forget_focus_component();
// The report that the component gained the focus: it becomes the focus component, its device records
// it and becomes the focus device; the focus-out of the component that had it runs first (so moving
// within the toolkit gives FocusOut, then FocusIn, and no device FocusOut), then the FocusIn actions.
// 0, or -1 when it has no device.
int _ui_focus_in(DBHandle component);
// The FocusOut actions of a focus-out: the device's (unless it is the new device), then the
// component's; data 1 runs the component's at once.
void _ui_focus_out_actions(DBHandle device, DBHandle component, DBHandle new_device, int data, int do_device,
                           int do_component);
// The steps of a focus-out that come before its timer: 0 to go on, 1 when done (not the focus
// component, a trail plays, or not focusable: then it stays the focus component with keep_unfocusable),
// -1 without a device.
int _ui_focus_out_begin(DBHandle component, int keep_unfocusable);
// Starts the focus-out timer; when it fires the focus left the toolkit: no focus device, and the
// FocusOut actions run. 0 or -1.
int _ui_focus_out_start_timer(int milliseconds);
// Stops the timer and runs the focus-out actions at once, the component's device as the new device.
void _ui_focus_out_run_now(DBHandle component);
// Stops a focus-out timer that runs for the device (destroyed or unmanaged); it is no longer the
// focus device.
void _ui_cancel_focus_out(DBHandle device);
// 1 while a focus-out timer runs.
int _ui_focus_out_pending();
// The pending focus: the component that takes the focus once its dialog takes input.
DBHandle _ui_get_pending_focus();
void _ui_set_pending_focus_component(DBHandle component);
void _ui_clear_pending_focus();
// The deferred focus: the component that waits for its busy dialog, with the device's
// _ProgFocusChange at the time. Swapping answers the old one.
DBHandle _ui_swap_deferred_focus(DBHandle component, int flag, int* old_flag);
// Drops the deferred focus when it lies in the device's device.
void _ui_discard_deferred_focus_of(DBHandle device);
// After each action, queued action or command: the deferred focus takes effect. 0 or -1.
int _ui_apply_deferred_focus();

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
// Gives the component the focus, only records it while its device is not shown, or defers it while
// its dialog is busy in a callback; 0 or -1.
int _ui_update_focus(DBHandle component);
// The component Tab (forward) or Shift+Tab reaches from the component: the next or previous focusable
// one, else across to a companion dialog (AllowParentFocus), else wrapping round.
DBHandle _ui_next_focus_candidate(DBHandle component, int forward);
// Tab or Shift+Tab from the component; with from_key the key processing may take the key first.
int _ui_focus_move(DBHandle component, int forward, int from_key);
// Moves the focus as Tab and Shift+Tab do, without offering a key.
int _ui_focus_next_component(DBHandle component);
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
// The topmost blocking dialog, the null handle for none or when it cannot be read.
DBHandle _ui_krn_blocking_dialog();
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
// Where keys go instead of the component while the revert-focus switch is absent: the RevertFocus child
// of the device of the RevertDialogFocus dialog, else of the component's device; the null handle for
// none, always with the switch present.
DBHandle _ui_krn_revert_focus_target(DBHandle component);
// At the end of callback processing: with the revert-focus switch present the pending targets get
// the focus and are activated; they are cleared either way.
void _ui_krn_apply_revert_focus();
