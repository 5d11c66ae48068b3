/*
 * Treats positions 1 to 9 as a three by three grid: the middle row asks for no horizontal bar, the
 * middle column for no vertical one.
 */
#include "ui/inputs/scroll_bar_sides.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"

int _ui_scrollbar_position_sides(DBHandle component, int* horizontal, int* vertical) {
    const bool known = _ui_krn_has_attr(component, uiattr::kScrollBarPosition) == 1;
    const int32_t position = known ? _ui_attr_retrieve_int(component, uiattr::kScrollBarPosition) : 0;
    const bool valid = known && position >= 1 && position <= 9;
    // Position 6 gives column 2 and row 1: vertical 1, horizontal 0.
    const int column = (position - 1) % 3;
    const int row = (position - 1) / 3;
    if (horizontal != nullptr) {
        *horizontal = valid && row != 1 ? 1 : 0;
    }
    if (vertical != nullptr) {
        *vertical = valid && column != 1 ? 1 : 0;
    }
    return known ? 0 : -1;
}
