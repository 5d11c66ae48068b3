// CDlg_Config_Output_OzmUi: the output dialog of one chart run. This unit holds the choice of the
// chart's coordinate system and, in a drawing, its view: taken by name or as the model's first one
// when the options say so, otherwise picked by the user; a picked view brings the coordinate system
// its charts were made with.
#pragma once

#include "plugin/ui/dialog.h"
#include "toolkit/api/ozm_types.h"

class CDlg_Config_Output_OzmUi : public CKRZ_OzmeDialog {
public:
    CDlg_Config_Output_OzmUi() = default;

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

private:
    int TakeSelection(const OzmModelitem& item);
    int CopyInto(OzmSelection from);
};

// The dialog of the running chart; its callbacks reach it through this pointer.
extern CDlg_Config_Output_OzmUi* g_pDlg_Ui;
