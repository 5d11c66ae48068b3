// The reader table over a file's bytes, as the image search hands them in: every frame it returns
// must be of a size within the cap and of a depth the table knows, and a list of delays comes with
// more than one frame only.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/images/internal.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static uint32_t colours[256] = {};
    ui_images::set_index_colours(colours);
    uiImageFrame* frames = nullptr;
    int32_t* delays = nullptr;
    const int count = _ui_image_parse("fuzz", data, int32_t(size), &frames, &delays);
    if (count < 1) {
        if (frames != nullptr || delays != nullptr) {
            std::abort();
        }
        return 0;
    }
    if ((count > 1) != (delays != nullptr)) {
        std::abort();
    }
    for (int i = 0; i < count; ++i) {
        const uiImageFrame& f = frames[i];
        const bool depth = f.depth == 1 || f.depth == 2 || f.depth == 3 || f.depth == 4 || f.depth == 8 ||
                           f.depth == 24 || f.depth == 32;
        if (f.width < 1 || f.height < 1 || f.width > 16384 || f.height > 16384 || !depth || f.pixels == nullptr) {
            std::abort();
        }
        freemem(f.pixels);
    }
    freemem(frames);
    if (delays != nullptr) {
        freemem(delays);
    }
    return 0;
}
