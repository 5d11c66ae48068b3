#include "pfa/internal/wtext.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

namespace pfa_text {

std::string ToMb(const char16_t* s, size_t n) {
    std::string out(n * 3 + 1, '\0');
    int32_t count = 0;
    if (btk_wcs_to_native(out.data(), int32_t(out.size()), &count, s, int32_t(n)) != 0) {
        return {};
    }
    out.resize(size_t(count));
    return out;
}

std::string ToMb(const char16_t* s) {
    return s ? ToMb(s, Len(s)) : std::string();
}

std::u16string ToWide(const char* s) {
    if (s == nullptr) {
        return {};
    }
    size_t n = 0;
    while (s[n]) {
        ++n;
    }
    std::u16string out(n + 1, u'\0');
    int32_t count = 0;
    if (btkStrMultibyteToWide(out.data(), int32_t(out.size()), &count, s, int32_t(n)) != 0) {
        return {};
    }
    out.resize(size_t(count));
    return out;
}

char16_t UpperOf(char16_t c) {
    return char16_t(btk_towupper(c));
}

char16_t LowerOf(char16_t c) {
    return char16_t(btk_towlower(c));
}

} // namespace pfa_text
