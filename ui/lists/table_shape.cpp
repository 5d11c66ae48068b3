// Inserting, moving and deleting the Table's rows and columns. Every row or column array is read once,
// rebuilt from a table of old positions and written once, and the cell store is rebuilt from the same
// table, so n rows into N cost O(n + N). Everything is checked before anything changes.
#include "coretools/ctwcfun/ct_wcs.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/resources/manager/message_refs.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/args.h"
#include "ui/lists/detail/list_arrays.h"
#include "ui/lists/detail/table.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace table {

namespace a = uiattr;
using list::Array;
using list::Fill;
using list::Kind;

namespace {

// The limit is inclusive: CheckWidth accepts 512 and rejects 513.
constexpr int32_t kMaxColumnWidth = 512;

// One per-row or per-column attribute and the form its values take. InsertOnAxis builds its new
// entries in the order of these tables and ReshapeArrays pairs them by position, so both must walk
// the same table.
struct AxisArray {
    int attribute;
    Kind kind;
    bool always; // kept even when empty
};

// The arrays that follow RowNames and ColumnNames (names first).
const AxisArray kRowArrays[] = {
    {a::kRowNames, Kind::text, true},
    {a::kRowLabels, Kind::wide, true},
    {a::k_RowVisibilities, Kind::number, true},
    {a::k_RowForegroundColors, Kind::number, true},
    {a::k_RowBackgroundColors, Kind::number, true},
};
// The names must stay first, because InsertOnAxis puts the new names in entry 0. The arrays marked
// false are optional: an insertion leaves them absent unless the Table already has values in them.
const AxisArray kColumnArrays[] = {
    {a::kColumnNames, Kind::text, true},
    {a::kColumnLabels, Kind::wide, true},
    {k_ColumnHelpText, Kind::wide, false},
    {a::k_ColumnVisibilities, Kind::number, true},
    {a::k_ColumnForegroundColors, Kind::number, true},
    {a::k_ColumnBackgroundColors, Kind::number, true},
    {a::kColumnWidths, Kind::number, true},
    {a::kColumnResizings, Kind::number, true},
    {a::kColumnResizables, Kind::number, true},
    {k_ColumnSortArrows, Kind::number, false},
    {k_ColumnPopupMenus, Kind::number, false},
    {k_ColumnChildMenus, Kind::number, false},
    {k_FineColumnWidths, Kind::number, false},
    {k_InitColumnWidths, Kind::number, false},
};

// Used for messages only, so that they show the attribute's name instead of its number.
const char* Name(DBHandle table, int attribute) {
    return _ui_attr_name_text(table, attribute);
}


// The new index of each old one (-1 for a deleted one) from the table of old positions.
std::vector<int32_t> NewIndexes(const std::vector<int32_t>& from, int old_count) {
    // This inverts the table: from[new] = old becomes to[old] = new. With three old rows and row 1
    // deleted, from is {0, 2} and the result is {0, -1, 1}.
    std::vector<int32_t> to(size_t(old_count), -1);
    for (size_t i = 0; i < from.size(); ++i) {
        // Negative entries stand for new rows or columns, which have no old position to fill in.
        if (from[i] >= 0) {
            to[size_t(from[i])] = int32_t(i);
        }
    }
    return to;
}

// For the cell store: new entries are -1.
std::vector<int32_t> StoreFrom(const std::vector<int32_t>& from) {
    std::vector<int32_t> out(from);
    for (int32_t& f : out) {
        // Entries below -1 are flattened to -1, while old positions pass through unchanged.
        f = std::max(f, int32_t(-1));
    }
    return out;
}

// Each stored position follows its row or column; one whose row or column is gone becomes `gone`.
void FollowPositions(DBHandle table, bool columns, const std::vector<int32_t>& to, int old_columns, int new_columns,
                     int32_t gone, bool reset_others) {
    // An index outside the map comes back unchanged and does not count as lost, so a stored -1
    // survives every change.
    auto mapped = [&](int32_t index, bool* lost) {
        if (index < 0 || size_t(index) >= to.size()) {
            return index;
        }
        *lost = to[size_t(index)] < 0;
        // For a lost entry the old index is returned only as a filler; the callers test the flag
        // first and use their own replacement.
        return *lost ? index : to[size_t(index)];
    };
    // Translates one stored code, which is either a cell number (row * columns + column) or a
    // header flag combined with a row or column index. A negative code names no position and is
    // kept.
    auto follow = [&](int32_t code) {
        if (code < 0) {
            return code;
        }
        bool lost = false;
        // Only headers on the axis being changed move. A row header keeps its code when columns
        // change, and a column header when rows change.
        if ((code & kRowHeader) != 0 || (code & kColumnHeader) != 0) {
            const bool ours = (code & (columns ? kColumnHeader : kRowHeader)) != 0;
            if (!ours) {
                return code;
            }
            const int32_t index = mapped(code & kHeaderMask, &lost);
            // The flag bits outside kHeaderMask are carried over, so the code still says which
            // kind of header it is.
            return lost ? gone : ((code & ~kHeaderMask) | index);
        }
        // Without old columns a cell number cannot be divided into row and column.
        if (old_columns <= 0) {
            return code;
        }
        // The division needs the column count from before the change and the product below the one
        // after it. Take code 7 with 3 columns: row 2, column 1. If column 1 moves to 2 and there
        // are now 4 columns, the new code is 2 * 4 + 2 = 10.
        int32_t r = code / old_columns;
        int32_t c = code % old_columns;
        (columns ? c : r) = mapped(columns ? c : r, &lost);
        return lost ? gone : r * new_columns + c;
    };
    for (const int attribute : {a::k_LastEnteredItemId, a::k_SelAnchorPos, a::k_FocusItem, a::k_DragItemIndex,
                                a::k_DropItemIndex}) {
        // With reset_others set, only the anchor and the focus item follow their cells and the
        // other three positions become 0. Without it all five follow.
        const bool kept = attribute == a::k_SelAnchorPos || attribute == a::k_FocusItem;
        SetInt(table, attribute, reset_others && !kept ? 0 : follow(Int(table, attribute)));
    }
    // These two hold a plain row or column index, not a cell code, so they go through mapped
    // directly. A lost one becomes 0 whatever `gone` is.
    const int anchor = columns ? a::k_SelAnchorColumn : a::k_SelAnchorRow;
    const int focus = columns ? int(k_FocusColumn) : int(k_FocusRow);
    for (const int attribute : {anchor, focus}) {
        bool lost = false;
        const int32_t index = mapped(Int(table, attribute), &lost);
        SetInt(table, attribute, lost ? 0 : index);
    }
}

// The selections follow their cells, rows or columns; the names are written from the indexes.
void FollowSelections(DBHandle table, bool columns, const std::vector<int32_t>& to, int old_columns,
                      int new_columns) {
    // Selected cells are stored as cell numbers in the old column count, so old_columns has to be
    // read before the arrays are rebuilt. A cell whose row or column is gone is dropped from the
    // selection.
    std::vector<int32_t> cells;
    for (const int32_t index : IntVector(table, a::k_SelectedItems)) {
        if (index < 0 || old_columns <= 0) {
            continue;
        }
        int32_t r = index / old_columns;
        int32_t c = index % old_columns;
        // A reference to the coordinate on the changed axis, so that the assignment below updates
        // r or c in place and the other coordinate stays.
        int32_t& moved = columns ? c : r;
        if (size_t(moved) >= to.size() || to[size_t(moved)] < 0) {
            continue;
        }
        moved = to[size_t(moved)];
        cells.push_back(r * new_columns + c);
    }
    // A move can change the order of the cells, so the mapped numbers are sorted again before they
    // are stored.
    std::sort(cells.begin(), cells.end());
    SetInts(table, a::k_SelectedItems, cells);
    // The names are derived from the indexes just stored, so this must come after SetInts.
    CellNamesFromItems(table);
    const int items = columns ? a::k_SelectedColumns : a::k_SelectedRows;
    std::vector<int32_t> lines;
    // Whole selected rows or columns are single indexes on the axis and need only the map, with no
    // column arithmetic.
    for (const int32_t index : IntVector(table, items)) {
        if (index >= 0 && size_t(index) < to.size() && to[size_t(index)] >= 0) {
            lines.push_back(to[size_t(index)]);
        }
    }
    std::sort(lines.begin(), lines.end());
    SetInts(table, items, lines);
    columns ? ColumnNamesFromItems(table) : RowNamesFromItems(table);
    // The initial selections are not mapped to the new positions; they are set to 0, for the cells
    // and for the changed axis.
    _ui_attr_modify(table, k_InitSelectedItems, 0, 0);
    _ui_attr_modify(table, columns ? k_InitSelectedColumns : k_InitSelectedRows, 0, 0);
}

// Rebuilds every array of the axis from the table of old positions; `fresh` holds the new entries.
void ReshapeArrays(DBHandle table, bool columns, const std::vector<int32_t>& from, const std::vector<Array>* fresh) {
    size_t i = 0;
    // The two tables differ in length, so each is copied into a vector to give the conditional one
    // type.
    for (const AxisArray& array : columns ? std::vector<AxisArray>(std::begin(kColumnArrays), std::end(kColumnArrays))
                                          : std::vector<AxisArray>(std::begin(kRowArrays), std::end(kRowArrays))) {
        // New entries are matched by position in the axis table. Moves and deletions pass no
        // `fresh`, as they bring none.
        const Array* given = fresh != nullptr && i < fresh->size() ? &(*fresh)[i] : nullptr;
        ++i;
        const Array old = Array::Load(table, array.attribute, array.kind);
        // An array without old values and without new ones is not stored, which keeps unused
        // arrays absent.
        if (old.size() == 0 && (given == nullptr || given->size() == 0)) {
            continue;
        }
        old.Reshaped(from, given, {}).Store(table);
    }
    // This waits until the loop has stored all the arrays, the names among them.
    ForgetNames(table);
}

// Called last by each operation, once arrays, cells and selections agree again. An unmanaged Table
// is not laid out or redrawn here.
void Relayout(DBHandle table) {
    if (_ui_krn_is_managed(table) == 1) {
        ScrollExtents(table);
        UpdateGeometry(table);
        table_refresh(table, 64);
    }
}

// The new names: every NULL one and every one already present (or repeated) is reported.
int CheckNewNames(DBHandle table, const char* words, bool columns, int count, const char* const* names) {
    const int attribute = columns ? a::kColumnNames : a::kRowNames;
    // The status is only remembered, so the loop goes on and one call can report several bad
    // names.
    int status = 0;
    for (int i = 0; i < count; ++i) {
        if (names[i] == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: %s [%d] is NULL, modifying Table: %s", words,
                          Name(table, attribute), i, Path(table));
            status = -1;
            // A NULL name must not reach the lookup or the message below, both of which use the
            // string.
            continue;
        }
        // Checked against the names there already: one call may bring the same new name twice.
        const bool present = columns ? ColumnIndex(table, names[i]) >= 0 : RowIndex(table, names[i]) >= 0;
        if (present) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: %s already contains \"%s\", modifying Table: %s", words,
                          Name(table, attribute), names[i], Path(table));
            status = -1;
        }
    }
    return status;
}

