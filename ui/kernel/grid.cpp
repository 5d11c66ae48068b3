#include "ui/kernel/grid.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <cstring>

namespace {

GridStrip* CopyStrip(const GridStrip* strip) {
    if (!strip) {
        return nullptr;
    }
    auto* copy = static_cast<GridStrip*>(getmem_null(sizeof(GridStrip)));
    if (!copy) {
        return nullptr;
    }
    copy->count = strip->count;
    if (strip->count > 0) {
        const int32_t bytes = static_cast<int32_t>(sizeof(GridStripElement)) * strip->count;
        copy->elements = static_cast<GridStripElement*>(getmem_null(bytes));
        if (!copy->elements) {
            freemem(copy);
            return nullptr;
        }
        std::memcpy(copy->elements, strip->elements, bytes);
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

int CellCount(const Grid* grid) {
    return (grid->cols ? grid->cols->count : 0) * (grid->rows ? grid->rows->count : 0);
}

} // namespace

Grid* _ui_copy_grid(const Grid* grid, void* device) {
    if (!grid) {
        return nullptr;
    }
    auto* copy = static_cast<Grid*>(getmem_null(sizeof(Grid)));
    if (!copy) {
        return nullptr;
    }
    std::memcpy(copy->geometry, grid->geometry, sizeof grid->geometry);
    copy->name = grid->name;
    copy->cols = CopyStrip(grid->cols);
    copy->rows = CopyStrip(grid->rows);
    const int cells = CellCount(grid);
    bool ok = (copy->cols || !grid->cols) && (copy->rows || !grid->rows);
    if (ok && grid->name >= 1024) {
        char* name = CopyText(ui_grid_name(grid));
        copy->name = reinterpret_cast<intptr_t>(name);
        ok = name != nullptr;
    }
    if (ok && cells > 0 && grid->cells) {
        copy->cells = static_cast<GridCell*>(getmem_null(static_cast<int32_t>(sizeof(GridCell)) * cells));
        ok = copy->cells != nullptr;
        for (int i = 0; ok && i < cells; ++i) {
            const GridCell& from = grid->cells[i];
            GridCell& to = copy->cells[i];
            to = from;
            to.content = from.kind == UI_CELL_HANDLE ? from.content : nullptr;
            if (from.kind == UI_CELL_COMPONENT && from.content) {
                to.content = CopyText(static_cast<const char*>(from.content));
                ok = to.content != nullptr;
            } else if (from.kind == UI_CELL_SUBGRID && from.content) {
                // The cells a subgrid spans share its one copy, made at the first of them.
                to.content = nullptr;
                for (int j = 0; j < i && !to.content; ++j) {
                    if (grid->cells[j].kind == UI_CELL_SUBGRID && grid->cells[j].content == from.content) {
                        to.content = copy->cells[j].content;
                    }
                }
                if (!to.content) {
                    to.content = _ui_copy_grid(static_cast<const Grid*>(from.content), device);
                }
                ok = to.content != nullptr;
            }
        }
    }
    if (!ok) {
        _ui_free_grid(copy);
        return nullptr;
    }
    return copy;
}

void _ui_free_grid(Grid* grid) {
    if (!grid) {
        return;
    }
    if (grid->cells) {
        const int cells = CellCount(grid);
        for (int i = 0; i < cells; ++i) {
            GridCell& cell = grid->cells[i];
            if (cell.kind == UI_CELL_COMPONENT) {
                freemem(cell.content);
            } else if (cell.kind == UI_CELL_SUBGRID && (cell.flags & UI_CELL_FIRST)) {
                _ui_free_grid(static_cast<Grid*>(cell.content));
            }
        }
        freemem(grid->cells);
    }
    FreeStrip(grid->cols);
    FreeStrip(grid->rows);
    if (grid->name >= 1024) {
        freemem(reinterpret_cast<void*>(grid->name));
    }
    freemem(grid);
}
