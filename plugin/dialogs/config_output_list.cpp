// The output dialog's hole list: the main table with one row per hole, the message list with the
// selected hole's details, the highlights of a selection, the row actions, and after OK the marks of
// ignored holes.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/options.h"
#include "plugin/dialogs/config_output.h"
#include "plugin/dialogs/output_rows.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/language.h"
#include "plugin/toolkit/parameter.h"
#include "plugin/toolkit/selection.h"
#include "plugin/toolkit/text.h"
#include "plugin/ui/item.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using output_rows::has_error;
using output_rows::has_warning;
using output_rows::printf16;
using output_rows::u8;

namespace {

// The order is fixed by InitHoleTable: entry 0 is the icon column, and entries 1 to 6 are labelled
// through kFixedNames, so a column inserted among them shifts the headings.
constexpr const char* kHoleListColumns[] = {"check", "NR", "TYPE", "DIR", "X", "Y", "Z", "TAB", "MDL"};
// Indexes of the fixed column names NR, TYPE, DIR, X, Y, Z in the option structure.
constexpr int kFixedNames[] = {0, 2, 1, 3, 4, 5};
constexpr int kNoteItemType = 68;

// One message line per flag bit. The field warning picks the word that is tested: iSurfaceFlags
// when true, iState when false. Equal bit values in the two words therefore mean different things.
struct SFlagKey {
    bool warning;
    int bit;
    const char16_t* key;
};
// The order here is the order of the lines in the message list, which is why 0x1000 stands beside
// the other failed checks. An iState of 0x28 gives two lines, check_param_failed and then
// hole_in_other_view.
constexpr SFlagKey kFlagKeys[] = {
    {true, 0x1, u"one_dia_too_large"},    {true, 0x2, u"one_dia_too_small"},
    {true, 0x4, u"half_angle_error"},     {false, 0x8, u"check_param_failed"},
    {false, 0x10, u"check_elems_failed"}, {false, 0x1000, u"check_dirs_failed"},
    {false, 0x20, u"hole_in_other_view"}, {false, 0x40, u"dir_not_sel"},
    {false, 0x80, u"typeunknown_defnew"}, {false, 0x100, u"one_value_changed"},
    {false, 0x200, u"udf_reftype_error"}, {false, 0x400, u"no_ref_in_udf"},
    {false, 0x800, u"no_tab_found"},
};

std::u16string gui(const char16_t* key) {
    char16_t text[256];
    g_GuiLanguage.GetText(key, text);
    return text;
}

// Callback of the icon button in each row. The hole index travels in the data pointer itself, so
// nothing is allocated or freed. A plain function has no object, so the call goes through the
// global dialog pointer and is dropped when that is null.
void on_row_check(char*, char*, OzmAppData data) {
    if (g_pDlg_Ui) {
        g_pDlg_Ui->OnRowCheck(int(reinterpret_cast<std::intptr_t>(data)));
    }
}

// Gives null both for a null component and for one of another type, so callers test the result
// once and skip the list when it does not fit.
CKRZ_UIItem* item_list(CKRZ_TKUIComponent* component) {
    return dynamic_cast<CKRZ_UIItem*>(component);
}

// Does nothing when the component is not an item list. Name and image are cut to the size of their
// fields, and the label is cut to 255 characters so that the terminator still fits into 256.
void add_item(CKRZ_TKUIComponent* list, const std::string& name, const std::u16string& label,
              const char* image = "") {
    CKRZ_UIItem* items = item_list(list);
    if (!items) {
        return;
    }
    CKRZ_UIItem::SItem item;
    item.Init();
    std::snprintf(item.name, sizeof item.name, "%s", name.c_str());
    btk::u16::copy(item.label, 256, btk::u16::cut(label, 255));
    std::snprintf(item.image, sizeof item.image, "%s", image);
    items->InsertItem(item, -1);
}

// The selected rows of a table, each once; empty when nothing is selected.
std::vector<std::string> selected_rows(CKRZ_UITable* table) {
    std::vector<std::string> out;
    int count = 0;
    char** rows = nullptr;
    if (!table || table->GetSelectedRowNames(&count, &rows) != 0) {
        return out;
    }
    // The table hands over ownership of the names: each string is copied and then released, and
    // the array itself goes last.
    for (int i = 0; i < count; ++i) {
        out.emplace_back(rows[i]);
        delete[] rows[i];
    }
    delete[] rows;
    return out;
}

std::string number_text(double value) {
    char text[64];
    if (std::fabs(value) < 1e-4) {
        value = 0.0;
    }
    if (g_Options.STAVOLEN) {
        std::snprintf(text, sizeof text, "%g", value);
    } else {
        std::snprintf(text, sizeof text, "%.*lf", g_Options.DIGITS, value);
    }
    return text;
}

// The element's diameter and depth texts of its line in the message list.
std::u16string element_label(const SElement& element) {
    const std::u16string kind(btk::u16::view(element.szKind));
    const std::u16string name(btk::u16::view(element.szNames[0]));
    const std::u16string depth_name(btk::u16::view(element.szNames[3]));
    const int digits = g_Options.DIGITS;
    const std::string n = u8(name);
    const std::string d = u8(depth_name);
    std::u16string diameter;
    std::u16string depth;
    // A cone has no fixed diameter and depth pair here; both texts come from ConeCellText in the
    // two formats chosen in the options. An empty name or "-" means that the value stands alone
    // without "name=".
    if (kind == u"CONE") {
        char16_t value[256] = {};
        CTabelle::ConeCellText(&element, g_Options.CONE_VALUE1_FORMAT, value);
        diameter = name.empty() || name == u"-" ? std::u16string(value) : name + u"=" + value;
        char16_t second[256] = {};
        CTabelle::ConeCellText(&element, g_Options.CONE_VALUE2_FORMAT, second);
        depth =
            depth_name.empty() || depth_name == u"-" ? std::u16string(second) : depth_name + u"=" + second;
    } else {
        // This test comes before the thread test, so a thread element without a name shows its
        // number only, with neither thread name nor tolerances.
        if (name.empty() || name == u"-") {
            diameter = printf16("%.*lf", digits, element.dValue);
        } else if (kind.find(u"THREAD") != std::u16string::npos) {
            // The thread name is looked up by the element's value. With name D, value 8, two
            // digits, a lookup result of M8 and tolerances 0.1 and 0, the text is D=8.00
            // M8(0.100/0.000); the tolerances have three decimals whatever DIGITS says.
            char16_t thread[256] = {};
            CTabelle::ThreadNameLookup(element.dValue, thread, 256);
            diameter =
                printf16("%s=%.*lf %s(%.3lf/%.3lf)", n.c_str(), digits, element.dValue,
                         u8(btk::u16::view(thread)).c_str(), element.dValueTolUp, element.dValueTolLow);
        } else {
            diameter = printf16("%s=%.*lf", n.c_str(), digits, element.dValue);
        }
        // Unlike the diameter, a depth without a name still gets a letter: 20 with two digits
        // becomes T=20.00.
        depth = depth_name.empty() || depth_name == u"-"
                    ? printf16("T=%.*lf", digits, element.dDepth)
                    : printf16("%s=%.*lf", d.c_str(), digits, element.dDepth);
    }
    return u"- " + kind + u"  " + diameter + u" " + depth;
}

} // namespace

