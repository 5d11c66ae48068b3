// Finding, removing, replacing and stepping between the entries of a grid, and the sizeability of its
// rows and columns.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/msg/msg.h"

#include <cstring>

namespace {

int Columns(const Grid* grid) {
    return grid != nullptr && grid->cols != nullptr ? grid->cols->count : 0;
}

int Rows(const Grid* grid) {
    return grid != nullptr && grid->rows != nullptr ? grid->rows->count : 0;
}

// A grid without a cell array counts as having no cells, so loops bounded by this may index
// grid->cells freely, and a null grid is passed over.
int Cells(const Grid* grid) {
    return grid != nullptr && grid->cells != nullptr ? Columns(grid) * Rows(grid) : 0;
}

// A covered cell of a span that is not its origin.
bool Covered(const GridCell& cell) {
    // Flags 4 (inside) and 6 (last cell) are covered; 5 (first of a span) and 3 (single cell) are
    // not.
    return (cell.flags & (UI_CELL_FIRST | UI_CELL_SPANNED)) == UI_CELL_SPANNED;
}

bool HasDevice(DBHandle component) {
    return _ui_krn_get_device_value(component) != DB_NULL_HANDLE;
}

// Whether the cell holds the component, resolving a name cell in the component's device.
bool Holds(GridCell* cell, DBHandle component) {
    // This test can change the cell: with a device, a name cell that resolves becomes a handle
    // cell, even when it turns out to hold some other component.
    if (cell->kind == UI_CELL_HANDLE) {
        return DBHandle(uintptr_t(cell->content)) == component;
    }
    if (cell->kind != UI_CELL_COMPONENT || cell->content == nullptr) {
        return false;
    }
    if (!HasDevice(component)) {
        const char* name = _ui_krn_component_name(component);
        return name != nullptr && std::strcmp(name, static_cast<const char*>(cell->content)) == 0;
    }
    return _ui_grid_comp_id_from_cell(component, cell) == component;
}

// Searches row by row and goes down into a sub-grid before looking at the next cell. The index
// counts cells of the returned grid, not of the one the search began in, and is written only on
// success. For a spanning component it is the first matching cell in row order.
Grid* FindComp(Grid* grid, DBHandle component, int* index, int depth) {
    if (depth > kGridMaxDepth) {
        return nullptr;
    }
    for (int i = 0; i < Cells(grid); ++i) {
        GridCell& cell = grid->cells[i];
        if (cell.kind == UI_CELL_SUBGRID) {
            if (!Covered(cell)) {
                if (Grid* inner = FindComp(static_cast<Grid*>(cell.content), component, index, depth + 1)) {
                    return inner;
                }
            }
        } else if (Holds(&cell, component)) {
            *index = i;
            return grid;
        }
    }
    return nullptr;
}

// A sub-grid is compared before its own content is searched, so of two grids with the same name an
// outer one wins over those nested in it.
Grid* FindGrid(Grid* grid, const char* name, int* index, int depth) {
    if (depth > kGridMaxDepth) {
        return nullptr;
    }
    for (int i = 0; i < Cells(grid); ++i) {
        const GridCell& cell = grid->cells[i];
        if (cell.kind != UI_CELL_SUBGRID || Covered(cell) || cell.content == nullptr) {
            continue;
        }
        auto* inner = static_cast<Grid*>(cell.content);
        // For a grid without name text this call rewrites the shared text of _ui_grid_get_name. A
        // name passed in must therefore be a copy, not that function's own result for an unnamed
        // grid.
        if (std::strcmp(_ui_grid_get_name(inner), name) == 0) {
            *index = i;
            return inner;
        }
        if (Grid* deeper = FindGrid(inner, name, index, depth + 1)) {
            return deeper;
        }
    }
    return nullptr;
}

// Compares addresses, not names, so it also works for unnamed grids. The index is that of the
// origin cell of the sub-grid's span.
Grid* FindParent(Grid* grid, const Grid* sub, int* index, int depth) {
    if (depth > kGridMaxDepth) {
        return nullptr;
    }
    for (int i = 0; i < Cells(grid); ++i) {
        const GridCell& cell = grid->cells[i];
        if (cell.kind != UI_CELL_SUBGRID || Covered(cell)) {
            continue;
        }
        if (cell.content == sub) {
            *index = i;
            return grid;
        }
        if (Grid* parent = FindParent(static_cast<Grid*>(cell.content), sub, index, depth + 1)) {
            return parent;
        }
    }
    return nullptr;
}

// Frees a name text but not a sub-grid: several cells may share one, so RemoveSpan frees it once
// beforehand. The zeroed cell is UI_CELL_EMPTY.
void ClearCell(GridCell& cell) {
    if (cell.kind == UI_CELL_COMPONENT) {
        freemem(cell.content);
    }
    std::memset(&cell, 0, sizeof cell);
}

// Takes out strip `at` of the list; the list's elements are freed when none is left.
void RemoveStrip(GridStrip* strip, int at) {
    // Taking out strip 1 of 3 moves element 2 to place 1 and leaves a count of 2. The strip record
    // itself survives a count of 0, which is how Empty recognises the grid.
    for (int i = at; i + 1 < strip->count; ++i) {
        strip->elements[i] = strip->elements[i + 1];
    }
    if (--strip->count == 0) {
        freemem(strip->elements);
        strip->elements = nullptr;
    }
}

bool ColumnEmpty(const Grid* grid, int column) {
    for (int r = 0; r < Rows(grid); ++r) {
        if (grid->cells[r * Columns(grid) + column].kind != UI_CELL_EMPTY) {
            return false;
        }
    }
    return true;
}

bool RowEmpty(const Grid* grid, int row) {
    for (int c = 0; c < Columns(grid); ++c) {
        if (grid->cells[row * Columns(grid) + c].kind != UI_CELL_EMPTY) {
            return false;
        }
    }
    return true;
}

// Packs the kept cells towards the front of the same array. With 3 columns and 2 rows, removing
// column 1 keeps cells 0, 2, 3 and 5 in places 0 to 3. The old column count is needed throughout,
// so the strip goes last.
void RemoveColumn(Grid* grid, int column) {
    const int columns = Columns(grid);
    const int rows = Rows(grid);
    int to = 0;
    for (int i = 0; i < columns * rows; ++i) {
        if (i % columns != column) {
            grid->cells[to++] = grid->cells[i];
        }
    }
    RemoveStrip(grid->cols, column);
}

void RemoveRow(Grid* grid, int row) {
    const int columns = Columns(grid);
    // With 4 columns and 3 rows, removing row 1 moves cells 8 to 11 onto 4 to 7. The ranges may
    // overlap, hence memmove, and the row count must still be the old one here.
    std::memmove(grid->cells + row * columns, grid->cells + (row + 1) * columns,
                 sizeof(GridCell) * size_t((Rows(grid) - row - 1) * columns));
    RemoveStrip(grid->rows, row);
}

// Whether the cell holds the same entry as the span's first cell; the cells of a spanning name each
// own a copy of the name.
bool SameEntry(const GridCell& cell, const GridCell& first) {
    if (cell.kind != first.kind || cell.kind == UI_CELL_EMPTY) {
        return false;
    }
    if (cell.kind == UI_CELL_COMPONENT) {
        return cell.content != nullptr && first.content != nullptr &&
               std::strcmp(static_cast<const char*>(cell.content), static_cast<const char*>(first.content)) == 0;
    }
    // Handle cells and sub-grid cells carry the same value in the whole span, so comparing the
    // field is enough.
    return cell.content == first.content;
}

// Clears the span that starts at the cell, then takes out the columns and rows of the span that hold
// nothing any more. Only the cells holding the entry are cleared: when an insert met an occupied cell,
// that cell kept another entry.
void RemoveSpan(Grid* grid, int index) {
    const int columns = Columns(grid);
    const int row = index / columns;
    const int column = index % columns;
    // A copy, because sizes and content are still needed after the cell has been changed. For a
    // name cell the copy's content is the text of the cell itself, not a duplicate.
    const GridCell first = grid->cells[index];
    // A span recorded as 0 is handled as a single cell.
    const int h = first.col_span < 1 ? 1 : first.col_span;
    const int v = first.row_span < 1 ? 1 : first.row_span;
    if (first.kind == UI_CELL_SUBGRID) {
        _ui_free_grid(static_cast<Grid*>(first.content));
        // No cell may keep the freed sub-grid, also one outside the span's rectangle.
        for (int i = 0; i < Cells(grid); ++i) {
            if (i != index && SameEntry(grid->cells[i], first)) {
                // Plain zeroing instead of a free: the sub-grid these cells shared is already
                // gone, and only the pointer values are compared.
                std::memset(&grid->cells[i], 0, sizeof(GridCell));
            }
        }
    }
    for (int r = row; r < row + v && r < Rows(grid); ++r) {
        for (int c = column; c < column + h && c < columns; ++c) {
            const int at = r * columns + c;
            if (at != index && SameEntry(grid->cells[at], first)) {
                ClearCell(grid->cells[at]);
            }
        }
    }
    // Cleared last, because SameEntry reads the name text this cell owns while it compares the
    // other cells of the span.
    ClearCell(grid->cells[index]);
    // Going from the highest column down keeps the numbers of the columns still to be tested
    // valid; the rows are done the same way. A column that another entry still uses stays.
    for (int c = column + h - 1; c >= column; --c) {
        if (c < Columns(grid) && ColumnEmpty(grid, c)) {
            RemoveColumn(grid, c);
        }
    }
    for (int r = row + v - 1; r >= row; --r) {
        if (r < Rows(grid) && RowEmpty(grid, r)) {
            RemoveRow(grid, r);
        }
    }
}

// Either strip running out is enough: once the last column is gone there are no cells left,
// whatever the row count says.
bool Empty(const Grid* grid) {
    return Columns(grid) == 0 || Rows(grid) == 0;
}

// In a grid of 3 columns, index 7 is row 2, column 1. Direction 1 gives the row's strip, any other
// value the column's. The grid must have columns, which holds for an index found by a search.
GridStripElement* StripOf(Grid* grid, int index, int direction) {
    const int columns = Columns(grid);
    return direction == 1 ? &grid->rows->elements[index / columns] : &grid->cols->elements[index % columns];
}

// Weights of 2, 0, -1 and 3 add up to 5: a negative weight counts as fixed instead of reducing the
// sum.
int SumWeights(const GridStrip* strip) {
    int sum = 0;
    for (int i = 0; strip != nullptr && i < strip->count; ++i) {
        if (strip->elements[i].value > 0) {
            sum += strip->elements[i].value;
        }
    }
    return sum;
}

// Where a step through the grids stands.
struct GridPlace {
    Grid* grid;
    int row;
    int column;
};

// The kind sits in bits 16 to 23: a key of 0x50001 gives 5, a step to the right.
int KindOf(int key) {
    return (key >> 16) & 0xFF;
}

// The four values must stay consecutive with kLeft lowest and kDown highest, since
// _ui_grid_next_component checks the range by its ends.
enum { kLeft = 4, kRight = 5, kUp = 6, kDown = 7 };

// The end a walk in this direction enters a grid at: the last cell going left or up, else the first.
GridPlace Entry(Grid* grid, int kind) {
    // For a grid without cells this can give row or column -1, so callers test Empty before they
    // use the place.
    const bool back = kind == kLeft || kind == kUp;
    return {grid, back ? Rows(grid) - 1 : 0, back ? Columns(grid) - 1 : 0};
}

// One step; false when it leaves the top grid or cannot move.
bool Step(Grid* top, GridPlace* at, int kind) {
    // Each round climbs at most one grid, so the bound equals the deepest nesting allowed.
    for (int depth = 0; depth <= kGridMaxDepth; ++depth) {
        const int columns = Columns(at->grid);
        switch (kind) {
        case kLeft:
        case kRight:
            if (columns <= 1) {
                return false;
            }
            // Adding columns - 1 steps left without a negative remainder: from column 0 of 4 it
            // gives 3 % 4 = 3. A sideways step therefore stays in its row and does not leave a
            // sub-grid.
            at->column = (at->column + (kind == kLeft ? columns - 1 : 1)) % columns;
            return true;
        case kUp:
        case kDown:
            at->row += kind == kUp ? -1 : 1;
            if (at->row >= 0 && at->row < Rows(at->grid)) {
                return true;
            }
            break;
        default:
            return false;
        }
        // Out of this grid: go on from the sub-grid's cell in the grid that holds it.
        int index = 0;
        // The place becomes the cell that holds the sub-grid, and the next round applies the same
        // up or down step from there. Leaving the top grid ends the walk.
        Grid* parent = at->grid == top ? nullptr : FindParent(top, at->grid, &index, 0);
        if (parent == nullptr) {
            return false;
        }
        *at = {parent, index / Columns(parent), index % Columns(parent)};
    }
    return false;
}

} // namespace

