// The eight-byte block scrambler: a one-way hexadecimal presentation of a text, enciphered block by
// block with DES under the key of the setting ULMAR_SCRAMBLE_KEY (a fixed key when unset).
#pragma once

extern "C" {
// Enciphers one 8-byte block with an 8-byte key; `out` may be `block`.
void des_encrypt_block(const unsigned char* block, const unsigned char* key, unsigned char* out);
// Writes 16 lowercase hex digits per started 8-byte block of `in` (blank-padded) and a terminator;
// returns the terminator's address.
char* scramble_text_hex(const char* in, char* out);
}
