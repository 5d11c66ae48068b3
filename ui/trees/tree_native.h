// The Tree's own operations of the window system, one row per class level (0 without a display, 4
// with one): the attribute window, its rows, scrolling, focus, colours, headers, pane geometry.
#pragma once

#include "ui/resources/db/db.h"
#include "ui/trees/tree.h"

struct uiRect;
struct uiGC;

struct UiTreeSysdepOps {
    int (*create_attr_window)(DBHandle component, void* window, TreeData*);
    int (*draw_attr_row)(void* record, uiTreeNode* row);
    int (*redraw_attr_row)(TreeData*, uiTreeNode* row, int direct);
    int (*scroll_attr_window)(TreeData*, int kind, int amount);
    int (*relayout)(TreeData*);
    int (*set_focus)(TreeData*, int to_attr_window);
    int (*refresh_colours)(DBHandle component, int flags);
    int (*redraw_headers)(TreeData*);
    // Rectangles of the node area, its header, the attribute window and its header.
    int (*apply_geometry)(DBHandle component, int flags, const uiRect* rects, TreeData*);
    int (*modify)(DBHandle component, int attribute);
    int (*paint_pane)(void* view, uiGC*, const uiRect*, int attr_window);
};

// The row of the current level; a test may install its own (null restores the level's).
const UiTreeSysdepOps* tree_sysdep();
void tree_set_sysdep(const UiTreeSysdepOps*);
const UiTreeSysdepOps* tree_sysdep_level(int level);
// The graph's row of native operations (level 4).
const UiGraphSysdepOps* tree_graph_native_ops();
// Whether the node area or the attribute window of the Tree holds the keyboard focus.
bool tree_panes_hold_focus(DBHandle component);
