/*
 * Recognises and writes two kinds of escape sequence embedded in text: symbol escapes closed by
 * 0x02, and UTF-16 units spelled in ASCII between "=%%%" and "%=". Templates share the logic
 * between byte and wide text, while UTF-8 symbol escapes have their own scanner because characters
 * and bytes differ there. Scanners expect s at the opening and do not check it.
 */
#include "coretools/unicode/escapes.h"

namespace {

// Returns the length including opener and 0x02, or 0 if unclosed. For an opener followed by "AB=C"
// and 0x02, eq is 3, stop is 5 and the result 6.
template <class Unit>
int32_t SymbolEscape(const Unit* s, const Unit* end, int32_t max_chars, int32_t* stop, int32_t* eq) {
    int32_t first_eq = -1;
    int32_t i = 1;
    int32_t len = static_cast<int32_t>(end - s);
    while (i < len) {
        uint32_t c = s[i];
        if (c == 0x02) {
            if (stop)
                *stop = i;
            if (eq)
                *eq = first_eq;
            return i + 1;
        }
        // The terminator is tested before this limit, so exactly max_chars characters followed by
        // 0x02 still match.
        if (c < 0x20 || c > 0x9F || i > max_chars)
            break;
        if (c == '=' && first_eq < 0)
            first_eq = i;
        ++i;
    }
    if (stop)
        *stop = i;
    if (eq)
        *eq = first_eq;
    return 0;
}

template <class Unit> btkUEscapeScan ScanUEscape(const Unit* s, const Unit* end) {
    btkUEscapeScan r{0, false, 0};
    int32_t len = static_cast<int32_t>(end - s);
    int32_t p = 4;
    while (p + 2 < len) {
        uint32_t a = s[p], b = s[p + 1], c = s[p + 2];
        if (a >= 0x80 || b >= 0x80 || c >= 0x80)
            break;
        int32_t sa = btk_uescape_symbol(a), sb = btk_uescape_symbol(b), sc = btk_uescape_symbol(c);
        // The first symbol carries 6 bits and may reach 63; the others carry 5 and must stay below
        // 32.
        if (sa < 0 || sb < 0 || sb > 31 || sc < 0 || sc > 31)
            break;
        ++r.triplets;
        p += 3;
    }
    // Text between the last valid triplet and "%=" is skipped but not counted.
    for (int32_t j = p; j < len && s[j] != 0; ++j) {
        if (s[j] == '%' && j + 1 < len && s[j + 1] == '=') {
            r.closed = true;
            r.next = j + 2;
            return r;
        }
    }
    int32_t j = p;
    while (j < len && s[j] != 0 && s[j] != 0x01)
        ++j;
    r.next = j;
    return r;
}

// Writes 6 + 3n units without a terminator; the caller provides the room. U+20AC splits into 8, 5
// and 12, giving "=%%%74B%=".
template <class Unit> int32_t WriteUEscape(Unit* out, const char16_t* units, int32_t n) {
    int32_t k = 0;
    out[k++] = '=';
    out[k++] = '%';
    out[k++] = '%';
    out[k++] = '%';
    for (int32_t i = 0; i < n; ++i) {
        uint32_t u = units[i];
        out[k++] = Unit(btk_uescape_char(u >> 10));
        out[k++] = Unit(btk_uescape_char((u >> 5) & 31));
        out[k++] = Unit(btk_uescape_char(u & 31));
    }
    out[k++] = '%';
    out[k++] = '=';
    return k;
}

} // namespace

int32_t btk_symbol_escape_bytes(const uint8_t* s, const uint8_t* end, int32_t max_chars, int32_t* stop,
                                int32_t* eq) {
    return SymbolEscape(s, end, max_chars, stop, eq);
}

int32_t btk_symbol_escape_wide(const char16_t* s, const char16_t* end, int32_t max_chars, int32_t* stop,
                               int32_t* eq) {
    return SymbolEscape(s, end, max_chars, stop, eq);
}

int32_t btk_symbol_escape_utf8(const uint8_t* s, const uint8_t* end, int32_t max_chars, int32_t* stop,
                               int32_t* chars) {
    int32_t len = static_cast<int32_t>(end - s);
    int32_t i = 1;
    int32_t n = 0;
    while (i < len) {
        uint32_t c = s[i];
        if (c == 0x02) {
            if (stop)
                *stop = i;
            if (chars)
                *chars = n;
            return i + 1;
        }
        if (n >= max_chars)
            break;
        if (c >= 0x20 && c < 0x80) {
            // U+0080 to U+009F take two bytes in UTF-8 but count as one character, matching the
            // range SymbolEscape accepts.
            ++i;
        } else if (c == 0xC2 && i + 1 < len && s[i + 1] >= 0x80 && s[i + 1] <= 0x9F) {
            i += 2;
        } else {
            break;
        }
        ++n;
    }
    if (stop)
        *stop = i;
    if (chars)
        *chars = n;
    return 0;
}

// Inverse of btk_uescape_char; the ranges must follow the order of kAlphabet.
int32_t btk_uescape_symbol(uint32_t c) {
    if (c == '-')
        return 0;
    if (c >= '0' && c <= '9')
        return int32_t(c - '0') + 1;
    if (c >= 'A' && c <= 'Z')
        return int32_t(c - 'A') + 11;
    if (c == '_')
        return 37;
    if (c >= 'a' && c <= 'z')
        return int32_t(c - 'a') + 38;
    return -1;
}

char btk_uescape_char(uint32_t symbol) {
    static const char kAlphabet[] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    return kAlphabet[symbol & 63];
}

int32_t btk_uescape_write(uint8_t* out, const char16_t* units, int32_t n) {
    return WriteUEscape(out, units, n);
}

int32_t btk_uescape_write_wide(char16_t* out, const char16_t* units, int32_t n) {
    return WriteUEscape(out, units, n);
}

btkUEscapeScan btk_uescape_scan_bytes(const uint8_t* s, const uint8_t* end) {
    return ScanUEscape(s, end);
}

btkUEscapeScan btk_uescape_scan_wide(const char16_t* s, const char16_t* end) {
    return ScanUEscape(s, end);
}
