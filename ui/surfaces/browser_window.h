// The BrowserWindow: a web page inside a dialog, shown by an embedded browser that whoever embeds
// the toolkit binds by name (browser_window_api.h); without one, an empty framed area. Its set-up
// joins ui/classes' table.
#pragma once

#include "ui/kernel/methods.h"

int _ui_browserwin_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                               ui_creation_methods* creation_methods, ui_inst_methods* methods);
