/*
 * Runs the hole chart for one coordinate system, from finding the holes to writing the tables and
 * files. InitNew reads the view and directions, calls Recognize to fill the hole list, builds a
 * page for the tables and then either shows the dialog or goes straight to Apply. Apply creates or
 * updates the drawing tables, writes the output files and marks the holes, with Chart handing the
 * shared state to the table writer. Apply and Cancel both end in Cleanup, which deletes the holes,
 * so whatever needs them must run before it.
 */
#include "plugin/dialogs/config_output.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/dialogs/table_page.h"
#include "plugin/dialogs/user_select.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/toolkit/language.h"
#include "plugin/toolkit/ozme.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// The two filter states are static, so they carry over from one dialog to the next within a
// session.
int CDlg_Config_Output_OzmUi::s_iShowIgnored = 0;
int CDlg_Config_Output_OzmUi::s_iShowErrors = 0;
// Optional hook: InitNew tests it for null before the call.
int (*CDlg_Config_Output_OzmUi::s_pExcludeShow)(int) = nullptr;

namespace {

constexpr int kCsysColour = 19;

// Closing the window ends the run like Cancel, but undoes nothing: the command frees the lists.
void close_output_dialog(char* dialog, char*, OzmAppData) {
    OzmUIDialogExit(dialog, OZM_TK_USER_ABORT);
}

// The buttons hooked on the host components reach the dialog through its object.
CDlg_Config_Output_OzmUi* dialog_of(OzmAppData data) {
    return static_cast<CDlg_Config_Output_OzmUi*>(data);
}
void on_change_output(char*, char*, OzmAppData data) {
    dialog_of(data)->OnChangeOutput();
}
void on_change_direction(char*, char*, OzmAppData data) {
    dialog_of(data)->OnChangeDirection();
}
void on_create_axis(char*, char*, OzmAppData data) {
    // The first flag asks for an axis, the second for a point.
    dialog_of(data)->CreateAxisOrPoint(1, 0);
}
void on_create_point(char*, char*, OzmAppData data) {
    dialog_of(data)->CreateAxisOrPoint(0, 1);
}
void on_create_point_and_axis(char*, char*, OzmAppData data) {
    dialog_of(data)->CreateAxisOrPoint(1, 1);
}
void on_ignore(char*, char*, OzmAppData data) {
    dialog_of(data)->OnIgnore();
}

// Goes from the selection to its model item and on to the feature that made it. If either step
// fails, nothing is deleted.
void delete_created_csys(OzmSelection csys, OzmMdl model) {
    OzmModelitem item{};
    OzmModelitem feature{};
    if (OzmSelectionModelitemGet(csys, &item) == 0 && OzmGeomitemFeatureGet(&item, &feature) == 0) {
        const int options[] = {6};
        OzmFeatureDelete(model, &feature.id, 1, options, 1);
    }
}

void exit_dialog(CKRZ_Value& name, int status) {
    OzmUIDialogExit(name.GetUtf8(), status);
}

} // namespace

// After Apply or Cancel the lists are already empty, and this second Cleanup finds nothing to
// free.
CDlg_Config_Output_OzmUi::~CDlg_Config_Output_OzmUi() {
    Cleanup();
}

