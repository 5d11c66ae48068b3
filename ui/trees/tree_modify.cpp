// Modifying a Tree: the modify slot, which refuses what cannot change, maps aliases and handles a few
// attributes itself; the notify that carries each stored change into the graph; RowModify; the user
// batch update driven by _TreeRedraw; the current node; resetting the sash.
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/base/dnd.h"
#include "ui/native/base/window_services.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/operations.h"
#include "ui/trees/tree_native.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tree_ops_detail.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

const char* Name(DBHandle tree, int attribute) {
    return _ui_attr_name_text(tree, attribute);
}

// The window driver's part of a stored change, for a realized Tree.
int NativeModify(DBHandle tree, int attribute) {
    // An unrealized Tree answers 0 without reaching the driver, so callers may pass this function
    // on without testing for realization themselves.
    return tree_realized(tree_data_of(tree)) ? tree_sysdep()->modify(tree, attribute) : 0;
}

// Reports the refusal under the attribute's own name and yields -1, so a caller can return the
// result directly as its own failure.
int Refuse(DBHandle tree, int attribute) {
    _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify attribute <%s>", Name(tree, attribute));
    return -1;
}

// Takes the sash place as a percentage kept within 5 to 95: 2 becomes 5 and 120 becomes 95. While
// no attribute window is shown, the value is only stored as the initial percentage. That store is
// written directly, because tree_modify refuses kTreeInitialSashPercent.
int SetSash(DBHandle tree, int percent, bool fit) {
    const int clamped = std::clamp(percent, 5, 95);
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || !tree_attr_window_shown(data)) {
        _ui_attr_modify(tree, kTreeInitialSashPercent, clamped, 0);
        return 0;
    }
    data->sash_percent = clamped;
    // The position gets a marker rather than a computed place, and `fit` chooses which one. It
    // must be set before the relayout below, which is asked to lay the panes out anew.
    data->sash_position = fit ? kSashFit : kSashUnplaced;
    // A Tree that is invisible or not realized keeps the new percentage in its record and reports
    // success. When the relayout fails the answer is -1, but the percentage stays changed.
    if (_ui_attr_retrieve_int(tree, kVisible) != 0 && tree_realized(data)) {
        return tree_relayout(tree, 1) >= 0 ? 0 : -1;
    }
    return 0;
}

// Settles the style as either 1 or 95, whatever number was given, and refuses any change once the
// Tree is realized.
int LinkStyle(DBHandle tree, TreeData* data, int value) {
    if (tree_realized(data)) {
        return Refuse(tree, kTreeLinkStyle);
    }
    // An illegal indent below -1 is taken as 3 when the Tree is made, so the style follows that.
    const int given = _ui_attr_retrieve_int(tree, kTreeChildIndent);
    const int indent = given < -1 ? 3 : given;
    // Lines need a positive indent. With indent 3, a value of 95 gives 95, and a value of 7 also
    // gives 95 but turns kAutoOpen on as well. With indent 0 or -1 both give 1. A stored indent of
    // -5 counts as 3, so 95 is kept there.
    int style = 1;
    if (value == 95) {
        style = indent >= 1 ? 95 : 1;
    } else if (value != 1 && indent > 0) {
        style = 95;
        _ui_attr_modify(tree, kAutoOpen, 1, 0);
    }
    _ui_attr_modify(tree, kTreeLinkStyle, style, 0);
    // The graph holds its own copy of the style, so it is set along with the attribute. Before the
    // graph exists only the attribute is written.
    if (data != nullptr && data->graph != nullptr) {
        data->graph->link_style = style;
        _ui_graph_set_default_link_redraw(data->graph);
    }
    return 0;
}

// Sets the last entered node by name. A null or empty name is valid: it means no node, and the
// attribute is stored as the empty string. A name that matches no node gives -1.
int LastEntered(DBHandle tree, TreeData* data, const char* name) {
    if (data == nullptr || data->graph == nullptr) {
        return -1;
    }
    uiGraphTop* g = data->graph;
    // The graph's entries are cleared before the lookup, so they are null after an unknown name
    // too. The Tree record and the attribute are written only once the name has been resolved.
    g->last_entered = nullptr;
    g->pointer_node = nullptr;
    g->pointer_column = nullptr;
    uiGraphNode* n = nullptr;
    if (!tree_text_empty(name)) {
        n = _ui_graph_find_node(g, name);
        if (n == nullptr) {
            return -1;
        }
    }
    g->last_entered = n;
    data->last_entered_node = n;
    // The attribute names a node only, so a column remembered from an earlier entry no longer
    // applies.
    data->last_entered_column = nullptr;
    return _ui_attr_modify(tree, k_LastEnteredItem, intptr_t(name != nullptr ? name : ""), 0);
}

