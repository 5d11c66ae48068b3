// The Tree's pointer: presses and releases, the click rule that decides what gets selected, drags
// from a node with their drop node and automatic scrolling, and the node under a hovering pointer.
// Positions are in the graph's coordinates (the node pane's plus the scroll offsets).
#include "ui/events/help_bubble.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/timers.h"
#include "ui/native/drag_drop.h"
#include "ui/native/html/document.h"
#include "ui/native/text/layout.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/tree_input.h"
#include "ui/trees/tree_native.h"
#include "ui/trees/tree_ops.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

// The low three bits are what the handlers keep: flags & 7 goes into k_LastModifier, so a right
// press with Shift and Ctrl (0x13) is recorded as 3 and the window and button bits are dropped.
constexpr int kShift = 0x1, kCtrl = 0x2, kNoChange = 0x4, kAttrWindow = 0x8, kRight = 0x10;
// _ui_tree_autoscroll_step tests only for kScrollUp, so whatever other code it is given scrolls
// down.
constexpr int kScrollUp = 1000, kScrollDown = 1001;
constexpr int kAutoScrollMs = 150;
// A node whose popup_menu holds this value or zero has no menu of its own, and HasPopup then goes
// by the tree's kPopupMenu.
constexpr int32_t kNoPopup = static_cast<int32_t>(0x80000001u);

bool Sensitive(const uiGraphNode* n) {
    return n != nullptr && (n->flags & kNodeSensitive) != 0;
}
bool Selected(const uiGraphNode* n) {
    return n != nullptr && (n->flags & kNodeSelected) != 0;
}
bool Shown(const uiGraphNode* n) {
    return n != nullptr && (n->flags & kNodeVisible) != 0;
}
int Int(DBHandle tree, int attribute) {
    return _ui_attr_retrieve_int(tree, attribute);
}
// A null node writes an empty name, which is how the drag, drop and current node attributes are
// cleared.
void SetName(DBHandle tree, int attribute, const uiGraphNode* n) {
    _ui_attr_modify(tree, attribute, intptr_t(n != nullptr ? n->detail()->name : ""), 0);
}

bool HasPopup(DBHandle tree, const uiGraphNode* n) {
    if (n != nullptr && n->detail()->extra().popup_menu != kNoPopup && n->detail()->extra().popup_menu != 0) {
        return true;
    }
    const auto* menu = static_cast<const char*>(_ui_attr_retrieve_ptr(tree, kPopupMenu));
    return menu != nullptr && menu[0] != '\0';
}

// A right press may select only a sensitive, unselected node that brings a popup menu.
bool RightSelects(DBHandle tree, const uiGraphNode* n) {
    return Sensitive(n) && !Selected(n) && Int(tree, kSelectOnRMB) != 0 && HasPopup(tree, n);
}


uiGraphNode* NextShown(uiGraphNode* n) {
    return tree_next_shown(n);
}
uiGraphNode* PrevShown(uiGraphNode* n) {
    return tree_prev_shown(n);
}

// The old and the new row both need painting, since one loses the highlight and the other gains
// it. An unchanged node returns early, so repeated motion over one row queues no redraw. While the
// graph is held the queue is left unflushed.
void SetDropNode(uiGraphTop* g, uiGraphNode* n) {
    if (g->drop_node == n) {
        return;
    }
    const bool highlight = Int(graph_component(g), kAutoHighlight) != 0;
    if (highlight && g->drop_node != nullptr) {
        graph_push_node_redraw(g, g->drop_node);
    }
    g->drop_node = n;
    if (highlight && n != nullptr) {
        graph_push_node_redraw(g, n);
    }
    SetName(graph_component(g), k_TreeDropNode, n);
    if (!graph_held(g)) {
        graph_flush_node_queue(g);
    }
}

// Can be called whether or not a scroll is running. The code is reset along with the timer, so the
// two fields agree afterwards.
void StopAutoScroll(uiGraphTop* g) {
    if (g->autoscroll_timer != nullptr) {
        _ui_timer_kill(g->autoscroll_timer);
        g->autoscroll_timer = nullptr;
    }
    g->autoscroll_code = 0;
}

int AutoScrollFired(void* data1, void*) {
    auto* g = static_cast<uiGraphTop*>(data1);
    // This timer has run, so its handle is dropped before the step; otherwise a later
    // StopAutoScroll would kill a timer that is already spent. The scroll goes on only by adding a
    // new timer after each successful step.
    g->autoscroll_timer = nullptr;
    if (_ui_tree_autoscroll_step(g, g->autoscroll_code) != 0) {
        g->autoscroll_timer = _ui_timer_add_ui(kAutoScrollMs, AutoScrollFired, g, nullptr);
    }
    return 0;
}

// The first graph y below the visible rows, so comparisons treat it as exclusive. With y_offset
// 200, window_height 300 and hbar_height 16 it is 484, and y 483 is still in the pane.
int PaneBottom(const uiGraphTop* g) {
    return g->y_offset + g->window_height - g->hbar_height;
}

