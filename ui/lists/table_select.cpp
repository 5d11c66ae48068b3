// The Table's three selections (cells, rows, columns): membership, the names rebuilt from the indexes
// and back, range sensitivity, the pointer and key gestures under each policy, and the browse defaults.
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/instances.h"
#include "ui/lists/detail/table.h"
#include "ui/lists/list_class.h"

#include <algorithm>
#include <vector>

namespace table {

namespace a = uiattr;

namespace {

// The vector must be ascending, because the binary search gives meaningless answers otherwise.
// Insert and Remove keep that order, and Sorted creates it for lists built from names.
bool Contains(const std::vector<int32_t>& sorted, int32_t value) {
    return std::binary_search(sorted.begin(), sorted.end(), value);
}

// lower_bound finds the one place where the value fits, so the vector stays ascending and free of
// duplicates. With {2, 7}, inserting 5 gives {2, 5, 7}, and inserting 7 changes nothing.
void Insert(std::vector<int32_t>& sorted, int32_t value) {
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), value);
    if (at == sorted.end() || *at != value) {
        sorted.insert(at, value);
    }
}

void Remove(std::vector<int32_t>& sorted, int32_t value) {
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), value);
    if (at != sorted.end() && *at == value) {
        sorted.erase(at);
    }
}

// Searches the attribute's own array without copying it into a vector, so the stored indexes have
// to be ascending. A null array counts as an empty selection.
bool Member(DBHandle table, int attribute, int32_t value) {
    const int count = Count(table, attribute);
    const int32_t* values = Ints(table, attribute);
    return values != nullptr && std::binary_search(values, values + count, value);
}

// Rebuilds a names attribute in the order of the indexes. An index outside the name list is
// skipped, so the result can be shorter than the selection, and an empty selection stores a count
// of zero.
void NamesFrom(DBHandle table, int indexes_attribute, int names_attribute, int from_attribute) {
    const int names = Count(table, from_attribute);
    char* const* from = Texts(table, from_attribute);
    std::vector<const char*> out;
    for (const int32_t index : IntVector(table, indexes_attribute)) {
        if (index >= 0 && index < names) {
            out.push_back(from[index]);
        }
    }
    _ui_attr_modify(table, names_attribute, intptr_t(out.data()), int(out.size()));
}

