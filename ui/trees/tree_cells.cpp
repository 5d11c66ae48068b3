// Cells of a Tree: one record per node and column that was ever given a value, the selected cell,
// the highlight tests, the components placed in cells, and CellInquire and CellModify.
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_cell_components.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tree_ops_detail.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

// Serves both as the answer for cells without a record and as the starting value of new records,
// so a cell reads the same before and after its record is created, apart from what was set.
const TreeCell kDefaultCell{};
constexpr int kCellColumnInquire = 2190;
constexpr int kCellItemInquire = 2202;

// Both -1 and 255 count as no colour of the cell's own, so a change from one to the other does not
// call for drawing.
bool RealColour(int c) {
    return c != -1 && c != 255;
}

// A node without a tree record has no row yet, so there is nothing to draw.
void RedrawRow(TreeData* data, uiGraphNode* node) {
    if (auto* t = static_cast<uiTreeNode*>(node->detail()->tree_node); t != nullptr) {
        _ui_tree_redraw_row(data, t);
    }
}

// The field owns its text. The old text is freed before the new one is copied, so value must not
// point into the text being replaced. A null value is stored as an empty string.
void ReplaceWide(char16_t** field, const char16_t* value) {
    std::free(*field);
    *field = graph_wcsdup(value != nullptr ? value : u"");
}

// The flag separates a failed read from an attribute that is simply unset, since both may leave
// the text null.
const char* CelText(DBHandle tree, int attribute, bool* ok) {
    const char* text = nullptr;
    *ok = _ui_attr_retrieve(tree, attribute, &text) >= 0;
    return text;
}

} // namespace

// Records are matched by column address, not by name. The result points into the vector and goes
// stale when a record is added.
TreeCell* _ui_tree_find_cell(std::vector<TreeCell>* cells, const TreeColumn* column) {
    if (cells == nullptr) {
        return nullptr;
    }
    for (TreeCell& cell : *cells) {
        if (cell.column == column) {
            return &cell;
        }
    }
    return nullptr;
}

// Reading never adds a record: a cell without one is answered from the defaults. Text attributes
// hand out the record's own pointers, so the caller must not free them, and setting the same
// attribute again invalidates them. An attribute not handled here leaves out untouched, though the
// result is still 1.
int _ui_tree_get_cell_attr(TreeData*, uiGraphNode* node, TreeColumn* column, int attribute, void* out) {
    if (out == nullptr) {
        return 0;
    }
    auto* t = static_cast<uiTreeNode*>(node->detail()->tree_node);
    const TreeCell* cell = t != nullptr ? _ui_tree_find_cell(&t->cells, column) : nullptr;
    if (cell == nullptr) {
        cell = &kDefaultCell;
    }
    switch (attribute) {
    case kLabel:
        *static_cast<const char16_t**>(out) = cell->label;
        break;
    case kHelpText:
        *static_cast<const char16_t**>(out) = cell->help_text;
        break;
    case k_Link:
        *static_cast<const char**>(out) = cell->link;
        break;
    case kSensitive:
        *static_cast<int32_t*>(out) = cell->sensitive;
        break;
    case kForegroundColor:
        *static_cast<int32_t*>(out) = cell->foreground;
        break;
    case kBackgroundColor:
        *static_cast<int32_t*>(out) = cell->background;
        break;
    case kFontStyle:
        *static_cast<int32_t*>(out) = cell->font_style;
        break;
    default:
        break;
    }
    return 1;
}

