// Formatted-text fronts of the base library: narrow results in a per-thread ring of buffers, output
// to standard output, wide results from narrow formats, and scanning. The grammar is the system's
// own printf engine's (%ws and %S take char16_t text, %I64d ...), so the compiler's printf checks do
// not apply.
#pragma once

#include <cstdarg>

extern "C" {

// Formats into the output (which must be large enough) and returns it; without an output, into a
// ring slot of the calling thread that stays valid for the next eight calls. Null when the legacy
// engine fails.
char* ct_sprintf(char* output, const char* format, ...);
char* ct_vsprintf(char* output, const char* format, va_list args);
// The Unicode running mode's formatter over the ring.
char* ct_ring_vsprintf(char* output, const char* format, va_list args);
// Writes the formatted text to standard output; the number of bytes written, 0 when formatting gave
// nothing.
int ct_printf(const char* format, ...);
// Wide output from a narrow format (in which %s, as in every wide format, takes wide text); the
// unit count.
int ct_swprintf(char16_t* output, const char* format, ...);
// Items assigned.
int ct_sscanf(const char* input, const char* format, ...);
int ct_vsscanf(const char* input, const char* format, va_list args);
int ct_swscanf(const char16_t* input, const char* format, ...);
}
