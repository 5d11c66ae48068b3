/*
 * Gives C-runtime style calls their meaning for UTF-8 narrow text and UTF-16 wide text. Single
 * characters go through the strict decoder and fail as -1 with errno, while the restartable
 * decoder runs its own byte-at-a-time machine, whose progress lives in 16 bits of the caller's
 * mbstate_t or in one shared word. Whole texts are handed to the btkStr converters and caseless
 * comparisons to the folding routines. The string walkers come in two groups: those stepping with
 * btk_utf8_mbclen look only at the shape of the bytes, while the span searches decode strictly, so
 * the two treat invalid bytes differently.
 */
#include "coretools/unicode/utf8_crt.h"

#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/casemap.h"
#include "coretools/unicode/charclass.h"
#include "coretools/unicode/charset.h"
#include "coretools/unicode/utf8_utf16.h"
#include "coretools/unicode/utf_primitives.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kCaselessFlags = 0x18000;
constexpr int32_t kHebrewRow = 11;

bool IsContinuation(uint8_t b) {
    return (b & 0xC0) == 0x80;
}

const uint8_t* Bytes(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// Decodes one character of at most length bytes; -1 with errno set when it is not a whole valid one.
int DecodeOne(const char* text, size_t length, uint32_t* cp) {
    const uint8_t* s = Bytes(text);
    // No UTF-8 character is longer than four bytes, so the window is cut to that. It also keeps s
    // + n a sensible pointer when a caller passes a huge length.
    size_t n = length < 4 ? length : 4;
    int32_t len = btk_utf8_decode(s, s + n, cp);
    if (len < 0) {
        errno = EILSEQ;
        return -1;
    }
    return len;
}

// The mbrtowc state, 16 bits: the continuation bytes still expected (bits 14-15), a three-byte (bit 12)
// or four-byte (bit 13) character, and its bits so far. A four-byte character keeps only the bits of
// its first two bytes, which decide whether it is valid; it never fits one wide unit anyway.
constexpr uint16_t kThreeByte = 0x1000;
constexpr uint16_t kFourByte = 0x2000;
// Twelve bits are enough for a stored partial value: a three-byte character has 4 + 6 = 10 bits
// after its second byte, a four-byte one 3 + 6 = 9. The full 16-bit value is never stored.
constexpr uint16_t kValueMask = 0x0FFF;

// Zero means that no character is under way. A stored partial state is never zero, because its top
// two bits count at least one expected byte.
uint16_t g_internal_state = 0;

// Only the first 16 bits of the caller's mbstate_t are used, so a zeroed mbstate_t is a valid
// starting state.
uint16_t* StateWord(mbstate_t* state) {
    if (state == nullptr)
        return &g_internal_state;
    static_assert(sizeof(mbstate_t) >= sizeof(uint16_t));
    return reinterpret_cast<uint16_t*>(state);
}

// Validity of a completed character, as the strict decoder has it.
bool CompleteValid(uint16_t kind, uint32_t value) {
    // Works on the bits the state machine kept. F0 90 gives 0x10 and F4 8F gives 0x10F, the two
    // ends of the range; F0 80 gives 0 (overlong) and F4 90 gives 0x110 (past U+10FFFF), and both
    // are refused.
    if (kind & kFourByte)
        return value >= 0x10 && value <= 0x10F; // the top 9 bits of U+10000..U+10FFFF
    if (kind & kThreeByte)
        return value >= 0x800 && !btk_is_surrogate(value);
    return value >= 0x80;
}

// The character search: the first occurrence of the code point's bytes, or null.
const char* FindChar(const char* text, uint32_t cp) {
    if (cp < 0x80)
        return std::strchr(text, int(cp));
    // Four bytes at most plus a zero, so the array is already a terminated string for strstr. A
    // byte search is enough in valid UTF-8, where one character's bytes never match in the middle
    // of another.
    uint8_t bytes[5] = {};
    if (btk_cp_to_utf8(cp, bytes) < 0) {
        errno = EILSEQ;
        return nullptr;
    }
    return std::strstr(text, reinterpret_cast<const char*>(bytes));
}

// Decodes the character at s: its length, or -1.
int32_t NextChar(const char* s, uint32_t* cp) {
    const uint8_t* b = Bytes(s);
    if (*b < 0x80) {
        *cp = *b;
        return 1;
    }
    // The strlen bound keeps the decoder from reading past the NUL when the last character is cut
    // short.
    return btk_utf8_decode(b, b + std::strlen(s), cp);
}

bool InSet(const char* set, uint32_t cp) {
    for (const char* p = set; *p;) {
        uint32_t c;
        int32_t len = NextChar(p, &c);
        if (len < 0) {
            // An invalid byte in the set is stepped over alone, so the characters after it still
            // count as members.
            ++p;
            continue;
        }
        if (c == cp)
            return true;
        p += len;
    }
    return false;
}

// The single character of a set, or false when the set holds more (or an invalid sequence).
bool SingleChar(const char* set, uint32_t* cp, int32_t* length) {
    // The length is stored even when the answer is false and is then possibly -1, so callers use
    // it only after true.
    int32_t len = NextChar(set, cp);
    *length = len;
    return len > 0 && set[len] == 0;
}

const char16_t* WideEnd(const char16_t* s, size_t n) {
    const char16_t* p = s;
    while (n > 0 && *p) {
        ++p;
        --n;
    }
    return p;
}

template <int (*Map)(int)> char* MapOneByteChars(char* text) {
    if (text == nullptr)
        return nullptr;
    for (char* p = text; *p;) {
        // The step never passes the terminator, since btk_utf8_mbclen counts a further byte only
        // when it is a continuation byte. Longer characters stay as they are and the text keeps
        // its length. The cast to unsigned char matters because tolower and toupper do not accept
        // negative char values.
        int len = btk_utf8_mbclen(p);
        if (len == 1)
            *p = char(Map(static_cast<unsigned char>(*p)));
        p += len;
    }
    return text;
}

int CLower(int c) {
    return std::tolower(c);
}
int CUpper(int c) {
    return std::toupper(c);
}

} // namespace

