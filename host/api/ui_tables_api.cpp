// The dialog calls of tables: rows and columns by name (inserted, deleted, renamed, labelled),
// cell labels, the components shown in cells and copies of template components, background
// colours, widths, selections as row and column pairs, and the pop-up menu.
//
// Rules callers rely on: a row or column name is held once (a second is refused with -5 and
// nothing changes); rows inserted after a name the table lacks go to the end, so the first rows of
// an empty table can be inserted after any name, and rows inserted after none go to the top;
// renaming takes the names in row order and leaves the rows beyond the names as they are; a cell
// can show only a component the dialog holds (-4 otherwise).
#include "host/api/ui_support.h"
#include "host/dialogs.h"
#include "host/dialogs_toolkit.h"
#include "host/generated/api_functions.h"
#include "ui/kernel/attr.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"

#include <algorithm>
#include <set>

namespace kormo::api {

namespace {

using ui_support::find;

ui::Component* table(const char* dialog, const char* name) {
    return find(dialog, name, "Table");
}

// The table and the names a call hands in; a status other than 0 when either is wrong.
int named(const char* dialog, const char* name, int count, char** names, ui::Component** t) {
    *t = table(dialog, name);
    if (!*t) {
        return OZM_TK_E_NOT_FOUND;
    }
    return count < 0 || (count > 0 && !names) ? OZM_TK_BAD_INPUTS : OZM_TK_NO_ERROR;
}

bool unique(const std::vector<std::string>& names) {
    std::set<std::string> seen(names.begin(), names.end());
    return seen.size() == names.size();
}

std::vector<std::string> row_names(const ui::Component& t) {
    std::vector<std::string> names;
    for (const ui::Row& r : t.rows) {
        names.push_back(r.name);
    }
    return names;
}

ui::Cell* cell(ui::Component& t, const char* row, const char* column) {
    ui::Row* r = row ? t.row(row) : nullptr;
    if (!r || !column || t.column_index(column) < 0) {
        return nullptr;
    }
    return &r->cells[column];
}

// Drops the selected pairs whose row or column is gone.
void prune_selection(ui::Component& t) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i + 1 < t.selected.size(); i += 2) {
        if (t.row(t.selected[i]) && t.column_index(t.selected[i + 1]) >= 0) {
            kept.push_back(t.selected[i]);
            kept.push_back(t.selected[i + 1]);
        }
    }
    t.selected = kept;
    std::erase_if(t.selected_columns, [&](const std::string& c) { return t.column_index(c) < 0; });
}

int insert_names(std::vector<std::string>& existing, const char* after, const std::vector<std::string>& names,
                 std::size_t* at) {
    std::vector<std::string> all = existing;
    all.insert(all.end(), names.begin(), names.end());
    if (!unique(all)) {
        return OZM_TK_E_FOUND;
    }
    if (!after) {
        *at = 0;
    } else {
        auto it = std::find(existing.begin(), existing.end(), after);
        *at = it == existing.end() ? existing.size() : static_cast<std::size_t>(it - existing.begin()) + 1;
    }
    return OZM_TK_NO_ERROR;
}

// Renames in order; the names beyond the held ones are added at the end.
int rename(std::vector<std::string> current, const std::vector<std::string>& names,
           std::vector<std::string>* out) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i < current.size()) {
            current[i] = names[i];
        } else {
            current.push_back(names[i]);
        }
    }
    if (!unique(current)) {
        return OZM_TK_E_FOUND;
    }
    *out = current;
    return OZM_TK_NO_ERROR;
}

// Row or column names as the toolkit's table holds them; the record's where no toolkit table shows them.
std::vector<std::string> shown_names(const char* dialog, const char* name, int attribute,
                                     std::vector<std::string> names) {
    ui::toolkit::read_names(ui_support::shown(dialog, name), attribute, &names);
    return names;
}

// The label of a row or column in the toolkit's table, found by its name there.
std::u16string shown_label(const char* dialog, const char* name, int names_attribute, int labels_attribute,
                           const std::string& item, std::u16string label) {
    const DBHandle shown = ui_support::shown(dialog, name);
    std::vector<std::string> names;
    std::vector<std::u16string> labels;
    if (ui::toolkit::read_names(shown, names_attribute, &names) &&
        ui::toolkit::read_texts(shown, labels_attribute, &labels)) {
        const auto at = static_cast<std::size_t>(std::find(names.begin(), names.end(), item) - names.begin());
        if (at < labels.size()) {
            label = labels[at];
        }
    }
    return label;
}

