// The configuration dialog's table-format page: the list of table formats and, for the current
// one, its name, its hole types and its columns. Every edit goes to the dialog's copy of the formats;
// the frame writes them on OK.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/host_binding.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/dialogs/cfg_pages.h"
#include "plugin/toolkit/ozme.h"
#include "plugin/ui/table.h"
#include "plugin/ui/tree.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdio>
#include <cstring>
#include <vector>

using cfg_pages::dialog_of;
using cfg_pages::find_as;

namespace {

constexpr const char kColumnTable[] = "column_info_list";
constexpr const char kTypeList[] = "types_in_table_list";
constexpr const char kTree[] = "tree_column_values";
constexpr int kMessageInfo = 2;
constexpr int kButtonOnlyOk = 6;

// The six cells of a column row: table column, template, and the field an edit goes to.
struct ColumnCell {
    const char* column;
    const char* templ;
    std::size_t capacity;
};

const ColumnCell kColumnCells[] = {
    {"column", "column_ip", 32},
    {"number_of_chars", "number_of_chars_ip", 32},
    {"format", "format_ip", 81},
    {"sort_order", "sort_order_ip", 32},
    {"justification", "justification_om", 32},
    {"fontsize", "fontsize_ip", 32},
};

char16_t* field_of(STabColumn& column, int cell) {
    char16_t* fields[6] = {column.szName,      column.szWidth,         column.szFormat,
                           column.szSortOrder, column.szJustification, column.szFontSize};
    return fields[cell];
}

std::u16string justification_text(const SOptions& options) {
    return btk::u16::number(options.TABLE_JUSTIFICATION);
}

// The host's wide answer as a text; the host's copy is freed.
std::u16string take_text(char16_t* text) {
    std::u16string out(btk::u16::view(text));
    if (text) {
        OzmWstringFree(text);
    }
    return out;
}

} // namespace

void CDlg_Cfg_Main_OzmUi::FindTableFormatPage() {
    m_pDefTablesList = find_as<CKRZ_UIList>(*this, u"def_tables_list");
    m_pTypesInTable = find_as<CKRZ_UIList>(*this, u"types_in_table_list");
    m_pColumnInfo = find_as<CKRZ_UITable>(*this, u"column_info_list");
    m_pColumnTree = find_as<CKRZ_UITree>(*this, u"tree_column_values");
}

bool CDlg_Cfg_Main_OzmUi::OnTableFormatPageAction(CKRZ_TKUIComponent* source, int kind) {
    using cfg_pages::kAnyEvent;
    static const cfg_pages::Route routes[] = {
        {u"def_tables_list", KRZ_EVENT_SELECT, &CDlg_Cfg_Main_OzmUi::SelectTableFormat},
        {u"def_table_name", kAnyEvent, &CDlg_Cfg_Main_OzmUi::RenameTableFormat},
        {u"table_copy_button", kAnyEvent, &CDlg_Cfg_Main_OzmUi::CopyTableFormat},
        {u"table_new_button", kAnyEvent, &CDlg_Cfg_Main_OzmUi::NewTableFormat},
        {u"table_del_button", kAnyEvent, &CDlg_Cfg_Main_OzmUi::DeleteTableFormat},
        {u"types_in_table_list", KRZ_EVENT_SELECT, &CDlg_Cfg_Main_OzmUi::ToggleTypeInTable},
        {u"types_all_button", kAnyEvent, &CDlg_Cfg_Main_OzmUi::SetAllTypes},
        {u"types_none_button", kAnyEvent, &CDlg_Cfg_Main_OzmUi::SetNoTypes},
        {u"column_info_list", KRZ_EVENT_SELECT, &CDlg_Cfg_Main_OzmUi::SelectColumn},
        {u"column_new_button", kAnyEvent, &CDlg_Cfg_Main_OzmUi::NewColumn},
        {u"column_del_button", kAnyEvent, &CDlg_Cfg_Main_OzmUi::DeleteColumn},
    };
    if (cfg_pages::dispatch(*this, routes, std::size(routes), source, kind)) {
        return true;
    }
    const auto is = [&](const char16_t* name) { return cfg_pages::named(source, name); };
    const int formats = static_cast<int>(m_TableFormats.GetSize());
    const int columns = m_iCurrentFormat >= 0 && m_iCurrentFormat < formats
                            ? m_TableFormats[m_iCurrentFormat].iColumnCount
                            : 0;
    if (is(u"table_up_button")) {
        if (m_iCurrentFormat > 0) {
            MoveTableFormat(m_iCurrentFormat, m_iCurrentFormat - 1);
        }
    } else if (is(u"table_down_button")) {
        if (m_iCurrentFormat >= 0 && m_pDefTablesList &&
            m_iCurrentFormat < m_pDefTablesList->GetCount() - 1) {
            MoveTableFormat(m_iCurrentFormat, m_iCurrentFormat + 1);
        }
    } else if (is(u"column_info_up")) {
        if (kind == KRZ_EVENT_ACTIVATE && m_iCurrentColumn > 0) {
            MoveColumn(m_iCurrentColumn, m_iCurrentColumn - 1);
        }
    } else if (is(u"column_info_down")) {
        if (kind == KRZ_EVENT_ACTIVATE && m_iCurrentColumn >= 0 && m_pColumnInfo &&
            m_iCurrentColumn < std::min(columns, m_pColumnInfo->GetRowCount()) - 1) {
            MoveColumn(m_iCurrentColumn, m_iCurrentColumn + 1);
        }
    } else {
        return is(u"tree_column_values");
    }
    return true;
}

