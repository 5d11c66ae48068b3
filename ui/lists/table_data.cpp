// The Table's data: the readers of its attributes, the cell store of typed cell records reached through
// the flat index, row-wise labels, name lookup, and the three selections kept as names and indexes with
// the gestures that change them.
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/lists/detail/table.h"
#include "ui/lists/list_class.h"
#include "ui/native/text/layout.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace table {

namespace a = uiattr;

int32_t Int(DBHandle table, int attribute) {
    return _ui_attr_retrieve_int(table, attribute);
}

void SetInt(DBHandle table, int attribute, int32_t value) {
    _ui_attr_modify(table, attribute, intptr_t(value), 0);
}

// A negative count or a null array both read as 0, so a caller that checks an index against Count
// can read the array without testing the pointer as well.
int Count(DBHandle table, int attribute) {
    const int count = _ui_attr_count(table, attribute);
    return count < 0 || _ui_attr_retrieve_ptr(table, attribute) == nullptr ? 0 : count;
}

const int32_t* Ints(DBHandle table, int attribute) {
    return static_cast<const int32_t*>(_ui_attr_retrieve_ptr(table, attribute));
}

char* const* Texts(DBHandle table, int attribute) {
    return static_cast<char* const*>(_ui_attr_retrieve_ptr(table, attribute));
}

char16_t* const* Wides(DBHandle table, int attribute) {
    return static_cast<char16_t* const*>(_ui_attr_retrieve_ptr(table, attribute));
}

// Returns a copy, so a caller can resize and edit it freely and hand the result back through
// SetInts.
std::vector<int32_t> IntVector(DBHandle table, int attribute) {
    const int count = Count(table, attribute);
    const int32_t* values = Ints(table, attribute);
    return count > 0 && values != nullptr ? std::vector<int32_t>(values, values + count) : std::vector<int32_t>{};
}

void SetInts(DBHandle table, int attribute, const std::vector<int32_t>& values) {
    _ui_attr_modify(table, attribute, intptr_t(values.data()), int(values.size()));
}

int Rows(DBHandle table) {
    return Count(table, a::kRowNames);
}

int Columns(DBHandle table) {
    return Count(table, a::kColumnNames);
}

bool Sensitive(DBHandle table) {
    return Int(table, a::kSensitive) != 0;
}

int Style(DBHandle table) {
    return Int(table, a::k_StyleID);
}

// A font handle of 0 or DB_NULL_HANDLE counts as unset, and the font of kFontClass takes its
// place. The style is asked last, with that font passed in, so measuring and drawing must both go
// through here to agree on widths.
DBHandle CellFont(DBHandle table) {
    auto font = DBHandle(uint32_t(Int(table, a::k_Font)));
    if (font == 0 || font == DB_NULL_HANDLE) {
        font = _ui_krn_font_by_index(Int(table, a::kFontClass));
    }
    return _ui_style_get_font(Style(table), kCellPart, font);
}

int CharWidth(DBHandle table) {
    ui_font_metrics metrics{0, 0};
    // Without a font a character counts as 10 pixels, so that widths in characters still divide.
    return _ui_font_get_metrics(CellFont(table), &metrics) == 0 && metrics.average_width > 0 ? metrics.average_width
                                                                                              : 10;
}

// An index outside the visibility array counts as visible, so a Table that never set
// k_RowVisibilities shows its rows, and rows added beyond a short array are shown too.
bool RowVisible(DBHandle table, int row) {
    return row < 0 || row >= Count(table, a::k_RowVisibilities) || Ints(table, a::k_RowVisibilities)[row] != 0;
}

bool ColumnVisible(DBHandle table, int column) {
    return column < 0 || column >= Count(table, a::k_ColumnVisibilities) ||
           Ints(table, a::k_ColumnVisibilities)[column] != 0;
}

// Without a font the row height is 0: geometry divides by it as 1.
int RowHeight(DBHandle table) {
    return std::max(1, Int(table, a::k_ListItemHeight));
}