// The search writes the index without a null test, so it gets a local one. A caller that passes an
// index reads -1 when nothing was found.
Grid* _ui_grid_find_comp(Grid* grid, DBHandle component, int* index) {
    int found = -1;
    Grid* holder = grid != nullptr ? FindComp(grid, component, &found, 0) : nullptr;
    if (index != nullptr) {
        *index = found;
    }
    return holder;
}

int _ui_comp_in_grid(Grid* grid, DBHandle component) {
    return _ui_grid_find_comp(grid, component, nullptr) != nullptr ? 1 : 0;
}

Grid* _ui_grid_find_grid(Grid* grid, const char* name, int* index) {
    int found = -1;
    Grid* sub = grid != nullptr && name != nullptr ? FindGrid(grid, name, &found, 0) : nullptr;
    if (index != nullptr) {
        *index = found;
    }
    return sub;
}

Grid* _ui_grid_find_parent(Grid* grid, const Grid* sub, int* index) {
    int found = -1;
    Grid* parent = grid != nullptr && sub != nullptr ? FindParent(grid, sub, &found, 0) : nullptr;
    if (index != nullptr) {
        *index = found;
    }
    return parent;
}

// The component serves only to pick the device for the lookup; the result may be a different
// component. A name that is not found leaves the cell unchanged, so a later call tries it again.
DBHandle _ui_grid_comp_id_from_cell(DBHandle component, GridCell* cell) {
    static const char* const kName = "_ui_grid_comp_id_from_cell";
    if (cell == nullptr) {
        return DB_NULL_HANDLE;
    }
    if (cell->kind == UI_CELL_HANDLE) {
        return DBHandle(uintptr_t(cell->content));
    }
    if (cell->kind != UI_CELL_COMPONENT || cell->content == nullptr) {
        return DB_NULL_HANDLE;
    }
    const DBHandle device = _ui_krn_get_device_value(component);
    if (device == DB_NULL_HANDLE) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: no device specific for component lookup", kName);
        return DB_NULL_HANDLE;
    }
    auto* name = static_cast<char*>(cell->content);
    const DBHandle found = _ui_krn_find_instance(device, name);
    if (found == DB_NULL_HANDLE) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: missing child '%s'", kName, name);
        return DB_NULL_HANDLE;
    }
    // The text is released only after the lookup and the message that use it. From here on the
    // cell holds a handle and owns nothing.
    freemem(name);
    cell->kind = UI_CELL_HANDLE;
    cell->content = reinterpret_cast<void*>(uintptr_t(found));
    return found;
}

