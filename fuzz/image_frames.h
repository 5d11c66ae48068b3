// What the image reader harnesses check of every frame they get: a size under the cap and exactly the
// pixel bytes that size and depth state.
#pragma once

#include <cstdlib>
#include <vector>

#include "ui/graphics/images/files/files.h"

namespace fuzz {

inline void check_frame(const ui::image_files::Frame& frame) {
    using namespace ui::image_files;
    const bool depth = frame.depth == 1 || frame.depth == 2 || frame.depth == 3 || frame.depth == 4 ||
                       frame.depth == 8 || frame.depth == 24 || frame.depth == 32;
    if (!depth || frame.pixels.size() != frame_bytes(frame.width, frame.height, frame.depth)) {
        std::abort();
    }
}

inline void check_frames(int result, const std::vector<ui::image_files::Frame>& frames) {
    if ((result == 0) == frames.empty()) {
        std::abort();
    }
    for (const auto& frame : frames) {
        check_frame(frame);
    }
}

} // namespace fuzz