// Value 1 selects RTF and 2 selects HTML; other values give no flags.
uint32_t TextFlags(DBHandle table) {
    const int rich = Int(table, a::kRichText);
    return rich == 1 ? UI_RICH_RTF : (rich == 2 ? UI_RICH_HTML : 0);
}

const char* Path(DBHandle table) {
    return _ui_msg_component_path(table);
}

// The cell store.

namespace {

TableCellRecord** RowsOfStore(DBHandle table) {
    return static_cast<TableCellRecord**>(_ui_attr_retrieve_ptr(table, k_Table));
}

// A row array keeps its cell count in front of its first record, so that the store can be emptied
// after ColumnNames has already changed.
struct RowHead {
    size_t cells;
    size_t padding;
};
// The first record starts right behind the head in the same block, so a head size that is not a
// multiple of the record's alignment would misalign the whole row.
static_assert(sizeof(RowHead) % alignof(TableCellRecord) == 0);

// Steps back one head from the first record, so the pointer must come from NewRow and must not be
// null.
size_t CellsOf(const TableCellRecord* row) {
    return reinterpret_cast<const RowHead*>(row)[-1].cells;
}

// Neither the top nor the bottom attachment is set, so the label of a new cell is centred
// vertically when drawn, at the left edge.
TableCellRecord NewCell(bool truncate) {
    TableCellRecord cell;
    cell.flags = kCellSensitive | kCellAttachLeft | kCellDragSite | kCellInheritPopup;
    if (truncate) {
        cell.flags |= kCellTruncate;
    }
    return cell;
}

// Allocates the head and the records as one block and returns the address of the first record, not
// of the block. For 3 columns the block holds one head and 3 records. Such a row can be released
// only with FreeRow, which steps back to the start of the block.
TableCellRecord* NewRow(int columns, bool truncate) {
    void* block = ::operator new(sizeof(RowHead) + sizeof(TableCellRecord) * size_t(columns));
    auto* head = static_cast<RowHead*>(block);
    head->cells = size_t(columns);
    auto* cells = reinterpret_cast<TableCellRecord*>(head + 1);
    for (int c = 0; c < columns; ++c) {
        new (&cells[c]) TableCellRecord(NewCell(truncate));
    }
    return cells;
}

// The pointers are cleared after the release, so a record that stays in use does not refer to
// freed text. The component in the cell is not touched; callers park it separately.
void FreeTexts(TableCellRecord& cell) {
    freemem(cell.label);
    freemem(cell.help_text);
    freemem(cell.link);
    cell.label = nullptr;
    cell.help_text = nullptr;
    cell.link = nullptr;
}

// Releases the block alone. The texts of its cells must have been freed with FreeTexts or handed
// to another record first, or they leak.
void FreeRow(TableCellRecord* row) {
    ::operator delete(reinterpret_cast<RowHead*>(row) - 1);
}

// Moves a managed child to the unplaced position, where it stays until it is given a place again.
// The null handle and unmanaged children are left as they are.
void ParkChild(DBHandle table, DBHandle child) {
    if (child == DB_NULL_HANDLE || _ui_krn_is_managed(child) != 1) {
        return;
    }
    // The list is built just for its count, so it is released at once.
    DBHandle* children = nullptr;
    const int count = _ui_krn_build_child_list(table, &children);
    freemem(children);
    // In a Table with more than 256 children a parked child is unrealized too. The realized state
    // is asked again afterwards, because it decides how the child is moved.
    if (count > 256 && _ui_krn_is_realized(child) == 1) {
        _ui_krn_unrealize(child);
    }
    if (_ui_krn_is_realized(child) == 1) {
        // A realized child is moved through the kernel and keeps its size; for an unrealized one
        // it is enough to write the position attributes.
        _ui_krn_resize(child, UI_UNPLACED, UI_UNPLACED, Int(child, a::k_Width), Int(child, a::k_Height));
        return;
    }
    SetInt(child, a::k_X, UI_UNPLACED);
    SetInt(child, a::k_Y, UI_UNPLACED);
}

// The names the store was built for, so that a reshape keeps the cells of names that stay.
struct Shape {
    std::vector<std::string> rows;
    std::vector<std::string> columns;
};
// Entries are keyed by the Table's handle and dropped by ClearStore, or by RemapStore when the
// store becomes empty.
std::unordered_map<DBHandle, Shape>& Shapes() {
    static std::unordered_map<DBHandle, Shape> shapes;
    return shapes;
}

// Copies the names, since the attribute arrays will already hold the new names when the next
// reshape compares. A null name is kept as an empty string, so positions still match the indexes.
std::vector<std::string> NamesOf(DBHandle table, int attribute) {
    std::vector<std::string> names;
    const int count = Count(table, attribute);
    for (int i = 0; i < count; ++i) {
        const char* name = Texts(table, attribute)[i];
        names.emplace_back(name != nullptr ? name : "");
    }
    return names;
}

} // namespace