// Whether the toolkit's table holds the table's rows and columns, and some of each, so that it takes
// a choice of its cells.
bool holds_cells(const char* dialog, const char* name, const ui::Component& t) {
    const DBHandle shown = ui_support::shown(dialog, name);
    std::vector<std::string> rows, columns;
    return !t.rows.empty() && !t.columns.empty() &&
           ui::toolkit::read_names(shown, uiattr::kRowNames, &rows) && rows == row_names(t) &&
           ui::toolkit::read_names(shown, uiattr::kColumnNames, &columns) && columns == t.columns;
}

// The change written straight to the toolkit's table, so it shows and is read back as it is there;
// new rows or columns take the choice away there, so it is given again.
int written(const char* dialog, const char* name, ui::Component& t) {
    const DBHandle shown = ui_support::shown(dialog, name);
    if (shown == DB_NULL_HANDLE) {
        return OZM_TK_NO_ERROR;
    }
    ui::toolkit::capture_errors([&] {
        std::vector<std::string> chosen;
        if (ui::table_to_toolkit(dialog, name, shown, t) &&
            (!ui::toolkit::read_names(shown, uiattr::k_SelectedNames, &chosen) || chosen != t.selected)) {
            ui::toolkit::write_choice(shown, t.selected);
        }
    });
    return OZM_TK_NO_ERROR;
}

} // namespace

int OzmUITableRownamesGet_v(int, const char* dialog, const char* name, int* count, char*** names) {
    ui::Component* t = table(dialog, name);
    return t ? ui_support::names_out(shown_names(dialog, name, uiattr::kRowNames, row_names(*t)), count,
                                     names)
             : OZM_TK_E_NOT_FOUND;
}

int OzmUITableColumnnamesGet_v(int, const char* dialog, const char* name, int* count, char*** names) {
    ui::Component* t = table(dialog, name);
    return t ? ui_support::names_out(shown_names(dialog, name, uiattr::kColumnNames, t->columns), count,
                                     names)
             : OZM_TK_E_NOT_FOUND;
}

int OzmUITableRownamesSet_v(int, const char* dialog, const char* name, int count, char** names) {
    ui::Component* t = table(dialog, name);
    if (!t) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<std::string> renamed;
    if (int status = rename(row_names(*t), ui_support::names_in(count, names), &renamed); status != 0) {
        return status;
    }
    for (std::size_t i = 0; i < renamed.size(); ++i) {
        if (i < t->rows.size()) {
            t->rows[i].name = renamed[i];
        } else {
            t->rows.push_back(ui::Row{renamed[i], {}, {}});
        }
    }
    prune_selection(*t);
    ui_support::changed(dialog, *t, "rows");
    return written(dialog, name, *t);
}

int OzmUITableColumnnamesSet_v(int, const char* dialog, const char* name, int count, char** names) {
    ui::Component* t = table(dialog, name);
    if (!t) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<std::string> renamed;
    if (int status = rename(t->columns, ui_support::names_in(count, names), &renamed); status != 0) {
        return status;
    }
    for (ui::Row& r : t->rows) {
        std::map<std::string, ui::Cell> cells;
        for (std::size_t i = 0; i < t->columns.size(); ++i) {
            if (auto it = r.cells.find(t->columns[i]); it != r.cells.end()) {
                cells[renamed[i]] = it->second;
            }
        }
        r.cells = cells;
    }
    for (std::size_t i = t->columns.size(); i < renamed.size(); ++i) {
        t->column_labels.push_back(btk::u16::from_utf8(renamed[i]));
    }
    t->columns = renamed;
    prune_selection(*t);
    ui_support::changed(dialog, *t, "columns");
    return written(dialog, name, *t);
}

