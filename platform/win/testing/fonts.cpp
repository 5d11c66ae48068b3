/*
 * Loads a font file and overwrites one name with another in its raw bytes, so that a test gets a
 * face under a name of its own. Both names must have the same length, which keeps all offsets in
 * the file valid.
 */
#include "platform/win/testing/fonts.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace plat::win::testing {

std::vector<uint8_t> renamed_font(const std::string& file, const std::string& from, const std::string& to) {
    const char* dir = std::getenv("ULMAR_WIN_FONT_DIR");
    std::ifstream in(std::string(dir && *dir ? dir : "/usr/share/fonts/truetype/dejavu") + "/" + file,
                     std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (to.size() != from.size())
        return {};
    // The name table spells names in one-byte (Macintosh) and UTF-16BE (Windows) records.
    for (size_t i = 0; i + 2 * from.size() <= bytes.size(); ++i) {
        bool narrow = true, wide = true;
        for (size_t k = 0; k < from.size(); ++k) {
            narrow = narrow && bytes[i + k] == uint8_t(from[k]);
            wide = wide && bytes[i + 2 * k] == 0 && bytes[i + 2 * k + 1] == uint8_t(from[k]);
        }
        // In the wide form just the odd bytes are written, as the high bytes are already 0: "De"
        // is 00 44 00 65.
        for (size_t k = 0; k < from.size() && (narrow || wide); ++k)
            bytes[wide ? i + 2 * k + 1 : i + k] = uint8_t(to[k]);
    }
    return bytes;
}

} // namespace plat::win::testing
