// The grid record of a container's Layout value inside a compiled resource:
// the grid's number or name, its two geometries, the column and row strips
// and the cells row by row, nested grids in place.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/compiled_buffer.h"
#include "ui/resources/manager/compiled_format.h"

#include <cstring>

namespace {

constexpr int kNamed = -1;
// Hostile files could nest grids until the stack ends; real dialogs nest a few levels.
constexpr int kMaxGridDepth = 64;
// The fewest bytes a strip record and a cell record take.
constexpr int kStripBytes = 10;
constexpr int kCellBytes = 4;

bool IsCovered(const GridCell& cell) {
    return (cell.flags & 5) == 4;
}

// A missing piece or buffer is reported under the function's own name.
bool Present(const void* piece, const char* what, DBXdrBuffer* buffer, const char* op) {
    if (!buffer) {
        _ui_msg_error(4, "%s: NULL file pointer", op);
        return false;
    }
    if (!piece) {
        _ui_msg_error(4, "%s: NULL %s pointer", op, what);
        return false;
    }
    return true;
}

int ReadGrid(Grid* grid, DBXdrBuffer* buffer, int depth);

int ReadCell(GridCell& cell, DBXdrBuffer* buffer, int depth) {
    static const char* const op = "_ui_grid_read_grid_information_from_file";
    unsigned char bytes[4] = {};
    for (unsigned char& byte : bytes) {
        if (!db_xdr_get_char(buffer, &byte)) {
            return 0;
        }
    }
    if (bytes[0] > 3) {
        return 0;
    }
    cell.flags = bytes[1];
    cell.col_span = bytes[2];
    cell.row_span = bytes[3];
    // Component cells of a resource name their components.
    const uint8_t kind = bytes[0] == 3 ? uint8_t(UI_CELL_COMPONENT) : bytes[0];
    if (IsCovered(cell) || kind == UI_CELL_EMPTY) {
        cell.kind = kind;
        return 1;
    }
    if (kind == UI_CELL_COMPONENT) {
        char* name = nullptr;
        if (!db_xdr_get_string(buffer, &name)) {
            return 0;
        }
        cell.kind = kind;
        cell.content = name;
        return 1;
    }
    // A grid is freed at its first cell, so a grid cell that is no origin would be lost.
    if (!(cell.flags & UI_CELL_FIRST)) {
        return 0;
    }
    auto* inner = static_cast<Grid*>(getmem_null(sizeof(Grid)));
    if (!inner) {
        _ui_msg_error(4, "%s: memory allocation failure", op);
        return 0;
    }
    std::memset(inner, 0, sizeof *inner);
    cell.kind = kind;
    cell.content = inner;
    return ReadGrid(inner, buffer, depth + 1);
}

// A covered cell takes the entry of the origin whose span holds it: its own copy of a name, or the
// origin's shared grid. Without such an origin the cell stays empty.
int FillCovered(Grid* grid) {
    const int cols = grid->cols->count;
    const int rows = grid->rows->count;
    for (int i = 0; i < rows * cols; ++i) {
        GridCell& cell = grid->cells[i];
        if (!IsCovered(cell)) {
            continue;
        }
        cell.kind = UI_CELL_EMPTY;
        cell.content = nullptr;
        for (int j = i - 1; j >= 0; --j) {
            const GridCell& origin = grid->cells[j];
            const int r = j / cols;
            const int c = j % cols;
            if ((origin.flags & 5) != 5 || !origin.content || i / cols >= r + origin.row_span ||
                i % cols < c || i % cols >= c + origin.col_span) {
                continue;
            }
            if (origin.kind == UI_CELL_COMPONENT) {
                cell.content = ct_strdup(static_cast<const char*>(origin.content));
                if (!cell.content) {
                    return 0;
                }
            } else {
                cell.content = origin.content;
            }
            cell.kind = origin.kind;
            break;
        }
    }
    return 1;
}

int ReadGrid(Grid* grid, DBXdrBuffer* buffer, int depth) {
    static const char* const op = "_ui_grid_read_grid_information_from_file";
    int16_t number = 0;
    if (depth > kMaxGridDepth || !db_xdr_get_int16(buffer, &number)) {
        return 0;
    }
    if (number == kNamed) {
        char* name = nullptr;
        if (!db_xdr_get_string(buffer, &name)) {
            return 0;
        }
        grid->name = name;
    } else if (number >= 0 && number < 1024) {
        grid->number = number;
    } else {
        return 0;
    }
    if (!_ui_grid_read_grid_geom_information_from_file(grid->geometry[0], buffer) ||
        !_ui_grid_read_grid_geom_information_from_file(grid->geometry[1], buffer) ||
        !_ui_grid_read_grid_strip_information_from_file(&grid->cols, buffer) ||
        !_ui_grid_read_grid_strip_information_from_file(&grid->rows, buffer)) {
        return 0;
    }
    const int64_t cells = int64_t(grid->cols->count) * grid->rows->count;
    if (cells * kCellBytes > db_xdr_left(buffer)) {
        return 0;
    }
    if (cells == 0) {
        return 1;
    }
    const int32_t bytes = static_cast<int32_t>(sizeof(GridCell) * cells);
    grid->cells = static_cast<GridCell*>(getmem_null(bytes));
    if (!grid->cells) {
        _ui_msg_error(4, "%s: Couldn't allocate xar array", op);
        return 0;
    }
    std::memset(grid->cells, 0, static_cast<size_t>(bytes));
    for (int64_t i = 0; i < cells; ++i) {
        if (!ReadCell(grid->cells[i], buffer, depth)) {
            return 0;
        }
    }
    return FillCovered(grid);
}

} // namespace

