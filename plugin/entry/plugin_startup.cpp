#include "plugin/entry/plugin_startup.h"

#include <cstdlib>
#include <cstring>

extern "C" int user_initialize(int /*argc*/, char** /*argv*/, const char* /*version*/, const char* /*build*/,
                               char16_t* /*skew_message*/) {
    const char* startup = std::getenv("TVQ_STARTUP");
    if (startup && std::strcmp(startup, "NO") == 0) {
        return 0;
    }
    return 0;
}

extern "C" void user_terminate() {}
