// Fuzz target: the JPEG reader on any bytes.
#include "fuzz/image_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ui::image_files::Frame frame;
    if (ui::image_files::_ui_jpeg_read(data, size, frame) == 0) {
        fuzz::check_frame(frame);
    }
    return 0;
}
