/*
 * Drives a host table by name: indexes are turned into row and column names through a fresh host
 * read, so an index holds only until the rows or columns change. Between calls the wrapper
 * remembers a last row, a last column and the sort column with its direction, which begin as
 * placeholder texts and decide where insertions go and when a sort reverses. A column selection
 * event runs from OnAction through SortBySelectedColumn to SortRows. Sorting copies all cells
 * before it writes any back. Strings and arrays received from the host are copied first and then
 * freed with the host's own functions.
 */
#include "plugin/ui/table.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/ui/lists.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// These three mean "nothing yet" in m_LastRow, m_LastColumn and m_SortColumn. Later tests compare
// texts, so the constructor must store exactly these constants.
constexpr char16_t kNoRow[] = u"no_row_yet";
constexpr char16_t kNoColumn[] = u"no_col_yet";
constexpr char16_t kNoSortColumn[] = u"no_sel_col_yet";
// Stands in a SortRecord for a cell without a component, and becomes the empty name again when the
// cells are written back.
constexpr char kNoComponent[] = "no_component_found";
constexpr int kPolicy = 4; // the host's selection policy the tables use
// Callers of GetCellComponentName and GetSelectedRowNames rely on this size, so it has to agree
// with the 256 bytes promised in the header.
constexpr int kLongNameSize = 256;

// The ";"-entries of a list (empty ones left out) as UTF-8 names of at most 31 characters.
std::vector<std::string> entries_of(const char16_t* list) {
    std::vector<std::string> out;
    for (const std::u16string& item : KRZ_ListItems(list)) {
        out.push_back(KRZ_CharacterName(item));
    }
    return out;
}

// The pointers lead into the strings of names, so that vector must outlive the host call and must
// not grow or change meanwhile; a reallocation would leave them dangling. The strings are taken as
// non-const because the host calls expect char**.
std::vector<char*> name_pointers(std::vector<std::string>& names) {
    std::vector<char*> out;
    for (std::string& name : names) {
        out.push_back(name.data());
    }
    return out;
}

bool same_nocase(const std::string& a, const char* b) {
    CKRZ_Value value(a.c_str());
    return value.CompareUtf8(b) == 0;
}

// One row while the rows are sorted.
struct SortRecord {
    std::string row;
    std::u16string key;
    // Keeps an unreadable sort cell apart from one whose label is merely empty: the empty label
    // still takes part in the sort.
    bool has_key = false;
    std::u16string labels; // the row's labels in column order, joined by tabs
    // One entry per column, at the column's index; SortRows relies on that when it writes the
    // cells back.
    std::vector<std::string> components;
};

} // namespace

CKRZ_UITable::CKRZ_UITable() {
    m_iType = KRZ_TYPE_TABLE;
    m_iContainer = KRZ_CONTAINER_TABLE;
    m_LastRow.SetWide(kNoRow);
    m_LastColumn.SetWide(kNoColumn);
    m_SortColumn.SetWide(kNoSortColumn);
}

// The flag is tested here and again in SortBySelectedColumn, so a direct call there does not sort
// either while the flag is off.
void CKRZ_UITable::OnAction(CKRZ_TKUIComponent*, int kind) {
    if (m_bSortOnColumnSelect && kind == KRZ_EVENT_COLUMN_SELECT) {
        SortBySelectedColumn();
    }
}

void CKRZ_UITable::DeleteChildren() {
    // The qualified name picks the CKRZ_TKUIComponent version itself, so an override in a class
    // between the two would not run.
    CKRZ_TKUIComponent::DeleteChildren();
}

std::vector<std::string> CKRZ_UITable::Names(KRZ_NamesGetCall call, int* status) {
    std::string dialog = m_DialogName.GetUtf8();
    std::vector<std::string> names;
    // A caller that passes no status pointer works with whatever list came back, failure or not.
    // Where a failure must not look like a table without rows, as in GetRowCount, the status is
    // asked for.
    int s = KRZ_ReadHostNames(call, dialog.c_str(), m_Name.GetUtf8(), names);
    if (status) {
        *status = s;
    }
    return names;
}