// Finds or creates the cell's record, stores the value and redraws the row if the change calls for
// it. The result is 1 whenever the record exists, even if the value was the same or the attribute
// is not handled here; it is 0 without a column or a tree node.
int _ui_tree_set_cell_attr(TreeData* data, uiGraphNode* node, TreeColumn* column, int attribute, intptr_t value) {
    if (column == nullptr) {
        return 0;
    }
    uiTreeNode* t = tree_node_of(data, node);
    if (t == nullptr) {
        return 0;
    }
    TreeCell* cell = _ui_tree_find_cell(&t->cells, column);
    if (cell == nullptr) {
        // The copy starts with the defaults and becomes this cell's record once the column is set.
        // Adding it may move the node's other records, so cell is taken from the vector
        // afterwards.
        t->cells.push_back(kDefaultCell);
        cell = &t->cells.back();
        cell->column = column;
    }
    bool redraw = false;
    switch (attribute) {
    case kLabel:
        ReplaceWide(&cell->label, reinterpret_cast<const char16_t*>(value));
        redraw = true;
        break;
    case kSensitive:
        // Values are compared and stored as 0 or 1, so setting 5 over 1 is no change and does not
        // redraw.
        if ((cell->sensitive != 0) != (value != 0)) {
            cell->sensitive = value != 0 ? 1 : 0;
            redraw = true;
        }
        break;
    // Help text is stored without asking for a redraw, unlike the label.
    case kHelpText:
        ReplaceWide(&cell->help_text, reinterpret_cast<const char16_t*>(value));
        break;
    case kForegroundColor:
    case kBackgroundColor: {
        int32_t& field = attribute == kForegroundColor ? cell->foreground : cell->background;
        const int32_t colour = int32_t(value);
        if (field != colour) {
            // Must be worked out before the field is overwritten, as it needs the old colour.
            // Going from -1 to 255 stores the value without drawing; going from 255 to 7 redraws
            // the row.
            redraw = RealColour(field) || RealColour(colour);
            field = colour;
        }
        break;
    }
    case kFontStyle:
        if (cell->font_style != int32_t(value)) {
            cell->font_style = int32_t(value);
            redraw = true;
        }
        break;
    case k_Link:
        std::free(cell->link);
        cell->link = graph_strdup(value != 0 ? reinterpret_cast<const char*>(value) : "");
        redraw = true;
        break;
    default:
        break;
    }
    if (redraw) {
        RedrawRow(data, node);
    }
    return 1;
}

// Compares names with the selection kept in the Tree's attributes, so the answer does not depend
// on any cell record. A failed read is reported, while an unset half simply means that no cell is
// selected.
int _ui_tree_cell_selected(TreeData* data, const char* node, const char* column) {
    if (node == nullptr || column == nullptr) {
        return 0;
    }
    bool ok = false;
    const char* selected_node = CelText(data->component, k_TreeCellSelNode, &ok);
    if (!ok) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to inquire selected Node", "_ui_tree_cell_selected");
        return 0;
    }
    const char* selected_column = CelText(data->component, k_TreeCellSelCol, &ok);
    if (!ok) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to inquire selected Col", "_ui_tree_cell_selected");
        return 0;
    }
    if (selected_node == nullptr || selected_column == nullptr) {
        return 0;
    }
    return std::strcmp(selected_node, node) == 0 && std::strcmp(selected_column, column) == 0 ? 1 : 0;
}

// Outside select-by-cell mode no cell is highlighted by itself, whatever selection is stored.
int _ui_tree_cell_is_highlighted(TreeData* data, uiGraphNode* node, TreeColumn* column) {
    int32_t by_cell = 0;
    if (_ui_attr_retrieve(data->component, kSelectByCell, &by_cell) < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s:, _ui_attr_retrieve(1) FAILED", "_ui_tree_cell_is_highlighted");
        return 0;
    }
    if (by_cell == 0 || node == nullptr || column == nullptr) {
        return 0;
    }
    // Without multi-cell highlighting only the one stored cell qualifies. With it, the selected
    // column is combined with each selected node: if rows A and B are selected and the column is
    // "Size", both A/Size and B/Size are highlighted.
    if ((data->layout_flags & kTreeMultiCellHighlight) == 0) {
        return _ui_tree_cell_selected(data, node->detail()->name, column->name);
    }
    bool ok = false;
    const char* selected_column = CelText(data->component, k_TreeCellSelCol, &ok);
    if (!ok) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s:, _ui_attr_retrieve(2) FAILED", "_ui_tree_cell_is_highlighted");
        return 0;
    }
    return (node->flags & kNodeSelected) != 0 && selected_column != nullptr &&
                   std::strcmp(selected_column, column->name) == 0
               ? 1
               : 0;
}

