// Symbol escapes (0x01, up to 17 characters 0x20..0x9F, 0x02), which every conversion passes through
// unchanged, and Unicode escapes ("=%%%", three symbols per UTF-16 unit, "%="), which carry characters
// that a legacy encoding cannot hold.
#pragma once

#include <cstdint>

inline constexpr int32_t BTK_SYMBOL_ESCAPE_MAX = 17;

// Length in units of the symbol escape that starts at s (s[0] == 0x01), or 0 when none does. stop gets
// the offset at which the scan stopped (the unit that ended the candidate); eq the offset of the first
// '=' inside the candidate, or -1.
int32_t btk_symbol_escape_bytes(const uint8_t* s, const uint8_t* end, int32_t max_chars, int32_t* stop,
                                int32_t* eq);
int32_t btk_symbol_escape_wide(const char16_t* s, const char16_t* end, int32_t max_chars, int32_t* stop,
                               int32_t* eq);
// UTF-8 form: escape characters are bytes 0x20..0x7F or C2 80..C2 9F; chars gets their count.
int32_t btk_symbol_escape_utf8(const uint8_t* s, const uint8_t* end, int32_t max_chars, int32_t* stop,
                               int32_t* chars);

// The symbol of an alphabet character, or -1.
int32_t btk_uescape_symbol(uint32_t c);
char btk_uescape_char(uint32_t symbol);

// Writes the Unicode escape of n UTF-16 units (3n + 6 units) and returns its length.
int32_t btk_uescape_write(uint8_t* out, const char16_t* units, int32_t n);
int32_t btk_uescape_write_wide(char16_t* out, const char16_t* units, int32_t n);

// Result of scanning a Unicode escape whose "=%%%" starts at s[0].
struct btkUEscapeScan {
    int32_t triplets; // complete triplets, starting at offset 4
    bool closed;      // a "%=" follows before the end of the text
    int32_t next;     // closed: offset after the closing '='; else offset of the first 0x01 after the
                      // triplets, or the length to the end
};

// Scans the Unicode escape at s; s[0..3] must be "=%%%".
btkUEscapeScan btk_uescape_scan_bytes(const uint8_t* s, const uint8_t* end);
btkUEscapeScan btk_uescape_scan_wide(const char16_t* s, const char16_t* end);

// The unit of triplet i of a scanned escape.
inline char16_t btk_uescape_unit(const uint8_t* s, int32_t i) {
    const uint8_t* t = s + 4 + 3 * i;
    return char16_t((btk_uescape_symbol(t[0]) << 10) | (btk_uescape_symbol(t[1]) << 5) |
                    btk_uescape_symbol(t[2]));
}
inline char16_t btk_uescape_unit(const char16_t* s, int32_t i) {
    const char16_t* t = s + 4 + 3 * i;
    return char16_t((btk_uescape_symbol(t[0]) << 10) | (btk_uescape_symbol(t[1]) << 5) |
                    btk_uescape_symbol(t[2]));
}

// Checks the decoded units of a scanned escape: valid UTF-16 (pairs in order, nothing after a pending
// high surrogate) and nothing below 0x80, which no writer escapes and which could turn a checked name
// into a path. Returns the code points' UTF-16 length, or -42.
template <class Unit> int32_t btk_uescape_check(const Unit* s, int32_t triplets) {
    bool pending = false;
    for (int32_t i = 0; i < triplets; ++i) {
        uint32_t u = btk_uescape_unit(s, i);
        bool high = (u & 0xFC00) == 0xD800;
        bool low = (u & 0xFC00) == 0xDC00;
        if (u < 0x80 || (pending && !low) || (!pending && low))
            return -42;
        pending = high;
    }
    return pending ? -42 : triplets;
}
