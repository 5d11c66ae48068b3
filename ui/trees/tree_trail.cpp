// The Tree's trail data of its own: a link in a cell as the entered cell, the link's id and action.
// Its selection, current, tracked, dragged, dropped and expanded nodes and pointer go through the
// shared Tree rows, a check change through the item rows.
#include "ui/events/trail/format.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail_files.h"
#include "ui/trees/graph.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tree_slots.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

// Both operations take variable arguments that the compiler does not check: the first needs two
// char** to fill, the second two C strings.
constexpr int kGetLastEnteredCell = 2214, kSetLastEnteredCell = 2215;

// A name as one Ascii value; last as for the value writer.
int WriteName(const std::string& name, int first, int last) {
    ui_trail_value value;
    value.type = 3;
    value.texts.push_back(name);
    value.count = 1;
    return _ui_trail_write_value_by_type(value, 3, first, last);
}

// Reads one name and moves the text on past it, so repeated calls with the same pointer walk
// through the record. On failure the name is left as it was.
int ReadName(const char16_t** text, std::string* name) {
    ui_trail_value value;
    // An empty name still counts as a value; what fails is a null text, a reader error or a value
    // that holds no text at all.
    if (*text == nullptr || _ui_trail_read_value_by_type(&value, text, 3) < 0 || value.texts.empty()) {
        return -1;
    }
    *name = value.texts[0];
    return 0;
}

// Also false for a Tree that has no data or no graph yet, so a name is never looked up through a
// null graph.
bool IsNode(DBHandle tree, const std::string& name) {
    const TreeData* data = tree_data_of(tree);
    return data != nullptr && data->graph != nullptr && _ui_graph_find_node(data->graph, name.c_str()) != nullptr;
}

// The last-entered cell's node and column (empty for none); false when the Tree cannot say.
bool EnteredCell(DBHandle tree, std::string* n, std::string* c) {
    // The operation hands over allocated strings, which are copied into the std::strings and then
    // freed here. Either may stay null, which becomes an empty name.
    char* node = nullptr;
    char* column = nullptr;
    if (_ui_krn_do_operation_v(tree, kGetLastEnteredCell, &node, &column) != 0) {
        return false;
    }
    *n = node != nullptr ? node : "";
    *c = column != nullptr ? column : "";
    std::free(node);
    std::free(column);
    return true;
}

// A text attribute as a string of its own; an unset one gives an empty string, so that WriteHtml
// still has a name to write.
std::string Text(DBHandle tree, int attribute) {
    const auto* text = static_cast<const char*>(_ui_attr_retrieve_ptr(tree, attribute));
    return text != nullptr ? text : "";
}

// A link in a cell: the entered node and column, the link's id and its action, as four names.
int WriteHtml(DBHandle tree) {
    std::string n, c;
    if (!EnteredCell(tree, &n, &c)) {
        return -1;
    }
    // The first and last flags are set on the outer names only, which makes the four one record.
    // The chain stops at the first failed write. Empty names are written too, because ReadHtml
    // expects exactly four.
    return WriteName(n, 1, 0) == 0 && WriteName(c, 0, 0) == 0 && WriteName(Text(tree, k_HTMLID), 0, 0) == 0 &&
                   WriteName(Text(tree, k_HTMLAction), 0, 1) == 0
               ? 0
               : -1;
}

// Reads the names in the order WriteHtml wrote them: node, column, id, action.
int ReadHtml(DBHandle tree, const char16_t* text) {
    std::string node, column, id, action;
    // All four names are read and a non-empty node is looked up before anything is set, so a bad
    // record or an unknown node leaves the Tree as it was.
    if (ReadName(&text, &node) != 0 || ReadName(&text, &column) != 0 || ReadName(&text, &id) != 0 ||
        ReadName(&text, &action) != 0 || (!node.empty() && !IsNode(tree, node))) {
        return -1;
    }
    // Without a column only the entered item is set: "n1" with "" goes through tree_modify, while
    // "n1" with "c2" sets the whole cell by the operation.
    const int entered = column.empty()
                            ? tree_modify(tree, k_LastEnteredItem, intptr_t(node.c_str()), 0)
                            : _ui_krn_do_operation_v(tree, kSetLastEnteredCell, node.c_str(), column.c_str());
    if (entered != 0) {
        return -1;
    }
    // The id and the action follow only once the entered cell was accepted, so a link is not
    // attached to a cell that was refused.
    _ui_attr_modify(tree, k_HTMLID, intptr_t(id.c_str()), 0);
    _ui_attr_modify(tree, k_HTMLAction, intptr_t(action.c_str()), 0);
    return 0;
}

} // namespace

