/*
 * Computes the Twofish building blocks by arithmetic from small constant boxes and matrices. The
 * functions keep no state and write only to the caller's buffers. The MDS tables are built on top
 * of the q permutations, so a lookup already includes the last q step and callers must not apply
 * it again.
 */
#include "coretools/twofish_tables.h"

#include <utility>

namespace {

// Both constants include bit 8, so xoring one in after a shift reduces the value and clears the
// overflowed bit at once.
constexpr uint32_t kMdsFeedback = 0x169;
constexpr uint32_t kRsFeedback = 0x14D;

// The 4-bit boxes t0..t3 from which q0 and q1 are built.
constexpr uint8_t kQBoxes[2][4][16] = {
    {{0x8, 0x1, 0x7, 0xD, 0x6, 0xF, 0x3, 0x2, 0x0, 0xB, 0x5, 0x9, 0xE, 0xC, 0xA, 0x4},
     {0xE, 0xC, 0xB, 0x8, 0x1, 0x2, 0x3, 0x5, 0xF, 0x4, 0xA, 0x6, 0x7, 0x0, 0x9, 0xD},
     {0xB, 0xA, 0x5, 0xE, 0x6, 0xD, 0x9, 0x0, 0xC, 0x8, 0xF, 0x3, 0x2, 0x4, 0x7, 0x1},
     {0xD, 0x7, 0xF, 0x4, 0x1, 0x2, 0x6, 0xE, 0x9, 0xB, 0x3, 0x0, 0x8, 0x5, 0xC, 0xA}},
    {{0x2, 0x8, 0xB, 0xD, 0xF, 0x7, 0x6, 0xE, 0x3, 0x1, 0x9, 0x4, 0x0, 0xA, 0xC, 0x5},
     {0x1, 0xE, 0x2, 0xB, 0x4, 0xC, 0x3, 0x7, 0x6, 0xD, 0xA, 0x5, 0xF, 0x9, 0x0, 0x8},
     {0x4, 0xC, 0x7, 0x5, 0x1, 0x6, 0x9, 0xA, 0x0, 0xE, 0xD, 0x8, 0x2, 0xB, 0x3, 0xF},
     {0xB, 0x9, 0x5, 0x1, 0xC, 0x3, 0xD, 0xE, 0x6, 0x4, 0x7, 0xF, 0x2, 0x0, 0x8, 0xA}},
};

constexpr uint8_t kMds[4][4] = {
    {0x01, 0xEF, 0x5B, 0x5B},
    {0x5B, 0xEF, 0xEF, 0x01},
    {0xEF, 0x5B, 0x01, 0xEF},
    {0xEF, 0x01, 0xEF, 0x5B},
};

// Rotates within four bits: 0x3 becomes 0x9. The mask drops what the left shift pushes above the
// nibble.
uint8_t ror4(uint8_t x) {
    return static_cast<uint8_t>(((x >> 1) | (x << 3)) & 0xF);
}

// Shift-and-xor multiplication in GF(2^8). With the MDS feedback, 0x80 times 2 shifts to 0x100 and
// reduces to 0x69.
uint8_t gf_multiply(uint8_t a, uint8_t b, uint32_t feedback) {
    uint32_t x = a;
    uint32_t result = 0;
    for (; b != 0; b >>= 1) {
        if ((b & 1) != 0) {
            result ^= x;
        }
        x <<= 1;
        if ((x & 0x100) != 0) {
            x ^= feedback;
        }
    }
    return static_cast<uint8_t>(result);
}

// One step of the Reed-Solomon remainder over the top byte.
uint32_t rs_remainder(uint32_t x) {
    // The top byte leaves the word and is folded back as multiples: g2 is b doubled in the field,
    // g3 is b halved plus g2. For x = 0x01000000, g2 is 0x02, g3 is 0xA4 and the result is
    // 0xA402A401.
    const uint32_t b = x >> 24;
    const uint32_t g2 = ((b << 1) ^ ((b & 0x80) != 0 ? kRsFeedback : 0)) & 0xFF;
    const uint32_t g3 = ((b >> 1) & 0x7F) ^ ((b & 1) != 0 ? kRsFeedback >> 1 : 0) ^ g2;
    return (x << 8) ^ (g3 << 24) ^ (g2 << 16) ^ (g3 << 8) ^ b;
}

} // namespace

