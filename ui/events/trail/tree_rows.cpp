// The Tree's data on action lines: nodes by name (current, dragged, dropped, expanded or collapsed,
// tracked), the attribute focus and column of the current node, the modifier held with a selection,
// the sash position, and the Tree's own key codes, which the trail numbers differently.
#include "coretools/bind.h"
#include "ui/events/trail/format.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail/readers.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail/row_values.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/native/base/dnd.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace tr = trail_rows;

namespace {

// Turns the data of a Tree's action lines into changes of the Tree during playback, and the Tree's
// state back into such data during recording. The functions work in pairs: a `_ui_trl_get_`
// function takes values off the line in the order its `_ui_trail_write_` partner puts them there,
// so the two have to change together. Where a reader handles tutorial mode, it gives the values to
// the replay instead of changing the node or selection itself. Writers mark the first and the last
// value of a line with two flags, and optional values at the end decide which value carries the
// last one.
enum : int {
    kTreeRowsItemModifyOp = 2201,
    kTreeRowsGetEnteredOp = 2214,
    kTreeRowsSetEnteredOp = 2215,
    kTreeRowsNodeExistOp = 2219,
    kTreeRowsSetSashOp = 2028,
    kTreeRowsGetSashOp = 2104,
};
// Type code handed to the trail's value functions is not needed by the text and integer helpers
// below, which take the type from the attribute or from the value they build.
constexpr int kTreeRowsIntArray = 0x101;

// In memory -> in the trail; every code not listed stays as it is.
constexpr std::pair<int32_t, int32_t> kTreeRowsKeyCodes[] = {{1, 2}, {2, 3},  {3, 4},  {4, 6},   {5, 7},  {6, 8},
                                                     {7, 9}, {8, 5}, {9, 14}, {13, 1}, {14, 13}};

// Exchanges the low five bits through the table and keeps all higher bits: 0x28 has the low part 8
// and becomes 0x25 in the trail, and 0x25 comes back as 0x28. Both columns of the table hold the
// same numbers, 1 to 9, 13 and 14, which makes the mapping reversible. A pair added to one side
// only would let two codes meet in one.
int32_t TreeRowsMapKey(int32_t code, bool to_trail) {
    const int32_t low = code & 0x1f;
    for (const auto& [memory, trail] : kTreeRowsKeyCodes) {
        if (low == (to_trail ? memory : trail)) {
            return (code & ~0x1f) | (to_trail ? trail : memory);
        }
    }
    return code;
}

// The entered cell's node and column, empty when the Tree cannot say.
std::pair<std::string, std::string> TreeRowsEnteredCell(DBHandle tree) {
    char* node = nullptr;
    char* column = nullptr;
    std::pair<std::string, std::string> cell;
    if (_ui_krn_do_operation_v(tree, kTreeRowsGetEnteredOp, &node, &column) == 0) {
        // A std::string cannot be built from a null pointer, so a missing node or column becomes
        // an empty text. The texts are copied here, before the buffers are freed.
        cell = {node != nullptr ? node : "", column != nullptr ? column : ""};
    }
    // The Tree hands out copies the caller frees.
    std::free(node);
    std::free(column);
    return cell;
}

// A failed query counts as "not held", so callers need to handle one negative answer only.
bool TreeRowsHolds(DBHandle tree, const std::string& node) {
    int32_t exists = 0;
    return _ui_krn_do_operation_v(tree, kTreeRowsNodeExistOp, node.c_str(), &exists) == 0 && exists != 0;
}

// Reads one text value and moves the caller's position in the data, which lets several reads
// follow each other on one line. On failure the text keeps what it had.
int TreeRowsReadText(int attribute, const char16_t** data, std::string* text) {
    ui_trail_value value;
    if (read_attr(attribute, &value, data) != 0) {
        return -1;
    }
    *text = tr::first_text(value);
    return 0;
}

// The attribute value travels as the address of the string's characters, so the string has to live
// until the call returns. Any nonzero status of the kernel becomes -1.
int TreeRowsSetText(DBHandle tree, int attribute, const std::string& text) {
    return _ui_krn_class_modify(tree, attribute, reinterpret_cast<intptr_t>(text.c_str()), 0) == 0 ? 0 : -1;
}

// The modifier after the data, 0 when none is left.
int TreeRowsReadModifier(DBHandle tree, const char16_t** data) {
    // Zero is also stored when the line has no modifier; otherwise the one from an earlier line
    // would still be in force for this action. Values that are there but cannot be read as an
    // integer fail before anything is stored.
    int32_t modifier = 0;
    if (tr::more(*data)) {
        ui_trail_value value;
        if (read_attr(uiattr::k_LastModifier, &value, data) != 0 || value.ints.empty()) {
            return -1;
        }
        modifier = value.ints[0];
    }
    _ui_attr_modify(tree, uiattr::k_LastModifier, modifier, 0);
    return 0;
}

// The host's alternative node names are printed after each current-node line.
void TreeRowsPrintAltNames(DBHandle tree) {
    // The lookup runs once, at the first call, and its result is kept for the rest of the process,
    // null included. A host has to bind its function before the first current-node line is
    // written.
    static const auto print = ozm_bound_or_null<int (*)(uint32_t tree)>("mdltree_print_alt_node_names");
    if (print != nullptr) {
        print(uint32_t(tree));
    }
}

// Reads the drop position, the node and, if the position reader reports a placement, the cursor
// position. `over` selects the variant whose position is read by the other rule; that variant
// neither asks whether the drop is refused nor closes open menus.
int TreeRowsReadDrop(DBHandle tree, int action, const char16_t* data, bool over) {
    if (_ui_trail_line_source_read(&data) == nullptr) {
        return -1;
    }
    int32_t item[2];
    const bool placed = tr::read_drop_values(tree, &data, over, item);
    std::string node;
    if (TreeRowsReadText(uiattr::k_TreeDropNode, &data, &node) != 0) {
        return -1;
    }
    // Both coordinates keep the missing mark unless the line gives at least two integers; a single
    // one is not used, so the pair is either complete or absent.
    int32_t position[2] = {tr::kMissing, tr::kMissing};
    if (placed) {
        ui_trail_value value;
        if (read_attr(uiattr::k_CursorPos, &value, &data) != 0) {
            return -1;
        }
        if (value.ints.size() >= 2) {
            position[0] = value.ints[0];
            position[1] = value.ints[1];
        }
    }
    // The replay gets the node and position before the cursor attribute or the drop node is set
    // here.
    if (tr::tutorial()) {
        return tr::replay(tree, action, node.c_str(), int(position[0]), int(position[1]));
    }
    if (placed) {
        _ui_attr_modify(tree, uiattr::k_CursorPos, intptr_t(position), 2);
        if (!over && tr::refuses_drop(tree)) {
            // A refused drop counts as a line played successfully: the drop node stays unset and
            // the caller sees 0.
            return 0;
        }
    }
    if (!over) {
        tr::close_open_menus(tree);
    }
    // The drop node is set last, when the cursor position is already stored and the menus are
    // closed.
    return TreeRowsSetText(tree, uiattr::k_TreeDropNode, node);
}

// Writes the values in the order TreeRowsReadDrop expects: position, node, cursor position. The
// node carries neither the first nor the last flag, and the cursor position ends the line. The
// first failure stops the rest.
int TreeRowsWriteDrop(DBHandle tree, bool over) {
    const int placed = over ? _ui_trail_write_drop_position_rel(tree, nullptr, 0)
                            : _ui_trail_write_drop_position(tree, nullptr, 0);
    if (placed != 0 || _ui_trail_write_attr_value(tree, uiattr::k_TreeDropNode, 0, 0) != 0) {
        return -1;
    }
    return _ui_trail_write_attr_value(tree, uiattr::k_CursorPos, 0, 1) == 0 ? 0 : -1;
}

} // namespace

