// Fuzz target: the bitmap reader and the icon and cursor reader on the same bytes.
#include "fuzz/image_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ui::image_files::Frame frame;
    if (ui::image_files::read_bmp(data, size, frame) == 0) {
        fuzz::check_frame(frame);
    }
    std::vector<ui::image_files::Frame> frames;
    fuzz::check_frames(ui::image_files::read_ico(data, size, frames), frames);
    return 0;
}