int btk_utf8_mblen(const char* text, size_t length) {
    if (text == nullptr || length == 0 || *text == 0)
        return 0;
    if (Bytes(text)[0] < 0x80)
        return 1;
    uint32_t cp;
    // A character cut off by length is an error here, not the -2 that btk_utf8_mbrtowc gives.
    return DecodeOne(text, length, &cp);
}

int btk_utf8_mbtowc(char16_t* out, const char* text, size_t length) {
    if (text == nullptr || length == 0 || *text == 0)
        return 0;
    if (Bytes(text)[0] < 0x80) {
        if (out)
            *out = char16_t(Bytes(text)[0]);
        return 1;
    }
    uint32_t cp;
    int len = DecodeOne(text, length, &cp);
    if (len < 0)
        return -1;
    char16_t local[2];
    // With an output there is room for one unit, so U+1F600 fails with E2BIG; without one the two
    // local units take the pair and the call returns 4.
    int32_t w = btk_cp_append_utf16(cp, out ? out : local, out ? 1 : 2);
    if (w < 0) {
        errno = E2BIG;
        return -1;
    }
    return len;
}

int btk_utf8_mbtowc_n(char16_t* out, int32_t capacity, const char* text, size_t length) {
    // The second unit is cleared before anything can return, so a caller with two units can tell a
    // single unit from a surrogate pair by looking at out[1], even after a failure.
    if (out && capacity > 1)
        out[1] = 0;
    if (text == nullptr || length == 0 || *text == 0)
        return 0;
    if (Bytes(text)[0] < 0x80) {
        if (out)
            *out = char16_t(Bytes(text)[0]);
        return 1;
    }
    uint32_t cp;
    int len = DecodeOne(text, length, &cp);
    if (len < 0)
        return -1;
    char16_t local[2];
    int32_t w = btk_cp_append_utf16(cp, out ? out : local, out ? capacity : 2);
    if (w < 0) {
        errno = E2BIG;
        return -1;
    }
    return len;
}

