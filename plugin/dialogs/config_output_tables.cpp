// The output dialog's tables: the tables of the chart view read back from their slots, the new
// tables the new holes need, one page per table, and the holes put on the pages with their numbers,
// rows of existing tables compared with the holes they show.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/dialogs/config_output.h"
#include "plugin/dialogs/output_rows.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/tables/sort.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/language.h"
#include "plugin/toolkit/ozme.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using output_rows::has_error;
using output_rows::has_warning;
using output_rows::printf16;
using output_rows::u8;

namespace {

constexpr double kSameDiameter = 1e-4;
// The direction flags (+X, -X, +Y, -Y, +Z, -Z, "?") in the order tables and logs list them.
constexpr int kListOrder[7] = {4, 5, 0, 1, 2, 3, 6};
constexpr const char16_t* kFlagTexts[7] = {u"+X", u"-X", u"+Y", u"-Y", u"+Z", u"-Z", u"?"};
// Indexes of NR, USER and INDEX in the option structure's column names.
constexpr int kNr = 0;
constexpr int kUser = 17;
constexpr int kIndex = 18;

void log(const std::u16string& text) {
    FileData::LogWrite(text.c_str());
}

std::u16string direction_text(const int* flags) {
    std::u16string text;
    for (int i : kListOrder) {
        if (flags[i]) {
            text += kFlagTexts[i];
        }
    }
    return text;
}

void set_all_directions(SOutputTable& table) {
    std::fill(std::begin(table.iDirections), std::end(table.iDirections), 1);
    btk::u16::copy(table.szDirection, 32, direction_text(table.iDirections));
}

bool lists_type(const STabColumnList& format, std::u16string_view type) {
    for (INT_PTR t = 0; t < format.TypeNames.GetSize(); ++t) {
        if (format.TypeNames[t] == type) {
            return true;
        }
    }
    return false;
}

// The format column named like the option structure's column (its header or its fixed name); -1.
int format_column(const STabColumnList& format, int which) {
    for (INT_PTR c = 0; c < format.Columns.GetSize(); ++c) {
        std::u16string_view name = btk::u16::view(format.Columns[c].szName);
        if (name == btk::u16::view(g_Options.szColumnTitles[which]) ||
            name == btk::u16::view(g_Options.szColumnPlaceholders[which])) {
            return int(c);
        }
    }
    return -1;
}

// The drawing table's column of that option column, looked up by header and fixed name; -1.
int table_column(const OzmDwgtable* table, int which, int columns) {
    int column = 0;
    int row = 0;
    if (CTabelle::FindColumn(table, g_Options.szColumnTitles[which], &column, &row, columns) == 0 ||
        CTabelle::FindColumn(table, g_Options.szColumnPlaceholders[which], &column, &row, columns) == 0) {
        return column;
    }
    return -1;
}

std::string column_name(int c) {
    return std::to_string(c) + "_COL";
}

} // namespace

