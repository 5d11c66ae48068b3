// UTF-8 and UTF-16 conversions, in the caller-buffer, counting and allocating forms, and the caseless
// comparisons of the UTF-16 text they give. Byte 0 picks the direction and the flags, byte 1 the
// output room; the rest is the text (UTF-16LE for the wide side).
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/unicode/casemap.h"
#include "coretools/unicode/utf8_utf16.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFlags[] = {0, BTK_CONV_COUNT_ON_OVERFLOW, BTK_CONV_NO_TERMINATOR, BTK_CONV_RAW_ESCAPES,
                               BTK_CONV_COUNT_ON_OVERFLOW | BTK_CONV_NO_TERMINATOR};

void compare(const std::u16string& text) {
    // The two halves, then each against itself with the last unit dropped: texts that agree up to
    // where one ends are where the comparisons step back over surrogates.
    const size_t half = text.size() / 2;
    const std::u16string a = text.substr(0, half), b = text.substr(half);
    const std::u16string shorter = text.empty() ? text : text.substr(0, text.size() - 1);
    for (const auto& [x, y] : {std::pair{a, b}, std::pair{text, shorter}}) {
        const char16_t* xe = x.data() + x.size();
        const char16_t* ye = y.data() + y.size();
        for (uint32_t options : {0u, BTK_CMP_CODE_POINT_ORDER}) {
            btk_wcs_casecmp_fold(x.data(), xe, y.data(), ye, options);
            btk_wcs_casecmp_simple_fold(x.data(), xe, y.data(), ye, options);
            btk_wcs_casecmp_lower(x.c_str(), nullptr, y.c_str(), nullptr, options);
            btk_wcs_casecmp_upper(x.c_str(), nullptr, y.c_str(), nullptr, options);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const bool to_wide = (data[0] & 1) == 0;
    const uint32_t flags = kFlags[(data[0] >> 1) % (sizeof kFlags / sizeof kFlags[0])];
    const int32_t room = data[1];
    const char* text = reinterpret_cast<const char*>(data + 2);
    const int32_t length = static_cast<int32_t>(size - 2);
    int32_t written = 0;
    if (to_wide) {
        std::vector<char16_t> out(static_cast<size_t>(room));
        btkStrMultibyteToWideEx(room ? out.data() : nullptr, room, &written, text, length, flags);
        btkStrMultibyteToWideLow(nullptr, 0, &written, text, length);
        char16_t* dup = nullptr;
        if (btkStrMultibyteToWideDupEx(&dup, &written, text, length, flags) == 0 && dup != nullptr) {
            compare(std::u16string(dup, static_cast<size_t>(written)));
        }
        freemem(dup);
        const std::string terminated(text, static_cast<size_t>(length));
        freemem(btk_utf8_to_wide_dup(terminated.c_str()));
        uint32_t cp = 0;
        btk_utf8_to_cp(&cp, text, length);
        int32_t bom = 0;
        btk_detect_bom(&bom, data + 2, length);
    } else {
        std::u16string wide(static_cast<size_t>(length) / 2, u'\0');
        std::memcpy(wide.data(), text, wide.size() * 2);
        const int32_t units = static_cast<int32_t>(wide.size());
        std::vector<char> out(static_cast<size_t>(room));
        btkStrWideToMultibyteEx(room ? out.data() : nullptr, room, &written, wide.data(), units, flags);
        char* dup = nullptr;
        btkStrWideToMultibyteDup(&dup, &written, wide.data(), units);
        freemem(dup);
        freemem(btk_wide_to_utf8_dup(wide.c_str()));
        char one[8];
        btk_wchar_to_utf8(one, sizeof one, wide.data(), units < 2 ? units : 2);
        compare(wide);
    }
    return 0;
}