// Stores the selected cell as a node name and a column name, then refreshes the rows that held the
// old and new cells. The result is 1 only if something changed and the new selection names both a
// node and a column; an unchanged selection gives 0.
int _ui_tree_set_cell_selected(TreeData* data, const char* node, const char* column) {
    const DBHandle tree = data->component;
    uiGraphTop* g = data->graph;
    constexpr const char* kWhere = "_ui_tree_set_cell_selected";
    std::string new_node = node != nullptr ? node : "";
    std::string new_column = column != nullptr ? column : "";
    // An unknown node is reported and then treated as no node, so the call goes on and may clear
    // the selection. The column is handled the same way.
    if (!new_node.empty() && (g == nullptr || _ui_graph_find_node(g, new_node.c_str()) == nullptr)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Unknown Node <%s>", kWhere, new_node.c_str());
        new_node.clear();
    }
    if (!new_column.empty() && _ui_tree_col_find(data, new_column.c_str()) == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Unknown Column <%s>", kWhere, new_column.c_str());
        new_column.clear();
    }
    bool ok = false;
    const char* now_node = CelText(tree, k_TreeCellSelNode, &ok);
    // Copied because the attributes are modified below, while the old names are still needed for
    // comparison and for finding the previous row.
    const std::string old_node = now_node != nullptr ? now_node : "";
    const char* now_column = CelText(tree, k_TreeCellSelCol, &ok);
    const std::string old_column = now_column != nullptr ? now_column : "";
    // One half given alone keeps the other while nothing is selected on its own side.
    if (old_node.empty() && new_column.empty()) {
        // With only the column "Size" stored, a call giving just node "n1" results in n1/Size.
        // With n1/Size already stored, a call giving just "n2" keeps no column, so no complete
        // cell is selected afterwards.
        new_column = old_column;
    } else if (old_column.empty() && new_node.empty()) {
        new_node = old_node;
    }
    const bool node_changed = new_node != old_node, column_changed = new_column != old_column;
    if (!node_changed && !column_changed) {
        return 0;
    }
    // Only the half that differs is written, so the other attribute is not modified for nothing.
    if (node_changed) {
        _ui_attr_modify(tree, k_TreeCellSelNode, intptr_t(new_node.c_str()), 0);
    }
    if (column_changed) {
        _ui_attr_modify(tree, k_TreeCellSelCol, intptr_t(new_column.c_str()), 0);
    }
    // Without a graph there are no rows to refresh; the stored names are the whole effect.
    if (g == nullptr) {
        return 0;
    }
    // The rows of the old and the new cell show the change.
    uiGraphNode* previous = old_node.empty() ? nullptr : _ui_graph_find_node(g, old_node.c_str());
    // A new cell counts only when both halves are known, while the previous row is refreshed
    // whenever a node was stored. Clearing the selection therefore still removes the old
    // highlight.
    uiGraphNode* next = new_node.empty() || new_column.empty() ? nullptr : _ui_graph_find_node(g, new_node.c_str());
    // The hold is needed only for two different rows, so that their changes are handled together.
    // A change of column within one row goes without it.
    const bool both = next != nullptr && previous != nullptr && next != previous;
    if (both) {
        _ui_tree_begin_hold(data);
    }
    for (uiGraphNode* n : {next, previous}) {
        if (uiTreeNode* row = n != nullptr ? tree_node_of(data, n) : nullptr; row != nullptr) {
            // While the graph is held the row is queued instead of being drawn at once.
            if (graph_held(g)) {
                tree_queue_row(data, row);
            } else {
                _ui_tree_redraw_row(data, row);
            }
        }
    }
    if (both) {
        _ui_tree_end_hold(data);
    }
    return next != nullptr ? 1 : 0;
}

