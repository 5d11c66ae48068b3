// The class folders' set-ups of the classes the kernel's tests build on, so that test classes start
// from their class's whole table (a class's first instance fixes the layout of all its instances).
#pragma once

#include "ui/containers/blocking_dialogs.h"
#include "ui/containers/container_classes.h"
#include "ui/inputs/input_classes.h"
#include "ui/kernel/class.h"
#include "ui/menus/menu_classes.h"

namespace kernel_test {

// The set-up of the key's class from its folder, 0 for a class that has none yet.
inline int ClassTable(DBHandle key, ui_class_methods* c, ui_creation_methods* m, ui_inst_methods* i) {
    switch (_ui_krn_get_class_id(key)) {
    case UI_CLASS_DIALOG:
        return _ui_dialog_get_methods(key, c, m, i);
    case UI_CLASS_LAYOUT:
        return _ui_layout_get_methods(key, c, m, i);
    case UI_CLASS_SCROLLED_LAYOUT:
        return _ui_scrlayout_get_methods(key, c, m, i);
    case UI_CLASS_PHOLDER:
        return _ui_pholder_get_methods(key, c, m, i);
    case UI_CLASS_MENU_PANE:
        return _ui_menu_get_methods(key, c, m, i);
    case UI_CLASS_PUSH_BUTTON:
        return _ui_pushbtn_get_methods(key, c, m, i);
    case UI_CLASS_CASCADE_BUTTON:
        return _ui_cascadebtn_get_methods(key, c, m, i);
    case UI_CLASS_LABEL:
        return _ui_label_get_methods(key, c, m, i);
    default:
        return 0;
    }
}

} // namespace kernel_test