// The scrolling zones are one row high at the top and bottom of the pane. With y_offset 40 and
// row_height 20, a y of 55 is below 60 and scrolls up. There is no outer limit, so a pointer
// beyond the pane's edge counts too. At the end of the scroll range no code is chosen and a
// running scroll stops.
void CheckAutoScroll(uiGraphTop* g, int y) {
    int code = 0;
    if (y < g->y_offset + g->row_height && g->y_offset > 0) {
        code = kScrollUp;
    } else if (y >= PaneBottom(g) - g->row_height && g->y_offset < g->max_y_offset) {
        code = kScrollDown;
    }
    if (code == 0) {
        StopAutoScroll(g);
        return;
    }
    StopAutoScroll(g);
    // StopAutoScroll has just zeroed the code, and AutoScrollFired reads it from the graph, so it
    // must be set again before a timer is added. The first step runs at once rather than after
    // kAutoScrollMs, so each motion in a zone moves one row.
    g->autoscroll_code = code;
    if (_ui_tree_autoscroll_step(g, code) != 0) {
        g->autoscroll_timer = _ui_timer_add_ui(kAutoScrollMs, AutoScrollFired, g, nullptr);
    }
}

// Every sensitive node from the anchor to the node, in display order either way, gets the state.
void SelectRange(uiGraphTop* g, uiGraphNode* anchor, uiGraphNode* n, int state) {
    const bool down = anchor->y <= n->y;
    // The loop stops short of the end node, which gets its state after it. That way the end node
    // is handled once, also when it is the anchor itself.
    for (uiGraphNode* m = anchor; m != nullptr && m != n; m = down ? NextShown(m) : PrevShown(m)) {
        if (Sensitive(m)) {
            _ui_graph_select_node(g, m, state, 0);
        }
    }
    if (Sensitive(n)) {
        _ui_graph_select_node(g, n, state, 0);
    }
}

// Under policy 2 a click on a selected node leaves the selection alone, and under policy 0 a click
// on an unselected one only posts a message. In the other cases the node becomes the sole
// selection. The anchor moves to the node and the result is 1 whichever case applied.
int PlainClick(uiGraphTop* g, uiGraphNode* n) {
    const DBHandle tree = graph_component(g);
    if (g->mixed_value != 0) {
        g->mixed_value = 0;
        _ui_attr_modify(tree, k_MixedValue, 0, 0);
    }
    const int p = g->selection_policy;
    if (!(Selected(n) && p == 2)) {
        if (!Selected(n) && p == 0) {
            _ui_msg_info(UI_MSG_APPLICATION, "Selection disabled");
        } else {
            _ui_graph_clear_node_selection(g);
            _ui_graph_select_node(g, n, 1, 1);
        }
    }
    g->anchor = n;
    return 1;
}

} // namespace

// The search starts at the neighbour, not at the node passed in, and gives null when no visible
// node follows. Loops over shown rows rely on that null to end.
uiGraphNode* tree_next_shown(uiGraphNode* n) {
    for (n = _ui_graph_next_node(n); n != nullptr && !Shown(n); n = _ui_graph_next_node(n)) {
    }
    return n;
}
uiGraphNode* tree_prev_shown(uiGraphNode* n) {
    for (n = _ui_graph_prev_node(n); n != nullptr && !Shown(n); n = _ui_graph_prev_node(n)) {
    }
    return n;
}

void tree_publish_selected_names(uiGraphTop* g) {
    _ui_graph_publish_selection(g);
    std::vector<std::string> names;
    int count = 0;
    _ui_graph_get_selected_nodes(g, &names, &count);
    // The pointers refer into the strings of names, so they are collected only once that vector is
    // complete; a later growth could move the strings. Both vectors must live until the attribute
    // call returns.
    std::vector<const char*> words;
    for (const std::string& s : names) {
        words.push_back(s.c_str());
    }
    _ui_attr_modify(graph_component(g), k_SelectedNames, intptr_t(words.data()), int(words.size()));
}

// Adds the rows between the anchor and the node to the selection without deselecting others.
// Without Shift, an anchor or a node it does nothing, yet still returns 1.
int tree_range_select_step(TreeData* data, uiGraphNode* n, int flags) {
    uiGraphTop* g = data->graph;
    uiGraphNode* anchor = g->anchor;
    if ((flags & kShift) == 0 || anchor == nullptr || n == nullptr) {
        return 1;
    }
    // Ordering the two ends lets the walk always go down. With the anchor at y 120 and the node at
    // y 40, the node is the upper end and the anchor the lower.
    uiGraphNode* upper = anchor->y <= n->y ? anchor : n;
    uiGraphNode* lower = upper == anchor ? n : anchor;
    // The hold must be matched by the end call below, so nothing between them may return early.
    _ui_tree_begin_hold(data);
    for (uiGraphNode* m = upper; m != nullptr; m = NextShown(m)) {
        if (Sensitive(m) && !Selected(m)) {
            if (g->selection_policy == 0) {
                _ui_msg_info(UI_MSG_APPLICATION, "Selection disabled");
            } else {
                _ui_graph_select_node(g, m, 1, 0);
            }
        }
        // The test follows the select, so the lower end is part of the range, and a range of one
        // node still gets that node.
        if (m == lower) {
            break;
        }
    }
    // Puts the saved anchor back, so the next Shift press extends from the same node whatever the
    // selects did to it.
    g->anchor = anchor;
    _ui_tree_end_hold(data);
    return 1;
}