void ParkCellChild(DBHandle table, DBHandle child) {
    ParkChild(table, child);
}

// The counts are taken as 64-bit values so that the product of two int counts cannot overflow
// before it is compared. A product equal to kMaxCells is already refused.
bool ShapeAllowed(int64_t rows, int64_t columns) {
    return rows >= 0 && columns >= 0 && rows * columns < kMaxCells;
}

// The row count comes from the store, but the column count comes from ColumnNames, which may have
// changed before the store was reshaped.
CellStore::CellStore(DBHandle table)
    : store_(RowsOfStore(table)), rows_(Count(table, k_Table)), columns_(Columns(table)) {}

TableCellRecord* CellStore::At(int row, int column) const {
    if (row < 0 || column < 0 || row >= rows_ || column >= columns_) {
        return nullptr;
    }
    TableCellRecord* cells = store_[row];
    // The row's own cell count is checked too: if ColumnNames has grown from 3 to 5 and the store
    // has not followed, column 4 passes the test above but has no record.
    return cells != nullptr && size_t(column) < CellsOf(cells) ? &cells[column] : nullptr;
}

TableCellRecord* table_cell(DBHandle table, int row, int column) {
    return CellStore(table).At(row, column);
}

// Frees the rows, empties the attribute and forgets the names. With park_children false the
// components in the cells stay where they are.
void ClearStore(DBHandle table, bool park_children) {
    ForgetCellComponents(table);
    const int rows = Count(table, k_Table);
    TableCellRecord** store = RowsOfStore(table);
    for (int r = 0; store != nullptr && r < rows; ++r) {
        if (TableCellRecord* row = store[r]; row != nullptr) {
            for (size_t c = 0; c < CellsOf(row); ++c) {
                if (park_children) {
                    ParkChild(table, row[c].component);
                }
                FreeTexts(row[c]);
            }
            FreeRow(row);
        }
    }
    _ui_attr_modify(table, k_Table, 0, 0);
    Shapes().erase(table);
}

