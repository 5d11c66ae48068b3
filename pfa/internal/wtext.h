// Small helpers on NUL-terminated UTF-16 text shared by the file layer's own
// units: length, copying with a capacity, conversions to and from the
// multibyte form, and simple case mapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pfa_text {

inline size_t Len(const char16_t* s) {
    size_t n = 0;
    if (s) {
        while (s[n]) {
            ++n;
        }
    }
    return n;
}

// Copies at most capacity - 1 characters; false when the text did not fit.
inline bool Copy(char16_t* out, size_t capacity, const char16_t* s, size_t n) {
    if (capacity == 0) {
        return false;
    }
    const bool fits = n < capacity;
    if (!fits) {
        n = capacity - 1;
    }
    for (size_t i = 0; i < n; ++i) {
        out[i] = s[i];
    }
    out[n] = 0;
    return fits;
}
inline bool Copy(char16_t* out, size_t capacity, const char16_t* s) {
    return Copy(out, capacity, s, Len(s));
}

inline char16_t Upper(char16_t c);
inline char16_t Lower(char16_t c);

// UTF-8 of the wide text (the multibyte form of this platform).
std::string ToMb(const char16_t* s);
std::string ToMb(const char16_t* s, size_t n);
std::u16string ToWide(const char* s);

char16_t UpperOf(char16_t c);
char16_t LowerOf(char16_t c);
inline char16_t Upper(char16_t c) {
    return c < 128 ? (c >= u'a' && c <= u'z' ? char16_t(c - 32) : c) : UpperOf(c);
}
inline char16_t Lower(char16_t c) {
    return c < 128 ? (c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) : LowerOf(c);
}

inline int CompareCi(const char16_t* a, size_t an, const char16_t* b, size_t bn) {
    for (size_t i = 0; i < an && i < bn; ++i) {
        const int d = int(Upper(a[i])) - int(Upper(b[i]));
        if (d) {
            return d;
        }
    }
    return int(an) - int(bn);
}

inline bool IsSep(char16_t c) {
    return c == u'/' || c == u'\\';
}

} // namespace pfa_text
