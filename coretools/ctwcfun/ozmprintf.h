// The legacy formatter engine of the legacy running mode: walks the format itself, formats one
// conversion at a time with the C runtime's formatter and reaches the text layer through a record
// of operations.
#pragma once

#include <cstdarg>

struct ozmprintf_ops {
    // Wide text to multibyte text into a buffer of the given bytes.
    char* (*wcs_to_mbs)(char* output, const char16_t* text, int capacity);
    // Cuts the text to the precision of the conversion; may be null.
    void (*precision_cut)(const char* conversion, char* text);
    // Rewrites the separators of a path; may be null.
    void (*path_rewrite)(char* path, int directory);
    // Bytes of the character at the position.
    int (*char_length)(const char* position, int limit);
};

// The operations that ct_vsprintf and ct_printf pass.
const ozmprintf_ops* ozmprintf_default_ops();

// Output or null as ct_vsprintf; null for a conversion the engine does not know (after the abort).
char* ozmprintf_engine(char* output, const char* format, const ozmprintf_ops* ops, va_list args);