// The modifiers are tested in a fixed order: a refused right press, Shift, Ctrl, kNoChange, then
// the policy. Shift therefore wins over Ctrl, which only alters what the range does. A result of 0
// means the click changed nothing, and tree_select_node_step uses that to decide whether callbacks
// run.
int _ui_tree_select_by_click(TreeData* data, uiGraphNode* n, int* flags) {
    uiGraphTop* g = data->graph;
    const DBHandle tree = graph_component(g);
    const int f = *flags;
    const int p = g->selection_policy;
    if ((f & kRight) != 0 && !RightSelects(tree, n)) {
        return 0;
    }
    if ((f & kShift) != 0) {
        // A range needs a visible starting row: the anchor if it is shown, else the current node,
        // else the clicked node, which makes a range of one.
        uiGraphNode* anchor = Shown(g->anchor) ? g->anchor : (Shown(g->current) ? g->current : n);
        if (!Shown(anchor)) {
            return 0;
        }
        if (p == 5) {
            // Policy 5 allows a range only between nodes with the same first parent. A refusal
            // also zeroes the caller's flags. An accepted range adds to the selection, since
            // nothing is cleared on this path.
            if (_ui_tree_first_parent(anchor) != _ui_tree_first_parent(n)) {
                *flags = 0;
                return 0;
            }
            g->anchor = anchor;
            return tree_range_select_step(data, n, f);
        }
        // One redraw of each row the range changes, when the hold ends.
        _ui_tree_begin_hold(data);
        int state = 1;
        // With policy 3 or Ctrl the range copies the anchor's state, so an unselected anchor
        // deselects every sensitive row up to the click and the rest of the selection stays.
        // Otherwise the old selection is cleared first and the range replaces it.
        if (p == 3 || (f & kCtrl) != 0) {
            state = Selected(anchor) ? 1 : 0;
        } else {
            _ui_graph_clear_node_selection(g);
        }
        SelectRange(g, anchor, n, state);
        g->anchor = anchor;
        _ui_tree_end_hold(data);
        return 1;
    }
    if ((f & kCtrl) != 0) {
        // Ctrl toggles on a left press, while a right press can only select. This branch leaves
        // setting the anchor to the select call.
        _ui_graph_select_node(g, n, (f & kRight) != 0 || !Selected(n) ? 1 : 0, 0);
        return 1;
    }
    if ((f & kNoChange) != 0) {
        return 1;
    }
    if ((f & kRight) == 0 && p == 3) {
        _ui_graph_select_node(g, n, Selected(n) ? 0 : 1, 0);
        g->anchor = n;
        return 1;
    }
    // Clicking the only selected node changes nothing, hence the 0, but the node still becomes the
    // anchor for a later range.
    if ((f & kRight) == 0 && Selected(n) && g->selected_count == 1) {
        g->anchor = n;
        return 0;
    }
    return PlainClick(g, n);
}

// Selects a node under the current policy and then reports it according to code. Code 0 selects
// silently: a press uses it, and the release or _ui_tree_finish_click reports later. The result
// tells whether the step took effect.
int tree_select_node_step(uiGraphTop* g, uiGraphNode* n, int flags, int code) {
    TreeData* data = tree_data_of_graph(g);
    if (n == nullptr) {
        return 0;
    }
    if (data == nullptr) {
        // A graph of no Tree has no click rule: the node is selected under the policy.
        const int r = _ui_graph_select_node(g, n, 1, g->selection_policy != 3 ? 1 : 0);
        _ui_tree_dispatch_select(g, code);
        return r;
    }
    const DBHandle tree = data->component;
    _ui_attr_modify(tree, k_LastModifier, flags & 7, 0);
    int r = 0;
    switch (g->selection_policy) {
    case 2:
        // Browse: the only selected node stays as it is; another becomes the only one.
        if (Selected(n) && g->selected_count == 1) {
            break;
        }
        if (g->mixed_value != 0) {
            g->mixed_value = 0;
            _ui_attr_modify(tree, k_MixedValue, 0, 0);
        }
        if (!Selected(n)) {
            _ui_graph_clear_node_selection(g);
            _ui_graph_select_node(g, n, 1, 1);
        }
        r = 1;
        break;
    case 1:
        // Policy 1 toggles the node on its own, leaving the others alone; with the right button
        // bit set it always selects.
        r = _ui_graph_select_node(g, n, (flags & 16) != 0 || !Selected(n) ? 1 : 0, 0);
        break;
    case 3:
    case 4:
    case 5: {
        // The click rule may zero the flags it is given, so it gets a copy.
        int f = flags;
        r = _ui_tree_select_by_click(data, n, &f);
        break;
    }
    default:
        r = _ui_graph_select_node(g, n, 1, 0);
        break;
    }
    if (!graph_held(g)) {
        graph_flush_node_queue(g);
    }
    // A step that changed nothing is reported only if kSelectCBRegardless is set.
    if (code == 0 || (r == 0 && _ui_attr_retrieve_int(tree, kSelectCBRegardless) == 0)) {
        return r;
    }
    if (g->selected_count > 0) {
        tree_publish_selected_names(g);
    }
    // Codes 128 to 134 go straight to the select dispatch; other codes are handled as ordinary
    // tree events.
    if (code >= 128 && code <= 134) {
        _ui_tree_dispatch_select(g, code);
    } else {
        tree_process_event(g, code);
    }
    return r;
}

