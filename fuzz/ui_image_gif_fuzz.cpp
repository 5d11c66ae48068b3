// Fuzz target: the GIF decoder on any bytes, every frame composed on the screen.
#include "fuzz/image_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<ui::image_files::Frame> frames;
    fuzz::check_frames(ui::image_files::read_gif(data, size, frames), frames);
    return 0;
}
