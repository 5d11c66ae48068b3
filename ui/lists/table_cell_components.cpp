// The components in cells: a registry of the cells that hold one, so that a scroll places only
// those; placing them into their cells (neighbours holding the same component make one box), one
// cell's redraw, and the replay of scroll-bar moves.
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/table.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace table {

namespace a = uiattr;

namespace {

constexpr int kReplayActionOp = 2182;

// The cells holding a component, in row-major order; rebuilt by one walk when a change of the store
// or of a cell's component dropped it.
struct Registry {
    bool valid = false;
    std::vector<std::pair<int32_t, int32_t>> cells;
};

std::unordered_map<DBHandle, Registry>& Registries() {
    static std::unordered_map<DBHandle, Registry> registries;
    return registries;
}

const std::vector<std::pair<int32_t, int32_t>>& CellsWithComponents(DBHandle table) {
    Registry& registry = Registries()[table];
    const CellStore store(table);
    if (registry.valid) {
        // A component taken out of its cell by a path that did not say so leaves a stale entry.
        const bool stale = std::any_of(registry.cells.begin(), registry.cells.end(), [&](const auto& cell) {
            const TableCellRecord* record = store.At(cell.first, cell.second);
            return record == nullptr || record->component == DB_NULL_HANDLE;
        });
        if (!stale) {
            return registry.cells;
        }
    }
    registry.cells.clear();
    for (int r = 0; r < store.rows(); ++r) {
        for (int c = 0; c < store.columns(); ++c) {
            if (const TableCellRecord* cell = store.At(r, c); cell != nullptr && cell->component != DB_NULL_HANDLE) {
                registry.cells.emplace_back(r, c);
            }
        }
    }
    registry.valid = true;
    return registry.cells;
}

bool Realized(DBHandle table) {
    return PartsOf(table) != nullptr;
}

int Width(DBHandle table, int column) {
    return ColumnVisible(table, column) ? Ints(table, k_FineColumnWidths)[column] : 0;
}

} // namespace

void ForgetCellComponents(DBHandle table) {
    Registries().erase(table);
}

bool table_find_component_cell(DBHandle table, DBHandle component, int* row, int* column) {
    if (component == DB_NULL_HANDLE) {
        return false;
    }
    for (const auto& [r, c] : CellsWithComponents(table)) {
        if (const TableCellRecord* cell = table_cell(table, r, c); cell != nullptr && cell->component == component) {
            *row = r;
            *column = c;
            return true;
        }
    }
    return false;
}

void table_place_cell_components(DBHandle table, bool force) {
    if (!Realized(table)) {
        return;
    }
    const std::vector<std::pair<int32_t, int32_t>> cells = CellsWithComponents(table);
    if (cells.empty()) {
        return;
    }
    const int columns = std::min(Columns(table), Count(table, k_FineColumnWidths));
    std::vector<int> left(size_t(columns) + 1, 0);
    for (int c = 0; c < columns; ++c) {
        left[size_t(c) + 1] = left[size_t(c)] + Width(table, c);
    }
    const int height = RowHeight(table);
    for (size_t i = 0; i < cells.size();) {
        const auto [r, c] = cells[i];
        const DBHandle child = table_cell(table, r, c)->component;
        if (c >= columns || !RowVisible(table, r) || !ColumnVisible(table, c)) {
            table_hide_component(child, force);
            ++i;
            continue;
        }
        // Neighbouring shown cells holding the same component make one box.
        size_t next = i + 1;
        int span = Width(table, c);
        while (next < cells.size() && cells[next].first == r && cells[next].second == cells[next - 1].second + 1 &&
               cells[next].second < columns && ColumnVisible(table, cells[next].second) &&
               table_cell(table, r, cells[next].second)->component == child) {
            span += Width(table, cells[next].second);
            ++next;
        }
        table_place_component(table, child, {left[size_t(c)], table_visible_row_count(table, r) * height, span, height}, force);
        i = next;
    }
}

void table_place_cell_component(DBHandle table, int row, int column, bool force) {
    const TableCellRecord* cell = table_cell(table, row, column);
    if (!Realized(table) || cell == nullptr || cell->component == DB_NULL_HANDLE ||
        column >= Count(table, k_FineColumnWidths)) {
        return;
    }
    if (!RowVisible(table, row) || !ColumnVisible(table, column)) {
        table_hide_component(cell->component, force);
        return;
    }
    int x = 0;
    for (int c = 0; c < column; ++c) {
        x += Width(table, c);
    }
    table_place_component(table, cell->component,
                   {x, table_visible_row_count(table, row) * RowHeight(table), Width(table, column), RowHeight(table)}, force);
}

void table_redraw_cell(DBHandle table, int row, int column) {
    int first_row = 0;
    int last_row = -1;
    int first_column = 0;
    int last_column = -1;
    table_visible_rows(table, &first_row, &last_row);
    table_visible_columns(table, &first_column, &last_column);
    const bool locked_row = row < table_locked_rows(table);
    const bool locked_column = column < table_locked_columns(table);
    if ((locked_row || (row >= first_row && row <= last_row)) &&
        (locked_column || (column >= first_column && column <= last_column))) {
        table_refresh(table, 1);
    }
}

bool table_auto_highlight(DBHandle table) {
    const int policy = Int(table, a::kSelectionPolicy);
    return (policy == kBrowse || policy == kExtended) && Int(table, a::kAutoHighlight) != 0;
}

namespace {

int ReplayScroll(DBHandle table, bool horizontal, int position) {
    const DBHandle bar = _ui_krn_get_sub_component(table, horizontal ? 0 : 1);
    if (bar == DB_NULL_HANDLE || Int(bar, a::kVisible) == 0 || !Sensitive(table) ||
        Int(table, horizontal ? a::k_MaxWidth : a::k_MaxHeight) == 0) {
        return -1;
    }
    // The vertical bar counts from its other end.
    const int value = horizontal ? position
                                 : position + std::max(1, table_visible_row_count(table, -1) - Int(table, a::k_BottomPos));
    if (_ui_krn_do_operation_v(bar, kReplayActionOp, UI_UPDATE_ACTION, value) != 0) {
        return -1;
    }
    // The Table follows its bar as after the bar's own UPDATE.
    const int moved = horizontal ? Int(bar, a::kInteger) : Int(bar, a::kInteger) - Int(bar, a::kPageIntervals);
    Event(table, 0, horizontal ? 0x8001 : 0x8002, 0, 0, moved, 0);
    return 0;
}

} // namespace

int table_replay_hscroll(DBHandle table, int position) {
    return ReplayScroll(table, true, position);
}

int table_replay_vscroll(DBHandle table, int position) {
    return ReplayScroll(table, false, position);
}

} // namespace table
