// The data behind action lines, by class: the shared readers and writers, and the one table of
// {class, action} rows that names them. A class that has no row for an action falls back to its own
// trail-data slots.
#pragma once

#include "ui/events/trail/tokens.h"
#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

// A reader gets the data after the names (null for none); 0, -1 for bad data, -2 when it carried the
// action out itself. A writer answers 0 when it wrote the data and the line end, -1 when it wrote
// nothing.
using ui_trail_class_reader = int (*)(DBHandle component, int action, const char16_t* data);
using ui_trail_class_writer = int (*)(DBHandle component, int action);

struct ui_trail_class_row {
    int class_id;
    int action;
    ui_trail_class_reader reader;
    ui_trail_class_writer writer;
};

const ui_trail_class_row* _ui_trail_class_row(int class_id, int action);
int _ui_trail_write_class_data(DBHandle component, int action);
int _ui_trail_read_class_data(DBHandle component, int action, const char16_t* data);

// A secret (the text of a Password component) as asterisks, one for each character.
// True for a component whose text is a secret (a password field).
bool _ui_trail_is_password(DBHandle component);
void _ui_trail_mask_secret(DBHandle component, int attribute, ui_trail_value* value);

// The shared readers.
int _ui_trl_get_value(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_set_state(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_resize(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_move(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_minimize(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_restore(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_key_pressed(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_value_update(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_selection_position(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_menu_close(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_focus(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_open(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_popup_over_component(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_spin_value(DBHandle component, int action, const char16_t* data);
// CascadeButton Activate: only when Sensitive and AllowActivate; the state only with AllowCheck.
int _ui_trl_get_cascade_set_state(DBHandle component, int action, const char16_t* data);
int _ui_trail_read_class_action_attrs(DBHandle component, int action, const char16_t* data);

// The shared writers of single values: Value (a password's as asterisks), Set, the key pressed with
// its text, the component a popup menu opened over, a SpinBox's number, and a dialog's position
// (Move) or rectangle (Resize) in trail units.
int _ui_trail_write_value_attr(DBHandle component, int action);
int _ui_trail_write_text_value(DBHandle component, int action);
int _ui_trail_write_set_state(DBHandle component, int action);
int _ui_trail_write_key_pressed(DBHandle component, int action);
int _ui_trail_write_popup_over(DBHandle component, int action);
int _ui_trail_write_spin_value(DBHandle component, int action);
int _ui_trail_write_position(DBHandle component, int action);
int _ui_trail_write_rect(DBHandle component, int action);

// Drop-position values (DROP, DRAG_ENTER): the drag's pointer in thousandths of the component's size
// and, with an item rectangle (relative to the component), of the item's; the drop corner, the key
// state and the dragged data's type, then the data (a dragged image as an empty text). The drag-over
// form (DRAG_OVER, DRAG_LEAVE) ends after the key state. `last` as for the value writer. The readers
// set the drag's pointer, corner, key state and (drop form) its data; item gets the item position in
// thousandths, -32768 when none was written. 0 or -1.
int _ui_trail_write_drop_position(DBHandle component, const ui_krn_rect* item, int last);
int _ui_trail_write_drop_position_rel(DBHandle component, const ui_krn_rect* item, int last);
int _ui_trail_read_drop_position(DBHandle component, const char16_t** cursor, int32_t item[2]);
int _ui_trail_read_drop_position_rel(DBHandle component, const char16_t** cursor, int32_t item[2]);
// The pointer of a drag over nothing in thousandths of the screen, and the key state; reading sets
// the drag's pointer there (origin and drop point 0, corner 1).
int _ui_trail_write_screen_position(DBHandle component);
int _ui_trail_read_screen_position(DBHandle component, const char16_t** cursor);

// The data every class shares: DROP and DRAG_ENTER the drop-position values (a drop of a kind the
// component does not take fails; otherwise open menus close), DRAG_OVER and DRAG_LEAVE the drag-over
// values, DROP_OVER_NOTHING and DRAG_OVER_NOTHING the screen position (no data clears the drag).
// The superclass's trail-data slots answer through them in every program that links these readers.
int _ui_trl_get_drop(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_drag_over(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_drag_over_nothing(DBHandle component, int action, const char16_t* data);
int _ui_trail_write_drop(DBHandle component, int action);
int _ui_trail_write_drag_over(DBHandle component, int action);
int _ui_trail_write_drag_over_nothing(DBHandle component, int action);

// The List's selection (-1 for every selectable item); its other actions take the shared rows. The
// reader answers -2 when the List fired the action itself.
int _ui_trail_write_list_selection(DBHandle list, int action);
int _ui_trl_get_list_selection(DBHandle list, int action, const char16_t* data);

// The Table's cell selection.
int _ui_trl_get_table_selection(DBHandle table, int action, const char16_t* data);

// One value typed as the attribute; a failure is reported. 0 or -1.
int read_attr(int attribute, ui_trail_value* out, const char16_t** cursor);

// An item read by name (typed as the name attribute): without the index attribute on the component
// the name is set (or replayed); otherwise its index among the names (a MenuBar's visible ones) is
// set or replayed, -1 for an empty name; an unknown name is reported, sets -1 and answers -1. With a
// position inside the item (thousandths of its rectangle, -32768 for none) the pointer moves there.
int _ui_trail_get_item(DBHandle component, int action, int name_attribute, int index_attribute,
                       const char16_t** cursor, const int32_t* relative = nullptr);
// The item, then, when data is left and no item was found by index, its group.
int _ui_trail_get_group_item(DBHandle component, int action, int name_attribute, int index_attribute,
                             int group_attribute, const char16_t** cursor, const int32_t* relative = nullptr);
// A text attribute as the class answers it (an entered item kept as an index), other types as
// stored; a failed inquiry is reported and answers -1. first and last as for the value writer.
int _ui_trail_write_item_attr(DBHandle component, int attribute, int first, int last);
// The entered item, and the selected names (one name is also the entered item where the class keeps
// one); in tutorial mode the component replays them.
int _ui_trl_get_last_entered_item(DBHandle component, int action, const char16_t* data);
int _ui_trail_write_last_entered_item(DBHandle component, int action);
int _ui_trl_get_selected_names(DBHandle component, int action, const char16_t* data);
int _ui_trail_write_selected_names(DBHandle component, int action);
// The entered item and its group (a heading's position has only the group), the entered group, a
// link after the entered position, an item's check state (by name, then its Set), a group expanded
// or collapsed (an empty group is every group), and a selection that also closes the menu.
int _ui_trl_get_last_entered_group_item(DBHandle component, int action, const char16_t* data);
int _ui_trail_write_last_entered_group_item(DBHandle component, int action);
int _ui_trail_write_last_entered_group(DBHandle component, int action);
int _ui_trl_get_link(DBHandle component, int action, const char16_t* data);
int _ui_trail_write_link(DBHandle component, int action);
int _ui_trl_get_item_set(DBHandle component, int action, const char16_t* data);
int _ui_trail_write_item_set(DBHandle component, int action);
int _ui_trl_get_group_expand(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_option_select(DBHandle component, int action, const char16_t* data);
// The ToolBar: its entered item (Activate), Close, and Open, which pops its menu up.
int _ui_trl_get_toolbar_item(DBHandle component, int action, const char16_t* data);
int _ui_trail_write_toolbar_item(DBHandle component, int action);
int _ui_trl_get_toolbar_close(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_toolbar_open(DBHandle component, int action, const char16_t* data);

// The pointer of a DrawingArea-like component, {x, y} with the key held; any other count read clears
// the position and the key.
int _ui_trl_get_cursor_pos(DBHandle component, int action, const char16_t* data);
int _ui_trail_write_cursor_pos(DBHandle component, int action);
// The selection {anchor, caret} of a text (a caret at the start of a selection is the anchor's end).
int _ui_trail_write_selection_position(DBHandle component, int action);

// Dragged and dropped items: the item (and its group) a drag starts from, which starts the drag; the
// drop-position (or drag-over, the _at forms) values, then the drop item (and its group). A drop of
// a kind the component does not take fails; a drop closes open menus.
int _ui_trl_get_drag_item(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_drag_group_item(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_drop_item(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_drop_item_at(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_drop_group_item(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_drop_group_item_at(DBHandle component, int action, const char16_t* data);
int _ui_trail_write_drag_item(DBHandle component, int action);
int _ui_trail_write_drag_group_item(DBHandle component, int action);
int _ui_trail_write_drop_item(DBHandle component, int action);
int _ui_trail_write_drop_item_at(DBHandle component, int action);
int _ui_trail_write_drop_group_item(DBHandle component, int action);
int _ui_trail_write_drop_group_item_at(DBHandle component, int action);

// Cells as a string array {row, column}: read, the pointer moved into the cell when a position in
// it is known, then the operation (or the replay) with both names.
int _ui_trl_cell_op(DBHandle component, int action, int operation, const char16_t** cursor,
                    const int32_t* relative = nullptr);
int _ui_trl_get_anchor_cell(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_drag_cell(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_drop_cell(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_drop_cell_at(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_focus_cell(DBHandle component, int action, const char16_t* data);
int _ui_trl_get_last_entered_cell(DBHandle component, int action, const char16_t* data);
int _ui_trail_write_anchor_cell(DBHandle component, int action);
int _ui_trail_write_drag_cell(DBHandle component, int action);
int _ui_trail_write_focus_cell(DBHandle component, int action);
int _ui_trail_write_last_entered_cell(DBHandle component, int action);
int _ui_trail_write_drop_cell(DBHandle component, int action);
int _ui_trail_write_drop_cell_at(DBHandle component, int action);

// The Tree's nodes: the current node (with the attribute focus and column), the dragged, dropped and
// expanded or collapsed node, its own key codes, the tracked node, its sash and its selection with
// the modifier held.
int _ui_trl_get_tree_current_node(DBHandle tree, int action, const char16_t* data);
int _ui_trl_get_tree_drag_node(DBHandle tree, int action, const char16_t* data);
int _ui_trl_get_tree_drop_node(DBHandle tree, int action, const char16_t* data);
int _ui_trl_get_tree_drop_node_at(DBHandle tree, int action, const char16_t* data);
int _ui_trl_get_tree_expcol_node(DBHandle tree, int action, const char16_t* data);
int _ui_trl_get_tree_key_pressed(DBHandle tree, int action, const char16_t* data);
int _ui_trl_get_tree_tracking(DBHandle tree, int action, const char16_t* data);
int _ui_trl_get_tree_sash_pos(DBHandle tree, int action, const char16_t* data);
int _ui_trl_get_tree_selected_names(DBHandle tree, int action, const char16_t* data);
int _ui_trail_write_tree_current_node(DBHandle tree, int action);
int _ui_trail_write_tree_drag_node(DBHandle tree, int action);
int _ui_trail_write_tree_drop_node(DBHandle tree, int action);
int _ui_trail_write_tree_drop_node_at(DBHandle tree, int action);
int _ui_trail_write_tree_expcol_node(DBHandle tree, int action);
int _ui_trail_write_tree_key_pressed(DBHandle tree, int action);
int _ui_trail_write_tree_tracking(DBHandle tree, int action);
int _ui_trail_write_tree_sash_pos(DBHandle tree, int action);
int _ui_trail_write_tree_selected_names(DBHandle tree, int action);
// The Tree's key code in memory and in a trail (the low five bits renumbered).
int32_t _ui_trail_tree_key_to_trail(int32_t code);
int32_t _ui_trail_tree_key_from_trail(int32_t code);
