// The superclass method set that every class starts from before its own set-up fills its slots.
#pragma once

#include "ui/kernel/methods.h"

// Fills the class, creation and instance methods with the superclass defaults; 0.
int _ui_superclass_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                               ui_creation_methods* creation_methods, ui_inst_methods* methods);
