// The system-dependent operations of the graph, one row per class level (0 without a display, 4 with
// one), and the Tree routines the graph calls.
#pragma once

#include "ui/trees/graph.h"

struct uiGraphPoint {
    int x, y;
};

struct UiGraphSysdepOps {
    int (*destroy)(void* component);
    int (*draw_link_as_line)(uiGraphTop*, uiGraphLink*, const uiGraphPoint* points, int count);
    int (*draw_node)(uiGraphTop*, uiGraphNode*);
    int (*erase_link_as_line)(uiGraphTop*, uiGraphLink*, const uiGraphPoint* points, int count);
    int (*erase_node)(uiGraphTop*, uiGraphNode*);
    int (*scroll)(uiGraphTop*, int kind, int amount);
    int (*create)(void* parent, void* component, void** window);
};

// The row of the current level; a test may install a row of its own (null restores the level's).
const UiGraphSysdepOps* ui_graph_sysdep(void);
void ui_graph_set_sysdep(const UiGraphSysdepOps* ops);
const UiGraphSysdepOps* ui_graph_sysdep_level(int level);
// Draws a link's line at `pts` (two points, in window coordinates) through the current level: erased
// outside an area repaint, as the default link redraw draws. A failure is reported.
void graph_draw_link_line(uiGraphTop* g, uiGraphLink* l, const uiGraphPoint* pts);

// Tree routines the graph calls; the Tree class gives them their full bodies.
// Character and row metrics from the Tree's font; the node widths and row height follow.
void _ui_tree_measure(uiGraphTop*);
void _ui_tree_get_scrollbar_size(uiGraphTop*, int* vbar, int* hbar, int* attr_vbar, int* attr_hbar);
void tree_place_scroll_bar(uiGraphTop*, int bar);
void tree_update_scroll_bar(uiGraphTop*, int bar);
int tree_apply_geometry(uiGraphTop*);
void tree_place_all_cell_components(uiGraphTop*);
int tree_process_event(uiGraphTop*, int code);
// A press on the expander of an expanded (collapse) or collapsed (expand) node: the Tree's COLLAPSE
// or EXPAND, the node changed first when the Tree opens nodes itself; 1.
int tree_expander_collapse_step(uiGraphTop*, uiGraphNode*);
int tree_expander_expand_step(uiGraphTop*, uiGraphNode*);
// The Tree's steps for activating a node and a press on a link or on nothing (1 when handled).
int tree_activate_node_step(uiGraphTop*, uiGraphNode*, int flags);
int tree_empty_click_step(uiGraphTop*, int flags, int action);
int process_link_selection(uiGraphTop*, uiGraphLink*, int flags);
// A press in the attribute window under SelectByCell selects (or activates) the cell there: 1 when
// SelectByCell took the press, 0 when the press counts as one on the row.
int tree_cell_press_step(uiGraphTop*, int x, int y, int flags, int activate);
// The Tree's action of the code, for the select dispatch.
int tree_run_action(uiGraphTop*, int code);
// The SELECT action of the Tree; counted so that the delayed select can be observed.
int tree_run_select(uiGraphTop*);
int tree_select_count(void);