// Feeds bytes into the state word until a character completes. E2 82 stores 0x9002 and then 0x5082
// and returns -2; a later call with AC makes (0x82 << 6) | 0x2C = 0x20AC, clears the state and
// returns 1, the bytes taken by that call alone.
int btk_utf8_mbrtowc(char16_t* out, const char* text, size_t length, mbstate_t* state) {
    uint16_t* st = StateWord(state);
    if (text == nullptr) {
        *st = 0;
        return 0;
    }
    if (length == 0)
        return -2;
    const uint8_t* s = Bytes(text);
    size_t i = 0;
    uint16_t word = *st;
    if (word == 0) {
        uint8_t b = s[0];
        if (b < 0x80) {
            if (out)
                *out = char16_t(b);
            return b == 0 ? 0 : 1;
        }
        // C0, C1 and F5 to FF can start no valid character and fail at once; the stored state is
        // still zero then. The other overlong forms, surrogates and values past U+10FFFF show up
        // only at completion.
        if (b >= 0xC2 && b <= 0xDF)
            word = uint16_t((1u << 14) | (b & 0x1F));
        else if (b >= 0xE0 && b <= 0xEF)
            word = uint16_t((2u << 14) | kThreeByte | (b & 0x0F));
        else if (b >= 0xF0 && b <= 0xF4)
            word = uint16_t((3u << 14) | kFourByte | (b & 0x07));
        else {
            errno = EILSEQ;
            return -1;
        }
        i = 1;
    }
    for (; i < length; ++i) {
        uint8_t b = s[i];
        if (!IsContinuation(b)) {
            *st = 0;
            errno = EILSEQ;
            return -1;
        }
        uint32_t remaining = word >> 14;
        uint16_t kind = word & (kThreeByte | kFourByte);
        uint32_t value = word & kValueMask;
        // A four-byte character keeps the bits of its first two bytes only.
        if (!(kind & kFourByte) || remaining == 3)
            value = (value << 6) | (b & 0x3F);
        --remaining;
        if (remaining > 0) {
            word = uint16_t((remaining << 14) | kind | (value & kValueMask));
            continue;
        }
        *st = 0;
        if (!CompleteValid(kind, value)) {
            errno = EILSEQ;
            return -1;
        }
        // The state is already cleared and validity already checked, so E2BIG means a valid
        // character too large for one unit, and the next call starts a new character.
        if (kind & kFourByte) {
            errno = E2BIG;
            return -1;
        }
        if (out)
            *out = char16_t(value);
        return int(i + 1);
    }
    *st = word;
    return -2;
}

int btk_utf8_wctomb(char* out, char16_t unit) {
    if (out == nullptr)
        return 0;
    // Half of a surrogate pair is no character by itself. Other units take at most three bytes,
    // which the caller must have room for, as no capacity is passed.
    if (btk_is_surrogate(unit)) {
        errno = EILSEQ;
        return -1;
    }
    return btk_cp_to_utf8(unit, reinterpret_cast<uint8_t*>(out));
}

int32_t btk_utf8_btowc(int c) {
    if (c == EOF || c < 0 || c >= 0x80)
        return BTK_WEOF;
    return c;
}

// Full-width forms are not folded to ASCII: a name checked for "/" and "." must not gain them here.
int btk_utf8_wctob(int32_t unit) {
    return unit >= 0 && unit < 0x80 ? unit : EOF;
}

int btk_utf8_mbrlen(const char*, size_t, mbstate_t*) {
    return -1;
}
int btk_utf8_wcrtomb(char*, char16_t, mbstate_t*) {
    return -1;
}
int btk_utf8_wcsrtombs(char*, const char16_t**, size_t, mbstate_t*) {
    return -1;
}
int btk_utf8_mbsrtowcs(char16_t*, const char**, size_t, mbstate_t*) {
    return -1;
}

