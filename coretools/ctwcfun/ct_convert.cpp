#include "coretools/ctwcfun/ct_convert.h"

#include <cstdint>

namespace {

// The code point starting at s (advanced past it), or -1 for a malformed
// sequence: overlong forms, surrogates and values above U+10FFFF are refused.
int32_t next_code_point(const unsigned char*& s) {
    unsigned char lead = *s++;
    if (lead < 0x80) {
        return lead;
    }
    int extra;
    int32_t cp;
    int32_t least;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    for (int i = 0; i < extra; ++i) {
        if ((*s & 0xC0) != 0x80) {
            return -1;
        }
        cp = (cp << 6) | (*s++ & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return -1;
    }
    return cp;
}

} // namespace

extern "C" char16_t* ct_mbs_to_wcs(char16_t* output, const char* input) {
    if (!output || !input) {
        return nullptr;
    }
    const auto* s = reinterpret_cast<const unsigned char*>(input);
    char16_t* out = output;
    while (*s) {
        int32_t cp = next_code_point(s);
        if (cp < 0) {
            *out = 0;
            return nullptr;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(cp);
        }
    }
    *out = 0;
    return output;
}

extern "C" char* ct_wcs_to_mbs(char* output, const char16_t* input) {
    if (!output || !input) {
        return nullptr;
    }
    char* out = output;
    for (const char16_t* w = input; *w; ++w) {
        uint32_t cp = *w;
        if (cp >= 0xD800 && cp <= 0xDBFF && w[1] >= 0xDC00 && w[1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (w[1] - 0xDC00);
            ++w;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            *out = 0;
            return nullptr;
        }
        if (cp < 0x80) {
            *out++ = static_cast<char>(cp);
        } else if (cp < 0x800) {
            *out++ = static_cast<char>(0xC0 | (cp >> 6));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (cp >> 12));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (cp >> 18));
            *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    *out = 0;
    return output;
}