// An array given with an insertion: absent for 0 entries, else exactly one per new row or column.
int ReadGiven(DBHandle table, const char* words, ui_krn_args* args, int attribute, Kind kind, int count,
              bool columns, Array* out) {
    // Count and pointer are both taken before any test, which keeps the argument list in step for
    // the next attribute even when the count is 0.
    const int given = args->next_int();
    const void* data = args->next_pointer();
    // `out` is left as it was, empty for a first use, and the caller later fills in single values
    // or defaults.
    if (given == 0) {
        return 0;
    }
    if (given != count || data == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Number of: %s, does not match number of: %s, for Table: %s", words,
                      Name(table, attribute), Name(table, columns ? a::kColumnNames : a::kRowNames), Path(table));
        return -1;
    }
    *out = Array{attribute, kind};
    for (int i = 0; i < given; ++i) {
        if (kind == Kind::wide) {
            const char16_t* t = static_cast<char16_t* const*>(data)[i];
            // A NULL string in the array counts as an empty text, so every new entry still has its
            // place.
            out->wides.emplace_back(t != nullptr ? t : u"");
        } else {
            // The caller's array holds 32-bit values; they are widened one by one, so the two
            // arrays cannot be copied as a block.
            out->numbers.push_back(static_cast<const int32_t*>(data)[i]);
        }
    }
    return 0;
}