int32_t _ui_trail_tree_key_to_trail(int32_t code) {
    return TreeRowsMapKey(code, true);
}

int32_t _ui_trail_tree_key_from_trail(int32_t code) {
    return TreeRowsMapKey(code, false);
}

// Accepts a short line with the node alone and a long one with node, attribute focus and column. A
// short line means focus 0 and an empty column.
int _ui_trl_get_tree_current_node(DBHandle tree, int action, const char16_t* data) {
    if (_ui_trail_line_source_read(&data) == nullptr) {
        return -1;
    }
    std::string node;
    if (TreeRowsReadText(uiattr::k_TreeCurrentNode, &data, &node) != 0) {
        return -1;
    }
    int32_t focus = 0;
    std::string column;
    if (tr::more(data)) {
        ui_trail_value flag;
        // Once anything follows the node, both the focus and the column must be readable; a focus
        // without a column fails the line.
        if (read_attr(uiattr::k_TreeAttributeFocus, &flag, &data) != 0 || flag.ints.empty() ||
            TreeRowsReadText(uiattr::k_LastEnteredItem, &data, &column) != 0) {
            return -1;
        }
        focus = flag.ints[0];
    }
    if (tr::tutorial()) {
        return tr::replay(tree, action, node.c_str(), column.c_str());
    }
    // Set for short lines too, so that a focus left from an earlier line is cleared to 0.
    _ui_attr_modify(tree, uiattr::k_TreeAttributeFocus, focus, 0);
    if (_ui_krn_do_operation_v(tree, kTreeRowsSetEnteredOp, node.c_str(), column.c_str()) != 0) {
        return -1;
    }
    // The entered cell is set in both cases, but the current node attribute only when no column is
    // named. A line with node "A" alone does both; node "A" with column "C" stops after the
    // entered cell.
    return column.empty() ? TreeRowsSetText(tree, uiattr::k_TreeCurrentNode, node) : 0;
}

