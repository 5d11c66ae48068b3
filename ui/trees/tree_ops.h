// The Tree's operations: the dispatch, node requests, items, inquiries, attribute changes, columns,
// headers and selections.
#pragma once

#include "ui/kernel/args.h"
#include "ui/trees/tree.h"

#include <string>
#include <vector>

// The do_operation, modify and inquire slots.
int tree_do_operation(DBHandle component, int operation, ui_krn_args* arguments);
int tree_modify(DBHandle component, int attribute, intptr_t value, int count);
int tree_force_modify(DBHandle component, int attribute, intptr_t value, int count);
int tree_modify_notify(DBHandle component, int attribute);
// TreeDragEnabled carried into the drop side: ValidDropSite follows ValidDragSite, and component drops
// are taken while nodes can be dragged.
void tree_drag_enabled_notify(DBHandle component);
int tree_inquire(DBHandle component, int attribute, void* value, int* count);

// Node requests: 1/7 add, 2 delete, 3 move, 4 modify, 6 rename.
int tree_modify_node(DBHandle component, uiGraphNodeRequest* request);
int tree_set_row_cell_labels(DBHandle component, const char* node, const char16_t* text);
int tree_node_add(TreeData*, uiGraphTop*, uiGraphNodeRequest*);
// The add with its parent and before-node already found (null: none), and the hash of the request's
// name when the caller has it (null: computed).
int tree_node_add_at(TreeData*, uiGraphTop*, uiGraphNodeRequest*, uiGraphNode* parent, uiGraphNode* before,
                     const uint32_t* name_hash = nullptr);
int tree_node_delete(TreeData*, uiGraphTop*, uiGraphNodeRequest*);
int tree_node_move(TreeData*, uiGraphTop*, uiGraphNodeRequest*);
int tree_node_rename(TreeData*, uiGraphTop*, uiGraphNodeRequest*);
int tree_node_modify(TreeData*, uiGraphTop*, uiGraphNodeRequest*);
int tree_node_set_cell_attr(TreeData*, uiGraphTop*, const char* node, const char* column, int attribute,
                            intptr_t value);
int tree_node_get_cell_attr(TreeData*, uiGraphTop*, const char* node, const char* column, int attribute,
                            void* out);
// Deletes the node with its subtree, children first; 1 or 0.
int _ui_tree_delete_node(TreeData*, uiGraphNode*);
// Renames a node in place (out of the hash and back in); the root's name follows in _TreeRootNode.
// False, with the node unchanged, when the new name cannot be copied.
bool tree_rename_in_place(TreeData*, uiGraphNode*, const char* name);

// Check states: 0 unset, 1 set, 2 mixed.
int tree_check_state(const uiGraphNode*);
void tree_check_set_subtree(uiGraphTop*, uiGraphNode*, int state);
void tree_check_update_ancestors(uiGraphTop*, uiGraphNode*);
// A check-state change of one node (a node request), carried to its subtree and ancestors under AutoCheck.
int tree_apply_check_state(TreeData*, uiGraphNode*, int state);
bool tree_auto_check(const TreeData*);

// Items.
// InsertItem with the Tree's record, its anchor (null for none) and the hash of the item's name found
// by the caller.
int tree_insert_item(DBHandle component, TreeData* data, uiGraphNode* anchor, int position, const char* name,
                     uint32_t name_hash, ui_krn_args* pairs);
int tree_item_inquire(DBHandle component, uiGraphNode*, ui_krn_args* pairs);
int tree_item_modify(DBHandle component, uiGraphNode*, ui_krn_args* pairs);
int tree_delete_items(DBHandle component, int count, const char* const* names);

// Inquiries. The nodes of a type come in one array that the Tree keeps until the next such call (the
// caller neither frees nor keeps it); the other arrays belong to the caller (free each name with
// std::free, then the array with delete[]).
int tree_inquire_nodes_of_type(DBHandle component, const char* type, int* count, char*** names);
// The names of a node's parents (kind 1), children (2) or links (3, unnamed ones empty), in ring order,
// in a NULL-ended array of malloc'd copies; an array passed in is freed first. NULL for another kind.
char** make_offspring_array(uiGraphNode*, char** array, int kind);
// Fills the request from its node (one cell attribute for a mask of exactly 2048); -1 without the node.
int tree_inquire_node(DBHandle component, uiGraphNodeRequest*);
void tree_free_names(char** names, int count);
using TreeEnumFn = int (*)(void* a, void* b, const char* name, void* c, void* user);
struct TreeEnumRecord {
    TreeEnumFn callback = nullptr;
    void* user = nullptr;
    const char* start = nullptr;
    void *a = nullptr, *b = nullptr, *c = nullptr;
};
int tree_enum_nodes(DBHandle component, const TreeEnumRecord*);
int tree_row_inquire(DBHandle component, uiGraphNode*, ui_krn_args* pairs);
int tree_item_at_point(DBHandle component, const int32_t* point, char** name);
// The rectangle, label and help text under the point (for help bubbles): the Tree's header, a column's
// header, a cell or a row; all cleared where there is nothing. The texts are the caller's (free). 0.
int tree_display_text_at_point(DBHandle component, const int32_t* point, int32_t* rect, char16_t** label,
                               char16_t** help);
