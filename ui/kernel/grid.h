// The grid record of a container's Layout attribute: column and row strips and
// the cells that hold components or subgrids.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// Grids nest no deeper than this; a deeper one is treated as damaged.
inline constexpr int kGridMaxDepth = 64;

struct GridStripElement {
    int16_t geometry[3];
    int16_t value;
    int16_t value2;
};

struct GridStrip {
    GridStripElement* elements;
    int16_t count;
};

// Cell content kinds and span flags.
// A component cell names its component; a handle cell holds the component itself.
enum { UI_CELL_EMPTY = 0, UI_CELL_COMPONENT = 1, UI_CELL_SUBGRID = 2, UI_CELL_HANDLE = 3 };
enum { UI_CELL_FIRST = 1, UI_CELL_LAST = 2, UI_CELL_SPANNED = 4 };

struct GridCell {
    void* content; // a component name (owned) or a subgrid
    uint8_t kind;
    uint8_t flags;
    uint8_t col_span;
    uint8_t row_span;
};

struct Grid {
    int16_t geometry[2][3];
    GridStrip* cols;
    GridStrip* rows;
    GridCell* cells; // rows x columns, row by row
    int32_t number;  // 0 to 1023: the grid's number when it has no name text
    char* name;      // the grid's own name text (owned), or null
};

inline const char* ui_grid_name(const Grid* grid) {
    return grid->name;
}

// A copy with the same cells and strip weights, its geometry zeroed; component cells become name cells
// (resolved later in the copy's device), a spanning sub-grid is copied once. The device is unused.
// Null on failure.
Grid* _ui_copy_grid(const Grid* grid, void* device);
// Frees a grid that the caller owns, its strips, names and subgrids.
void _ui_free_grid(Grid* grid);

// Puts the component (or a new sub-grid of that name) into the grid at row and column, spanning h
// columns and v rows; a negative column or row inserts that many columns or rows in front. The grid
// is made or grown as needed. An occupied cell keeps its entry and is reported, the free cells of the
// span are filled all the same: -1. 0 otherwise.
int _ui_grid_insert_component(Grid** grid, uint32_t component, int row, int column, int h, int v,
                              int h_resize, int v_resize);
int _ui_grid_insert_sub_grid(Grid** grid, const char* name, int row, int column, int h, int v, int h_resize,
                             int v_resize);
// The grid's name text, or "anon_<number>" (valid until the next call).
const char* _ui_grid_get_name(const Grid* grid);
// Rows and columns, 0 for no grid.
int _ui_grid_get_size(const Grid* grid, int* rows, int* columns);

// The innermost grid holding the component (depth first through sub-grids), with the cell's index; a
// name cell matches by name while the component has no device, else it is resolved. Null: not found.
Grid* _ui_grid_find_comp(Grid* grid, DBHandle component, int* index);
int _ui_comp_in_grid(Grid* grid, DBHandle component);
// The sub-grid of that displayed name, with its cell's index in the grid holding it.
Grid* _ui_grid_find_grid(Grid* grid, const char* name, int* index);
// The grid whose cell holds the sub-grid, with that cell's index.
Grid* _ui_grid_find_parent(Grid* grid, const Grid* sub, int* index);
// The component of a cell; a name cell is resolved in the component's device and becomes a component
// cell. Null for other cells and names not found (reported).
DBHandle _ui_grid_comp_id_from_cell(DBHandle component, GridCell* cell);
// Removes the component with its whole span, then the rows and columns left empty and sub-grids left
// without cells; an emptied grid is freed and *grid cleared. 1 removed, 0 not found, -1 no grid.
int _ui_grid_delete_component(Grid** grid, DBHandle component);
// Puts the new component where the old one stands (every cell of a span); 0 or -1.
int _ui_grid_replace_component(Grid** grid, DBHandle old_component, DBHandle new_component);
// The next component from the component (null: from the grid's end) in the key's direction (kind 4
// left and 5 right wrap within the row, 6 up and 7 down leave into the parent grid); null for none.
DBHandle _ui_grid_next_component(Grid* grid, DBHandle component, int key);
// The resize weight of the component's row (direction 1) or column, 0 when fixed; -1 no grid, -2 not
// found.
int _ui_grid_get_sizeability(Grid* grid, DBHandle component, int direction);
// 1 set, 0 not.
int _ui_grid_set_sizeability(Grid* grid, DBHandle component, int direction, int weight);
// The sum of the positive weights of the rows (direction 1) or columns of the grid, or of the sub-grid
// holding the component.
int _ui_grid_sizeability(Grid* grid, DBHandle component, int direction);

// Renames every name and component cell to name + separator + suffix (prefix + separator + name) and
// resolves it in the device: found, a component cell; not, a name cell owning the new text.
int _ui_grid_suffix_names(DBHandle device, Grid* grid, char separator, const char* suffix);
void _ui_grid_prefix_names(DBHandle device, Grid* grid, char separator, const char* prefix);

// The grid held by the component's Layout, null for none.
Grid* _ui_krn_layout_grid(DBHandle component);
// Inserts the component into its parent's grid (into the named sub-grid when one is given); a grid
// made by the insert is stored in the parent's Layout. The insert's result, or -1 (reported).
int _ui_krn_grid_insert(DBHandle component, const char* sub_grid, int row, int column, int h, int v,
                        int h_resize, int v_resize);
// Removes the component from its parent's grid; 0 or -1.
int _ui_krn_grid_delete(DBHandle component);
// 1 when the logical parent's grid holds the component.
int _ui_krn_comp_in_grid(DBHandle component);
// Makes a sub-grid in the component's grid from (attribute, value) pairs ending with 0: the placement
// attributes only; 0 or -1.
int _ui_krn_create_sub_grid(DBHandle component, const char* name, ...);