// The ascending indexes of the names; unknown names drop out.
std::vector<int32_t> Sorted(std::vector<int32_t> indexes) {
    // Sorting comes first because unique drops only equal neighbours: {5, 2, 5} becomes {2, 5, 5}
    // and then {2, 5}.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

// The reverse of NamesFrom: looks each name up in the axis's name list and stores the indexes that
// were found. The names attribute itself is only read here.
void ItemsFrom(DBHandle table, int names_attribute, int indexes_attribute, int from_attribute) {
    std::vector<int32_t> out;
    const int count = Count(table, names_attribute);
    char* const* names = Texts(table, names_attribute);
    for (int i = 0; i < count; ++i) {
        if (const int index = list_name_to_index(table, from_attribute, names[i]); index >= 0) {
            out.push_back(index);
        }
    }
    SetInts(table, indexes_attribute, Sorted(std::move(out)));
}

// One gesture on an ascending selection under a policy: the range runs from the anchor over the span
// the caller gives, on the base saved at the first range step.
struct Gesture {
    int policy;
    uint32_t modifiers;
    int32_t target;
    // Decides what a range does: if the anchor is selected in the base the range is added,
    // otherwise it is taken out. So a range begun from a cell just toggled off with Control
    // deselects.
    bool anchor_selected_in_base;
    std::vector<int32_t> range; // the members of the span from the anchor to the target
};

// Computes the new selection without touching the table; callers compare it with the current one
// and store it themselves. Both vectors must be ascending, and base and range matter only for an
// extended gesture with Shift.
std::vector<int32_t> Apply(const std::vector<int32_t>& current, const std::vector<int32_t>& base, const Gesture& g) {
    const bool any = (g.modifiers & kAnyModifier) != 0;
    int policy = g.policy;
    // With a modifier held, a multiple selection acts like an extended one, so Shift gives it
    // ranges too.
    if (policy == kMultiple && any) {
        policy = kExtended;
    }
    std::vector<int32_t> next = current;
    switch (policy) {
    case kSingle:
        // Choosing the sole selected member again clears the selection: {4} with target 4 gives
        // {}, while target 7 gives {7}. Replay relies on this to deselect a cell.
        if (current.size() == 1 && current[0] == g.target) {
            next.clear();
        } else {
            next = {g.target};
        }
        break;
    case kBrowse:
        // Unlike the single policy, choosing the selected member again keeps it, so a browse
        // gesture cannot empty the selection.
        next = {g.target};
        break;
    case kMultiple:
        if (Contains(next, g.target)) {
            Remove(next, g.target);
        } else {
            Insert(next, g.target);
        }
        break;
    case kExtended:
        if ((g.modifiers & kShift) != 0) {
            // Every range step starts from the base and not from the last result, so a shrinking
            // range gives members back. With base {2} and anchor 2, a step to 5 gives {2, 3, 4,
            // 5}, and a following step to 3 gives {2, 3}.
            next = base;
            for (const int32_t member : g.range) {
                if (g.anchor_selected_in_base) {
                    Insert(next, member);
                } else {
                    // With base {4, 5, 6} and anchor 3, a range to 5 removes 3, 4 and 5 and leaves
                    // {6}. Removing the absent 3 does nothing.
                    Remove(next, member);
                }
            }
        } else if ((g.modifiers & kControl) != 0) {
            if (Contains(next, g.target)) {
                Remove(next, g.target);
            } else {
                Insert(next, g.target);
            }
        } else {
            next = {g.target};
        }
        break;
    default:
        // A policy without a case here, such as no selection, returns the current selection
        // unchanged.
        break;
    }
    return next;
}

// Row and column gestures share one shape.
struct Axis {
    int policy_attribute;
    int indexes_attribute;
    int anchor_attribute;
    int base_attribute;
    int focus_attribute;
    int count;
    int redraw_flags;
};

// Moves the focus, then the anchor, and then works out the selection through Apply. The result is
// 1 if the focus, the scroll position or the selection changed, so it does not prove a new
// selection.
int SelectOnAxis(DBHandle table, const Axis& axis, int index, uint32_t modifiers, bool redraw,
                 int (*show)(DBHandle, int, bool, bool), void (*names)(DBHandle)) {
    bool changed = Int(table, axis.focus_attribute) != index;
    SetInt(table, axis.focus_attribute, index);
    // The call to show stands before the || so that it runs even when the focus change has already
    // set changed; swapped, the short circuit would skip the scrolling.
    changed = show(table, index, false, false) != 0 || changed;
    // A gesture without Shift becomes the start of later ranges. Dropping the saved base here
    // makes the next Shift step save the selection as it is by then.
    if ((modifiers & kShift) == 0) {
        SetInt(table, axis.anchor_attribute, index);
        _ui_attr_modify(table, axis.base_attribute, 0, 0);
    }
    const std::vector<int32_t> current = IntVector(table, axis.indexes_attribute);
    // Stays empty when the axis has no members or the index lies outside it, so such a gesture
    // clears the selection, apart from the no-select case below.
    std::vector<int32_t> next;
    if (axis.count > 0 && index >= 0 && index < axis.count) {
        // The stored anchor may lie beyond an axis that has since shrunk. The count test above is
        // also needed because clamp requires its upper bound not to be below its lower one.
        const int32_t anchor = std::clamp(Int(table, axis.anchor_attribute), 0, axis.count - 1);
        if ((modifiers & kShift) != 0 && Count(table, axis.base_attribute) == 0) {
            // The first range step from this anchor saves the base; later steps start from it again.
            SetInts(table, axis.base_attribute, current);
        }
        const std::vector<int32_t> base =
            (modifiers & kShift) != 0 ? IntVector(table, axis.base_attribute) : current;
        Gesture g{Int(table, axis.policy_attribute), modifiers, index, Contains(base, anchor), {}};
        // The span includes both ends and runs in either direction: anchor 5 and index 2 give 2,
        // 3, 4, 5. Without Shift the anchor was just set to the index, so it holds one member.
        for (int32_t i = std::min(anchor, index); i <= std::max(anchor, index); ++i) {
            g.range.push_back(i);
        }
        next = Apply(current, base, g);
    }
    if (Int(table, axis.policy_attribute) == kNoSelect && axis.count > 0) {
        next = current;
    }
    // The names are rebuilt only along with the indexes, which keeps the two attributes in step
    // after a gesture.
    if (next != current) {
        SetInts(table, axis.indexes_attribute, next);
        names(table);
        changed = true;
    }
    if (changed && redraw) {
        table_refresh(table, axis.redraw_flags);
    }
    return changed ? 1 : 0;
}

int ShowRowBy(DBHandle table, int row, bool whole, bool redraw) {
    return table_show_row(table, row, whole, redraw);
}
int ShowColumnBy(DBHandle table, int column, bool whole, bool redraw) {
    return table_show_column(table, column, whole, redraw);
}

} // namespace

