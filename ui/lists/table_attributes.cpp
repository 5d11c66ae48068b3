// The Table's attributes: the resource check, the checks before a modification, the order of the
// modify steps, the effects of each changed attribute, the defaults of the parallel arrays, and the
// answers of inquiry that are not plain stored values.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/table.h"

#include <algorithm>
#include <string>
#include <vector>

namespace table {

namespace a = uiattr;

namespace {

// The same limit serves in two ways: validation refuses wider columns, while table_array_defaults
// trims them to it.
constexpr int32_t kMaxColumnWidth = 512;
// Passed to table_array_defaults in place of a single attribute to fill the row and the column
// side together.
constexpr int kAllArrays = 599;
constexpr int kGetLastEnteredCellOp = 2214;
constexpr int kSetLastEnteredCellOp = 2215;

bool Managed(DBHandle table) {
    return _ui_krn_is_managed(table) == 1;
}

const char* Name(DBHandle table, int attribute) {
    return _ui_attr_name_text(table, attribute);
}

// Arrays that run parallel to the row names: entry i belongs to row i, so an array in use has as
// many entries as there are rows.
const int kRowArrays[] = {a::kRowLabels, a::k_RowVisibilities, a::k_RowForegroundColors, a::k_RowBackgroundColors};
const int kColumnArrays[] = {a::kColumnLabels, a::k_ColumnVisibilities, a::k_ColumnForegroundColors,
                             a::k_ColumnBackgroundColors};
// These three are kept apart because table_validate does not let them be emptied, whereas the
// arrays in kColumnArrays may be set to no entries.
const int kColumnExact[] = {a::kColumnWidths, a::kColumnResizings, a::kColumnResizables};

// Replaces the whole array with equal entries. The count must not be negative, as it is turned
// into a size.
void FillInts(DBHandle table, int attribute, int count, int32_t value) {
    SetInts(table, attribute, std::vector<int32_t>(size_t(count), value));
}

// Gives every row or column a blank label, so the array can be indexed although no labels were
// given. Whether headers are shown is kept separately in k_TableRowHeaders and
// k_TableColumnHeaders.
void EmptyLabels(DBHandle table, int attribute, int count) {
    std::vector<const char16_t*> empty(size_t(count), u"");
    _ui_attr_modify(table, attribute, intptr_t(empty.data()), count);
}

// Writes directly to the attribute store. Neither table_validate nor table_post_modify runs, so
// the caller must see to any layout or refresh.
void Empty(DBHandle table, std::initializer_list<int> attributes) {
    for (const int attribute : attributes) {
        _ui_attr_modify(table, attribute, 0, 0);
    }
}

// Widths, row height and layout again after a change of what they are measured from.
void Relayout(DBHandle table) {
    // An unmanaged Table is not measured, so callers may use this at any time without testing
    // first.
    if (!Managed(table)) {
        return;
    }
    // The order matters: row height, headers and column widths come first, the scroll extents and
    // geometry are then worked out, and the refresh comes last.
    RowHeightUpdate(table, false);
    HeaderSizes(table);
    InitialWidths(table, false);
    ScrollExtents(table);
    UpdateGeometry(table);
    table_refresh(table, 64);
}

void TellParent(DBHandle table) {
    _ui_krn_child_changed(table);
}

void StyleMetrics(DBHandle table) {
    int32_t margins[4] = {0, 0, 0, 0};
    // Margins count only for a decorated Table whose style call returns 0. In the other cases all
    // four are set back to zero, which also covers a failed call that had written some of them.
    if (Int(table, a::kDecorated) == 0 || _ui_style_get_margins(Style(table), kTablePart, margins) != 0) {
        std::fill(std::begin(margins), std::end(margins), 0);
    }
    SetInt(table, a::k_LeftDecorDim, margins[0]);
    SetInt(table, a::k_TopDecorDim, margins[1]);
    SetInt(table, a::k_RightDecorDim, margins[2]);
    SetInt(table, a::k_BottomDecorDim, margins[3]);
}

// Reports and refuses a count that differs from the number of names. With 5 row names, 3 labels
// are refused, 5 pass, and 0 passes only if zero_allowed is set.
int CountMatches(DBHandle table, int attribute, int count, int names_attribute, bool zero_allowed, const char* how) {
    const int expected = Count(table, names_attribute);
    if (count == expected || (zero_allowed && count == 0)) {
        return 0;
    }
    // Only the first letter of how is tested: "for" gives a user message that speaks of a
    // resource, "modifying" an application message. Another word beginning with f would count as
    // the resource case too.
    _ui_msg_error(how[0] == 'f' ? UI_MSG_USER : UI_MSG_APPLICATION, "Number of: %s, does not match number of: %s, %s Table%s: %s",
                  Name(table, attribute), Name(table, names_attribute), how, how[0] == 'f' ? " resource" : "",
                  Path(table));
    return -1;
}

int CheckWidths(DBHandle table, int attribute, const int32_t* widths, int count) {
    int status = 0;
    // Goes on after a bad entry, so one call reports every wrong width with its index. A null
    // array is not looked into and passes.
    for (int i = 0; widths != nullptr && i < count; ++i) {
        if (widths[i] < 0 && widths[i] != kContentWidth) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s [%d] must be >= 0, modifying Table: %s", Name(table, attribute), i,
                          Path(table));
            status = -1;
        } else if (widths[i] > kMaxColumnWidth) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s [%d] must be <= %d, modifying Table: %s", Name(table, attribute), i,
                          kMaxColumnWidth, Path(table));
            status = -1;
        }
    }
    return status;
}

