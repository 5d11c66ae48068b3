// The Tree's window record and its painters: the frame, the panes' rows and links, the headers.
#pragma once

#include "ui/graphics/draw/gc.h"
#include "ui/trees/tree.h"

struct uiView;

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
int tree_draw_frame(TreeWindow*, uiGC*, const uiRect* rect);
void tree_repaint_area(TreeWindow*, int attr_pane, uiGC*, const uiRect* damaged);
void tree_paint_header_window(TreeWindow*, int attr_pane, uiGC*, const uiRect* area);
// While a header border is dragged, the 2-pixel line where it would land, inverted over its header.
void tree_paint_resize_line(TreeWindow*, int attr_pane, uiGC*);
void tree_paint_row_background(TreeDrawContext*, const uiRect*, uiGC*);
void tree_paint_bands(TreeWindow*, const uiRect*, uiGC*);
