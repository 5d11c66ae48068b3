// Growing a grid and putting an entry into it: an occupied cell keeps what it holds and is reported, the
// free cells of the span are still filled.
#include "ui/kernel/grid.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/msg/msg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A span is a signed byte of the cell record.
constexpr int kMaxSpan = 127;

int Count(const GridStrip* strip) {
    return strip != nullptr ? strip->count : 0;
}

// The elements start zeroed, so a column or row that is new to the grid has weight 0 until an
// entry sets it. The count is narrowed to 16 bits, so callers check its range beforehand.
GridStrip* NewStrip(int count) {
    auto* strip = static_cast<GridStrip*>(getmem_null(sizeof(GridStrip)));
    if (strip == nullptr) {
        return nullptr;
    }
    std::memset(strip, 0, sizeof *strip);
    strip->count = int16_t(count);
    if (count > 0) {
        const int32_t bytes = int32_t(sizeof(GridStripElement)) * count;
        strip->elements = static_cast<GridStripElement*>(getmem_null(bytes));
        if (strip->elements == nullptr) {
            freemem(strip);
            return nullptr;
        }
        std::memset(strip->elements, 0, size_t(bytes));
    }
    return strip;
}

// The strips moved up by the inserted ones, in a new strip list of the new count.
GridStrip* Shifted(const GridStrip* old, int count, int shift) {
    // The count must be at least the old count plus the shift, or the loop would write past the
    // elements; Place computes its counts that way. The old strip stays untouched, so a failed
    // insert can still keep it.
    GridStrip* strip = NewStrip(count);
    for (int i = 0; strip != nullptr && i < Count(old); ++i) {
        strip->elements[i + shift] = old->elements[i];
    }
    return strip;
}

struct Placement {
    int columns, rows;           // new counts
    int column_shift, row_shift; // inserted in front
    int first_column, first_row; // where the entry starts in the new grid
};

// With 3 columns, column -2 and h 1 give 5 columns: the old ones move to 2 to 4 and the entry
// starts at 0. Column 2 and h 3 also give 5, with no shift. Column -1 and h 3 give max(4, 3) = 4,
// so the entry covers columns 0 to 2 and reaches over two old columns, whose cells may be
// occupied.
Placement Place(const Grid* grid, int row, int column, int h, int v) {
    const int c = Count(grid != nullptr ? grid->cols : nullptr);
    const int r = Count(grid != nullptr ? grid->rows : nullptr);
    Placement p{};
    p.columns = column < 0 ? std::max(c - column, h) : std::max(column + h, c);
    p.rows = row < 0 ? std::max(r - row, v) : std::max(row + v, r);
    p.column_shift = column < 0 ? -column : 0;
    p.row_shift = row < 0 ? -row : 0;
    p.first_column = column < 0 ? 0 : column;
    p.first_row = row < 0 ? 0 : row;
    return p;
}