// Used for widths already stored, where trimming replaces refusal: 700 becomes 512 and -5 becomes
// 0.
int32_t ClipWidth(int32_t width) {
    // -32768 asks for the contents' width and stays.
    return width == kContentWidth ? width : std::clamp(width, 0, kMaxColumnWidth);
}

// The last entered cell by names, through the operation that trails use.
void SetLastEnteredCell(DBHandle table) {
    const auto* row = static_cast<const char*>(_ui_attr_retrieve_ptr(table, k_TableLastEnteredRow));
    const auto* column = static_cast<const char*>(_ui_attr_retrieve_ptr(table, k_TableLastEnteredColumn));
    // Row and column go over as names, and a name that is not set goes as an empty string.
    _ui_krn_do_operation_v(table, kSetLastEnteredCellOp, row != nullptr ? row : "", column != nullptr ? column : "");
    // The row name is used up by the operation, so the row has to be given again before the next
    // column.
    _ui_attr_modify(table, k_TableLastEnteredRow, intptr_t(""), 0);
}

} // namespace

// When rows times columns is more than ShapeAllowed accepts, the row names and everything parallel
// to them are dropped and the columns stay. The message comes first because it still needs the row
// count.
void CheckShape(DBHandle table) {
    if (!ShapeAllowed(Rows(table), Columns(table))) {
        _ui_msg_error(UI_MSG_APPLICATION, "Table %s: %d rows of %d columns are too many cells", Path(table), Rows(table),
                      Columns(table));
        for (const int attribute : {a::kRowNames, a::kRowLabels, a::k_RowVisibilities, a::k_RowForegroundColors,
                                    a::k_RowBackgroundColors, a::kLabels}) {
            _ui_attr_modify(table, attribute, 0, 0);
        }
    }
}

// Only a help text that is not empty replaces the default one. The post-modify of kHelpText
// differs: it carries over whatever text was set, empty or not.
void KeepHelpAsDefault(DBHandle table) {
    if (const auto* help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(table, a::kHelpText));
        help != nullptr && help[0] != 0) {
        _ui_attr_modify(table, a::kDefaultHelpText, intptr_t(help), 0);
    }
}

int table_init_resource(DBHandle table, DBHandle) {
    // Comes before the counts are compared, because it may empty the row names and the arrays that
    // are measured against them.
    CheckShape(table);
    for (const int attribute : kRowArrays) {
        if (Count(table, attribute) != 0) {
            // The result is not used: a mismatch is reported and set-up goes on. Later,
            // table_array_defaults replaces visibilities and colours whose length is wrong.
            CountMatches(table, attribute, Count(table, attribute), a::kRowNames, true, "for");
        }
    }
    for (const int attribute : kColumnArrays) {
        if (Count(table, attribute) != 0) {
            CountMatches(table, attribute, Count(table, attribute), a::kColumnNames, true, "for");
        }
    }
    for (const int attribute : kColumnExact) {
        if (Count(table, attribute) != 0) {
            CountMatches(table, attribute, Count(table, attribute), a::kColumnNames, true, "for");
        }
    }
    KeepHelpAsDefault(table);
    // Half of a touch display's extra size goes into the spacing.
    for (const int attribute : {k_TableHorzSpacing, k_TableVertSpacing}) {
        // The scaled spacing and the touch value are added and then halved, rounding down: 5 and 8
        // give 6.
        const int scaled = _ui_scaled_pixels(Int(table, attribute));
        SetInt(table, attribute, (scaled + _ui_touch_extra(scaled)) / 2);
    }
    return 0;
}

