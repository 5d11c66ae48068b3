// The program runvane: its entry prepares the standard streams and hands the
// arguments, as the system gives them, to the launch.
#include "launcher/globals.h"
#include "launcher/rvn_main.h"
#include "ui/kernel/api/ui_api.h"

#include <cstdio>

#ifdef ULMAR_PRESENT_X11
#include "launcher/log.h"
#include "launcher/ui_interface.h"
#include "platform/win/present_x11/present.h"

#include <cstdlib>
#include <cstring>

namespace {

// With a display the launcher's dialogs show on it, and a person can answer them there; without
// one, or without graphics ("-nographics"), they stay on the headless screen.
void present_on_display() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0' || plat::win::present::presenting()) {
        return;
    }
    if (plat::win::present::start(display)) {
        rvnLog("Showing the dialogs on display ", display);
    }
}

} // namespace
#endif

// The process entry: the system hands the arguments over already split into words, so no command
// line is split here.
int rvnWinMain(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
#ifdef ULMAR_PRESENT_X11
    plat::win::present::start_from_environment();
    bool graphics = true;
    for (int i = 1; i < argc; ++i) {
        graphics = graphics && std::strcmp(argv[i], "-nographics") != 0;
    }
    if (graphics) {
        uiSetBeforeShowHook(present_on_display);
    }
#endif
    ui_take_instance_handles(rvnGetInstanceHandles);
    return rvnMain(argc, argv);
}

int main(int argc, char** argv) {
    rvnExitProcess(rvnWinMain(argc, argv));
}
