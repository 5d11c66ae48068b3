// Formatted output of the text layer's reports to standard output or another
// stream, in the system's own printf grammar (wide strings as char16_t, %I64d ...).
#pragma once

#include <cstdio>

extern "C" {

// The number of bytes written, or -1 when the output failed.
int redir_printf(const char* format, ...);
// Writes to the stream and flushes it; the number of bytes written, or -1.
int redir_fprintf(FILE* stream, const char* format, ...);
}