// Answers 0 to accept and -1 to refuse, and stores nothing itself. table_modify calls it before
// any write, so a refused value leaves the attribute alone; table_modify_notify does not pass
// through here.
int table_validate(DBHandle table, int attribute, intptr_t value, int count) {
    const auto* names = reinterpret_cast<const char* const*>(value);
    switch (attribute) {
    case a::k_RowForegroundColors:
    case a::k_RowBackgroundColors:
    case a::kLabels:
    case a::kRowLabels:
    case a::k_RowVisibilities:
        // A count of 0 is accepted and empties the array.
        return CountMatches(table, attribute, count, a::kRowNames, true, "modifying");
    case a::k_ColumnForegroundColors:
    case a::k_ColumnBackgroundColors:
    case a::kColumnLabels:
    case a::k_ColumnVisibilities:
        return CountMatches(table, attribute, count, a::kColumnNames, true, "modifying");
    case a::kColumnWidths:
        // The count is settled first, so CheckWidths looks only at a list of the right length. An
        // empty list is refused, unless the Table has no columns.
        if (CountMatches(table, attribute, count, a::kColumnNames, false, "modifying") != 0) {
            return -1;
        }
        return CheckWidths(table, attribute, reinterpret_cast<const int32_t*>(value), count);
    case a::kColumnResizings:
    case a::kColumnResizables:
        return CountMatches(table, attribute, count, a::kColumnNames, false, "modifying");
    case a::kDefaultColumnWidth:
        // The default width has no special negative value: -32768, which is valid for a single
        // column, is refused here.
        if (value < 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s must be >= 0, modifying Table: %s", Name(table, attribute), Path(table));
            return -1;
        }
        if (value > kMaxColumnWidth) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s must be <= %d, modifying Table: %s", Name(table, attribute),
                          kMaxColumnWidth, Path(table));
            return -1;
        }
        return 0;
    case a::kVisibleRows:
    case a::kColumns:
    case a::kAttachLeft:
    case a::kAttachRight:
    case a::kAttachTop:
    case a::kAttachBottom:
        // Once the Table is managed, these can change only if it is resizeable.
        if (Managed(table) && Int(table, a::kResizeable) == 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify %s after managing Table: %s", Name(table, attribute),
                          Path(table));
            return -1;
        }
        return 0;
    case a::kRowNames:
    case a::kColumnNames: {
        int status = 0;
        // Reports each missing name instead of stopping at the first. A null array is treated as
        // if every name in it were missing, and a count of 0 passes.
        for (int i = 0; i < count; ++i) {
            if (names == nullptr || names[i] == nullptr) {
                _ui_msg_error(UI_MSG_APPLICATION, "%s [%d] is NULL, modifying Table: %s", Name(table, attribute), i,
                              Path(table));
                status = -1;
            }
        }
        // The cells go in the post-modify, so that a refused list keeps them.
        return status;
    }
    case a::k_SelectedNames:
        return table_check_cell_selection(table, names, count);
    case a::k_SelectedRowNames:
        return table_check_row_selection(table, names, count);
    case a::k_SelectedColumnNames:
        return table_check_column_selection(table, names, count);
    // These names are worked out on request by table_viewable_names, so there is nothing to set.
    case a::k_ViewableNames:
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot modify attribute <%s>", Name(table, attribute));
        return -1;
    default:
        return 0;
    }
}

