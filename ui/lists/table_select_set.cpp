// Selections an application or a trail sets: the checks of each policy, the effects of a new
// selection, the browse defaults, one row's or column's selected state, whole rows or columns of
// cells, and the replay of a recorded cell selection.
#include "ui/events/desktop/delay.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/table.h"
#include "ui/lists/list_class.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace table {

namespace a = uiattr;

namespace {

constexpr int kMoveCursorOp = 2185;
// A negative pause is a fifteenth of the desktop's Delay.
constexpr int kTrailDelayStep = -1;

void Insert(std::vector<int32_t>& sorted, int32_t value) {
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), value);
    if (at == sorted.end() || *at != value) {
        sorted.insert(at, value);
    }
}

// Reports whether the value was there, which table_set_selected_state passes on as its changed
// result.
bool Remove(std::vector<int32_t>& sorted, int32_t value) {
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), value);
    if (at == sorted.end() || *at != value) {
        return false;
    }
    sorted.erase(at);
    return true;
}

// Any answer but 1 counts as not managed. The callers then still set the selection but leave out
// scrolling and focus changes.
bool Managed(DBHandle table) {
    return _ui_krn_is_managed(table) == 1;
}

// A name of the axis, found through the name hash.
bool Known(DBHandle table, int names_attribute, const char* name) {
    return (names_attribute == a::kRowNames ? RowIndex(table, name) : ColumnIndex(table, name)) >= 0;
}

// The words of one axis's messages.
struct AxisWords {
    const char* plural;     // "Rows"
    const char* noun;       // "rows"
    const char* name_noun;  // "Row"
    const char* lower;      // "row"
    int policy_attribute;
    int names_attribute;
};

const AxisWords kRowWords{"Rows", "rows", "Row", "row", a::kRowSelectionPolicy, a::kRowNames};
const AxisWords kColumnWords{"Columns", "columns", "Column", "column", a::kColumnSelectionPolicy, a::kColumnNames};

// Returns 0 if the selection may be set and -1 after posting a message for the first rule broken.
// It changes nothing in the table. Policy and count come before the names, so a wrong count is
// reported even when a name is unknown as well.
int CheckAxis(DBHandle table, const AxisWords& w, const char* const* names, int count) {
    const int policy = Int(table, w.policy_attribute);
    if (policy == kNoSelect && count > 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s are UI_NO_SELECT, but trying to set %d selections", w.plural, count);
        return -1;
    }
    if (policy == kSingle && count > 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s are UI_SINGLE_SELECT, but trying to set %d selections", w.plural, count);
        return -1;
    }
    // Browse needs exactly one member, so an empty selection is refused here although the single
    // policy accepts it.
    if (policy == kBrowse && count != 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s are UI_BROWSE_SELECT but trying to set %d selections", w.plural, count);
        return -1;
    }
    const int available = Count(table, w.names_attribute);
    // Repeated names count separately: three entries for a table with two rows are refused even if
    // they name the same row.
    if (count > available) {
        _ui_msg_error(UI_MSG_APPLICATION, "Table has %d %s, but trying to set %d selections", available, w.noun, count);
        return -1;
    }
    // Without a name array only the policy and the count can be checked, and that is enough to
    // pass.
    if (names == nullptr || available == 0) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        if (names[i] == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s name %d is NULL in Table %s", w.name_noun, i, Path(table));
            return -1;
        }
        if (!Known(table, w.names_attribute, names[i])) {
            _ui_msg_error(UI_MSG_APPLICATION, "Did not find %s <%s> in Table %s", w.lower, names[i], Path(table));
            return -1;
        }
    }
    return 0;
}

// Works for cells, rows and columns alike. The last element is the highest index because the lists
// are ascending; -1 stands for an empty selection.
int32_t LastCell(const std::vector<int32_t>& items) {
    return items.empty() ? -1 : items.back();
}

