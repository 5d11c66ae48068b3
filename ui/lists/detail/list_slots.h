// The List's method slots, filled by its class set-up.
#pragma once

#include "ui/kernel/methods.h"

namespace list {

// Saves the inherited routines the List hands on to, then fills the List's slots.
void FillSlots(ui_class_methods* class_methods, ui_creation_methods* creation, ui_inst_methods* methods);

} // namespace list