// Brings the parallel arrays into line with the names. The attribute says what changed: row names
// or labels touch only the row side, column names or labels only the column side, and other values
// both.
void table_array_defaults(DBHandle table, int attribute) {
    const int rows = Rows(table);
    const int columns = Columns(table);
    const bool all = attribute == kAllArrays;
    if (attribute != a::kColumnNames && attribute != a::kColumnLabels) {
        // Labels that were given turn the row headers on. New row names make old labels
        // meaningless, so in that case they are blanked and the headers go off, even if labels
        // exist.
        if (Count(table, a::kRowLabels) > 0 && attribute != a::kRowNames) {
            SetInt(table, k_TableRowHeaders, 1);
        } else {
            EmptyLabels(table, a::kRowLabels, rows);
            SetInt(table, k_TableRowHeaders, 0);
        }
        // With new names the old entries belong to other rows, so they are reset even when the
        // count is the same: 3 rows replaced by 3 others all become visible again.
        const bool fresh = attribute == a::kRowNames;
        if (fresh || Count(table, a::k_RowVisibilities) != rows) {
            FillInts(table, a::k_RowVisibilities, rows, 1);
            // The remembered list of shown rows was built from the old visibilities.
            ForgetShownRows(table);
        }
        if (fresh || Count(table, a::k_RowForegroundColors) != rows) {
            FillInts(table, a::k_RowForegroundColors, rows, -1);
        }
        if (fresh || Count(table, a::k_RowBackgroundColors) != rows) {
            FillInts(table, a::k_RowBackgroundColors, rows, -1);
        }
    }
    // Anchor, focus and selection refer to rows that no longer exist.
    if (attribute == a::kRowNames) {
        Empty(table, {a::k_SelAnchorRow, k_FocusRow, a::k_SelectedRowNames, a::k_SelectedRows, k_InitSelectedRows});
    }
    if (attribute != a::kRowNames && attribute != a::kRowLabels) {
        const bool fresh = attribute == a::kColumnNames;
        if (Count(table, a::kColumnLabels) > 0 && attribute != a::kColumnNames) {
            SetInt(table, k_TableColumnHeaders, 1);
        } else {
            EmptyLabels(table, a::kColumnLabels, columns);
            SetInt(table, k_TableColumnHeaders, 0);
        }
        if (fresh || Count(table, a::k_ColumnVisibilities) != columns) {
            FillInts(table, a::k_ColumnVisibilities, columns, 1);
        }
        if (fresh || Count(table, a::k_ColumnForegroundColors) != columns) {
            FillInts(table, a::k_ColumnForegroundColors, columns, -1);
        }
        if (fresh || Count(table, a::k_ColumnBackgroundColors) != columns) {
            FillInts(table, a::k_ColumnBackgroundColors, columns, -1);
        }
        if (attribute != a::kColumnLabels) {
            // Trimmed before it is used below as the fill for new columns.
            SetInt(table, a::kDefaultColumnWidth, std::clamp(Int(table, a::kDefaultColumnWidth), 0, kMaxColumnWidth));
        }
        if (fresh || Count(table, a::kColumnWidths) != columns) {
            FillInts(table, a::kColumnWidths, columns, Int(table, a::kDefaultColumnWidth));
        } else {
            // Widths that match the column count are kept, but each is brought into range.
            std::vector<int32_t> widths = IntVector(table, a::kColumnWidths);
            std::transform(widths.begin(), widths.end(), widths.begin(), ClipWidth);
            SetInts(table, a::kColumnWidths, widths);
        }
        if (fresh || Count(table, a::kColumnResizings) != columns) {
            FillInts(table, a::kColumnResizings, columns, 0);
        }
        if (fresh || Count(table, a::kColumnResizables) != columns) {
            FillInts(table, a::kColumnResizables, columns, 1);
        }
        // These extras are optional and have no default entries, so for new columns they are
        // emptied instead of filled.
        if (fresh) {
            Empty(table, {k_ColumnHelpText, k_ColumnSortArrows, k_ColumnPopupMenus, k_ColumnChildMenus,
                          a::k_SelAnchorColumn, k_FocusColumn, a::k_SelectedColumnNames, a::k_SelectedColumns,
                          k_InitSelectedColumns});
        }
    }
    // Runs only while there are no stored cells, as when new names have just cleared them. The
    // store is built only if there is at least one row and one column.
    if (Count(table, k_Table) == 0) {
        if (rows > 0 && columns > 0) {
            ReshapeStore(table);
        }
        Empty(table, {a::k_SelAnchorPos, a::k_FocusItem, a::k_DragItemIndex, a::k_DropItemIndex, k_InitSelectedItems});
        // A selection given with the resource is kept for the Table's first set-up.
        if (!all) {
            Empty(table, {a::k_SelectedNames, a::k_SelectedItems});
        }
        // -1 means that no cell has been entered; the help text step in table_post_modify tests
        // for it.
        SetInt(table, a::k_LastEnteredItemId, -1);
    }
    RowItemsFromNames(table);
}