// Every cell of the given rows (or columns) into or out of the cell selection.
int SelectLines(DBHandle table, int count, const int32_t* lines, bool select, bool columns_axis) {
    const int columns = Columns(table);
    const int rows = Rows(table);
    std::vector<int32_t> items = IntVector(table, a::k_SelectedItems);
    int highest = -1;
    for (int i = 0; i < count; ++i) {
        const int line = lines[i];
        // A line outside the table is skipped without an error, and the remaining lines are still
        // handled.
        if (line < 0 || line >= (columns_axis ? columns : rows)) {
            continue;
        }
        highest = std::max(highest, line);
        const int cells = columns_axis ? rows : columns;
        for (int k = 0; k < cells; ++k) {
            // A row is a run of neighbouring indexes and a column takes steps of the column count.
            // With 4 columns and 3 rows, row 2 gives 8, 9, 10, 11 and column 1 gives 1, 5, 9.
            const int32_t index = columns_axis ? k * columns + line : line * columns + k;
            if (select) {
                Insert(items, index);
            } else if (!items.empty()) {
                Remove(items, index);
            }
        }
    }
    SetInts(table, a::k_SelectedItems, items);
    CellNamesFromItems(table);
    // Only selecting scrolls, and it brings in the highest valid line given; highest is still -1
    // if none was valid.
    if (select && Managed(table) && highest >= 0) {
        if (columns_axis) {
            table_show_column(table, highest, true, false);
        } else {
            table_show_row(table, highest, false, false);
        }
    }
    table_refresh(table, 1);
    return 0;
}

} // namespace

int table_check_row_selection(DBHandle table, const char* const* names, int count) {
    return CheckAxis(table, kRowWords, names, count);
}

int table_check_column_selection(DBHandle table, const char* const* names, int count) {
    return CheckAxis(table, kColumnWords, names, count);
}

// Follows the same order as CheckAxis, but count is the number of names, so two names make one
// selection. Indexes in the messages number the pairs, not the single names.
int table_check_cell_selection(DBHandle table, const char* const* names, int count) {
    if (count % 2 != 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Must set Table selections in row-column pairs");
        return -1;
    }
    const int pairs = count / 2;
    const int policy = Int(table, a::kSelectionPolicy);
    if (policy == kNoSelect && pairs > 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Table is UI_NO_SELECT, but trying to set %d selections", pairs);
        return -1;
    }
    if (policy == kSingle && pairs > 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "Table is UI_SINGLE_SELECT, but trying to set %d selections", pairs);
        return -1;
    }
    if (policy == kBrowse && pairs != 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "Table is UI_BROWSE_SELECT but trying to set %d selections", pairs);
        return -1;
    }
    // The product is formed in 64 bits because 50000 rows by 50000 columns would overflow an int.
    // The cast in the message loses nothing: it is reached only when the product is below pairs,
    // which is an int.
    const int64_t cells = int64_t(Rows(table)) * Columns(table);
    if (pairs > cells) {
        _ui_msg_error(UI_MSG_APPLICATION, "Table has %d items, but trying to set %d selections", int(cells), pairs);
        return -1;
    }
    if (names == nullptr || Rows(table) == 0 || Columns(table) == 0) {
        return 0;
    }
    for (int i = 0; i < pairs; ++i) {
        const char* row = names[2 * i];
        const char* column = names[2 * i + 1];
        if (row == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Row name %d is NULL in Table %s", i, Path(table));
            return -1;
        }
        if (column == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "Column name %d is NULL in Table %s", i, Path(table));
            return -1;
        }
        if (!Known(table, a::kRowNames, row)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Did not find row <%s> in Table %s", row, Path(table));
            return -1;
        }
        if (!Known(table, a::kColumnNames, column)) {
            _ui_msg_error(UI_MSG_APPLICATION, "Did not find column <%s> in Table %s", column, Path(table));
            return -1;
        }
    }
    return 0;
}

// Scans row by row, so the result is the sensitive cell with the lowest index. Either output
// pointer may be null. The row limit takes the smaller count, so that rows without an entry in
// k_Table are not scanned.
int32_t table_first_sensitive_cell(DBHandle table, int* row, int* column) {
    const int rows = std::min(Rows(table), Count(table, k_Table));
    const int columns = Columns(table);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const TableCellRecord* cell = table_cell(table, r, c);
            if (cell != nullptr && (cell->flags & kCellSensitive) != 0) {
                if (row != nullptr) {
                    *row = r;
                }
                if (column != nullptr) {
                    *column = c;
                }
                return r * columns + c;
            }
        }
    }
    // No sensitive cell: browsing still keeps its one selected cell, the first.
    if (row != nullptr) {
        *row = 0;
    }
    if (column != nullptr) {
        *column = 0;
    }
    return 0;
}