// Returns the child placed at exactly this node and column. A null or empty column name means the
// tree column, but an unknown one gives a null handle and does not fall back to it. If several
// children share a cell, the one registered first is returned. Failures are not reported here.
DBHandle _ui_tree_cell_component(DBHandle component, const char* node_name, const char* column_name) {
    TreeData* data = tree_data_of(component);
    if (data == nullptr || data->cell_components == nullptr || data->graph == nullptr) {
        return DB_NULL_HANDLE;
    }
    uiGraphNode* node = _ui_graph_find_node(data->graph, node_name);
    if (node == nullptr) {
        return DB_NULL_HANDLE;
    }
    TreeColumn* column = nullptr;
    if (column_name != nullptr && column_name[0] != '\0') {
        column = _ui_tree_col_find(data, column_name);
        if (column == nullptr) {
            return DB_NULL_HANDLE;
        }
    }
    for (const TreeCellComponent& entry : *data->cell_components) {
        if (entry.node == node && entry.column == column) {
            return entry.component;
        }
    }
    return DB_NULL_HANDLE;
}

namespace {

// What Resolve finds for a cell operation. The pointers are borrowed from the Tree, and all three
// are set once Resolve has returned true.
struct CellTarget {
    TreeData* data = nullptr;
    uiGraphNode* node = nullptr;
    TreeColumn* column = nullptr;
};

// Both names must be known, so the cell operations cannot address the tree column by leaving the
// column name out. An unknown name is reported with the operation's name; missing tree data or a
// missing graph fails without a message.
bool Resolve(DBHandle component, const char* node, const char* column, const char* op, CellTarget* out) {
    out->data = tree_data_of(component);
    if (out->data == nullptr || out->data->graph == nullptr) {
        return false;
    }
    out->node = _ui_graph_find_node(out->data->graph, node);
    out->column = _ui_tree_col_find(out->data, column);
    if (out->node == nullptr || out->column == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Tree %s: No cell <%s> <%s>", op, node != nullptr ? node : "",
                      column != nullptr ? column : "");
        return false;
    }
    return true;
}

// Gives the caller a copy of its own, with an empty string in place of null.
char16_t* WideOrEmpty(const char16_t* s) {
    return graph_wcsdup(s != nullptr ? s : u"");
}

} // namespace

namespace {

// One cell attribute read as a node request (operation 5, the cell attribute only).
int InquireCell(DBHandle component, const char* node, const char* column, int attribute, void* out) {
    uiGraphNodeRequest r;
    r.name = node;
    r.column = column;
    r.cell_attribute = attribute;
    r.value = out;
    r.operation = 5;
    r.mask = 2048;
    return tree_inquire_node(component, &r);
}

} // namespace

// Each pair's value is the address that receives the answer. Pairs are handled in order and the
// first failure returns -1, with earlier answers already written. Label, help text, link and
// component name are returned as newly allocated copies that belong to the caller.
int tree_cell_inquire(DBHandle component, const char* node, const char* column, const TreeCellPair* pairs,
                      int count) {
    CellTarget target;
    if (!Resolve(component, node, column, "CellInquire", &target)) {
        return -1;
    }
    for (int i = 0; i < count; ++i) {
        const int attribute = pairs[i].attribute;
        void* out = reinterpret_cast<void*>(pairs[i].value);
        switch (attribute) {
        case kLabel:
        case kHelpText: {
            // Read into a local first, because the request yields text that is still the cell's;
            // the caller gets a copy.
            const char16_t* text = nullptr;
            if (InquireCell(component, node, column, attribute, &text) != 0) {
                return -1;
            }
            *static_cast<char16_t**>(out) = WideOrEmpty(text);
            break;
        }
        case k_Link: {
            const char* text = nullptr;
            if (InquireCell(component, node, column, attribute, &text) != 0) {
                return -1;
            }
            *static_cast<char**>(out) = graph_strdup(text != nullptr ? text : "");
            break;
        }
        case kSensitive:
        case kForegroundColor:
        case kBackgroundColor:
        case kFontStyle:
            // Plain numbers need no copy, so the request writes straight to the caller's address.
            if (InquireCell(component, node, column, attribute, out) != 0) {
                return -1;
            }
            break;
        case kComponent: {
            const DBHandle placed = _ui_tree_cell_component(component, node, column);
            // A cell without a child answers with an empty name, not with an error.
            const char* name = placed != DB_NULL_HANDLE ? db_key_name(placed) : nullptr;
            *static_cast<char**>(out) = graph_strdup(name != nullptr ? name : "");
            break;
        }
        case k_Rectangle: {
            // Across as its column's rectangle, down as its item's: both in the Tree's coordinates.
            auto* rect = static_cast<int32_t*>(out);
            // Cleared first, so a Tree that is not managed reports an empty rectangle.
            rect[0] = rect[1] = rect[2] = rect[3] = 0;
            if (_ui_krn_is_managed(component) == 1) {
                int32_t across[4] = {0, 0, 0, 0};
                int32_t down[4] = {0, 0, 0, 0};
                _ui_krn_do_operation_v(component, kCellColumnInquire, target.column->name, k_Rectangle, across, 0);
                _ui_krn_do_operation_v(component, kCellItemInquire, target.node->detail()->name, k_Rectangle, down, 0);
                // Takes x and width from the column and y and height from the item. A column at
                // {120, 0, 80, 20} and an item at {0, 45, 300, 18} give {120, 45, 80, 18}.
                rect[0] = across[0];
                rect[2] = across[2];
                rect[1] = down[1];
                rect[3] = down[3];
            }
            break;
        }
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "Tree CellInquire: Cannot inquire %s",
                          _ui_attr_name_text(component, attribute));
            return -1;
        }
    }
    return 0;
}

