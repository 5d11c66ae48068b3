// Conversion between the system's multibyte text and its wide text (UTF-16 in char16_t) in the
// running mode's encoding (UTF-8, or the session code page in the legacy running mode), into caller
// buffers that must be large enough.
#pragma once

extern "C" {

// The output, or null when the input is not valid multibyte text (the output then holds the text up
// to the fault).
char16_t* ct_mbs_to_wcs(char16_t* output, const char* input);

// The output, or null when the input holds a lone surrogate.
char* ct_wcs_to_mbs(char* output, const char16_t* input);
}
