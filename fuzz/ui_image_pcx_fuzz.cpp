// Fuzz target: the PCX reader on any bytes, its palette matched against the basic colours.
#include "fuzz/image_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ui::image_files::Colours colours = [] {
        ui::image_files::Colours c{};
        for (int i = 0; i < 256; ++i) {
            c.rgb[i][0] = static_cast<uint8_t>(i), c.rgb[i][1] = static_cast<uint8_t>(i * 3);
        }
        return c;
    }();
    ui::image_files::Frame frame;
    if (ui::image_files::_ui_pcx_read(data, size, colours, frame) == 0) {
        fuzz::check_frame(frame);
    }
    return 0;
}
