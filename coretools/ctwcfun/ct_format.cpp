#include "coretools/ctwcfun/ct_format.h"

#include <cstdarg>
#include <cstdio>

extern "C" int ct_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    int written = std::vprintf(format, args);
    va_end(args);
    return written < 0 ? 0 : written;
}

extern "C" char* ct_sprintf(char* output, const char* format, ...) {
    if (!output) {
        return nullptr;
    }
    va_list args;
    va_start(args, format);
    std::vsprintf(output, format, args);
    va_end(args);
    return output;
}
