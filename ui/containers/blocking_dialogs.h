// The lists of managed dialogs: the stack of blocking dialogs (menu-modal, parent-modal,
// application-modal, working; innermost last), the list of the other dialogs, and the stacking list
// that orders their windows front to back. Every change of the stack recomputes which dialogs may take
// input and tells those whose state changed (kernel action 130). Main thread only.
#pragma once

#include "ui/kernel/methods.h"

// Dialog styles (the DialogStyle attribute).
enum ui_dialog_style {
    UI_MENU_MODAL = 0,
    UI_MODELESS = 1,
    UI_PARENT_MODAL = 2,
    UI_APPLICATION_MODAL = 3,
    UI_MESSAGE_MODELESS = 4,
    UI_MENU_MODELESS = 5,
    UI_WORKING = 6,
};

// The kernel action a dialog runs when it becomes blocked or free.
inline constexpr int UI_BLOCKED_STATE_ACTION = 130;

// 1 for the styles that block: 0, 2, 3 and 6.
int _ui_dialog_style_blocks(int style);
int _ui_blocking_dialog_count();

// The blocking stack. Push gives the dialog the next blocking id and raises it when AutoRaise; 0.
int _ui_blocking_push(DBHandle dialog);
// Takes the dialog (the null handle: the top) off the stack and the stacking list; the stack size
// after, -1 when no dialog was ever pushed.
int _ui_blocking_pop(DBHandle dialog);
// The number of blocking dialogs, the top one (or the null handle) in *dialog.
int _ui_current_blocking_dialog(DBHandle* dialog);
// The topmost blocking dialog, the null handle when none is stacked.
DBHandle _ui_current_blocking_dialog();
// The number of blocking dialogs, the one just below the top (or the null handle) in *dialog.
int _ui_blocking_second(DBHandle* dialog);
// The number of blocking dialogs and a new copy of the stack (getmem, bottom first) for the caller.
int _ui_blocking_list(DBHandle** dialogs);
// 1 when the dialog is on the stack.
int _ui_dialog_is_blocking(DBHandle dialog);

// The dialog list. Add (when absent) raises the dialog when AutoRaise and it takes input; 0.
int _ui_dialog_stack_add(DBHandle dialog);
// Takes the dialog off the stacking list and the dialog list; the list size after, -1 without a list.
int _ui_dialog_stack_remove(DBHandle dialog);

// 1 when the dialog cannot take input now: the display layer says so, or it is modeless under an
// application-modal (message-modeless dialogs excepted) or working dialog on top of the stack.
int _ui_dialog_is_blocked(DBHandle dialog);
// The dialog that blocks input to the dialog (the null handle: to the toolkit), the null handle when
// none does.
DBHandle _ui_which_blocking_dialog(DBHandle dialog);

// The stacking list, front first. Raise moves the dialog to the front with its blocking children,
// its modal parents and the dialogs AlwaysAbove each of them, behind the AlwaysOnTop dialogs; the
// number of dialogs moved to the front, with the list (valid until the next change) when asked.
int _ui_dialog_raise(DBHandle dialog, int explicit_raise, int automatic, DBHandle** list);
// Raises the dialog and orders the native windows of the dialogs in front by the list; 0.
int _ui_dialog_restack(DBHandle dialog);
// The dialog's 1-based position in the stacking list (0 when absent; the list's size for the null
// handle), with the list when asked.
int _ui_dialog_stack_index(DBHandle dialog, DBHandle** list);

// The handler of the blocked-state action that a realized top-level dialog carries (data: the
// dialog): the window's blocked state follows the dialog's, dimmed under UI_DIM_BLOCKED_DIALOGS.
int _ui_dialog_blocked_CB(void* data, void* data2);
// Opacity 128 for a blocked dialog, 255 for a free one, on its main view.
void _ui_dialog_set_blocked_look(DBHandle dialog, int blocked);
// The same while UI_DIM_BLOCKED_DIALOGS asks for the dimmed look; nothing otherwise.
void _ui_dialog_dim_blocked(DBHandle dialog, int blocked);

// The Dialog's manage and unmanage keep the stack; install hands the kernel's input test the stack.
int _ui_blocking_dialog_managed(DBHandle dialog);
int _ui_blocking_dialog_unmanaged(DBHandle dialog);
void _ui_blocking_dialogs_install();
// The blocking id the last push gave; set, the next push continues after it (for tests of the wrap).
int32_t _ui_blocking_last_id();
void _ui_blocking_set_last_id(int32_t id);