int32_t btk_utf8_mbstowcs(char16_t* out, const char* text, int32_t n) {
    if (text == nullptr || *text == 0) {
        if (out && n > 0)
            *out = 0;
        return 0;
    }
    // The converter rejects a capacity of zero or less as a bad argument, so that case is answered
    // here.
    if (out && n <= 0)
        return 0;
    int32_t length = 0;
    int32_t status =
        btkStrMultibyteToWideEx(out, out ? n : 0, &length, text, -1, out ? BTK_CONV_NO_TERMINATOR : 0);
    if (status != BTK_E_OK && status != BTK_E_BUFFER_OVERFLOW) {
        errno = EILSEQ;
        return -1;
    }
    if (out && length < n)
        out[length] = 0;
    return length;
}

int32_t btk_utf8_wcstombs(char* out, const char16_t* text, int32_t n) {
    if (text == nullptr || *text == 0) {
        if (out && n > 0)
            *out = 0;
        return 0;
    }
    if (out && n <= 0)
        return 0;
    int32_t length = 0;
    int32_t status =
        btkStrWideToMultibyteEx(out, out ? n : 0, &length, text, -1, out ? BTK_CONV_NO_TERMINATOR : 0);
    if (status != BTK_E_OK && status != BTK_E_BUFFER_OVERFLOW) {
        errno = EILSEQ;
        return -1;
    }
    // A character is never split, so an overflow can stop up to three bytes short of n; the NUL
    // then goes right after the last whole character.
    if (out && length < n)
        out[length] = 0;
    return length;
}

// The keys are compared whole: glibc's wctype_t values are pointers, which 16 bits cannot tell apart.
int btk_utf8_iswctype(uint32_t unit, wctype_t key) {
    for (int i = 0; i < 12; ++i) {
        if (btk_class_keys[i] == key)
            return btk_wide_class_table[i](unit);
    }
    return 0;
}

uint32_t btk_utf8_towctrans(uint32_t unit, wctrans_t key) {
    for (int i = 0; i < 2; ++i) {
        if (btk_trans_keys[i] == key)
            return btk_wide_case_table[i](unit);
    }
    // For an unknown key the unit comes back cut to 16 bits.
    return unit & 0xFFFF;
}

int btk_utf8_is_rtl(uint32_t unit) {
    return (unit >= 0x05D0 && unit <= 0x05EA) || (unit >= 0x0600 && unit <= 0x06FF);
}

int btk_utf8_is_rtl_session(uint32_t unit) {
    return btk_session_language.row.row == kHebrewRow ? btk_utf8_is_rtl(unit) : 0;
}

int btk_utf8_wcsicmp(const char16_t* a, const char16_t* b) {
    return btk_wcs_casecmp_fold(a, nullptr, b, nullptr, kCaselessFlags);
}

int btk_utf8_wcsnicmp(const char16_t* a, const char16_t* b, size_t n) {
    return btk_wcs_casecmp_fold(a, WideEnd(a, n), b, WideEnd(b, n), kCaselessFlags);
}

int btk_utf8_wcscoll(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        uint32_t x = *a, y = *b;
        if (x != y) {
            // Plain unit order would put surrogates (D800 to DFFF) below E000 to FFFF, though they
            // stand for code points from U+10000 up. Ranking a surrogate above any other unit
            // restores code-point order: 0xD83D sorts after 0xFF5E.
            bool sx = btk_is_surrogate(x), sy = btk_is_surrogate(y);
            if (sx != sy)
                return sx ? 1 : -1;
            return x < y ? -1 : 1;
        }
        if (x == 0)
            return 0;
    }
}

int btk_utf8_stricmp(const char* a, const char* b) {
    return btk_utf8_casecmp(a, -1, b, -1, kCaselessFlags);
}