int tree_column_drag_limits(DBHandle component, int index, int* minimum, int* maximum);
int tree_column_right_edge(DBHandle component, int index);
int tree_column_at_x(DBHandle component, int x, int tree_column_flag, int* offset);
// The column whose right border lies nearest to x in the attribute window (its position counting every
// column), storing whether it may be dragged there; over the tree part (flag 0) -1, storing whether the
// sash may be dragged.
int tree_column_border_at_x(DBHandle component, int x, int in_attr_window, int* resizable);

// Attributes.
int tree_row_modify(DBHandle component, uiGraphNode*, ui_krn_args* pairs);
int tree_set_current_node(DBHandle component, const char* name);
int tree_reset_sash(DBHandle component, int percent);

// Columns.
int tree_modify_column(DBHandle component, const TreeColumnSpec*);
// A dragged border or sash lands: the column at a position counting every column (the sash when
// negative) takes the pixel width; 1 when no batch hold was taken.
int tree_set_column_pixel_width(DBHandle component, int position, int pixels, int hold);
// A double-click on a border: the column fits its title, or the sash goes back to 95 percent.
void tree_reset_column_width(DBHandle component, int position);
const char* tree_column_name_lookup(DBHandle component, const char* name, int index);
int tree_column_inquire(DBHandle component, const char* column, ui_krn_args* pairs);
int tree_column_modify(DBHandle component, const char* column, ui_krn_args* pairs);
int tree_insert_columns(DBHandle component, const char* anchor, int count, const char* const* names,
                        ui_krn_args* pairs);
// The position of a column counting every column of the list from 0 ("Default" included), -1 unknown.
int tree_column_position(TreeData*, const TreeColumn*);
// The index of a column counting the columns other than "Default" (-1 for "Default").
int tree_column_index(TreeData*, const TreeColumn*);
std::vector<int32_t> tree_selected_columns(DBHandle component);
void tree_store_selected_columns(DBHandle component, const std::vector<int32_t>&);

// Headers.
int tree_column_select(DBHandle component, int position, int modifiers);
// Posts the column's drop-down menu under its header's button: 1, or 0 when the column's menu is gone
// (it is then cleared). The menu's CLOSE takes it down again.
int tree_post_column_menu(TreeData*, TreeColumn*);
int tree_unpost_column_menu(TreeData*, TreeColumn*);
// The screen rectangle of the posted drop-down menu; -1 when none is posted.
int tree_popup_screen_rect(DBHandle component, void* rect);

// Selections.
struct TreeSelectionRequest {
    const char* const* names = nullptr;
    int count = 0;
    int kind = 1; // 1 names, 2 node type, 3 the whole tree
    int flag = 1; // 1 select, 0 unselect
};
int tree_modify_tree_selections(DBHandle component, const TreeSelectionRequest*);
int tree_set_array_selected(TreeData*, const char* const* names, int count, int flag);
int tree_set_node_type_selected(TreeData*, const char* type, int flag);
int tree_set_tree_selected(TreeData*, int flag);
int tree_toggle_check_step(uiGraphTop*, uiGraphNode*);
// A click on the expander: _TreeExpColNode names the node; with AutoOpen (or ghost playback) the
// Tree expands (1) or collapses (0) it itself, then runs EXPAND or COLLAPSE unless run_action is 0
// (a played line, whose action the player runs).
int tree_expander_step(uiGraphTop*, uiGraphNode*, int expand, int run_action = 1);
int tree_replay_selection(DBHandle component, int count, const char* const* names);
// One node of a replayed selection: the pointer onto it, selected (1) or not (0), then the playback
// delay; the result of the selection, 0 for a node not shown.
int tree_replay_select_node(DBHandle component, const char* name, int select);

// Trail data.
int tree_write_trail_data(DBHandle component, void* data);
int tree_read_trail_data(DBHandle component, intptr_t word1, intptr_t word2);
