// Scaled image names of resources ("logo:16x16"): the input is looked up as a name next to a small
// image "logo"; whatever it makes must be a variant of at most 4096 x 4096 pixels.
#include "ui/graphics/images/image.h"
#include "ui/kernel/images.h"
#include "ui/kernel/kernel.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        db_initialize(29);
        return _ui_krn_initialize(db_add_key("/", "UI", DB_DIRECT_KEY)) == 0;
    }();
    if (!started) {
        return 0;
    }
    static uint8_t pixels[4 * 4 * 4] = {};
    if (_ui_krn_image_handle("logo") == DB_NULL_HANDLE) {
        const uiImageFrame frame{
            UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 4, 4, 32, -1, -1, pixels};
        _ui_image_add("logo", &frame);
    }
    const std::string name(reinterpret_cast<const char*>(data), size);
    const DBHandle found = _ui_image_find(name.c_str());
    if (found != DB_NULL_HANDLE && found != _ui_krn_image_handle("logo")) {
        int32_t width = 0, height = 0;
        _ui_krn_image_get_info(found, &width, &height, nullptr, nullptr, nullptr);
        if (width > 4096 || height > 4096) {
            std::abort();
        }
        _ui_image_drop_variants(_ui_krn_image_handle("logo"), 1);
    }
    return 0;
}