// A null row is treated as an empty name. Callers take a negative result as a row that belongs to
// no hole and must test for it before indexing m_Holes.
int CDlg_Config_Output_OzmUi::HoleIndexOfRow(const char* row) const {
    return output_rows::hole_of(row ? row : "", int(m_Holes.GetSize()));
}

// Reads the table that was selected in last, m_pCurrentTable, which may be the main table or a
// page. Rows without a hole are dropped, so the result can be empty even when rows are selected.
// The first entry matters: the toggling actions take their new state from it.
std::vector<int> CDlg_Config_Output_OzmUi::SelectedHoles() {
    std::vector<int> holes;
    for (const std::string& row : selected_rows(m_pCurrentTable)) {
        if (int index = HoleIndexOfRow(row.c_str()); index >= 0) {
            holes.push_back(index);
        }
    }
    return holes;
}

void CDlg_Config_Output_OzmUi::InitHoleTable() {
    if (CKRZ_UIItem* list = item_list(m_pMessageList)) {
        list->Reset();
    }
    // From here on the row actions read their selection from the main table, until
    // TableSelectionChanged names another one.
    m_pCurrentTable = m_pMainTable;
    if (m_pShowIgnored) {
        m_pShowIgnored->SetState(s_iShowIgnored);
    }
    if (m_pShowErrors) {
        m_pShowErrors->SetState(s_iShowErrors);
    }
    if (!m_pMainTable) {
        return;
    }
    const std::string dialog = m_DialogName.GetUtf8();
    output_rows::clear(dialog, "main_table");
    // The toolkit call takes writable char pointers, so the constants are copied first. The
    // pointers refer into these strings, and the vector must not change until the call has
    // returned.
    std::vector<std::string> names(std::begin(kHoleListColumns), std::end(kHoleListColumns));
    std::vector<char*> pointers;
    for (std::string& name : names) {
        pointers.push_back(name.data());
    }
    OzmUITableColumnnamesSet(dialog.c_str(), "main_table", int(pointers.size()), pointers.data());
    m_pMainTable->SetColumnLabel("check", u"");
    // Pairs column c + 1 with option name kFixedNames[c]. For c = 1 that is column TYPE with
    // placeholder 2, for c = 2 column DIR with placeholder 1; these two are swapped in the
    // options.
    for (int c = 0; c < 6; ++c) {
        m_pMainTable->SetColumnLabel(kHoleListColumns[c + 1], g_Options.szColumnPlaceholders[kFixedNames[c]]);
    }
    m_pMainTable->SetColumnLabel("TAB", gui(u"tableformat").c_str());
    char16_t model_label[81] = {};
    // The heading of the model column comes from the host's own message file. If the message can't
    // be read, no label is set for the column.
    if (OzmMessageToBuffer(model_label, u"msgtxt.txt", "ADLG_Model Name", nullptr) == 0) {
        m_pMainTable->SetColumnLabel("MDL", model_label);
    }
}

// The cases are ordered by precedence: other view, ignored, new, existing. An ignored hole of
// another view thus shows the other-view icon. A view id of -1 never counts as another view.
std::string CDlg_Config_Output_OzmUi::StatusIcon(const SHoleData* hole) const {
    const bool error = has_error(hole);
    const bool warning = has_warning(hole);
    const char* image = nullptr;
    if (hole->iViewId != m_iViewId && hole->iViewId != -1) {
        image = "infomain_in_other_view.gif";
    } else if (hole->iIgnore) {
        image = "infomain_ignored.gif";
    } else if (hole->iNew) {
        // A new hole with an error has a single icon without an on or off form, because the output
        // handlers refuse to switch such a hole. An existing hole can be switched despite an
        // error, so its warning icons come in both forms.
        image = error     ? "infomain_new_warning.gif"
                : warning ? (hole->iOutput ? "infomain_new_on_warning.gif" : "infomain_new_off_warning.gif")
                          : (hole->iOutput ? "infomain_new_on.gif" : "infomain_new_off.gif");
    } else if (error || warning) {
        image = hole->iOutput ? "infomain_exist_on_warning.gif" : "infomain_exist_off_warning.gif";
    } else {
        image = hole->iOutput ? "infomain_exist_on.gif" : "infomain_exist_off.gif";
    }
    return std::string("tvq_images/") + image;
}