// With reset the selection is replaced: the first sensitive cell for browse, nothing for other
// policies. Without reset it only repairs a browse table that does not have exactly one selected
// cell.
void CellBrowseDefault(DBHandle table, bool reset) {
    // This runs before the early return, so even a call that leaves the selection alone clears the
    // mixed value.
    SetInt(table, a::k_MixedValue, 0);
    const int columns = Columns(table);
    const bool shaped = Rows(table) > 0 && columns > 0;
    const bool browse = Int(table, a::kSelectionPolicy) == kBrowse;
    if (!reset && !(browse && shaped && Count(table, a::k_SelectedItems) != 1)) {
        return;
    }
    // The value -1 means no default cell, because the policy is not browse or the table has no
    // rows or columns. It leads to an empty selection and no focus change below.
    const int32_t first = browse && shaped ? table_first_sensitive_cell(table, nullptr, nullptr) : -1;
    SetInts(table, a::k_SelectedItems, first >= 0 ? std::vector<int32_t>{first} : std::vector<int32_t>{});
    CellNamesFromItems(table);
    // With no rows left there is no cell to take help from, so the default help text is put back.
    if (Rows(table) == 0) {
        _ui_attr_modify(table, a::kHelpText, intptr_t(_ui_attr_retrieve_ptr(table, a::kDefaultHelpText)), 0);
    }
    if (reset && shaped && first >= 0 && Managed(table)) {
        SetFocusCell(table, first, false);
    }
}

// Follows the cell version, but takes row 0 without looking at sensitivity.
void RowBrowseDefault(DBHandle table, bool reset) {
    const bool browse = Rows(table) > 0 && Int(table, a::kRowSelectionPolicy) == kBrowse;
    if (!reset && !(browse && Count(table, a::k_SelectedRows) != 1)) {
        return;
    }
    SetInts(table, a::k_SelectedRows, browse ? std::vector<int32_t>{0} : std::vector<int32_t>{});
    RowNamesFromItems(table);
    // On a reset the focus returns to row 0 under every policy, while the cell version moves it
    // only for browse.
    if (reset && Rows(table) > 0 && Managed(table)) {
        SetInt(table, k_FocusRow, 0);
        table_show_row(table, 0, false, false);
    }
}

// The same steps as RowBrowseDefault for column 0, except that the column is asked to be shown
// whole.
void ColumnBrowseDefault(DBHandle table, bool reset) {
    const bool browse = Columns(table) > 0 && Int(table, a::kColumnSelectionPolicy) == kBrowse;
    if (!reset && !(browse && Count(table, a::k_SelectedColumns) != 1)) {
        return;
    }
    SetInts(table, a::k_SelectedColumns, browse ? std::vector<int32_t>{0} : std::vector<int32_t>{});
    ColumnNamesFromItems(table);
    if (reset && Columns(table) > 0 && Managed(table)) {
        SetInt(table, k_FocusColumn, 0);
        table_show_column(table, 0, true, false);
    }
}

// Passing false means that valid selections stay and neither focus nor scroll position moves; only
// a browse axis without exactly one selection gets its default.
void BrowseDefaults(DBHandle table) {
    CellBrowseDefault(table, false);
    RowBrowseDefault(table, false);
    ColumnBrowseDefault(table, false);
}

// Expects the attribute to hold its new value already and brings the dependent state into line:
// indexes, anchor, saved base, focus and display. It does no checking against the policy; the
// table_check functions do that.
void SelectionSet(DBHandle table, int attribute) {
    switch (attribute) {
    case a::k_SelectedNames: {
        SetInt(table, a::k_MixedValue, 0);
        CellItemsFromNames(table);
        // Going back from the indexes to the names removes unknown and repeated pairs and puts the
        // rest in ascending cell order.
        CellNamesFromItems(table);
        const int32_t last = LastCell(IntVector(table, a::k_SelectedItems));
        if (Managed(table) && last >= 0) {
            // The highest selected cell becomes both anchor and focus. Dropping the saved base
            // makes the next Shift range start from this selection and not from one saved before
            // it.
            SetInt(table, a::k_SelAnchorPos, last);
            _ui_attr_modify(table, k_InitSelectedItems, 0, 0);
            SetFocusCell(table, last, false);
        }
        table_refresh(table, 1);
        break;
    }
    case a::k_SelectedRowNames: {
        RowItemsFromNames(table);
        const int32_t last = LastCell(IntVector(table, a::k_SelectedRows));
        if (Managed(table) && last >= 0) {
            SetInt(table, a::k_SelAnchorRow, last);
            _ui_attr_modify(table, k_InitSelectedRows, 0, 0);
            table_set_focus_row(table, last, false);
            table_show_row(table, last, false, false);
        }
        table_refresh(table, 16 | 1);
        break;
    }
    case a::k_SelectedColumnNames: {
        ColumnItemsFromNames(table);
        const int32_t last = LastCell(IntVector(table, a::k_SelectedColumns));
        // An empty selection leaves the column anchor, the saved base and the focus untouched.
        if (Managed(table) && last >= 0) {
            SetInt(table, a::k_SelAnchorColumn, last);
            _ui_attr_modify(table, k_InitSelectedColumns, 0, 0);
            SetInt(table, k_FocusColumn, last);
            table_show_column(table, last, true, false);
        }
        table_refresh(table, 8 | 1);
        break;
    }
    case a::k_MixedValue:
        if (Int(table, a::k_MixedValue) != 0) {
            // A mixed value and selected cells exclude each other. Emptying the names first lets
            // CellItemsFromNames produce an empty index list from them; a value of zero changes
            // nothing.
            _ui_attr_modify(table, a::k_SelectedNames, 0, 0);
            CellItemsFromNames(table);
            table_refresh(table, 1);
        }
        break;
    default:
        break;
    }
}

