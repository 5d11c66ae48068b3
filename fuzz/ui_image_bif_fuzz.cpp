// Fuzz target: the image text reader on any text; what it reads must write and read back the same.
#include <string>

#include "fuzz/image_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ui::image_files::Frame frame;
    size_t consumed = 0;
    const auto* text_in = reinterpret_cast<const char*>(data);
    if (ui::image_files::_ui_image_text_read(text_in, size, frame, &consumed) != 0) {
        return 0;
    }
    fuzz::check_frame(frame);
    if (consumed > size) {
        std::abort();
    }
    std::string text;
    if (ui::image_files::_ui_image_text_write("fuzz", frame, text) == 0) {
        ui::image_files::Frame back;
        if (ui::image_files::_ui_image_text_read(text.data(), text.size(), back) != 0 ||
            back.pixels != frame.pixels) {
            std::abort();
        }
    }
    return 0;
}
