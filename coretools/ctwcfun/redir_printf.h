// Formatted output of the text layer's reports to standard output, in the
// system's own printf grammar (wide strings as char16_t, %I64d ...).
#pragma once

extern "C" {

// The number of bytes written, or -1 when the output failed.
int redir_printf(const char* format, ...);
}
