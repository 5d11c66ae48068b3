#include "coretools/build_code.h"

#include <cstdio>

namespace {
const char* const kBuildCode = "M-01-00";
}

extern "C" const char* build_code_string() {
    static char buffer[16];
    static const bool formatted = (std::snprintf(buffer, sizeof buffer, "%s", kBuildCode), true);
    (void)formatted;
    return buffer;
}