int OzmUITableRowsInsert_v(int, const char* dialog, const char* name, const char* after, int count,
                           char** names) {
    ui::Component* t = nullptr;
    if (int status = named(dialog, name, count, names, &t); status != OZM_TK_NO_ERROR) {
        return status;
    }
    std::vector<std::string> existing = row_names(*t), added = ui_support::names_in(count, names);
    std::size_t at = 0;
    if (int status = insert_names(existing, after, added, &at); status != 0) {
        return status;
    }
    std::vector<ui::Row> rows;
    for (const auto& n : added) {
        rows.push_back(ui::Row{n, btk::u16::from_utf8(n), {}});
    }
    t->rows.insert(t->rows.begin() + static_cast<std::ptrdiff_t>(at), rows.begin(), rows.end());
    ui_support::changed(dialog, *t, "rows");
    return written(dialog, name, *t);
}

int OzmUITableColumnsInsert_v(int, const char* dialog, const char* name, const char* after, int count,
                              char** names) {
    ui::Component* t = nullptr;
    if (int status = named(dialog, name, count, names, &t); status != OZM_TK_NO_ERROR) {
        return status;
    }
    std::vector<std::string> added = ui_support::names_in(count, names);
    std::size_t at = 0;
    if (int status = insert_names(t->columns, after, added, &at); status != 0) {
        return status;
    }
    std::vector<std::u16string> labels;
    for (const auto& n : added) {
        labels.push_back(btk::u16::from_utf8(n));
    }
    auto offset = static_cast<std::ptrdiff_t>(at);
    t->columns.insert(t->columns.begin() + offset, added.begin(), added.end());
    t->column_labels.insert(t->column_labels.begin() + offset, labels.begin(), labels.end());
    ui_support::changed(dialog, *t, "columns");
    return written(dialog, name, *t);
}

int OzmUITableRowsDelete_v(int, const char* dialog, const char* name, int count, char** names) {
    ui::Component* t = nullptr;
    if (int status = named(dialog, name, count, names, &t); status != OZM_TK_NO_ERROR) {
        return status;
    }
    std::vector<std::string> gone = ui_support::names_in(count, names);
    for (const auto& n : gone) {
        if (!t->row(n)) {
            return OZM_TK_E_NOT_FOUND;
        }
    }
    std::erase_if(
        t->rows, [&](const ui::Row& r) { return std::find(gone.begin(), gone.end(), r.name) != gone.end(); });
    prune_selection(*t);
    ui_support::changed(dialog, *t, "rows");
    return written(dialog, name, *t);
}

int OzmUITableColumnsDelete_v(int, const char* dialog, const char* name, int count, char** names) {
    ui::Component* t = nullptr;
    if (int status = named(dialog, name, count, names, &t); status != OZM_TK_NO_ERROR) {
        return status;
    }
    std::vector<std::string> gone = ui_support::names_in(count, names);
    for (const auto& n : gone) {
        if (t->column_index(n) < 0) {
            return OZM_TK_E_NOT_FOUND;
        }
    }
    for (const auto& n : gone) {
        auto i = static_cast<std::ptrdiff_t>(t->column_index(n));
        t->columns.erase(t->columns.begin() + i);
        t->column_labels.erase(t->column_labels.begin() + i);
        for (ui::Row& r : t->rows) {
            r.cells.erase(n);
        }
    }
    prune_selection(*t);
    ui_support::changed(dialog, *t, "columns");
    return written(dialog, name, *t);
}

int OzmUITableRowLabelSet_v(int, const char* dialog, const char* name, const char* row,
                            const char16_t* label) {
    ui::Component* t = table(dialog, name);
    ui::Row* r = t && row ? t->row(row) : nullptr;
    if (!r || !label) {
        return r ? OZM_TK_BAD_INPUTS : OZM_TK_E_NOT_FOUND;
    }
    r->label = label;
    ui_support::changed(dialog, *t, "rows");
    return written(dialog, name, *t);
}

int OzmUITableRowLabelGet_v(int, const char* dialog, const char* name, const char* row, char16_t** label) {
    ui::Component* t = table(dialog, name);
    ui::Row* r = t && row ? t->row(row) : nullptr;
    return r ? ui_support::text_out(
                   shown_label(dialog, name, uiattr::kRowNames, uiattr::kRowLabels, row, r->label), label)
             : OZM_TK_E_NOT_FOUND;
}

