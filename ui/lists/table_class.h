// The Table class's set-up, handed to the kernel with _ui_krn_set_class_setup, and the scroll-bar
// routines other classes with a pair of bars share with it.
#pragma once

#include "ui/kernel/methods.h"

int _ui_table_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                          ui_creation_methods* creation_methods, ui_inst_methods* methods);

// The sides that may carry a bar at the component's ScrollBarPosition: bit 0 a horizontal bar, bit 1
// a vertical one.
int table_scrollbar_sides(DBHandle component);
// Shows each existing bar (sub-components 0 and 1) whose rectangle is not empty and sizes it to the
// rectangle; hides the others. Either rectangle may be null (that bar is hidden).
void table_place_scrollbars(DBHandle component, const ui_krn_rect* horizontal, const ui_krn_rect* vertical);
