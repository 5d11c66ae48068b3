#include "plugin/dialogs/config_output.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/holes/geometrie.h"
#include "plugin/toolkit/language.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <string>

int CDlg_Config_Output_OzmUi::s_iShowIgnored = 0;
int CDlg_Config_Output_OzmUi::s_iShowErrors = 0;
int (*CDlg_Config_Output_OzmUi::s_pExcludeShow)(int) = nullptr;

namespace {

// Closing the window ends the run like Cancel, but undoes nothing: the command frees the lists.
void close_output_dialog(char* dialog, char*, OzmAppData) {
    OzmUIDialogExit(dialog, OZM_TK_USER_ABORT);
}

} // namespace

CDlg_Config_Output_OzmUi::~CDlg_Config_Output_OzmUi() {
    Cleanup();
}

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
    if (m_pMainTable) {
        m_pMainTable->m_bSortOnColumnSelect = true;
    }
    return status;
}

void CDlg_Config_Output_OzmUi::OnAction(CKRZ_TKUIComponent* source, int) {
    if (!source) {
        return;
    }
    if (source == m_pShowIgnored) {
        s_iShowIgnored = m_pShowIgnored->GetState();
    } else if (source == m_pShowErrors) {
        s_iShowErrors = m_pShowErrors->GetState();
    } else if (source == m_pCancel) {
        Cancel();
    }
}

void CDlg_Config_Output_OzmUi::SetRunTitle() {
    char16_t text[256];
    char16_t ok[256];
    std::u16string title;
    const bool in_drawing = m_iMode != 1 && m_iMode != 2;
    g_GuiLanguage.GetText(in_drawing ? u"create_tables" : u"export_tables", text);
    title = text;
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

int CDlg_Config_Output_OzmUi::Cancel() {
    const std::string dialog = m_DialogName.GetUtf8();
    SetState(KRZ_STATE_HIDE);
    Cleanup();
    if (m_bCsysCreated == 1) {
        OzmModelitem item{};
        OzmModelitem feature{};
        if (OzmSelectionModelitemGet(m_Csys, &item) == 0 && OzmGeomitemFeatureGet(&item, &feature) == 0) {
            const int options[] = {6};
            OzmFeatureDelete(m_pModel, &feature.id, 1, options, 1);
        }
    }
    m_iCsysIndex = 0; // a run over several systems stops
    m_iCsysCount = 0;
    OzmWindowRepaint(m_iWindow);
    CKRZ_Text::MessageDisplay(u"benutzerabbruch", g_szMsgFile);
    return OzmUIDialogExit(dialog.c_str(), OZM_TK_USER_ABORT);
}

void CDlg_Config_Output_OzmUi::Cleanup() {
    m_Tables.RemoveAll();
    for (CKRZ_UITable* page : m_Pages) {
        page->DeleteChildren();
    }
    m_Pages.clear();
    m_Diameters.RemoveAll();
    for (INT_PTR h = 0; h < m_Holes.GetSize(); ++h) {
        SHoleData* hole = m_Holes[h];
        for (INT_PTR s = 0; s < hole->FeatureSelections.GetSize(); ++s) {
            OzmSelectionFree(&hole->FeatureSelections[s]);
        }
        hole->FeatureSelections.RemoveAll();
        delete hole;
    }
    m_Holes.RemoveAll();
}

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
            row.emplace_back(page->GetCellText(r, c, text));
        }
    }
    return 0;
}