int OzmUITableColumnLabelSet_v(int, const char* dialog, const char* name, const char* column,
                               const char16_t* label) {
    ui::Component* t = table(dialog, name);
    int i = t && column ? t->column_index(column) : -1;
    if (i < 0 || !label) {
        return i < 0 ? OZM_TK_E_NOT_FOUND : OZM_TK_BAD_INPUTS;
    }
    t->column_labels[static_cast<std::size_t>(i)] = label;
    ui_support::changed(dialog, *t, "columns");
    return written(dialog, name, *t);
}

int OzmUITableColumnLabelGet_v(int, const char* dialog, const char* name, const char* column,
                               char16_t** label) {
    ui::Component* t = table(dialog, name);
    int i = t && column ? t->column_index(column) : -1;
    return i < 0 ? OZM_TK_E_NOT_FOUND
                 : ui_support::text_out(shown_label(dialog, name, uiattr::kColumnNames, uiattr::kColumnLabels,
                                                    column, t->column_labels[static_cast<std::size_t>(i)]),
                                        label);
}

int OzmUITableColumnlabelsSet_v(int, const char* dialog, const char* name, int count, char16_t** labels) {
    ui::Component* t = table(dialog, name);
    if (!t) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<std::u16string> given = ui_support::texts_in(count, labels);
    if (given.size() > t->columns.size()) {
        return OZM_TK_BAD_INPUTS;
    }
    // The labels name the columns from the first on; with fewer labels the last columns keep theirs.
    std::copy(given.begin(), given.end(), t->column_labels.begin());
    ui_support::changed(dialog, *t, "columns");
    return written(dialog, name, *t);
}

int OzmUITableColumnlabelsGet_v(int, const char* dialog, const char* name, int* count, char16_t*** labels) {
    ui::Component* t = table(dialog, name);
    if (!t) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<std::u16string> texts = t->column_labels;
    ui::toolkit::read_texts(ui_support::shown(dialog, name), uiattr::kColumnLabels, &texts);
    return ui_support::texts_out(texts, count, labels);
}

