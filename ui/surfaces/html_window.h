// The HTMLWindow: a text of HTML markup shown by the toolkit's renderer, with scroll bars, links
// followed by pointer and keyboard, text selection, copying and finding text; its set-up joins
// ui/classes' table.
#pragma once

#include "ui/kernel/methods.h"

int _ui_htmlwin_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                            ui_creation_methods* creation_methods, ui_inst_methods* methods);
