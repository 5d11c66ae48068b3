// Fuzz target: a chapter's table-of-contents fields carried in its stored
// properties, as tab-separated text (16-bit units, little-endian) and as a
// name/value list (the part after the first NUL byte). Text that was read once
// must print and read back to the same text.
#include "fuzz/support.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/storage/ugc_zstorage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::u16string units_of(const std::string& bytes) {
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit =
            char16_t(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (unit == 0) {
            break;
        }
        text += unit;
    }
    return text;
}

// Lines of "name=value".
void read_list(const std::string& text, std::vector<std::u16string>* names,
               std::vector<std::u16string>* values) {
    size_t start = 0;
    while (start < text.size() && names->size() < 64) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            names->emplace_back(line.begin(), line.begin() + long(equals));
            values->emplace_back(line.begin() + long(equals) + 1, line.end());
        }
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [first, rest] = fuzz::split_at_nul(data, size);
    ugc_toc_entry entry{};
    const std::u16string text = units_of(first);
    if (ugc_chapter_props_from_text(text.c_str(), &entry) > UGC_CHAPTER_PROPS) {
        std::abort();
    }
    std::vector<std::u16string> names;
    std::vector<std::u16string> values;
    read_list(rest, &names, &values);
    ugc_chapter_props_from_list(&entry, names, values);

    const std::u16string printed = ugc_chapter_props_to_text(&entry);
    ugc_toc_entry again{};
    if (ugc_chapter_props_from_text(printed.c_str(), &again) != UGC_CHAPTER_PROPS) {
        std::abort();
    }
    if (printed != ugc_chapter_props_to_text(&again)) {
        std::abort();
    }
    return 0;
}