namespace {

// The cell under a point of the attribute window: x in the window, y in the graph's rows.
bool CellAt(TreeData* data, int x, int y, uiGraphNode** node, TreeColumn** column) {
    *node = _ui_tree_node_at(data->graph, -9999, y);
    const int index = tree_column_at_x(data->component, x, 1, nullptr);
    const char* name = index >= 0 ? tree_column_name_lookup(data->component, nullptr, index) : nullptr;
    *column = name != nullptr ? _ui_tree_col_find(data, name) : nullptr;
    // Both outputs are written even when the result is false: a point beside the last column can
    // give a row with a null column. Callers that need a whole cell must check the result, while
    // _ui_tree_attr_window_pointer uses the halves separately.
    return *node != nullptr && *column != nullptr;
}

bool HtmlLabel(uiGraphTop* g, uiGraphNode* n) {
    if (tree_text_flags(g) != UI_RICH_HTML) {
        return false;
    }
    const std::u16string label = _ui_graph_get_node_label(g, n);
    // The check takes the address of a text pointer, so it gets a local one, and label must stay
    // alive while the check reads it.
    const char16_t* text = label.c_str();
    return _ui_html_is_html(&text) == 1;
}

} // namespace

// A zero from _ui_tree_button_press means the press is already dealt with, so the select action is
// skipped and the node is not selected twice. Presses in the attribute window also return zero
// there but still need the action, hence the second condition.
int tree_pane_press(uiGraphTop* g, int x, int y, int flags) {
    const int pressed = _ui_tree_button_press(g, x, y, flags);
    int result = 0;
    // A left press selects with the delayed SELECT that closes a menu, a right one with the one that
    // does not.
    const int kind = (flags & kRight) != 0 ? 130 : 129;
    if (pressed != 0 || (flags & kAttrWindow) != 0) {
        _ui_graph_process_select_action(g, nullptr, nullptr, x, y, flags, kind, &result);
    }
    return result;
}

// Sets up what motion and release act on: drag_node, k_MenuSelection and kTreeDragEnabled. Returns
// 0 when no further selecting is needed for a press in the node pane, and nonzero when the caller
// should run the select action.
int _ui_tree_button_press(uiGraphTop* g, int x, int y, int flags) {
    const DBHandle tree = graph_component(g);
    _ui_attr_modify(tree, k_LastModifier, flags & 7, 0);
    _ui_help_bubble_event(uint32_t(tree), UI_HELP_INPUT);
    if ((flags & kAttrWindow) != 0) {
        // The cell pressed becomes the last-entered cell, none unless both row and column are hit.
        uiGraphNode* n = nullptr;
        TreeColumn* c = nullptr;
        if (TreeData* data = tree_data_of_graph(g); data != nullptr) {
            const bool cell = CellAt(data, x, y, &n, &c);
            data->last_entered_node = cell ? n : nullptr;
            data->last_entered_column = cell ? c : nullptr;
        }
        g->last_entered = _ui_tree_node_at(g, -9999, y);
        g->pointer_column = g->last_entered != nullptr ? g->pointer_column : nullptr;
        return 0;
    }
    const bool right = (flags & kRight) != 0;
    // A link of an HTML label with a callback of its own takes the press: no node is pressed.
    uiGraphNode* n = nullptr;
    if (_ui_html_hover_event(tree, right ? UI_RBUTTON_ARM_ACTION : UI_LBUTTON_ARM_ACTION, x, y) != 0) {
        g->flags |= kGraphClickSuppressed;
    } else {
        n = g->node_at(g, x, y);
        // A left press on a visible check box counts as a press on no node, so it neither selects
        // nor starts a drag. With n->x 40 and check_width 16, x 55 is on the box and x 56 is on
        // the node.
        if (n != nullptr && !right && g->check_boxes != 0 && (n->flags & kNodeCheckVisible) != 0 &&
            x < n->x + g->check_width) {
            n = nullptr;
        }
        g->drag_node = n;
    }
    if (Sensitive(n)) {
        // Records whether the node was selected before this press, so it must come before the
        // selecting below. The release and _ui_tree_finish_click read it to tell a fresh selection
        // from a click on a selected node.
        _ui_attr_modify(tree, k_MenuSelection, Selected(n) ? 1 : 0, 0);
        if (!right) {
            _ui_graph_set_current_node(g, n, 0, 0);
        }
    }
    // Forgets the drop node of an earlier drag, which the release leaves in place.
    g->drop_node = nullptr;
    SetName(tree, k_TreeDropNode, nullptr);
    if ((g->flags & kGraphClickSuppressed) != 0) {
        g->drag_node = nullptr;
        _ui_attr_modify(tree, kTreeDragEnabled, 0, 0);
        return 1;
    }
    const int p = g->selection_policy;
    int result = 1;
    if (right) {
        // A right press selects nothing here. The 1 lets tree_pane_press run the select action,
        // and clearing drag_node keeps later motion from starting a drag.
        result = RightSelects(tree, n) ? 1 : 0;
        SetName(tree, k_TreeCurrentNode, Sensitive(n) ? n : nullptr);
        g->last_entered = n;
        g->drag_node = nullptr;
        SetName(tree, k_TreeDragNode, nullptr);
        _ui_attr_modify(tree, kTreeDragEnabled, Int(tree, kValidDragSite), 0);
        return result;
    }
    if (Sensitive(n) && (n->flags & kNodeDragSite) != 0 && Int(tree, kValidDragSite) != 0) {
        SetName(tree, k_TreeDragNode, n);
        // The drag starts once the pointer leaves the node's row, as far as the pane shows it.
        const int left = std::max(n->x, g->x_offset), top = std::max(n->y, g->y_offset);
        // The row is clipped to the pane. A node at x 10 with width 100, in a pane showing x 30 to
        // 90, gives left 30 and width 60. The clamp to zero covers a node lying wholly outside the
        // pane.
        const int right_edge = std::min(n->x + n->width, g->x_offset + g->window_width);
        const int bottom = std::min(n->y + n->height, PaneBottom(g));
        const uiRect rect{left, top, std::max(0, right_edge - left), std::max(0, bottom - top)};
        _ui_dnd_arm(tree, x, y, &rect);
        if (p != 0) {
            // A node that is already selected is left alone, so pressing one of several selected
            // nodes keeps them all for the drag. Code 0 keeps the callbacks back until the click
            // is finished.
            if (!Selected(n)) {
                tree_select_node_step(g, n, flags, 0);
            }
            result = 0;
        }
        _ui_attr_modify(tree, kTreeDragEnabled, 1, 0);
        return result;
    }
    if (p != 0 && Sensitive(n)) {
        tree_select_node_step(g, n, flags, 0);
        result = 0;
    }
    g->drag_node = nullptr;
    SetName(tree, k_TreeDragNode, nullptr);
    // Here kTreeDragEnabled marks a click the release must report, set only if the press selected
    // a node. No drag can start from it, as drag_node is null.
    _ui_attr_modify(tree, kTreeDragEnabled, result == 0 ? 1 : 0, 0);
    return result;
}