int OzmUITableColumnWidthSet_v(int, const char* dialog, const char* name, const char* column, int width) {
    ui::Component* t = table(dialog, name);
    if (!t || !column || t->column_index(column) < 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    t->widths[column] = width;
    ui::column_width_to_toolkit(dialog, name, *t, column);
    return OZM_TK_NO_ERROR;
}

int OzmUITableRowIndexGet_v(int, const char* dialog, const char* name, const char* row, int* index) {
    ui::Component* t = table(dialog, name);
    if (!t || !row || !index) {
        return t ? OZM_TK_BAD_INPUTS : OZM_TK_E_NOT_FOUND;
    }
    for (std::size_t i = 0; i < t->rows.size(); ++i) {
        if (t->rows[i].name == row) {
            *index = static_cast<int>(i);
            return OZM_TK_NO_ERROR;
        }
    }
    *index = -1;
    return OZM_TK_E_NOT_FOUND;
}

int OzmUITableCellLabelSet_v(int, const char* dialog, const char* name, const char* row, const char* column,
                             const char16_t* label) {
    ui::Component* t = table(dialog, name);
    ui::Cell* c = t ? cell(*t, row, column) : nullptr;
    if (!c || !label) {
        return c ? OZM_TK_BAD_INPUTS : OZM_TK_E_NOT_FOUND;
    }
    c->label = label;
    ui_support::changed(dialog, *t, "cells");
    return written(dialog, name, *t);
}

int OzmUITableCellLabelGet_v(int, const char* dialog, const char* name, const char* row, const char* column,
                             char16_t** label) {
    ui::Component* t = table(dialog, name);
    ui::Cell* c = t ? cell(*t, row, column) : nullptr;
    if (!c) {
        return OZM_TK_E_NOT_FOUND;
    }
    // The toolkit's table holds its cell labels a row a text, the cells parted by tabs.
    const DBHandle shown = ui_support::shown(dialog, name);
    std::vector<std::string> rows, columns;
    std::vector<std::u16string> lines;
    if (ui::toolkit::read_names(shown, uiattr::kRowNames, &rows) &&
        ui::toolkit::read_names(shown, uiattr::kColumnNames, &columns) &&
        ui::toolkit::read_texts(shown, uiattr::kLabels, &lines)) {
        const auto r = std::find(rows.begin(), rows.end(), row);
        const auto k = std::find(columns.begin(), columns.end(), column);
        const auto at = static_cast<std::size_t>(r - rows.begin());
        if (r != rows.end() && k != columns.end() && at < lines.size()) {
            std::u16string_view line = lines[at];
            for (auto skip = k - columns.begin(); skip > 0 && !line.empty(); --skip) {
                const auto tab = line.find(u'\t');
                line = tab == std::u16string_view::npos ? std::u16string_view() : line.substr(tab + 1);
            }
            return ui_support::text_out(std::u16string(line.substr(0, line.find(u'\t'))), label);
        }
    }
    return ui_support::text_out(c->label, label);
}

// The labels of a row's cells in column order, separated by tabs.
int OzmUITableRowCellLabelsSet_v(int, const char* dialog, const char* name, const char* row,
                                 const char16_t* labels) {
    ui::Component* t = table(dialog, name);
    ui::Row* r = t && row ? t->row(row) : nullptr;
    if (!r || !labels) {
        return r ? OZM_TK_BAD_INPUTS : OZM_TK_E_NOT_FOUND;
    }
    std::u16string all = labels;
    std::size_t start = 0;
    for (const std::string& column : t->columns) {
        std::size_t tab = all.find(u'\t', start);
        r->cells[column].label =
            all.substr(start, tab == std::u16string::npos ? std::u16string::npos : tab - start);
        if (tab == std::u16string::npos) {
            start = all.size();
        } else {
            start = tab + 1;
        }
    }
    ui_support::changed(dialog, *t, "cells");
    return written(dialog, name, *t);
}

int OzmUITableCellComponentNameSet_v(int, const char* dialog, const char* name, const char* row,
                                     const char* column, const char* component) {
    ui::Component* t = table(dialog, name);
    ui::Cell* c = t ? cell(*t, row, column) : nullptr;
    if (!c || !component) {
        return c ? OZM_TK_BAD_INPUTS : OZM_TK_E_NOT_FOUND;
    }
    if (*component && !find(dialog, component)) {
        return OZM_TK_E_NOT_FOUND; // a cell shows only a component of its dialog
    }
    c->component = component;
    ui_support::changed(dialog, *t, "cells");
    // A copy the toolkit's table has not made yet is made there now; a component it holds is placed.
    ui::Dialog& d = *session().dialogs.dialog(dialog);
    if (!ui::cell_copy_to_toolkit(d, name, row, column, component) &&
        ui::toolkit::find(dialog, component) != DB_NULL_HANDLE) {
        ui::cell_component_to_toolkit(dialog, name, row, column, component);
    }
    return OZM_TK_NO_ERROR;
}

int OzmUITableCellComponentNameGet_v(int, const char* dialog, const char* name, const char* row,
                                     const char* column, char** component) {
    ui::Component* t = table(dialog, name);
    ui::Cell* c = t ? cell(*t, row, column) : nullptr;
    return c ? ui_support::name_out(c->component, component) : OZM_TK_E_NOT_FOUND;
}

int OzmUITableCellComponentCopy_v(int, const char* dialog, const char* name, const char* row,
                                  const char* column, const char* source_dialog, const char* source_component,
                                  const char* component) {
    ui::Component* t = table(dialog, name);
    ui::Cell* c = t ? cell(*t, row, column) : nullptr;
    ui::Component* source = find(source_dialog, source_component);
    if (!c || !source || !component || !*component) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (find(dialog, component)) {
        return OZM_TK_E_FOUND;
    }
    ui::Component copy = *source;
    int status = session().dialogs.add(dialog, name, component, source->kind.c_str());
    if (status != OZM_TK_NO_ERROR) {
        return status;
    }
    ui::Component* made = find(dialog, component);
    copy.name = made->name;
    copy.parent = made->parent;
    copy.children.clear();
    copy.actions.clear();
    copy.added = true;
    copy.source_dialog = source_dialog;
    copy.source = source_component;
    *made = copy;
    c->component = component;
    ui_support::changed(dialog, *t, "cells");
    ui::cell_copy_to_toolkit(*session().dialogs.dialog(dialog), name, row, column, component);
    return OZM_TK_NO_ERROR;
}

int OzmUITableCellComponentDelete_v(int, const char* dialog, const char* name, const char* row,
                                    const char* column) {
    ui::Component* t = table(dialog, name);
    ui::Cell* c = t ? cell(*t, row, column) : nullptr;
    if (!c || c->component.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::string gone = c->component;
    c->component.clear();
    ui::cell_component_to_toolkit(dialog, name, row, column, "");
    ui::Component* shown = find(dialog, gone.c_str());
    if (shown && shown->parent == name) {
        session().dialogs.remove(dialog, gone.c_str());
    }
    ui_support::changed(dialog, *t, "cells");
    return OZM_TK_NO_ERROR;
}

int OzmUITableComponentDelete_v(int, const char* dialog, const char* name, const char* component) {
    ui::Component* t = table(dialog, name);
    ui::Component* c = component ? find(dialog, component) : nullptr;
    if (!t || !c || c->parent != name) {
        return OZM_TK_E_NOT_FOUND;
    }
    for (ui::Row& r : t->rows) {
        for (auto& [col, cell] : r.cells) {
            if (cell.component == component) {
                cell.component.clear();
                ui::cell_component_to_toolkit(dialog, name, r.name, col, "");
            }
        }
    }
    return session().dialogs.remove(dialog, component);
}

int OzmUITableCellBackgroundColorSet_v(int, const char* dialog, const char* name, const char* row,
                                       const char* column, int color) {
    ui::Component* t = table(dialog, name);
    ui::Cell* c = t ? cell(*t, row, column) : nullptr;
    if (!c) {
        return OZM_TK_E_NOT_FOUND;
    }
    c->color = color;
    c->colored = true;
    ui_support::changed(dialog, *t, "cells");
    ui::cell_colour_to_toolkit(dialog, name, row, column, *c);
    return OZM_TK_NO_ERROR;
}

int OzmUITableSelectednamesSet_v(int, const char* dialog, const char* name, int count, char** names) {
    ui::Component* t = table(dialog, name);
    if (!t) {
        return OZM_TK_E_NOT_FOUND;
    }
    if (count < 0 || count % 2 != 0 || (count > 0 && !names)) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<std::string> pairs = ui_support::names_in(count, names);
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        if (!t->row(pairs[i]) || t->column_index(pairs[i + 1]) < 0) {
            return OZM_TK_E_NOT_FOUND;
        }
    }
    t->selected = pairs;
    ui_support::changed(dialog, *t, "selected");
    if (holds_cells(dialog, name, *t)) {
        ui::toolkit::capture_errors([&] {
            ui::toolkit::write_choice(ui_support::shown(dialog, name), pairs);
        });
    }
    return OZM_TK_NO_ERROR;
}

// The choice as the toolkit's table holds it while it holds the same cells (a person may have chosen
// since); otherwise as the plug-in made it.
int OzmUITableSelectednamesGet_v(int, const char* dialog, const char* name, int* count, char*** names) {
    ui::Component* t = table(dialog, name);
    if (!t) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<std::string> chosen = t->selected;
    if (holds_cells(dialog, name, *t)) {
        ui::toolkit::read_names(ui_support::shown(dialog, name), uiattr::k_SelectedNames, &chosen);
    }
    return ui_support::names_out(chosen, count, names);
}

int OzmUITableSelectedcolumnnamesGet_v(int, const char* dialog, const char* name, int* count, char*** names) {
    ui::Component* t = table(dialog, name);
    return t ? ui_support::names_out(t->selected_columns, count, names) : OZM_TK_E_NOT_FOUND;
}

int OzmUITableSelectionpolicySet_v(int, const char* dialog, const char* name, int policy) {
    ui::Component* t = table(dialog, name);
    if (!t) {
        return OZM_TK_E_NOT_FOUND;
    }
    t->policy = policy;
    return OZM_TK_NO_ERROR;
}

int OzmUITableAutohighlightEnable_v(int, const char* dialog, const char* name) {
    ui::Component* t = table(dialog, name);
    if (!t) {
        return OZM_TK_E_NOT_FOUND;
    }
    t->autohighlight = true;
    return OZM_TK_NO_ERROR;
}

int OzmUITablePopupmenuSet_v(int, const char* dialog, const char* name, const char* menu) {
    ui::Component* t = table(dialog, name);
    if (!t || !menu) {
        return t ? OZM_TK_BAD_INPUTS : OZM_TK_E_NOT_FOUND;
    }
    t->popup_menu = menu;
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