void CDlg_Cfg_Main_OzmUi::MakeTableFormatItem(const STabColumnList& format, const char* name,
                                              CKRZ_UIItem::SItem& item) const {
    item.Init();
    std::snprintf(item.name, sizeof item.name, "%s", name);
    btk::u16::copy(item.label, 256, btk::u16::view(format.szTitle));
    std::u16string help(btk::u16::view(format.szTitle));
    for (INT_PTR c = 0; c < format.Columns.GetSize(); ++c) {
        help += u"\n   - ";
        help += btk::u16::view(format.Columns[c].szName);
    }
    btk::u16::copy(item.helpText, 256, help);
}

void CDlg_Cfg_Main_OzmUi::ReplaceTableFormatItem() {
    CKRZ_UIItem::SItem item;
    if (!m_pDefTablesList || m_pDefTablesList->GetSelectedItem(&item) != 0) {
        return;
    }
    const std::string name = item.name;
    MakeTableFormatItem(m_TableFormats[m_iCurrentFormat], name.c_str(), item);
    m_pDefTablesList->SetItem(name.c_str(), item);
}

void CDlg_Cfg_Main_OzmUi::InitTableFormatPage() {
    m_iTableFormatCount = static_cast<int32_t>(m_TableFormats.GetSize());
    if (m_iTableFormatCount < 1 || !m_pDefTablesList) {
        return;
    }
    for (int f = 0; f < m_iTableFormatCount; ++f) {
        CKRZ_UIItem::SItem item;
        MakeTableFormatItem(m_TableFormats[f], std::to_string(f).c_str(), item);
        m_pDefTablesList->InsertItem(item, -1);
    }
    FillColumnValueTree();
    ShowTableFormat(0);
    m_pDefTablesList->SelectIndex(m_iCurrentFormat);
}

void CDlg_Cfg_Main_OzmUi::ShowTableFormat(int index) {
    if (index == m_iCurrentFormat) {
        return;
    }
    if (index != -1) {
        m_iCurrentFormat = index;
    }
    m_iTableFormatCount = static_cast<int32_t>(m_TableFormats.GetSize());
    if (m_iCurrentFormat < 0 || m_iCurrentFormat >= m_iTableFormatCount) {
        return;
    }
    const STabColumnList& format = m_TableFormats[m_iCurrentFormat];
    m_iShownTypeCount = static_cast<int32_t>(m_HoleTypes.GetSize());
    if (m_pColumnInfo) {
        m_pColumnInfo->DeleteAllRows();
    }
    m_iCurrentColumn = -1;
    for (INT_PTR c = 0; c < format.Columns.GetSize(); ++c) {
        AddColumnRow(static_cast<int>(c));
    }
    if (CKRZ_TKUIComponent* name = FindChild(u"def_table_name")) {
        name->SetValue(format.szTitle);
    }
    const std::string dialog = m_DialogName.GetUtf8();
    for (int j = 0; j < m_iShownTypeCount; ++j) {
        const std::u16string_view type = btk::u16::view(m_HoleTypes[j].szName);
        bool listed = false;
        for (INT_PTR n = 0; n < format.TypeNames.GetSize() && !listed; ++n) {
            listed = format.TypeNames[n] == type;
        }
        OzmUIListStateSet(dialog.c_str(), kTypeList, std::to_string(j).c_str(), listed ? 1 : 0);
    }
}

