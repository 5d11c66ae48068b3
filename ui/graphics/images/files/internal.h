// Pieces the readers and writers share inside the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui::image_files {

// LZSS over a 4096-byte window of spaces, writing from position 4080: the output stops when it is
// full or the stream ends; the result is the number of bytes produced.
size_t _ui_image_lzss_decode(const uint8_t* in, size_t size, uint8_t* out, size_t capacity);
std::vector<uint8_t> _ui_image_lzss_encode(const uint8_t* in, size_t size);

// A little-endian reader over bytes that never reads past them: a read beyond the end fails it.
struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool ok = true;

    bool has(size_t n) const { return ok && at <= size && size - at >= n; }
    uint8_t u8() {
        if (!has(1)) {
            ok = false;
            return 0;
        }
        return data[at++];
    }
    uint16_t u16() {
        const uint16_t low = u8();
        return static_cast<uint16_t>(low | (u8() << 8));
    }
    uint32_t u32() {
        const uint32_t low = u16();
        return low | (static_cast<uint32_t>(u16()) << 16);
    }
};

inline void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
inline void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

} // namespace ui::image_files

namespace ui::image_files {

// Reduces red, green, blue and alpha pixels to at most `most_colours` colours (one fewer, keeping an
// entry for transparency, unless `reserve`); returns the palette size.
int _ui_octree_quantize(uint8_t* rgba, size_t count, int most_colours, int depth, bool reserve);

} // namespace ui::image_files
