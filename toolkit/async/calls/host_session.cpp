#include "toolkit/async/calls/host_session.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/async/rpc_table.h"

namespace {

bool unicode_enabled = true;
int host_run_mode = 0;

} // namespace

extern "C" int tk_uinit_unicode_check() {
    OzmBoolean enabled = 1;
    int status = OzmToolkitUnicodeencodingIsEnabled(&enabled);
    if (status == 0 && !enabled) {
        unicode_enabled = false;
    }
    return status;
}

extern "C" bool tk_uinit_unicode_enabled() {
    return unicode_enabled;
}

extern "C" int tk_uinit_run_mode_set() {
    int mode = 0;
    if (OzmRunmodeGet(&mode) != 0) {
        return -1;
    }
    host_run_mode = mode;
    return 0;
}

extern "C" int tk_uinit_run_mode_get() {
    return host_run_mode;
}

extern "C" int rpc_sync_unicode_mode() {
    if (!rpc_row_is_set_up(0) || rpc_client_mode_is_prod(0)) {
        return 0;
    }
    const int status = tk_uinit_unicode_check();
    if (!unicode_enabled && btk_unicode_enabled()) {
        btk_unicode_disable();
    }
    return status;
}

extern "C" int rpc_sync_run_mode() {
    if (tk_uinit_run_mode_set() != 0) {
        return -1;
    }
    // A change this side may not make is refused by the run mode itself.
    run_mode_set(host_run_mode);
    // Under a run mode a serious error raises a signal for the session to catch, rather than exiting.
    if (host_run_mode != 0) {
        serious_error_signal_mode_set(1);
    }
    return 0;
}