void CDlg_Cfg_Main_OzmUi::AddColumnRow(int column) {
    static int row_counter = 0;
    STabColumn& values = m_TableFormats[m_iCurrentFormat].Columns[column];
    const std::string dialog = m_DialogName.GetUtf8();
    std::string row = std::to_string(++row_counter);
    char after[KRZ_NAME_SIZE] = {};
    if (column > 0 && m_pColumnInfo) {
        m_pColumnInfo->GetRowName(column - 1, after);
    }
    char* rows[] = {row.data()};
    OzmUITableRowsInsert(dialog.c_str(), kColumnTable, column > 0 ? after : nullptr, 1, rows);
    for (int c = 0; c < 6; ++c) {
        const ColumnCell& cell = kColumnCells[c];
        if (PlaceCellComponent(m_pColumnInfo, row.c_str(), cell.column, cell.templ, OnColumnCell) != 0) {
            continue;
        }
        const std::string name = row + "_" + cell.column;
        const char16_t* text = field_of(values, c);
        if (std::strcmp(cell.column, "justification") == 0) {
            KRZ_SelectOneName(KRZ_TYPE_OPTIONMENU, dialog.c_str(), name.c_str(),
                              btk::u16::narrow(text).c_str());
        } else {
            OzmUIInputpanelValueSet(dialog.c_str(), name.c_str(), text);
        }
    }
}

void CDlg_Cfg_Main_OzmUi::OnColumnCell(char* dialog, char* component, OzmAppData data) {
    CDlg_Cfg_Main_OzmUi* self = dialog_of(data);
    if (self->m_iCurrentFormat < 0 || self->m_iCurrentFormat >= self->m_TableFormats.GetSize() ||
        !self->m_pColumnInfo) {
        return;
    }
    STabColumnList& format = self->m_TableFormats[self->m_iCurrentFormat];
    char row[256] = {};
    const int index = self->m_pColumnInfo->GetCellComponentName(component, row) == 0
                          ? self->m_pColumnInfo->GetRowIndex(row)
                          : -1;
    if (index < 0 || index >= format.iColumnCount || index >= format.Columns.GetSize()) {
        self->m_iCurrentColumn = -1;
        return;
    }
    self->m_iCurrentColumn = index;
    STabColumn& column = format.Columns[index];
    const std::string_view name(component);
    if (name.find("justification") != std::string_view::npos) {
        std::vector<std::string> names;
        if (KRZ_ReadHostNames(OzmUIOptionmenuSelectednamesGet, dialog, component, names) == 0 &&
            names.size() == 1) {
            btk::u16::copy(column.szJustification, 32, btk::u16::widen(names[0]));
        }
    } else {
        char16_t* value = nullptr;
        const std::u16string text =
            OzmUIInputpanelValueGet(dialog, component, &value) == 0 ? take_text(value) : take_text(nullptr);
        for (int c = 0; c < 6; ++c) {
            if (name.find(kColumnCells[c].column) != std::string_view::npos) {
                btk::u16::copy(field_of(column, c), kColumnCells[c].capacity, text);
                break;
            }
        }
    }
    self->SetRowColours(self->m_pColumnInfo, self->m_iCurrentColumn);
    self->ReplaceTableFormatItem();
}

void CDlg_Cfg_Main_OzmUi::SelectTableFormat() {
    int index = -1;
    if (m_pDefTablesList && m_pDefTablesList->GetSelectedIndex(&index) == 0) {
        ShowTableFormat(index);
    }
}

void CDlg_Cfg_Main_OzmUi::RenameTableFormat() {
    CKRZ_TKUIComponent* input = FindChild(u"def_table_name");
    if (!input || m_iCurrentFormat < 0 || m_iCurrentFormat >= m_TableFormats.GetSize()) {
        return;
    }
    btk::u16::copy(m_TableFormats[m_iCurrentFormat].szTitle, 256, btk::u16::view(input->GetValue()));
    ReplaceTableFormatItem();
}

