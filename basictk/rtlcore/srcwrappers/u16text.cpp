/*
 * Supplies UTF-16 text helpers that work on views and return new strings, with no state kept
 * between calls. widen and narrow fill a buffer of worst-case size through the wrapper table's
 * converters and shrink it to the count reported, so they follow whatever converter is installed.
 * from_utf8 and to_utf8 decode on their own and put U+FFFD for invalid input instead of failing.
 * Case likewise has two sources: the table for upper, lower and compare_nocase, ICU for the
 * unicode_ functions.
 */
#include "basictk/rtlcore/srcwrappers/u16text.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/utf.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <unicode/uchar.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace btk::u16 {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Units of an invalid UTF-8 part at s: the longest start of a sequence that could still become a
// valid character, at least one byte.
std::size_t u16_invalid_utf8_part(const unsigned char* s, std::size_t avail) {
    const unsigned char b0 = s[0];
    unsigned char lo = 0x80, hi = 0xBF;
    std::size_t len;
    // C0 and C1 could only start over-long forms, so they fall through to the one-byte answer, as
    // do stray continuation bytes and F5 upwards.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        // The second byte's range is narrowed: after E0 anything below A0 is over-long, after ED
        // anything above 9F is a surrogate. ED A0 80 thus gives 1 here and becomes three
        // replacement characters in from_utf8.
        lo = b0 == 0xE0 ? 0xA0 : 0x80;
        hi = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        // After F0 a second byte below 90 is over-long, after F4 one above 8F passes U+10FFFF.
        lo = b0 == 0xF0 ? 0x90 : 0x80;
        hi = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 1;
    }
    std::size_t k = 1;
    for (; k < len && k < avail; ++k) {
        const unsigned char b = s[k];
        if (b < lo || b > hi) {
            break;
        }
        // Only the second byte has a narrowed range.
        lo = 0x80;
        hi = 0xBF;
    }
    // E2 82 41 gives 2: the first two bytes share one replacement and the 41 is read next as 'A'.
    return k;
}

// The wrapper table's converters take int32_t lengths.
int32_t u16_conv_length(std::size_t n) {
    // A quarter of the int32_t range keeps narrow's n * 3 + 1 within int32_t; a longer text is
    // converted only up to this length.
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 4);
    return static_cast<int32_t>(n < kMax ? n : kMax);
}

} // namespace

std::size_t length(const char16_t* text) {
    std::size_t n = 0;
    while (text && text[n]) {
        ++n;
    }
    return n;
}

std::u16string_view view(const char16_t* text) {
    return text ? std::u16string_view(text, length(text)) : std::u16string_view();
}

std::u16string_view cut(std::u16string_view text, std::size_t max) {
    if (text.size() <= max) {
        return text;
    }
    // An 'a' followed by a pair, cut to 2, has the pair's high half last and so ends as 'a' alone.
    if (max > 0 && utf::is_high_surrogate(text[max - 1])) {
        --max;
    }
    return text.substr(0, max);
}

bool copy(char16_t* out, std::size_t capacity, std::u16string_view text) {
    if (!out || capacity == 0) {
        return false;
    }
    const std::u16string_view part = cut(text, capacity - 1);
    if (!part.empty()) {
        std::memmove(out, part.data(), part.size() * sizeof(char16_t));
    }
    out[part.size()] = 0;
    return part.size() == text.size();
}

std::optional<std::u16string> try_widen(std::string_view text) {
    const int32_t n = u16_conv_length(text.size());
    // A UTF-8 byte gives at most one unit, and the extra unit leaves room for a terminator; resize
    // then drops what was not used.
    std::u16string out(static_cast<std::size_t>(n) + 1, u'\0');
    int32_t count = 0;
    if (btkStrMultibyteToWide(out.data(), n + 1, &count, text.data(), n) != 0) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(count));
    return out;
}

std::u16string widen(std::string_view text) {
    return try_widen(text).value_or(std::u16string());
}

std::u16string widen(const char* text) {
    return text ? widen(std::string_view(text)) : std::u16string();
}

