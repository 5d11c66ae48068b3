// What the image file tests share: the committed fixtures and the toolkit's basic colours.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ui/graphics/images/files/files.h"

namespace ui::image_files::testing {

// Supplies the image file tests with input: whole fixture files as bytes, one shared colour table
// and frames built by hand. Tests pass the bytes to a reader or the frames to a writer, with the
// table where palette entries must become colours. A fixture that cannot be opened gives an empty
// vector, so the failure shows in the test that reads it.
inline std::vector<uint8_t> fixture(const std::string& name) {
    std::ifstream in(std::string(IMAGE_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sixteen basic colours at indices 0-15, the rest a grey ramp.
inline const Colours& colours() {
    static const Colours table = [] {
        static const uint8_t basic[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                             {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                             {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                             {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        Colours c{};
        for (int i = 0; i < 256; ++i) {
            for (int k = 0; k < 3; ++k) {
                // Entry 9 is red (255, 0, 0), entry 200 the grey (200, 200, 200).
                c.rgb[i][k] = i < 16 ? basic[i][k] : static_cast<uint8_t>(i);
            }
        }
        return c;
    }();
    return table;
}

// The caller matches pixels to the size: one byte a pixel up to depth 8, four from depth 24.
inline Frame make_frame(int32_t width, int32_t height, int32_t depth, std::vector<uint8_t> pixels) {
    Frame frame;
    frame.flags = kRead;
    frame.width = width, frame.height = height, frame.depth = depth;
    frame.pixels = std::move(pixels);
    return frame;
}

} // namespace ui::image_files::testing