void CDlg_Cfg_Main_OzmUi::MoveTableFormat(int from, int to) {
    CKRZ_UIItem::SItem item;
    if (!m_pDefTablesList || from >= m_TableFormats.GetSize() ||
        m_pDefTablesList->GetItemAt(from, &item) != 0) {
        return;
    }
    STabColumnList moved;
    moved.Copy(m_TableFormats[from]);
    m_TableFormats.RemoveAt(from);
    m_pDefTablesList->RemoveItemAt(from);
    m_TableFormats.InsertAt(to, moved);
    m_pDefTablesList->InsertItem(item, to);
    m_pDefTablesList->SelectName(item.name);
    int index = -1;
    if (m_pDefTablesList->GetSelectedIndex(&index) == 0) {
        m_iCurrentFormat = index;
    }
}

void CDlg_Cfg_Main_OzmUi::NewTableFormat() {
    if (!m_pDefTablesList) {
        return;
    }
    const std::u16string justification = justification_text(m_Options);
    STabColumnList format;
    btk::u16::copy(format.szTitle, 256, u"NEW_TAB");
    const struct {
        int keyword;
        const char16_t* width;
    } columns[] = {{0, u"4"}, {2, u"15"}};
    for (const auto& c : columns) {
        STabColumn column;
        const std::u16string heading(btk::u16::view(m_Options.szColumnPlaceholders[c.keyword]));
        btk::u16::copy(column.szName, 32, heading);
        btk::u16::copy(column.szWidth, 32, c.width);
        btk::u16::copy(column.szFormat, 81, u"<" + heading + u">");
        btk::u16::copy(column.szSortOrder, 32, u"0");
        btk::u16::copy(column.szJustification, 32, justification);
        column.szFontSize[0] = 0;
        format.Columns.Add(column);
    }
    format.iColumnCount = static_cast<int>(format.Columns.GetSize());
    const int before = static_cast<int>(m_TableFormats.GetSize());
    const int at = m_iCurrentFormat < 0 ? 0 : m_iCurrentFormat + 1;
    m_TableFormats.InsertAt(at, format);
    CKRZ_UIItem::SItem item;
    MakeTableFormatItem(format, (std::to_string(before) + "NEWTAB").c_str(), item);
    m_pDefTablesList->InsertItem(item, at);
    m_pDefTablesList->SelectName(item.name);
    ShowTableFormat(at);
}

void CDlg_Cfg_Main_OzmUi::CopyTableFormat() {
    if (!m_pDefTablesList || m_iCurrentFormat < 0 || m_iCurrentFormat >= m_TableFormats.GetSize()) {
        return;
    }
    STabColumnList copy;
    copy.Copy(m_TableFormats[m_iCurrentFormat]);
    const std::u16string name = cfg_pages::copy_name(btk::u16::view(copy.szTitle), 31, *m_pDefTablesList);
    btk::u16::copy(copy.szTitle, 81, name);
    const int at = m_iCurrentFormat + 1;
    m_TableFormats.InsertAt(at, copy);
    m_iTableFormatCount = static_cast<int32_t>(m_TableFormats.GetSize());
    CKRZ_UIItem::SItem item;
    MakeTableFormatItem(copy, (std::to_string(m_iTableFormatCount) + "_copy").c_str(), item);
    m_pDefTablesList->InsertItem(item, at);
    m_pDefTablesList->SelectName(item.name);
    if (CKRZ_TKUIComponent* input = FindChild(u"def_table_name")) {
        input->SetValue(copy.szTitle);
    }
    ShowTableFormat(at);
}

