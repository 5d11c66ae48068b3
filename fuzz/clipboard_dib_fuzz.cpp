// System bitmaps from the clipboard: the header is checked against the data, and a bitmap that reads
// gives pixels at depth 24 whose every byte lies inside the rows the data holds.
#include "ui/events/desktop/clipboard.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uiClipboardImage out{};
    if (_uint_clipboard_read_dib(data, size, &out) != 0) {
        if (out.pixels != nullptr) {
            __builtin_trap();
        }
        return 0;
    }
    if (out.width <= 0 || out.height <= 0 || out.depth != 24 || out.pixels == nullptr ||
        size_t(out.width) * size_t(out.height) * 3 > size) {
        __builtin_trap();
    }
    // Every pixel carries the direct-colour flag.
    const auto* pixels = static_cast<const uint8_t*>(out.pixels);
    for (size_t i = 3; i < size_t(out.width) * size_t(out.height) * 4; i += 4) {
        if (pixels[i] != 1) {
            __builtin_trap();
        }
    }
    freemem(out.pixels);
    return 0;
}