int CDlg_Config_Output_OzmUi::GetExistingTables() {
    if (m_iMode != OZM_MDL_DRAWING) {
        m_Tables.RemoveAll();
        return 0;
    }
    log(u"\n  GET EXISTING OZM/E TABLES");
    CExtdata* link = CExtdata::Instance();
    CExtdata::Init(link, m_pCurrent);
    const std::vector<std::u16string> names = link->m_SlotNames;
    for (const std::u16string& name : names) {
        int view = -1;
        int table_id = -1;
        char16_t value[256] = {};
        if (name.find(u"tab_") == std::u16string::npos ||
            !CExtdata::TableSlotNumbers(name, &view, &table_id) || view != m_iViewId ||
            CExtdata::SlotRead(&link->m_Class, name.c_str(), value, 256) != 0) {
            continue;
        }
        SOutputTable entry;
        // The table belongs to this chart only when its slot's key names the chart system.
        char16_t key[256];
        btk::u16::copy(key, 256, btk::u16::view(value));
        OzmSelection shown = CUtilities::CsysSelectionFromKey(key);
        const bool same = shown && CUtilities::IsSameSelection(shown, m_Csys) == 1;
        if (shown) {
            OzmSelectionFree(&shown);
        }
        if (!same) {
            continue;
        }
        log(u"    TABLE OK: GET TABLE VALUES");
        std::u16string format_name;
        const std::u16string tab50 = printf16("tab50_%i_%i", view, table_id);
        char16_t extra[256] = {};
        bool have_tab50 = false;
        for (const std::u16string& other : names) {
            if (other == tab50 && CExtdata::SlotRead(&link->m_Class, other.c_str(), extra, 256) == 0) {
                have_tab50 = true;
                break;
            }
        }
        if (have_tab50) {
            const output_rows::TableSlot slot = output_rows::parse_table_slot(btk::u16::view(extra));
            format_name = slot.format;
            if (slot.typed) {
                btk::u16::copy(entry.szHoleType, 32, btk::u16::cut(slot.hole_type, 31));
                entry.dDiameter = slot.diameter;
            }
            entry.iChangeIndex = slot.change_index;
        }
        log(u"    SEARCH TABLE FORMAT");
        if (m_Formats.GetSize() == 0) {
            return OZM_TK_GENERAL_ERROR;
        }
        entry.pFormat = &m_Formats[m_iDefaultFormat];
        for (INT_PTR f = 0; have_tab50 && f < m_Formats.GetSize(); ++f) {
            if (btk::u16::view(m_Formats[f].szTitle) == format_name) {
                entry.pFormat = &m_Formats[f];
                break;
            }
        }
        OzmModelitem table{};
        int rows = 0;
        int columns = 0;
        if (OzmModelitemInit(m_pCurrent, table_id, OZM_TYPE_DRAWING_TABLE, &table) != 0 ||
            OzmDwgtableRowsCount(&table, &rows) != 0 || OzmDwgtableColumnsCount(&table, &columns) != 0) {
            continue;
        }
        if (entry.pFormat->Columns.GetSize() != columns) {
            OzmDwgtableDisplay(&table);
            char16_t text[256];
            g_GuiLanguage.GetText(u"row_num_different", text);
            const std::u16string message = std::u16string(text) + printf16(" ID%i", table_id);
            CKRZ_OzmE::UI::MessageDialogDisplay(1, u"Tavolix", message.c_str(), nullptr, 6, 6, -1);
            continue;
        }
        entry.Table = table;
        CUtilities::GetMaxTabNum(&table, &entry.iNumber);
        char16_t letter = 64;
        CUtilities::GetTabChar(&table, &letter);
        entry.iTabChar = letter;
        log(printf16("  MAX_TABNUM  = %i\n", entry.iNumber));
        log(printf16("  TABCHAR     = %c\n", char(letter)));
        log(printf16("  CHANGEINDEX = %i\n", entry.iChangeIndex));
        entry.iViewId = view;
        entry.iTableId = table_id;
        CUtilities::ParseDirections(value, entry.iDirections);
        btk::u16::copy(entry.szDirection, 32, direction_text(entry.iDirections));
        std::u16string description = printf16("tab_%i_%i: ", view, table_id) + format_name;
        if (btk::u16::view(entry.szHoleType) != u"-") {
            description += u" " + std::u16string(btk::u16::view(entry.szHoleType));
        }
        if (entry.dDiameter > 0) {
            description += printf16(" %g", entry.dDiameter);
        }
        description += u" " + std::u16string(btk::u16::view(entry.szDirection));
        btk::u16::copy(entry.szDescription, 256, btk::u16::cut(description, 255));
        m_Tables.Add(entry);
    }
    log(printf16("    FOUND %i TABLES IN CURRENT DRAWING", int(m_Tables.GetSize())));
    return int(m_Tables.GetSize());
}

int CDlg_Config_Output_OzmUi::CheckTableCovered(SOutputTable* candidate) {
    for (INT_PTR t = 0; t < m_Tables.GetSize(); ++t) {
        const SOutputTable& entry = m_Tables[t];
        if ((candidate->pFormat && entry.pFormat &&
             btk::u16::view(candidate->pFormat->szTitle) != btk::u16::view(entry.pFormat->szTitle)) ||
            std::fabs(candidate->dDiameter - entry.dDiameter) >= kSameDiameter ||
            btk::u16::view(candidate->szHoleType) != btk::u16::view(entry.szHoleType)) {
            continue;
        }
        bool covers = true;
        for (int d = 0; d < 7; ++d) {
            covers = covers && (!m_FoundDirections[d] || entry.iDirections[d]);
        }
        if (covers) {
            return 1;
        }
        for (int d = 0; d < 7; ++d) {
            if (entry.iDirections[d]) {
                candidate->iDirections[d] = 0;
            }
        }
        CUtilities::DirectionToText(candidate->iDirections, candidate->szDirection, 32);
    }
    return 0;
}

