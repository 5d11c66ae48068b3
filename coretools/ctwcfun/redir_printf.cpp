/*
 * Prints in printf style to standard output or a given stream through btk_vfprintf and returns its
 * result. The stream form gives -1 for a null stream and flushes after each call.
 */
#include "coretools/ctwcfun/redir_printf.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <cstdarg>
#include <cstdio>

extern "C" int redir_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int written = btk_vfprintf(btk_stdout(), format, args);
    va_end(args);
    return written;
}

extern "C" int redir_fprintf(FILE* stream, const char* format, ...) {
    if (stream == nullptr) {
        return -1;
    }
    va_list args;
    va_start(args, format);
    const int written = btk_vfprintf(stream, format, args);
    va_end(args);
    std::fflush(stream);
    return written;
}