int NativeModify(DBHandle table, int attribute) {
    // Before the native parts exist, or without a handler for changes, there is nobody to tell.
    // That is no failure, so the answer is 0.
    if (PartsOf(table) != nullptr && Ops().attribute_changed != nullptr) {
        Ops().attribute_changed(table, attribute);
    }
    return 0;
}

// Carries out the effects of a value that is already stored, and always returns 0. ColumnModify
// calls it directly after changing a single entry of an array.
int table_post_modify(DBHandle table, int attribute) {
    switch (attribute) {
    case a::kLabel:
        // The Table's own label asks for a repaint only while there are no rows.
        if (Rows(table) == 0) {
            table_refresh(table, 1);
        }
        break;
    case a::kVisible:
        if (Managed(table) && Int(table, a::kMapped) == 0) {
            TellParent(table);
        }
        break;
    case a::kMapped:
        if (Managed(table) && Int(table, a::kVisible) == 0) {
            TellParent(table);
        }
        break;
    case a::kSensitive:
        for (const int index : {0, 1}) {
            if (const DBHandle bar = _ui_krn_get_sub_component(table, index); bar != DB_NULL_HANDLE) {
                // A scroll bar is sensitive only if the Table is and there is something to scroll.
                // With k_MaxHeight at 0 the second bar stays insensitive even in a sensitive
                // Table.
                const int range = index == 0 ? Int(table, a::k_MaxWidth) : Int(table, a::k_MaxHeight);
                _ui_krn_class_modify(bar, a::kSensitive, intptr_t(Sensitive(table) && range != 0 ? 1 : 0), 0);
            }
        }
        table_refresh(table, -1);
        break;
    case a::k_RowForegroundColors:
    case a::k_RowBackgroundColors:
    case a::k_ColumnForegroundColors:
    case a::k_ColumnBackgroundColors:
    case a::kSelectionVisible:
    case a::kAutoSensitive:
        if (Managed(table)) {
            table_refresh(table, 1);
        }
        break;
    case a::kVisibleRows:
        if (Managed(table)) {
            ui_krn_size preferred{0, 0};
            ui_krn_size minimum{0, 0};
            // The old height is put aside with -1, so that the preferred size follows the new
            // number of rows and not the earlier height.
            SetInt(table, a::k_Height, -1);
            PreferredSize(table, &preferred, &minimum);
            SetInt(table, a::k_Height, preferred.height);
            UpdateGeometry(table);
            TellParent(table);
            table_refresh(table, 64);
        }
        break;
    case a::kHelpText: {
        _ui_attr_modify(table, a::kDefaultHelpText, intptr_t(_ui_attr_retrieve_ptr(table, a::kHelpText)), 0);
        const int32_t entered = Int(table, a::k_LastEnteredItemId);
        const int columns = Columns(table);
        // Only an item that is a real cell has a cell help text: -1 and header items are left out,
        // and a Table without columns would divide by zero. With 4 columns, item 9 is row 2,
        // column 1.
        if (entered >= 0 && (entered & (kRowHeader | kColumnHeader)) == 0 && columns > 0) {
            table_cell_help_text(table, entered / columns, entered % columns);
            _ui_help_bubble_event(uint32_t(table), 7);
        }
        break;
    }
    case a::k_SelectedNames:
    case a::k_SelectedRowNames:
    case a::k_SelectedColumnNames:
    case a::k_MixedValue:
        SelectionSet(table, attribute);
        break;
    case a::k_SelectedItems:
        // The items are the source here and the names follow from them. The case above runs the
        // other way, starting from the names.
        CellNamesFromItems(table);
        table_refresh(table, 1);
        break;
    case a::kStyleAware:
    case a::kStyle:
        StyleMetrics(table);
        table_refresh(table, 64);
        break;
    case a::kAlignment:
        table_refresh(table, 8 | 16);
        break;
    case a::k_Redraw:
        table_refresh(table, 64);
        break;
    case a::kScrollBarPosition:
    case a::kScrollBarsWhenNeeded:
        if (Managed(table)) {
            MakeScrollBars(table, true);
            UpdateGeometry(table);
            table_refresh(table, 64);
        }
        break;
    case a::kSymbolImages:
    case a::k_TokenStart:
    case a::k_TokenEnd:
    case a::kFontName:
    case a::kFontStyle:
    case a::kFontSize:
    case a::kFontClass:
    case a::kRichText:
        // Resets the stored height before the new layout, so that a height measured with the
        // former font or images is not carried over.
        SetInt(table, a::k_ListItemHeight, 0);
        Relayout(table);
        break;
    case a::kLockedColumns:
    case a::kLockedRows:
    case a::k_RowVisibilities:
    case a::k_ColumnVisibilities:
        // Which rows are shown and how far the Table scrolls both depend on these, so the list and
        // the bars are renewed before the layout uses them.
        ForgetShownRows(table);
        MakeScrollBars(table, true);
        Relayout(table);
        break;
    case a::kRowNames:
    case a::kColumnNames:
        // New names make new cells: every cell, its texts and its component go.
        ClearStore(table, true);
        ForgetNames(table);
        // Has to run before the defaults: it may drop the rows, and the arrays are filled
        // according to the row and column counts that remain.
        CheckShape(table);
        table_array_defaults(table, attribute);
        if (attribute == a::kColumnNames) {
            // Widths worked out for the former columns must be gone before Relayout computes the
            // new ones.
            Empty(table, {k_InitColumnWidths, k_FineColumnWidths});
        }
        Relayout(table);
        // The defaults above have emptied the old selection, so the browse defaults for cells and
        // for the changed side are set again afterwards.
        CellBrowseDefault(table, true);
        if (attribute == a::kRowNames) {
            RowBrowseDefault(table, true);
        } else {
            ColumnBrowseDefault(table, true);
        }
        table_refresh(table, 64);
        break;
    case a::kSelectionPolicy:
        CellBrowseDefault(table, true);
        table_refresh(table, 64);
        break;
    case a::kRowSelectionPolicy:
        RowBrowseDefault(table, true);
        table_refresh(table, 64);
        break;
    case a::kColumnSelectionPolicy:
        ColumnBrowseDefault(table, true);
        table_refresh(table, 64);
        break;
    case a::kRowLabels:
    case a::kColumnLabels: {
        const bool rows = attribute == a::kRowLabels;
        // Labels that were given switch the headers on. An empty list goes to the defaults
        // instead, which fill in blanks and switch them off.
        if (Count(table, attribute) > 0) {
            SetInt(table, rows ? k_TableRowHeaders : k_TableColumnHeaders, 1);
        } else {
            table_array_defaults(table, attribute);
        }
        HeaderSizes(table);
        if (Managed(table)) {
            UpdateGeometry(table);
            table_refresh(table, 64);
        }
        break;
    }
    case a::kColumnWidths:
    case a::kColumnResizings:
        // The whole array was replaced, so no width worked out earlier may survive into the
        // layout.
        Empty(table, {k_InitColumnWidths});
        Relayout(table);
        break;
    case a::kShowGrid:
        table_place_cell_components(table, true);
        table_refresh(table, -1);
        break;
    case a::kAutoHighlight:
        table_refresh(table, -1);
        break;
    default:
        break;
    }
    return 0;
}