std::vector<std::string> CKRZ_UITable::RowNames(int* status) {
    return Names(OzmUITableRownamesGet, status);
}

std::vector<std::string> CKRZ_UITable::ColumnNames(int* status) {
    return Names(OzmUITableColumnnamesGet, status);
}

bool CKRZ_UITable::CellLabel(const std::string& row, const std::string& column, std::u16string& label) {
    std::string dialog = m_DialogName.GetUtf8();
    char16_t* text = nullptr;
    bool ok =
        OzmUITableCellLabelGet(dialog.c_str(), m_Name.GetUtf8(), row.c_str(), column.c_str(), &text) == 0;
    // The copy has to come before the free below. On failure the label becomes empty, so callers
    // may ignore the result when an empty text will do.
    label = ok && text ? text : u"";
    if (text) {
        OzmWstringFree(text);
    }
    return ok;
}

// True with an empty component means that the host answered and the cell shows none; false means
// that the query itself failed.
bool CKRZ_UITable::CellComponent(const std::string& row, const std::string& column, std::string& component) {
    std::string dialog = m_DialogName.GetUtf8();
    char* name = nullptr;
    bool ok = OzmUITableCellComponentNameGet(dialog.c_str(), m_Name.GetUtf8(), row.c_str(), column.c_str(),
                                             &name) == 0;
    component = ok && name ? name : "";
    if (name) {
        OzmStringFree(name);
    }
    return ok;
}

int CKRZ_UITable::GetRowCount() {
    int status = 0;
    std::vector<std::string> rows = RowNames(&status);
    // 0 is a table without rows, -1 a failed read.
    return status == 0 ? int(rows.size()) : -1;
}

int CKRZ_UITable::GetColumnCount() {
    std::string dialog = m_DialogName.GetUtf8();
    int count = 0;
    char16_t** labels = nullptr;
    int status = OzmUITableColumnlabelsGet(dialog.c_str(), m_Name.GetUtf8(), &count, &labels);
    // The labels are fetched just for their count, yet the array belongs to the caller and is
    // freed whatever the status says.
    if (labels) {
        OzmWstringarrayFree(labels, count);
    }
    return status == 0 ? count : -1;
}

char* CKRZ_UITable::GetRowName(int index, char* name) {
    std::vector<std::string> rows = RowNames();
    // The names are read from the host on each call, so a loop over indexes costs one full read
    // per step. A name longer than 31 bytes is cut.
    return KRZ_CopyName(name, index >= 0 && index < int(rows.size()) ? rows[index].c_str() : "");
}

char* CKRZ_UITable::GetColumnName(int index, char* name) {
    std::vector<std::string> columns = ColumnNames();
    return KRZ_CopyName(name, index >= 0 && index < int(columns.size()) ? columns[index].c_str() : "");
}

int CKRZ_UITable::GetRowIndex(const char* row, int* index) {
    std::vector<std::string> rows = RowNames();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The first match wins when two names differ only in letter case.
        if (same_nocase(rows[i], row)) {
            *index = int(i);
            return 0;
        }
    }
    *index = -1;
    return OZM_TK_E_NOT_FOUND;
}

int CKRZ_UITable::GetRowIndex(const char* row) {
    int index = -1;
    GetRowIndex(row, &index); // -1 when the row is not there
    return index;
}