// Finishes either a click or a drag. kTreeDragEnabled stands for an unreported click, and
// _ui_tree_drag_motion clears it when a drag begins, so one gesture is not reported as both. The
// result is 1 only for a drag that ends with both a dragged node and a drop node.
int _ui_tree_button_release(uiGraphTop* g, int x, int y, int flags) {
    const DBHandle tree = graph_component(g);
    _ui_attr_modify(tree, k_LastModifier, flags & 7, 0);
    int result = 0;
    if (Int(tree, kTreeDragEnabled) != 0) {
        _ui_attr_modify(tree, kTreeDragEnabled, 0, 0);
        if (Int(tree, k_TreeDragging) == 0) {
            // Code 131 reports a click on a node that was selected before the press. Code 132
            // reports a new selection, whose names are published first so that callbacks can read
            // them.
            if (Int(tree, k_MenuSelection) != 0) {
                _ui_tree_dispatch_select(g, 131);
            } else {
                tree_publish_selected_names(g);
                _ui_tree_dispatch_select(g, 132);
            }
        }
    }
    if (Int(tree, k_TreeDragging) != 0) {
        _ui_attr_modify(tree, k_TreeDragging, 0, 0);
        if (g->drag_node != nullptr && g->drop_node != nullptr) {
            tree_record_cursor_pos(g, x, y);
            SetName(tree, k_TreeDropNode, g->drop_node);
            tree_publish_selected_names(g);
            result = 1;
        }
    }
    g->drag_node = nullptr;
    StopAutoScroll(g);
    return result;
}

// Depends on drop_node, so callers set that first; without one it returns -1 and leaves the
// attribute alone. For a node at x 100 with width 200, x 150 gives 250 and x 90 gives -50. A size
// of zero gives 0 instead of a division by zero.
int tree_record_cursor_pos(uiGraphTop* g, int x, int y) {
    const uiGraphNode* n = g->drop_node;
    if (n == nullptr) {
        return -1;
    }
    // In thousandths of the node's size, as the cursor-position request turns them back into pixels.
    const int32_t pos[2] = {n->width > 0 ? (x - n->x) * 1000 / n->width : 0,
                            n->height > 0 ? (y - n->y) * 1000 / n->height : 0};
    return _ui_attr_modify(graph_component(g), k_CursorPos, intptr_t(pos), 2);
}

