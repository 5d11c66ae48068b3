// Which scroll bars a component's ScrollBarPosition asks for, for the components that own a pair of
// scroll bars (text areas, lists, tables, HTML windows).
#pragma once

#include "ui/resources/db/db.h"

// From ScrollBarPosition (1 top left to 9 bottom right, row by row): a horizontal bar for the top and
// bottom rows (1-3, 7-9), a vertical bar for the left and right columns (all but 2, 5 and 8); 1 or 0
// in each out. 0, or -1 when the component has no readable ScrollBarPosition (both outs 0).
int _ui_scrollbar_position_sides(DBHandle component, int* horizontal, int* vertical);