// Id 0 is not looked up. A missing id and a missing translation both give an empty string, which
// the callers treat as no text given.
std::u16string MessageText(intptr_t id) {
    const char16_t* text = id != 0 ? _ui_translate_text(int32_t(id), 0) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// A width in characters: -32768 (fit the contents) or 0 .. 512.
int CheckWidth(DBHandle table, const char* words, int attribute, int index, int32_t width) {
    // kContentWidth is negative itself, so it has to be exempted before the sign test. A negative
    // index selects the message for a single value, without a position in an array.
    if (width != kContentWidth && width < 0) {
        if (index < 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: %s must be >= 0, modifying Table: %s", words,
                          Name(table, attribute), Path(table));
        } else {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: %s [%d] must be >= 0, modifying Table: %s", words,
                          Name(table, attribute), index, Path(table));
        }
        return -1;
    }
    if (width > kMaxColumnWidth) {
        if (index < 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: %s must be <= %d, modifying Table: %s", words,
                          Name(table, attribute), kMaxColumnWidth, Path(table));
        } else {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: %s [%d] must be <= %d, modifying Table: %s", words,
                          Name(table, attribute), index, kMaxColumnWidth, Path(table));
        }
        return -1;
    }
    return 0;
}

// The pieces of a text split at one character.
std::vector<std::u16string> Split(const std::u16string& text, char16_t at) {
    // There is one piece more than there are separators, so empty pieces keep their places: "a",
    // tab, tab, "b" gives "a", "" and "b". An empty text gives one empty piece.
    std::vector<std::u16string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(at, start);
        pieces.push_back(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
        // Without a further separator the piece just added ran to the end of the text, so it was
        // the last.
        if (end == std::u16string::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

// The cell owns its label: the old one is freed and a copy is stored. An empty text is stored as
// no label at all, and a missing cell is passed over.
void SetLabel(TableCellRecord* cell, const std::u16string& text) {
    if (cell == nullptr) {
        return;
    }
    freemem(cell->label);
    cell->label = text.empty() ? nullptr : ct_wcsdup(text.c_str());
}

// What an insertion's attribute list gives; arrays are in the order of the axis's arrays.
struct Insertion {
    // Unless k_RelativePlacement says otherwise, the new entries go behind the reference.
    bool after = true;
    std::vector<Array> fresh;
    // One text for each new row or column, each split later into the cells along it.
    Array cell_texts{a::kLabels, Kind::wide};
    // Records whether the caller gave labels, since the label array is padded with empty texts
    // either way.
    bool labels_given = false;
};

// Works in three stages: the names and the attribute list are read and checked, the missing values
// are filled in, and then the arrays, the cell store, the stored positions and the selections are
// changed in that order. Failure returns -1 from the first stage only.
int InsertOnAxis(DBHandle table, bool columns, int reference, int count, const char* const* names,
                 ui_krn_args* args) {
    const char* words = columns ? "Table InsertColumns" : "Table InsertRows";
    const char* caller = columns ? "InsertColumns" : "InsertRows";
    if (CheckNewNames(table, words, columns, count, names) != 0) {
        return -1;
    }
    const AxisArray* arrays = columns ? kColumnArrays : kRowArrays;
    const size_t narrays = columns ? std::size(kColumnArrays) : std::size(kRowArrays);
    // Finds an attribute's place in the axis table, which is also its place in in.fresh. The
    // fallback 0 is the names' place, so ask only for attributes of the current axis.
    auto slot = [&](int attribute) {
        for (size_t i = 0; i < narrays; ++i) {
            if (arrays[i].attribute == attribute) {
                return i;
            }
        }
        return size_t(0);
    };
    Insertion in;
    // One empty array for each table entry, so that in.fresh[i] belongs to arrays[i] from the
    // start. An array that stays empty means that nothing was given.
    for (size_t i = 0; i < narrays; ++i) {
        in.fresh.emplace_back(arrays[i].attribute, arrays[i].kind);
    }
    const int labels_attribute = columns ? a::kColumnLabels : a::kRowLabels;
    const int visibilities = columns ? a::k_ColumnVisibilities : a::k_RowVisibilities;
    const int foregrounds = columns ? a::k_ColumnForegroundColors : a::k_RowForegroundColors;
    const int backgrounds = columns ? a::k_ColumnBackgroundColors : a::k_RowBackgroundColors;
    // Single values stand for their arrays for one new entry.
    std::u16string label;
    bool label_given = false;
    std::u16string help;
    bool help_given = false;
    // For the colors -1 itself means not given, so they have no flag. The other values need one,
    // or a given value could not be told from the default.
    int32_t visible = 1, foreground = -1, background = -1, width = 0, resizing = 0, resizable = 1, arrow = 0;
    bool visible_given = false, width_given = false, resizing_given = false, resizable_given = false;
    std::vector<intptr_t> menus; // applied to a single new column as a column modification
    int status = 0;
    // The first failing attribute ends the loop, so the values behind it are never read.
    for (int id = _ui_krn_next_attr(caller, table, args, &status); id != 0 && status == 0;
         id = _ui_krn_next_attr(caller, table, args, &status)) {
        // The three column arrays are matched for columns only; in a row insertion they fall
        // through to the switch and are refused as not modifiable.
        if (id == labels_attribute || id == visibilities || id == foregrounds || id == backgrounds ||
            (columns && (id == a::kColumnWidths || id == a::kColumnResizings || id == a::kColumnResizables))) {
            status = ReadGiven(table, words, args, id, id == labels_attribute ? Kind::wide : Kind::number, count,
                               columns, &in.fresh[slot(id)]);
            if (status == 0 && id == a::kColumnWidths) {
                for (int i = 0; i < in.fresh[slot(id)].size(); ++i) {
                    if (CheckWidth(table, words, id, i, int32_t(in.fresh[slot(id)].numbers[size_t(i)])) != 0) {
                        status = -1; // every bad entry is reported
                    }
                }
            }
            continue;
        }
        switch (id) {
        case a::k_RelativePlacement:
            in.after = args->next_int() != 0;
            break;
        case a::kLabel:
            // A NULL label counts as not given. If a label and a message id both supply a text,
            // the later one in the list is used.
            if (const auto* t = static_cast<const char16_t*>(args->next_pointer()); t != nullptr) {
                label = t;
                label_given = true;
            }
            break;
        case a::k_LabelMsgID:
            if (std::u16string t = MessageText(args->next_word()); !t.empty()) {
                label = t;
                label_given = true;
            }
            break;
        case a::kVisible:
            visible = args->next_int() != 0 ? 1 : 0;
            visible_given = true;
            break;
        case a::kForegroundColor:
            foreground = args->next_int();
            break;
        case a::kBackgroundColor:
            background = args->next_int();
            break;
        case a::kLabels:
            // The count must equal the number of new rows or columns, not the number of cells.
            status = ReadGiven(table, words, args, id, Kind::wide, count, columns, &in.cell_texts);
            break;
        default:
            // Rows take nothing beyond the attributes above. The value of a refused attribute
            // stays unread, which does no harm because the status ends the loop.
            if (!columns) {
                _ui_msg_error(UI_MSG_APPLICATION, "%s: Cannot modify %s", words, Name(table, id));
                status = -1;
                break;
            }
            switch (id) {
            case a::k_Width:
                width = args->next_int();
                width_given = true;
                // Index -1 selects the message without an array position.
                status = CheckWidth(table, words, id, -1, width);
                break;
            case a::k_Resizing:
                resizing = args->next_int();
                resizing_given = true;
                break;
            case a::kResizeable:
                resizable = args->next_int() != 0 ? 1 : 0;
                resizable_given = true;
                break;
            case a::kSortArrow:
                arrow = args->next_int();
                if (arrow < 0 || arrow > 2) {
                    _ui_msg_error(UI_MSG_APPLICATION, "%s: %d is not a value of %s, modifying Table: %s", words,
                                  arrow, Name(table, id), Path(table));
                    status = -1;
                }
                break;
            case a::kHelpText:
                if (const auto* t = static_cast<const char16_t*>(args->next_pointer()); t != nullptr) {
                    help = t;
                    help_given = true;
                }
                break;
            case a::k_HelpTextMsgID:
                if (std::u16string t = MessageText(args->next_word()); !t.empty()) {
                    help = t;
                    help_given = true;
                }
                break;
            case a::kPopupMenu:
            case a::k_ChildMenu: {
                // A name that is empty or names no menu pane of the dialog is passed over.
                const auto* menu = static_cast<const char*>(args->next_pointer());
                if (menu != nullptr && menu[0] != 0 && _ui_krn_find_menu(table, menu) != DB_NULL_HANDLE) {
                    // Collected as id and value pairs, the form of an attribute list, because a
                    // menu can be set only once the new column exists.
                    menus.push_back(id);
                    menus.push_back(reinterpret_cast<intptr_t>(menu));
                }
                break;
            }
            case a::k_Selected:
                menus.push_back(id);
                menus.push_back(args->next_int() != 0 ? 1 : 0);
                break;
            default:
                _ui_msg_error(UI_MSG_APPLICATION, "%s: Cannot modify %s", words, Name(table, id));
                status = -1;
                break;
            }
            break;
        }
    }
    // Up to here the Table has only been read. No step below returns failure, so new checks belong
    // above this line.
    if (status != 0) {
        return -1;
    }
    // Both counts must be taken before the arrays grow: old cell numbers can be decoded only with
    // the old column count.
    const int old_count = columns ? Columns(table) : Rows(table);
    const int old_columns = Columns(table);
    // Must be read before the reshape, which stores labels for the new entries and would hide that
    // there were none before.
    const bool had_labels = Count(table, labels_attribute) > 0;

    // The values of the new entries: given, single for one entry, or the defaults.
    auto fill = [&](int attribute, intptr_t single, bool single_given, intptr_t standard) {
        // A given array wins. A single value applies to one new entry only: inserting three rows
        // with kVisible 0 gives all three the standard 1.
        Array& values = in.fresh[slot(attribute)];
        if (values.size() == 0) {
            values.numbers.assign(size_t(count), count == 1 && single_given ? single : standard);
        }
    };
    {
        Array& texts = in.fresh[slot(labels_attribute)];
        // Has to be decided before the padding below, after which the array would hold entries
        // even when no label was given.
        in.labels_given = texts.size() > 0 || (count == 1 && label_given);
        if (texts.size() == 0) {
            texts.wides.assign(size_t(count), count == 1 && label_given ? label : std::u16string());
        }
        // Relies on the names being the first entry of both axis tables.
        in.fresh[0].texts.assign(names, names + count);
    }
    fill(visibilities, visible, visible_given, 1);
    fill(foregrounds, foreground, foreground != -1, -1);
    fill(backgrounds, background, background != -1, -1);
    if (columns) {
        Array& widths = in.fresh[slot(a::kColumnWidths)];
        if (widths.size() == 0) {
            // The 0 for a missing width is not final; the loop below turns it into the default
            // width.
            widths.numbers.assign(size_t(count), count == 1 && width_given ? width : 0);
        }
        // Below 1 (fitting the contents too) a new column takes the default width.
        for (intptr_t& w : widths.numbers) {
            if (w < 1) {
                w = Int(table, a::kDefaultColumnWidth);
            }
        }
        fill(a::kColumnResizings, resizing, resizing_given, 0);
        for (intptr_t& r : in.fresh[slot(a::kColumnResizings)].numbers) {
            // Negative resizing values are raised to 0 rather than refused.
            r = std::max<intptr_t>(r, 0);
        }
        fill(a::kColumnResizables, resizable, resizable_given, 1);
        for (intptr_t& r : in.fresh[slot(a::kColumnResizables)].numbers) {
            r = r != 0 ? 1 : 0;
        }
        if (help_given && count == 1) {
            in.fresh[slot(k_ColumnHelpText)].wides.assign(1, help);
        }
        // New columns need help texts when the Table already has some, or when the single new
        // column brings one.
        if (Count(table, k_ColumnHelpText) > 0 || (help_given && count == 1)) {
            Array& helps = in.fresh[slot(k_ColumnHelpText)];
            // Pads with empty texts up to one for each new column; a single text given above is
            // kept.
            helps.wides.resize(size_t(count));
            // Old columns without help texts get empty ones.
            if (Count(table, k_ColumnHelpText) == 0) {
                Array{k_ColumnHelpText, Kind::wide, {}, std::vector<std::u16string>(size_t(old_count)), {}}.Store(
                    table);
            }
        }
        if (arrow != 0 || Count(table, k_ColumnSortArrows) > 0) {
            // Unlike the other single values, the sort arrow goes to every new column, even when
            // several are inserted.
            in.fresh[slot(k_ColumnSortArrows)].numbers.assign(size_t(count), arrow);
            if (Count(table, k_ColumnSortArrows) == 0) {
                // Old columns get arrow 0 first, so that the array covers them too and counts as
                // used in the loop that clears unused arrays.
                SetInts(table, k_ColumnSortArrows, std::vector<int32_t>(size_t(old_count), 0));
            }
        }
        for (const int menus : {k_ColumnPopupMenus, k_ColumnChildMenus}) {
            if (Count(table, menus) > 0) {
                // New columns start without a menu; one given for a single column is set at the
                // end by ColumnModify.
                in.fresh[slot(menus)].numbers.assign(size_t(count), intptr_t(DB_NULL_HANDLE));
            }
        }
        if (Count(table, k_InitColumnWidths) > 0 || _ui_krn_is_managed(table) == 1) {
            // Both the new columns and, when the array is only now created, the old ones are
            // entered as -1.
            in.fresh[slot(k_InitColumnWidths)].numbers.assign(size_t(count), -1);
            if (Count(table, k_InitColumnWidths) == 0) {
                SetInts(table, k_InitColumnWidths, std::vector<int32_t>(size_t(old_count), -1));
            }
        }
        if (Count(table, k_FineColumnWidths) > 0) {
            in.fresh[slot(k_FineColumnWidths)].numbers.assign(size_t(count), 0);
        }
    }

    // With five rows and reference 2, the new rows start at 3 when placed after and at 2 when
    // placed before. Reference -1 means the very front when placed after and the end, 5, when
    // placed before.
    const int at = in.after ? reference + 1 : (reference < 0 ? old_count : reference);
    const std::vector<int32_t> from = list::InsertionMap(old_count, at, count);
    // Arrays the Table has not used stay absent.
    for (size_t i = 0; i < narrays; ++i) {
        // An optional array that old columns were given values for above has a count by now and
        // keeps its new entries. The others are emptied, so ReshapeArrays skips them.
        if (!arrays[i].always && Count(table, arrays[i].attribute) == 0) {
            in.fresh[i] = Array{arrays[i].attribute, arrays[i].kind};
        }
    }
    ReshapeArrays(table, columns, from, &in.fresh);
    // The headers are switched on only when the first labels arrive; on a Table that had labels
    // the current setting is left alone.
    if (in.labels_given && !had_labels) {
        SetInt(table, columns ? k_TableColumnHeaders : k_TableRowHeaders, 1);
    }
    const std::vector<int32_t> store_from = StoreFrom(from);
    // The axis that does not change is passed as null.
    RemapStore(table, columns ? nullptr : &store_from, columns ? &store_from : nullptr);
    const std::vector<int32_t> to = NewIndexes(from, old_count);
    // Read after the reshape, so it includes the new columns; for a row insertion it equals
    // old_columns.
    const int new_columns = Columns(table);
    // Stored positions beyond the insertion index make room; one at the index stays, on the first
    // new entry.
    std::vector<int32_t> stored_to(static_cast<size_t>(old_count));
    for (int i = 0; i < old_count; ++i) {
        // With one row inserted at 2, stored positions 1, 2 and 3 become 1, 2 and 4. The
        // selections use `to` instead, where old row 2 becomes 3, so a selected row stays with its
        // contents.
        stored_to[size_t(i)] = i > at ? i + count : i;
    }
    // stored_to has no negative entries, so nothing can be lost here and the -1 is not used.
    FollowPositions(table, columns, stored_to, old_columns, new_columns, -1, false);

    // Cell texts: tab-separated across a new row, newline-separated down a new column.
    for (int k = 0; k < in.cell_texts.size(); ++k) {
        // The cells of the new row or column must already be in the store, so this follows
        // RemapStore.
        const std::vector<std::u16string> pieces = Split(in.cell_texts.wides[size_t(k)], columns ? u'\n' : u'\t');
        const int line = at + k;
        const int across = columns ? Rows(table) : new_columns;
        // Surplus pieces are ignored, and cells without a piece keep the state they have.
        for (int i = 0; i < across && size_t(i) < pieces.size(); ++i) {
            SetLabel(columns ? table_cell(table, i, line) : table_cell(table, line, i), pieces[size_t(i)]);
        }
    }
    FollowSelections(table, columns, to, old_columns, new_columns);
    if (!columns) {
        BrowseDefaults(table);
    } else if (Count(table, k_InitColumnWidths) > 0) {
        InitialWidths(table, false);
        FineWidths(table);
    }
    if (columns && count == 1 && !menus.empty()) {
        // An id of 0 ends an attribute list, so it has to be added before the list is handed over.
        menus.push_back(0);
        ui_krn_args modification(menus.data());
        // `at` is the index of the new column only now that the arrays and cells have been moved.
        ColumnModify(table, at, &modification);
    }
    Relayout(table);
    return 0;
}

// The moved entries, checked: in range and without repeats.
int CheckMoved(DBHandle table, bool columns, int count, const int32_t* indexes) {
    const int n = columns ? Columns(table) : Rows(table);
    const char* words = columns ? "Table MoveColumns" : "Table MoveRows";
    const int attribute = columns ? a::kColumnNames : a::kRowNames;
    int status = 0;
    for (int i = 0; i < count; ++i) {
        // All out-of-range indexes are reported before the duplicates are looked for.
        if (indexes[i] < 0 || indexes[i] >= n) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: %s does not contain index %d, modifying Table: %s", words,
                          Name(table, attribute), indexes[i], Path(table));
            status = -1;
        }
    }
    if (status != 0) {
        return -1;
    }
    // Sorting brings equal indexes together, so one pass finds them. It works on a copy because
    // the caller's order decides the order of the moved block.
    std::vector<int32_t> sorted(indexes, indexes + count);
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i] == sorted[i - 1]) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Duplicate %s %d found, modifying Table: %s", words,
                          columns ? "column" : "row", sorted[i], Path(table));
            return -1;
        }
    }
    return 0;
}