// The base creates the dialog first, as the children are looked up by name afterwards. Its status
// is returned at the end, after the actions have been hooked up in any case.
int CDlg_Config_Output_OzmUi::CreateOzmEDialog() {
    const int status = CKRZ_OzmeDialog::CreateOzmEDialog();
    m_pMainTab = FindChild(u"main_tab");
    m_pShowIgnored = dynamic_cast<CKRZ_UICheckbutton*>(FindChild(u"check_show_ignored"));
    m_pShowErrors = dynamic_cast<CKRZ_UICheckbutton*>(FindChild(u"check_show_errors"));
    m_pMainTabLayout = FindChild(u"main_tab_layout");
    m_pMainTable = dynamic_cast<CKRZ_UITable*>(FindChild(u"main_table"));
    m_pFooterLayout = FindChild(u"footer_layout");
    m_pMessageList = FindChild(u"hc_message_list");
    m_pHelp = FindChild(u"help_btn");
    m_pOk = FindChild(u"ok_btn");
    m_pCancel = FindChild(u"cancel_btn");

    const std::string dialog = m_DialogName.GetUtf8();
    OzmUIDialogCloseActionSet(dialog.c_str(), close_output_dialog, this);
    OzmUIDialogAboveactivewindowSet(dialog.c_str(), 1);
    OzmUICheckbuttonActivateActionSet(dialog.c_str(), "change_ozmeoutput", on_change_output, this);
    const struct {
        const char* name;
        OzmUIAction action;
    } buttons[] = {{"change_direction", on_change_direction},
                   {"create_axis", on_create_axis},
                   {"create_point", on_create_point},
                   {"create_point_and_axis", on_create_point_and_axis},
                   {"ignore", on_ignore}};
    for (const auto& button : buttons) {
        OzmUIPushbuttonActivateActionSet(dialog.c_str(), button.name, button.action, this);
    }
    if (m_pMainTable) {
        m_pMainTable->m_bSortOnColumnSelect = true;
    }
    InitHoleTable();
    return status;
}

void CDlg_Config_Output_OzmUi::OnAction(CKRZ_TKUIComponent* source, int kind) {
    if (!source) {
        return;
    }
    if (source == m_pShowIgnored || source == m_pShowErrors) {
        // A missing button leaves its state as it was. Both lists are then filled again under the
        // new filter.
        s_iShowIgnored = m_pShowIgnored ? m_pShowIgnored->GetState() : s_iShowIgnored;
        s_iShowErrors = m_pShowErrors ? m_pShowErrors->GetState() : s_iShowErrors;
        FillMainList();
        FillTables();
    } else if (kind == KRZ_EVENT_SELECT && m_pMainTable &&
               (source == m_pMainTable || source->m_pParent == m_pMainTable)) {
        TableSelectionChanged(m_pMainTable);
    } else if (kind == KRZ_EVENT_SELECT && source == m_pMessageList) {
        HighlightSelectedElements();
    } else if (source == m_pOk) {
        Apply();
    } else if (source == m_pCancel) {
        Cancel();
    } else if (kind == KRZ_EVENT_SELECT) {
        // The pages are created at run time and have no member of their own, so a selection that
        // nothing above claimed is searched for among them.
        for (CKRZ_UITable* page : m_Pages) {
            if (source == page || source->m_pParent == page) {
                TableSelectionChanged(page);
                return;
            }
        }
    }
}

