// The slots of the Tree class beyond its set-up, and the seam to its scroll-bar sub-components.
#pragma once

#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"
#include "ui/trees/tree.h"

// Fills the creation and instance slots of the Tree.
void tree_fill_slots(ui_creation_methods* creation, ui_inst_methods* methods);
// The slots the kernel filled before the Tree set its own.
const ui_inst_methods& tree_inherited_methods();

// The three scroll bars (".TreeHsb", ".TreeAttribHsb", ".TreeVsb") are sub-components 0, 1 and 2 of
// the ScrollBar class; their callbacks reach tree_scrollbar_cb.
enum { kTreeHsb = 0, kTreeAttribHsb = 1, kTreeVsb = 2 };
int tree_create_scroll_bars(DBHandle tree);
DBHandle tree_scroll_bar(DBHandle tree, int bar);
// The bar's thickness: the width of a vertical bar, the height of a horizontal one.
int tree_scroll_bar_thickness(DBHandle tree, int bar);
// Sets the Tree's preferred and least sizes again from its rows, columns and bars.
void tree_refresh_size(DBHandle tree);
// Realizes an unrealized Tree again under a hold; the sizes measured before stay. True on success.
bool tree_realize_again(DBHandle tree, TreeData* data);
