// Formatted output of the libraries' diagnostics, in the system's own printf
// grammar (wide strings as char16_t, %I64d ...): to the attached debugger when
// there is one, else to the runtime's stream, flushed at once.
#pragma once

#include <cstdio>

extern "C" {

// Standard output, or the debugger (cut to 4095 bytes). The number of bytes
// formatted, or -1 when the output failed.
int redir_printf(const char* format, ...);
// The stream, flushed; standard error goes to the debugger when one is
// attached. The number of bytes formatted, or -1.
int redir_fprintf(FILE* stream, const char* format, ...);
}
