// One-character UTF-8 and UTF-16 codecs shared by every conversion: each returns the units written (or
// read), -7 when the output has no room and -42 for invalid input.
#pragma once

#include <cstdint>

inline constexpr int32_t BTK_ENGINE_FULL = -7;
inline constexpr int32_t BTK_ENGINE_INVALID = -42;
inline constexpr int32_t BTK_ENGINE_NO_MEMORY = -12;

inline bool btk_is_high_surrogate(uint32_t u) {
    return (u & 0xFC00) == 0xD800;
}
inline bool btk_is_low_surrogate(uint32_t u) {
    return (u & 0xFC00) == 0xDC00;
}
inline bool btk_is_surrogate(uint32_t u) {
    return (u & 0xF800) == 0xD800;
}

// Encodes the code point as UTF-8 into out (room for 4 bytes assumed).
inline int32_t btk_cp_to_utf8(uint32_t cp, uint8_t* out) {
    if (cp < 0x80) {
        out[0] = uint8_t(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = uint8_t(0xC0 | (cp >> 6));
        out[1] = uint8_t(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        if (btk_is_surrogate(cp))
            return BTK_ENGINE_INVALID;
        out[0] = uint8_t(0xE0 | (cp >> 12));
        out[1] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
        out[2] = uint8_t(0x80 | (cp & 0x3F));
        return 3;
    }
    if (cp > 0x10FFFF)
        return BTK_ENGINE_INVALID;
    out[0] = uint8_t(0xF0 | (cp >> 18));
    out[1] = uint8_t(0x80 | ((cp >> 12) & 0x3F));
    out[2] = uint8_t(0x80 | ((cp >> 6) & 0x3F));
    out[3] = uint8_t(0x80 | (cp & 0x3F));
    return 4;
}

inline int32_t btk_utf8_length_of(uint32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// Encodes one UTF-16 unit, or the surrogate pair at s (n units available), as UTF-8 into room bytes.
inline int32_t btk_utf16_char_to_utf8(const char16_t* s, int32_t n, uint8_t* out, int32_t room) {
    uint32_t u = s[0];
    uint32_t cp = u;
    if (btk_is_surrogate(u)) {
        if (!btk_is_high_surrogate(u) || n < 2 || !btk_is_low_surrogate(s[1]))
            return BTK_ENGINE_INVALID;
        cp = 0x10000 + ((u - 0xD800) << 10) + (uint32_t(s[1]) - 0xDC00);
    }
    int32_t need = btk_utf8_length_of(cp);
    if (need > room)
        return BTK_ENGINE_FULL;
    return btk_cp_to_utf8(cp, out);
}

// Appends the code point to UTF-16 text with room units left.
inline int32_t btk_cp_append_utf16(uint32_t cp, char16_t* out, int32_t room) {
    if (cp < 0x10000) {
        if (btk_is_surrogate(cp))
            return BTK_ENGINE_INVALID;
        if (room < 1)
            return BTK_ENGINE_FULL;
        out[0] = char16_t(cp);
        return 1;
    }
    if (cp > 0x10FFFF)
        return BTK_ENGINE_INVALID;
    if (room < 2)
        return BTK_ENGINE_FULL;
    out[0] = char16_t(0xD800 + ((cp - 0x10000) >> 10));
    out[1] = char16_t(0xDC00 + (cp & 0x3FF));
    return 2;
}

// Decodes one strict UTF-8 sequence at s (before end): its length with the code point, or -42.
inline int32_t btk_utf8_decode(const uint8_t* s, const uint8_t* end, uint32_t* cp) {
    uint32_t b0 = s[0];
    if (b0 < 0x80) {
        *cp = b0;
        return 1;
    }
    auto cont = [](uint32_t b) { return (b & 0xC0) == 0x80; };
    if (b0 < 0xC2 || b0 > 0xF4)
        return BTK_ENGINE_INVALID;
    if (b0 < 0xE0) {
        if (end - s < 2 || !cont(s[1]))
            return BTK_ENGINE_INVALID;
        *cp = ((b0 & 0x1F) << 6) | (s[1] & 0x3F);
        return 2;
    }
    if (b0 < 0xF0) {
        if (end - s < 3)
            return BTK_ENGINE_INVALID;
        uint32_t b1 = s[1];
        if (!cont(b1) || !cont(s[2]) || (b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0))
            return BTK_ENGINE_INVALID;
        *cp = ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (s[2] & 0x3F);
        return 3;
    }
    if (end - s < 4)
        return BTK_ENGINE_INVALID;
    uint32_t b1 = s[1];
    if (!cont(b1) || !cont(s[2]) || !cont(s[3]) || (b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90))
        return BTK_ENGINE_INVALID;
    *cp = ((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((uint32_t(s[2]) & 0x3F) << 6) | (s[3] & 0x3F);
    return 4;
}
