/*
 * Loads a symbol image under its name, then scans the pixels of a 24-bit one and defines the name
 * again when all of them carry a mark. A name that is already defined is answered at once and not
 * scanned. Pixels are four bytes apart, the fourth being the flag byte.
 */
#include "ui/native/base/symbol_images.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/graphics/base/images.h"

#include <cstdint>

namespace {

bool MarksSymbol(const uint8_t* pixel) {
    const uint8_t flag = pixel[3];
    return (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0 && flag == 0) ||
           (pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 0 && flag == 0) || (flag & 2) != 0 ||
           ((flag & 1) != 0 && pixel[0] < 25 && pixel[1] < 25 && pixel[2] < 25);
}

} // namespace

int _ui_symbol_image_load(const char* name, int search_id) {
    uiImageFrame probe{};
    const int existing = GetImageInfo(name, &probe, nullptr);
    if (existing == 0) {
        return existing;
    }
    const int loaded = _ui_image_load(name, search_id);
    if (loaded != 0) {
        return loaded;
    }
    uiImageFrame frame{};
    frame.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS;
    if (GetImageInfo(name, &frame, nullptr) != 0 || frame.depth != 24 || frame.pixels == nullptr) {
        // The inquiry may have handed out pixel memory even when the depth does not fit, so it is
        // freed on this way out too.
        freemem_and_clear(&frame.pixels);
        return 0;
    }
    const auto* pixels = static_cast<const uint8_t*>(frame.pixels);
    const int64_t count = int64_t(frame.width) * frame.height;
    bool marks = true;
    // The first unmarked pixel ends the scan.
    for (int64_t i = 0; marks && i < count; ++i) {
        marks = MarksSymbol(pixels + i * 4);
    }
    freemem_and_clear(&frame.pixels);
    if (marks) {
        uiImageFrame again{};
        again.flags = UI_FRAME_DEPTH;
        again.depth = 24;
        // Status deliberately ignored: the image stands loaded either way.
        (void)_ui_image_define(name, &again, nullptr);
    }
    return 0;
}
