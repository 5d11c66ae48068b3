#include "ui/containers/blocking_dialogs.h"

#include "ui/containers/detail/class_tables.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/focus.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

std::vector<DBHandle> blocking;

} // namespace

int _ui_blocking_dialog_managed(DBHandle dialog) {
    if (_ui_dialog_style_blocks(_ui_attr_retrieve_int(dialog, uiattr::kDialogStyle)) &&
        !_ui_is_blocking_dialog(dialog)) {
        blocking.push_back(dialog);
    }
    return 0;
}

int _ui_blocking_dialog_unmanaged(DBHandle dialog) {
    blocking.erase(std::remove(blocking.begin(), blocking.end(), dialog), blocking.end());
    return 0;
}

int _ui_dialog_style_blocks(int style) {
    return style == UI_MENU_MODAL || style == UI_PARENT_MODAL || style == UI_APPLICATION_MODAL ||
                   style == UI_WORKING
               ? 1
               : 0;
}

int _ui_blocking_dialog_count() {
    return static_cast<int>(blocking.size());
}

int _ui_is_blocking_dialog(DBHandle dialog) {
    return std::find(blocking.begin(), blocking.end(), dialog) != blocking.end() ? 1 : 0;
}

DBHandle _ui_current_blocking_dialog() {
    return blocking.empty() ? DB_NULL_HANDLE : blocking.back();
}

DBHandle _ui_which_blocking_dialog(DBHandle device) {
    const DBHandle top = _ui_current_blocking_dialog();
    return top == device ? DB_NULL_HANDLE : top;
}

namespace {

// The kernel's input test reads the stack through this.
int TopBlockingDialog(DBHandle* top) {
    *top = _ui_current_blocking_dialog();
    return 0;
}

} // namespace

void _ui_blocking_dialogs_install() {
    _ui_krn_set_blocking_dialog_hook(TopBlockingDialog);
}