void CKRZ_UITable::InsertColumns(const char16_t* list) {
    std::vector<std::string> names = entries_of(list);
    if (names.empty()) {
        return;
    }
    std::string dialog = m_DialogName.GetUtf8();
    std::string table = m_Name.GetUtf8();
    // With the placeholder still in m_LastColumn there is no column to follow, and null is passed
    // so that the new ones come first. Inserting "a;b" and then "c" gives a, b, c: the first call
    // leaves "b" in m_LastColumn and the second inserts behind it.
    std::string after = m_LastColumn.Compare(kNoColumn) == 0 ? "" : m_LastColumn.GetUtf8();
    std::vector<char*> pointers_to = name_pointers(names);
    OzmUITableColumnsInsert(dialog.c_str(), table.c_str(), after.empty() ? nullptr : after.c_str(),
                            int(names.size()), pointers_to.data());
    // Each new column gets its label by name: a label list would name the table's first columns.
    for (const std::string& name : names) {
        SetColumnLabel(name.c_str(), btk::u16::from_utf8(name).c_str());
    }
    m_LastColumn.SetUtf8(names.back().c_str());
}

int CKRZ_UITable::InsertRow(const char16_t* list, const char* after) {
    std::vector<std::string> names = entries_of(list);
    if (names.empty()) {
        return 0;
    }
    std::string dialog = m_DialogName.GetUtf8();
    std::string table = m_Name.GetUtf8();
    // Until the wrapper inserted a row, the placeholder (a row no table holds) puts the rows last.
    std::string placeholder = btk::u16::to_utf8(kNoRow);
    // The caller's after counts only once m_LastRow has left its placeholder; before that it is
    // ignored, even when it names an existing row.
    const char* behind = m_LastRow.Compare(kNoRow) == 0 ? placeholder.c_str() : after;
    std::vector<char*> pointers_to = name_pointers(names);
    OzmUITableRowsInsert(dialog.c_str(), table.c_str(), behind, int(names.size()), pointers_to.data());
    int index = 0;
    // The names go in as one block, so the last one's index is the result. 0 is also returned when
    // the list has no items or the index cannot be read, so it does not prove an insertion at the
    // top.
    if (OzmUITableRowIndexGet(dialog.c_str(), table.c_str(), names.back().c_str(), &index) != 0) {
        index = 0;
    }
    std::vector<std::string> rows = RowNames();
    if (!rows.empty()) {
        // This is the table's last row, which need not be one just inserted. InsertRow merely
        // tests whether it still equals the placeholder.
        m_LastRow.SetUtf8(rows.back().c_str());
    }
    return index;
}

int CKRZ_UITable::InsertRow(const char16_t* list, int after_index) {
    char after[KRZ_NAME_SIZE];
    GetRowName(after_index, after);
    // An index past the end yields an empty name and is treated like a negative one: with three
    // rows, both 3 and -1 pass null.
    return InsertRow(list, after_index >= 0 && after[0] ? after : nullptr);
}

int CKRZ_UITable::InsertRow(const char16_t* list) {
    return InsertRow(list, nullptr);
}

int CKRZ_UITable::DeleteRow(const char* row) {
    std::string dialog = m_DialogName.GetUtf8();
    // The copy gives the host call a writable buffer, and a null row becomes the empty name.
    std::string name = row ? row : "";
    char* names[] = {name.data()};
    return OzmUITableRowsDelete(dialog.c_str(), m_Name.GetUtf8(), 1, names);
}

int CKRZ_UITable::DeleteRow(int index) {
    char row[KRZ_NAME_SIZE];
    // For an index outside the rows the host is asked to delete the empty name, and its status is
    // returned.
    return DeleteRow(GetRowName(index, row));
}

void CKRZ_UITable::DeleteAllRows() {
    int status = 0;
    std::vector<std::string> rows = RowNames(&status);
    // The names are read before anything is deleted, so a failed read leaves both the wrappers and
    // the host's rows as they were.
    if (status != 0) {
        return;
    }
    DeleteCellComponents();
    std::string dialog = m_DialogName.GetUtf8();
    std::vector<char*> names = name_pointers(rows);
    OzmUITableRowsDelete(dialog.c_str(), m_Name.GetUtf8(), int(names.size()), names.data());
}

void CKRZ_UITable::DeleteCellComponents() {
    m_Elements.DeleteAll();
    m_Elements.Create();
}

