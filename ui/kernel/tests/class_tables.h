// The class folders' set-ups of the classes the kernel's tests build on, so that test classes start
// from their class's whole table (a class's first instance fixes the layout of all its instances).
#pragma once

#include "ui/containers/blocking_dialogs.h"
#include "ui/containers/container_classes.h"
#include "ui/containers/detail/class_tables.h"
#include "ui/kernel/actions.h"
#include "ui/inputs/input_classes.h"
#include "ui/kernel/class.h"
#include "ui/menus/menu_classes.h"

namespace kernel_test {

// The Dialog's table and its part in the blocking stack; its window and layout stay out of the
// kernel's tests.
inline int DialogTable(DBHandle key, ui_inst_methods* i) {
    static const int32_t kTrailActions[] = {UI_CLOSE_ACTION,    UI_RESIZE_ACTION,  UI_MOVE_ACTION,
                                            UI_MINIMIZE_ACTION, UI_RESTORE_ACTION, UI_DEFAULT_BUTTON_ACTION};
    if (_ui_dialog_class_table(key) != 0 || _ui_krn_add_trail_actions(key, kTrailActions, 6) != 0) {
        return -1;
    }
    i->manage = _ui_blocking_dialog_managed;
    i->unmanage = _ui_blocking_dialog_unmanaged;
    _ui_blocking_dialogs_install();
    return 0;
}

// The set-up of the key's class from its folder, 0 for a class that has none yet.
// These tests use push buttons, labels and menu panes as plain components: their tables, not their
// methods (a real pane measures its items with sub-components of classes these tests do not set up).
inline int TableOnly(ui_get_methods_fn setup, DBHandle key, const ui_class_methods* c, const ui_creation_methods* m,
                     const ui_inst_methods* i) {
    ui_class_methods classes = *c;
    ui_creation_methods creation = *m;
    ui_inst_methods methods = *i;
    return setup(key, &classes, &creation, &methods);
}

inline int ClassTable(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    switch (_ui_krn_get_class_id(key)) {
    case UI_CLASS_DIALOG:
        return DialogTable(key, i);
    case UI_CLASS_LAYOUT:
        return _ui_layout_get_methods(key, c, m, i);
    case UI_CLASS_SCROLLED_LAYOUT:
        return _ui_scrlayout_get_methods(key, c, m, i);
    case UI_CLASS_PHOLDER:
        return _ui_pholder_get_methods(key, c, m, i);
    case UI_CLASS_MENU_PANE:
        return TableOnly(_ui_menu_get_methods, key, c, m, i);
    case UI_CLASS_PUSH_BUTTON:
        return TableOnly(_ui_pushbtn_get_methods, key, c, m, i);
    case UI_CLASS_CASCADE_BUTTON:
        return _ui_cascadebtn_get_methods(key, c, m, i);
    case UI_CLASS_LABEL:
        return TableOnly(_ui_label_get_methods, key, c, m, i);
    default:
        return 0;
    }
}

} // namespace kernel_test