// Returns 1 for a change, 0 if the state already holds and -1 if the policy forbids it. With apply
// false it gives the same answer without storing anything. Only the indexes are written, so names
// and display are left to the caller.
int table_set_selected_state(DBHandle table, int index, bool selected, int policy_attribute, int indexes_attribute,
                     bool apply) {
    std::vector<int32_t> items = IntVector(table, indexes_attribute);
    const int policy = Int(table, policy_attribute);
    if (policy == kMultiple || policy == kExtended) {
        bool changed = false;
        if (selected) {
            changed = !std::binary_search(items.begin(), items.end(), index);
            Insert(items, index);
        } else {
            changed = Remove(items, index);
        }
        if (changed && apply) {
            SetInts(table, indexes_attribute, items);
        }
        return changed ? 1 : 0;
    }
    // Single and browse replace the whole selection: selecting 5 while {2} is selected stores {5}.
    if (selected) {
        if (policy == kNoSelect) {
            return -1;
        }
        if (!items.empty() && items[0] == index) {
            return 0;
        }
        if (apply) {
            SetInts(table, indexes_attribute, {index});
        }
        return 1;
    }
    if (items.size() == 1 && items[0] == index) {
        // Browse must keep one member, so taking away the only one is refused.
        if (policy == kBrowse) {
            return -1;
        }
        if (apply) {
            SetInts(table, indexes_attribute, {});
        }
        return 1;
    }
    return 0;
}

bool table_row_is_selected(DBHandle table, int row) {
    return RowSelected(table, row);
}

// For keyboard moves of the focus under browse and extended the selection goes along; under other
// policies the focus moves alone and the result is 0. Shift keeps the anchor in place, so extended
// grows or shrinks its range while browse selects just the new cell.
int table_select_following_focus(DBHandle table, int32_t index, bool redraw) {
    const int policy = Int(table, a::kSelectionPolicy);
    if (policy == kBrowse || policy == kExtended) {
        return table_select_cell(table, index, kShift, redraw);
    }
    SetFocusCell(table, index, redraw);
    return 0;
}

int table_select_row_cells(DBHandle table, int count, const int32_t* rows, bool select) {
    return SelectLines(table, count, rows, select, false);
}

int table_select_column_cells(DBHandle table, int count, const int32_t* columns, bool select) {
    return SelectLines(table, count, columns, select, true);
}