// Works in two passes. The first adds and deletes rows until the table matches the two show
// filters, and the second rewrites the cells of each remaining row that belongs to a hole. A row's
// name is the index of its hole in m_Holes, so reordering that array would make existing rows
// point to other holes.
void CDlg_Config_Output_OzmUi::FillMainList() {
    if (m_Holes.GetSize() == 0 || !m_pMainTable) {
        return;
    }
    const std::string dialog = m_DialogName.GetUtf8();
    const std::string table = "main_table";
    std::vector<std::string> rows = output_rows::rows(dialog, table);
    for (INT_PTR h = 0; h < m_Holes.GetSize(); ++h) {
        const SHoleData* hole = m_Holes[h];
        bool visible = true;
        // With errors hidden, a hole with a warning stays only while its output is on, and a hole
        // without one stays only if none of the listed state bits is set. A state of 0x40 hides
        // the row, while 0x20 alone does not.
        if (!s_iShowErrors) {
            visible = has_warning(hole) ? hole->iOutput != 0
                                        : (hole->iState & (0x8 | 0x10 | 0x1000 | 0x40 | 0x80)) == 0;
        }
        if (!s_iShowIgnored && hole->iIgnore) {
            visible = false;
        }
        // This test comes last on purpose of effect: a hole that is not new is listed whatever the
        // two filters decided, even when it is ignored.
        if (!hole->iNew) {
            visible = true;
        }
        const std::string name = std::to_string(h);
        const bool present = std::find(rows.begin(), rows.end(), name) != rows.end();
        if (visible && !present) {
            // The last known row is passed as the reference, or an empty name for an empty table.
            // The local list grows in step, so the next insert refers to this row. A row that was
            // hidden and returns is therefore added after the others, not at its numerical place.
            output_rows::insert_row(dialog, table, rows.empty() ? "" : rows.back(), name, rows.empty());
            rows.push_back(name);
        } else if (!visible && present) {
            m_pMainTable->DeleteRow(name.c_str());
            rows.erase(std::find(rows.begin(), rows.end(), name));
        }
    }
    // The names are read again because the first pass has changed the table.
    for (const std::string& row : output_rows::rows(dialog, table)) {
        const int index = HoleIndexOfRow(row.c_str());
        if (index < 0) {
            continue;
        }
        const SHoleData* hole = m_Holes[index];
        // Hole 3 gets the button name 3check_pb. UpdateHoleRow builds the same name to change the
        // picture, so both places must agree.
        const std::string button = row + "check_pb";
        const std::string image = StatusIcon(hole);
        // The cell receives a copy of the dialog's pb_univ_input button. The copy has to exist and
        // carry its own name before the picture, style and action below can be set, since these
        // calls find it by that name.
        OzmUITableCellComponentCopy(dialog.c_str(), table.c_str(), row.c_str(), "check", dialog.c_str(),
                                    "pb_univ_input", button.c_str());
        OzmUITableCellComponentNameSet(dialog.c_str(), table.c_str(), row.c_str(), "check", button.c_str());
        OzmUIPushbuttonBitmapSet(dialog.c_str(), button.c_str(), image.c_str());
        OzmUIPushbuttonButtonstyleSet(dialog.c_str(), button.c_str(), 1);
        // The index is stored as the pointer value and turned back by on_row_check.
        OzmUIPushbuttonActivateActionSet(dialog.c_str(), button.c_str(), on_row_check,
                                         reinterpret_cast<OzmAppData>(std::intptr_t(index)));
        output_rows::set_cell(dialog, table, row, "check", btk::u16::from_utf8(image));
        output_rows::set_cell(dialog, table, row, "NR", hole->szNoteText);
        output_rows::set_cell(dialog, table, row, "TYPE", hole->szTypeName);
        output_rows::set_cell(dialog, table, row, "DIR", hole->szDirection);
        // These are the bits reported as udf_reftype_error and no_ref_in_udf. With either one set,
        // the three coordinates are shown as "-" instead of numbers.
        const bool no_position = (hole->iState & (0x200 | 0x400)) != 0;
        const char* axes[] = {"X", "Y", "Z"};
        for (int a = 0; a < 3; ++a) {
            output_rows::set_cell(dialog, table, row, axes[a],
                                  no_position ? u"-"
                                              : btk::u16::from_utf8(number_text(hole->CsysPosition[a])));
        }
        output_rows::set_cell(dialog, table, row, "TAB", hole->szTableName);
        // The first surface of the first element decides the model name. The question mark stays
        // when neither that surface nor the feature references below yield a name.
        std::u16string model = u"?";
        if (hole->Elements.GetSize() > 0 && hole->Elements[0].Surfaces.GetSize() > 0) {
            const SInnenRotFl& surface = hole->Elements[0].Surfaces[0];
            model = btk::u16::view(surface.szMdlName);
            // For these two feature types the reference model is appended, as in PART/REF, with
            // question marks in its place when its name is empty.
            if (surface.iFeatType == 935 || surface.iFeatType == 1238) {
                model += u"/";
                model += surface.szRefMdlName[0] ? std::u16string(btk::u16::view(surface.szRefMdlName))
                                                 : u"\?\?\?";
            }
        } else if (hole->iKind == HOLE_FEATURE && hole->Elements.GetSize() == 0) {
            // A feature hole without elements has no surface to ask, so the names come from its
            // merge feature and its reference item. Both give first/second and the second alone is
            // used as it is; the first alone leaves the question mark.
            char16_t first[81] = {};
            char16_t second[81] = {};
            const bool has_first =
                hole->MergeFeature.owner && OzmMdlNameGet(hole->MergeFeature.owner, first) == 0;
            const bool has_second = hole->RefItem.owner && OzmMdlNameGet(hole->RefItem.owner, second) == 0;
            if (has_first && has_second) {
                model = std::u16string(first) + u"/" + second;
            } else if (has_second) {
                model = second;
            }
        }
        output_rows::set_cell(dialog, table, row, "MDL", model);
    }
    // The first column gets its fixed width after the general fit, because the fit would otherwise
    // replace it.
    m_pMainTable->FitColumnWidths();
    m_pMainTable->SetColumnWidth(0, 3);
}

