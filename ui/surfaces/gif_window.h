// The GifWindow: one image, centred over its background with an optional frame, following the
// image's frames when it is animated; its set-up joins ui/classes' table.
#pragma once

#include "ui/kernel/methods.h"

int _ui_gifwin_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                           ui_creation_methods* creation_methods, ui_inst_methods* methods);