// Prepares the run and returns 0 once the dialog is shown or the output is done. The order
// matters: the directions must be known before Recognize, the holes before the tables, and the
// tables before their pages and lists.
int CDlg_Config_Output_OzmUi::InitNew() {
    SetRunTitle();
    // Outside drawings a coordinate system has no view, and none is needed.
    m_pView = nullptr;
    if (int status = OzmSelectionViewGet(m_Csys, &m_pView); status != 0 && m_iMode == OZM_MDL_DRAWING) {
        return status;
    }
    m_bDirectionsKnown = false;
    if (m_iMode == OZM_MDL_DRAWING) {
        if (int status = OzmDrawingViewNameGet(m_pCurrent, m_pView, m_szViewName)) {
            return status;
        }
        int view_sheet = 0;
        int current_sheet = 0;
        if (int status = OzmDrawingViewSheetGet(m_pCurrent, m_pView, &view_sheet)) {
            return status;
        }
        if (int status = OzmDrawingCurrentSheetGet(m_pCurrent, &current_sheet)) {
            return status;
        }
        // The sheet of the chosen view is made current, so that the view is on screen.
        if (view_sheet != current_sheet) {
            if (int status = OzmDrawingCurrentSheetSet(m_pCurrent, view_sheet)) {
                return status;
            }
            OzmWindowRefit(m_iWindow);
        }
        if (int status = CUtilities::GetViewIDFromSelection(m_pCurrent, m_Csys, &m_iViewId)) {
            return status;
        }
        CExtdata* link = CExtdata::Instance();
        CExtdata::Init(link, m_pCurrent);
        // An earlier table of the same view can hold the directions in its slot name's value, in
        // which case they preset the choice below. The first slot that fits the view ends the
        // search, even when its value cannot be read.
        if (g_Options.DIR_DEFAULT == 0) {
            for (const std::u16string& name : link->m_SlotNames) {
                int view = -1;
                int table = -1;
                if (name.rfind(u"tab_", 0) != 0 || !CExtdata::TableSlotNumbers(name, &view, &table) ||
                    view != m_iViewId) {
                    continue;
                }
                char16_t value[81] = {};
                int flags[7] = {};
                if (CExtdata::SlotRead(&link->m_Class, name.c_str(), value, 81) == 0 &&
                    CUtilities::ParseDirections(value, flags) == 0) {
                    std::copy(std::begin(flags), std::end(flags), m_ChartDirections);
                    m_bDirectionsKnown = true;
                }
                break;
            }
        }
    } else {
        // Outside a drawing the view number is 0, unless the coordinate system was created for
        // this run and already brought one.
        m_iViewId = m_bCsysCreated ? m_iViewId : 0;
        m_szViewName[0] = 0;
    }

    OzmModelitem item{};
    if (int status = OzmSelectionModelitemGet(m_Csys, &item)) {
        return status;
    }
    m_pModel = item.owner;
    OzmModelitemNameGet(&item, m_szCsysName);
    OzmMdlNameGet(m_pModel, m_szModelName);
    if (m_iMode != OZM_MDL_DRAWING) {
        // Without a view the model's name takes the place of the view name.
        btk::u16::copy(m_szViewName, 32, btk::u16::view(m_szModelName));
    }
    OzmSelectionHighlight(m_Csys, kCsysColour);
    OzmWindowRefresh(m_iWindow); // a refresh keeps the highlight

    // A request brings its own directions and format name, so the user is not asked. A name that
    // none of the formats carries ends the run with OZM_TK_E_NOT_FOUND.
    if (m_pRequest) {
        std::copy(std::begin(m_pRequest->directions), std::end(m_pRequest->directions), m_ChartDirections);
        m_iDefaultFormat = -1;
        for (INT_PTR f = 0; f < m_Formats.GetSize(); ++f) {
            if (btk::u16::view(m_Formats[f].szTitle) == m_pRequest->format) {
                m_iDefaultFormat = int(f);
                break;
            }
        }
        if (m_iDefaultFormat < 0) {
            return OZM_TK_E_NOT_FOUND;
        }
    } else {
        CDlg_User_Select_OzmUi choice;
        choice.SetResourceName(u"tvq_user_select");
        choice.m_pFormats = &m_Formats;
        choice.m_pChartCsys = &m_Csys;
        if (m_bDirectionsKnown) {
            std::copy(std::begin(m_ChartDirections), std::end(m_ChartDirections), choice.m_iDirections);
        }
        const int created = choice.CreateOzmEDialog();
        // OZM_TK_CONTINUE from the creation counts as an answer without the dialog being shown,
        // and the values already in the choice are taken. Any other nonzero status is handled like
        // a cancel by the user.
        const int answer = created == 0 ? choice.Show() : (created == OZM_TK_CONTINUE ? 0 : created);
        if (answer != 0) {
            CKRZ_Text::MessageDisplay(u"benutzerabbruch", g_szMsgFile);
            exit_dialog(m_DialogName, OZM_TK_USER_ABORT);
            return OZM_TK_USER_ABORT;
        }
        std::copy(std::begin(choice.m_iDirections), std::end(choice.m_iDirections), m_ChartDirections);
        m_iDefaultFormat = choice.m_iChosenFormat;
    }

    // On failure the holes found so far stay in the list; Cleanup frees them later.
    if (int status = Recognize()) {
        return status;
    }
    if (m_Holes.GetSize() == 0) {
        FileData::LogWrite(u"  NOTHING FOUND - CANCEL");
        CKRZ_Text::MessageDisplay(u"no_holes_found", g_szMsgFile);
        exit_dialog(m_DialogName, OZM_TK_E_NOT_FOUND);
        return OZM_TK_E_NOT_FOUND;
    }

    CKRZ_Text::MessageDisplay(u"prepare_dialog", g_szMsgFile);
    GetTablesForNewHoles();
    CreateTablePages();
    CKRZ_Text::MessageDisplay(u"prepare_main_list", g_szMsgFile);
    FillMainList();
    CKRZ_Text::MessageDisplay(u"prepare_table_lists", g_szMsgFile);
    FillTables();
    // Holes can be found and still give no row in the main list; that ends the run like finding
    // none.
    if (!m_pMainTable || m_pMainTable->GetRowCount() <= 0) {
        CKRZ_Text::MessageDisplay(u"no_holes_found", g_szMsgFile);
        exit_dialog(m_DialogName, OZM_TK_E_NOT_FOUND);
        return OZM_TK_E_NOT_FOUND;
    }

    OzmSelectionHighlight(m_Csys, kCsysColour);
    OzmWindowRefresh(m_iWindow); // a refresh keeps the highlight
    if (g_Options.SHOW_DIALOG) {
        SetState(KRZ_STATE_SHOW);
        if (g_Options.HIGHLIGHT_EXCLUDED_GEOMETRY == 1 && s_pExcludeShow && s_pExcludeShow(10) == 0) {
            CKRZ_Text::MessageDisplay(u"exclude_show", g_szMsgFile);
        }
        CKRZ_Text::MessageDisplay(u"fertig", g_szMsgFile);
        FileData::LogWrite(u"\nOPEN DIALOG");
        FileData::LogWrite(u"-----------");
    } else {
        // Without the dialog the output follows at once, as if OK had been pressed.
        Apply();
    }
    return 0;
}

