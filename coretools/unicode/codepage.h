// Conversion of wide strings in the code page of the session language (the legacy running mode's
// text form): Windows code pages through ICU, Japanese through EUC, single-byte languages byte by byte.
#pragma once

#include <cstdint>

extern "C" {

// Multibyte text from wide text; form 1 writes a Japanese session's own code page instead of EUC.
// The caller's output must be large enough (4 bytes a unit and a terminator). Returns the output.
char* wstostr(char* output, const char16_t* input, int form);
// Wide text from multibyte text (one unit a byte and a terminator). Returns the output.
char16_t* strtows(char16_t* output, const char* input);
}

// The Windows code-page services this layer needs, over ICU converters (code page 0 is this
// process's own, UTF-8). The count of units or bytes written, 0 on failure with the Windows error
// code in *error (87 invalid parameter, 122 insufficient buffer, 1113 no Unicode translation).
int32_t btk_codepage_to_wide(int32_t code_page, const char* in, int32_t in_length, char16_t* out,
                             int32_t capacity, int32_t* error);
// default_char: characters the code page lacks become its default character instead of failing.
int32_t btk_codepage_from_wide(int32_t code_page, const char16_t* in, int32_t in_length, char* out,
                               int32_t capacity, bool default_char, int32_t* error);
// True for a lead byte of a double-byte code page.
bool btk_codepage_lead_byte(int32_t code_page, uint8_t byte);