char16_t* CKRZ_UITable::GetCellText(int row, int column, char16_t* text) {
    char row_name[KRZ_NAME_SIZE], column_name[KRZ_NAME_SIZE];
    std::u16string label;
    // The result can be ignored because CellLabel empties the label on failure, which gives the
    // caller an empty text.
    CellLabel(GetRowName(row, row_name), GetColumnName(column, column_name), label);
    // One unit of the 256 is kept for the terminator: of a label with 300 units, 255 are copied
    // and text[255] becomes 0.
    std::size_t n = std::min<std::size_t>(label.size(), 255);
    std::memcpy(text, label.data(), n * sizeof(char16_t));
    text[n] = 0;
    return text;
}

int CKRZ_UITable::SetCellText(int row, int column, const char16_t* text, bool also_component) {
    char row_name[KRZ_NAME_SIZE], column_name[KRZ_NAME_SIZE];
    GetRowName(row, row_name);
    GetColumnName(column, column_name);
    std::string dialog = m_DialogName.GetUtf8();
    std::string table = m_Name.GetUtf8();
    int status = OzmUITableCellLabelSet(dialog.c_str(), table.c_str(), row_name, column_name, text);
    if (!also_component) {
        return status;
    }
    char* component = nullptr;
    // From here on status tells how the component query went, and the result of setting the label
    // is no longer reported.
    status = OzmUITableCellComponentNameGet(dialog.c_str(), table.c_str(), row_name, column_name, &component);
    // A null or an empty name both mean that there is no component to write to; an empty one still
    // has to be freed.
    if (status != 0 || !component || !component[0]) {
        if (component) {
            OzmStringFree(component);
        }
        return status;
    }
    // The cell's component may be of any of these kinds; the first call that takes the text ends the try.
    using TextCall = int (*)(const char*, const char*, const char16_t*);
    const TextCall calls[] = {OzmUILabelTextSet, OzmUIPushbuttonTextSet, OzmUICheckbuttonTextSet,
                              OzmUIOptionmenuValueSet, OzmUIInputpanelValueSet};
    for (TextCall call : calls) {
        if (call(dialog.c_str(), component, text) == 0) {
            break;
        }
    }
    // The name is used by all the tries above, so it is freed after the loop. The result is 0 even
    // when none of the kinds took the text.
    OzmStringFree(component);
    return 0;
}

int CKRZ_UITable::SetCellImage(int row, const char* image) {
    char row_name[KRZ_NAME_SIZE], column_name[KRZ_NAME_SIZE];
    GetRowName(row, row_name);
    GetColumnName(0, column_name);
    // Row "r1" and column "c1" give "r1c1_pic". The fixed scheme lets a later call find the label
    // made by an earlier one.
    std::string label = std::string(row_name) + column_name + "_pic";
    std::string dialog = m_DialogName.GetUtf8();
    std::string table = m_Name.GetUtf8();
    // If the label takes the image, it exists already and nothing is copied. Otherwise the
    // template is copied into the cell under the new name, and the second try runs only if that
    // copy succeeded.
    if (OzmUILabelBitmapSet(dialog.c_str(), label.c_str(), image) != 0 &&
        OzmUITableCellComponentCopy(dialog.c_str(), table.c_str(), row_name, column_name, dialog.c_str(),
                                    "lb_univ_input", label.c_str()) == 0) {
        OzmUILabelBitmapSet(dialog.c_str(), label.c_str(), image); // the new label takes the image now
    }
    // Puts the label into the cell even when it existed before, as the cell may show something
    // else by now. The status returned is that of this step, not of the image.
    return OzmUITableCellComponentNameSet(dialog.c_str(), table.c_str(), row_name, column_name,
                                          label.c_str());
}

int CKRZ_UITable::SetRowBackground(const char* row, int color) {
    int status = 0;
    std::vector<std::string> columns = ColumnNames(&status);
    // Only a failed read of the columns is reported; without their names no cell can be addressed.
    if (status != 0) {
        return status;
    }
    std::string dialog = m_DialogName.GetUtf8();
    std::string table = m_Name.GetUtf8();
    for (const std::string& column : columns) {
        // A refused cell keeps its colour; the others still take the new one.
        OzmUITableCellBackgroundColorSet(dialog.c_str(), table.c_str(), row, column.c_str(), color);
    }
    return 0;
}

