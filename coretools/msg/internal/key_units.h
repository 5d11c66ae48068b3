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

// The next letter or digit at or after p, with p moved past it; 0 at the end. A "%" followed by a
// digit (a placeholder) is left out together with the digit.
inline char16_t next_key_unit(const char16_t*& p) {
    for (; *p; ++p) {
        if (*p == u'%' && p[1] && key_digit(p[1])) {
            ++p;
        } else if (key_alnum(*p)) {
            return *p++;
        }
    }
    return 0;
}

} // namespace msg_detail