// Rebuilds the store after a change of RowNames or ColumnNames and carries cells over by name, so
// reordered names keep their contents. Returns -1 with the cell records unchanged when the shape
// is too large, and 0 otherwise.
int ReshapeStore(DBHandle table) {
    ForgetCellComponents(table);
    const int rows = Rows(table);
    const int columns = Columns(table);
    if (!ShapeAllowed(rows, columns)) {
        _ui_msg_error(UI_MSG_APPLICATION, "Table %s: %d rows of %d columns are too many cells", Path(table), rows,
                      columns);
        return -1;
    }
    const Shape old = Shapes().count(table) != 0 ? Shapes()[table] : Shape{};
    Shape now{NamesOf(table, a::kRowNames), NamesOf(table, a::kColumnNames)};
    // Equal names are not enough: the store must also hold the expected number of rows before the
    // rebuild can be skipped.
    if (now.rows == old.rows && now.columns == old.columns && Count(table, k_Table) == rows) {
        return 0;
    }
    std::unordered_map<std::string, int> old_rows;
    std::unordered_map<std::string, int> old_columns;
    // Walking backwards lets the first of several equal names win: for rows A, B, A the entry for
    // A is set to 2 and then overwritten with 0.
    for (int r = int(old.rows.size()) - 1; r >= 0; --r) {
        old_rows[old.rows[size_t(r)]] = r;
    }
    for (int c = int(old.columns.size()) - 1; c >= 0; --c) {
        old_columns[old.columns[size_t(c)]] = c;
    }
    const bool truncate = Int(table, a::kTruncateLabel) != 0;
    const int old_count = Count(table, k_Table);
    TableCellRecord** store = RowsOfStore(table);
    std::vector<TableCellRecord*> built;
    if (rows > 0 && columns > 0) {
        built.reserve(size_t(rows));
        for (int r = 0; r < rows; ++r) {
            TableCellRecord* row = NewRow(columns, truncate);
            const auto from_row = old_rows.find(now.rows[size_t(r)]);
            // The test against old_count also protects the store pointer, because Count gives 0
            // when the array is null.
            if (from_row != old_rows.end() && from_row->second < old_count && store[from_row->second] != nullptr) {
                TableCellRecord* source = store[from_row->second];
                for (int c = 0; c < columns; ++c) {
                    const auto from_column = old_columns.find(now.columns[size_t(c)]);
                    if (from_column != old_columns.end() && size_t(from_column->second) < CellsOf(source)) {
                        // Moved, not copied: the old record gives up its texts.
                        row[c] = source[from_column->second];
                        // The fresh record left behind keeps ClearStore from freeing the moved
                        // texts or parking the moved component. It also means that a second new
                        // column of the same name gets a fresh cell rather than the same pointers.
                        source[from_column->second] = NewCell(truncate);
                    }
                }
            }
            built.push_back(row);
        }
    }
    // What is still in the old store belongs to names that are gone, so it is freed and its
    // components are parked. This must come after the moves and before the attribute is replaced,
    // since ClearStore reads the old array from it. It also erases the recorded names, which is
    // why the new ones are stored afterwards.
    ClearStore(table, true);
    _ui_attr_modify(table, k_Table, intptr_t(built.data()), int(built.size()));
    if (!built.empty()) {
        Shapes()[table] = std::move(now);
    }
    return 0;
}

// Rebuilds the store by index where names cannot tell which cell went where. Entry r of row_from
// is the old index of new row r, negative for a fresh row, so {0, -1, 1} inserts a row between two
// old ones; column_from works the same way. A null vector keeps that order. The vectors need an
// entry for each current row or column, and an old row or column may be named once at most, since
// its records change owner.
void RemapStore(DBHandle table, const std::vector<int32_t>* row_from, const std::vector<int32_t>* column_from) {
    ForgetCellComponents(table);
    const int rows = Rows(table);
    const int columns = Columns(table);
    const bool truncate = Int(table, a::kTruncateLabel) != 0;
    const int old_count = Count(table, k_Table);
    TableCellRecord** store = RowsOfStore(table);
    std::vector<char> used(size_t(std::max(0, old_count)), 0);
    auto drop = [&](TableCellRecord& cell) {
        ParkChild(table, cell.component);
        FreeTexts(cell);
    };
    std::vector<TableCellRecord*> built;
    if (rows > 0 && columns > 0) {
        built.reserve(size_t(rows));
        for (int r = 0; r < rows; ++r) {
            const int source = row_from != nullptr ? (*row_from)[size_t(r)] : r;
            TableCellRecord* old = source >= 0 && source < old_count && store != nullptr ? store[source] : nullptr;
            if (old == nullptr) {
                built.push_back(NewRow(columns, truncate));
                continue;
            }
            used[size_t(source)] = 1;
            const size_t had = CellsOf(old);
            if (column_from == nullptr && had == size_t(columns)) {
                // With the columns unchanged the whole block is handed over, so its records keep
                // their addresses.
                built.push_back(old);
                continue;
            }
            TableCellRecord* row = NewRow(columns, truncate);
            std::vector<char> kept(had, 0);
            for (int c = 0; c < columns; ++c) {
                const int from = column_from != nullptr ? (*column_from)[size_t(c)] : c;
                if (from >= 0 && size_t(from) < had) {
                    // The texts now belong to the new record. The mark in kept stops the loop
                    // below from freeing them through the old one.
                    row[c] = old[from];
                    kept[size_t(from)] = 1;
                }
            }
            for (size_t c = 0; c < had; ++c) {
                if (kept[c] == 0) {
                    drop(old[c]);
                }
            }
            // Its records have been moved or dropped by now, so just the block is left to release.
            FreeRow(old);
            built.push_back(row);
        }
    }
    // Rows that no new row took over are dropped here. With no rows or no columns left, that is
    // the whole old store.
    for (int r = 0; r < old_count; ++r) {
        if (used[size_t(r)] == 0 && store[r] != nullptr) {
            for (size_t c = 0; c < CellsOf(store[r]); ++c) {
                drop(store[r][c]);
            }
            FreeRow(store[r]);
        }
    }
    _ui_attr_modify(table, k_Table, intptr_t(built.data()), int(built.size()));
    if (built.empty()) {
        Shapes().erase(table);
    } else {
        // Recording the current names lets a following ReshapeStore find nothing to do instead of
        // matching against outdated ones.
        Shapes()[table] = Shape{NamesOf(table, a::kRowNames), NamesOf(table, a::kColumnNames)};
    }
}