int CKRZ_UITable::SetRowBackground(int row, int color) {
    char row_name[KRZ_NAME_SIZE];
    return SetRowBackground(GetRowName(row, row_name), color);
}

void CKRZ_UITable::SetColumnWidth(int column, int width) {
    std::vector<std::string> columns = ColumnNames();
    // The index is used directly on the vector below, so it has to be checked here.
    if (column < 0 || column >= int(columns.size())) {
        return;
    }
    std::string dialog = m_DialogName.GetUtf8();
    OzmUITableColumnWidthSet(dialog.c_str(), m_Name.GetUtf8(), columns[column].c_str(), width);
}

void CKRZ_UITable::FitColumnWidths() {
    std::vector<std::string> columns = ColumnNames();
    std::string dialog = m_DialogName.GetUtf8();
    std::string table = m_Name.GetUtf8();
    int count = 0;
    char16_t** labels = nullptr;
    if (OzmUITableColumnlabelsGet(dialog.c_str(), table.c_str(), &count, &labels) != 0) {
        count = 0; // no labels: the cells alone give the widths
    }
    std::vector<std::string> rows = RowNames();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // The host may return fewer labels than there are columns, or null entries; such a column
        // starts at 0. The products are cut to whole numbers: a label of 5 characters asks for 7,
        // a cell text of 24 for 18, and the column gets 18.
        int width = int(c) < count && labels[c] ? int(btk::u16::length(labels[c]) * 1.5) : 0;
        for (const std::string& row : rows) {
            std::u16string label;
            if (CellLabel(row, columns[c], label)) {
                width = std::max(width, int(label.size() * 0.75));
            }
        }
        OzmUITableColumnWidthSet(dialog.c_str(), table.c_str(), columns[c].c_str(), width);
    }
    if (labels) {
        OzmWstringarrayFree(labels, count);
    }
}