int CDlg_Config_Output_OzmUi::GetTablesForNewHoles() {
    log(u"\nGET TABLES FOR NEW HOLES");
    log(u"------------------------");
    m_Tables.RemoveAll();
    m_TypeNames.RemoveAll();
    m_Diameters.RemoveAll();
    auto counts = [](const SHoleData* hole) { return hole->iNew && !has_error(hole); };

    log(u"\n  TYPES FOUND:");
    for (INT_PTR h = 0; h < m_Holes.GetSize(); ++h) {
        const SHoleData* hole = m_Holes[h];
        const std::u16string type(btk::u16::view(hole->szTypeName));
        if (!counts(hole) || (g_Options.SUPPRESS_UNKNOWN == 1 && type.starts_with(u'?'))) {
            continue;
        }
        bool known = false;
        for (INT_PTR t = 0; t < m_TypeNames.GetSize(); ++t) {
            known = known || m_TypeNames[t] == type;
        }
        if (!known) {
            m_TypeNames.Add(type);
            log(u"    " + type);
        }
    }
    if (m_TypeNames.GetSize() == 0) {
        log(u"    NO TYPES FOUND");
    }

    log(u"\n  DIAMETERS FOUND:");
    for (INT_PTR h = 0; h < m_Holes.GetSize(); ++h) {
        double diameter = 0;
        if (!counts(m_Holes[h]) || m_Holes[h]->GetDiameter(&diameter) != 0) {
            continue;
        }
        INT_PTR at = m_Diameters.GetSize();
        bool listed = false;
        for (INT_PTR d = 0; d < m_Diameters.GetSize(); ++d) {
            listed = listed || std::fabs(m_Diameters[d] - diameter) < kSameDiameter;
            if (at == m_Diameters.GetSize() && m_Diameters[d] > diameter) {
                at = d;
            }
        }
        if (!listed) {
            m_Diameters.InsertAt(at, diameter);
            log(printf16("    %g", diameter));
        }
    }
    if (m_Diameters.GetSize() == 0) {
        log(u"    NO DIAMETERS FOUND");
    }

    log(u"\n  DIRECTIONS FOUND:");
    std::fill(std::begin(m_FoundDirections), std::end(m_FoundDirections), 0);
    for (INT_PTR h = 0; h < m_Holes.GetSize(); ++h) {
        if (!counts(m_Holes[h])) {
            continue;
        }
        for (int d = 0; d < 7; ++d) {
            if (btk::u16::view(m_Holes[h]->szDirection) == kFlagTexts[d]) {
                m_FoundDirections[d] = 1;
            }
        }
    }
    bool any_direction = false;
    for (int d : kListOrder) {
        if (m_FoundDirections[d]) {
            log(d == 6 ? u"     ?" : u"    " + std::u16string(kFlagTexts[d]));
            any_direction = true;
        }
    }
    if (!any_direction) {
        log(u"    NO DIRECTIONS FOUND");
    }

    GetExistingTables();
    const INT_PTR existing = m_Tables.GetSize();

    log(u"\n  SEARCH FOR NEW TABLES");
    if (m_Formats.GetSize() == 0 || m_iDefaultFormat < 0 || m_iDefaultFormat >= m_Formats.GetSize()) {
        return int(m_Tables.GetSize());
    }
    const STabColumnList* default_format = &m_Formats[m_iDefaultFormat];
    const std::u16string default_name(btk::u16::view(default_format->szTitle));
    auto first_format_of = [this](std::u16string_view type) -> const STabColumnList* {
        for (INT_PTR f = 0; f < m_Formats.GetSize(); ++f) {
            if (lists_type(m_Formats[f], type)) {
                return &m_Formats[f];
            }
        }
        return nullptr;
    };
    const bool per_type = g_Options.CREATE_TABLE_PER_TYPE && !m_pRequest;
    const bool per_diameter = g_Options.CREATE_TABLE_PER_DIAMETER && !m_pRequest;
    if (!per_type && !per_diameter) {
        SOutputTable candidate;
        std::copy(std::begin(m_ChartDirections), std::end(m_ChartDirections), candidate.iDirections);
        btk::u16::copy(candidate.szDirection, 32, direction_text(candidate.iDirections));
        candidate.pFormat = default_format;
        if (CheckTableCovered(&candidate) == 0 && m_TypeNames.GetSize() > 0) {
            btk::u16::copy(
                candidate.szDescription, 256,
                btk::u16::cut(default_name + u" " + std::u16string(btk::u16::view(candidate.szDirection)),
                              255));
            m_Tables.Add(candidate);
        }
    } else if (per_type && !per_diameter) {
        for (INT_PTR t = 0; t < m_TypeNames.GetSize(); ++t) {
            const std::u16string& type = m_TypeNames[t];
            SOutputTable candidate;
            set_all_directions(candidate);
            btk::u16::copy(candidate.szHoleType, 32, btk::u16::cut(type, 31));
            if (CheckTableCovered(&candidate) != 0) {
                continue;
            }
            const STabColumnList* format = first_format_of(type);
            if (!format) {
                continue;
            }
            candidate.pFormat = format;
            const std::u16string name(btk::u16::view(format->szTitle));
            btk::u16::copy(candidate.szDescription, 256,
                           btk::u16::cut(name == type ? name : name + u" (" + type + u")", 255));
            m_Tables.Add(candidate);
        }
    } else if (per_type) {
        for (INT_PTR t = 0; t < m_TypeNames.GetSize(); ++t) {
            const std::u16string& type = m_TypeNames[t];
            const STabColumnList* format = first_format_of(type);
            format = format ? format : &m_Formats[0];
            for (INT_PTR d = 0; d < m_Diameters.GetSize(); ++d) {
                SOutputTable candidate;
                set_all_directions(candidate);
                btk::u16::copy(candidate.szHoleType, 32, btk::u16::cut(type, 31));
                candidate.dDiameter = m_Diameters[d];
                bool used = false;
                for (INT_PTR h = 0; h < m_Holes.GetSize() && !used; ++h) {
                    double diameter = 0;
                    used = btk::u16::view(m_Holes[h]->szTypeName) == type &&
                           m_Holes[h]->GetDiameter(&diameter) == 0 &&
                           std::fabs(diameter - candidate.dDiameter) < kSameDiameter;
                }
                if (CheckTableCovered(&candidate) != 0 || !used) {
                    continue;
                }
                candidate.pFormat = format;
                btk::u16::copy(candidate.szDescription, 256,
                               printf16("%s (%s - %.*lf)", u8(btk::u16::view(format->szTitle)).c_str(),
                                        u8(type).c_str(), g_Options.DIGITS, candidate.dDiameter));
                m_Tables.Add(candidate);
            }
        }
    } else {
        for (INT_PTR d = 0; d < m_Diameters.GetSize(); ++d) {
            SOutputTable candidate;
            set_all_directions(candidate);
            candidate.dDiameter = m_Diameters[d];
            candidate.pFormat = default_format;
            if (CheckTableCovered(&candidate) != 0) {
                continue;
            }
            btk::u16::copy(
                candidate.szDescription, 256,
                printf16("%s (%.*lf)", u8(default_name).c_str(), g_Options.DIGITS, candidate.dDiameter));
            m_Tables.Add(candidate);
        }
    }
    for (INT_PTR t = existing; t < m_Tables.GetSize(); ++t) {
        log(u"    TAB: " + std::u16string(btk::u16::view(m_Tables[t].szDescription)));
    }
    if (m_Tables.GetSize() == existing) {
        log(u"    NO NEW TABLES FOUND");
    }
    return int(m_Tables.GetSize());
}