// The data pointer is not an address: it carries the action number itself. Each group of cases
// must use the format that the same group in tree_read_trail_data reads back.
int tree_write_trail_data(DBHandle tree, void* data) {
    const int action = int(intptr_t(data));
    switch (action) {
    case UI_RBUTTON_ARM_ACTION:
        return _ui_trail_write_tree_current_node(tree, action);
    case UI_TRIGGER_HIGHLIGHT_ACTION:
        return _ui_trail_write_tree_tracking(tree, action);
    case UI_UPDATE_ACTION:
        return _ui_trail_write_item_set(tree, action);
    case UI_DROP_ACTION:
    case UI_DRAG_ENTER_ACTION:
        return _ui_trail_write_tree_drop_node(tree, action);
    case UI_DRAG_OVER_ACTION:
    case UI_DRAG_LEAVE_ACTION:
        return _ui_trail_write_tree_drop_node_at(tree, action);
    case UI_MOVE_ACTION:
        return _ui_trail_write_cursor_pos(tree, action);
    case UI_DRAG_ACTION:
        return _ui_trail_write_tree_drag_node(tree, action);
    case UI_EXPAND_ACTION:
    case UI_COLLAPSE_ACTION:
        return _ui_trail_write_tree_expcol_node(tree, action);
    case UI_SELECT_ACTION:
    case UI_ACTIVATE_ACTION:
        return _ui_trail_write_tree_selected_names(tree, action);
    case UI_HTML_ENTER_ACTION:
    case UI_HTML_EXIT_ACTION:
    case UI_HTML_ACTIVATE_ACTION:
    case UI_HTML_RBUTTON_ARM_ACTION:
        // The four link actions share one record. The action is not passed on, since the names
        // written do not depend on it.
        return WriteHtml(tree);
    case UI_KEY_ACTION:
        return _ui_trail_write_key_pressed(tree, action);
    default:
        break;
    }
    // Actions the Tree has no format for go to the slot filled before its own. Without such a slot
    // the write fails with -1.
    const ui_inst_methods& up = tree_inherited_methods();
    return up.write_trail_data != nullptr ? up.write_trail_data(tree, data) : -1;
}

// The counterpart of tree_write_trail_data: word1 is the action number, word2 the address of the
// UTF-16 text.
int tree_read_trail_data(DBHandle tree, intptr_t word1, intptr_t word2) {
    const int action = int(word1);
    const auto* data = reinterpret_cast<const char16_t*>(word2);
    switch (action) {
    case UI_RBUTTON_ARM_ACTION:
        return _ui_trl_get_tree_current_node(tree, action, data);
    case UI_TRIGGER_HIGHLIGHT_ACTION:
        return _ui_trl_get_tree_tracking(tree, action, data);
    case UI_UPDATE_ACTION:
        return _ui_trl_get_item_set(tree, action, data);
    case UI_DROP_ACTION:
    case UI_DRAG_ENTER_ACTION:
        return _ui_trl_get_tree_drop_node(tree, action, data);
    case UI_DRAG_OVER_ACTION:
    case UI_DRAG_LEAVE_ACTION:
        return _ui_trl_get_tree_drop_node_at(tree, action, data);
    case UI_MOVE_ACTION:
        // A null text is turned away here before the position reader sees it; for links ReadName
        // makes the same test.
        return data != nullptr ? _ui_trl_get_cursor_pos(tree, action, data) : -1;
    case UI_DRAG_ACTION:
        return _ui_trl_get_tree_drag_node(tree, action, data);
    case UI_EXPAND_ACTION:
    case UI_COLLAPSE_ACTION:
        return _ui_trl_get_tree_expcol_node(tree, action, data);
    case UI_SELECT_ACTION:
    case UI_ACTIVATE_ACTION:
        return _ui_trl_get_tree_selected_names(tree, action, data);
    case UI_HTML_ENTER_ACTION:
    case UI_HTML_EXIT_ACTION:
    case UI_HTML_ACTIVATE_ACTION:
    case UI_HTML_RBUTTON_ARM_ACTION:
        return ReadHtml(tree, data);
    case UI_FOCUSIN_ACTION:
        // Focus has a case only on the reading side; when writing, this action goes to the
        // inherited slot.
        return _ui_trl_get_focus(tree, action, data);
    case UI_KEY_ACTION:
        return _ui_trl_get_key_pressed(tree, action, data);
    default:
        break;
    }
    // With no inherited reader an unknown action gives 0, not the -1 of the writing side, so
    // replay does not take it as a failure.
    const ui_inst_methods& up = tree_inherited_methods();
    return up.read_trail_data != nullptr ? up.read_trail_data(tree, word1, word2) : 0;
}
