// Row inquiry and modification through attribute lists, the cell texts of whole rows and columns,
// the help text under the pointer, and column widths turned back into characters (and remembered in
// the dialog's resource) or fitted to their contents.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/list_arrays.h"
#include "ui/lists/detail/table.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace list {
// Declared here by hand, so a change to either signature has to be repeated in these lines.
bool MessageTextOf(DBHandle component, intptr_t id, std::u16string* text);
int FinishInquiry(int status, bool retrieve, std::vector<intptr_t>* returned);
} // namespace list

namespace table {

namespace a = uiattr;

namespace {

// Both values stand for no colour, so a change from one to the other makes no visible difference.
bool NoColour(int32_t v) {
    return v == -1 || v == 255;
}

// The callers pass 1 as the fill for visibilities and -1 for colours, the same -1 that reading a
// missing colour gives.
void SetEntry(DBHandle table, int attribute, int index, int32_t value, int32_t fill) {
    SetArrayEntry(table, attribute, index, value, fill, Rows(table));
}

// The next piece of `rest` up to the separator; `rest` moves past it, and is null after the last.
std::u16string_view NextPiece(std::u16string_view* rest, char16_t separator) {
    // A null pointer means the text is used up, while an empty rest with a pointer is still one
    // more piece. For "a\t" the pieces are "a" and an empty one, and after that each call returns
    // an empty piece.
    if (rest->data() == nullptr) {
        return {};
    }
    const size_t at = rest->find(separator);
    const std::u16string_view piece = rest->substr(0, at);
    *rest = at == std::u16string_view::npos ? std::u16string_view{} : rest->substr(at + 1);
    return piece;
}

// The labels of `count` lines from `first` on, one text each split at the separator across the line.
int SetLineLabels(DBHandle table, int first, int count, const char16_t* const* texts, bool redraw, bool columns_axis) {
    const CellStore store(table);
    const int rows = store.rows();
    const int columns = store.columns();
    const int lines = columns_axis ? columns : rows;
    // A range that does not fit changes nothing and still returns 0. With 4 lines, first 2 and
    // count 3 would need 5, so no label is touched.
    if (rows == 0 || columns == 0 || first < 0 || count <= 0 || first + count > lines || texts == nullptr) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        // A null text acts as an empty one and clears every label of its line.
        std::u16string_view rest = texts[i] != nullptr ? texts[i] : u"";
        const int cells = columns_axis ? rows : columns;
        // The loop runs over the cells and not the pieces: surplus pieces are dropped, and cells
        // without a piece lose their label.
        for (int k = 0; k < cells; ++k) {
            const std::u16string_view piece = NextPiece(&rest, columns_axis ? u'\n' : u'\t');
            TableCellRecord* cell = columns_axis ? store.At(k, first + i) : store.At(first + i, k);
            // The cell owns its label, so the old one is freed before the pointer is replaced.
            freemem(cell->label);
            // The piece points into the middle of the text and has no terminator of its own, so
            // the copy is limited by its length. An empty piece is stored as null.
            cell->label = piece.empty() ? nullptr : ct_wcsndup(piece.data(), int32_t(piece.size()) + 1);
        }
    }
    if (redraw && PartsOf(table) != nullptr) {
        // The starting values 0 and -1 form an empty range, which no line can overlap.
        int from = 0;
        int to = -1;
        if (columns_axis) {
            table_visible_columns(table, &from, &to);
        } else {
            table_visible_rows(table, &from, &to);
        }
        if (first <= to && first + count - 1 >= from) {
            table_refresh(table, 1);
        }
    }
    return 0;
}

} // namespace

// Works through the attribute list and writes each answer to the caller's pointer. The row is used
// as an index without a check for names, so it must be a valid row.
int table_row_inquire(DBHandle table, int row, ui_krn_args* args, bool retrieve) {
    std::vector<intptr_t> returned;
    int status = 0;
    for (int id = _ui_krn_next_attr("RowInquire", table, args, &status); id != 0 && status == 0;
         id = _ui_krn_next_attr("RowInquire", table, args, &status)) {
        void* out = args->next_pointer();
        // A null destination skips the attribute. Its argument has already been taken from the
        // list, so the following pairs still line up.
        if (out == nullptr) {
            continue;
        }
        // Each answered attribute is noted as an id and its destination, two words, for
        // FinishInquiry.
        returned.push_back(id);
        returned.push_back(intptr_t(out));
        auto number = [&](int32_t v) { *static_cast<int32_t*>(out) = v; };
        switch (id) {
        // The caller gets a copy of the label. A row past the end of the labels, or one with a
        // null label, gives a copy of the empty string.
        case a::kLabel:
            *static_cast<char16_t**>(out) =
                ct_wcsdup(row < Count(table, a::kRowLabels) && Wides(table, a::kRowLabels)[row] != nullptr
                              ? Wides(table, a::kRowLabels)[row]
                              : u"");
            break;
        case a::kVisible:
            number(RowVisible(table, row) ? 1 : 0);
            break;
        case a::k_Rectangle: {
            ui_krn_rect rect{0, 0, 0, 0};
            // The row is combined with the header flag so that the item means the row's header and
            // not the cell of that number.
            table_item_rect(table, kRowHeader | row, true, &rect);
            std::memcpy(out, &rect, sizeof rect);
            break;
        }
        case a::kForegroundColor:
            number(ArrayEntry(table, a::k_RowForegroundColors, row, -1));
            break;
        case a::kBackgroundColor:
            number(ArrayEntry(table, a::k_RowBackgroundColors, row, -1));
            break;
        case a::k_Name:
            *static_cast<char**>(out) = _ui_attr_copy_text(Texts(table, a::kRowNames)[row]);
            break;
        case a::k_Selected:
            number(table_row_is_selected(table, row) ? 1 : 0);
            break;
        case a::k_Index:
            number(row);
            break;
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "Table RowInquire: Cannot inquire %s", _ui_attr_name_text(table, id));
            // Takes back the pair noted above, as nothing was written for this attribute.
            returned.resize(returned.size() - 2);
            status = -1;
            break;
        }
    }
    return list::FinishInquiry(status, retrieve, &returned);
}

