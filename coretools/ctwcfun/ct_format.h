// Formatted printing fronts of the base libraries: narrow formats to standard
// output or into a caller's buffer.
#pragma once

extern "C" {

// Writes the formatted text to standard output; the number of bytes written.
int ct_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats into the caller's buffer, which must be large enough; returns it,
// or null when no buffer is given.
char* ct_sprintf(char* output, const char* format, ...) __attribute__((format(printf, 2, 3)));
}