// Limited to the shorter of the labels and the stored rows, so surplus labels are ignored.
void ApplyRowLabels(DBHandle table) {
    const int labels = std::min(Count(table, a::kLabels), Count(table, k_Table));
    table_set_row_cell_labels(table, 0, labels, Wides(table, a::kLabels), false);
}

// Offsets are stored in one byte, so a value of 256 would wrap to 0 if it were not refused. An
// out-of-range value is reported; a missing cell or another attribute just returns -1.
int SetCellOffset(DBHandle table, int row, int column, int attribute, int32_t value) {
    TableCellRecord* cell = table_cell(table, row, column);
    if (cell == nullptr) {
        return -1;
    }
    if (value < 0 || value > 255) {
        _ui_msg_error(UI_MSG_APPLICATION, "Table %s: %s of cell (%d, %d) must be 0 to 255, not %d", Path(table),
                      _ui_attr_name_text(table, attribute), row, column, value);
        return -1;
    }
    switch (attribute) {
    case a::kLeftOffset:
        cell->left_offset = uint8_t(value);
        return 0;
    case a::kTopOffset:
        cell->top_offset = uint8_t(value);
        return 0;
    case a::kRightOffset:
        cell->right_offset = uint8_t(value);
        return 0;
    case a::kBottomOffset:
        cell->bottom_offset = uint8_t(value);
        return 0;
    default:
        return -1;
    }
}

void ForgetNames(DBHandle table) {
    list_forget_names(table);
}

int RowIndex(DBHandle table, const char* name) {
    return list_name_to_index(table, a::kRowNames, name);
}

// Returns absent for an index outside the array, which lets callers tell a missing entry from a
// stored one by choosing a value that is not otherwise used.
int32_t ArrayEntry(DBHandle table, int attribute, int index, int32_t absent) {
    return index >= 0 && index < Count(table, attribute) ? Ints(table, attribute)[index] : absent;
}

// Grows the array to the largest of size, its present length and index + 1, and never shortens it.
// With 2 entries, size 5 and index 3, entries 2 and 4 become fill and entry 3 becomes value. The
// index must not be negative.
void SetArrayEntry(DBHandle table, int attribute, int index, int32_t value, int32_t fill, int size) {
    std::vector<int32_t> values = IntVector(table, attribute);
    values.resize(size_t(std::max({size, int(values.size()), index + 1})), fill);
    values[size_t(index)] = value;
    SetInts(table, attribute, values);
}

int ColumnIndex(DBHandle table, const char* name) {
    return list_name_to_index(table, a::kColumnNames, name);
}

} // namespace table