int _ui_grid_write_grid_geom_information_to_file(const int16_t* geometry, DBXdrBuffer* buffer) {
    if (!Present(geometry, "Grid", buffer, "_ui_grid_write_grid_geom_information_to_file")) {
        return 0;
    }
    return db_xdr_put_int16(buffer, geometry[0]) && db_xdr_put_int16(buffer, geometry[1]) &&
           db_xdr_put_int16(buffer, geometry[2]);
}

int _ui_grid_read_grid_geom_information_from_file(int16_t* geometry, DBXdrBuffer* buffer) {
    if (!Present(geometry, "Grid", buffer, "_ui_grid_read_grid_geom_information_from_file")) {
        return 0;
    }
    return db_xdr_get_int16(buffer, &geometry[0]) && db_xdr_get_int16(buffer, &geometry[1]) &&
           db_xdr_get_int16(buffer, &geometry[2]);
}

int _ui_grid_write_strip_geom_information_to_file(const GridStripElement* strip, DBXdrBuffer* buffer) {
    if (!Present(strip, "GridStrip", buffer, "_ui_grid_write_strip_geom_information_to_file")) {
        return 0;
    }
    return db_xdr_put_int16(buffer, strip->value) && db_xdr_put_int16(buffer, strip->value2) &&
           _ui_grid_write_grid_geom_information_to_file(strip->geometry, buffer);
}

int _ui_grid_read_strip_geom_information_from_file(GridStripElement* strip, DBXdrBuffer* buffer) {
    if (!Present(strip, "GridStrip", buffer, "_ui_grid_read_strip_geom_information_from_file")) {
        return 0;
    }
    return db_xdr_get_int16(buffer, &strip->value) && db_xdr_get_int16(buffer, &strip->value2) &&
           _ui_grid_read_grid_geom_information_from_file(strip->geometry, buffer);
}

int _ui_grid_write_grid_strip_information_to_file(const GridStrip* strips, DBXdrBuffer* buffer) {
    if (!Present(strips, "GridStrip", buffer, "_ui_grid_write_grid_strip_information_to_file") ||
        !db_xdr_put_int16(buffer, strips->count)) {
        return 0;
    }
    for (int i = 0; i < strips->count; ++i) {
        if (!_ui_grid_write_strip_geom_information_to_file(&strips->elements[i], buffer)) {
            return 0;
        }
    }
    return 1;
}

