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

// The List's rows: its selection (-1 for every selectable item), the group of EXPAND and COLLAPSE, the
// entered item's check state, the entered position of RBUTTON_ARM and TRIGGER_HIGHLIGHT, and LINK,
// which a trail cannot activate.
int _ui_trl_get_list_selection(DBHandle list, int action, const char16_t* data);
int _ui_trail_write_list_selection(DBHandle list, int action);
int _ui_trl_get_list_group(DBHandle list, int action, const char16_t* data);
int _ui_trl_write_list_group(DBHandle list, int action);
int _ui_trl_get_list_update(DBHandle list, int action, const char16_t* data);
int _ui_trl_write_list_update(DBHandle list, int action);
int _ui_trl_get_list_entered(DBHandle list, int action, const char16_t* data);
int _ui_trl_write_list_entered(DBHandle list, int action);
// DRAG: the dragged item, and its group when it is a heading; playing it starts the drag. The drop
// actions put the drop-position (or drag-over) values in front of the drop item and group.
int _ui_trl_get_list_drag(DBHandle list, int action, const char16_t* data);
int _ui_trl_write_list_drag(DBHandle list, int action);
int _ui_trl_get_list_drop(DBHandle list, int action, const char16_t* data);
int _ui_trl_write_list_drop(DBHandle list, int action);

// The Table's rows: a cell by its names (with the key held for ARM, the rectangle in front for the
// drop actions), and the cell selection.
int _ui_trl_get_table_cell(DBHandle table, int action, const char16_t* data);
int _ui_trl_write_table_cell(DBHandle table, int action);
int _ui_trl_get_table_selection(DBHandle table, int action, const char16_t* data);
int _ui_trl_write_table_selection(DBHandle table, int action);
int _ui_trl_get_list_link(DBHandle list, int action, const char16_t* data);
int _ui_trl_write_list_link(DBHandle list, int action);

// One value typed as the attribute; a failure is reported. 0 or -1.
int read_attr(int attribute, ui_trail_value* out, const char16_t** cursor);

// An item read by name (typed as the name attribute): without the index attribute on the component
// the name is set (or replayed); otherwise its index among the names (a MenuBar's visible ones) is
// set or replayed, -1 for an empty name; an unknown name is reported, sets -1 and answers -1.
int _ui_trail_get_item(DBHandle component, int action, int name_attribute, int index_attribute,
                       const char16_t** cursor);
// The entered item, and the selected names (one name is also the entered item where the class keeps
// one); in tutorial mode the component replays them.
int _ui_trl_get_last_entered_item(DBHandle component, int action, const char16_t* data);
int _ui_trail_write_last_entered_item(DBHandle component, int action);
int _ui_trl_get_selected_names(DBHandle component, int action, const char16_t* data);
int _ui_trail_write_selected_names(DBHandle component, int action);