int _ui_tree_drag_motion(uiGraphTop* g, int x, int y, int flags) {
    const DBHandle tree = graph_component(g);
    _ui_attr_modify(tree, k_LastModifier, flags & 7, 0);
    // A drag from another component comes without a pressed node and goes straight to the drop lookup.
    if (Int(tree, k_TreeDragging) == 0 && g->drag_node != nullptr) {
        uiGraphNode* pressed = g->drag_node;
        // The drag layer runs DRAG as it starts the drag, once: the Tree's side is in place before.
        _ui_attr_modify(tree, k_TreeDragging, 1, 0);
        SetName(tree, k_TreeDragNode, pressed);
        tree_publish_selected_names(g);
        // The drag has not begun, or a callback replaced the pressed node. Only the dragging mark
        // is taken back: kTreeDragEnabled stays, so the release can still finish the click, and a
        // later motion tries again while drag_node is set.
        if (_ui_dnd_check_start(tree, x, y) != 0 || g->drag_node != pressed) {
            _ui_attr_modify(tree, k_TreeDragging, 0, 0);
            return 0;
        }
        // A drag is not a click: the release selects nothing more.
        _ui_attr_modify(tree, kTreeDragEnabled, 0, 0);
    }
    const bool inside = x >= g->x_offset && x < g->x_offset + g->window_width && y >= g->y_offset &&
                        y < PaneBottom(g);
    // Any x within the pane finds the row, so the pointer need not be on the label to drop on a
    // node.
    uiGraphNode* row = inside ? _ui_tree_node_at(g, -9999, y) : nullptr;
    if (row != nullptr) {
        if (row != g->drop_node) {
            SetDropNode(g, row);
        }
        // Runs on every motion, also within the same row, because the position in the node changes
        // although the drop node does not.
        tree_record_cursor_pos(g, x, y);
    } else {
        SetDropNode(g, nullptr);
    }
    if (Int(tree, kAutoHighlight) == 0) {
        StopAutoScroll(g);
        return 0;
    }
    // Called with a y outside the pane as well. Scrolling then goes on past the edge, and the step
    // makes the row it reveals the drop node in place of the null set above.
    CheckAutoScroll(g, y);
    return 0;
}

// Moves by one shown row and returns 1, or returns 0 at the end of the range. It clears the timer
// handle without killing a timer, which is right because both callers here have already let go of
// theirs.
int _ui_tree_autoscroll_step(uiGraphTop* g, int code) {
    const bool up = code == kScrollUp;
    if ((up && g->y_offset <= 0) || (!up && g->y_offset >= g->max_y_offset)) {
        g->autoscroll_timer = nullptr;
        g->autoscroll_code = 0;
        return 0;
    }
    uiGraphNode* edge = up ? tree_first_visible_node(g) : _ui_tree_last_visible_node(g);
    // The row to reveal is the shown neighbour just beyond the first or last row in view.
    uiGraphNode* n = edge != nullptr ? (up ? PrevShown(edge) : NextShown(edge)) : nullptr;
    if (n == nullptr) {
        g->autoscroll_timer = nullptr;
        g->autoscroll_code = 0;
        return 0;
    }
    _ui_graph_make_node_visible(g, n, 0, 1);
    // The drop node must be set before the position is recorded, as the recording reads it.
    // Passing the node's own corner gives the position 0, 0.
    SetDropNode(g, n);
    tree_record_cursor_pos(g, n->x, n->y);
    return 1;
}

// The dragging mark is cleared even if the tree has no data. The drop node is left as it is.
int _ui_tree_drag_cancel(DBHandle tree) {
    TreeData* data = tree_data_of(tree);
    _ui_attr_modify(tree, k_TreeDragging, 0, 0);
    if (data != nullptr && data->graph != nullptr) {
        data->graph->drag_node = nullptr;
        StopAutoScroll(data->graph);
    }
    return 0;
}

// Completes a pressed click before the button comes up. It needs both kTreeDragEnabled and a
// drag_node, so it does nothing after a press on a node that is no drag site.
int _ui_tree_finish_click(DBHandle tree) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr) {
        return 0;
    }
    uiGraphTop* g = data->graph;
    if (Int(tree, kTreeDragEnabled) == 0 || g->drag_node == nullptr) {
        return 0;
    }
    // The click ends here, so the release finishes none; the node stays the one dragged.
    _ui_attr_modify(tree, kTreeDragEnabled, 0, 0);
    uiGraphNode* n = g->drag_node;
    if (!Selected(n)) {
        // Zero flags make this a plain click, whatever modifiers the press had.
        int flags = 0;
        _ui_tree_select_by_click(data, n, &flags);
    }
    // Only a node that was unselected at the press is reported; one that was already selected has
    // nothing new to tell.
    if (Int(tree, k_MenuSelection) == 0) {
        tree_publish_selected_names(g);
        _ui_tree_dispatch_select(g, 131);
    }
    return 0;
}

namespace {

// A row repaints as the pointer comes and goes when its look shows the hover: the style's hover node
// part or row background, a visible check box, or an HTML label whose links show it.
bool HoverShows(uiGraphTop* g, uiGraphNode* m) {
    if (m == nullptr) {
        return false;
    }
    // A node's own style wins; zero means it has none, and then the tree's applies, with a
    // negative value taken as 0. The HTML test comes last because it has to fetch the label text.
    const int32_t own = m->detail()->extra().style_id;
    const int style = own != 0 ? own : std::max(0, _ui_attr_retrieve_int(graph_component(g), k_StyleID));
    return _ui_style_has_part(style, 174, 1) != 0 || _ui_style_has_part(style, 173, 0) != 0 ||
           (g->check_boxes != 0 && (m->flags & kNodeCheckVisible) != 0) || HtmlLabel(g, m);
}

} // namespace

