// Single characters of the session's legacy text: EUC process codes and their byte forms, the byte
// count of a native character, and the small Hebrew tests.
#pragma once

#include <cstdint>

extern "C" {

// 1, 2 or 3 bytes written.
int euc_code_to_bytes(unsigned char* out, uint16_t code);
// Bytes used; 0 when `available` is below the character's byte count.
int euc_bytes_to_code(uint16_t* out, const unsigned char* bytes, int available);
uint16_t euc_code_set1(uint16_t value);
uint16_t euc_code_set3(uint16_t value);
// 1 below 0x80, 3 for 0x8F, else 2.
int native_char_length(unsigned char first);

int lang_code_is_hebrew(int language);
// Bytes 0xE0 to 0xFA; with `restricted` only in a Hebrew session.
int is_hebrew_letter_byte(unsigned char byte, int restricted);
int is_hebrew_letter(char16_t c);
}