int CDlg_Config_Output_OzmUi::CreateTablePages() {
    auto* tab = dynamic_cast<CKRZ_UIComponentContainer*>(m_pMainTab);
    if (!tab) {
        return OZM_TK_E_NOT_FOUND;
    }
    const std::string dialog = m_DialogName.GetUtf8();
    SKRZ_Placement placement;
    const int values[14] = {-1, -1, 1, 1, 1, 1, 1, 1, 5, 5, 5, 5, -1, -1};
    std::copy(std::begin(values), std::end(values), placement.values);
    for (INT_PTR t = 0; t < m_Tables.GetSize(); ++t) {
        const SOutputTable& entry = m_Tables[t];
        const std::u16string layout_name = btk::u16::from_utf8("sublayout_" + std::to_string(t));
        auto* layout = dynamic_cast<CKRZ_UIComponentContainer*>(
            tab->AddComponent(layout_name.c_str(), KRZ_TYPE_LAYOUT, nullptr, true));
        const std::u16string table_name = btk::u16::from_utf8("sublist_" + std::to_string(t));
        auto* page = layout ? dynamic_cast<CKRZ_UITable*>(
                                  layout->AddComponent(table_name.c_str(), KRZ_TYPE_TABLE, &placement, true))
                            : nullptr;
        if (!page) {
            return OZM_TK_GENERAL_ERROR;
        }
        m_Pages.push_back(page);
        page->EnableAutohighlight();
        page->SetSelectionPolicy();
        const std::string name = u8(table_name);
        OzmUITablePopupmenuSet(dialog.c_str(), name.c_str(), "PopupMenu");
        std::vector<std::string> columns{"info"};
        for (INT_PTR c = 0; entry.pFormat && c < entry.pFormat->Columns.GetSize(); ++c) {
            columns.push_back(column_name(int(c)));
        }
        std::vector<char*> pointers;
        for (std::string& column : columns) {
            pointers.push_back(column.data());
        }
        OzmUITableColumnnamesSet(dialog.c_str(), name.c_str(), int(pointers.size()), pointers.data());
        page->SetColumnLabel("info", u"");
        page->SetColumnWidth(0, 1);
        for (INT_PTR c = 0; entry.pFormat && c < entry.pFormat->Columns.GetSize(); ++c) {
            const STabColumn& column = entry.pFormat->Columns[c];
            page->SetColumnLabel(column_name(int(c)).c_str(), column.szName);
            page->SetColumnWidth(int(c) + 1, std::atoi(u8(btk::u16::view(column.szWidth)).c_str()));
        }
        layout->SetText(entry.szDescription);
    }
    char16_t all[256];
    g_GuiLanguage.GetText(u"all_holes", all);
    if (m_pMainTabLayout) {
        m_pMainTabLayout->SetText(all);
    }
    return 0;
}