// With five rows, reference 3 and row 0 moved, the rest is {1, 2, 3, 4}, of which three are at or
// before 3, so the new order is {1, 2, 3, 0, 4}. With reference 1 and rows 1 and 3 moved it is {0,
// 1, 3, 2, 4}.
int MoveOnAxis(DBHandle table, bool columns, int reference, int count, const int32_t* indexes) {
    if (CheckMoved(table, columns, count, indexes) != 0) {
        return -1;
    }
    const int n = columns ? Columns(table) : Rows(table);
    // A reference behind the last entry means the end, and any negative one means the front.
    const int t = std::max(-1, std::min(reference, n - 1));
    // The moved entries, in the order given, right behind the reference; the rest keep their order.
    // When the reference itself moves, the block ends where it stood.
    std::vector<char> moved(size_t(n), 0);
    for (int i = 0; i < count; ++i) {
        moved[size_t(indexes[i])] = 1;
    }
    std::vector<int32_t> rest;
    for (int i = 0; i < n; ++i) {
        if (moved[size_t(i)] == 0) {
            rest.push_back(i);
        }
    }
    // The block goes in front of the first remaining entry behind the reference.
    const size_t split = size_t(std::count_if(rest.begin(), rest.end(), [&](int32_t i) { return i <= t; }));
    std::vector<int32_t> from(rest.begin(), rest.begin() + std::ptrdiff_t(split));
    from.insert(from.end(), indexes, indexes + count);
    from.insert(from.end(), rest.begin() + std::ptrdiff_t(split), rest.end());
    // When the order would not change, the call succeeds without storing anything or redrawing.
    bool same = true;
    for (int i = 0; i < n && same; ++i) {
        same = from[size_t(i)] == i;
    }
    if (same) {
        return 0;
    }
    const int old_columns = Columns(table);
    ReshapeArrays(table, columns, from, nullptr);
    // A move creates no entries, so `from` holds old positions only and can go to the store
    // without StoreFrom.
    RemapStore(table, columns ? nullptr : &from, columns ? &from : nullptr);
    const std::vector<int32_t> to = NewIndexes(from, n);
    // A move keeps the number of columns, so the old count serves for both. Every old position has
    // a new one, so no stored position is lost.
    FollowPositions(table, columns, to, old_columns, old_columns, -1, false);
    FollowSelections(table, columns, to, old_columns, old_columns);
    Relayout(table);
    return 0;
}

