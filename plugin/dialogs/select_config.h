// CDlg_Select_Config_OzmUi: the choice among the configuration directories
// that TVQ_USER_CONFIG_PATH lists.
#pragma once

class CDlg_Select_Config_OzmUi {
public:
    virtual ~CDlg_Select_Config_OzmUi() = default;

    // 0 when no choice is needed or one was made; non-zero when the user cancels.
    static int SelectConfig();
};
