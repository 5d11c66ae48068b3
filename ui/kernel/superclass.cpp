#include "ui/kernel/superclass.h"

int _ui_superclass_get_methods(DBHandle, ui_class_methods* class_methods,
                               ui_creation_methods* creation_methods, ui_inst_methods* methods) {
    // The superclass methods are not in the kernel yet: a class starts with every slot empty, so the
    // kernel's empty-slot defaults apply until its own set-up fills them.
    *class_methods = ui_class_methods{};
    *creation_methods = ui_creation_methods{};
    *methods = ui_inst_methods{};
    return 0;
}