int CDlg_Config_Output_OzmUi::AddHoleRow(int hole, int table, CKRZ_UITable* page) {
    const std::string dialog = m_DialogName.GetUtf8();
    const std::string name = page->m_Name.GetUtf8();
    const std::vector<std::string> rows = output_rows::rows(dialog, name);
    const std::string row = std::to_string(hole);
    output_rows::insert_row(dialog, name, rows.empty() ? "" : rows.back(), row, rows.empty());
    SHoleData* record = m_Holes[hole];
    const SOutputTable& entry = m_Tables[table];
    const int index = page->GetRowIndex(row.c_str());
    page->SetCellImage(index,
                       has_warning(record) ? "tvq_images/info_new_warning.gif" : "tvq_images/info_new.gif");
    for (INT_PTR c = 0; entry.pFormat && c < entry.pFormat->Columns.GetSize(); ++c) {
        char16_t text[81] = {};
        CTabelle::CellText(record, &entry.pFormat->Columns[c], text, 81);
        output_rows::set_cell(dialog, name, row, column_name(int(c)), text);
    }
    return 0;
}

void CDlg_Config_Output_OzmUi::ClearPages() {
    for (CKRZ_UITable* page : m_Pages) {
        page->DeleteAllRows();
    }
}

int CDlg_Config_Output_OzmUi::ChooseTable(const SHoleData* hole) const {
    const std::u16string_view type = btk::u16::view(hole->szTypeName);
    double diameter = 0;
    const bool has_diameter = hole->GetDiameter(&diameter) == 0;
    int chosen = -1;
    for (INT_PTR t = 0; t < m_Tables.GetSize(); ++t) {
        const SOutputTable& entry = m_Tables[t];
        const bool fits =
            entry.pFormat &&
            (btk::u16::view(entry.szHoleType) == u"-" || btk::u16::view(entry.szHoleType) == type) &&
            (entry.dDiameter <= 0 ||
             (has_diameter && std::fabs(diameter - entry.dDiameter) < kSameDiameter)) &&
            btk::u16::view(entry.szDirection).find(btk::u16::view(hole->szDirection)) !=
                std::u16string_view::npos &&
            (g_Options.CREATE_TABLE_PER_TYPE || entry.pFormat == &m_Formats[m_iDefaultFormat]) &&
            lists_type(*entry.pFormat, type);
        if (fits && (entry.iTableId != -1 || chosen < 0)) {
            chosen = int(t);
        }
    }
    return chosen;
}

void CDlg_Config_Output_OzmUi::AssignNewHoles() {
    for (INT_PTR h = 0; h < m_Holes.GetSize(); ++h) {
        SHoleData* hole = m_Holes[h];
        if (hole->iNew) {
            hole->szNoteText[0] = 0;
        }
        if (!hole->iOutput || !hole->iNew || has_error(hole) || hole->iIgnore) {
            continue;
        }
        int chosen = ChooseTable(hole);
        if (chosen >= 0) {
            hole->iNoteInt = m_Tables[chosen].iChangeIndex;
        } else if (btk::u16::view(hole->szTypeName).starts_with(u'?') && m_Tables.GetSize() > 0 &&
                   !m_Pages.empty()) {
            chosen = 0;
        } else {
            char16_t text[256];
            g_GuiLanguage.GetText(u"no_tab_found", text);
            btk::u16::copy(hole->szTableName, 256, btk::u16::view(text));
            hole->pTableEntry = nullptr;
            hole->iState |= HOLE_STATE_NO_TABLE;
            continue;
        }
        const SOutputTable& entry = m_Tables[chosen];
        // The note link names the hole by its surface and identification, so that later runs find it.
        hole->iRefId = hole->iSurfaceId;
        btk::u16::copy(hole->szRefText, 81, btk::u16::view(hole->szName));
        btk::u16::copy(hole->szTableName, 256, btk::u16::view(entry.szDescription));
        btk::u16::copy(hole->szTableFormat, 256, btk::u16::view(entry.pFormat->szTitle));
        if (chosen < int(m_Pages.size())) {
            AddHoleRow(int(h), chosen, m_Pages[chosen]);
            hole->pTableEntry = m_Pages[chosen];
        }
    }
}

