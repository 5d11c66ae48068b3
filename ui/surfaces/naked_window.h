// The NakedWindow: a component that hands the application a native window of its own inside a
// dialog, with free-placed children; its set-up joins ui/classes' table.
#pragma once

#include "ui/kernel/methods.h"

int _ui_nakedwin_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                             ui_creation_methods* creation_methods, ui_inst_methods* methods);
