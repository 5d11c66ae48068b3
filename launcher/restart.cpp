#include "launcher/restart.h"

#include "coretools/ctwcfun/ct_convert.h"
#include "launcher/globals.h"
#include "launcher/internal/sysdeps.h"
#include "launcher/log.h"

#include "platform/msgwindow/msgwindow.h"
#include "platform/restart/restart.h"

#include <cstdlib>
#include <vector>

namespace {

plat::msgwin::Window hidden_window;

void destroy_window() {
    hidden_window.destroy();
}

} // namespace

bool rvnCreateHiddenWindow() {
    switch (hidden_window.create("runvane", "OzmeMainWindow", rvnHiddenWindowProc)) {
    case plat::msgwin::Created::kOk:
        break;
    case plat::msgwin::Created::kNoClass:
        rvnLog("Failed to Register Window Class");
        return false;
    case plat::msgwin::Created::kNoWindow:
        rvnLog("Failed to Create Window");
        return false;
    }
    std::atexit(destroy_window);
    return true;
}

long rvnHiddenWindowProc(unsigned message, long /*wparam*/, long lparam) {
    switch (message) {
    case RVN_WM_CLOSE:
        rvnExitCode = static_cast<int>(lparam);
        destroy_window();
        rvnHiddenWindowProc(RVN_WM_DESTROY, 0, 0);
        return 0;
    case RVN_WM_DESTROY:
        // Only the quit message would follow, and no loop waits for it (the
        // wait ends with the child); the window itself stays, so a later
        // close request still sets the exit code.
        return 0;
    case RVN_WM_QUERYENDSESSION:
        return 1;
    case RVN_WM_ENDSESSION:
    default:
        return 0;
    }
}

void rvnRegisterRestart(rvnRestartLine& line) {
    if (!rvnRestarted) {
        line.Append("-restart");
        std::string cwd = rvn::sys::current_dir();
        if (!cwd.empty() && cwd.size() <= 1023) {
            line.Append(" " + rvnSplitterQuote(cwd));
        }
    }
    std::vector<char16_t> wide(kRestartLineSize + 1);
    if (line.text.size() >= kRestartLineSize || ct_mbs_to_wcs(wide.data(), line.text.c_str()) == nullptr) {
        rvnLog("Failed to convert sequence of multibyte characters to sequence of wide characters");
    }
    bool ok = false;
    if (!line.overflow) {
        std::string record;
        if (!rvn::sys::get_env("RVN_RESTART_RECORD", record) || record.empty()) {
            record = plat::restart::default_record("runvane");
        }
        ok = plat::restart::register_command_line(record, line.text);
    }
    if (ok) {
        rvnLog("Application registered for restart");
        return;
    }
    rvnLog("ERROR: Application failed to REGISTER for RESTART");
    rvnLog(line.overflow ? "ERROR: The specified command line is too long" : "ERROR: Internal error");
}

void rvnWaitServingWindow(plat::proc::Process& child) {
    hidden_window.wait_serving(child);
}