// Collects the holes in a temporary array of pointers and then moves them to m_Holes, which owns
// them from there on. The searches run in a lambda, so that each early return still passes through
// the transfer and the freeing below.
int CDlg_Config_Output_OzmUi::Recognize() {
    OzmArray holes = nullptr;
    if (int status = OzmArrayAlloc(0, sizeof(SHoleData*), 1, &holes)) {
        return status;
    }
    CGeometrie geo;
    int status = [&]() -> int {
        if (int s = geo.Init(m_Csys, &holes, &m_HoleTypes, m_ChartDirections,
                             m_iMode == OZM_MDL_DRAWING ? m_pCurrent : nullptr)) {
            FileData::LogWrite(u"  FAILED Geo.Init()");
            return s;
        }
        // Only a cancel by the user stops the search here; another failure still leaves the hole
        // features and the remaining holes to be looked at.
        if (geo.AlleUDFsErmittlen() == OZM_TK_USER_ABORT) {
            return OZM_TK_USER_ABORT;
        }
        int count = 0;
        OzmArraySizeGet(holes, &count);
        CKRZ_Text::MessageDisplay(u"fertig", g_szMsgFile);
        if (count == 0) {
            CKRZ_Text::MessageDisplay(u"no_udfs_found", g_szMsgFile);
            FileData::LogWrite(u"  NO UDFS FOUND");
        }
        if (geo.AddHoleFeatures() == OZM_TK_USER_ABORT) {
            return OZM_TK_USER_ABORT;
        }
        if (!g_Options.STAVOLEN && geo.CollectAllHoles() == OZM_TK_USER_ABORT) {
            return OZM_TK_USER_ABORT;
        }
        CKRZ_Text::MessageDisplay(u"fertig", g_szMsgFile);
        return geo.CheckAllHoles();
    }();
    geo.Clear();
    int count = 0;
    // The pointers are taken over even after a failure or a cancel, since otherwise nobody would
    // delete the holes.
    if (OzmArraySizeGet(holes, &count) == 0) {
        for (int i = 0; i < count; ++i) {
            m_Holes.Add(static_cast<SHoleData**>(holes)[i]);
        }
    }
    // This frees the array of pointers, not the holes they point to.
    OzmArrayFree(&holes);
    return status;
}

