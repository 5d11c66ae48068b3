// Wide texts from catalogues and the host: the safe-form decoder on any units (with a small and a
// large capacity) must stay inside its output, and escaping then decoding must give back the units
// of a text without the opening marker;
// pseudo-translation of the same text must stay inside its output size, also in place.
#include "coretools/pseudo_translate.h"
#include "coretools/unicode/wide_tables.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char16_t> units;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (unit != 0) {
            units.push_back(unit);
        }
    }
    units.push_back(0);
    for (int32_t capacity : {1, 5, static_cast<int32_t>(units.size()) + 1}) {
        std::vector<char16_t> out(static_cast<size_t>(capacity) + 1, 0xBEEF);
        OzmsafeWstrToSizedUnicode_low(units.data(), 1, out.data(), capacity);
        if (out[static_cast<size_t>(capacity)] != 0xBEEF) {
            std::abort();
        }
    }
    const auto count = static_cast<int32_t>(units.size() - 1);
    const int32_t needed = OzmsafeUnicodeToSizedWstr(units.data(), count, units.data() + count, 0);
    std::vector<char16_t> safe(static_cast<size_t>(needed) + 1);
    if (OzmsafeUnicodeToSizedWstr(units.data(), count, safe.data(), needed + 1) != needed) {
        std::abort();
    }
    // A text that holds the opening marker itself is not escaped, and the florin unit U+00A4 reads
    // back as the euro sign while the display switch is off, so only other texts come back whole.
    const std::u16string_view text(units.data(), static_cast<size_t>(count));
    std::vector<char16_t> back(units.size());
    const int32_t decoded =
        OzmsafeWstrToSizedUnicode(safe.data(), back.data(), static_cast<int32_t>(back.size()));
    if (text.find(u"=%%%") == std::u16string_view::npos &&
        text.find(u'\u00A4') == std::u16string_view::npos &&
        (decoded != count || !std::equal(units.begin(), units.end(), back.begin()))) {
        std::abort();
    }
    const int out_size = size > 0 ? data[0] % 96 : 0;
    std::vector<char16_t> pseudo(static_cast<size_t>(out_size) + 1, 0xBEEF);
    msg_pseudo_translate(pseudo.data(), units.data(), out_size);
    std::vector<char16_t> in_place(std::max(units.size(), static_cast<size_t>(out_size)) + 1, 0xBEEF);
    std::copy(units.begin(), units.end(), in_place.begin());
    msg_pseudo_translate(in_place.data(), in_place.data(), out_size);
    if (pseudo[static_cast<size_t>(out_size)] != 0xBEEF) {
        std::abort();
    }
    return 0;
}
