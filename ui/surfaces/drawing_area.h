// The DrawingArea class: an area of a chosen content size that applications draw on, with an
// optional frame and free-placed child components.
#pragma once

#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

int _ui_drawarea_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                                ui_creation_methods* creation, ui_inst_methods* methods);