// Turns column names into positions, checks them against the selection policy and stores them.
// Every check comes before the store, so a failing call leaves the earlier selection as it was.
int SelectedColumnNames(DBHandle tree, TreeData* data, const char* const* names, int count) {
    if (data == nullptr) {
        return -1;
    }
    std::vector<int32_t> positions;
    for (int i = 0; i < count; ++i) {
        const int p = tree_column_position(data, _ui_tree_col_find(data, names != nullptr ? names[i] : nullptr));
        if (p < 0) {
            return -1;
        }
        positions.push_back(p);
    }
    std::sort(positions.begin(), positions.end());
    // Removing duplicates works on neighbours only, so the sort has to come first. Names at
    // positions 2, 0, 2 end up as 0, 2.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    const int policy = _ui_attr_retrieve_int(tree, kColumnSelectionPolicy);
    const size_t n = positions.size();
    // Policy 0 allows no column, 1 at most one and 2 exactly one; other values set no limit here.
    // The count is taken after duplicates are removed, so the same column named twice passes under
    // policy 1 or 2.
    if ((policy == 0 && n > 0) || (policy == 1 && n > 1) || (policy == 2 && n != 1)) {
        return -1;
    }
    tree_store_selected_columns(tree, positions);
    if (tree_realized(data)) {
        tree_sysdep()->redraw_headers(data);
    }
    return 0;
}

// FALSE freezes the graph and TRUE thaws it. The state is a single flag, not a counter, so one
// TRUE ends the batch however many FALSE values came before.
void BatchUpdate(DBHandle tree, TreeData* data, bool redraw) {
    uiGraphTop* g = data->graph;
    if (!redraw) {
        _ui_msg_info(UI_MSG_INTERNAL, "+++++ Enter user batch update");
        g->flags |= kGraphFrozen;
        return;
    }
    // A TRUE with no batch open has nothing to catch up on and does no layout or redraw.
    if ((g->flags & kGraphFrozen) == 0) {
        return;
    }
    _ui_msg_info(UI_MSG_INTERNAL, "----- Leave user batch update");
    // The flag goes first, so that the hold pair and the relayout below work on a graph that is no
    // longer frozen.
    g->flags &= ~kGraphFrozen;
    _ui_tree_begin_hold(data);
    _ui_tree_end_hold(data);
    if (tree_realized(data)) {
        _ui_graph_relayout(g);
        if (tree_attr_window_shown(data)) {
            tree_sysdep()->redraw_headers(data);
        }
    }
    (void)tree;
}

// Switches the mixed state on or off; asking for the state already in force changes nothing, and
// in particular does not clear the selection again.
int MixedValue(DBHandle tree, TreeData* data, bool mixed) {
    uiGraphTop* g = data->graph;
    const bool now = g->mixed_value != 0;
    if (now == mixed) {
        return 0;
    }
    // The flag covers just the selection changes of the two branches. Both must run on to the line
    // that clears it, so an early return added in between would leave it set.
    g->flags |= kGraphKeepCurrent;
    if (mixed) {
        _ui_graph_clear_node_selection(g);
        // The stored names are emptied together with the graph's selection, so that the attribute
        // does not list nodes that are no longer selected.
        _ui_attr_modify(tree, k_SelectedNames, 0, 0);
        g->mixed_value = 1;
    } else {
        g->mixed_value = 0;
        // The policy itself does not change: the graph's current one is applied again now that the
        // mixed state is off.
        _ui_graph_set_selpol(g, g->selection_policy);
    }
    g->flags &= ~kGraphKeepCurrent;
    return 0;
}

