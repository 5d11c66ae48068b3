// The built-in component classes that the toolkit installs at start-up: one row per class of the
// kernel's class table, in class-id order, with the set-up function of the class's own folder.
#pragma once

#include "ui/kernel/methods.h"

struct ui_builtin_class_row {
    int class_id;
    const char* name;
    ui_get_methods_fn get_methods; // null while the class has no folder of its own
};

// The row of a built-in class id, null for any other id.
const ui_builtin_class_row* ui_builtin_class_row_of(int class_id);

// Hands every filled row to _ui_krn_set_class_setup, unless that class already has a set-up (a test's
// or program's own, given earlier, is kept). Runs before the classes register; the number of rows
// handed over.
int ui_install_builtin_classes();
