// The output dialog's reading of a table's "tab50_" slot from the model: the input's bytes, two a
// character, are the slot's text.
#include "plugin/dialogs/output_rows.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        text.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    }
    const output_rows::TableSlot slot = output_rows::parse_table_slot(text);
    // The parts are pieces of the slot's text; a slot that names no type keeps the diameter at 0.
    if (slot.format.size() > text.size() || slot.hole_type.size() > text.size() ||
        (!slot.typed && (slot.diameter != 0.0 || !slot.hole_type.empty())))
        std::abort();
    return 0;
}