// Copies the dialog's state into the context that the table writer works on. The context points
// into m_Tables and m_PageViews, so it must be built again when either list changes.
SChartContext& CDlg_Config_Output_OzmUi::Chart() {
    SChartContext& chart = m_Chart;
    chart.iHoleNumber = m_iHoleNumber;
    chart.iViewId = m_iViewId;
    btk::u16::copy(chart.szViewName, 81, btk::u16::view(m_szViewName));
    btk::u16::copy(chart.szModelName, 81, btk::u16::view(m_szModelName));
    btk::u16::copy(chart.szCsysName, 81, btk::u16::view(m_szCsysName));
    chart.bInDrawing = m_iMode == OZM_MDL_DRAWING ? 1 : 0;
    chart.pDrawing = chart.bInDrawing ? m_pCurrent : nullptr;
    chart.pView = m_pView;
    chart.Csys = m_Csys;
    chart.pModel = m_pModel;
    chart.dDrawingScale = m_dDrawingScale;
    // Without a height of its own the context keeps the one it had.
    if (m_dTableTextHeight > 0) {
        chart.dTextHeight = m_dTableTextHeight;
    }
    std::copy(std::begin(m_ChartDirections), std::end(m_ChartDirections), chart.iDirections);
    m_PageViews.clear();
    chart.Tables.clear();
    // Tables and pages belong together by index; a table without a page is left out.
    for (INT_PTR t = 0; t < m_Tables.GetSize() && t < INT_PTR(m_Pages.size()); ++t) {
        // Each view is held by its own pointer, so its address stays valid while the vector grows.
        m_PageViews.push_back(std::make_unique<COutputTablePage>(m_Pages[t]));
        chart.Tables.push_back({&m_Tables[t], m_PageViews.back().get()});
    }
    m_Tabelle.m_pChart = &chart;
    m_Tabelle.m_Holes = m_Holes;
    m_Tabelle.m_Model = m_pModel;
    return chart;
}