// Light refresh of one row after a toggle: only the icon, its cell text and the table name are
// rewritten. The button and its action stay as FillMainList made them, and filters are not
// applied, so rows neither appear nor vanish here.
void CDlg_Config_Output_OzmUi::UpdateHoleRow(int index) {
    if (index < 0 || index >= m_Holes.GetSize()) {
        return;
    }
    const std::string dialog = m_DialogName.GetUtf8();
    const std::string row = std::to_string(index);
    const std::string image = StatusIcon(m_Holes[index]);
    OzmUIPushbuttonBitmapSet(dialog.c_str(), (row + "check_pb").c_str(), image.c_str());
    output_rows::set_cell(dialog, "main_table", row, "check", btk::u16::from_utf8(image));
    output_rows::set_cell(dialog, "main_table", row, "TAB", m_Holes[index]->szTableName);
}

// Keeps the dialog in step with a new selection: rows in the other tables, action buttons, message
// list and highlights. m_pCurrentHole is set only when exactly one row is selected and it belongs
// to a hole; HighlightSelectedElements depends on that.
void CDlg_Config_Output_OzmUi::TableSelectionChanged(CKRZ_UITable* table) {
    // The old state is cleared before the test for an empty selection, so that deselecting leaves
    // neither a current hole nor old details behind. The current table must be set before
    // SelectRowsInPages, which compares the pages with it.
    m_pCurrentHole = nullptr;
    m_pCurrentTable = table;
    if (CKRZ_UIItem* list = item_list(m_pMessageList)) {
        list->Reset();
    }
    std::vector<std::string> rows = selected_rows(table);
    if (rows.empty()) {
        return;
    }
    std::vector<char*> names;
    for (std::string& row : rows) {
        // These pointers refer into rows, which must stay unchanged while names is in use.
        names.push_back(row.data());
    }
    SelectRowsInPages(int(names.size()), names.data());
    // With several rows selected, the buttons show the state of the first one.
    UpdateActionButtons(HoleIndexOfRow(rows[0].c_str()));
    if (rows.size() == 1) {
        const int index = HoleIndexOfRow(rows[0].c_str());
        if (index >= 0) {
            FillHoleDetails(m_Holes[index]);
            m_pCurrentHole = m_Holes[index];
        }
    }
    // The repaint has to come before the loop, so that the new highlights are drawn last.
    OzmWindowRepaint(m_iWindow);
    for (const std::string& row : rows) {
        const int index = HoleIndexOfRow(row.c_str());
        if (index < 0) {
            continue;
        }
        HighliteOzmEHole(m_Holes[index], g_Options.HIGHLIGHT_COLOR_SELECTED_HOLE);
        HighlightTableRow(m_Holes[index], g_Options.HIGHLIGHT_COLOR_SELECTED_HOLE);
        // Several selected holes get one type line each instead of full details. For a single
        // hole, FillHoleDetails has already added that line.
        if (rows.size() > 1) {
            HoleTypeItem(m_Holes[index]);
        }
    }
    // A list that is still empty gets one blank item, for instance when the only selected row
    // belongs to no hole.
    CKRZ_UIItem* list = item_list(m_pMessageList);
    if (list && list->GetCount() == 0) {
        add_item(m_pMessageList, "empty", u"");
    }
}

// Repeats the selection in the main table and the pages. When tables are split by type or diameter
// and there is more than one page, each page other than the current table is cleared instead of
// receiving the rows.
void CDlg_Config_Output_OzmUi::SelectRowsInPages(int count, char** rows) {
    if (m_pMainTable) {
        m_pMainTable->SelectRows(count, rows);
    }
    const bool split =
        (g_Options.CREATE_TABLE_PER_TYPE || g_Options.CREATE_TABLE_PER_DIAMETER) && m_Pages.size() > 1;
    for (CKRZ_UITable* page : m_Pages) {
        if (split && page != m_pCurrentTable) {
            page->SelectRows(0, nullptr);
        } else {
            page->SelectRows(count, rows);
        }
    }
}

// An index outside the list, such as -1 for a row without a hole, leaves the buttons as they were.
void CDlg_Config_Output_OzmUi::UpdateActionButtons(int index) {
    if (index < 0 || index >= m_Holes.GetSize()) {
        return;
    }
    const SHoleData* hole = m_Holes[index];
    const std::string d = m_DialogName.GetUtf8();
    const char* dialog = d.c_str();
    // Same rule as in OnChangeOutput and OnRowCheck: a new hole with an error can't be switched to
    // output, so its check button is cleared and hidden. An existing hole keeps the button in
    // spite of an error.
    if (hole->iNew && has_error(hole)) {
        OzmUICheckbuttonHide(dialog, "change_ozmeoutput");
        OzmUICheckbuttonUnset(dialog, "change_ozmeoutput");
    } else {
        OzmUICheckbuttonShow(dialog, "change_ozmeoutput");
        hole->iOutput ? OzmUICheckbuttonSet(dialog, "change_ozmeoutput")
                      : OzmUICheckbuttonUnset(dialog, "change_ozmeoutput");
    }
    hole->iKind == HOLE_THRU ? OzmUIPushbuttonShow(dialog, "change_direction")
                             : OzmUIPushbuttonHide(dialog, "change_direction");
    hole->iIgnore ? OzmUICheckbuttonSet(dialog, "ignore") : OzmUICheckbuttonUnset(dialog, "ignore");
    // The datum buttons are offered for three kinds, the direction button above for HOLE_THRU
    // only. A HOLE_BLIND_AS_THRU hole can thus get an axis or a point, but no change of direction.
    const bool datum =
        hole->iKind == HOLE_THRU || hole->iKind == HOLE_BLIND || hole->iKind == HOLE_BLIND_AS_THRU;
    for (const char* button : {"create_axis", "create_point", "create_point_and_axis"}) {
        datum ? OzmUIPushbuttonShow(dialog, button) : OzmUIPushbuttonHide(dialog, button);
    }
}

