// Fuzz target: the PNG and animated PNG reader on any bytes, all frames composed.
#include "fuzz/image_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<ui::image_files::Frame> frames;
    fuzz::check_frames(ui::image_files::read_png(data, size, frames), frames);
    return 0;
}
