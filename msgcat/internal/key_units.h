// The letters and digits that make up a message key, as the key hash and the key comparison see
// them. ASCII is classified and folded inline; other units go to the runtime's character table.
#pragma once

#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <cstdint>

namespace msg_detail {

inline bool key_digit(char16_t c) {
    return c < 0x80 ? c >= u'0' && c <= u'9' : btk_iswdigit(c) != 0;
}

inline bool key_alnum(char16_t c) {
    if (c < 0x80) {
        char16_t upper = c & ~0x20;
        return (upper >= u'A' && upper <= u'Z') || (c >= u'0' && c <= u'9');
    }
    return btk_iswalnum(c) != 0;
}

inline uint32_t key_fold(char16_t c) {
    if (c < 0x80) {
        return c >= u'A' && c <= u'Z' ? c + 32u : c;
    }
    return static_cast<uint32_t>(btk_towlower(c));
}

// ASCII letters and digits as they are and folded; 0 for every other ASCII unit.
struct AsciiKeyUnits {
    char16_t unit[128] = {};
    char16_t folded[128] = {};
    constexpr AsciiKeyUnits() {
        for (char16_t c = u'0'; c <= u'9'; ++c) {
            unit[c] = folded[c] = c;
        }
        for (char16_t c = u'A'; c <= u'Z'; ++c) {
            unit[c] = c;
            unit[c + 32] = folded[c] = folded[c + 32] = c + 32;
        }
    }
};
inline constexpr AsciiKeyUnits kAsciiKeyUnits;

// The next letter or digit at or after p, with p moved past it; 0 at the end. A "%" followed by a
// digit (a placeholder) is left out together with the digit.
inline char16_t next_key_unit(const char16_t*& p) {
    for (;; ++p) {
        const char16_t c = *p;
        if (c < 0x80) {
            if (const char16_t unit = kAsciiKeyUnits.unit[c]; unit != 0) {
                ++p;
                return unit;
            }
            if (c == 0) {
                return 0;
            }
            if (c == u'%' && key_digit(p[1])) {
                ++p;
            }
        } else if (key_alnum(c)) {
            ++p;
            return c;
        }
    }
}

// The weighted sum of a key's folded letters and digits (the key hash before the table size).
uint32_t key_sum_from(const char16_t* p, uint32_t sum, uint32_t weight);

inline uint32_t key_sum(const char16_t* p) {
    uint32_t sum = 0, weight = 11;
    for (;; ++p) {
        const char16_t c = *p;
        if (c >= 0x80) {
            return key_sum_from(p, sum, weight);
        }
        if (const uint32_t folded = kAsciiKeyUnits.folded[c]; folded != 0) {
            weight += 7;
            sum += weight * folded;
        } else if (c == 0) {
            return sum;
        } else if (c == u'%' && p[1] >= u'0' && p[1] <= u'9') {
            ++p;
        } else if (c == u'%' && p[1] >= 0x80) {
            return key_sum_from(p, sum, weight);
        }
    }
}

} // namespace msg_detail
