// A toolkit application that starts a CAD session itself: it calls OzmEngineerStart with the
// command and the root folder it is given, prints the result and ends with it. With START_STATUS
// set, its start routine answers that status to the session; with SHOW_START_WORDS set, it prints
// the words it is started with.
#include "toolkit/async/app/app_services.h"
#include "toolkit/async/app/app_start.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "toolkit/async/version_skew.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

TK_MODULE_VERSION(340000000, "2019292");

namespace {

int start_status(int, char**, const char*, const char*, char**) {
    return std::atoi(std::getenv("START_STATUS"));
}

// Prints the words the start routine is given, one a line.
int show_start_words(int argc, char** argv, const char*, const char*, char**) {
    std::printf("start words=%d\n", argc);
    for (int i = 0; i < argc; ++i) {
        std::printf("start word %d=%s\n", i, argv[i] != nullptr ? argv[i] : "(none)");
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: engineer_start COMMAND ROOT\n");
        return 2;
    }
    if (std::getenv("START_STATUS") != nullptr) {
        rpc_set_app_initialize(start_status);
    } else if (std::getenv("SHOW_START_WORDS") != nullptr) {
        rpc_set_app_initialize(show_start_words);
    }
    const int result = OzmEngineerStart(argv[1], btk::u16::widen(argv[2]).c_str());
    std::printf("OzmEngineerStart=%d\n", result);
    return result;
}
