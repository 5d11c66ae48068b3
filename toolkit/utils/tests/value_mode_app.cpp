// A toolkit application that starts a CAD session, asks it for the value-display mode and prints
// the answer and whether the call time-out after the question is the one before it.
#include "toolkit/async/app/app_start.h"
#include "toolkit/async/rpc_call.h"
#include "toolkit/async/version_skew.h"
#include "toolkit/utils/client/client_calls.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"

#include <cstdint>
#include <cstdio>

TK_MODULE_VERSION(340000000, "2019292");

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: value_mode_app COMMAND ROOT\n");
        return 2;
    }
    const int started = OzmEngineerStart(argv[1], btk::u16::widen(argv[2]).c_str());
    int32_t before = 0;
    int32_t before_us = 0;
    rpc_get_timeout(&before, &before_us);
    const int mode = ozm_get_value_disp_mode();
    int32_t after = 0;
    int32_t after_us = 0;
    rpc_get_timeout(&after, &after_us);
    std::printf("started=%d mode=%d timeout_kept=%d (%d s)\n", started, mode,
                before == after && before_us == after_us ? 1 : 0, after);
    // The line must reach the file also when the process is ended at its exit (a leak check does so).
    std::fflush(stdout);
    return 0;
}
