// The command handlers. Create, export and update prepare the output dialog with the model, the
// hole types, the table formats and the chart coordinate system, let it collect the holes and show
// it; its OK writes the chart. The handlers of the other commands come with their commands.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "plugin/base/records.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/config/table_formats.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/dialogs/config_output.h"
#include "plugin/dialogs/select_config.h"
#include "plugin/entry/hc_main.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/tools.h"
#include "plugin/ui/lists.h"
#include "plugin/ui/simple.h"
#include "toolkit/api/ozm_calls.h"

#include <string>
#include <vector>

char g_szCfgMainTab[32] = "";

namespace {

constexpr const char16_t* kCreateLog = u"HCMain::BohrtabellenErzeugenOzmUi";
constexpr const char16_t* kUpdateLog = u"HCMain::BohrtabellenAktualisierenOzmUi";
constexpr const char* kConfigPathVariable = "TVQ_USER_CONFIG_PATH";

// The trail line of a step; true when the step failed.
bool traced(const char16_t* callee, const char16_t* caller, int status) {
    CKRZ_Text::TrailResult(callee, caller, status, status != 0);
    return status != 0;
}

// The run's first steps: the configuration chosen, then the dialog object (the one an earlier run
// left behind, or a new one) named and created in the host; the first failing status, traced.
int open_output_dialog(const char16_t* caller) {
    int status = CDlg_Select_Config_OzmUi::SelectConfig();
    if (!traced(u"CDlg_Select_Config_OzmUi::SelectConfig()", caller, status)) {
        if (!g_pDlg_Ui) {
            g_pDlg_Ui = new CDlg_Config_Output_OzmUi();
        }
        CDlg_Config_Output_OzmUi::s_pExcludeShow = &HCMain::BohrtabellenExcludeShow;
        g_pDlg_Ui->SetResourceName(u"tvq_config_output");
        status = g_pDlg_Ui->CreateOzmEDialog();
        traced(u"g_pDlg_Ui->CreateOzmEDialog()", caller, status);
    }
    return status;
}

void free_output_dialog() {
    g_pDlg_Ui->Cleanup();
    delete g_pDlg_Ui;
    g_pDlg_Ui = nullptr;
}

// The hole types and the formats into the dialog; the first failing status. With a caller, an empty
// list or a failure leaves a trail line.
int read_types_and_formats(const char16_t* caller) {
    g_Options.iTolPlaceholder = 0;
    int types = 0;
    int status = FileData::ReadDefTypes(&types);
    g_pDlg_Ui->m_HoleTypes.Copy(FileData::DefTypes());
    if ((status != 0 || types < 1) && caller && traced(u"FileData::ReadDefTypes()", caller, status)) {
        return status;
    }
    if (status != 0) {
        return status;
    }
    int formats = 0;
    g_pDlg_Ui->m_Formats.RemoveAll();
    status = FileData::ReadDefTablesAll(g_pDlg_Ui->m_Formats, &formats);
    if ((status != 0 || formats < 1) && caller) {
        traced(u"FileData::ReadDefTablesAll()", caller, status);
    }
    return status;
}

bool lists_empty() {
    return g_pDlg_Ui->m_HoleTypes.GetSize() < 1 || g_pDlg_Ui->m_Formats.GetSize() < 1;
}

void clear_chart_selection() {
    if (g_pDlg_Ui->m_Csys) {
        OzmSelectionFree(&g_pDlg_Ui->m_Csys);
        g_pDlg_Ui->m_Csys = nullptr;
    }
    g_pDlg_Ui->m_bCsysCreated = 0;
}

// Yes answers "j" and "y" in either case.
bool answered_yes(const char16_t* answer) {
    const char16_t first = btk::u16::lower(answer[0]);
    return answer[0] != 0 && answer[1] == 0 && (first == u'j' || first == u'y');
}

bool update_all_sheets(OzmMdl drawing) {
    int sheets = 0;
    if (OzmDrawingSheetsCount(drawing, &sheets) != 0 || sheets <= 1 || g_Options.UPDATE_SHEET_MODUS == 0) {
        return false;
    }
    CKRZ_Text::MessageDisplay(u"updatemode_sheets", g_szMsgFile);
    char16_t answer[33] = {};
    return CKRZ_Text::MessageStringRead(answer, 32) == 0 && answered_yes(answer);
}

void free_selections(std::vector<OzmSelection>& list) {
    for (OzmSelection& selection : list) {
        OzmSelectionFree(&selection);
    }
    list.clear();
}

} // namespace

