// Until the about dialog exists only the repaint that follows it is done.
#include "plugin/dialogs/about.h"
#include "toolkit/api/ozm_calls.h"

void CDlg_Info_About_OzmUI::Run() {
    // Repainting is cosmetic; its status changes nothing for the caller.
    OzmWindowRepaint(-1);
}