int CKRZ_UITable::GetCellComponentName(const char* component, char* row, char* column) {
    int status = 0;
    std::vector<std::string> rows = RowNames(&status);
    if (status != 0) {
        return status;
    }
    std::vector<std::string> columns = ColumnNames(&status);
    if (status != 0) {
        return status;
    }
    for (const std::string& r : rows) {
        for (const std::string& c : columns) {
            std::string shown;
            // Cells are searched row by row and the first match ends the search. It takes one host
            // query per cell passed, and row and column are written only on a match.
            if (CellComponent(r, c, shown) && same_nocase(shown, component)) {
                KRZ_CopyName(row, r.c_str(), kLongNameSize);
                KRZ_CopyName(column, c.c_str(), kLongNameSize);
                return 0;
            }
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

int CKRZ_UITable::GetCellComponentName(const char* component, char* row) {
    // The column is thrown away, but row must still hold 256 bytes because the same search fills
    // it.
    char column[kLongNameSize];
    return GetCellComponentName(component, row, column);
}

int CKRZ_UITable::GetSelectedColumnName(char* name) {
    std::string dialog = m_DialogName.GetUtf8();
    std::vector<std::string> selected;
    int status =
        KRZ_ReadHostNames(OzmUITableSelectedcolumnnamesGet, dialog.c_str(), m_Name.GetUtf8(), selected);
    if (status != 0) {
        return status;
    }
    // No selected column and several selected ones give the same result, and name is left
    // untouched.
    if (selected.size() != 1) {
        return OZM_TK_NOT_VALID;
    }
    KRZ_CopyName(name, selected[0].c_str());
    return 0;
}

int CKRZ_UITable::GetSelectedRowNames(int* count, char*** rows) {
    *count = 0;
    *rows = nullptr;
    std::string dialog = m_DialogName.GetUtf8();
    std::vector<std::string> pairs;
    int status = KRZ_ReadHostNames(OzmUITableSelectednamesGet, dialog.c_str(), m_Name.GetUtf8(), pairs);
    if (status != 0) {
        return status;
    }
    std::vector<std::string> kept;
    // The host lists the selection as row, column, row, column. From r1, c1, r1, c2, r2, c1 the
    // rows r1 and r2 are kept, in order of first appearance. The bound i + 1 ignores a last name
    // without a partner.
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (std::find(kept.begin(), kept.end(), pairs[i]) == kept.end()) {
            kept.push_back(pairs[i]);
        }
    }
    if (kept.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    *count = int(kept.size());
    *rows = new char*[kept.size()];
    // Each name has its own new[] buffer, so the caller deletes the names first and then the
    // array.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        (*rows)[i] = new char[kLongNameSize];
        KRZ_CopyName((*rows)[i], kept[i].c_str(), kLongNameSize);
    }
    return 0;
}

int CKRZ_UITable::GetSelectedRowIndex() {
    char row[KRZ_NAME_SIZE];
    // The selection gives a name, which a second host read turns into an index; -1 also results
    // when that name is no longer among the rows.
    if (GetSelectedNames(row, KRZ_TYPE_TABLE) != 0) {
        return -1;
    }
    return GetRowIndex(row);
}

int CKRZ_UITable::SelectRow(const char* row) {
    EnableAutohighlight();
    char column[KRZ_NAME_SIZE];
    std::string name = row ? row : "";
    // A cell is selected by a row and column pair, so the first column stands for the row. The 2
    // passed below counts names, not cells.
    char* pair[] = {name.data(), GetColumnName(0, column)};
    std::string dialog = m_DialogName.GetUtf8();
    return OzmUITableSelectednamesSet(dialog.c_str(), m_Name.GetUtf8(), 2, pair);
}

int CKRZ_UITable::SelectRows(int count, char** rows) {
    EnableAutohighlight();
    std::string dialog = m_DialogName.GetUtf8();
    std::string table = m_Name.GetUtf8();
    // Zero rows clear the selection; rows is not read in this case and may be null.
    if (count == 0) {
        return OzmUITableSelectednamesSet(dialog.c_str(), table.c_str(), 0, nullptr);
    }
    std::vector<std::string> current;
    KRZ_ReadHostNames(OzmUITableSelectednamesGet, dialog.c_str(), table.c_str(),
                      current); // none: first column
    std::vector<std::string> columns;
    // The odd places of the pairs hold the columns. With r1, c1, r1, c2 selected, asking for r5
    // and r6 selects r5 and r6 in both c1 and c2, which makes 8 names.
    for (std::size_t i = 1; i < current.size(); i += 2) {
        columns.push_back(current[i]);
    }
    if (columns.empty()) {
        char first[KRZ_NAME_SIZE];
        columns.emplace_back(GetColumnName(0, first));
    }
    std::vector<std::string> pairs;
    for (int r = 0; r < count; ++r) {
        for (const std::string& column : columns) {
            pairs.emplace_back(rows[r]);
            pairs.push_back(column);
        }
    }
    // The pointers are taken after pairs is complete, since adding to it could move the strings.
    std::vector<char*> names = name_pointers(pairs);
    return OzmUITableSelectednamesSet(dialog.c_str(), table.c_str(), int(names.size()), names.data());
}

void CKRZ_UITable::SortRows(const char* column) {
    // The direction belongs to the last column sorted. "price" twice sorts up and then down;
    // "name" next sorts up, and so does "price" after it. The names are compared with letter case,
    // and column must not be null.
    if (m_SortColumn.Differs(kNoSortColumn) && std::strcmp(m_SortColumn.GetUtf8(), column) == 0) {
        m_bDescending = !m_bDescending;
    } else {
        m_bDescending = false;
        m_SortColumn.SetUtf8(column);
    }
    std::vector<std::string> rows = RowNames();
    std::vector<std::string> columns = ColumnNames();
    // All cells are copied before the first write, because the writes below replace contents that
    // later rows would still need.
    std::vector<SortRecord> records;
    for (const std::string& row : rows) {
        SortRecord record;
        record.row = row;
        record.has_key = CellLabel(row, column, record.key);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            std::u16string label;
            CellLabel(row, columns[c], label); // a label that cannot be read counts as empty
            if (c > 0) {
                // Empty labels keep their tab, so the texts stay in their columns: "A", "" and "C"
                // become A, tab, tab, C.
                record.labels += u'\t';
            }
            record.labels += label;
            std::string component;
            if (!CellComponent(row, columns[c], component) || component.empty()) {
                component = kNoComponent;
            }
            record.components.push_back(component);
        }
        records.push_back(std::move(record));
    }
    // Rows whose sort cell cannot be read stay behind the sorted ones, in their order.
    auto keyed_end =
        std::stable_partition(records.begin(), records.end(), [](const SortRecord& r) { return r.has_key; });
    // KRZ_CompareNatural returns 1 when a comes before b, unlike strcmp. Up, "item2" against
    // "item10" gives 1 and goes first; down, the test looks for -1, so "item10" leads. Equal keys
    // give 0 and match neither, which the sort requires of its comparison, and they keep their
    // order in both directions.
    int before = m_bDescending ? -1 : 1;
    std::stable_sort(records.begin(), keyed_end, [before](const SortRecord& a, const SortRecord& b) {
        return KRZ_CompareNatural(a.key.c_str(), b.key.c_str()) == before;
    });
    std::vector<std::string> order;
    for (const SortRecord& record : records) {
        order.push_back(record.row);
    }
    std::string dialog = m_DialogName.GetUtf8();
    std::string table = m_Name.GetUtf8();
    std::vector<char*> names = name_pointers(order);
    // The names are set in sorted order first, because the loop below finds each row by its name
    // and then writes the labels and components that belong to it.
    OzmUITableRownamesSet(dialog.c_str(), table.c_str(), int(names.size()), names.data());
    for (const SortRecord& record : records) {
        OzmUITableRowCellLabelsSet(dialog.c_str(), table.c_str(), record.row.c_str(), record.labels.c_str());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            // A cell whose row had no component is cleared, or the component left at that place would
            // show twice.
            const std::string& component = record.components[c];
            OzmUITableCellComponentNameSet(dialog.c_str(), table.c_str(), record.row.c_str(),
                                           columns[c].c_str(),
                                           component == kNoComponent ? "" : component.c_str());
        }
    }
}