// Applies the attributes one after another, so those before a failing one stay changed. The
// repaint is put off to the end, so that several changes cost one refresh.
int table_row_modify(DBHandle table, int row, ui_krn_args* args) {
    constexpr const char* kCaller = "RowModify";
    bool redraw = false;
    int status = 0;
    for (int id = _ui_krn_next_attr(kCaller, table, args, &status); id != 0 && status == 0;
         id = _ui_krn_next_attr(kCaller, table, args, &status)) {
        // Taken before the attribute is looked at, so that the list moves on by one value whatever
        // the attribute is.
        const intptr_t value = args->next_word();
        switch (id) {
        case a::kLabel:
        case a::k_LabelMsgID: {
            std::u16string text;
            if (id == a::kLabel) {
                const auto* given = reinterpret_cast<const char16_t*>(value);
                text = given != nullptr ? given : u"";
            } else if (!list::MessageTextOf(table, value, &text)) {
                status = -1;
                break;
            }
            list::Array labels = list::Array::Load(table, a::kRowLabels, list::Kind::wide);
            // There may be fewer labels than rows, so the array is grown until the row fits, and
            // it is not cut when longer. With 5 rows and 2 labels it becomes 5 long.
            labels.wides.resize(size_t(std::max(Rows(table), labels.size())));
            labels.wides[size_t(row)] = text;
            labels.Store(table);
            // As a modified RowLabels: the row headers show and the cells are laid out beside them.
            table_post_modify(table, a::kRowLabels);
            redraw = true;
            break;
        }
        case a::kVisible: {
            const int32_t v = value != 0 ? 1 : 0;
            // An unchanged visibility is skipped, which avoids laying the Table out again for
            // nothing.
            if (v != (RowVisible(table, row) ? 1 : 0)) {
                SetEntry(table, a::k_RowVisibilities, row, v, 1);
                table_post_modify(table, a::k_RowVisibilities);
                redraw = true;
            }
            break;
        }
        case a::kForegroundColor:
        case a::kBackgroundColor: {
            const int attribute = id == a::kForegroundColor ? a::k_RowForegroundColors : a::k_RowBackgroundColors;
            const int32_t old = ArrayEntry(table, attribute, row, -1);
            const auto v = int32_t(value);
            SetEntry(table, attribute, row, v, -1);
            // A repaint is needed if the old or the new value is a real colour. Going from -1 to
            // 255 stores the value but paints nothing new.
            redraw = redraw || !(NoColour(old) && NoColour(v));
            break;
        }
        case a::k_Name: {
            const auto* name = reinterpret_cast<const char*>(value);
            // An empty or duplicate name is reported and skipped, and the call does not fail
            // because of it.
            if (name == nullptr || name[0] == 0) {
                _ui_msg_error(UI_MSG_APPLICATION, "Table RowModify: Row name is NULL for Table: %s", Path(table));
                break;
            }
            // Setting the name the row already has must end here, or the search below would find
            // this very row and report a duplicate.
            if (std::strcmp(name, Texts(table, a::kRowNames)[row]) == 0) {
                break;
            }
            if (RowIndex(table, name) >= 0) {
                _ui_msg_error(UI_MSG_APPLICATION, "Table: %s already contains a row named %s", Path(table), name);
                break;
            }
            list::Array names = list::Array::Load(table, a::kRowNames, list::Kind::text);
            names.texts[size_t(row)] = name;
            // The new name has to be in place before the calls below, which bring what is kept by
            // name into line with it.
            names.Store(table);
            ForgetNames(table);
            RemapStore(table, nullptr, nullptr);
            CellNamesFromItems(table);
            RowNamesFromItems(table);
            break;
        }
        case a::k_Selected: {
            // A negative result is a failure, 0 means the row was already in that state, and a
            // positive one means the selection changed. Only the last updates the selected names
            // and repaints.
            const int changed = table_set_selected_state(table, row, value != 0, a::kRowSelectionPolicy, a::k_SelectedRows);
            if (changed < 0) {
                status = -1;
            } else if (changed > 0) {
                RowNamesFromItems(table);
                redraw = true;
            }
            break;
        }
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "Table RowModify: Cannot modify %s", _ui_attr_name_text(table, id));
            status = -1;
            break;
        }
    }
    // This also runs after a failure, because attributes applied before it may have changed what
    // is shown.
    if (redraw && _ui_krn_is_managed(table) == 1) {
        table_refresh(table, -1);
    }
    return status == 0 ? 0 : -1;
}

