// The grid layout engine of the containers that arrange their children in rows and columns (Dialog,
// Layout, the pages of a Tab): it sizes a container's grid from its children's natural and minimum
// sizes, and places the children in the cells of the rectangle the container's content may use.
// Strip sums and shares are computed in 32 bits and clamped to the record's 16-bit range when stored.
// Main thread only.
#pragma once

#include "ui/kernel/grid.h"
#include "ui/resources/db/db.h"

// The grid record's look-ups under the names the containers use: the level (top grid or sub-grid)
// whose cell holds the component, the sub-grid of that name at any depth, and the level holding a
// sub-grid; each with the cell index, none when absent.
inline Grid* _ui_grid_find_component(Grid* grid, DBHandle component, int* index) {
    return _ui_grid_find_comp(grid, component, index);
}
inline Grid* _ui_grid_find_sub_grid(Grid* grid, const char* name, int* index) {
    return _ui_grid_find_grid(grid, name, index);
}
inline Grid* _ui_grid_find_parent_grid(Grid* grid, const Grid* sub_grid, int* index) {
    return _ui_grid_find_parent(grid, sub_grid, index);
}

// Modes of a layout run.
enum { UI_LAYOUT_SIZE = 0, UI_LAYOUT_PLACE = 1 };
// Passes of the strip measure: natural sizes, minimum sizes.
enum { UI_GRID_NATURAL = 0, UI_GRID_MINIMUM = 1 };
// Axis 0 is horizontal (columns), axis 1 vertical (rows).
enum { UI_GRID_HORZ = 0, UI_GRID_VERT = 1 };

// Sizing (mode 0: width and height ignored) stores the grid's natural totals as the container's
// _Width/_Height and its minimum totals as _MinWidth/_MinHeight; placement (mode 1) shares the
// content rectangle x, y, width, height among the strips and moves and resizes every child. Other
// modes do nothing. A failure is reported, not returned. resized_child (may be null) as for
// set_children_size_posn.
void _ui_adjust_layout(DBHandle container, int mode, int x, int y, int width, int height,
                       DBHandle* resized_child);
// The steps of _ui_adjust_layout; 0 (also for a container without a grid, reported) or -1.
int resize_layout(DBHandle container, int mode, int x, int y, int width, int height, DBHandle* resized_child);
// Measures the strips of one axis (pass 0 natural, 1 minimum) and shares the target among them (0:
// every strip keeps its measured size), then does the same for every sub-grid in the cells it covers.
// keep_init 0 refreshes the natural size of children that cannot reduce from their current size. 0,
// or -1 for an axis other than 0 and 1 or a failing sub-grid.
int distribute_strips(DBHandle container, Grid* grid, int axis, int target, int pass, int keep_init);
// The strip sizes of one axis from the cells (sub-grids measured in turn), stored in the grid; the
// axis total. weight_sum (may be null): the sum of the positive strip weights.
int measure_strips(DBHandle container, Grid* grid, int axis, int pass, int keep_init, int* weight_sum);
// The child's natural (pass 0) or minimum (pass 1) size along the axis; 0 for other passes.
int child_grid_size(DBHandle child, int pass, int axis, int keep_init);
// The gaps before and after the child along the axis: the container's offsets, each overridden by
// the child's own where set; scaled for the display.
void child_grid_offsets(DBHandle container, DBHandle child, int axis, int* lead, int* trail);
// Places the strips from x, y and every child in the cells it covers (mode 1 through the kernel's
// resize). When the container's _HaveChildResized turns true after a child, that child goes to
// resized_child (when given; null handle otherwise) and the rest of this grid level is not placed.
// 0 or -1.
int set_children_size_posn(DBHandle container, int mode, Grid* grid, int x, int y, DBHandle* resized_child);
// Mode 0: the container's minimum size and size from the grid's totals. 0 or -1 (reported).
int set_layout_size_posn(DBHandle container, int mode, Grid* grid);
// Mode 0 sets _Width/_Height (-1 reported on failure); mode 1 moves and resizes a shown component
// that is not a Dialog. 0 or -1.
int position_and_resize(DBHandle component, int mode, int x, int y, int width, int height);
