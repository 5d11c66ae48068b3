#include "coretools/ctwcfun/ct_convert.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "coretools/unicode/codepage.h"
#include "coretools/unicode/utf8_utf16.h"

namespace {

constexpr int32_t kUnbounded = 0x7FFFFFFF;

} // namespace

extern "C" char16_t* ct_mbs_to_wcs(char16_t* output, const char* input) {
    if (!btk_unicode_enabled()) {
        return strtows(output, input);
    }
    if (output == nullptr || input == nullptr) {
        return nullptr;
    }
    return btkStrMultibyteToWideLow(output, kUnbounded, nullptr, input, -1) == 0 ? output : nullptr;
}

extern "C" char* ct_wcs_to_mbs(char* output, const char16_t* input) {
    if (!btk_unicode_enabled()) {
        return wstostr(output, input, 0);
    }
    if (output == nullptr || input == nullptr) {
        return nullptr;
    }
    return btkStrWideToMultibyte(output, kUnbounded, nullptr, input, -1) == 0 ? output : nullptr;
}