// Does the output and closes the dialog with 0. Tables and files come first, then the marks in the
// model, and the holes are freed only after that.
int CDlg_Config_Output_OzmUi::Apply() {
    SetState(KRZ_STATE_HIDE);
    SChartContext& chart = Chart();
    for (double& corner : chart.LastTableCorner) {
        corner = 9999999.0;
    }
    const bool drawing = m_iMode == OZM_MDL_DRAWING;
    if (drawing) {
        // Remembers the drawing's text height, which is put back after the last table.
        CUtilities::SetDrawingTextHeightLog(m_pCurrent, m_dOldTextHeight, &m_dTableTextHeight);
        if (m_dTableTextHeight > 0) {
            chart.dTextHeight = m_dTableTextHeight;
        }
        // The first table needs both of its points picked; later ones can follow from the table
        // before.
        chart.bPickStart = chart.bPickEnd = 1;
        int created = 0;
        for (INT_PTR t = 0; t < m_Tables.GetSize() && t < INT_PTR(chart.Tables.size()); ++t) {
            SOutputTable* table = &m_Tables[t];
            CHoleListPage* page = chart.Tables[t].pPage;
            chart.pTable = table;
            // The id -1 means that the table is not in the drawing yet. Any other table is updated
            // where it stands.
            if (table->iTableId == -1) {
                int status = m_Tabelle.CreateTable(page, table, &chart, 0);
                // OZM_TK_CONTINUE asks for another try, which is made once and with both points
                // picked anew.
                if (status == OZM_TK_CONTINUE) {
                    chart.bPickStart = chart.bPickEnd = 1;
                    status = m_Tabelle.CreateTable(page, table, &chart, 0);
                }
                if (status != 0) {
                    // A table that was not created is passed over together with the arranging
                    // below, so the next one starts with the pick flags as they are.
                    continue;
                }
                CUtilities::PlaceSymbols(m_pCurrent, m_Csys, m_pView, m_iViewId);
                ++created;
            } else {
                m_Tabelle.UpdateTables(page, table, &chart);
            }
            // The next table starts where the last one ended, lowered by the gap. A gap of 10 at
            // scale 0.5 is 20, so a corner at y 100 gives a start at 80. If the end point lies at
            // 90, the start has passed it and new points are picked, unless one pick is to serve
            // for all.
            if (g_Options.TABLES_AUTO_ARRANGE == 1 && created > 0) {
                std::copy(std::begin(chart.LastTableCorner), std::end(chart.LastTableCorner),
                          chart.StartPoint);
                chart.StartPoint[1] -= g_Options.ARRANGE_TABLES / m_dDrawingScale;
                const bool again =
                    g_Options.ONE_PICK_PLACEMENT != 1 && chart.StartPoint[1] < chart.EndPoint[1];
                chart.bPickStart = chart.bPickEnd = again ? 1 : 0;
            }
        }
        // The context counts on its own copy of the hole number, so the count is brought back
        // before it is stored in the drawing.
        m_iHoleNumber = chart.iHoleNumber;
        CUtilities::SetMaxId(m_pCurrent, g_Options.START_WITH_ZERO, m_iViewId, m_iHoleNumber);
        CUtilities::SetMaxChar(m_pCurrent, m_cMaxTableChar);
        CUtilities::SetDrawingTextHeight(m_pCurrent, m_dOldTextHeight);
    }
    m_Tabelle.WriteTabFile(&chart);
    m_Tabelle.WriteNcFile(&chart);
    if (drawing) {
        CTabelle::WriteDrwFile(m_pCurrent, &m_Formats);
    }
    // Reads the cells of the page, so it must run before Cleanup empties the pages. Its status is
    // not used here.
    CollectChartValues();
    ColorHoles();
    MarkIgnoredHoles();
    SetAxesAndPoints();
    if (g_Options.HIGHLIGHT_HOLES) {
        for (INT_PTR h = 0; h < m_Holes.GetSize(); ++h) {
            const SHoleData* hole = m_Holes[h];
            // A hole with surface flags that is not in the output keeps its look. For the others
            // ignored comes before output, and what is neither gets the error colour.
            if (hole->iSurfaceFlags && !hole->iOutput) {
                continue;
            }
            const int colour = hole->iIgnore   ? g_Options.HIGHLIGHT_COLOR_IGNORED
                               : hole->iOutput ? g_Options.HIGHLIGHT_COLOR_OK
                                               : g_Options.HIGHLIGHT_COLOR_ERROR;
            HighliteOzmEHole(hole, colour);
        }
    }
    // From here on no hole, table or page may be used. The coordinate system's selection is not
    // freed by Cleanup and still serves the deletion below.
    Cleanup();
    if (m_bCsysCreated == 1 && m_iMode == OZM_MDL_PART) {
        delete_created_csys(m_Csys, m_pModel);
    }
    if (drawing) {
        OzmExtdataClass extdata_class{};
        if (CKRZ_OzmE::Extdata::ClassRegister(m_pCurrent, u"krz_hc", &extdata_class) == 0) {
            CExtdata::SlotWrite(&extdata_class, u"KRZ_VERSION", u"1000000");
        }
    }
    // Types and formats are kept while more coordinate systems follow: with three systems they
    // stay after index 0 and 1 and are freed after index 2.
    if (m_iCsysCount == 0 || m_iCsysIndex + 1 == m_iCsysCount) {
        FreeConfiguration();
    }
    if (drawing) {
        OzmDrawingTablesUpdate(m_pCurrent);
    }
    // The repaint is left out when holes are highlighted, so that their marks stay visible.
    if (!g_Options.HIGHLIGHT_HOLES) {
        OzmWindowRepaint(m_iWindow);
    }
    CKRZ_Text::MessageDisplay(u"fertig", g_szMsgFile);
    return OzmUIDialogExit(m_DialogName.GetUtf8(), 0);
}

void CDlg_Config_Output_OzmUi::SetRunTitle() {
    char16_t text[256];
    char16_t ok[256];
    std::u16string title;
    // Any mode other than 1 and 2 counts as a drawing here.
    const bool in_drawing = m_iMode != 1 && m_iMode != 2;
    g_GuiLanguage.GetText(in_drawing ? u"create_tables" : u"export_tables", text);
    title = text;
    // In a run over three systems the title ends in 1/3 and the button reads Next for index 0; at
    // index 2 they are 3/3 and OK.
    const bool not_last = in_drawing && m_iCsysCount > 0 && m_iCsysIndex < m_iCsysCount - 1;
    g_GuiLanguage.GetText(not_last ? u"Next" : u"OK", ok);
    if (in_drawing && m_iCsysCount > 0) {
        title +=
            u" " + btk::u16::widen(std::to_string(m_iCsysIndex + 1) + "/" + std::to_string(m_iCsysCount));
    }
    SetText(title.c_str());
    if (m_pOk) {
        m_pOk->SetText(ok);
    }
}