// Indexes may come in any order, and one given twice deletes its row or column once. A single
// index out of range refuses the whole call.
int DeleteOnAxis(DBHandle table, bool columns, int count, const int32_t* indexes) {
    const int n = columns ? Columns(table) : Rows(table);
    int status = 0;
    std::vector<char> gone(size_t(n), 0);
    for (int i = 0; i < count; ++i) {
        if (indexes[i] < 0 || indexes[i] >= n) {
            _ui_msg_error(UI_MSG_APPLICATION, "Table: %s does not contain %s index %d", Path(table),
                          columns ? "column" : "row", indexes[i]);
            status = -1;
        } else {
            gone[size_t(indexes[i])] = 1;
        }
    }
    if (status != 0) {
        return -1;
    }
    if (_ui_krn_is_managed(table) != 1) {
        // FollowSelections works from the indexes, so for an unmanaged Table these are first
        // brought up to date from the selected names. This must happen while the names to be
        // deleted are still in the arrays.
        CellItemsFromNames(table);
        columns ? ColumnItemsFromNames(table) : RowItemsFromNames(table);
    }
    // The survivors in their old order: deleting row 1 of four gives {0, 2, 3}, and NewIndexes
    // then gives {0, -1, 1, 2}.
    std::vector<int32_t> from;
    for (int i = 0; i < n; ++i) {
        if (gone[size_t(i)] == 0) {
            from.push_back(i);
        }
    }
    const int old_columns = Columns(table);
    ReshapeArrays(table, columns, from, nullptr);
    // When nothing is left on the axis, its headers are switched off and their size becomes 0.
    if (from.empty()) {
        SetInt(table, columns ? k_TableColumnHeaders : k_TableRowHeaders, 0);
        SetInt(table, columns ? k_TableColumnHeaderHeight : k_TableRowHeaderWidth, 0);
    }
    RemapStore(table, columns ? nullptr : &from, columns ? &from : nullptr);
    // Needed for the selections only, as the stored positions are reset and not mapped.
    const std::vector<int32_t> to = NewIndexes(from, n);
    const int new_columns = Columns(table);
    // Every stored position starts again at the first cell, row or column; nothing is entered.
    for (const int attribute : {a::k_LastEnteredItemId, a::k_SelAnchorPos, a::k_FocusItem, a::k_DragItemIndex,
                                a::k_DropItemIndex}) {
        SetInt(table, attribute, 0);
    }
    SetInt(table, columns ? a::k_SelAnchorColumn : a::k_SelAnchorRow, 0);
    SetInt(table, columns ? int(k_FocusColumn) : int(k_FocusRow), 0);
    // Replaces the 0 that the loop above stored, so it must come after it.
    SetInt(table, a::k_LastEnteredItemId, -1);
    _ui_attr_modify(table, a::kHelpText, intptr_t(u""), 0);
    FollowSelections(table, columns, to, old_columns, new_columns);
    // A browse Table whose selected cells all went selects its first sensitive cell (the first cell
    // when none is); a mixed value stays, and a row deletion leaves a mixed Table without a cell.
    const bool mixed = !columns && Int(table, a::k_MixedValue) != 0;
    // The count of selected names is valid only after FollowSelections has written them from the
    // remaining indexes. A Table without rows or columns has no cell to select.
    if (Count(table, a::k_SelectedNames) == 0 && !mixed && Rows(table) > 0 && new_columns > 0 &&
        Int(table, a::kSelectionPolicy) == kBrowse) {
        SetInts(table, a::k_SelectedItems, {table_first_sensitive_cell(table, nullptr, nullptr)});
        CellNamesFromItems(table);
    }
    if (columns && Count(table, k_InitColumnWidths) > 0) {
        InitialWidths(table, false);
        FineWidths(table);
    }
    Relayout(table);
    return 0;
}

} // namespace