// A position is either a header, marked by a flag bit with the line number in the masked bits, or
// a cell index. With 5 columns, position 13 is row 2, column 3. A header sets one axis, and the
// other stays at -1 and does not scroll.
void table_point_at_cell(DBHandle table, int32_t position, bool press) {
    int row = -1;
    int column = -1;
    const int columns = Columns(table);
    if (position < 0) {
        return;
    }
    if ((position & kRowHeader) != 0) {
        row = position & kHeaderMask;
    } else if ((position & kColumnHeader) != 0) {
        column = position & kHeaderMask;
    } else if (columns > 0) {
        row = position / columns;
        column = position % columns;
    }
    // Rows and columns out of view come in as the scroll bars would bring them; a Table without
    // a bar that can move scrolls itself.
    bool moved = false;
    if (const int top = row >= 0 ? RowScrollTarget(table, row, true) : -1; top >= 0) {
        // The direct scroll is tried only if the scroll bar replay returns something other than 0.
        moved = table_replay_vscroll(table, top) == 0 || table_show_row(table, row, true, false) != 0;
    }
    if (const int left = column >= 0 ? ColumnScrollTarget(table, column, true) : -1; left >= 0) {
        // The earlier result stands last so that the horizontal scroll runs even when the vertical
        // one has already moved.
        moved = table_replay_hscroll(table, left) == 0 || table_show_column(table, column, true, false) != 0 || moved;
    }
    // Scrolling is finished and refreshed before the rectangle is asked for, so the cursor is
    // aimed at where the item is now.
    if (moved) {
        table_refresh(table, -1);
    }
    ui_krn_rect rect{};
    if (table_item_rect(table, position, false, &rect) == 0) {
        // Aims at the middle of the item: x 10 with width 40 gives 30. If no rectangle was
        // obtained the cursor stays where it is.
        _ui_krn_do_operation_v(table, kMoveCursorOp, rect.x + rect.width / 2, rect.y + rect.height / 2, press ? 1 : 0);
    }
}

void TrailDelayStep() {
    _ui_delay(kTrailDelayStep);
}

// Turns the recorded names into indexes, puts the old selection back and then performs the
// gestures that lead from the old to the recorded one. The select action fires once at the end,
// even if nothing differed.
int table_replay_select(DBHandle table, int count, const char* const* pairs) {
    const std::vector<int32_t> old = IntVector(table, a::k_SelectedItems);
    _ui_attr_modify(table, a::k_SelectedNames, intptr_t(pairs), count);
    CellItemsFromNames(table);
    const std::vector<int32_t> recorded = IntVector(table, a::k_SelectedItems);
    // The names were stored only to have them translated. The old indexes must return before the
    // gestures, because table_select_cell works from the current selection.
    SetInts(table, a::k_SelectedItems, old);
    switch (Int(table, a::kSelectionPolicy)) {
    case kSingle:
        // Choosing the old cell again clears it under the single policy, and the next step selects
        // the recorded one: {3} goes to {} and then to {8}. If both selections are the same cell,
        // neither step runs.
        if (old.size() == 1 && (recorded.size() != 1 || recorded[0] != old[0])) {
            table_point_at_cell(table, old[0], false);
            table_select_cell(table, old[0], 0, true);
        }
        if (recorded.size() == 1 && (old.size() != 1 || recorded[0] != old[0])) {
            table_point_at_cell(table, recorded[0], false);
            table_select_cell(table, recorded[0], 0, true);
        }
        break;
    case kBrowse:
        // Browse replaces the old cell in one gesture, and a recording without exactly one known
        // cell leaves the old selection in place.
        if (recorded.size() == 1 && (old.size() != 1 || recorded[0] != old[0])) {
            table_point_at_cell(table, recorded[0], false);
            table_select_cell(table, recorded[0], 0, true);
        }
        break;
    case kMultiple:
    case kExtended: {
        // Every cell whose membership differs, in ascending order, toggled as by Control clicks.
        std::vector<int32_t> differing;
        // Both inputs must be ascending. Old {1, 4} and recorded {4, 6} give {1, 6}: toggling 1
        // removes it, toggling 6 adds it, and 4 is not touched.
        std::set_symmetric_difference(old.begin(), old.end(), recorded.begin(), recorded.end(),
                                      std::back_inserter(differing));
        for (const int32_t index : differing) {
            table_point_at_cell(table, index, false);
            // Control makes each gesture a toggle that leaves the other cells alone, and it also
            // spares the column selection, which table_select_cell clears otherwise.
            table_select_cell(table, index, kControl, true);
            TrailDelayStep();
        }
        break;
    }
    default:
        break;
    }
    if (!recorded.empty()) {
        // The last toggle may have deselected its cell, so the anchor is moved to the highest
        // recorded one, as SelectionSet does.
        SetInt(table, a::k_SelAnchorPos, recorded.back());
        _ui_attr_modify(table, k_InitSelectedItems, 0, 0);
    }
    // The gestures changed only the indexes, so the names are rebuilt here, before the action
    // fires and its receivers can read them.
    CellNamesFromItems(table);
    SetInt(table, a::k_Closing, 1);
    StopSelectTimer(table);
    Fire(table, UI_SELECT_ACTION);
    return 0;
}

} // namespace table