bool CellSelected(DBHandle table, int32_t index) {
    return Member(table, a::k_SelectedItems, index);
}

bool RowSelected(DBHandle table, int row) {
    return Member(table, a::k_SelectedRows, row);
}

bool ColumnSelected(DBHandle table, int column) {
    return Member(table, a::k_SelectedColumns, column);
}

// A cell's index is row * columns + column, so with 3 columns index 7 is row 2, column 1. The
// names are written as row and column pairs, and indexes past the last row are left out.
void CellNamesFromItems(DBHandle table) {
    const int columns = Columns(table);
    const int rows = Rows(table);
    char* const* row_names = Texts(table, a::kRowNames);
    char* const* column_names = Texts(table, a::kColumnNames);
    std::vector<const char*> out;
    for (const int32_t index : IntVector(table, a::k_SelectedItems)) {
        // The column count is tested first because the division that follows would fail on zero.
        if (columns > 0 && index >= 0 && index / columns < rows) {
            out.push_back(row_names[index / columns]);
            out.push_back(column_names[index % columns]);
        }
    }
    _ui_attr_modify(table, a::k_SelectedNames, intptr_t(out.data()), int(out.size()));
}

void RowNamesFromItems(DBHandle table) {
    NamesFrom(table, a::k_SelectedRows, a::k_SelectedRowNames, a::kRowNames);
}

void ColumnNamesFromItems(DBHandle table) {
    NamesFrom(table, a::k_SelectedColumns, a::k_SelectedColumnNames, a::kColumnNames);
}

void CellItemsFromNames(DBHandle table) {
    std::vector<int32_t> out;
    const int columns = Columns(table);
    const int count = Count(table, a::k_SelectedNames);
    char* const* names = Texts(table, a::k_SelectedNames);
    // Reads names in pairs; a single name left over at the end is ignored. A pair with either name
    // unknown is dropped as a whole.
    for (int i = 0; i + 1 < count; i += 2) {
        const int row = RowIndex(table, names[i]);
        const int column = ColumnIndex(table, names[i + 1]);
        if (row >= 0 && column >= 0) {
            out.push_back(row * columns + column);
        }
    }
    SetInts(table, a::k_SelectedItems, Sorted(std::move(out)));
}

void RowItemsFromNames(DBHandle table) {
    ItemsFrom(table, a::k_SelectedRowNames, a::k_SelectedRows, a::kRowNames);
}

void ColumnItemsFromNames(DBHandle table) {
    ItemsFrom(table, a::k_SelectedColumnNames, a::k_SelectedColumns, a::kColumnNames);
}

// Tells whether every cell a gesture would cover is sensitive. The span is the rectangle between
// anchor and target, not the run of indexes between them: with 4 columns, anchor 1 and target 10
// cover rows 0 to 2 and columns 1 to 2, six cells.
bool RangeSensitive(DBHandle table, int32_t index, uint32_t modifiers) {
    const int columns = Columns(table);
    if (columns == 0 || Count(table, k_Table) == 0 || index < 0) {
        return false;
    }
    const int policy = Int(table, a::kSelectionPolicy);
    int32_t from = index;
    // Under the other policies, or without Shift, only the target cell itself is checked.
    if ((modifiers & kShift) != 0 && (policy == kBrowse || policy == kExtended)) {
        from = std::max(0, Int(table, a::k_SelAnchorPos));
    }
    const int r0 = std::min(from, index) / columns;
    const int r1 = std::max(from, index) / columns;
    const int c0 = std::min(from % columns, index % columns);
    const int c1 = std::max(from % columns, index % columns);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const TableCellRecord* cell = table_cell(table, r, c);
            if (cell == nullptr || (cell->flags & kCellSensitive) == 0) {
                return false;
            }
        }
    }
    return true;
}