// Each page sorted by its format's sort columns, by priority.
void CDlg_Config_Output_OzmUi::SortPages() {
    for (INT_PTR t = 0; t < m_Tables.GetSize() && t < INT_PTR(m_Pages.size()); ++t) {
        const STabColumnList* format = m_Tables[t].pFormat;
        if (!format) {
            continue;
        }
        struct SortColumn {
            int order; // the sort key first, as the comparison reads it
            int column;
        };
        std::vector<SortColumn> sorted;
        for (INT_PTR c = 0; c < format->Columns.GetSize(); ++c) {
            const int order = std::atoi(u8(btk::u16::view(format->Columns[c].szSortOrder)).c_str());
            if (order != 0) {
                sorted.push_back({order, int(c)});
            }
        }
        std::qsort(sorted.data(), sorted.size(), sizeof(SortColumn), CSort::CompareMagnitude);
        CKRZ_UITable* page = m_Pages[t];
        page->m_SortColumn.SetUtf8("no_sel_col_yet");
        page->m_bDescending = false;
        for (const auto& [order, column] : sorted) {
            const std::string name = column_name(column);
            if (order < 0) {
                page->m_SortColumn.SetUtf8(name.c_str()); // the same column again sorts descending
                page->m_bDescending = false;
            }
            page->SortRows(name.c_str());
        }
    }
}

void CDlg_Config_Output_OzmUi::NumberNewHoles() {
    const std::string dialog = m_DialogName.GetUtf8();
    CUtilities::GetMaxId(m_pCurrent, g_Options.START_WITH_ZERO, m_iViewId, &m_iHoleNumber);
    CUtilities::GetMaxChar(m_pCurrent, &m_cMaxTableChar);
    SChartContext& chart = Chart();
    for (INT_PTR t = 0; t < m_Tables.GetSize() && t < INT_PTR(m_Pages.size()); ++t) {
        SOutputTable& entry = m_Tables[t];
        CUtilities::GetMaxTabNum(&entry.Table, &entry.iNumber);
        if (!entry.pFormat) {
            continue;
        }
        const int nr = format_column(*entry.pFormat, kNr);
        const int user = format_column(*entry.pFormat, kUser);
        CKRZ_UITable* page = m_Pages[t];
        const std::string name = page->m_Name.GetUtf8();
        const std::vector<std::string> rows = output_rows::rows(dialog, name);
        if (nr < 0 || rows.empty()) {
            continue;
        }
        if (!entry.Table.owner) {
            entry.iTabChar = m_cMaxTableChar + 1;
            m_cMaxTableChar = char16_t(entry.iTabChar);
        }
        chart.pTable = &entry;
        for (const std::string& row : rows) {
            const int index = HoleIndexOfRow(row.c_str());
            if (index < 0) {
                continue;
            }
            SHoleData* hole = m_Holes[index];
            ++m_iHoleNumber;
            ++entry.iNumber;
            chart.iHoleNumber = m_iHoleNumber;
            char16_t id[256];
            btk::u16::copy(id, 256, btk::u16::view(g_Options.NOTE_FORMAT));
            CTabelle::ReplaceIdPlaceholders(&chart, hole, id);
            btk::u16::copy(hole->szNoteText, 256, btk::u16::view(id));
            output_rows::set_cell(dialog, name, row, column_name(nr), id);
            output_rows::set_cell(dialog, "main_table", row, "NR", id);
            if (user >= 0) {
                std::u16string text(hole->UserFormat.View());
                text.resize(2500);
                CTabelle::ReplacePlaceholders(hole, text.data(), 2500);
                output_rows::set_cell(dialog, name, row, column_name(user),
                                      std::u16string(btk::u16::view(text.c_str())));
            }
        }
    }
}