// Follows the bit of value 2 in kListType: 3 turns the boxes on, 1 turns them off. When the graph
// already agrees, the nodes are not measured again.
void CheckBoxes(DBHandle tree, TreeData* data) {
    uiGraphTop* g = data->graph;
    const int on = (_ui_attr_retrieve_int(tree, kListType) & 2) != 0 ? 1 : 0;
    if (on == g->check_boxes) {
        return;
    }
    g->check_boxes = on;
    if (on != 0) {
        tree_find_check_images(tree, g, true);
        // The common image height can only grow here: 12 with a check image of 16 becomes 16.
        // Turning the boxes off does not lower it.
        g->max_image_height = std::max(g->max_image_height, g->check_height);
    }
    if (data->root != nullptr) {
        _ui_tree_begin_hold(data);
        // The queue is a ring closed by the graph's header, so the walk ends on reaching the
        // header and not on a null.
        for (uiGraphNode* n = g->header.queue_next; n != &g->header; n = n->queue_next) {
            tree_remeasure_node(g, n);
        }
        // The relayout is marked while the hold is still open, so one layout can serve all the
        // nodes measured above.
        g->flags |= kGraphRelayoutPending;
        _ui_tree_end_hold(data);
    }
}

} // namespace

// Makes the named node current and the selection anchor as well. Missing data, a missing graph, a
// null name and an unknown name all lead to the same error and -1, with nothing changed.
int tree_set_current_node(DBHandle tree, const char* name) {
    TreeData* data = tree_data_of(tree);
    uiGraphTop* g = data != nullptr ? data->graph : nullptr;
    uiGraphNode* n = g != nullptr && name != nullptr ? _ui_graph_find_node(g, name) : nullptr;
    if (n == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "Node <%s> does not exist - cannot be current Node", name != nullptr ? name : "");
        return -1;
    }
    _ui_graph_set_current_node(g, n, 1, 0);
    g->anchor = n;
    return 0;
}

// Shares the limits and the unshown case with a change of kSashPosition, but marks the sash as
// fitted instead of unplaced.
int tree_reset_sash(DBHandle tree, int percent) {
    return SetSash(tree, percent, true);
}

// Each FALSE of _TreeRedraw opens the batch again (and says so), even when it was FALSE already;
// TreeDragEnabled is never kept, so each value given goes to ValidDragSite.
int tree_force_modify(DBHandle, int attribute, intptr_t, int) {
    return attribute == k_TreeRedraw || attribute == kTreeDragEnabled ? 1 : 0;
}