// Inserts `count` rows next to `reference`, one for each name. Returns 0, or -1 when a name or an
// attribute is refused.
int InsertRows(DBHandle table, int reference, int count, const char* const* names, ui_krn_args* attributes) {
    return InsertOnAxis(table, false, reference, count, names, attributes);
}

// Takes the same arguments as InsertRows and more attributes, such as width, sort arrow and menus.
int InsertColumns(DBHandle table, int reference, int count, const char* const* names, ui_krn_args* attributes) {
    return InsertOnAxis(table, true, reference, count, names, attributes);
}

// Puts the given rows behind `reference` in the order they are listed, not in their old order.
// Returns -1 for an index out of range or repeated.
int MoveRows(DBHandle table, int reference, int count, const int32_t* rows) {
    return MoveOnAxis(table, false, reference, count, rows);
}

int MoveColumns(DBHandle table, int reference, int count, const int32_t* columns) {
    return MoveOnAxis(table, true, reference, count, columns);
}

// The indexes all refer to the rows as they are before the call, so the caller need not adjust
// them for rows deleted earlier in the list.
int DeleteRows(DBHandle table, int count, const int32_t* rows) {
    return DeleteOnAxis(table, false, count, rows);
}

// Besides the cells, this changes the number of columns, so the remaining selected cells are
// renumbered even in rows that lose nothing else.
int DeleteColumns(DBHandle table, int count, const int32_t* columns) {
    return DeleteOnAxis(table, true, count, columns);
}

} // namespace table
