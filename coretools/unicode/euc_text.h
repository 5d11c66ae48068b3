// The legacy text forms of a Japanese session (EUC-JP bytes, the session code page's own bytes) to and
// from wide text, and the JIS X 0208 / Shift_JIS arithmetic.
#pragma once

#include <cstdint>

extern "C" {

// The caller gives room for one unit a byte (wide output) or four bytes a unit (byte output) and the
// terminator. Each returns its output.
char16_t* euc_str_to_unicode_str(char16_t* output, const char* input);
char* unicode_str_to_euc_str(char* output, const char16_t* input);
char* unicode_str_to_multibyte_str(char* output, const char16_t* input);

// JIS X 0208 row and cell bytes to Shift_JIS bytes and back, in place; a zero lead leaves both.
void jis_to_shift_jis(uint8_t* lead, uint8_t* trail);
void shift_jis_to_jis(uint8_t* lead, uint8_t* trail);
}
