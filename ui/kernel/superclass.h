// The superclass method set that every class starts from before its own set-up fills its slots.
#pragma once

#include "ui/kernel/methods.h"

// Fills the class, creation and instance methods with the superclass defaults; 0.
int _ui_superclass_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                               ui_creation_methods* creation_methods, ui_inst_methods* methods);

// Registers the trail attributes of the timer and trail actions for a class, each unless the class
// gave that action attributes of its own.
void _ui_superclass_register_callback_trail_attrs(int class_id, bool own_timer, bool own_trail);
