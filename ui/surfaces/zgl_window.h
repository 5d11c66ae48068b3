// The ZGLWindow: a component that hosts a graphics window supplied from outside the toolkit (bound by
// name, zgl_window_api.h) in a native area of its dialog, with children laid over it; its set-up joins
// ui/classes' table.
#pragma once

#include "ui/kernel/methods.h"

int _ui_zglwin_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                           ui_creation_methods* creation_methods, ui_inst_methods* methods);