int _ui_grid_delete_component(Grid** grid, DBHandle component) {
    if (grid == nullptr || *grid == nullptr) {
        return -1;
    }
    int index = -1;
    Grid* holder = _ui_grid_find_comp(*grid, component, &index);
    if (holder == nullptr) {
        return 0;
    }
    // A span whose first cell another entry held starts further on and may leave cells behind.
    for (int left = Cells(holder); left >= 0; --left) {
        RemoveSpan(holder, index);
        // Removing a span can shift cells and drop columns, so the index has to be searched
        // afresh. Another hit in the same grid is a leftover of the span; a hit in a sub-grid
        // below it ends the loop. The counter limits the passes to one more than the cells at the
        // start.
        if (_ui_grid_find_comp(holder, component, &index) != holder) {
            break;
        }
    }
    // A sub-grid left empty goes from its parent's cell as well, and so on upwards.
    while (holder != *grid && Empty(holder)) {
        Grid* parent = _ui_grid_find_parent(*grid, holder, &index);
        if (parent == nullptr) {
            break;
        }
        // This frees the empty sub-grid holder points at, so holder must move on to the parent
        // before the loop tests it again.
        RemoveSpan(parent, index);
        holder = parent;
    }
    if (Empty(*grid)) {
        // The top grid has no parent cell to be removed from, so it is freed here and the caller's
        // pointer cleared.
        _ui_free_grid(*grid);
        *grid = nullptr;
    }
    return 1;
}

