// The stack of blocking dialogs: managed dialogs whose style blocks (menu-modal, parent-modal,
// application-modal, working), innermost last. Main thread only.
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

// 1 for the styles that block: 0, 2, 3 and 6.
int _ui_dialog_style_blocks(int style);
int _ui_blocking_dialog_count();
// 1 when the dialog (a DB handle) is on the stack.
int _ui_is_blocking_dialog(DBHandle dialog);
// The topmost blocking dialog, the null handle when none is stacked.
DBHandle _ui_current_blocking_dialog();
// The blocking dialog that blocks the device: the topmost one unless it is the device itself.
DBHandle _ui_which_blocking_dialog(DBHandle device);

// The Dialog's manage and unmanage keep the stack; install hands the kernel's input test the stack.
int _ui_blocking_dialog_managed(DBHandle dialog);
int _ui_blocking_dialog_unmanaged(DBHandle dialog);
void _ui_blocking_dialogs_install();
