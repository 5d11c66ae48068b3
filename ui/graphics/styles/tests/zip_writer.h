// ZIP archives made in memory for the tests: members stored as they are, or deflated when they are one
// byte repeated (fixed-code matches of 258 bytes), which is enough to make a member packed far more
// tightly than any real style file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zip_test {

struct Member {
    std::string name;
    std::string bytes;
    bool deflate = false; // only for a member that repeats its first byte
};

inline uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

class Bits {
public:
    // Deflate packs values from the low bit; Huffman codes go in from their high bit.
    void Put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            PutBit((value >> i) & 1u);
        }
    }
    void Code(uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) {
            PutBit((code >> i) & 1u);
        }
    }
    std::string Take() { return out_; }

private:
    void PutBit(uint32_t bit) {
        if (used_ == 0) {
            out_.push_back('\0');
        }
        out_.back() = char(uint8_t(out_.back()) | (bit << used_));
        used_ = (used_ + 1) % 8;
    }
    std::string out_;
    int used_ = 0;
};

// A literal of the fixed code (0-143 only, which covers the text used here).
inline void Literal(Bits& bits, uint8_t byte) {
    bits.Code(0x30u + byte, 8);
}

inline std::string DeflateRepeated(const std::string& bytes) {
    Bits bits;
    bits.Put(1, 1); // the last block
    bits.Put(1, 2); // fixed codes
    size_t at = 0;
    if (!bytes.empty()) {
        Literal(bits, uint8_t(bytes[0]));
        at = 1;
    }
    for (; bytes.size() - at >= 258; at += 258) {
        bits.Code(0xC0u + (285 - 280), 8); // length 258
        bits.Code(0, 5);                   // distance 1
    }
    for (; at < bytes.size(); ++at) {
        Literal(bits, uint8_t(bytes[at]));
    }
    bits.Code(0, 7); // end of block
    return bits.Take();
}

inline void Le(std::string& out, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out.push_back(char(uint8_t(value >> (8 * i))));
    }
}

inline std::string Archive(const std::vector<Member>& members) {
    std::string out;
    std::string central;
    for (const Member& m : members) {
        const std::string data = m.deflate ? DeflateRepeated(m.bytes) : m.bytes;
        const uint32_t crc = Crc32(m.bytes);
        const uint32_t offset = uint32_t(out.size());
        const uint32_t method = m.deflate ? 8 : 0;
        // From the flags to the extra field's length, both headers are the same.
        const auto common = [&](std::string& to) {
            Le(to, 0, 2);
            Le(to, method, 2);
            Le(to, 0, 2);
            Le(to, 0x21, 2); // 1980-01-01
            Le(to, crc, 4);
            Le(to, uint32_t(data.size()), 4);
            Le(to, uint32_t(m.bytes.size()), 4);
            Le(to, uint32_t(m.name.size()), 2);
            Le(to, 0, 2);
        };
        Le(out, 0x04034b50, 4);
        Le(out, 20, 2);
        common(out);
        out += m.name;
        out += data;
        Le(central, 0x02014b50, 4);
        Le(central, 20, 2);
        Le(central, 20, 2);
        common(central);
        Le(central, 0, 2);
        Le(central, 0, 2);
        Le(central, 0, 2);
        Le(central, 0, 4);
        Le(central, offset, 4);
        central += m.name;
    }
    const uint32_t start = uint32_t(out.size());
    out += central;
    Le(out, 0x06054b50, 4);
    Le(out, 0, 2);
    Le(out, 0, 2);
    Le(out, uint32_t(members.size()), 2);
    Le(out, uint32_t(members.size()), 2);
    Le(out, uint32_t(central.size()), 4);
    Le(out, start, 4);
    Le(out, 0, 2);
    return out;
}

} // namespace zip_test
