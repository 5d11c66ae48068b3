// Child components shown in the Tree's rows, in the tree column or in a cell of the attribute window.
#pragma once

#include "ui/resources/db/db.h"
#include "ui/trees/tree.h"

// The index of the child's new registry entry; -1 without tree data.
int tree_register_cell_component(DBHandle tree, DBHandle child);
int tree_unregister_cell_component(DBHandle tree, DBHandle child);
// The child's entry, null when it has none.
const TreeCellComponent* tree_cell_entry(TreeData*, DBHandle child);
// A deleted node or column leaves the entries that named it; the children stay registered.
void tree_forget_cell_places(TreeData*, const uiGraphNode* node, const TreeColumn* column);
// Registers the children the Tree already has.
int tree_register_children(DBHandle tree);
// Puts the child into the node's row: the tree column when column is null. 0 or -1.
int tree_set_cell_component(DBHandle tree, DBHandle child, uiGraphNode* node, TreeColumn* column);
int TreeSetNodeDisplayComponent(DBHandle tree, const char* node, const char* child, const char* column);
int tree_place_cell_component(TreeData*, const TreeCellComponent&);
int tree_place_all_cell_components(DBHandle tree);
// The child_resize and get_nursery slots.
int tree_child_resize(DBHandle tree, DBHandle child, void* request);
int tree_child_nursery(DBHandle tree, DBHandle child, void** nursery);
