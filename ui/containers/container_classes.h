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
// Moves the rectangle (never resizes it) so that it starts inside the usable area of the monitor that
// holds the component, or the reference rectangle when one is given: the work area, or the whole
// monitor while a full-screen dialog shows on it. 0, or -1 without a rectangle.
struct ui_monitor_rect;
int _ui_fit_rect_in_component(DBHandle component, const ui_monitor_rect* reference, ui_monitor_rect* rect);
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