int _ui_grid_read_grid_strip_information_from_file(GridStrip** slot, DBXdrBuffer* buffer) {
    if (!Present(slot, "GridStrip", buffer, "_ui_grid_read_grid_strip_information_from_file")) {
        return 0;
    }
    int16_t count = 0;
    if (!db_xdr_get_int16(buffer, &count) || count < 0 ||
        int64_t(count) * kStripBytes > db_xdr_left(buffer)) {
        return 0;
    }
    auto* strip = static_cast<GridStrip*>(getmem_null(sizeof(GridStrip)));
    if (!strip) {
        return 0;
    }
    std::memset(strip, 0, sizeof *strip);
    *slot = strip;
    if (count == 0) {
        return 1;
    }
    const int32_t bytes = static_cast<int32_t>(sizeof(GridStripElement)) * count;
    strip->elements = static_cast<GridStripElement*>(getmem_null(bytes));
    if (!strip->elements) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        if (!_ui_grid_read_strip_geom_information_from_file(&strip->elements[i], buffer)) {
            return 0;
        }
    }
    strip->count = count;
    return 1;
}

int _ui_grid_write_grid_cell_information_to_file(const GridCell* cell, DBXdrBuffer* buffer) {
    if (!Present(cell, "GridCell", buffer, "_ui_grid_write_grid_cell_information_to_file")) {
        return 0;
    }
    if (!db_xdr_put_char(buffer, cell->kind) || !db_xdr_put_char(buffer, cell->flags) ||
        !db_xdr_put_char(buffer, cell->col_span) || !db_xdr_put_char(buffer, cell->row_span)) {
        return 0;
    }
    if (IsCovered(*cell)) {
        return 1;
    }
    if (cell->kind == UI_CELL_COMPONENT) {
        return db_xdr_put_string(buffer, static_cast<const char*>(cell->content));
    }
    if (cell->kind == UI_CELL_SUBGRID) {
        return _ui_grid_write_grid_information_to_file(static_cast<const Grid*>(cell->content), buffer);
    }
    if (cell->kind == UI_CELL_HANDLE) {
        // A component cell is stored by its component's key name.
        const char* name = db_key_name(DBHandle(reinterpret_cast<uintptr_t>(cell->content)));
        return db_xdr_put_string(buffer, name != nullptr ? name : "");
    }
    return 1;
}

int _ui_grid_read_grid_cell_information_from_file(GridCell* cell, DBXdrBuffer* buffer) {
    if (!Present(cell, "GridCell", buffer, "_ui_grid_read_grid_cell_information_from_file")) {
        return 0;
    }
    return ReadCell(*cell, buffer, 0);
}

int _ui_grid_write_grid_information_to_file(const Grid* grid, DBXdrBuffer* buffer) {
    if (!Present(grid, "ui_grid_t", buffer, "_ui_grid_write_grid_information_to_file")) {
        return 0;
    }
    const char* name = ui_grid_name(grid);
    // A grid without strips has none of either to store.
    const auto strips = [buffer](const GridStrip* list) {
        return list ? _ui_grid_write_grid_strip_information_to_file(list, buffer) : db_xdr_put_int16(buffer, 0);
    };
    if (!db_xdr_put_int16(buffer, name ? kNamed : static_cast<int>(grid->number)) ||
        (name && !db_xdr_put_string(buffer, name)) ||
        !_ui_grid_write_grid_geom_information_to_file(grid->geometry[0], buffer) ||
        !_ui_grid_write_grid_geom_information_to_file(grid->geometry[1], buffer) || !strips(grid->cols) ||
        !strips(grid->rows)) {
        return 0;
    }
    const int cells = (grid->cols ? grid->cols->count : 0) * (grid->rows ? grid->rows->count : 0);
    for (int i = 0; i < cells; ++i) {
        if (!grid->cells || !_ui_grid_write_grid_cell_information_to_file(&grid->cells[i], buffer)) {
            return 0;
        }
    }
    return 1;
}

int _ui_grid_read_grid_information_from_file(Grid* grid, DBXdrBuffer* buffer) {
    if (!Present(grid, "ui_grid_t", buffer, "_ui_grid_read_grid_information_from_file")) {
        return 0;
    }
    return ReadGrid(grid, buffer, 0);
}