// Chooses the long form when the attribute focus is nonzero or a column is entered, and the short
// form otherwise. The long form takes the node from the entered cell, the short form from the
// current node attribute.
int _ui_trail_write_tree_current_node(DBHandle tree, int) {
    const auto [node, column] = TreeRowsEnteredCell(tree);
    int result = 0;
    if (_ui_attr_retrieve_int(tree, uiattr::k_TreeAttributeFocus) != 0 || !column.empty()) {
        // The `&&` chain stops at the first failed write. Only the node has the first flag and
        // only the column the last, so the three values form one line.
        result = tr::write_text(node, 1, 0) == 0 &&
                         _ui_trail_write_attr_value(tree, uiattr::k_TreeAttributeFocus, 0, 0) == 0 &&
                         tr::write_text(column, 0, 1) == 0
                     ? 0
                     : -1;
    } else {
        result = _ui_trail_write_attr_value(tree, uiattr::k_TreeCurrentNode, 1, 1) == 0 ? 0 : -1;
    }
    // Runs after a failed write as well; the result was settled before and is returned unchanged.
    TreeRowsPrintAltNames(tree);
    return result;
}

int _ui_trl_get_tree_drag_node(DBHandle tree, int, const char16_t* data) {
    // A drag starts from a node the Tree holds, as the expanded node must be one.
    std::string node;
    if (TreeRowsReadText(uiattr::k_TreeDragNode, &data, &node) != 0 || !TreeRowsHolds(tree, node) ||
        TreeRowsSetText(tree, uiattr::k_TreeDragNode, node) != 0) {
        return -1;
    }
    // Reached only when the node was read, is held by the Tree and has been stored as the drag
    // node.
    _ui_dnd_start(tree);
    return 0;
}

int _ui_trail_write_tree_drag_node(DBHandle tree, int) {
    return _ui_trail_write_attr_value(tree, uiattr::k_TreeDragNode, 1, 1) == 0 ? 0 : -1;
}

int _ui_trl_get_tree_drop_node(DBHandle tree, int action, const char16_t* data) {
    return TreeRowsReadDrop(tree, action, data, false);
}

int _ui_trl_get_tree_drop_node_at(DBHandle tree, int action, const char16_t* data) {
    return TreeRowsReadDrop(tree, action, data, true);
}

int _ui_trail_write_tree_drop_node(DBHandle tree, int) {
    return TreeRowsWriteDrop(tree, false);
}

