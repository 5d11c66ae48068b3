// The Japanese double-byte conversions the message catalogues and the rich-text layer call: one JIS X
// 0208 character to Shift_JIS and back, and Shift_JIS text to EUC-JP. No state; any thread.
#pragma once

#include <cstdint>

extern "C" {

// One character in place (the arithmetic of jis_to_shift_jis and shift_jis_to_jis); a first byte of 0
// leaves both bytes.
void jis_to_sjis(uint8_t* first, uint8_t* second);
void sjis_to_jis(uint8_t* first, uint8_t* second);

// Converts the NUL-terminated Shift_JIS text into EUC-JP in the destination of capacity bytes, always
// terminated when the capacity is above 0; *count gets the source characters converted. A character is
// written only while three bytes are free (two for it, one for the terminator). 1 when it stopped for
// lack of room, else 0.
int sjis_to_euc(const char* source, int32_t capacity, char* destination, int32_t* count);
// The EUC-JP form of the text in a block of its own (getmem; the caller frees it), null for null.
char* sjis_to_euc_dup(const char* source);
}