// A case either returns, having handled or refused the change itself, or breaks out to the common
// modify at the end. That one is given tree_modify_notify, which brings the graph in line. A case
// that writes with _ui_attr_modify does its own follow-up work.
int tree_modify(DBHandle tree, int attribute, intptr_t value, int count) {
    TreeData* data = tree_data_of(tree);
    // Declared outside the switch because `value` may point into it until the modify after the
    // switch has finished.
    std::string kept_cell;
    switch (attribute) {
    case kRows:
    case kColumns:
    case kMinRows:
    case kMinColumns:
    case kDecorated:
    case kScrollBarPosition:
        // These can change only while the Tree is unmanaged. They are validated here because the
        // direct store below bypasses the common modify.
        if (_ui_krn_is_managed(tree) != 0) {
            return Refuse(tree, attribute);
        }
        if (_ui_krn_attr_validate(attribute, value, count) != 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "Invalid value found modifying attribute: %s, of component: %s",
                          Name(tree, attribute), _ui_msg_component_path(tree));
            return -1;
        }
        return _ui_attr_modify(tree, attribute, value, count) == 0 ? 0 : -1;
    case kTreeColumnsNames:
    case kColumnNames:
    case kColumnLabels:
    case kColumnWidths:
    case k_ColumnVisibilities:
    case k_ViewableNames:
        return Refuse(tree, attribute);
    case kTreeNodeTypeNames:
    case kTreeNodeTypeHelpTexts:
    case kTreeNodeTypePrefixs:
    case kTreeNodeTypeAppends:
    case kTreeNodeTypeExpandedImages:
    case kTreeNodeTypeCollapsedImages:
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify attribute <%s>: Use UI_tree_nodetype_modify_Op",
                      Name(tree, attribute));
        return -1;
    case kTreeChildIndent:
    case kTreeChildOrder:
    case kTreeIndicateChildren:
    case kTreeAttributeWindow:
    case kTreeInitialSashPercent:
        // Refused without a message, unlike the groups above.
        return -1;
    case kTreeLinkStyle:
        return LinkStyle(tree, data, int(value));
    case kSashPosition:
        return SetSash(tree, int(value), false);
    case k_LastEnteredItem:
        return LastEntered(tree, data, reinterpret_cast<const char*>(value));
    case k_SelectedColumnNames:
        return SelectedColumnNames(tree, data, reinterpret_cast<const char* const*>(value), count);
    case kFocus:
    case k_TreeCurrentNode:
        // An unknown node is refused before anything is stored.
        if (data == nullptr || data->graph == nullptr ||
            _ui_graph_find_node(data->graph, reinterpret_cast<const char*>(value)) == nullptr) {
            // Called for its failure: it repeats the lookup, reports the missing node and returns
            // -1.
            return tree_set_current_node(tree, reinterpret_cast<const char*>(value));
        }
        // kFocus is an alias, so from here on both spellings store and notify as
        // k_TreeCurrentNode.
        attribute = k_TreeCurrentNode;
        break;
    case kTreeDragEnabled: {
        const int result = _ui_genclass_modify(tree, kValidDragSite, value, count, nullptr, nullptr,
                                               tree_modify_notify, nullptr);
        if (result == 0) {
            // Reads kValidDragSite back from the store, so it has to follow the modify, and it is
            // skipped when that failed.
            tree_drag_enabled_notify(tree);
        }
        return result;
    }
    case k_TreeCellSelNode:
    case k_TreeCellSelCol:
        if (data != nullptr && data->graph != nullptr) {
            const char* v = reinterpret_cast<const char*>(value);
            // One call serves both halves of the cell, and the half not being modified is passed
            // as the empty string: node "a" goes in as "a" and "".
            _ui_tree_set_cell_selected(data, attribute == k_TreeCellSelNode ? v : "",
                                       attribute == k_TreeCellSelCol ? v : "");
            // What the rule kept (an unknown name becomes the empty one) is the value stored.
            const auto* stored = static_cast<const char*>(_ui_attr_retrieve_ptr(tree, attribute));
            // Copied, so that `value` does not point into the very attribute the modify below is
            // about to write.
            kept_cell = stored != nullptr ? stored : "";
            value = intptr_t(kept_cell.c_str());
        }
        break;
    default:
        break;
    }
    // Taken before the modify, since a new list type may add or remove the header. Only comparing
    // before with after shows whether the panes need laying out again.
    const int header_before = data != nullptr ? _ui_tree_has_header(data) : 0;
    const int result = _ui_genclass_modify(tree, attribute, value, count, nullptr, nullptr, tree_modify_notify, nullptr);
    if (attribute == kListType && result == 0 && data != nullptr && header_before != _ui_tree_has_header(data)) {
        tree_relayout(tree, 1);
    }
    return result;
}

// Derives the drop attributes from the stored kValidDragSite. It writes them directly, so it does
// not pass through tree_modify again.
void tree_drag_enabled_notify(DBHandle tree) {
    // A Tree whose nodes can be dragged takes components dropped on it.
    constexpr int32_t kComponentDrops = 8;
    const int on = _ui_attr_retrieve_int(tree, kValidDragSite) != 0 ? 1 : 0;
    const int32_t types = _ui_attr_retrieve_int(tree, kValidDropTypes);
    _ui_attr_modify(tree, kValidDropSite, on, 0);
    // Only the one bit changes and the other drop types survive: 3 becomes 11 when dragging is on,
    // and 11 goes back to 3 when it is off.
    _ui_attr_modify(tree, kValidDropTypes, on != 0 ? (types | kComponentDrops) : (types & ~kComponentDrops), 0);
}

namespace {

int Notify(DBHandle tree, int attribute);

} // namespace

int tree_modify_notify(DBHandle tree, int attribute) {
    // The guard is asked only for the attributes listed, and only once. Its answer is kept, so the
    // two outline redraws stay paired even if the change itself would alter the answer.
    const bool outline = (attribute == kFocus || attribute == k_TreeRedraw || attribute == k_TreeCurrentNode ||
                          attribute == k_SelectedNames) &&
                         tree_outline_guard(tree);
    if (outline) {
        tree_redraw_outline();
    }
    const int result = Notify(tree, attribute);
    if (outline) {
        tree_redraw_outline();
    }
    return result;
}