void CDlg_Config_Output_OzmUi::HoleTypeItem(const SHoleData* hole) {
    const std::string type = u8(btk::u16::view(hole->szTypeName));
    // The label serves as a printf format, so each variant must contain exactly one %s. The
    // escaped question marks matter: before C++17, two question marks followed by a closing
    // parenthesis form a trigraph for a square bracket.
    const char* label = "%s (\?\?\?)";
    const char* image = "";
    switch (hole->iKind) {
    case HOLE_THRU:
        label = "%s (THRU)";
        image = "tvq_images/cfg_types_thru.png";
        break;
    case HOLE_BLIND:
        label = "%s (BLIND)";
        image = "tvq_images/cfg_types_blind.png";
        break;
    case HOLE_FEATURE:
        label = "%s (UDF)";
        image = "tvq_images/cfg_types_udf.png";
        break;
    case HOLE_BLIND_AS_THRU:
        label = "%s (!THRU!)";
        image = "tvq_images/cfg_types_thru.png";
        break;
    default:
        break;
    }
    add_item(m_pMessageList, "HOLETYPE_" + std::to_string(hole->iTypeInt), printf16(label, type.c_str()),
             image);
}

// Rebuilds the message list from nothing in a fixed order: type, elements, ID, warnings,
// parameters. The hole is only read; making it the current hole is left to the caller.
void CDlg_Config_Output_OzmUi::FillHoleDetails(const SHoleData* hole) {
    if (CKRZ_UIItem* list = item_list(m_pMessageList)) {
        list->Reset();
    }
    HoleTypeItem(hole);
    for (INT_PTR e = 0; e < hole->Elements.GetSize(); ++e) {
        const SElement& element = hole->Elements[e];
        const std::string kind = u8(btk::u16::view(element.szKind));
        // RADIUS elements borrow the cylinder picture, while their item name keeps the real kind.
        const std::string image =
            "tvq_images/elem_" + (kind == "RADIUS" ? std::string("CYLINDER") : kind) + ".gif";
        // The name, for example 0_CYLINDER, is the key by which HighlightSelectedElements finds
        // the element again. Changing its form here without changing it there would break the
        // highlighting of selected lines.
        add_item(m_pMessageList, std::to_string(e) + "_" + kind, element_label(element), image.c_str());
        // Only the value 1 lets the loop go on to the surface and affix lines below. Their names
        // start with the kind, as in CYLINDER_0_1, so they differ from the element names.
        if (g_Options.TVQ_DEBUG_INFO != 1) {
            continue;
        }
        const INT_PTR surfaces = element.Surfaces.GetSize();
        for (INT_PTR j = 0; j < surfaces; ++j) {
            const SInnenRotFl& surface = element.Surfaces[j];
            char16_t name[81] = {};
            const bool named = OzmModelitemNameGet(&surface.Surface, name) == 0 && name[0];
            const std::string n = u8(btk::u16::view(name));
            // The number appears only if the element has several surfaces, and the name only if
            // the surface has one. The second of two unnamed surfaces, with id 57 in feature 12,
            // reads "2. 57 (12)" after the indent.
            std::u16string label;
            if (surfaces > 1 && named) {
                label = printf16("   %i. %s: %i (%i)", int(j + 1), n.c_str(), surface.iSurfaceId,
                                 surface.Feature.id);
            } else if (surfaces > 1) {
                label = printf16("   %i. %i (%i)", int(j + 1), surface.iSurfaceId, surface.Feature.id);
            } else if (named) {
                label = printf16("   %s: %i (%i)", n.c_str(), surface.iSurfaceId, surface.Feature.id);
            } else {
                label = printf16("   %i (%i)", surface.iSurfaceId, surface.Feature.id);
            }
            add_item(m_pMessageList, kind + "_" + std::to_string(e) + "_" + std::to_string(j), label);
        }
        // The entries point straight into the element's text fields and are used only within this
        // pass of the loop. Empty texts give no line.
        const struct {
            const char16_t* text;
            const char* suffix;
            const char* label;
        } affixes[] = {{element.szValuePrefix, "V1P", "   V1_PREFIX=%s"},
                       {element.szValueSuffix, "V1S", "   V1_SUFFIX=%s"},
                       {element.szDepthPrefix, "V2P", "   V2_PREFIX=%s"},
                       {element.szDepthSuffix, "V2S", "   V2_SUFFIX=%s"}};
        for (const auto& affix : affixes) {
            if (affix.text[0]) {
                add_item(m_pMessageList, kind + "_" + std::to_string(e) + "_" + affix.suffix,
                         printf16(affix.label, u8(btk::u16::view(affix.text)).c_str()),
                         "tvq_images/info.png");
            }
        }
    }
    add_item(m_pMessageList, "ID", u"ID: " + std::u16string(btk::u16::view(hole->szName)),
             "tvq_images/info.png");
    AddHoleWarnings(hole);
    if (hole->Parameters.GetSize() > 0) {
        add_item(m_pMessageList, "parameter", gui(u"parameter") + u":", "tvq_images/info.png");
        for (INT_PTR p = 0; p < hole->Parameters.GetSize(); ++p) {
            const SParameter& parameter = hole->Parameters[p];
            add_item(m_pMessageList, "parameter_" + std::to_string(p),
                     u"- " + std::u16string(btk::u16::view(parameter.szName)) + u"=" +
                         std::u16string(btk::u16::view(parameter.szValueText)));
        }
    }
}

// The heading depends on has_error and has_warning, the lines below it on the single bits. The
// ignored line is separate from both, so a hole that is merely ignored shows it without a heading.
void CDlg_Config_Output_OzmUi::AddHoleWarnings(const SHoleData* hole) {
    if (has_error(hole) || has_warning(hole)) {
        add_item(m_pMessageList, "WARNINGS", gui(u"warnings") + u":", "tvq_images/warning.gif");
    }
    for (const SFlagKey& flag : kFlagKeys) {
        if (((flag.warning ? hole->iSurfaceFlags : hole->iState) & flag.bit) != 0) {
            AddMessageLine(flag.key);
        }
    }
    if (hole->iIgnore == 1) {
        AddMessageLine(u"hole_ignored");
    }
}

// The text key also serves as the item name, so the name does not depend on the dialog language.
void CDlg_Config_Output_OzmUi::AddMessageLine(const char16_t* key) {
    add_item(m_pMessageList, u8(btk::u16::view(key)), u"- " + gui(key));
}

