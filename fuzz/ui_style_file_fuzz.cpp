// The style definition file reader on any text: sections, copies, keys and values, and the scheme
// colours, fonts and style name outside the sections.
#include "ui/graphics/styles/style_file.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uiStyleExtras extras;
    const auto entries = _ui_style_parse(reinterpret_cast<const char*>(data), int32_t(size), &extras);
    for (const uiStyleEntry& entry : entries) {
        if (entry.kind != UI_SDF_NAME && (entry.part < 0 || entry.part >= UI_STYLE_PART_COUNT ||
                                          entry.state < 0 || entry.state >= UI_STYLE_STATE_COUNT)) {
            __builtin_trap();
        }
    }
    return 0;
}