std::u16string widen_or_bytes(std::string_view text) {
    if (std::optional<std::u16string> wide = try_widen(text)) {
        return *std::move(wide);
    }
    std::u16string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Without the cast a byte such as E9 would be sign-extended to U+FFE9 where char is
        // signed.
        out.push_back(static_cast<unsigned char>(c));
    }
    return out;
}

std::string narrow(std::u16string_view text) {
    const int32_t n = u16_conv_length(text.size());
    // Three bytes hold any unit; a pair takes four for its two units.
    std::string out(static_cast<std::size_t>(n) * 3 + 1, '\0');
    int32_t count = 0;
    if (btk_wcs_to_native(out.data(), static_cast<int32_t>(out.size()), &count, text.data(), n) != 0) {
        return {};
    }
    out.resize(static_cast<std::size_t>(count));
    return out;
}

std::string narrow(const char16_t* text) {
    return narrow(view(text));
}

std::u16string from_utf8(std::string_view text) {
    // Every byte yields at most one unit (a four-byte sequence yields two), so the text's size is room.
    std::u16string out(text.size(), u'\0');
    char16_t* o = out.data();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        if (s[i] < 0x80) {
            *o++ = s[i++];
            continue;
        }
        char32_t cp;
        const int len = utf::decode_utf8(s + i, text.size() - i, &cp);
        if (len < 0) {
            *o++ = kReplacement;
            i += u16_invalid_utf8_part(s + i, text.size() - i);
            continue;
        }
        o += utf::encode_utf16(cp, o);
        i += static_cast<std::size_t>(len);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::string to_utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        int len = utf::decode_utf16(text.data() + i, text.size() - i, &cp);
        if (len < 0) {
            // A lone surrogate uses up one unit, so decoding resumes right after it.
            cp = kReplacement;
            len = 1;
        }
        char bytes[4];
        out.append(bytes, static_cast<std::size_t>(utf::encode_utf8(cp, bytes)));
        i += static_cast<std::size_t>(len);
    }
    return out;
}

std::string to_utf8(const char16_t* text) {
    return to_utf8(view(text));
}

std::u16string number(long long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

char16_t upper(char16_t c) {
    if (c < 0x80) {
        return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    }
    return static_cast<char16_t>(btk_towupper(c));
}

char16_t lower(char16_t c) {
    if (c < 0x80) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    }
    return static_cast<char16_t>(btk_towlower(c));
}

int compare_nocase(std::u16string_view a, std::u16string_view b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // Both sides are folded to upper case, so '_' (95) sorts after 'a' (taken as 65).
        const int d = int(upper(a[i])) - int(upper(b[i]));
        if (d) {
            return d;
        }
    }
    return int(a.size()) - int(b.size());
}

std::u16string unicode_upper(std::u16string_view text) {
    std::u16string out(text);
    // A surrogate has no mapping of its own, so letters outside the basic plane come back
    // unchanged.
    for (char16_t& c : out) {
        c = static_cast<char16_t>(u_toupper(c));
    }
    return out;
}

std::u16string unicode_lower(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        c = static_cast<char16_t>(u_tolower(c));
    }
    return out;
}

bool unicode_equal_nocase(std::u16string_view a, std::u16string_view b) {
    // Simple folding never changes the number of units, so texts of different length cannot match.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (u_foldCase(a[i], U_FOLD_CASE_DEFAULT) != u_foldCase(b[i], U_FOLD_CASE_DEFAULT)) {
            return false;
        }
    }
    return true;
}

char16_t* malloc_copy(std::u16string_view text) {
    auto* block = static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (block) {
        // An empty view may have no data pointer at all, which memcpy must not be given.
        if (!text.empty()) {
            std::memcpy(block, text.data(), text.size() * sizeof(char16_t));
        }
        block[text.size()] = 0;
    }
    return block;
}

char* malloc_copy(std::string_view text) {
    auto* block = static_cast<char*>(std::malloc(text.size() + 1));
    if (block) {
        std::memcpy(block, text.data(), text.size());
        block[text.size()] = 0;
    }
    return block;
}

} // namespace btk::u16
