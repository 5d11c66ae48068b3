// The grid record of a container's Layout attribute: column and row strips and
// the cells that hold components or subgrids.
#pragma once

#include <cstdint>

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
    intptr_t name;   // below 1024 a number, else the address of the name
};

inline const char* ui_grid_name(const Grid* grid) {
    return grid->name >= 1024 ? reinterpret_cast<const char*>(grid->name) : nullptr;
}

// A deep copy for a device (the device record may be null); null on failure.
Grid* _ui_copy_grid(const Grid* grid, void* device);
// Frees a grid that the caller owns, its strips, names and subgrids.
void _ui_free_grid(Grid* grid);

// Puts the component (or a new sub-grid of that name) into the grid at row and column, spanning h
// columns and v rows; a negative column or row inserts that many columns or rows in front. The grid
// is made or grown as needed. When a covered cell is occupied, each such cell is reported and nothing
// changes: -1. 0 otherwise.
int _ui_grid_insert_component(Grid** grid, uint32_t component, int row, int column, int h, int v,
                              int h_resize, int v_resize);
int _ui_grid_insert_sub_grid(Grid** grid, const char* name, int row, int column, int h, int v, int h_resize,
                             int v_resize);
// The grid's name text, or "anon_<number>" (valid until the next call).
const char* _ui_grid_get_name(const Grid* grid);
// Rows and columns, 0 for no grid.
int _ui_grid_get_size(const Grid* grid, int* rows, int* columns);
