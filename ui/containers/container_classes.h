// The set-ups of the container classes, handed to the kernel with _ui_krn_set_class_setup. Dialog
// and Layout fill their method slots; ScrolledLayout and PHolder so far register their own attribute
// names and store their class defaults, and keep the superclass's methods.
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
// The "UI Desktop" device's class.
int _ui_desktop_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                            ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_tab_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                        ui_creation_methods* creation_methods, ui_inst_methods* methods);
