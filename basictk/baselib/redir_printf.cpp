#include "basictk/baselib/redir_printf.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/printf.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "platform/debugger/debugger.h"

#include <cstdarg>
#include <cstdio>

namespace {

// One buffer for the whole process, unlocked: two threads writing to the debugger at once may mix.
constexpr size_t kDebuggerBufferSize = 4096;
char debugger_buffer[kDebuggerBufferSize];

int to_debugger(const char* format, va_list args) {
    const int formatted = btk_vsnprintf(debugger_buffer, kDebuggerBufferSize, format, args);
    plat::dbg::output_debug_string_a(debugger_buffer);
    return formatted;
}

int to_stream(FILE* stream, const char* format, va_list args) {
    const int written = btk_vfprintf(stream, format, args);
    btk_fflush(stream);
    return written;
}

} // namespace

extern "C" int redir_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int written =
        plat::dbg::debugger_present() ? to_debugger(format, args) : to_stream(btk_stdout(), format, args);
    va_end(args);
    return written;
}

extern "C" int redir_fprintf(FILE* stream, const char* format, ...) {
    if (stream == nullptr) {
        return -1;
    }
    va_list args;
    va_start(args, format);
    const int written = stream == btk_stderr() && plat::dbg::debugger_present()
                            ? to_debugger(format, args)
                            : to_stream(stream, format, args);
    va_end(args);
    return written;
}
