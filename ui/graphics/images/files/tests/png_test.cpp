// PNG and animated PNG against libpng's simplified API reading the same bytes.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "ui/graphics/images/files/tests/image_files.h"

namespace ui::image_files {
namespace {

using testing::colours;
using testing::fixture;
using testing::make_frame;

// Eight bits a channel; a 16-bit file is read as the library's linear 16-bit channels and their high
// bytes kept, which is what stripping to 8 bits gives.
std::vector<uint8_t> reference_rgba(const std::vector<uint8_t>& bytes, int32_t& width, int32_t& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0);
    const bool sixteen = bytes[24] == 16;
    image.format = sixteen ? PNG_FORMAT_LINEAR_RGB_ALPHA : PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    EXPECT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
    width = static_cast<int32_t>(image.width), height = static_cast<int32_t>(image.height);
    if (sixteen) {
        std::vector<uint8_t> high(pixels.size() / 2);
        for (size_t i = 0; i < high.size(); ++i) {
            uint16_t channel;
            std::memcpy(&channel, &pixels[2 * i], 2);
            high[i] = static_cast<uint8_t>(channel >> 8);
        }
        return high;
    }
    return pixels;
}

TEST(PngFiles, DecodeLikeTheSimplifiedApi) {
    struct Case {
        const char* name;
        int32_t depth;
    } cases[] = {{"rgba.png", 32},       {"palette_trns.png", 32}, {"rgba16.png", 32},
                 {"interlaced.png", 24}, {"gray1.png", 24},        {"gray_trns.png", 24}};
    for (const Case& c : cases) {
        const auto bytes = fixture(c.name);
        std::vector<Frame> frames;
        ASSERT_EQ(read_png(bytes.data(), bytes.size(), frames), 0) << c.name;
        ASSERT_EQ(frames.size(), 1u) << c.name;
        int32_t width = 0, height = 0;
        const auto expected = reference_rgba(bytes, width, height);
        const Frame& frame = frames[0];
        EXPECT_EQ(frame.width, width) << c.name;
        EXPECT_EQ(frame.height, height) << c.name;
        EXPECT_EQ(frame.depth, c.depth) << c.name;
        for (size_t i = 0; i < expected.size(); i += 4) {
            const bool gray_with_alpha = std::string(c.name) == "gray_trns.png";
            EXPECT_EQ(frame.pixels[i], expected[i]) << c.name << " " << i;
            EXPECT_EQ(frame.pixels[i + 1], expected[i + 1]) << c.name << " " << i;
            EXPECT_EQ(frame.pixels[i + 2], expected[i + 2]) << c.name << " " << i;
            // Without alpha the fourth byte says a direct colour; gray transparency is dropped.
            EXPECT_EQ(frame.pixels[i + 3], c.depth == 32 ? expected[i + 3] : 1) << c.name << " " << i;
            if (gray_with_alpha) {
                break;
            }
        }
    }
}

TEST(PngFiles, RefuseTextModeCopiesAndCutFiles) {
    auto bytes = fixture("lost_return.png");
    std::vector<Frame> frames;
    EXPECT_EQ(read_png(bytes.data(), bytes.size(), frames), -1);
    bytes = fixture("rgba.png");
    EXPECT_EQ(read_png(bytes.data(), 7, frames), -2);
    EXPECT_EQ(read_png(bytes.data(), bytes.size() - 30, frames), -1);
    bytes = fixture("bmp24.bmp");
    EXPECT_EQ(read_png(bytes.data(), bytes.size(), frames), -2);
}

TEST(PngFiles, ComposeAnimationFrames) {
    const auto bytes = fixture("three_frames.png");
    std::vector<Frame> frames;
    ASSERT_EQ(read_png(bytes.data(), bytes.size(), frames), 0);
    ASSERT_EQ(frames.size(), 3u);
    const auto pixel = [&](size_t frame, int x, int y) {
        return frames[frame].pixels.data() + 4 * (y * 30 + x);
    };
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
            EXPECT_EQ(std::memcmp(pixel(0, x, y), pixel(1, x, y), 4) == 0, !inside) << x << "," << y;
        }
    }
    // Half red over blue.
    EXPECT_EQ(pixel(1, 10, 10)[0], 128);
    EXPECT_EQ(pixel(1, 10, 10)[2], 127);
    EXPECT_EQ(pixel(1, 10, 10)[3], 255);
    EXPECT_EQ(pixel(2, 15, 15)[1], 255);
    EXPECT_EQ(frames[0].delay, 20) << "1/50 s";
    EXPECT_EQ(frames[2].delay, 30) << "3 over a denominator of 0, which counts 100";
    ASSERT_EQ(read_png(bytes.data(), bytes.size(), frames, 1), 0);
    EXPECT_EQ(frames.size(), 1u);
}

TEST(PngFiles, LeaveOutADefaultImageOutsideTheAnimation) {
    const auto bytes = fixture("hidden_default.png");
    std::vector<Frame> frames;
    ASSERT_EQ(read_png(bytes.data(), bytes.size(), frames), 0);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].width, 30);
    EXPECT_EQ(frames[0].pixels[0], 0);
    EXPECT_EQ(frames[0].pixels[1], 255) << "the first animation frame, green";
    EXPECT_EQ(frames[1].pixels[2], 255) << "then blue";
    EXPECT_EQ(frames[0].delay, 100);
}

TEST(PngFiles, WriteWhatTheyRead) {
    std::vector<uint8_t> pixels(7 * 5 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<uint8_t>(i * 37);
    }
    std::vector<uint8_t> bytes;
    ASSERT_EQ(_ui_png_write(make_frame(7, 5, 32, pixels), colours(), 32, bytes), 0);
    std::vector<Frame> frames;
    ASSERT_EQ(read_png(bytes.data(), bytes.size(), frames), 0);
    EXPECT_EQ(frames[0].pixels, pixels);
    ASSERT_EQ(_ui_png_write(make_frame(3, 1, 4, {0, 9, 15}), colours(), 24, bytes), 0);
    ASSERT_EQ(read_png(bytes.data(), bytes.size(), frames), 0);
    EXPECT_EQ(frames[0].depth, 24);
    EXPECT_EQ(frames[0].pixels, (std::vector<uint8_t>{0, 0, 0, 1, 255, 0, 0, 1, 255, 255, 255, 1}));
    ASSERT_EQ(_ui_png_write(make_frame(1, 1, 8, {255}), colours(), 32, bytes), 0);
    EXPECT_LE(bytes.size(), 1024u);
}

} // namespace
} // namespace ui::image_files
