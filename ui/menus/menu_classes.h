// The set-ups of the menu and button classes, handed to the kernel with _ui_krn_set_class_setup:
// PushButton (and StdButton), CheckButton and Separator with their methods; MenuPane and CascadeButton so far
// register their own attribute names and class defaults and keep the superclass's methods.
#pragma once

#include "ui/kernel/methods.h"

int _ui_menu_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                         ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_pushbtn_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                            ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_checkbtn_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                             ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_cascadebtn_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                               ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_separator_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                              ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_menubar_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                            ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_radio_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                          ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_option_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                           ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_toolbar_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                            ui_creation_methods* creation_methods, ui_inst_methods* methods);
int _ui_flyout_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                           ui_creation_methods* creation_methods, ui_inst_methods* methods);
