// UTF-8 and UTF-16 code units, one character at a time: the process code page of this platform is
// UTF-8, so the runtime's multibyte steps (mbtowc, wctomb, mblen) are these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace btk::utf {

// Decodes one UTF-8 character of at most avail bytes. Returns its length (1 to 4) and stores the code
// point, or -1 for an invalid, over-long or truncated sequence.
inline int decode_utf8(const unsigned char* s, size_t avail, char32_t* cp) {
    if (avail == 0)
        return -1;
    const unsigned char b0 = s[0];
    if (b0 < 0x80) {
        *cp = b0;
        return 1;
    }
    int len;
    char32_t v;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        v = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        v = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        v = b0 & 0x07;
    } else {
        return -1;
    }
    if (avail < static_cast<size_t>(len))
        return -1;
    for (int i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return -1;
        v = (v << 6) | (s[i] & 0x3F);
    }
    if ((len == 3 && (v < 0x800 || (v >= 0xD800 && v <= 0xDFFF))) ||
        (len == 4 && (v < 0x10000 || v > 0x10FFFF)))
        return -1;
    *cp = v;
    return len;
}

// Length of the UTF-8 character that starts with byte b0 (1 for a byte that starts none).
inline int utf8_lead_length(unsigned char b0) {
    if (b0 < 0xC2)
        return 1;
    if (b0 <= 0xDF)
        return 2;
    if (b0 <= 0xEF)
        return 3;
    if (b0 <= 0xF4)
        return 4;
    return 1;
}

// Encodes a code point (no surrogates) as UTF-8 into out (room for 4); returns the length.
inline int encode_utf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

inline bool is_high_surrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
inline bool is_low_surrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Decodes one UTF-16 character of at most avail units; returns 1 or 2 units, -1 for a lone surrogate.
inline int decode_utf16(const char16_t* s, size_t avail, char32_t* cp) {
    if (avail == 0)
        return -1;
    const char32_t u = s[0];
    if (is_high_surrogate(u)) {
        if (avail < 2 || !is_low_surrogate(s[1]))
            return -1;
        *cp = 0x10000 + ((u - 0xD800) << 10) + (s[1] - 0xDC00);
        return 2;
    }
    if (is_low_surrogate(u))
        return -1;
    *cp = u;
    return 1;
}

// Encodes a code point as UTF-16 into out (room for 2); returns the unit count.
inline int encode_utf16(char32_t cp, char16_t* out) {
    if (cp < 0x10000) {
        out[0] = static_cast<char16_t>(cp);
        return 1;
    }
    cp -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    return 2;
}

} // namespace btk::utf
