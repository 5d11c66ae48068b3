// CDlg_Config_Output_OzmUi: the output dialog of one chart run: its host dialog with the components
// the run works with, the dispatch of their events, the cancel path and the freeing of the run's
// lists. The choice of the chart's coordinate system and, in a drawing, its view: taken by name or as
// the model's first one when the options say so, otherwise picked by the user; a picked view brings
// the coordinate system its charts were made with.
#pragma once

#include "platform/mfc/carray.h"
#include "plugin/config/table_formats.h"
#include "plugin/tables/output_table.h"
#include "plugin/ui/dialog.h"
#include "plugin/ui/simple.h"
#include "plugin/ui/table.h"
#include "toolkit/api/ozm_types.h"

#include <string>
#include <vector>

struct SHoleData;

// What a caller of the task interface asks of a run and gets back: the table format to use and the
// chart's directions (+X, -X, +Y, -Y, +Z, -Z, "?"); the chart's column names and rows are appended.
struct STavolixRequest {
    std::u16string format;
    int directions[7] = {};
    std::vector<std::u16string> columns;
    std::vector<std::vector<std::u16string>> rows;
};

class CDlg_Config_Output_OzmUi : public CKRZ_OzmeDialog {
public:
    // Without a request the run is one of the commands.
    explicit CDlg_Config_Output_OzmUi(STavolixRequest* request = nullptr) : m_pRequest(request) {}
    ~CDlg_Config_Output_OzmUi() override;

    // The host dialog with the close action and the components below; the status of the base's step.
    int CreateOzmEDialog() override;
    void OnAction(CKRZ_TKUIComponent* source, int kind) override;
    // The run's title and the OK button's label: export in a part or assembly, create in a drawing,
    // there with "i/n" and "Next" before the last of a run over several systems.
    void SetRunTitle();
    // Hides the dialog, frees the lists, removes a coordinate system this run made and ends the
    // dialog with -3 (and a run over several systems); the status of the exit.
    int Cancel();
    // Frees the table pages, the tables and the hole records.
    void Cleanup();
    // The request's columns and rows from the first table page; -1 unless the chart is one table of
    // the chosen format. 0 without a request.
    int CollectChartValues();

    // 0; -3 when the user aborts; -2 when the coordinate system lies in no part or assembly; -9 for
    // a pick from which a new coordinate system would be made; or a host status.
    int UserSelectCsys();
    // Runs on every candidate of the pick: 0 accept, -4 a view without a chart coordinate system.
    // stored gets the view's chart coordinate system.
    int CsysSelectFilter(OzmSelection candidate, OzmSelection* stored);
    // "<VIEWID>", "<VIEWNAME>" and "<1STCHARVIEW>" replaced in the text of 32 characters.
    int ReplaceViewPlaceholders(char16_t* text);

    int m_iViewId = 0;
    int m_iMode = 0; // the current model's type: 1 assembly, 2 part, 4 drawing
    OzmMdl m_pCurrent = nullptr;
    OzmMdl m_pModel = nullptr; // the part or assembly that owns the chart coordinate system
    int m_bCsysCreated = 0;
    char16_t m_szCsysName[32] = {};
    char16_t m_szViewName[32] = {};
    char16_t m_szModelName[32] = {};
    OzmSelection m_Csys = nullptr;
    OzmView m_pView = nullptr;
    int m_iWindow = -1;
    int m_iCsysIndex = 0; // position and total of a run over several systems; 0 and 0 for one
    int m_iCsysCount = 0;

    STavolixRequest* m_pRequest = nullptr;
    int m_iDefaultFormat = 0; // the chosen format's index in m_Formats
    CArray<STabColumnList> m_Formats;
    CArray<SHoleData*> m_Holes; // owned by the dialog
    CArray<SOutputTable> m_Tables;
    std::vector<CKRZ_UITable*> m_Pages; // one per table, in the same order
    CArray<double> m_Diameters;

    CKRZ_TKUIComponent* m_pMainTab = nullptr;
    CKRZ_UICheckbutton* m_pShowIgnored = nullptr;
    CKRZ_UICheckbutton* m_pShowErrors = nullptr;
    CKRZ_TKUIComponent* m_pMainTabLayout = nullptr;
    CKRZ_UITable* m_pMainTable = nullptr;
    CKRZ_TKUIComponent* m_pFooterLayout = nullptr;
    CKRZ_TKUIComponent* m_pMessageList = nullptr;
    CKRZ_TKUIComponent* m_pHelp = nullptr;
    CKRZ_TKUIComponent* m_pOk = nullptr;
    CKRZ_TKUIComponent* m_pCancel = nullptr;

    // The check buttons' states, kept from one run to the next while the host runs.
    static int s_iShowIgnored;
    static int s_iShowErrors;

private:
    int TakeSelection(const OzmModelitem& item);
    int CopyInto(OzmSelection from);
};

// The dialog of the running chart; its callbacks reach it through this pointer.
extern CDlg_Config_Output_OzmUi* g_pDlg_Ui;