int _ui_tree_hover(TreeData* data, int x, int y, int flags) {
    uiGraphTop* g = data->graph;
    const DBHandle tree = graph_component(g);
    const bool trigger = _ui_krn_action_is_set(tree, UI_TRIGGER_HIGHLIGHT_ACTION) == 1;
    if (Int(tree, kPopupHelpEnabled) != 0 && trigger) {
        _ui_attr_modify(tree, k_LastModifier, flags & 7, 0);
    }
    uiGraphNode* n = g->node_at(g, x, y);
    // Movement within one node only feeds the help bubble and the HTML links. The redraws and the
    // highlight callback below thus run once per change of node, including the change to no node.
    if (n == g->hovered) {
        _ui_help_bubble_event(uint32_t(tree), UI_HELP_MOVE);
        _ui_html_hover_event(tree, UI_MOVE_ACTION, x, y);
        return 0;
    }
    uiGraphNode* old = g->hovered;
    g->pointer_node = nullptr;
    g->pointer_column = nullptr;
    g->hovered = n;
    g->last_entered = n;
    if (Int(tree, kPopupHelpEnabled) != 0) {
        _ui_help_bubble_event(uint32_t(tree), UI_HELP_MOVE);
        const char16_t* help = n != nullptr ? _ui_graph_get_node_helptext(n) : nullptr;
        // A node without help text, or no node, writes an empty text, so the help of the previous
        // node does not remain.
        _ui_attr_modify(tree, kHelpText, intptr_t(help != nullptr ? help : u""), 0);
        _ui_help_bubble_event(uint32_t(tree), UI_HELP_TEXT_CHANGED);
    }
    // The exit comes before the enter, so the link state of the old label is ended before the new
    // one is looked up.
    _ui_html_hover_event(tree, UI_EXIT_ACTION, x, y);
    _ui_html_hover_event(tree, UI_ENTER_ACTION, x, y);
    // Check boxes show the hovered node; an HTML label is drawn again so that its links are found
    // where it lies and the hovered one shows.
    for (uiGraphNode* m : {old, n}) {
        if (HoverShows(g, m)) {
            graph_push_node_redraw(g, m);
        }
    }
    if (!graph_held(g)) {
        graph_flush_node_queue(g);
    }
    if (trigger) {
        _ui_tree_dispatch_select(g, 0);
        _ui_krn_callback(tree, UI_TRIGGER_HIGHLIGHT_ACTION);
    }
    return 0;
}

// The hover fields are cleared before the redraw, so the old row is painted without its hover
// look. The highlight callback runs here too, which lets a listener learn that no node is under
// the pointer.
int _ui_tree_pointer_leave(TreeData* data) {
    uiGraphTop* g = data->graph;
    const DBHandle tree = graph_component(g);
    uiGraphNode* old = g->hovered;
    g->hovered = nullptr;
    g->pointer_node = nullptr;
    g->pointer_column = nullptr;
    g->last_entered = nullptr;
    _ui_help_bubble_event(uint32_t(tree), UI_HELP_LEAVE);
    _ui_html_hover_event(tree, UI_EXIT_ACTION, 0, 0);
    if (HoverShows(g, old)) {
        graph_push_node_redraw(g, old);
        if (!graph_held(g)) {
            graph_flush_node_queue(g);
        }
    }
    if (_ui_krn_action_is_set(tree, UI_TRIGGER_HIGHLIGHT_ACTION) == 1) {
        _ui_krn_callback(tree, UI_TRIGGER_HIGHLIGHT_ACTION);
    }
    return 0;
}

// A left press toggles the cell, while a right press on a selected cell leaves it selected. The
// callback runs for every cell hit, whether or not the selection changed, and a miss returns 0
// without one.
int _ui_tree_select_cell_at(TreeData* data, int x, int y, int flags) {
    uiGraphNode* n = nullptr;
    TreeColumn* c = nullptr;
    if (!CellAt(data, x, y, &n, &c)) {
        return 0;
    }
    if (_ui_tree_cell_selected(data, n->detail()->name, c->name) == 0) {
        _ui_tree_set_cell_selected(data, n->detail()->name, c->name);
    } else if ((flags & kRight) == 0) {
        _ui_tree_set_cell_selected(data, "", "");
    }
    _ui_krn_callback(data->component, UI_TREE_CELL_SELECT_ACTION);
    return 1;
}

// Selects the cell outright instead of toggling, so an already selected cell is still selected
// when the callback runs.
int _ui_tree_activate_cell_at(TreeData* data, int x, int y) {
    uiGraphNode* n = nullptr;
    TreeColumn* c = nullptr;
    if (!CellAt(data, x, y, &n, &c)) {
        return 0;
    }
    _ui_tree_set_cell_selected(data, n->detail()->name, c->name);
    _ui_krn_callback(data->component, UI_TREE_CELL_ACTIVATE_ACTION);
    return 1;
}

// When kSelectByCell is on the result is 1 even if the point hit no cell, so the press counts as
// handled. A 0 means the tree does not select by cell.
int tree_cell_press_step(uiGraphTop* g, int x, int y, int flags, int activate) {
    TreeData* data = tree_data_of_graph(g);
    if (data == nullptr || _ui_attr_retrieve_int(data->component, kSelectByCell) == 0) {
        return 0;
    }
    if (activate != 0) {
        _ui_tree_activate_cell_at(data, x, y);
    } else {
        _ui_tree_select_cell_at(data, x, y, flags);
    }
    return 1;
}

