// The program runvane: its entry prepares the standard streams and hands the
// arguments, as the system gives them, to the launch.
#include "launcher/globals.h"
#include "launcher/rvn_main.h"
#include "ui/kernel/api/ui_api.h"

#include <cstdio>

#ifdef ULMAR_PRESENT_X11
#include "platform/win/present_x11/present.h"
#endif

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
#ifdef ULMAR_PRESENT_X11
    plat::win::present::start_from_environment();
#endif
    ui_take_instance_handles(rvnGetInstanceHandles);
    rvnExitProcess(rvnMain(argc, argv));
}