namespace {

// Runs once the value is stored, so each case reads it back from the attribute store. Without a
// graph there is nothing to update and the answer is 0. Only the current node, the selected names
// and the mixed value pass on a result of their own; the other cases end in 0.
int Notify(DBHandle tree, int attribute) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr) {
        return 0;
    }
    uiGraphTop* g = data->graph;
    switch (attribute) {
    case kSelectionPolicy:
        _ui_graph_set_selpol(g, _ui_attr_retrieve_int(tree, kSelectionPolicy));
        break;
    case k_Highlight:
        // The frame shows the look; the rows are not erased under it.
        _ui_redraw_component(tree, nullptr, 0);
        break;
    case kLabel:
    case kLabelAlignment: {
        // The tree column's title and its alignment, as a column modification of "Default" (-1).
        constexpr int kColumnIndexModifyOp = 2234;
        if (attribute == kLabel) {
            // The title travels as a pointer and the alignment as an int. Through variable
            // arguments each must be passed with its own type, hence two separate calls.
            _ui_krn_do_operation_v(tree, kColumnIndexModifyOp, -1, kLabel, _ui_attr_retrieve_ptr(tree, kLabel), 0);
        } else {
            _ui_krn_do_operation_v(tree, kColumnIndexModifyOp, -1, kAlignment,
                                   _ui_attr_retrieve_int(tree, kLabelAlignment), 0);
        }
        break;
    }
    case kVisible:
    case kMapped: {
        // Only kVisible goes on to the window driver; both attributes share the parent update
        // below.
        if (attribute == kVisible) {
            _ui_genclass_modify_notify(tree, attribute, NativeModify);
        }
        // The other one of the pair unset: the parent lays out again.
        const int other = attribute == kVisible ? kMapped : kVisible;
        if (_ui_krn_is_managed(tree) == 1 && _ui_attr_retrieve_int(tree, other) == 0) {
            _ui_krn_child_update(tree);
        }
        break;
    }
    case kSensitive:
        if (tree_realized(data)) {
            _ui_graph_relayout(g);
            if (tree_attr_window_shown(data)) {
                tree_sysdep()->redraw_headers(data);
            }
        }
        _ui_genclass_modify_notify(tree, attribute, NativeModify);
        break;
    case kCursor:
    case kValidDropTypes:
        // No test for a realized Tree is needed here, because NativeModify makes it.
        _ui_genclass_modify_notify(tree, attribute, NativeModify);
        break;
    case kForegroundColor:
    case kBackgroundColor:
    case kShowGrid:
    case kAutoSensitive:
    case kAlternateColor:
        // The window record keeps the colours it paints with: they are read again.
        if (tree_realized(data)) {
            // The colours must be read before the redraw, or the rows would be painted with the
            // old ones.
            _ui_krn_refresh_colors(tree, 1);
            _ui_redraw_component(tree, nullptr, 1);
        }
        break;
    case kStyleAware:
    case kStyle:
        if (tree_realized(data)) {
            _ui_krn_refresh_colors(tree, 3);
        }
        _ui_redraw_component(tree, nullptr, 1);
        break;
    case kHighlightStyle:
    case kSelectionVisible:
        _ui_redraw_component(tree, nullptr, 1);
        break;
    case kFocus:
    case k_TreeCurrentNode:
        return tree_set_current_node(tree, static_cast<const char*>(_ui_attr_retrieve_ptr(tree, attribute)));
    case k_TreeRedraw:
        BatchUpdate(tree, data, _ui_attr_retrieve_int(tree, k_TreeRedraw) != 0);
        break;
    case kTreeInitialNodeNum:
        g->node_block_initial = _ui_attr_retrieve_int(tree, attribute);
        break;
    case kTreeIncNodeNum:
        g->node_block_increment = _ui_attr_retrieve_int(tree, attribute);
        break;
    case k_SelectedNames: {
        // Giving a selection ends the mixed state. The graph and the attribute are both reset
        // before the names are applied, so the two agree.
        if (g->mixed_value != 0) {
            g->mixed_value = 0;
            _ui_attr_modify(tree, k_MixedValue, 0, 0);
        }
        const char** names = nullptr;
        const int count = _ui_attr_retrieve(tree, k_SelectedNames, &names);
        // A negative count from the store is treated as 0, so it selects no names instead of
        // reaching the selection code.
        return tree_set_array_selected(data, names, std::max(0, count), 1);
    }
    case k_MixedValue:
        return MixedValue(tree, data, _ui_attr_retrieve_int(tree, k_MixedValue) != 0);
    case kListType:
        CheckBoxes(tree, data);
        break;
    case k_TreeDragNode:
    case k_DragItem:
    case k_TreeDropNode:
    case k_DropItem: {
        const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(tree, attribute));
        // A null or unknown name clears the entry. The two drag attributes share one entry in the
        // graph and the two drop attributes share the other.
        uiGraphNode* n = name != nullptr ? _ui_graph_find_node(g, name) : nullptr;
        (attribute == k_TreeDragNode || attribute == k_DragItem ? g->drag_node : g->drop_node) = n;
        break;
    }
    case kTreeDisplayRoot:
        // With no root yet the stored value is enough, since tree_node_add_at reads it when the
        // root is added.
        if (data->root != nullptr) {
            _ui_tree_begin_hold(data);
            if (_ui_attr_retrieve_int(tree, kTreeDisplayRoot) != 0) {
                // The order is mirrored in the two branches: the hidden flag comes off before the
                // draw and goes on after the erase, so the root is not marked hidden during
                // either.
                data->root->flags &= ~kNodeHiddenRow;
                _ui_graph_draw_node(g, data->root);
            } else {
                _ui_graph_erase_node(g, data->root);
                data->root->flags |= kNodeHiddenRow;
            }
            g->flags |= kGraphRelayoutPending;
            _ui_tree_end_hold(data);
        }
        break;
    case kTreeColorStrip:
        if (tree_realized(data)) {
            _ui_tree_begin_hold(data);
            g->flags |= kGraphRelayoutPending;
            _ui_tree_end_hold(data);
        }
        break;
    case k_TreeMultiCellHlight:
        if (_ui_attr_retrieve_int(tree, k_TreeMultiCellHlight) != 0) {
            // The selected cell's row is selected, so that its cell stays highlighted.
            const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_TreeCellSelNode));
            uiGraphNode* n = !tree_text_empty(name) ? _ui_graph_find_node(g, name) : nullptr;
            // A row that is already selected is not added a second time. Turning the attribute off
            // later leaves the row selected.
            if (n != nullptr && (n->flags & kNodeSelected) == 0) {
                _ui_graph_add_node_select(g, n);
            }
            data->layout_flags |= kTreeMultiCellHighlight;
        } else {
            data->layout_flags &= ~kTreeMultiCellHighlight;
        }
        _ui_redraw_component(tree, nullptr, 0);
        break;
    case k_TreeAttributeFocus:
        // Focus moves between the panes only if the Tree or one of its panes already has it.
        // Otherwise the value just stays stored, and no other component loses the focus.
        if (tree_realized(data) && (_ui_get_focus_component() == tree || tree_panes_hold_focus(tree))) {
            tree_sysdep()->set_focus(data, _ui_attr_retrieve_int(tree, k_TreeAttributeFocus));
        }
        break;
    default:
        break;
    }
    return 0;
}

} // namespace