int table_set_row_cell_labels(DBHandle table, int first, int count, const char16_t* const* texts, bool redraw) {
    return SetLineLabels(table, first, count, texts, redraw, false);
}

int table_set_column_cell_labels(DBHandle table, int first, int count, const char16_t* const* texts, bool redraw) {
    return SetLineLabels(table, first, count, texts, redraw, true);
}

// Puts the help text for a position into the Table's help attribute. A negative row means the
// column's header. Where the cell or column has no text, or the position does not exist, the
// default help text is used.
int table_cell_help_text(DBHandle table, int row, int column) {
    const char16_t* candidate = nullptr;
    if (row < 0) {
        if (column >= 0 && column < Count(table, k_ColumnHelpText)) {
            candidate = Wides(table, k_ColumnHelpText)[column];
        }
    } else if (const TableCellRecord* cell = table_cell(table, row, column); cell != nullptr) {
        candidate = cell->help_text;
    }
    if (candidate == nullptr) {
        candidate = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(table, a::kDefaultHelpText));
    }
    const auto* current = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(table, a::kHelpText));
    // Null and empty count as equal here, and an unchanged text is not stored again. The answer is
    // then 1 if the Table has any columns.
    if (std::u16string_view(current != nullptr ? current : u"") == std::u16string_view(candidate != nullptr ? candidate : u"")) {
        return Columns(table) > 0 ? 1 : 0;
    }
    _ui_attr_modify(table, a::kHelpText, intptr_t(candidate != nullptr ? candidate : u""), 0);
    return 1;
}

void table_store_column_widths(DBHandle table, const int32_t* pixels, int count) {
    const int w = CharWidth(table);
    const int s = Int(table, k_TableHorzSpacing);
    std::vector<int32_t> widths(size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        // Takes off the spacing on both sides and rounds to the nearest character. With a
        // character width of 8 and spacing of 3, 86 pixels give (86 + 4 - 6) / 8 = 10. Columns
        // narrower than their spacing end at 0.
        widths[size_t(i)] = std::max(0, (pixels[i] + w / 2 - 2 * s) / w);
    }
    SetInts(table, a::kColumnWidths, widths);
    if (Int(table, a::kRememberPosition) == 0) {
        return;
    }
    // The next Table made from the resource starts with these widths, when it has the same columns.
    const DBHandle resource = _ui_krn_get_resource(table);
    // The widths are meant for a separate resource, so nothing is remembered when there is none or
    // the Table is its own resource.
    if (resource == DB_NULL_HANDLE || !db_key_is_valid(resource) || resource == table) {
        return;
    }
    const int columns = Columns(table);
    if (_ui_attr_count(resource, a::kColumnNames) != columns) {
        return;
    }
    const auto* theirs = static_cast<char* const*>(_ui_attr_retrieve_ptr(resource, a::kColumnNames));
    // The names must agree position by position, so the same columns in another order do not take
    // the widths.
    for (int c = 0; c < columns; ++c) {
        if (theirs == nullptr || theirs[c] == nullptr || std::strcmp(theirs[c], Texts(table, a::kColumnNames)[c]) != 0) {
            return;
        }
    }
    // The resource receives the widths in pixels, while the Table's kColumnWidths set above are in
    // characters.
    _ui_attr_modify(resource, k_InitColumnWidths, intptr_t(pixels), count);
}

// Sets a column to the width of its contents. Without force it can only grow: at 80 pixels,
// contents of 60 change nothing and contents of 100 widen it. With force, 60 narrows it as well.
// Returns -1 for a column that has no stored width.
int table_fit_column_width(DBHandle table, int column, bool force) {
    if (column < 0 || column >= Count(table, k_InitColumnWidths)) {
        return -1;
    }
    std::vector<int32_t> pixels = IntVector(table, k_InitColumnWidths);
    const int contents = ContentWidth(table, column);
    if (!force && contents <= pixels[size_t(column)]) {
        return 0;
    }
    pixels[size_t(column)] = contents;
    // The pixel widths are stored first and the character widths are derived from them. The fine
    // widths, scroll extents and geometry are then brought up to date before the refresh, so that
    // it draws with the new layout.
    SetInts(table, k_InitColumnWidths, pixels);
    table_store_column_widths(table, pixels.data(), int(pixels.size()));
    FineWidths(table);
    ScrollExtents(table);
    UpdateGeometry(table);
    table_refresh(table, 64);
    return 0;
}

} // namespace table
