// The set-ups of the Layout, ScrolledLayout and PHolder classes, handed to the kernel with
// _ui_krn_set_class_setup. So far each registers its own attribute names and stores its class
// defaults; the classes keep the superclass's methods.
#pragma once

#include "ui/kernel/methods.h"

// The Dialog class: its methods, its native window and its part in the blocking stack.
int _ui_dialog_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                           ui_creation_methods* creation_methods, ui_inst_methods* methods);
// 1 when any of AttachLeft, AttachRight, AttachTop, AttachBottom is set on the component.
int _ui_dialog_has_attachment(DBHandle component);

int _ui_layout_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                           ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_scrlayout_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                              ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_pholder_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                            ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_dock_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                         ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_sash_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                         ui_creation_methods* creation_methods, ui_inst_methods* methods);
