// The code-page services both ways and the legacy session forms. Byte 0 picks the code page and
// the direction, byte 1 the output room; the rest is the text (UTF-16LE for the wide side).
#include "coretools/unicode/codepage.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// This process's own (UTF-8), the Windows single- and double-byte pages, one that does not exist.
constexpr int32_t kPages[] = {0, 65001, 1252, 1250, 1251, 437, 932, 936, 949, 950, 20932, 12345};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const int32_t page = kPages[(data[0] >> 1) % (sizeof kPages / sizeof kPages[0])];
    const int32_t room = data[1];
    const char* text = reinterpret_cast<const char*>(data + 2);
    const int32_t length = static_cast<int32_t>(size - 2);
    int32_t error = 0;
    if ((data[0] & 1) == 0) {
        std::vector<char16_t> out(static_cast<size_t>(room) + 1);
        btk_codepage_to_wide(page, text, length, out.data(), room, &error);
        btk_codepage_to_wide(page, text, length, nullptr, 0, &error);
        btk_codepage_lead_byte(page, length ? data[2] : 0);
        const std::string terminated(text, static_cast<size_t>(length));
        std::vector<char16_t> wide(terminated.size() + 1);
        strtows(wide.data(), terminated.c_str());
    } else {
        std::u16string wide(static_cast<size_t>(length) / 2, u'\0');
        std::memcpy(wide.data(), text, wide.size() * 2);
        const int32_t units = static_cast<int32_t>(wide.size());
        std::vector<char> out(static_cast<size_t>(room) + 1);
        btk_codepage_from_wide(page, wide.data(), units, out.data(), room, false, &error);
        btk_codepage_from_wide(page, wide.data(), units, out.data(), room, true, &error);
        std::vector<char> legacy(wide.size() * 4 + 1);
        wstostr(legacy.data(), wide.c_str(), data[0] >> 7);
    }
    return 0;
}
