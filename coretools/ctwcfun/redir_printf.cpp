#include "coretools/ctwcfun/redir_printf.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <cstdarg>

extern "C" int redir_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int written = btk_vfprintf(btk_stdout(), format, args);
    va_end(args);
    return written;
}
