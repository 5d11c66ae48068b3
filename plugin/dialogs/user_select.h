// CDlg_User_Select_OzmUi: which hole directions a chart takes (+X, -X, +Y, -Y, +Z, -Z and the holes
// parallel to no axis) and which table format is the main one. DIR_DEFAULT can fix the directions
// and two other options can make the format choice pointless; then the dialog is not shown.
#pragma once

#include "platform/mfc/carray.h"
#include "plugin/config/table_formats.h"
#include "plugin/ui/dialog.h"
#include "plugin/ui/item.h"
#include "plugin/ui/simple.h"

// The direction flags' order.
enum : int {
    KRZ_DIR_PLUS_X,
    KRZ_DIR_MINUS_X,
    KRZ_DIR_PLUS_Y,
    KRZ_DIR_MINUS_Y,
    KRZ_DIR_PLUS_Z,
    KRZ_DIR_MINUS_Z,
    KRZ_DIR_OTHERS,
    KRZ_DIR_COUNT
};

class CDlg_User_Select_OzmUi : public CKRZ_OzmeDialog {
public:
    CDlg_User_Select_OzmUi();

    // 0 when the dialog is to be shown; -7 when nothing is left to ask.
    int CreateOzmEDialog() override;
    void OnAction(CKRZ_TKUIComponent* source, int kind) override;

    OzmSelection* m_pChartCsys = nullptr; // highlighted when the directions are fixed
    int m_iDirections[KRZ_DIR_COUNT] = {};
    const CArray<STabColumnList>* m_pFormats = nullptr; // listed by name
    int m_iChosenFormat = 0;
    CKRZ_UICheckbutton* m_pChecks[KRZ_DIR_COUNT] = {};
    CKRZ_UIOptionmenu* m_pFormatMenu = nullptr;
    CKRZ_TKUIComponent* m_pOk = nullptr;
    CKRZ_TKUIComponent* m_pCancel = nullptr;

    // The format chosen last, preselected at the next dialog while the host runs.
    static int s_iLastFormat;

private:
    void OnOk();
};
