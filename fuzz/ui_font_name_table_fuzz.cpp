// Fuzz target: a TrueType "name" table as a font file (a private font among them) hands it over, read
// for the family names it gives besides the face's own.
#include "ui/graphics/text/font_driver.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input, so that a read past the table is a read past the block.
    const std::vector<uint8_t> table(data, data + size);
    _ui_font_name_table_families(table.data(), table.size(), "DejaVu Sans");
    return 0;
}