void CDlg_Cfg_Main_OzmUi::DeleteTableFormat() {
    if (!m_pDefTablesList) {
        return;
    }
    if (m_pDefTablesList->GetCount() == 1) {
        const std::u16string text = cfg_pages::gui_text(u"onetabformat_must");
        CKRZ_OzmE::UI::MessageDialogDisplay(kMessageInfo, u"Tavolix", text.c_str(), nullptr, kButtonOnlyOk,
                                            kButtonOnlyOk, -1);
        return;
    }
    CKRZ_UIItem::SItem item;
    if (m_pDefTablesList->GetSelectedItem(&item) != 0 || m_iCurrentFormat < 0 ||
        m_iCurrentFormat >= m_TableFormats.GetSize() || !cfg_pages::confirm_delete(item.label)) {
        return;
    }
    m_TableFormats.RemoveAt(m_iCurrentFormat);
    m_iTableFormatCount = static_cast<int32_t>(m_TableFormats.GetSize());
    m_pDefTablesList->RemoveItemAt(m_iCurrentFormat);
    const int shown = m_iCurrentFormat < m_iTableFormatCount ? m_iCurrentFormat : m_iTableFormatCount - 1;
    m_pDefTablesList->SelectIndex(shown);
    m_iCurrentFormat = -1;
    ShowTableFormat(shown);
}

void CDlg_Cfg_Main_OzmUi::SetAllTypes() {
    if (m_iCurrentFormat < 0 || m_iCurrentFormat >= m_TableFormats.GetSize()) {
        return;
    }
    STabColumnList& format = m_TableFormats[m_iCurrentFormat];
    const int shown = std::min<int>(m_iShownTypeCount, static_cast<int>(m_HoleTypes.GetSize()));
    format.iTypeCount = shown;
    format.TypeNames.RemoveAll();
    const std::string dialog = m_DialogName.GetUtf8();
    for (int j = 0; j < shown; ++j) {
        format.TypeNames.Add(std::u16string(btk::u16::view(m_HoleTypes[j].szName)));
        OzmUIListStateSet(dialog.c_str(), kTypeList, std::to_string(j).c_str(), 1);
    }
}

void CDlg_Cfg_Main_OzmUi::SetNoTypes() {
    if (m_iCurrentFormat < 0 || m_iCurrentFormat >= m_TableFormats.GetSize()) {
        return;
    }
    STabColumnList& format = m_TableFormats[m_iCurrentFormat];
    format.iTypeCount = 0;
    format.TypeNames.RemoveAll();
    const std::string dialog = m_DialogName.GetUtf8();
    const int items = m_pTypesInTable ? m_pTypesInTable->GetCount() : 0;
    for (int j = 0; j < items; ++j) {
        OzmUIListStateSet(dialog.c_str(), kTypeList, std::to_string(j).c_str(), 0);
    }
}

void CDlg_Cfg_Main_OzmUi::ToggleTypeInTable() {
    CKRZ_UIItem::SItem item;
    if (m_iCurrentFormat < 0 || m_iCurrentFormat >= m_TableFormats.GetSize() || !m_pTypesInTable ||
        m_pTypesInTable->GetSelectedItem(&item) != 0) {
        return;
    }
    const std::string dialog = m_DialogName.GetUtf8();
    int state = 0;
    if (OzmUIListStateGet(dialog.c_str(), kTypeList, item.name, &state) != 0) {
        return;
    }
    STabColumnList& format = m_TableFormats[m_iCurrentFormat];
    const std::u16string name(btk::u16::view(item.label));
    for (INT_PTR n = 0; n < format.TypeNames.GetSize(); ++n) {
        if (format.TypeNames[n] == name) {
            if (state == 0) {
                format.TypeNames.RemoveAt(n);
                --format.iTypeCount;
            }
            return;
        }
    }
    if (state == 1) {
        format.TypeNames.Add(name);
        ++format.iTypeCount;
    }
}

void CDlg_Cfg_Main_OzmUi::SelectColumn() {
    if (m_pColumnInfo) {
        m_iCurrentColumn = m_pColumnInfo->GetSelectedRowIndex();
        SetRowColours(m_pColumnInfo, m_iCurrentColumn);
    }
}