int HCMain::BohrtabellenErzeugenOzmUi(int) {
    const CKRZ_TrailScope trail(kCreateLog);
    int status = open_output_dialog(kCreateLog);
    if (status != 0) {
        return status;
    }
    CDlg_Config_Output_OzmUi& dialog = *g_pDlg_Ui;
    status = OzmWindowCurrentGet(&dialog.m_iWindow);
    if (!traced(u"OzmWindowCurrentGet()", kCreateLog, status)) {
        status = OzmMdlCurrentGet(&dialog.m_pCurrent);
        if (!traced(u"CKRZ_OzmE::Mdl::CurrentGet()", kCreateLog, status)) {
            status = OzmMdlTypeGet(dialog.m_pCurrent, &dialog.m_iMode);
            traced(u"OzmMdlTypeGet()", kCreateLog, status);
        }
    }
    if (status != 0) {
        return status;
    }
    if (dialog.m_iMode == OZM_MDL_DRAWING) {
        status =
            CUtilities::GetDrawingInfo(dialog.m_pCurrent, &dialog.m_dOldTextHeight, &dialog.m_dDrawingScale);
        if (traced(u"CUtilities::GetDrawingInfo()", kCreateLog, status)) {
            return status;
        }
        CTabelle::CheckTables(dialog.m_pCurrent);
    } else if (dialog.m_iMode != OZM_MDL_PART && dialog.m_iMode != OZM_MDL_ASSEMBLY) {
        return 0;
    }
    status = read_types_and_formats(kCreateLog);
    if (status != 0) {
        return status;
    }
    clear_chart_selection();
    status = dialog.UserSelectCsys();
    if (traced(u"g_pDlg_Ui->UserSelectCsys()", kCreateLog, status)) {
        return status;
    }
    dialog.m_iCsysIndex = 0;
    status = dialog.InitNew();
    traced(u"g_pDlg_Ui->InitNew()", kCreateLog, status);
    if (status == 0 && g_Options.SHOW_DIALOG == 1) {
        status = dialog.Show();
        traced(u"g_pDlg_Ui->Show()", kCreateLog, status);
    }
    free_output_dialog();
    return status;
}