int table_modify(DBHandle table, int attribute, intptr_t value, int count) {
    constexpr const char* kName = "table_modify";
    // kRows is another name for kVisibleRows. It is translated before the check, so that the rules
    // for visible rows apply to it; table_inquire does the same.
    if (attribute == a::kRows) {
        attribute = a::kVisibleRows;
    }
    if (table_validate(table, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed validating attributes for Table: %s", kName, Path(table));
        return -1;
    }
    switch (attribute) {
    case a::kAttachLeft:
    case a::kAttachRight:
    case a::kAttachTop:
    case a::kAttachBottom:
        // Attachments are only stored; this way skips both table_post_modify and the native parts.
        if (_ui_attr_modify(table, attribute, value, count) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed modifying attributes of Table: %s", kName, Path(table));
            return -1;
        }
        return 0;
    case a::kLabels:
        // One text per row, split at tabs into its cells (the generic path takes Labels for Names).
        if (_ui_attr_modify(table, attribute, value, count) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed modifying attributes of Table: %s", kName, Path(table));
            return -1;
        }
        // Works from the stored labels, not the caller's pointer, and takes no more rows than
        // k_Table has entries. A count of 0 therefore sets no cells.
        table_set_row_cell_labels(table, 0, std::min(count, Count(table, k_Table)), Wides(table, a::kLabels), true);
        return 0;
    // Setting the column is what moves the last entered cell, so the row name must have been set
    // before it. A row name alone is merely stored.
    case k_TableLastEnteredColumn:
        if (_ui_attr_modify(table, attribute, value, count) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed modifying attributes of Table: %s", kName, Path(table));
            return -1;
        }
        SetLastEnteredCell(table);
        return 0;
    default:
        break;
    }
    // The remaining attributes take the generic path, which is handed table_post_modify for the
    // effects and NativeModify for the native parts.
    return _ui_genclass_modify(table, attribute, value, count, nullptr, nullptr, table_post_modify, NativeModify);
}

int table_modify_notify(DBHandle table, int attribute) {
    // No value comes in here, only the attribute, so the later step works from what is stored. If
    // the generic notify fails, the effects are left out.
    if (_ui_genclass_modify_notify(table, attribute, NativeModify) != 0) {
        return -1;
    }
    return table_post_modify(table, attribute);
}

// Returns the number of names; out may be null when only the count is wanted. The pointers put
// into out belong to the Table's row names and must be copied if they are to outlive a change of
// those names.
int table_viewable_names(DBHandle table, std::vector<const char*>* out) {
    if (!Managed(table) || Count(table, a::k_RowVisibilities) == 0) {
        return 0;
    }
    int count = 0;
    auto take = [&](int row) {
        if (RowVisible(table, row)) {
            ++count;
            if (out != nullptr) {
                out->push_back(Texts(table, a::kRowNames)[row]);
            }
        }
    };
    const int rows = Rows(table);
    const int locked = Int(table, a::kLockedRows);
    // Locked rows come first. If every row is locked, this part is skipped and the range below
    // supplies the names.
    if (locked > 0 && locked < rows) {
        for (int r = 0; r < locked; ++r) {
            take(r);
        }
    }
    // Starts as an empty range, so the loop below takes nothing if table_visible_rows leaves both
    // values alone.
    int first = 0;
    int last = -1;
    table_visible_rows(table, &first, &last);
    // The range is held within the existing rows at both ends, as take uses the row as an index
    // without testing it.
    for (int r = std::max(first, 0); r <= last && r < rows; ++r) {
        take(r);
    }
    return count;
}

int table_inquire(DBHandle table, int attribute, void* value, int* count) {
    constexpr const char* kName = "table_inquire";
    switch (attribute) {
    case a::kRows:
        attribute = a::kVisibleRows;
        break;
    case a::k_SelectedNames:
        // In the mixed state the selected names do not describe one clear selection, so the
        // question is refused instead of answered with stale names.
        if (Int(table, a::k_MixedValue) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL,
                          "%s - Cannot inquire attribute %s, of component: %s when it is in mixed-value state", kName,
                          Name(table, attribute), Path(table));
            return -1;
        }
        break;
    case a::k_ViewableNames: {
        std::vector<const char*> names;
        const int n = table_viewable_names(table, &names);
        if (value != nullptr) {
            // Room for at least one pointer is requested, so a Table with no viewable rows still
            // gets an array. The array and each name in it are separate allocations that pass to
            // the caller.
            auto** copies = static_cast<char**>(getmem(int32_t(sizeof(char*)) * std::max(1, n)));
            for (int i = 0; i < n; ++i) {
                copies[i] = _ui_attr_copy_text(names[size_t(i)]);
            }
            *static_cast<char***>(value) = copies;
        }
        if (count != nullptr) {
            *count = n;
        }
        return 0;
    }
    case k_TableLastEnteredRow:
    case k_TableLastEnteredColumn: {
        char* row = nullptr;
        char* column = nullptr;
        _ui_krn_do_operation_v(table, kGetLastEnteredCellOp, &row, &column);
        char* answer = attribute == k_TableLastEnteredRow ? row : column;
        // The operation gives both names but only one was asked for, so the other is freed here.
        freemem(attribute == k_TableLastEnteredRow ? column : row);
        if (value != nullptr) {
            *static_cast<char**>(value) = answer != nullptr ? answer : _ui_attr_copy_text("");
        } else {
            // Without a place to put it, the answer would be lost, so it is freed as well.
            freemem(answer);
        }
        return 0;
    }
    default:
        break;
    }
    if (_ui_genclass_inquire(table, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", kName,
                      Name(table, attribute), Path(table));
        return -1;
    }
    return 0;
}

} // namespace table