int _ui_trail_write_tree_drop_node_at(DBHandle tree, int) {
    return TreeRowsWriteDrop(tree, true);
}

// The node must exist even in tutorial mode, because the check comes before the replay. An unknown
// name is reported with the component's path and fails the line.
int _ui_trl_get_tree_expcol_node(DBHandle tree, int action, const char16_t* data) {
    std::string node;
    if (TreeRowsReadText(uiattr::k_TreeExpColNode, &data, &node) != 0) {
        return -1;
    }
    if (!TreeRowsHolds(tree, node)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Component %s does not contain an item named %s",
                      _ui_msg_component_path(tree), node.c_str());
        return -1;
    }
    if (tr::tutorial()) {
        return tr::replay(tree, action, node.c_str());
    }
    // With automatic opening on, the node's state is changed here: 1 for the expand action, 0 for
    // any other. With it off, only the attribute below is set and the node's state is left alone.
    if (_ui_attr_retrieve_int(tree, uiattr::kAutoOpen) != 0 &&
        _ui_krn_do_operation_v(tree, kTreeRowsItemModifyOp, node.c_str(), uiattr::k_Expanded, action == UI_EXPAND_ACTION ? 1 : 0,
                               0) != 0) {
        return -1;
    }
    return TreeRowsSetText(tree, uiattr::k_TreeExpColNode, node);
}

int _ui_trail_write_tree_expcol_node(DBHandle tree, int) {
    return _ui_trail_write_attr_value(tree, uiattr::k_TreeExpColNode, 1, 1) == 0 ? 0 : -1;
}

// The second integer is the key code and is turned back into the Tree's numbering before the value
// is set. A value with fewer than two integers passes through as read.
int _ui_trl_get_tree_key_pressed(DBHandle tree, int, const char16_t* data) {
    ui_trail_value value;
    if (read_attr(uiattr::k_TreeKeyPressed, &value, &data) != 0) {
        return -1;
    }
    if (value.ints.size() >= 2) {
        value.ints[1] = _ui_trail_tree_key_from_trail(value.ints[1]);
    }
    return _ui_trail_set_attr_value(tree, uiattr::k_TreeKeyPressed, value) == 0 ? 0 : -1;
}

int _ui_trail_write_tree_key_pressed(DBHandle tree, int) {
    ui_trail_value value;
    if (!_ui_trail_value_of_attr(tree, uiattr::k_TreeKeyPressed, &value)) {
        // When the value cannot be fetched, the attribute is written directly, without the key
        // mapping.
        return _ui_trail_write_attr_value(tree, uiattr::k_TreeKeyPressed, 1, 1) == 0 ? 0 : -1;
    }
    if (value.ints.size() >= 2) {
        // The mapping changes the local value that is then written, not the Tree's attribute.
        value.ints[1] = _ui_trail_tree_key_to_trail(value.ints[1]);
    }
    return _ui_trail_write_value_by_type(value, value.type, 1, 1) == 0 ? 0 : -1;
}

// What follows the node depends on the Tree's tracking attribute: with tracking on, the next value
// is the column and the modifier comes third; with it off, the modifier comes second. The
// attribute must therefore be the same in playback as it was in recording.
int _ui_trl_get_tree_tracking(DBHandle tree, int action, const char16_t* data) {
    if (_ui_trail_line_source_read(&data) == nullptr) {
        return -1;
    }
    std::string node;
    std::string column;
    const bool tracking = _ui_attr_retrieve_int(tree, uiattr::kTracking) != 0;
    // The order of the conditions is the order on the line. The modifier is stored as part of
    // reading it, so it is already set when the tutorial replay runs.
    if (TreeRowsReadText(uiattr::k_LastEnteredItem, &data, &node) != 0 ||
        (tracking && tr::more(data) && TreeRowsReadText(uiattr::k_LastEnteredItem, &data, &column) != 0) ||
        TreeRowsReadModifier(tree, &data) != 0) {
        return -1;
    }
    if (tr::tutorial()) {
        return tr::replay(tree, action, node.c_str(), column.c_str());
    }
    if (tracking) {
        return _ui_krn_do_operation_v(tree, kTreeRowsSetEnteredOp, node.c_str(), column.c_str()) == 0 ? 0 : -1;
    }
    return TreeRowsSetText(tree, uiattr::k_LastEnteredItem, node);
}

