// Reading the kernel's grid record for the layout engine: strips of an axis, cells by row and column,
// and storing 32-bit sums into its 16-bit fields.
#pragma once

#include "ui/kernel/grid.h"

#include <algorithm>
#include <cstdint>

namespace grid_record {

// The three geometry words of a strip and of a grid axis.
enum { kOrigin = 0, kSize = 1, kMin = 2 };

// Sums wider than the record's fields are clamped, never wrapped.
inline int16_t Clamp16(int64_t value) {
    return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

inline GridStrip* Strips(const Grid* grid, int axis) {
    return axis == 0 ? grid->cols : grid->rows;
}

inline int Count(const GridStrip* strip) {
    return strip != nullptr && strip->elements != nullptr && strip->count > 0 ? strip->count : 0;
}

inline int Count(const Grid* grid, int axis) {
    return Count(Strips(grid, axis));
}

inline bool HasCells(const Grid* grid) {
    return grid->cells != nullptr && Count(grid, 0) > 0 && Count(grid, 1) > 0;
}

inline GridCell& CellAt(const Grid* grid, int row, int column) {
    return grid->cells[row * Count(grid, 0) + column];
}

// The span of the cell's item along the axis (col_span for columns), at least 1.
inline int Span(const GridCell& cell, int axis) {
    const int span = axis == 0 ? cell.col_span : cell.row_span;
    return span > 1 ? span : 1;
}

inline bool HoldsComponent(const GridCell& cell) {
    return cell.kind == UI_CELL_COMPONENT || cell.kind == UI_CELL_HANDLE;
}

inline Grid* SubGrid(const GridCell& cell) {
    return cell.kind == UI_CELL_SUBGRID ? static_cast<Grid*>(cell.content) : nullptr;
}

} // namespace grid_record