// Needs a current hole, hence exactly one selected table row; with several rows it returns at
// once.
void CDlg_Config_Output_OzmUi::HighlightSelectedElements() {
    CKRZ_UIItem* list = item_list(m_pMessageList);
    if (!m_pCurrentHole || !list) {
        return;
    }
    int count = 0;
    char** names = nullptr;
    if (list->GetSelectedNames(&count, &names) != 0 || count == 0) {
        return;
    }
    // All elements first go back to the hole's colour, so that a line no longer selected loses its
    // element colour. The selected ones are coloured in a second pass, which also wins where two
    // elements share a surface.
    for (INT_PTR e = 0; e < m_pCurrentHole->Elements.GetSize(); ++e) {
        HighliteElement(m_pCurrentHole->Elements[e], g_Options.HIGHLIGHT_COLOR_SELECTED_HOLE);
    }
    for (INT_PTR e = 0; e < m_pCurrentHole->Elements.GetSize(); ++e) {
        const std::string name =
            std::to_string(e) + "_" + u8(btk::u16::view(m_pCurrentHole->Elements[e].szKind));
        for (int i = 0; i < count; ++i) {
            if (name == names[i]) {
                HighliteElement(m_pCurrentHole->Elements[e], g_Options.HIGHLIGHT_COLOR_SELECTED_ELEM);
            }
        }
    }
    OzmStringarrayFree(names, count);
}

void CDlg_Config_Output_OzmUi::HighliteElement(const SElement& element, int colour) {
    static constexpr char16_t kName[] = u"CDlg_Config_Output_OzmUi::HighliteElement()";
    CKRZ_Text::TrailEnter(kName);
    for (INT_PTR s = 0; s < element.Surfaces.GetSize(); ++s) {
        // The old highlight is removed first so that the new colour replaces it.
        OzmSelectionUnhighlight(element.Surfaces[s].pSelection);
        OzmSelectionHighlight(element.Surfaces[s].pSelection, colour);
    }
    CKRZ_Text::TrailLeave(kName);
}

// Colours everything that belongs to the hole: element surfaces, selected features, the datum axis
// and point, and finally the dialog's coordinate system, which is highlighted for every hole.
void CDlg_Config_Output_OzmUi::HighliteOzmEHole(const SHoleData* hole, int colour) {
    static constexpr char16_t kName[] = u"CDlg_Config_Output::HighliteOzmEHole()";
    CKRZ_Text::TrailEnter(kName);
    for (INT_PTR e = 0; e < hole->Elements.GetSize(); ++e) {
        HighliteElement(hole->Elements[e], colour);
    }
    for (INT_PTR s = 0; s < hole->FeatureSelections.GetSize(); ++s) {
        OzmSelectionHighlight(hole->FeatureSelections[s], colour);
    }
    // A datum without an owner does not exist for this hole and is skipped.
    for (const OzmModelitem* datum : {&hole->AxisFeature, &hole->PointFeature}) {
        if (!datum->owner) {
            continue;
        }
        // Axis and point are stored as plain items, so a temporary selection is built for each. It
        // takes the component path of the coordinate system, so that in an assembly the right
        // occurrence is shown; without a path it is built from the item alone.
        OzmAsmcomppath path{};
        OzmSelection selection = nullptr;
        const bool with_path = OzmSelectionAsmcomppathGet(m_Csys, &path) == 0;
        if (OzmSelectionAlloc(with_path ? &path : nullptr, datum, &selection) == 0) {
            OzmSelectionHighlight(selection, colour);
            OzmSelectionFree(&selection);
        }
    }
    OzmSelectionHighlight(m_Csys, colour);
    CKRZ_Text::TrailLeave(kName);
}