// Gathers all the pairs into one request and applies it at the end, so an attribute that is not
// allowed fails the call before the node is touched.
int tree_row_modify(DBHandle tree, uiGraphNode* n, ui_krn_args* pairs) {
    uiGraphNodeRequest r;
    int status = 0;
    for (int id = _ui_krn_next_attr("RowModify", tree, pairs, &status); id != 0;
         id = _ui_krn_next_attr("RowModify", tree, pairs, &status)) {
        if (id == kBackgroundColor) {
            r.row_background = pairs->next_int();
            // The mask records which fields were given, so any number, 0 included, can be passed
            // as a value.
            r.mask |= kReqRowBackground;
        } else if (id == kTreeColorStrip) {
            r.colour_strip = pairs->next_int();
            r.mask |= kReqColourStrip;
        } else {
            _ui_msg_error(UI_MSG_APPLICATION, "Tree RowModify: Cannot modify %s", Name(tree, id));
            return -1;
        }
    }
    // The loop also ends when the argument list is in error, and only the status tells that apart
    // from a normal end.
    if (status != 0) {
        return -1;
    }
    // An empty list of pairs is a success that changes nothing.
    if (r.mask == 0) {
        return 0;
    }
    // The request identifies its node by name, so the node is passed on through its own name.
    r.name = n->detail()->name;
    r.operation = 4;
    return tree_modify_node(tree, &r);
}