void CKRZ_UITable::SortRowsByColumnIndex(int column) {
    char name[KRZ_NAME_SIZE];
    // The index is turned into a name on each call, so repeating it reverses the order only while
    // it still stands for the same column.
    SortRows(GetColumnName(column, name));
}

void CKRZ_UITable::SortBySelectedColumn() {
    char column[KRZ_NAME_SIZE];
    // With no column or several selected the name is not filled, so the rows stay as they are.
    if (m_bSortOnColumnSelect && GetSelectedColumnName(column) == 0) {
        SortRows(column);
    }
}

int CKRZ_UITable::EnableAutohighlight() {
    std::string dialog = m_DialogName.GetUtf8();
    return OzmUITableAutohighlightEnable(dialog.c_str(), m_Name.GetUtf8());
}

void CKRZ_UITable::SetColumnLabel(const char* column, const char16_t* label) {
    std::string dialog = m_DialogName.GetUtf8();
    std::string table = m_Name.GetUtf8();
    OzmUITableColumnLabelSet(dialog.c_str(), table.c_str(), column, label); // callers do not ask how it went
}

// The constructor does not call this: the host finds the table by m_DialogName and m_Name, which
// must hold its names by then.
int CKRZ_UITable::SetSelectionPolicy() {
    std::string dialog = m_DialogName.GetUtf8();
    return OzmUITableSelectionpolicySet(dialog.c_str(), m_Name.GetUtf8(), kPolicy);
}
