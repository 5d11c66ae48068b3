// Conversion between the system's multibyte text (UTF-8) and its wide text
// (UTF-16 in char16_t), into caller buffers that must be large enough.
#pragma once

extern "C" {

// UTF-8 to UTF-16; the output, or null when the input is not valid UTF-8.
char16_t* ct_mbs_to_wcs(char16_t* output, const char* input);

// UTF-16 to UTF-8; the output, or null when the input holds a lone surrogate.
char* ct_wcs_to_mbs(char* output, const char16_t* input);
}