// Mixes the two nibbles twice, with a box lookup after each mix. For q0 of 0: the first boxes give
// 8 and 0xE, the second mix gives 6 and 0xF, and the result is 0xA9.
extern "C" uint8_t twofish_q(int which, uint8_t x) {
    const auto& t = kQBoxes[which != 0 ? 1 : 0];
    const uint8_t a0 = x >> 4;
    const uint8_t b0 = x & 0xF;
    const uint8_t a1 = a0 ^ b0;
    const uint8_t b1 = static_cast<uint8_t>((a0 ^ ror4(b0) ^ (a0 << 3)) & 0xF);
    const uint8_t a2 = t[0][a1];
    const uint8_t b2 = t[1][b1];
    const uint8_t a3 = a2 ^ b2;
    const uint8_t b3 = static_cast<uint8_t>((a2 ^ ror4(b2) ^ (a2 << 3)) & 0xF);
    return static_cast<uint8_t>((t[3][b3] << 4) | t[2][a3]);
}

extern "C" void twofish_mds_tables_build(uint32_t tables[4][256]) {
    for (int x = 0; x < 256; ++x) {
        for (int column = 0; column < 4; ++column) {
            // Even columns use q1 and odd ones q0. The layer tables in ugc_twofish.cpp stop one q
            // short to match this.
            const uint8_t y = twofish_q(column % 2 == 0 ? 1 : 0, static_cast<uint8_t>(x));
            uint32_t word = 0;
            for (int row = 0; row < 4; ++row) {
                word |= static_cast<uint32_t>(gf_multiply(kMds[row][column], y, kMdsFeedback)) << (8 * row);
            }
            tables[column][x] = word;
        }
    }
}

// The words are cleared first because digits are ORed in. "12345678" becomes 0x78563412. After a
// failure the words hold the digits read so far.
extern "C" int twofish_parse_hex(int32_t bits, const char* text, uint32_t* words) {
    for (int32_t i = 0; i < bits / 32; ++i) {
        words[i] = 0;
    }
    for (int32_t i = 0; i < bits / 4; ++i) {
        const char c = text[i];
        uint32_t nibble;
        if (c >= '0' && c <= '9') {
            nibble = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            nibble = static_cast<uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            nibble = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            // A terminator also ends up here, so a text that is too short fails instead of being
            // read past its end.
            return -2;
        }
        // Pairs of digits are bytes, the first byte the lowest of its word.
        words[i / 8] |= nibble << (4 * ((i ^ 1) & 7));
    }
    return 0;
}

extern "C" uint32_t twofish_rs_encode(uint32_t k0, uint32_t k1) {
    uint32_t r = 0;
    for (int i = 0; i < 2; ++i) {
        // k1 goes in first, then k0; four steps move each of its bytes through the top position.
        r ^= i != 0 ? k0 : k1;
        for (int j = 0; j < 4; ++j) {
            r = rs_remainder(r);
        }
    }
    return r;
}

// The order inside a pair stays, since its two subkeys have different roles in a round. With 16
// rounds, words 8 and 9 trade places with 38 and 39; a second call restores the order.
extern "C" void twofish_reverse_round_subkeys(uint32_t* subkeys, int32_t rounds) {
    uint32_t* round_keys = subkeys + 8;
    for (int32_t i = 0, j = rounds - 1; i < j; ++i, --j) {
        std::swap(round_keys[2 * i], round_keys[2 * j]);
        std::swap(round_keys[2 * i + 1], round_keys[2 * j + 1]);
    }
}

extern "C" void twofish_xor_table(uint8_t table[256], uint8_t byte) {
    for (int i = 0; i < 256; ++i) {
        table[i] ^= byte;
    }
}