namespace {

// With the style's row hover look the rows the pointer leaves and enters in the attribute window repaint.
void RedrawHoverRows(TreeData* data, uiGraphNode* old, uiGraphNode* now) {
    if (old == now || _ui_style_has_part(std::max(0, Int(data->component, k_StyleID)), 83, 1) == 0) {
        return;
    }
    for (uiGraphNode* n : {old, now}) {
        // A node with no tree row of its own is skipped, as is a null at either end of the move.
        if (uiTreeNode* row = n != nullptr ? tree_node_of(data, n) : nullptr) {
            tree_sysdep()->redraw_attr_row(data, row, 0);
        }
    }
}

} // namespace

int _ui_tree_attr_window_pointer(TreeData* data, int event, int x, int y, int flags) {
    uiGraphTop* g = data->graph;
    const DBHandle tree = data->component;
    const bool help = Int(tree, kPopupHelpEnabled) != 0;
    // Taken before pointer_node is overwritten below, since the row being left has to be repainted
    // too.
    uiGraphNode* old_row = g->pointer_node;
    if (event == UI_EXIT_ACTION) {
        data->last_entered_node = nullptr;
        data->last_entered_column = nullptr;
        g->pointer_node = nullptr;
        g->pointer_column = nullptr;
        _ui_attr_modify(tree, kHelpText, intptr_t(u""), 0);
        _ui_help_bubble_event(uint32_t(tree), UI_HELP_LEAVE);
        RedrawHoverRows(data, old_row, nullptr);
    } else {
        uiGraphNode* n = nullptr;
        TreeColumn* c = nullptr;
        // The result is not needed: a row without a column, or a column without a row, is a valid
        // pointer position here.
        CellAt(data, x, y, &n, &c);
        data->last_entered_node = n;
        data->last_entered_column = c;
        if (n == g->pointer_node && c == g->pointer_column) {
            _ui_help_bubble_event(uint32_t(tree), event == UI_ENTER_ACTION ? UI_HELP_ENTER : UI_HELP_MOVE);
        } else {
            g->pointer_node = n;
            g->pointer_column = c;
            if (help) {
                intptr_t text = 0;
                // Only a full cell has help of its own. Otherwise text stays 0 and an empty help
                // text replaces that of the cell just left.
                if (n != nullptr && c != nullptr) {
                    _ui_tree_get_cell_attr(data, n, c, kHelpText, &text);
                }
                const auto* shown = reinterpret_cast<const char16_t*>(text);
                _ui_attr_modify(tree, kHelpText, intptr_t(shown != nullptr ? shown : u""), 0);
                _ui_help_bubble_event(uint32_t(tree), UI_HELP_TEXT_CHANGED);
            }
            RedrawHoverRows(data, old_row, n);
        }
    }
    // Unlike _ui_tree_hover, this is not limited to changes: with kTracking set, every event
    // reaches the callback, including moves within one cell and the exit.
    if (Int(tree, kTracking) != 0 && _ui_krn_action_is_set(tree, UI_TRIGGER_HIGHLIGHT_ACTION) == 1) {
        _ui_attr_modify(tree, k_LastModifier, flags & 7, 0);
        _ui_krn_callback(tree, UI_TRIGGER_HIGHLIGHT_ACTION);
    }
    return 0;
}

int _ui_tree_drag_over(DBHandle tree, int x, int y, int* inside) {
    TreeData* data = tree_data_of(tree);
    if (inside != nullptr) {
        *inside = 0;
    }
    if (data == nullptr || data->graph == nullptr) {
        return 0;
    }
    uiGraphTop* g = data->graph;
    // Turns the component's coordinates into the pane's by taking off the decoration; the scroll
    // offsets are added in the call below. With a left decoration of 10 and x_offset 50, x 130
    // becomes 120 in the pane and 170 in the graph.
    const int px = x - Int(tree, k_LeftDecorDim), py = y - Int(tree, k_ListItemHeight);
    const bool in = px >= 0 && px < g->window_width && py >= 0 && py < g->window_height - g->hbar_height;
    if (inside != nullptr) {
        *inside = in ? 1 : 0;
    }
    // Motion outside the pane is passed on as well, since that is what clears the drop node and
    // keeps the automatic scrolling going.
    return _ui_tree_drag_motion(g, px + g->x_offset, py + g->y_offset, Int(tree, k_LastModifier));
}

int _ui_tree_drag_leave(DBHandle tree) {
    // The drop that may follow still reads _TreeDropNode: only the highlight goes.
    if (TreeData* data = tree_data_of(tree); data != nullptr && data->graph != nullptr) {
        uiGraphTop* g = data->graph;
        if (g->drop_node != nullptr && Int(tree, kAutoHighlight) != 0) {
            graph_push_node_redraw(g, g->drop_node);
        }
        // Assigned directly because SetDropNode would also empty the name attribute. The row is
        // queued before this, while it is still known, and flushed after it, so it is painted
        // without the highlight.
        g->drop_node = nullptr;
        StopAutoScroll(g);
        if (!graph_held(g)) {
            graph_flush_node_queue(g);
        }
    }
    return 0;
}
