// Until the choice dialog exists the first directory of the list is taken,
// which is the one the configuration files are read from anyway.
#include "plugin/dialogs/select_config.h"

int CDlg_Select_Config_OzmUi::SelectConfig() {
    return 0;
}