int btk_utf8_strnicmp(const char* a, const char* b, size_t n) {
    return btk_utf8_casecmp(a, int32_t(strnlen(a, n)), b, int32_t(strnlen(b, n)), kCaselessFlags);
}

int btk_utf8_strcoll(const char* a, const char* b) {
    // Unsigned byte order of UTF-8 is code-point order, so no decoding is needed.
    return std::strcmp(a, b);
}

int btk_utf8_strncoll(const char* a, const char* b, size_t n) {
    return std::strncmp(a, b, n);
}

int btk_utf8_mbclen(const char* p) {
    const uint8_t* s = Bytes(p);
    uint8_t b = s[0];
    if (b < 0x80 || !IsContinuation(s[1]))
        return 1;
    // A text position inside a character is accepted: two or three continuation bytes in a row are
    // stepped over together. Each byte is looked at only after the one before proved to be a
    // continuation byte, so the NUL is never passed.
    if (b < 0xC0)
        return IsContinuation(s[2]) ? 3 : 2;
    if (b < 0xE0)
        return 2;
    if (!IsContinuation(s[2]))
        return 2;
    return b >= 0xF0 && IsContinuation(s[3]) ? 4 : 3;
}

char* btk_utf8_mbslwr(char* text) {
    return MapOneByteChars<CLower>(text);
}

char* btk_utf8_mbsupr(char* text) {
    return MapOneByteChars<CUpper>(text);
}

// Turns a count of characters into bytes; btk_utf8_mbsnccnt goes the other way.
size_t btk_utf8_mbsnbcnt(const char* text, size_t n) {
    size_t pos = 0;
    for (; n > 0 && text[pos]; --n)
        pos += size_t(btk_utf8_mbclen(text + pos));
    return pos;
}

size_t btk_utf8_mbsnccnt(const char* text, size_t n) {
    size_t pos = 0, count = 0;
    while (text[pos]) {
        size_t len = size_t(btk_utf8_mbclen(text + pos));
        // A character that would cross the limit is not counted: in "aé" with n = 2 the second
        // character ends at byte 3, so the count is 1.
        if (pos + len > n)
            break;
        pos += len;
        ++count;
    }
    return count;
}

size_t btk_utf8_mbscspn(const char* text, const char* set) {
    size_t length = std::strlen(text);
    if (set == nullptr || *set == 0)
        return length;
    uint32_t cp;
    int32_t set_len;
    // A set of one character needs no decoding of the text and becomes a byte search.
    if (SingleChar(set, &cp, &set_len)) {
        const char* hit = FindChar(text, cp);
        return hit ? size_t(hit - text) : length;
    }
    for (const char* p = text; *p;) {
        int32_t len = NextChar(p, &cp);
        // An invalid sequence ends the scan as if no member had been found.
        if (len < 0)
            return length;
        if (InSet(set, cp))
            return size_t(p - text);
        p += len;
    }
    return length;
}

size_t btk_utf8_mbsspn(const char* text, const char* set) {
    if (set == nullptr || *set == 0)
        return 0;
    uint32_t cp;
    int32_t set_len;
    if (SingleChar(set, &cp, &set_len)) {
        size_t pos = 0;
        // The comparison fails at the text's NUL because the set's bytes are not zero, so the loop
        // stops there.
        while (std::strncmp(text + pos, set, size_t(set_len)) == 0)
            pos += size_t(set_len);
        return pos;
    }
    const char* p = text;
    while (*p) {
        int32_t len = NextChar(p, &cp);
        if (len < 0)
            return std::strlen(text);
        if (!InSet(set, cp))
            break;
        p += len;
    }
    return size_t(p - text);
}

const char* btk_utf8_mbsstr(const char* text, const char* part) {
    if (part == nullptr || *part == 0)
        return text;
    if (part[1] == 0)
        return FindChar(text, static_cast<unsigned char>(part[0]));
    return std::strstr(text, part);
}
