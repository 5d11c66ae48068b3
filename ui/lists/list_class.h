// The List class's set-up, handed to the kernel with _ui_krn_set_class_setup, and the routines other
// classes share with the List: item lookup by name, the scroll-bar sides of a bar position, and the
// conversion between selectable names and item indexes.
#pragma once

#include "ui/kernel/methods.h"
// The conversions between selectable names and item indexes live with the menu classes.
#include "ui/menus/selectable_names.h"

#include <cstdint>

int _ui_list_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                         ui_creation_methods* creation_methods, ui_inst_methods* methods);

// The index of the name in the component's names attribute (`Names` for a List), -1 when absent.
// A hash per component and attribute is built at the first lookup and dropped on any change of the
// names, so a lookup never scans.
int list_name_to_index(DBHandle component, int names_attribute, const char* name);
// Drops the component's lookup hashes; the modify path calls it whenever the names change.
void list_forget_names(DBHandle component);

// The sides that may carry a bar at a ScrollBarPosition: bit 0 a horizontal bar, bit 1 a vertical.
int _ui_list_scrollbar_sides(DBHandle component);


// Vertical scrolling (reason code in bits 16 to 23: 0 to a position, 6 and 7 a line, 10 and 11 a page,
// 12 the start, 14 the end), by rows or, while group headings are shown, by pixels; 1 when it moved
// without redraw (only the bar was asked to repaint).
int _ui_list_vscroll(DBHandle list, uint32_t reason, int amount, int position, bool redraw);
// Scrolls the item or heading of the position code into view, whole with fully, else at least partly;
// the scroll's result, 0 when it was in view.
int _ui_list_scroll_into_view(DBHandle list, int32_t code, bool fully, bool redraw);