int HCMain::BohrtabellenAktualisierenOzmUi() {
    const CKRZ_TrailScope trail(kUpdateLog);
    int status = open_output_dialog(kUpdateLog);
    if (status != 0) {
        return status;
    }
    CDlg_Config_Output_OzmUi& dialog = *g_pDlg_Ui;
    status = OzmWindowCurrentGet(&dialog.m_iWindow);
    if (status == 0) {
        status = OzmMdlCurrentGet(&dialog.m_pCurrent);
    }
    if (status == 0) {
        status = OzmMdlTypeGet(dialog.m_pCurrent, &dialog.m_iMode);
    }
    if (status == 0 && dialog.m_iMode != OZM_MDL_DRAWING) {
        status = OZM_TK_INVALID_TYPE;
    }
    if (status == 0) {
        dialog.m_iMode = OZM_MDL_DRAWING;
        status =
            CUtilities::GetDrawingInfo(dialog.m_pCurrent, &dialog.m_dOldTextHeight, &dialog.m_dDrawingScale);
    }
    if (status != 0) {
        return status;
    }
    CTabelle::CheckTables(dialog.m_pCurrent);
    status = read_types_and_formats(nullptr);
    if (status != 0 || lists_empty()) {
        return status;
    }

    std::vector<OzmSelection> charts;
    const bool all_sheets = update_all_sheets(dialog.m_pCurrent);
    int sheets = 0;
    dialog.m_iCsysCount = OzmDrawingSheetsCount(dialog.m_pCurrent, &sheets) == 0
                              ? CExtdata::CollectChartSelections(dialog.m_pCurrent, all_sheets, charts)
                              : 0;
    // The search answers the link's failure for a drawing that has never held a chart: no chart either.
    if (dialog.m_iCsysCount <= 0) {
        dialog.m_iCsysCount = 0;
        CKRZ_Text::MessageDisplay(u"no_tab_for_update", g_szMsgFile);
        free_selections(charts);
        return OZM_TK_GENERAL_ERROR;
    }
    for (std::size_t i = 0; i < charts.size(); ++i) {
        dialog.m_iCsysIndex = static_cast<int>(i);
        dialog.m_bCsysCreated = 0;
        if (dialog.m_Csys) {
            OzmSelectionFree(&dialog.m_Csys);
            dialog.m_Csys = nullptr;
        }
        status = OzmSelectionCopy(charts[i], &dialog.m_Csys);
        if (status != 0) {
            free_selections(charts);
            return status;
        }
        status = dialog.InitNew();
        if (g_Options.SHOW_DIALOG == 1) {
            if (status == 0) {
                status = dialog.Show();
            } else {
                CKRZ_Text::MessageDisplay(u"fehler", g_szMsgFile);
            }
            if (status == OZM_TK_USER_ABORT) {
                break;
            }
        }
        if (i + 1 < charts.size()) {
            status = dialog.CreateOzmEDialog();
            if (traced(u"g_pDlg_Ui->CreateOzmEDialog()", kUpdateLog, status)) {
                free_selections(charts);
                return status;
            }
        }
    }
    free_output_dialog();
    free_selections(charts);
    return 0;
}

// The configuration dialog, opened again on the page shown last for as long as it ends with a
// switch of the configuration directory; the variable comes back as it was unless OK saved.
int HCMain::BohrtabellenOptionen(const char16_t* title, int window) {
    char16_t kept_path[1000] = {};
    const bool path_was_set = CKRZ_Tools::GetEnvironmentVariable(btk::u16::widen(kConfigPathVariable).c_str(),
                                                                 kept_path, 1000) == 0;
    int status = 0;
    do {
        CDlg_Cfg_Main_OzmUi dialog;
        status = CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(&dialog.m_iReadOnly);
        if (status == OZM_TK_ABORT) {
            LogCommandEnd(title, status);
            OzmWindowActivate(window); // cosmetic; its failure changes nothing for the command
            return status;
        }
        dialog.SetResourceName(u"tvq_cfg_main");
        status = dialog.CreateOzmEDialog();
        if (traced(u"MainDlg.CreateOzmEDialog()", title, status)) {
            CKRZ_Text::TrailLeave(title);
            return status;
        }
        if (g_szCfgMainTab[0] && dialog.m_pMainTab) {
            dialog.m_pMainTab->SetSelectedName(g_szCfgMainTab);
        }
        traced(u"MainDlg.Show()", title, dialog.Show());
        const std::string page = dialog.m_pMainTab ? btk::u16::to_utf8(dialog.m_pMainTab->GetValue()) : "";
        KRZ_CopyName(g_szCfgMainTab, page.c_str(), sizeof g_szCfgMainTab);
        status = dialog.m_iExitStatus;
    } while (status == OZM_TK_CONTINUE);
    if (status != 0) {
        if (path_was_set) {
            btk_sys_setenv(kConfigPathVariable, btk::u16::narrow(btk::u16::view(kept_path)).c_str());
        }
    } else {
        // The saved configuration as the next command will read it, for the log.
        const std::u16string rule(33, u'-');
        FileData::LogWrite(rule.c_str());
        FileData::LogWrite(u"DEFINED HOLETYPES:");
        int types = 0;
        FileData::ReadDefTypes(&types);
        FileData::LogWrite(rule.c_str());
        FileData::LogWrite(u"DEFINED TABLEFORMATS:");
        CArray<STabColumnList> formats;
        int format_count = 0;
        FileData::ReadDefTablesAll(formats, &format_count);
    }
    LogCommandEnd(title, status);
    OzmWindowActivate(window);
    return status;
}