void CDlg_Cfg_Main_OzmUi::NewColumn() {
    if (m_iCurrentFormat < 0 || m_iCurrentFormat >= m_TableFormats.GetSize() || !m_pColumnInfo) {
        return;
    }
    STabColumnList& format = m_TableFormats[m_iCurrentFormat];
    const int a = m_iCurrentColumn >= 0 ? m_iCurrentColumn : m_pColumnInfo->GetRowCount();
    STabColumn column;
    const std::string dialog = m_DialogName.GetUtf8();
    std::vector<std::string> nodes;
    if (KRZ_ReadHostNames(OzmUITreeSelectednamesGet, dialog.c_str(), kTree, nodes) == 0 &&
        nodes.size() == 1) {
        char* type = nullptr;
        const int status = OzmUITreeNodeTypeGet(dialog.c_str(), kTree, nodes[0].c_str(), &type);
        const std::string node_type = type ? type : "";
        if (type) {
            OzmStringFree(type);
        }
        const std::u16string wide_type = btk::u16::widen(node_type);
        if (status != 0 || (btk::u16::compare_nocase(wide_type, u"DIMENSION") != 0 &&
                            btk::u16::compare_nocase(wide_type, u"PARAMETER") != 0 &&
                            btk::u16::compare_nocase(wide_type, u"ANGLE") != 0)) {
            return;
        }
        char16_t* label = nullptr;
        if (OzmUITreeNodeLabelGet(dialog.c_str(), kTree, nodes[0].c_str(), &label) != 0) {
            take_text(label);
            return;
        }
        btk::u16::copy(column.szName, 32, take_text(label));
        btk::u16::copy(column.szFormat, 81, u"<" + std::u16string(btk::u16::view(column.szName)) + u">");
    } else {
        btk::u16::copy(column.szName, 32, cfg_pages::gui_text(u"COLUMN") + u"_" + btk::u16::number(a + 1));
        btk::u16::copy(column.szFormat, 81, u"<?>");
    }
    btk::u16::copy(column.szJustification, 32, justification_text(m_Options));
    format.Columns.InsertAt(a, column);
    ++format.iColumnCount;
    AddColumnRow(a);
    m_iCurrentColumn = a;
    SetRowColours(m_pColumnInfo, a);
}

void CDlg_Cfg_Main_OzmUi::DeleteColumn() {
    if (m_iCurrentFormat < 0 || m_iCurrentFormat >= m_TableFormats.GetSize() || m_iCurrentColumn < 0 ||
        !m_pColumnInfo) {
        return;
    }
    STabColumnList& format = m_TableFormats[m_iCurrentFormat];
    if (m_iCurrentColumn >= format.Columns.GetSize()) {
        return;
    }
    format.Columns.RemoveAt(m_iCurrentColumn);
    --format.iColumnCount;
    m_pColumnInfo->DeleteRow(m_iCurrentColumn);
    m_iCurrentColumn = -1;
}

void CDlg_Cfg_Main_OzmUi::MoveColumn(int from, int to) {
    if (m_iCurrentFormat < 0 || m_iCurrentFormat >= m_TableFormats.GetSize() || !m_pColumnInfo) {
        return;
    }
    CArray<STabColumn>& columns = m_TableFormats[m_iCurrentFormat].Columns;
    if (from < 0 || from >= columns.GetSize() || to < 0 || to >= columns.GetSize()) {
        return;
    }
    const STabColumn moved = columns[from];
    columns.RemoveAt(from);
    const std::string dialog = m_DialogName.GetUtf8();
    char row_name[KRZ_NAME_SIZE] = {};
    std::string row = m_pColumnInfo->GetRowName(from, row_name);
    std::string components[6];
    for (int c = 0; c < 6; ++c) {
        char* shown = nullptr;
        if (OzmUITableCellComponentNameGet(dialog.c_str(), kColumnTable, row.c_str(), kColumnCells[c].column,
                                           &shown) == 0 &&
            shown) {
            components[c] = shown;
        }
        if (shown) {
            OzmStringFree(shown);
        }
    }
    m_pColumnInfo->DeleteRow(row.c_str());
    char after[KRZ_NAME_SIZE] = {};
    if (to > 0) {
        m_pColumnInfo->GetRowName(to - 1, after);
    }
    char* rows[] = {row.data()};
    OzmUITableRowsInsert(dialog.c_str(), kColumnTable, to > 0 ? after : nullptr, 1, rows);
    for (int c = 0; c < 6; ++c) {
        // A cell whose component could not be read stays empty.
        OzmUITableCellComponentNameSet(dialog.c_str(), kColumnTable, row.c_str(), kColumnCells[c].column,
                                       components[c].c_str());
    }
    columns.InsertAt(to, moved);
    m_iCurrentColumn = to;
    SetRowColours(m_pColumnInfo, to);
}
