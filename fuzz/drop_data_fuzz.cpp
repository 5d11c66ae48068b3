// Data that other programs drop on the toolkit: the input is taken as a text block (wide and narrow),
// as the memory block behind a shell drop handle, and as bitmap rows whose width and height are its
// first eight bytes.
#include "platform/win/dragdrop.h"
#include "platform/win/user.h"
#include "ui/native/drop_data.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace win = plat::win;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    _ui_dnd_block_wide_text(data, size);
    _ui_dnd_block_narrow_text(data, size);

    if (size > 0) {
        const win::Hglobal memory = win::GlobalAlloc(win::GMEM_MOVEABLE, size);
        if (memory != nullptr) {
            std::memcpy(win::GlobalLock(memory), data, size);
            win::GlobalUnlock(memory);
            _ui_dnd_drop_names(reinterpret_cast<win::Hdrop>(memory));
            win::GlobalFree(memory);
        }
    }

    if (size >= 8) {
        int32_t width = 0;
        int32_t height = 0;
        std::memcpy(&width, data, 4);
        std::memcpy(&height, data + 4, 4);
        std::vector<uint8_t> pixels;
        _ui_dnd_rows_to_pixels(data + 8, size - 8, width, height, &pixels);
    }
    return 0;
}
