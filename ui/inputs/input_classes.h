// The set-ups of the input classes, handed to the kernel with _ui_krn_set_class_setup.
#pragma once

#include "ui/kernel/methods.h"

int _ui_label_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                          ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_scrollbar_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                              ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_progressbar_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                                ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_thumbwheel_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                               ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_slider_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                           ui_creation_methods* creation_methods, ui_inst_methods* methods);
// The set-up of the SpinBox class, the numeric field with arrow buttons over a text area.
int _ui_spinbox_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                            ui_creation_methods* creation_methods, ui_inst_methods* methods);
// The set-up of the TextArea class, the multi-line text field.
int _ui_textarea_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                             ui_creation_methods* creation_methods, ui_inst_methods* methods);
// The set-up of the InputPanel class, the one-line field with a typed value over a text area.
int _ui_input_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                          ui_creation_methods* creation_methods, ui_inst_methods* methods);