// `placed` counts the cells that took the entry.
int Insert(Grid** grid, uint8_t kind, void* content, int row, int column, int h, int v, int h_resize,
           int v_resize, int* placed) {
    static const char* const kName = "_ui_grid_insert_component";
    if (grid == nullptr || h < 1 || v < 1) {
        return -1;
    }
    if (h > kMaxSpan || v > kMaxSpan) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s - a span of %d columns and %d rows is above %d cells", kName, h,
                      v, kMaxSpan);
        return -1;
    }
    const Grid* old = *grid;
    const Placement p = Place(old, row, column, h, v);
    // The strips hold their counts as int16_t, so a larger grid could not be recorded.
    if (p.columns > INT16_MAX || p.rows > INT16_MAX) {
        return -1;
    }
    const int old_columns = Count(old != nullptr ? old->cols : nullptr);
    const int old_rows = Count(old != nullptr ? old->rows : nullptr);
    Grid* target = *grid;
    if (target == nullptr) {
        target = static_cast<Grid*>(getmem_null(sizeof(Grid)));
        if (target == nullptr) {
            return -1;
        }
        std::memset(target, 0, sizeof *target);
    }
    // All new arrays are obtained before the grid is changed, so a failed allocation leaves the
    // caller's grid as it was.
    const int32_t bytes = int32_t(sizeof(GridCell)) * p.columns * p.rows;
    auto* cells = static_cast<GridCell*>(getmem_null(bytes));
    GridStrip* columns = Shifted(target->cols, p.columns, p.column_shift);
    GridStrip* rows = Shifted(target->rows, p.rows, p.row_shift);
    if (cells == nullptr || columns == nullptr || rows == nullptr) {
        freemem(cells);
        if (columns != nullptr) {
            freemem(columns->elements);
            freemem(columns);
        }
        if (rows != nullptr) {
            freemem(rows->elements);
            freemem(rows);
        }
        if (*grid == nullptr) {
            freemem(target);
        }
        return -1;
    }
    std::memset(cells, 0, size_t(bytes));
    for (int y = 0; y < old_rows; ++y) {
        for (int x = 0; x < old_columns && target->cells != nullptr; ++x) {
            // The cell records are moved with their content pointers, so names and sub-grids
            // change arrays without being copied. That is why only the old array is freed below,
            // not what its cells hold.
            cells[(y + p.row_shift) * p.columns + x + p.column_shift] = target->cells[y * old_columns + x];
        }
    }
    // A single cell gets FIRST and LAST but not SPANNED, flags 3. An entry two columns wide gets 5
    // on its left cell and 6 on its right one.
    const bool spans = h > 1 || v > 1;
    int result = 0;
    for (int y = p.first_row; y < p.first_row + v; ++y) {
        for (int x = p.first_column; x < p.first_column + h; ++x) {
            GridCell& cell = cells[y * p.columns + x];
            if (cell.kind != UI_CELL_EMPTY) {
                _ui_msg_error(UI_MSG_APPLICATION, "%s - Attempt to add component to occupied cell\n", kName);
                result = -1;
                continue;
            }
            ++*placed;
            cell.kind = kind;
            cell.content = content;
            cell.flags =
                uint8_t((spans ? UI_CELL_SPANNED : 0) |
                        (y == p.first_row && x == p.first_column ? UI_CELL_FIRST : 0) |
                        (y == p.first_row + v - 1 && x == p.first_column + h - 1 ? UI_CELL_LAST : 0));
            cell.col_span = uint8_t(h);
            cell.row_span = uint8_t(v);
            // The weight belongs to the whole column or row, so the latest entry put there
            // replaces the weight set by earlier ones.
            columns->elements[x].value = int16_t(h_resize);
            rows->elements[y].value = int16_t(v_resize);
        }
    }
    freemem(target->cells);
    if (target->cols != nullptr) {
        freemem(target->cols->elements);
        freemem(target->cols);
    }
    if (target->rows != nullptr) {
        freemem(target->rows->elements);
        freemem(target->rows);
    }
    // The grid record keeps its address and only its arrays are exchanged, so pointers to the grid
    // held by a parent cell or a Layout stay valid. This point is reached with result -1 too, when
    // some cells were occupied.
    target->cells = cells;
    target->cols = columns;
    target->rows = rows;
    *grid = target;
    return result;
}

} // namespace

int _ui_grid_insert_component(Grid** grid, uint32_t component, int row, int column, int h, int v,
                              int h_resize, int v_resize) {
    int placed = 0;
    // The handle itself is stored in the pointer field. It is not an address, so it must be
    // neither dereferenced nor freed.
    return Insert(grid, UI_CELL_HANDLE, reinterpret_cast<void*>(uintptr_t(component)), row, column, h, v,
                  h_resize, v_resize, &placed);
}

int _ui_grid_insert_sub_grid(Grid** grid, const char* name, int row, int column, int h, int v, int h_resize,
                             int v_resize) {
    if (name == nullptr) {
        return -1;
    }
    Grid* inner = nullptr;
    int placed = 0;
    // An insert of an empty entry into no grid builds a grid of one row and one column, both with
    // weight 1.
    if (Insert(&inner, UI_CELL_EMPTY, nullptr, 0, 0, 1, 1, 1, 1, &placed) != 0) {
        return -1;
    }
    // The insert marked the cell as first and last of an entry; it holds nothing, so the marks are
    // taken off again.
    inner->cells[0].flags = 0;
    const size_t length = std::strlen(name);
    auto* copy = static_cast<char*>(getmem_null(int32_t(length + 1)));
    if (copy == nullptr) {
        _ui_free_grid(inner);
        return -1;
    }
    std::memcpy(copy, name, length + 1);
    inner->name = copy;
    // Insert only adds to the counter, and the call that made the inner grid has already raised it
    // to 1.
    placed = 0;
    const int result = Insert(grid, UI_CELL_SUBGRID, inner, row, column, h, v, h_resize, v_resize, &placed);
    // The cells that took it own it now.
    if (placed == 0) {
        // With no cell taken, nobody else points at the new grid. If at least one cell took it, it
        // stays in the grid even though the result may be -1, and freeing it here would leave that
        // cell dangling.
        _ui_free_grid(inner);
    }
    return result;
}

const char* _ui_grid_get_name(const Grid* grid) {
    // One text serves all calls, so a caller that needs two generated names at a time has to copy
    // the first.
    static std::string text;
    if (grid == nullptr) {
        return nullptr;
    }
    if (const char* name = ui_grid_name(grid)) {
        return name;
    }
    // A grid without name text and with number 7 is shown as "anon_7"; FindGrid compares against
    // this form too.
    text = "anon_" + std::to_string(grid->number);
    return text.c_str();
}

int _ui_grid_get_size(const Grid* grid, int* rows, int* columns) {
    const int r = grid != nullptr ? Count(grid->rows) : 0;
    const int c = grid != nullptr ? Count(grid->cols) : 0;
    if (rows != nullptr) {
        *rows = r;
    }
    if (columns != nullptr) {
        *columns = c;
    }
    return 0;
}
