// The legacy text forms of a Japanese session (EUC-JP bytes, the session code page's own bytes) to and
// from wide text, the JIS X 0208 / Shift_JIS arithmetic, and reading one wide line of a text file.
#pragma once

#include <cstdint>

struct pfa;

extern "C" {

// The caller gives room for one unit a byte (wide output) or four bytes a unit (byte output) and the
// terminator. Each returns its output.
char16_t* euc_str_to_unicode_str(char16_t* output, const char* input);
char* unicode_str_to_euc_str(char* output, const char16_t* input);
char* unicode_str_to_multibyte_str(char* output, const char16_t* input);

// JIS X 0208 row and cell bytes to Shift_JIS bytes and back, in place; a zero lead leaves both.
void jis_to_shift_jis(uint8_t* lead, uint8_t* trail);
void shift_jis_to_jis(uint8_t* lead, uint8_t* trail);

// One line (newline kept) of at most capacity-1 units, in the running mode's wide form; null at end
// of file and on failure.
char16_t* pfa_fgetws(char16_t* buffer, int32_t capacity, pfa* stream);
}
