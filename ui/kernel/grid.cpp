/*
 * Deep-copies and frees the grid records behind a container's layout. A copy walks the cells row
 * by row: component handles are turned into name texts, and a sub-grid is copied by recursion,
 * once for all the cells that point at it. An allocation or name lookup that fails ends the walk,
 * and the half-built copy goes through the same free routine that callers use, so it has to be
 * freeable at every step. Both directions take the number of cells from the two strips, so these
 * are copied before the cells and freed after them.
 */
#include "ui/kernel/grid.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/msg/msg.h"

#include <cstring>

namespace {

// Null stands for a missing source as well as for a failed allocation; CopyGrid tells the two
// apart by looking at the source strip again.
GridStrip* CopyStrip(const GridStrip* strip) {
    if (!strip) {
        return nullptr;
    }
    auto* copy = static_cast<GridStrip*>(getmem_null(sizeof(GridStrip)));
    if (!copy) {
        return nullptr;
    }
    copy->count = strip->count;
    copy->elements = nullptr;
    if (strip->count > 0) {
        const int32_t bytes = static_cast<int32_t>(sizeof(GridStripElement)) * strip->count;
        copy->elements = static_cast<GridStripElement*>(getmem_null(bytes));
        if (!copy->elements) {
            freemem(copy);
            return nullptr;
        }
        // Weights and the fifth values carry over; the layout places the copy afresh.
        for (int i = 0; i < strip->count; ++i) {
            copy->elements[i] =
                GridStripElement{{0, 0, 0}, strip->elements[i].value, strip->elements[i].value2};
        }
    }
    return copy;
}

void FreeStrip(GridStrip* strip) {
    if (strip) {
        freemem(strip->elements);
        freemem(strip);
    }
}

char* CopyText(const char* text) {
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(getmem_null(static_cast<int32_t>(length + 1)));
    if (copy) {
        std::memcpy(copy, text, length + 1);
    }
    return copy;
}

// A missing strip counts as 0, which makes the product 0: 3 columns and 2 rows give 6 cells, 3
// columns without a row strip give none.
int CellCount(const Grid* grid) {
    return (grid->cols ? grid->cols->count : 0) * (grid->rows ? grid->rows->count : 0);
}

} // namespace

namespace {

// The top grid has depth 0, so 64 levels of sub-grids can lie below it. A grid at depth 65 yields
// null, which the level above takes as a failure, and the whole copy is given up.
Grid* CopyGrid(const Grid* grid, int depth) {
    static const char* const kName = "_ui_copy_grid";
    if (grid == nullptr || depth > kGridMaxDepth) {
        return nullptr;
    }
    auto* copy = static_cast<Grid*>(getmem_null(sizeof(Grid)));
    if (!copy) {
        return nullptr;
    }
    std::memset(copy, 0, sizeof *copy);
    copy->number = grid->number;
    copy->cols = CopyStrip(grid->cols);
    copy->rows = CopyStrip(grid->rows);
    const int cells = CellCount(grid);
    bool ok = (copy->cols || !grid->cols) && (copy->rows || !grid->rows);
    if (ok && grid->name != nullptr) {
        copy->name = CopyText(grid->name);
        ok = copy->name != nullptr;
    }
    if (ok && cells > 0 && grid->cells) {
        copy->cells = static_cast<GridCell*>(getmem_null(static_cast<int32_t>(sizeof(GridCell)) * cells));
        ok = copy->cells != nullptr;
        if (ok) {
            // Zeroed cells read as UI_CELL_EMPTY, so freeing a copy that stopped halfway passes
            // over the cells not reached yet.
            std::memset(copy->cells, 0, sizeof(GridCell) * size_t(cells));
        }
        for (int i = 0; ok && i < cells; ++i) {
            const GridCell& from = grid->cells[i];
            GridCell& to = copy->cells[i];
            // This brings over kind, flags and spans. The content still belongs to the source, so
            // it is cleared at once; otherwise freeing a failed copy would free the source's name
            // or sub-grid.
            to = from;
            to.content = nullptr;
            const char* name = nullptr;
            if (from.kind == UI_CELL_COMPONENT) {
                name = static_cast<const char*>(from.content);
            } else if (from.kind == UI_CELL_HANDLE) {
                // The copy names its components; they are resolved in the copy's own device.
                name = _ui_krn_component_name(DBHandle(uintptr_t(from.content)));
                to.kind = UI_CELL_COMPONENT;
            }
            if (from.kind == UI_CELL_COMPONENT || from.kind == UI_CELL_HANDLE) {
                to.content = name != nullptr ? CopyText(name) : nullptr;
                if (to.content == nullptr) {
                    _ui_msg_error(UI_MSG_INTERNAL, "%s: NULL component name", kName);
                    ok = false;
                }
            } else if (from.kind == UI_CELL_SUBGRID && from.content) {
                // The cells a sub-grid spans share its one copy.
                for (int j = 0; j < i && !to.content; ++j) {
                    // Sharing is looked up in the source and taken from the same index of the
                    // copy: if cells 1 and 2 hold one sub-grid, cell 2 gets the content of
                    // copy->cells[1].
                    if (grid->cells[j].kind == UI_CELL_SUBGRID && grid->cells[j].content == from.content) {
                        to.content = copy->cells[j].content;
                    }
                }
                if (!to.content) {
                    to.content = CopyGrid(static_cast<const Grid*>(from.content), depth + 1);
                    if (!to.content) {
                        _ui_msg_error(UI_MSG_APPLICATION, "%s - failed to copy sub grid", kName);
                        ok = false;
                    }
                }
            }
        }
    }
    if (!ok) {
        _ui_free_grid(copy);
        return nullptr;
    }
    return copy;
}

} // namespace

Grid* _ui_copy_grid(const Grid* grid, void*) {
    return CopyGrid(grid, 0);
}

void _ui_free_grid(Grid* grid) {
    if (!grid) {
        return;
    }
    if (grid->cells) {
        const int cells = CellCount(grid);
        for (int i = 0; i < cells; ++i) {
            GridCell& cell = grid->cells[i];
            // Name texts and sub-grids are owned by the grid. A handle cell owns nothing, so it
            // has no branch here and its component lives on.
            if (cell.kind == UI_CELL_COMPONENT) {
                freemem(cell.content);
            } else if (cell.kind == UI_CELL_SUBGRID) {
                // The later cells sharing it are cleared first: a span whose first cell was taken by
                // another entry still frees its sub-grid once.
                for (int j = i + 1; j < cells; ++j) {
                    if (grid->cells[j].kind == UI_CELL_SUBGRID && grid->cells[j].content == cell.content) {
                        grid->cells[j].kind = UI_CELL_EMPTY;
                    }
                }
                _ui_free_grid(static_cast<Grid*>(cell.content));
            }
        }
        freemem(grid->cells);
    }
    FreeStrip(grid->cols);
    FreeStrip(grid->rows);
    freemem(grid->name);
    freemem(grid);
}
