// The Tree's pointer and key input: what the views hand over, in the graph's coordinates.
#pragma once

#include "ui/resources/db/db.h"
#include "ui/trees/tree.h"

// Pointer flags: bits 0-2 the modifier keys (0 Shift, 1 Ctrl), 0x8 a press in the attribute window,
// 0x10 the right button.
// 0 when the press ran the node's select request itself, 1 when the caller is to run the select
// action processing for it.
int _ui_tree_button_press(uiGraphTop*, int x, int y, int flags);
// A press as a pane hands it over: the press, then the select processing it asks for; in the
// attribute window (flag 0x8) that of the cell under SelectByCell, else that of the row.
// A press in a pane: the Tree's press, then the select processing; the processing's result (1 or
// 2048 when an expander or a check box took the press).
int tree_pane_press(uiGraphTop*, int x, int y, int flags);
// The right press at a shown node's row, or with a column at the node's cell in the attribute window
// (event 32774), then RBUTTON_ARM; other events as without a cell. 0 when the node is not shown or
// the column is not a visible one.
int tree_process_event(uiGraphTop*, int code, const char* node, const char* column);
// 1 when the release dropped the dragged node on another row.
int _ui_tree_button_release(uiGraphTop*, int x, int y, int flags);
int _ui_tree_drag_motion(uiGraphTop*, int x, int y, int flags);
// One step of the scroll during a drag (1000 up, 1001 down): 1 when it scrolled, 0 at the end.
int _ui_tree_autoscroll_step(uiGraphTop*, int code);
// A drag over the Tree at (x, y) of the component, from the drag and drop layer; *inside tells
// whether the point lies in the node pane.
int _ui_tree_drag_over(DBHandle component, int x, int y, int* inside);
int _ui_tree_drag_leave(DBHandle component);
int _ui_tree_drag_cancel(DBHandle component);
int _ui_tree_finish_click(DBHandle component);
// The click rule: 1 done, 0 nothing to do; the flags may be cleared.
int _ui_tree_select_by_click(TreeData*, uiGraphNode*, int* flags);
// Shift under policy 5: every sensitive node from the anchor to the node, in display order, joins the
// selection (the others stay); 1.
int tree_range_select_step(TreeData*, uiGraphNode*, int flags);
// The node select request: the click rule, then the select dispatch with the code.
int tree_select_node_step(uiGraphTop*, uiGraphNode*, int flags, int code);
int _ui_tree_hover(TreeData*, int x, int y, int flags);
int _ui_tree_pointer_leave(TreeData*);
// A press in the attribute window under SelectByCell: the cell at (x, y) becomes the selected cell, a
// second left press on it clears the selection; TREE_CELL_SELECT runs. 1 when there is a cell.
int _ui_tree_select_cell_at(TreeData*, int x, int y, int flags);
// An activating press there: the cell becomes the selected cell and TREE_CELL_ACTIVATE runs.
int _ui_tree_activate_cell_at(TreeData*, int x, int y);
// The pointer moving in (ENTER or 0), over, or out of (EXIT) the attribute window: the last-entered
// and pointer cells, the cell's help text, and TRIGGER_HIGHLIGHT with Tracking.
int _ui_tree_attr_window_pointer(TreeData*, int event, int x, int y, int flags);
// The attribute window's horizontal offset moved by the amount (kept within its range), the window
// scrolled by what it moved and its layout refreshed; 1.
int _ui_tree_attr_window_scroll_h(TreeData*, int amount);
// The shown node after or before the node in display order, null at the end.
uiGraphNode* tree_next_shown(uiGraphNode*);
uiGraphNode* tree_prev_shown(uiGraphNode*);
// The selected names into _SelectedNames.
void tree_publish_selected_names(uiGraphTop*);

// Type-ahead: the key's character joins the typed text (a new text after the caret blink time) and
// the next shown, sensitive label that begins with it becomes the current node. 1 when one did.
int tree_type_ahead(TreeData*, uint32_t key, uint32_t time);
// One navigation step of the current node by key code (4 collapse or parent, 5 expand or child,
// 6 previous, 7 next, 8 parent, 10 page up, 11 page down, 12 first, 14 last); 0 without a current node.
int tree_nav_step(TreeData*, int code, int modifiers);
// The navigation steps: the chosen node becomes current; 0 when there is no current node.
int tree_nav_parent(uiGraphTop*, int modifiers);
int tree_nav_next(uiGraphTop*, int modifiers);
int tree_nav_previous(uiGraphTop*, int modifiers);
int tree_nav_first(uiGraphTop*, int modifiers);
int tree_nav_last(uiGraphTop*, int modifiers);
int tree_nav_page_down(uiGraphTop*, int modifiers);
int tree_nav_page_up(uiGraphTop*, int modifiers);
int tree_nav_collapse_or_parent(uiGraphTop*, int modifiers);
int tree_nav_expand_or_child(uiGraphTop*, int modifiers);
// The navigation key with range selection under Shift; 1 when the graph took it.
int _ui_graph_process_key(uiGraphTop*, int code, int modifiers);
// Stores the pointer's place over the drop node in `_CursorPos`, in thousandths of the node's size.
int tree_record_cursor_pos(uiGraphTop*, int x, int y);
// A key word in the tree part (attr_window 0) or the attribute window: 1 when used, else whether a KEY
// action ran.
int tree_key_input(TreeData*, int attr_window, uint32_t key, uint32_t time);
// A key of the attribute window, which moves the selected cell (Ctrl is the key word's 0x2000000);
// Del and Backspace run TREE_CELL_DELETE, Return TREE_CELL_ACTIVATE. 1 when used.
int _ui_tree_attr_window_key(TreeData*, uint32_t key);

// The header row's events, as the header windows report them: 32769 pointer over a header, 32770
// press, 32771 motion while a border is dragged, 32772 release, 32773 a cancelled border drag, 32775
// the column position under x (the answer). x counts from the header window's left; attr_header is 1
// for the attribute window's header; modifiers carry the event's modifier nibble in bits 24-27.
int tree_header_event(TreeData*, int code, int x, int attr_header, int modifiers);
enum : int {
    kTreeHeaderOver = 32769,
    kTreeHeaderPress = 32770,
    kTreeHeaderResizeMotion = 32771,
    kTreeHeaderRelease = 32772,
    kTreeHeaderResizeCancel = 32773,
    kTreeRightPressAt = 32774,
    kTreeColumnAtX = 32775,
};
// The x of a pointer that left the header row: over no header.
constexpr int kNoHeaderX = -0x8000;