int _ui_grid_replace_component(Grid** grid, DBHandle old_component, DBHandle new_component) {
    if (grid == nullptr || *grid == nullptr) {
        return -1;
    }
    int index = -1;
    Grid* holder = _ui_grid_find_comp(*grid, old_component, &index);
    if (holder == nullptr) {
        return -1;
    }
    GridCell& found = holder->cells[index];
    if (found.kind != UI_CELL_HANDLE && found.kind != UI_CELL_COMPONENT) {
        return -1;
    }
    // Flags and span sizes are left alone, so the new component takes over exactly the place of
    // the old one. A name text has to go first, as the handle overwrites the only pointer to it.
    const auto set = [&](GridCell& cell) {
        if (cell.kind == UI_CELL_COMPONENT) {
            freemem(cell.content);
        }
        cell.kind = UI_CELL_HANDLE;
        cell.content = reinterpret_cast<void*>(uintptr_t(new_component));
    };
    if ((found.flags & UI_CELL_SPANNED) == 0) {
        set(found);
        return 0;
    }
    const DBHandle device = _ui_krn_get_device_value(new_component);
    // The whole grid is scanned rather than the rectangle of the span. Its cells can be in
    // different states: the search resolves cells only up to its first hit, so later ones may
    // still hold a name.
    for (int i = 0; i < Cells(holder); ++i) {
        GridCell& cell = holder->cells[i];
        const bool by_handle =
            cell.kind == UI_CELL_HANDLE && DBHandle(uintptr_t(cell.content)) == old_component;
        const bool by_name =
            cell.kind == UI_CELL_COMPONENT && cell.content != nullptr && device != DB_NULL_HANDLE &&
            _ui_krn_find_instance(device, static_cast<const char*>(cell.content)) == old_component;
        if (by_handle || by_name) {
            set(cell);
        }
    }
    return 0;
}