void CDlg_Config_Output_OzmUi::ShowChartedRow(SOutputTable& entry, CKRZ_UITable* page,
                                              const ExistingRow& at) {
    const std::string dialog = m_DialogName.GetUtf8();
    const std::string page_name = page->m_Name.GetUtf8();
    SHoleData* hole = m_Holes[at.hole];
    std::string image = has_warning(hole) ? "tvq_images/info_ok_warning.gif" : "tvq_images/info_ok.gif";
    hole->iState &= ~HOLE_STATE_VALUE_CHANGED;
    btk::u16::copy(hole->szTableName, 256, btk::u16::view(entry.szDescription));
    btk::u16::copy(hole->szTableFormat, 256, btk::u16::view(entry.pFormat->szTitle));
    hole->pTableEntry = page;
    for (int c = 1; c <= at.columns; ++c) {
        char16_t present[256] = {};
        char16_t text[256] = {};
        CTabelle::ReadCell(&entry.Table, c, at.row, present, 2);
        CTabelle::CellText(hole, &entry.pFormat->Columns[c - 1], text, 256);
        if (c != at.index_column && btk::u16::view(present) != btk::u16::view(text)) {
            hole->iState |= HOLE_STATE_VALUE_CHANGED;
        }
        if (has_error(hole)) {
            image = "tvq_images/info_change.gif";
            hole->iNoteInt = entry.iChangeIndex;
            CTabelle::CellText(hole, &entry.pFormat->Columns[c - 1], text, 256);
        }
        output_rows::set_cell(dialog, page_name, at.name, column_name(c - 1), text);
    }
    if (!has_error(hole) && at.index_column > 0) {
        char16_t present[256] = {};
        CTabelle::ReadCell(&entry.Table, at.index_column, at.row, present, 2);
        output_rows::set_cell(dialog, page_name, at.name, column_name(at.index_column - 1), present);
    }
    page->SetCellImage(page->GetRowIndex(at.name.c_str()), image.c_str());
    COutputTablePage view(page);
    m_Tabelle.FillSpecialColumns(at.hole, &entry.Table, at.row, view);
}

void CDlg_Config_Output_OzmUi::ShowDroppedRow(const SOutputTable& entry, CKRZ_UITable* page,
                                              const ExistingRow& at, const char16_t* key) {
    const std::string dialog = m_DialogName.GetUtf8();
    const std::string page_name = page->m_Name.GetUtf8();
    page->SetCellImage(page->GetRowIndex(at.name.c_str()),
                       at.hole >= 0 ? "tvq_images/info_del.gif" : "tvq_images/info_notfound.gif");
    output_rows::set_cell(dialog, page_name, at.name, column_name(at.nr - 1), key);
    if (at.index_column <= 0) {
        return;
    }
    char16_t index_text[256] = {};
    btk::u16::copy(index_text, 256, btk::u16::view(g_Options.INDEX_FORMAT));
    bool replaced = false;
    if (at.hole >= 0) {
        CTabelle::ReplaceNamePlaceholders(entry.iChangeIndex, index_text);
        replaced = true;
    } else {
        CExtdata* link = CExtdata::Instance();
        for (const std::u16string& slot : link->m_SlotNames) {
            SNoteSlot note;
            if (slot.find(u"not_") != std::u16string::npos &&
                CExtdata::ReadNoteSlot(slot.c_str(), &link->m_Class, &note, key) == 0 &&
                note.iViewId == m_iViewId && note.iTableId == entry.iTableId) {
                CTabelle::ReplaceNamePlaceholders(entry.iChangeIndex, index_text);
                replaced = true;
                break;
            }
        }
    }
    if (!replaced) {
        CTabelle::ReadCell(&entry.Table, at.index_column, at.row, index_text, 2);
    }
    output_rows::set_cell(dialog, page_name, at.name, column_name(at.index_column - 1), index_text);
}

namespace {

// Where a drawing row goes on its page: at its counted place, kept right after the previous drawing
// row and that row's step sub-rows (a row without number after a charted hole with fewer steps
// than before has no sub-row to stand for it).
size_t page_place(const std::vector<std::string>& page_rows, const std::string& previous, int counted) {
    size_t low = 0;
    if (!previous.empty()) {
        const size_t at = size_t(std::find(page_rows.begin(), page_rows.end(), previous) - page_rows.begin());
        low = std::min(at + 1, page_rows.size());
    }
    size_t high = low;
    while (high < page_rows.size() && page_rows[high].rfind(previous + "_STAVOLEN_", 0) == 0) {
        ++high;
    }
    return std::clamp(size_t(std::max(counted, 0)), low, high);
}

} // namespace

