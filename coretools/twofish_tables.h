// Table-building steps of the Twofish cipher (ugc_twofish.h):
// the fixed permutations q0 and q1, the MDS lookup tables, hexadecimal key
// text, the Reed-Solomon step of the key schedule and subkey order.
#pragma once

#include <cstdint>

extern "C" {

uint8_t twofish_q(int which, uint8_t x); // which: 0 for q0, 1 for q1
// The four MDS tables: column j of the MDS matrix times q1, q0, q1, q0 of the byte.
void twofish_mds_tables_build(uint32_t tables[4][256]);
// Reads bits/4 hexadecimal characters into bits/32 words; -2 for a
// character that is not a hexadecimal digit, else 0.
int twofish_parse_hex(int32_t bits, const char* text, uint32_t* words);
// The Reed-Solomon encoding of two key words (an S-box key word).
uint32_t twofish_rs_encode(uint32_t k0, uint32_t k1);
// Reverses the order of the round subkey pairs behind the 8 whitening words.
void twofish_reverse_round_subkeys(uint32_t* subkeys, int32_t rounds);
void twofish_xor_table(uint8_t table[256], uint8_t byte);
}
