// What the coded-record readers and writers share: the little-endian numbers
// and markers of the 9-byte record prefix and the format kinds that compress
// or encipher.
#pragma once

#include <cstdint>

namespace ugc_records {

constexpr uint8_t kMarker = 0x91;
constexpr uint8_t kLastBit = 0x08;

inline void put_le32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

inline uint32_t get_le32(const uint8_t* in) {
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

inline bool compressed_kind(int32_t kind) {
    return kind == 2 || kind == 4 || kind == 5 || kind == 6;
}

inline bool enciphered_kind(int32_t kind) {
    return kind == 3 || kind == 4 || kind == 6;
}

} // namespace ugc_records