void CDlg_Config_Output_OzmUi::FillExistingTable(SOutputTable& entry, CKRZ_UITable* page) {
    ExistingRow at;
    if (entry.iTableId == -1 || !entry.Table.owner || !entry.pFormat || entry.iViewId != m_iViewId ||
        OzmDwgtableColumnsCount(&entry.Table, &at.columns) != 0 ||
        at.columns != entry.pFormat->Columns.GetSize()) {
        return;
    }
    at.nr = table_column(&entry.Table, kNr, at.columns);
    if (at.nr < 0) {
        return;
    }
    at.index_column = table_column(&entry.Table, kIndex, at.columns);
    int nr_found = 0;
    int header = 0;
    if (CTabelle::FindColumn(&entry.Table, g_Options.szColumnTitles[kNr], &nr_found, &header, at.columns) !=
        0) {
        CTabelle::FindColumn(&entry.Table, g_Options.szColumnPlaceholders[kNr], &nr_found, &header,
                             at.columns);
    }
    int rows = 0;
    OzmDwgtableRowsCount(&entry.Table, &rows);
    char16_t probe[256];
    const int last = CTabelle::ReadCell(&entry.Table, 2, rows, probe, 2) == 0 ? rows : rows - 1;
    const std::string dialog = m_DialogName.GetUtf8();
    const std::string page_name = page->m_Name.GetUtf8();
    // A drawing row's place on the page is its row after the header, less the rows that have none
    // there: further header lines and, with STAVOLEN, the step rows of holes that are not charted
    // (a charted hole's steps get their sub-rows, so the next row goes after them).
    int skipped = 0;
    bool last_charted = false;
    std::string previous;
    for (at.row = header + 1; at.row <= last; ++at.row) {
        char16_t key[256] = {};
        // An empty number cell is no number either: the step rows are written without one.
        if (CTabelle::ReadCell(&entry.Table, at.nr, at.row, key, 2) != 0 || key[0] == 0) {
            if (!g_Options.STAVOLEN) {
                ++header;
            } else if (!last_charted) {
                ++skipped;
            }
            continue;
        }
        at.hole = -1;
        for (INT_PTR h = 0; h < m_Holes.GetSize(); ++h) {
            const SHoleData* hole = m_Holes[h];
            if (!hole->iNew && btk::u16::view(hole->szNoteText) == btk::u16::view(key) &&
                hole->iViewId == m_iViewId) {
                at.hole = int(h);
                break;
            }
        }
        at.name = at.hole >= 0 ? std::to_string(at.hole) : "x" + std::to_string(at.row);
        const std::vector<std::string> page_rows = output_rows::rows(dialog, page_name);
        const size_t place = page_place(page_rows, previous, at.row - header - 1 - skipped);
        output_rows::insert_row(dialog, page_name, place > 0 ? page_rows[place - 1] : "", at.name,
                                place == 0);
        previous = at.name;
        last_charted = at.hole >= 0 && m_Holes[at.hole]->iOutput;
        page->SetCellImage(page->GetRowIndex(at.name.c_str()), "tvq_images/info_ok.gif");
        if (at.hole >= 0 && m_Holes[at.hole]->iOutput) {
            ShowChartedRow(entry, page, at);
        } else {
            ShowDroppedRow(entry, page, at, key);
        }
    }
}

void CDlg_Config_Output_OzmUi::FillExistingRows() {
    CExtdata::Init(CExtdata::Instance(), m_pCurrent);
    for (INT_PTR t = 0; t < m_Tables.GetSize() && t < INT_PTR(m_Pages.size()); ++t) {
        FillExistingTable(m_Tables[t], m_Pages[t]);
    }
}

void CDlg_Config_Output_OzmUi::FillTables() {
    ClearPages();
    AssignNewHoles();
    SortPages();
    NumberNewHoles();
    m_Tabelle.FillStavolenColumns(Chart());
    if (m_iMode == OZM_MDL_DRAWING) {
        FillExistingRows();
    }
    RefreshHoleRows();
}

void CDlg_Config_Output_OzmUi::RefreshHoleRows() {
    const std::string dialog = m_DialogName.GetUtf8();
    for (const std::string& row : output_rows::rows(dialog, "main_table")) {
        const int index = HoleIndexOfRow(row.c_str());
        if (index < 0) {
            continue;
        }
        const SHoleData* hole = m_Holes[index];
        if (hole->iNew) {
            output_rows::set_cell(dialog, "main_table", row, "NR",
                                  hole->iOutput ? std::u16string(btk::u16::view(hole->szNoteText)) : u"-");
        }
        UpdateHoleRow(index);
    }
}