int _ui_trail_write_tree_tracking(DBHandle tree, int) {
    const bool tracking = _ui_attr_retrieve_int(tree, uiattr::kTracking) != 0;
    std::vector<std::string> texts;
    if (tracking) {
        const auto [node, column] = TreeRowsEnteredCell(tree);
        // The column is written even when empty. Leaving it out would put a following modifier
        // where the reader expects the column.
        texts = {node, column};
    } else {
        texts = {tr::text_of(tree, uiattr::k_LastEnteredItem)};
    }
    const int32_t modifier = _ui_attr_retrieve_int(tree, uiattr::k_LastModifier);
    for (size_t i = 0; i < texts.size(); ++i) {
        // The last text ends the line only if no modifier follows. With node, column and modifier
        // the flags are 1 0, 0 0 and 0 1; with a single text and no modifier they are 1 1.
        const bool last = i + 1 == texts.size() && modifier == 0;
        if (tr::write_text(texts[i], i == 0 ? 1 : 0, last ? 1 : 0) != 0) {
            return -1;
        }
    }
    if (modifier == 0) {
        return 0;
    }
    return _ui_trail_write_value_by_type(tr::int_value(modifier), 1, 0, 1) == 0 ? 0 : -1;
}

int _ui_trl_get_tree_sash_pos(DBHandle tree, int, const char16_t* data) {
    ui_trail_value value;
    if (read_attr(uiattr::kSashPosition, &value, &data) != 0 || value.ints.empty()) {
        return -1;
    }
    // Only the first integer is used; it goes to the Tree as an operation, and the writer asks for
    // it by the matching operation.
    return _ui_krn_do_operation_v(tree, kTreeRowsSetSashOp, int(value.ints[0])) == 0 ? 0 : -1;
}

int _ui_trail_write_tree_sash_pos(DBHandle tree, int) {
    int32_t position = 0;
    if (_ui_krn_do_operation_v(tree, kTreeRowsGetSashOp, &position) != 0) {
        return -1;
    }
    return _ui_trail_write_value_by_type(tr::int_value(position), 1, 1, 1) == 0 ? 0 : -1;
}

int _ui_trl_get_tree_selected_names(DBHandle tree, int action, const char16_t* data) {
    if (_ui_trail_line_source_read(&data) == nullptr) {
        return -1;
    }
    ui_trail_value value;
    if (read_attr(uiattr::k_SelectedNames, &value, &data) != 0 || TreeRowsReadModifier(tree, &data) != 0) {
        return -1;
    }
    // These are pointers and not copies, so `value` has to stay alive and unchanged until the
    // replay or the selection call is done. An empty selection gives a count of 0.
    const std::vector<const char*> names = tr::pointers_of(value.texts);
    if (tr::tutorial()) {
        return tr::replay(tree, action, int(names.size()), names.data());
    }
    // Names select whole nodes, so the attribute focus is cleared before the selection is set.
    _ui_attr_modify(tree, uiattr::k_TreeAttributeFocus, 0, 0);
    return _ui_krn_class_modify(tree, uiattr::k_SelectedNames, int(names.size()), names.data(), 0) == 0 ? 0 : -1;
}

int _ui_trail_write_tree_selected_names(DBHandle tree, int) {
    const int32_t modifier = _ui_attr_retrieve_int(tree, uiattr::k_LastModifier);
    if (_ui_trail_write_attr_value(tree, uiattr::k_SelectedNames, 1, modifier != 0 ? 0 : 1) != 0) {
        return -1;
    }
    // The condition groups as (no modifier, or modifier written) ? 0 : -1, so a line without a
    // modifier succeeds without a second write.
    return modifier == 0 || _ui_trail_write_value_by_type(tr::int_value(modifier), 1, 0, 1) == 0 ? 0 : -1;
}
