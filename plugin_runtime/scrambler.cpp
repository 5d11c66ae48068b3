#include "plugin_runtime/scrambler.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Bit positions are numbered from 1 at the most significant bit of the first byte, as in FIPS 46.
constexpr unsigned char kInitial[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                                        62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                                        57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                                        61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};
constexpr unsigned char kFinal[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                                      38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                                      36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                                      34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};
constexpr unsigned char kExpansion[48] = {32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
                                          12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
                                          22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};
constexpr unsigned char kRound[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                                      2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};
constexpr unsigned char kChoice1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
                                        10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
                                        63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
                                        14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};
constexpr unsigned char kChoice2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                                        26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                                        51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};
constexpr unsigned char kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr unsigned char kSboxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11},
};

// The shipped key; a site may set its own 8-character key in ULMAR_SCRAMBLE_KEY.
constexpr char kDefaultKey[] = "Tq7mVa2R";

int bit_of(const unsigned char* bytes, int pos) {
    return (bytes[(pos - 1) / 8] >> (7 - (pos - 1) % 8)) & 1;
}

void set_bit(unsigned char* bytes, int pos, int value) {
    const unsigned char mask = static_cast<unsigned char>(0x80u >> ((pos - 1) % 8));
    if (value)
        bytes[(pos - 1) / 8] |= mask;
    else
        bytes[(pos - 1) / 8] &= static_cast<unsigned char>(~mask);
}

void permute(const unsigned char* in, const unsigned char* table, int n, unsigned char* out) {
    std::memset(out, 0, static_cast<size_t>((n + 7) / 8));
    for (int i = 0; i < n; ++i)
        set_bit(out, i + 1, bit_of(in, table[i]));
}

// Rotates the 28-bit half starting at bit `first` of the 56-bit key left by `by`.
void rotate_half(unsigned char* cd, int first, int by) {
    int bits[28];
    for (int i = 0; i < 28; ++i)
        bits[i] = bit_of(cd, first + i);
    for (int i = 0; i < 28; ++i)
        set_bit(cd, first + i, bits[(i + by) % 28]);
}

const unsigned char* scramble_key() {
    static unsigned char key[8];
    const char* setting = std::getenv("ULMAR_SCRAMBLE_KEY");
    const char* chosen = setting != nullptr && std::strlen(setting) == 8 ? setting : kDefaultKey;
    std::memcpy(key, chosen, 8);
    return key;
}

} // namespace

extern "C" void des_encrypt_block(const unsigned char* block, const unsigned char* key, unsigned char* out) {
    unsigned char subkeys[16][6];
    unsigned char cd[7];
    permute(key, kChoice1, 56, cd);
    for (int round = 0; round < 16; ++round) {
        rotate_half(cd, 1, kShifts[round]);
        rotate_half(cd, 29, kShifts[round]);
        permute(cd, kChoice2, 48, subkeys[round]);
    }
    unsigned char lr[8];
    permute(block, kInitial, 64, lr);
    for (int round = 0; round < 16; ++round) {
        unsigned char expanded[6];
        permute(lr + 4, kExpansion, 48, expanded);
        for (int i = 0; i < 6; ++i)
            expanded[i] ^= subkeys[round][i];
        unsigned char substituted[4] = {};
        for (int box = 0; box < 8; ++box) {
            const int b = box * 6 + 1;
            const int row = bit_of(expanded, b) << 1 | bit_of(expanded, b + 5);
            const int col = bit_of(expanded, b + 1) << 3 | bit_of(expanded, b + 2) << 2 |
                            bit_of(expanded, b + 3) << 1 | bit_of(expanded, b + 4);
            const int value = kSboxes[box][row * 16 + col];
            for (int k = 0; k < 4; ++k)
                set_bit(substituted, box * 4 + k + 1, (value >> (3 - k)) & 1);
        }
        unsigned char f[4];
        permute(substituted, kRound, 32, f);
        unsigned char next[8];
        std::memcpy(next, lr + 4, 4);
        for (int i = 0; i < 4; ++i)
            next[4 + i] = lr[i] ^ f[i];
        std::memcpy(lr, next, 8);
    }
    unsigned char preout[8];
    std::memcpy(preout, lr + 4, 4);
    std::memcpy(preout + 4, lr, 4);
    permute(preout, kFinal, 64, out);
}

extern "C" char* scramble_text_hex(const char* in, char* out) {
    const unsigned char* key = scramble_key();
    const size_t len = std::strlen(in);
    for (size_t at = 0; at < len; at += 8) {
        unsigned char block[8];
        const size_t take = len - at < 8 ? len - at : 8;
        std::memset(block, ' ', sizeof block);
        std::memcpy(block, in + at, take);
        des_encrypt_block(block, key, block);
        for (unsigned char byte : block)
            out += std::snprintf(out, 3, "%2.2x", byte);
    }
    *out = '\0';
    return out;
}