// Turns each pair into a node request for one cell attribute, except for the component, which goes
// through the child registry. Success is 0; a failed request returns its own result.
int tree_cell_modify(DBHandle component, const char* node, const char* column, const TreeCellPair* pairs,
                     int count) {
    CellTarget target;
    if (!Resolve(component, node, column, "CellModify", &target)) {
        return -1;
    }
    // Pair by pair: the first failing one ends the operation, the pairs before it keep their effect.
    for (int i = 0; i < count; ++i) {
        int attribute = pairs[i].attribute;
        intptr_t value = pairs[i].value;
        // Declared outside the switch because value may point into this string until
        // tree_modify_node has used it.
        std::u16string text;
        switch (attribute) {
        case kLabel:
        case kHelpText:
            // A null text clears the label or help text: it is sent as an empty string.
            if (value == 0) {
                value = intptr_t(u"");
            }
            break;
        case kSensitive:
        case kForegroundColor:
        case kBackgroundColor:
        case kFontStyle:
        case k_Link:
            break;
        case k_LabelMsgID:
        case k_HelpTextMsgID:
            // Sent as the text attribute.
            if (!tree_message_text(component, value, &text)) {
                return -1;
            }
            attribute = attribute == k_LabelMsgID ? kLabel : kHelpText;
            value = intptr_t(text.c_str());
            break;
        case kComponent: {
            // A name places that child in the cell; an empty one takes out the child the cell holds.
            const char* name = reinterpret_cast<const char*>(value);
            const bool placing = name != nullptr && name[0] != '\0';
            // With an empty name, the child to take out is the one the cell holds now. If the cell
            // holds none, the handle is null and the pair succeeds without doing anything.
            const DBHandle child =
                placing ? db_subkey_by_name(component, name) : _ui_tree_cell_component(component, node, column);
            if (placing && child == DB_NULL_HANDLE) {
                _ui_msg_error(UI_MSG_APPLICATION, "Cannot find child <%s> whilst modifying component: %s", name,
                              _ui_msg_component_path(component));
                return -1;
            }
            if (child != DB_NULL_HANDLE) {
                // Null for both node and column leaves the child registered but without a row, so
                // it is put out of view and can be placed again later.
                tree_set_cell_component(component, child, placing ? target.node : nullptr,
                                        placing ? target.column : nullptr);
            }
            // The child is already handled, so no node request is sent for this pair.
            continue;
        }
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "Tree CellModify: Cannot modify %s",
                          _ui_attr_name_text(component, attribute));
            return -1;
        }
        uiGraphNodeRequest r;
        r.name = node;
        r.column = column;
        r.cell_attribute = attribute;
        r.value = reinterpret_cast<void*>(value);
        r.operation = 4;
        r.mask = 2048;
        if (const int result = tree_modify_node(component, &r); result != 0) {
            return result;
        }
    }
    return 0;
}
