/*
 * Asks the host session for its Unicode setting and run mode and keeps the answers, so that later
 * queries need no call to the host.
 */
#include "toolkit/async/host_session.h"

#include "toolkit/api/ozm_calls.h"

namespace {

bool unicode_enabled = true;
int host_run_mode = 0;

} // namespace

extern "C" int tk_uinit_unicode_check() {
    OzmBoolean enabled = 1;
    int status = OzmToolkitUnicodeencodingIsEnabled(&enabled);
    // Only a successful answer of not enabled clears the flag; after a failed call it keeps its
    // value.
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