// Ends the run without output. Unlike Apply it deletes a created coordinate system in every mode
// and frees the configuration even when more systems were due.
int CDlg_Config_Output_OzmUi::Cancel() {
    const std::string dialog = m_DialogName.GetUtf8();
    SetState(KRZ_STATE_HIDE);
    Cleanup();
    if (m_bCsysCreated == 1) {
        delete_created_csys(m_Csys, m_pModel);
    }
    m_iCsysIndex = 0; // a run over several systems stops
    m_iCsysCount = 0;
    FreeConfiguration();
    OzmWindowRepaint(m_iWindow);
    CKRZ_Text::MessageDisplay(u"benutzerabbruch", g_szMsgFile);
    return OzmUIDialogExit(dialog.c_str(), OZM_TK_USER_ABORT);
}

// Frees what belongs to one run, but not the types and formats, which the next coordinate system
// still needs. It can be called again at any time, as each list is left empty.
void CDlg_Config_Output_OzmUi::Cleanup() {
    m_Tables.RemoveAll();
    for (CKRZ_UITable* page : m_Pages) {
        page->DeleteChildren();
    }
    m_Pages.clear();
    // The page views and the context point to the tables and pages dropped above, so they go with
    // them.
    m_PageViews.clear();
    m_Chart.Tables.clear();
    // The table writer holds the same hole pointers; its list is emptied before the holes are
    // deleted.
    m_Tabelle.m_Holes.RemoveAll();
    m_TypeNames.RemoveAll();
    m_Diameters.RemoveAll();
    for (INT_PTR h = 0; h < m_Holes.GetSize(); ++h) {
        SHoleData* hole = m_Holes[h];
        for (INT_PTR s = 0; s < hole->FeatureSelections.GetSize(); ++s) {
            // The selections must be freed one by one while the hole still exists, because its
            // deletion below takes the list away.
            OzmSelectionFree(&hole->FeatureSelections[s]);
        }
        hole->FeatureSelections.RemoveAll();
        delete hole;
    }
    m_Holes.RemoveAll();
    // It can point to one of the holes just deleted.
    m_pCurrentHole = nullptr;
}

// Separate from Cleanup, because these lists are shared by all coordinate systems of a run.
void CDlg_Config_Output_OzmUi::FreeConfiguration() {
    m_HoleTypes.RemoveAll();
    m_Formats.RemoveAll();
}

// Hands the finished table to the caller of a requested run, as column names and rows of cell
// texts. Without a request there is nothing to do and the result is 0. Exactly one table with a
// valid format is expected; anything else gives an error and leaves the request's lists untouched.
int CDlg_Config_Output_OzmUi::CollectChartValues() {
    if (!m_pRequest) {
        return 0;
    }
    if (m_Tables.GetSize() != 1 || m_Pages.empty() || !m_Pages[0] || m_iDefaultFormat < 0 ||
        m_iDefaultFormat >= m_Formats.GetSize()) {
        return OZM_TK_GENERAL_ERROR;
    }
    const STabColumnList& format = m_Formats[m_iDefaultFormat];
    CKRZ_UITable* page = m_Pages[0];
    const int columns = page->GetColumnCount();
    // The page has one column more than the format, for the hole's state: five format columns need
    // six on the page.
    if (columns != format.Columns.GetSize() + 1) {
        return OZM_TK_GENERAL_ERROR;
    }
    for (INT_PTR c = 0; c < format.Columns.GetSize(); ++c) {
        m_pRequest->columns.emplace_back(format.Columns[c].szName);
    }
    const int rows = page->GetRowCount();
    char16_t text[256];
    for (int r = 0; r < rows; ++r) {
        std::vector<std::u16string>& row = m_pRequest->rows.emplace_back();
        for (int c = 1; c < columns; ++c) { // column 0 shows the hole's state
            // The buffer is used again for each cell, so the text is copied into the row at once.
            row.emplace_back(page->GetCellText(r, c, text));
        }
    }
    return 0;
}
