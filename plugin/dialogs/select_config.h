// CDlg_Select_Config_OzmUi: the choice among the configuration directories that
// TVQ_USER_CONFIG_PATH lists. The chosen one moves to the front of the variable for the rest of
// the host process, and its options are read.
#pragma once

#include "plugin/ui/dialog.h"
#include "plugin/ui/item.h"

#include <string>

class CDlg_Select_Config_OzmUi : public CKRZ_OzmeDialog {
public:
    explicit CDlg_Select_Config_OzmUi(const char16_t* list);

    // 0 when no choice is needed or one was made; -3 when the user cancels.
    static int SelectConfig();

    int CreateOzmEDialog() override;
    int FillConfigList();
    void OnAction(CKRZ_TKUIComponent* source, int kind) override;
    void OnOk();
    void OnCancel();

    std::u16string m_FullList;
    CKRZ_TKUIComponent* m_pInfo = nullptr;
    CKRZ_UIList* m_pList = nullptr;
    CKRZ_TKUIComponent* m_pOk = nullptr;
    CKRZ_TKUIComponent* m_pCancel = nullptr;
};
