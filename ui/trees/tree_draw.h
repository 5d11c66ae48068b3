// The Tree's window record and its painters: the frame, the panes' rows and links, the headers.
#pragma once

#include "ui/graphics/draw/gc.h"
#include "ui/kernel/methods.h"
#include "ui/trees/tree.h"

struct uiView;

// The Tree's font: _Font, else the system's default font; the null handle when there is none.
DBHandle tree_font(DBHandle tree);

struct TreeWindow {
    DBHandle component = DB_NULL_HANDLE;
    uiGraphTop* graph = nullptr;
    TreeData* data = nullptr;
    int32_t foreground = 21, background = 22, alternate = 255;
    bool own_background = false;
    uiView* main = nullptr;
    uiView* nodes = nullptr;
    uiView* attr = nullptr;
    uiView* attr_header = nullptr;
    uiView* node_header = nullptr;
    uiGC* painting[2] = {nullptr, nullptr}; // node area, attribute window, while each paints
    uiView* focused = nullptr;
};

struct TreeDrawContext {
    TreeWindow* window;
    int attr_pane;
};

void tree_get_colors(DBHandle component, TreeWindow*);
// The Tree's window record, null before it has one.
TreeWindow* tree_window_of(DBHandle component);
// The frame over `rect`, with the Tree's whole rectangle at `window` of the context; the fill and the
// scroll-bar corner are cut to `clip` (null: no cut). Either step may be left out by its flag.
int tree_draw_frame(DBHandle component, const uiRect* rect, const uiRect* window, const uiRect* clip, uiGC*,
                    int draw_frame, int fill);
// The draw_background and draw_foreground slots.
int tree_draw_background(DBHandle component, DBHandle asker, const ui_krn_rect* area, void* target,
                         const ui_krn_point* offset, void* paint);
int tree_draw_foreground(DBHandle component, void* target, void* paint);
// Focus gained or lost by a pane: the focus row redrawn, or both panes when selections hide unfocused.
void tree_focus_feedback(TreeWindow*, int cell);
void tree_repaint_area(TreeWindow*, int attr_pane, uiGC*, const uiRect* damaged);
// The headers of a pane painted offscreen at `area` of the context and copied there.
void tree_paint_header_window(TreeWindow*, int attr_pane, uiGC*, const uiRect* area);
// The attribute window's headers and the tree column's header in the rectangle.
void tree_draw_column_headers(DBHandle component, const uiRect* rect, uiGC*, const uiRect& tree_at);
void tree_draw_tree_header(DBHandle component, const uiRect* rect, uiGC*, const uiRect& tree_at);
// One header cell in its rectangle in the state given; `tree_at` places the Tree's top left in the
// context (the parent's background under a part the style lacks).
void tree_draw_header_cell(DBHandle component, int state, TreeColumn*, uiGC*, int flags, const uiRect* cell,
                           const uiRect& tree_at);
// While a header border is dragged, the 2-pixel line where it would land, inverted over its header.
void tree_paint_resize_line(TreeWindow*, int attr_pane, uiGC*);
void tree_paint_row_background(TreeDrawContext*, const uiRect*, uiGC*);
void tree_paint_bands(TreeWindow*, const uiRect*, uiGC*);