DBHandle _ui_grid_next_component(Grid* grid, DBHandle component, int key) {
    const int kind = KindOf(key);
    if (grid == nullptr || kind < kLeft || kind > kDown) {
        return DB_NULL_HANDLE;
    }
    GridPlace at{};
    bool step = true;
    if (component != DB_NULL_HANDLE) {
        int index = -1;
        Grid* holder = _ui_grid_find_comp(grid, component, &index);
        if (holder == nullptr) {
            return DB_NULL_HANDLE;
        }
        at = {holder, index / Columns(holder), index % Columns(holder)};
    } else {
        at = Entry(grid, kind);
        // The entry cell itself is a candidate, so it is looked at before the first step. When
        // starting from a component, its own cell is left first.
        step = false;
    }
    // Every cell of every grid is seen at most once per direction and row; the bound stops a walk
    // round a row of empty cells.
    int budget = 4 * (Cells(grid) + 1) * (kGridMaxDepth + 1);
    while (budget-- > 0) {
        if (step && !Step(grid, &at, kind)) {
            return DB_NULL_HANDLE;
        }
        step = true;
        if (Empty(at.grid)) {
            // step is already true, so the next round moves out of the grid without cells, or ends
            // the walk if that cannot be done.
            continue;
        }
        GridCell& cell = at.grid->cells[at.row * Columns(at.grid) + at.column];
        switch (cell.kind) {
        case UI_CELL_EMPTY:
            break;
        case UI_CELL_SUBGRID:
            // Entering counts as the move: going down or right the walk looks next at the
            // sub-grid's first cell, going up or left at its last.
            at = Entry(static_cast<Grid*>(cell.content), kind);
            step = false;
            break;
        case UI_CELL_HANDLE:
            // The other cells of the component's own span are not a next component.
            if (DBHandle(uintptr_t(cell.content)) != component) {
                return DBHandle(uintptr_t(cell.content));
            }
            break;
        default:
            // A name cell that is still unresolved has no handle to return and is not resolved
            // here, so the walk ends at it.
            return DB_NULL_HANDLE;
        }
    }
    return DB_NULL_HANDLE;
}

int _ui_grid_get_sizeability(Grid* grid, DBHandle component, int direction) {
    if (grid == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "_ui_grid_get_sizeability - NULL grid passed in");
        return -1;
    }
    int index = -1;
    Grid* holder = _ui_grid_find_comp(grid, component, &index);
    if (holder == nullptr) {
        return -2;
    }
    // The weight comes from the grid that directly holds the component, so for one inside a
    // sub-grid it is the sub-grid's row or column. Negative weights are reported as 0, which keeps
    // them apart from the error results -1 and -2.
    const int weight = StripOf(holder, index, direction)->value;
    return weight > 0 ? weight : 0;
}

int _ui_grid_set_sizeability(Grid* grid, DBHandle component, int direction, int weight) {
    if (grid == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "_ui_grid_set_sizeability - NULL grid passed in");
        return 0;
    }
    int index = -1;
    Grid* holder = _ui_grid_find_comp(grid, component, &index);
    if (holder == nullptr) {
        return 0;
    }
    // The strip is shared by everything in that row or column, so the change affects its
    // neighbours too. For a spanning component only the strip of the cell found is set, not the
    // others it covers.
    StripOf(holder, index, direction)->value = int16_t(weight);
    return 1;
}

int _ui_grid_sizeability(Grid* grid, DBHandle component, int direction) {
    if (grid == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "_ui_grid_sizeability - NULL grid passed in");
        return 0;
    }
    // Without a component the sum is that of the grid passed in. Sub-grids are not added in either
    // case: only the strips of one grid count.
    Grid* holder = grid;
    if (component != DB_NULL_HANDLE) {
        holder = _ui_grid_find_comp(grid, component, nullptr);
        if (holder == nullptr) {
            return 0;
        }
    }
    return SumWeights(direction == 1 ? holder->rows : holder->cols);
}