// Updates the cell indexes, the focus and the anchor, but leaves the selected names as they were.
// A caller that needs them current has to call CellNamesFromItems afterwards, as
// table_replay_select does.
int table_select_cell(DBHandle table, int32_t index, uint32_t modifiers, bool redraw) {
    SetInt(table, a::k_MixedValue, 0);
    const int columns = Columns(table);
    // Scrolling the focus cell into view counts as a move.
    const bool moved = index >= 0 && SetFocusCell(table, index, false);
    if ((modifiers & kShift) == 0) {
        SetInt(table, a::k_SelAnchorPos, std::max(0, index));
        _ui_attr_modify(table, k_InitSelectedItems, 0, 0);
    }
    const std::vector<int32_t> current = IntVector(table, a::k_SelectedItems);
    std::vector<int32_t> next = current;
    // A negative index, or a table without columns or cells, clears the selection. This test also
    // keeps a zero column count away from the divisions below.
    if (columns == 0 || Count(table, k_Table) == 0 || index < 0) {
        next.clear();
    } else if ((modifiers & kShift) != 0 && (Int(table, a::kSelectionPolicy) == kExtended ||
                                             (Int(table, a::kSelectionPolicy) == kMultiple))) {
        // A range gesture on the focus cell where it stands changes nothing.
        if (moved) {
            if (Count(table, k_InitSelectedItems) == 0) {
                SetInts(table, k_InitSelectedItems, current);
            }
            const std::vector<int32_t> base = IntVector(table, k_InitSelectedItems);
            const int32_t anchor = std::max(0, Int(table, a::k_SelAnchorPos));
            // The policy is given as extended even for a multiple table, since both build ranges
            // the same way here.
            Gesture g{kExtended, modifiers, index, Contains(base, anchor), {}};
            // Only the table's own rows: a position far beyond them (a trail's) would make a range of
            // millions of cells that do not exist.
            const int last = std::min(std::max(anchor / columns, index / columns), Rows(table) - 1);
            for (int r = std::min(anchor, index) / columns; r <= last; ++r) {
                for (int c = std::min(anchor % columns, index % columns);
                     c <= std::max(anchor % columns, index % columns); ++c) {
                    g.range.push_back(r * columns + c);
                }
            }
            std::sort(g.range.begin(), g.range.end());
            next = Apply(current, base, g);
        }
    } else {
        // The empty range and the false flag are never read: Shift under the two range policies
        // was handled above, and the remaining cases do not look at them.
        Gesture g{Int(table, a::kSelectionPolicy), modifiers, index, false, {}};
        next = Apply(current, current, g);
    }
    int flags = 1;
    // A cell gesture without Control also ends the column selection, with its saved base and its
    // names. The added flag forces a refresh even if no cell changed, but the return value does
    // not count it.
    if ((modifiers & kControl) == 0 && Count(table, a::k_SelectedColumns) > 0) {
        _ui_attr_modify(table, a::k_SelectedColumns, 0, 0);
        _ui_attr_modify(table, k_InitSelectedColumns, 0, 0);
        ColumnNamesFromItems(table);
        flags |= 8;
    }
    const bool changed = next != current;
    if (changed) {
        SetInts(table, a::k_SelectedItems, next);
    }
    if ((changed || moved || flags != 1) && redraw) {
        table_refresh(table, flags);
    }
    return changed || moved ? 1 : 0;
}

int table_select_row(DBHandle table, int row, uint32_t modifiers, bool redraw) {
    const Axis axis{a::kRowSelectionPolicy, a::k_SelectedRows, a::k_SelAnchorRow, k_InitSelectedRows,
                    k_FocusRow,             Rows(table),       1 | 16};
    return SelectOnAxis(table, axis, row, modifiers, redraw, ShowRowBy, RowNamesFromItems);
}

// Differs from table_select_row only in the attributes, the count and the refresh flag, 8 in place
// of 16.
int SelectColumn(DBHandle table, int column, uint32_t modifiers, bool redraw) {
    const Axis axis{a::kColumnSelectionPolicy, a::k_SelectedColumns, a::k_SelAnchorColumn, k_InitSelectedColumns,
                    k_FocusColumn,             Columns(table),       1 | 8};
    return SelectOnAxis(table, axis, column, modifiers, redraw, ShowColumnBy, ColumnNamesFromItems);
}

} // namespace table