// Highlights the hole's note and its row in the drawing table. New holes have no row yet and end
// here with the not-found code. Callers in this dialog ignore the result.
int CDlg_Config_Output_OzmUi::HighlightTableRow(const SHoleData* hole, int colour) {
    if (hole->iNew) {
        return OZM_TK_E_NOT_FOUND;
    }
    OzmModelitem note{};
    // The note is handled on its own: if it can't be found, the search in the table still goes on.
    if (OzmModelitemInit(m_pCurrent, hole->iNoteId, kNoteItemType, &note) == 0) {
        OzmSelection selection = nullptr;
        if (OzmSelectionAlloc(nullptr, &note, &selection) == 0) {
            OzmSelectionHighlight(selection, colour);
            OzmSelectionFree(&selection);
        }
    }
    OzmModelitem table{};
    if (OzmModelitemInit(m_pCurrent, hole->iTableId, OZM_TYPE_DRAWING_TABLE, &table) != 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    int columns = 0;
    int rows = 0;
    OzmDwgtableColumnsCount(&table, &columns);
    OzmDwgtableRowsCount(&table, &rows);
    int key = 0;
    int header = 0;
    // The key column is searched by the title from the options first and by the plain name NR as a
    // fallback. Only when both fail is the row given up.
    if (CTabelle::FindColumn(&table, g_Options.szColumnTitles[0], &key, &header, columns) != 0 &&
        CTabelle::FindColumn(&table, u"NR", &key, &header, columns) != 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    // Table rows and columns count from 1. The header is left out so that its title is never
    // compared with a note text. The loop does not stop at a hit, so each row with the same text
    // is highlighted, and the result is 0 even if none matched.
    for (int row = 1; row <= rows; ++row) {
        char16_t text[256] = {};
        if (row == header || CTabelle::ReadCell(&table, key, row, text, 2) != 0 ||
            btk::u16::view(text) != btk::u16::view(hole->szNoteText)) {
            continue;
        }
        for (int column = 1; column <= columns; ++column) {
            OzmModelitem cell_note{};
            if (OzmDwgtableCellNoteGet(&table, column, row, &cell_note) != 0) {
                continue;
            }
            OzmSelection selection = nullptr;
            if (OzmSelectionAlloc(nullptr, &cell_note, &selection) == 0) {
                OzmSelectionHighlight(selection, colour);
                OzmSelectionFree(&selection);
            }
        }
    }
    return 0;
}

// Switches the output of all selected holes to one common state, the opposite of the first hole's.
// Selected holes with 1, 0, 1 all become 0.
void CDlg_Config_Output_OzmUi::OnChangeOutput() {
    const std::vector<int> holes = SelectedHoles();
    if (holes.empty()) {
        return;
    }
    const int state = m_Holes[holes[0]]->iOutput ? 0 : 1;
    bool changed = false;
    for (int index : holes) {
        SHoleData* hole = m_Holes[index];
        // A new hole with an error keeps its state. The comparison has to come before the
        // assignment, as it decides whether the tables are refilled at all.
        if (!has_error(hole) || !hole->iNew) {
            changed = changed || hole->iOutput != state;
            hole->iOutput = state;
        }
        UpdateHoleRow(index);
    }
    if (changed) {
        CKRZ_Text::MessageDisplay(u"update_dialog", g_szMsgFile);
        FillTables();
        // Builds the details, highlights and buttons again from the main table's selection, which
        // also makes the main table the current one.
        TableSelectionChanged(m_pMainTable);
        CKRZ_Text::MessageDisplay(u"fertig", g_szMsgFile);
    }
}

// Reaction to a click on a row's icon. It concerns that one hole, whatever rows are selected, and
// highlights it even if its output can't be switched.
void CDlg_Config_Output_OzmUi::OnRowCheck(int index) {
    if (index < 0 || index >= m_Holes.GetSize()) {
        return;
    }
    SHoleData* hole = m_Holes[index];
    OzmWindowRepaint(m_iWindow);
    HighliteOzmEHole(hole, g_Options.HIGHLIGHT_COLOR_SELECTED_HOLE);
    HighlightTableRow(hole, g_Options.HIGHLIGHT_COLOR_SELECTED_HOLE);
    // A new hole with an error skips the toggle, the row selection and the details, yet the tables
    // are still refilled afterwards.
    if (!(hole->iNew && has_error(hole))) {
        hole->iOutput = hole->iOutput ? 0 : 1;
        UpdateHoleRow(index);
        if (m_pMainTable) {
            m_pMainTable->SelectRow(std::to_string(index).c_str());
        }
        FillHoleDetails(hole);
    }
    FillTables();
}

// Like OnChangeOutput, the first selected hole sets the new state for all of them.
void CDlg_Config_Output_OzmUi::OnIgnore() {
    const std::vector<int> holes = SelectedHoles();
    if (holes.empty()) {
        return;
    }
    const int state = m_Holes[holes[0]]->iIgnore ? 0 : 1;
    bool changed = false;
    for (int index : holes) {
        SHoleData* hole = m_Holes[index];
        // Has to be worked out before both assignments. A hole whose output was on counts as
        // changed even if its ignore state stays the same.
        changed = changed || hole->iIgnore != state || hole->iOutput != 0;
        hole->iIgnore = state;
        // Output goes off in both directions, so a hole that is no longer ignored has to be
        // switched on again by the user.
        hole->iOutput = 0;
        UpdateHoleRow(index);
    }
    if (changed) {
        CKRZ_Text::MessageDisplay(u"update_dialog", g_szMsgFile);
        FillTables();
        CKRZ_Text::MessageDisplay(u"fertig", g_szMsgFile);
    }
    // Runs even without a change, and only after the loop is done with the rows: with ignored
    // holes hidden, new holes just ignored lose their row here.
    FillMainList();
}

void CDlg_Config_Output_OzmUi::OnChangeDirection() {
    bool any = false;
    for (int index : SelectedHoles()) {
        SHoleData* hole = m_Holes[index];
        hole->Reverse(&m_HoleTypes, m_ChartDirections, m_Csys);
        // Checked after the reversal, because the test reads the hole's direction text. The bit is
        // set or cleared each time, so a hole turned into an allowed direction loses an earlier
        // error.
        if (CGeometrie::IsDirectionAllowed(hole->szDirection, m_ChartDirections)) {
            hole->iState &= ~HOLE_STATE_DIRECTION_NOT_ALLOWED;
        } else {
            hole->iState |= HOLE_STATE_DIRECTION_NOT_ALLOWED;
        }
        any = true;
    }
    if (!any) {
        return;
    }
    CKRZ_Text::MessageDisplay(u"update_dialog", g_szMsgFile);
    FillTables();
    CKRZ_Text::MessageDisplay(u"fertig", g_szMsgFile);
    // The main list is written last, so that direction, icon and table name are taken from the
    // updated holes.
    FillMainList();
}

void CDlg_Config_Output_OzmUi::SetSurfaceColor(const OzmModelitem* surface, double red, double green,
                                               double blue) {
    // The host's surface-property record; the plug-in's read gives only the colour, so the record
    // starts from the host's defaults.
    unsigned char record[280] = {};
    // Copies the raw bytes of the value, and its type decides how many: 0.9 fills eight bytes, the
    // int32_t value four. A double field therefore needs a literal such as 1.0; a plain 1 would
    // fill only part of it. Copying also avoids any question of alignment.
    auto put = [&record](std::size_t offset, auto value) {
        std::memcpy(record + offset, &value, sizeof value);
    };
    put(0, 0.9);
    put(8, 0.9);
    put(16, 0.5);
    put(24, 0.5);
    put(32, std::int32_t{90});
    put(72, 1.0);
    put(80, 1.0);
    put(88, 1.0);
    put(96, 25.0);
    // The colour occupies three doubles in a row, at offsets 48, 56 and 64.
    put(48, red);
    put(56, green);
    put(64, blue);
    // For any other setting, offset 40 keeps the zero from the initialisation, which equals the
    // value written for 2; only 3 gives a different record.
    if (g_Options.COLOR_HOLES == 2) {
        put(40, 0.0);
    } else if (g_Options.COLOR_HOLES == 3) {
        put(40, 0.5);
    }
    ozmdb_set_surface_props(surface->owner, 2, surface->id, 0, record);
}

// Colours only holes that are output, not ignored and without an error. Element surfaces get the
// element's own colour; feature holes with colour state 2 additionally get the hole's colour on
// the surfaces of their features.
void CDlg_Config_Output_OzmUi::ColorHoles() {
    static constexpr char16_t kName[] = u"CDlg_Config_Output_OzmUi::ColorHoles()";
    CKRZ_Text::TrailEnter(kName);
    struct SSurfaces {
        std::vector<OzmModelitem> items;
    };
    // Only collects, so that no surface is changed while the feature is still being visited. Datum
    // planes are left out, as are surfaces for which the query fails. Returning 0 lets the visit
    // go on.
    auto collect = [](OzmModelitem* item, int, void* data) {
        OzmBoolean datum = 0;
        if (OzmSurfaceIsDatumPlane(item, &datum) == 0 && !datum) {
            static_cast<SSurfaces*>(data)->items.push_back(*item);
        }
        return 0;
    };
    // The option is tested in the loop condition rather than by an early return, so that
    // TrailLeave still runs when colouring is off.
    for (INT_PTR h = 0; g_Options.COLOR_HOLES != 0 && h < m_Holes.GetSize(); ++h) {
        const SHoleData* hole = m_Holes[h];
        if (!hole->iOutput || hole->iIgnore || output_rows::has_error(hole)) {
            continue;
        }
        for (INT_PTR e = 0; e < hole->Elements.GetSize(); ++e) {
            const SElement& element = hole->Elements[e];
            if (!element.iColorCheck || element.iColorState == 1) {
                continue;
            }
            for (INT_PTR s = 0; s < element.Surfaces.GetSize(); ++s) {
                const OzmModelitem& item = element.Surfaces[s].Surface;
                if (item.type == OZM_TYPE_SURFACE) {
                    SetSurfaceColor(&item, element.Color[0], element.Color[1], element.Color[2]);
                }
            }
        }
        if (hole->iKind != HOLE_FEATURE || hole->iColorState != 2) {
            continue;
        }
        for (INT_PTR s = 0; s < hole->FeatureSelections.GetSize(); ++s) {
            OzmModelitem item{};
            OzmModelitem feature{};
            if (OzmSelectionModelitemGet(hole->FeatureSelections[s], &item) != 0) {
                continue;
            }
            // The selection may hold the feature itself or a piece of its geometry; in the second
            // case the owning feature is looked up.
            if (item.type == OZM_TYPE_FEATURE) {
                feature = item;
            } else if (OzmGeomitemFeatureGet(&item, &feature) != 0) {
                continue;
            }
            int type = 0;
            // Features of type 1070, and those whose type can't be read, keep their colours.
            if (OzmFeatureTypeGet(&feature, &type) != 0 || type == 1070) {
                continue;
            }
            SSurfaces surfaces;
            OzmFeatureGeomitemVisit(&feature, OZM_TYPE_SURFACE, collect, nullptr, &surfaces);
            for (const OzmModelitem& surface : surfaces.items) {
                SetSurfaceColor(&surface, hole->Color[0], hole->Color[1], hole->Color[2]);
            }
        }
    }
    CKRZ_Text::TrailLeave(kName);
}

// Writes the parameter KRZ_NOCHART to the surfaces of ignored holes and removes it from the
// others. Handling both directions lets a mark from an earlier run disappear once its hole is no
// longer ignored.
void CDlg_Config_Output_OzmUi::MarkIgnoredHoles() {
    static constexpr char16_t kName[] = u"CDlg_Config_Output_OzmUi::MarkIgnoredHoles()";
    CKRZ_Text::TrailEnter(kName);
    // Removes the mark from the item and, if the item is not a feature itself, also from the
    // feature behind its selection. Without a selection only the item is handled.
    auto unmark = [](const OzmModelitem& item, OzmSelection selection) {
        CKRZ_Parameter::Loesche(&item, u"KRZ_NOCHART");
        OzmModelitem feature{};
        if (item.type != OZM_TYPE_FEATURE && selection &&
            CKRZ_Selection::FeatureGet(selection, &feature) == 0) {
            CKRZ_Parameter::Loesche(&feature, u"KRZ_NOCHART");
        }
    };
    // An item is marked only if it has a name. An existing name is kept; an unnamed item with id
    // 57 becomes SURFACE_57. If the name is longer than 31 characters or can't be set, the item
    // stays unmarked.
    auto mark = [](OzmModelitem item) {
        char16_t name[81] = {};
        if (OzmModelitemNameGet(&item, name) != 0 || name[0] == 0) {
            const std::u16string surface_name = printf16("SURFACE_%i", item.id);
            if (surface_name.size() > 31 || OzmModelitemNameSet(&item, surface_name.c_str()) != 0) {
                return;
            }
        }
        CKRZ_Parameter::Erzeuge(&item, OZM_PARAM_STRING, u"KRZ_NOCHART", u"NOCHART", 0.0, 0);
    };
    for (INT_PTR h = 0; h < m_Holes.GetSize(); ++h) {
        const SHoleData* hole = m_Holes[h];
        for (INT_PTR e = 0; e < hole->Elements.GetSize(); ++e) {
            for (INT_PTR s = 0; s < hole->Elements[e].Surfaces.GetSize(); ++s) {
                const SInnenRotFl& surface = hole->Elements[e].Surfaces[s];
                if (!hole->iIgnore) {
                    // Surfaces of these four feature types are left alone when the hole is not
                    // ignored, so a mark on them stays. The marking branch below makes no such
                    // exception.
                    const int type = surface.iFeatType;
                    if (type != 935 && type != 1084 && type != 1097 && type != 1238) {
                        unmark(surface.Surface, surface.pSelection);
                    }
                } else {
                    mark(surface.Surface);
                }
            }
        }
        for (INT_PTR s = 0; s < hole->FeatureSelections.GetSize(); ++s) {
            OzmModelitem item{};
            if (OzmSelectionModelitemGet(hole->FeatureSelections[s], &item) != 0) {
                continue;
            }
            if (!hole->iIgnore) {
                // Selected features are unmarked here but not marked: for an ignored hole only
                // items other than features receive the parameter.
                unmark(item, hole->FeatureSelections[s]);
            } else if (item.type != OZM_TYPE_FEATURE) {
                mark(item);
            }
        }
    }
    CKRZ_Text::TrailLeave(kName);
}
