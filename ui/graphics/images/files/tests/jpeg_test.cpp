// JPEG against libjpeg alone decoding the same bytes; the files are made by libjpeg in the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include "ui/graphics/images/files/tests/image_files.h"

namespace ui::image_files {
namespace {

using testing::colours;
using testing::make_frame;

// Checks the JPEG reader and writer by round trips held in memory. compress makes a file from a
// computed pattern, and decompress gives libjpeg's own pixels for the same bytes, so the reader is
// compared exactly with them. The writer's output is read back and compared within a tolerance, as
// the format is lossy. Frames carry four bytes a pixel while libjpeg gives one or three, so the
// comparisons convert the offsets.
std::vector<uint8_t> compress(int width, int height, int components, J_COLOR_SPACE space) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width), info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components, info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width * components));
    for (int y = 0; y < height; ++y) {
        for (size_t i = 0; i < row.size(); ++i) {
            row[i] = static_cast<uint8_t>(i * 11 + y * 5);
        }
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer and size are final only after jpeg_finish_compress has flushed the output. The
    // memory belongs to the caller, since destroying the compressor leaves it allocated, so it is
    // copied and then freed.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    free(buffer);
    return bytes;
}

std::vector<uint8_t> decompress(const std::vector<uint8_t>& bytes, int& components) {
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), bytes.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The component count is settled by jpeg_start_decompress: 1 for a grey file, 3 for a colour
    // one. The rows are packed without padding.
    components = info.output_components;
    std::vector<uint8_t> pixels(static_cast<size_t>(info.output_width) * info.output_height * components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW line =
            pixels.data() + static_cast<size_t>(info.output_scanline) * info.output_width * components;
        jpeg_read_scanlines(&info, &line, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

TEST(JpegFiles, DecodeLikeLibjpegAlone) {
    for (auto [components, space] : {std::pair{1, JCS_GRAYSCALE}, std::pair{3, JCS_RGB}}) {
        // 33 x 17 is one pixel more than whole 16-pixel blocks in both directions, so the partly
        // filled blocks at the right and bottom edges are decoded too.
        const auto bytes = compress(33, 17, components, space);
        Frame frame;
        ASSERT_EQ(_ui_jpeg_read(bytes.data(), bytes.size(), frame), 0);
        EXPECT_EQ(frame.width, 33);
        EXPECT_EQ(frame.height, 17);
        EXPECT_EQ(frame.depth, 24);
        int out = 0;
        const auto expected = decompress(bytes, out);
        ASSERT_EQ(out, components);
        for (size_t p = 0; p < 33 * 17; ++p) {
            for (int c = 0; c < 3; ++c) {
                // Pixel 34 starts at byte 136 of the frame, but at 102 of the RGB reference and 34
                // of the grey one. A grey value must appear in all three channels.
                ASSERT_EQ(frame.pixels[4 * p + c], expected[p * components + (components == 3 ? c : 0)]) << p;
            }
            ASSERT_EQ(frame.pixels[4 * p + 3], 1);
        }
    }
}

TEST(JpegFiles, RefuseCmykEmptyAndForeignBytes) {
    const auto cmyk = compress(8, 8, 4, JCS_CMYK);
    Frame frame;
    // -1 stands for a JPEG that gives no frame, here one of four components or a bare start; -2
    // for bytes that do not begin as a JPEG.
    EXPECT_EQ(_ui_jpeg_read(cmyk.data(), cmyk.size(), frame), -1);
    const uint8_t start[] = {0xFF, 0xD8, 0xFF};
    EXPECT_EQ(_ui_jpeg_read(start, 3, frame), -1);
    const uint8_t other[] = {'G', 'I', 'F', '8'};
    EXPECT_EQ(_ui_jpeg_read(other, 4, frame), -2);
    // Cut short: the library's end-of-image marker ends the file.
    const auto rgb = compress(16, 16, 3, JCS_RGB);
    EXPECT_EQ(_ui_jpeg_read(rgb.data(), rgb.size() - 40, frame), 0);
}

TEST(JpegFiles, WriteAtQuality100WithinTwoAChannel) {
    std::vector<uint8_t> pixels;
    // A smooth ramp keeps the coding loss small: pixel 85 is red 5 + 60 = 65 and green 2 + 80 =
    // 82. The fourth byte, 1, is compared as well.
    for (int i = 0; i < 40 * 30; ++i) {
        pixels.insert(pixels.end(),
                      {static_cast<uint8_t>(i % 40 + 60), static_cast<uint8_t>(i / 40 + 80), 90, 1});
    }
    std::vector<uint8_t> bytes;
    ASSERT_EQ(_ui_jpeg_write(make_frame(40, 30, 24, pixels), colours(), bytes), 0);
    Frame back;
    ASSERT_EQ(_ui_jpeg_read(bytes.data(), bytes.size(), back), 0);
    ASSERT_EQ(back.pixels.size(), pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        EXPECT_LE(std::abs(back.pixels[i] - pixels[i]), 2) << i;
    }
    ASSERT_EQ(_ui_jpeg_write(make_frame(1, 1, 8, {3}), colours(), bytes), 0);
    EXPECT_LE(bytes.size(), 1024u);
    // A large image grows the buffer past its first size.
    std::vector<uint8_t> noise(300 * 300 * 4);
    for (size_t i = 0; i < noise.size(); ++i) {
        // Scattered values (0, 187, 119, ...) compress badly, which makes the output large. Only
        // success is checked for them, not the pixels.
        noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    }
    ASSERT_EQ(_ui_jpeg_write(make_frame(300, 300, 32, noise), colours(), bytes), 0);
    EXPECT_EQ(_ui_jpeg_read(bytes.data(), bytes.size(), back), 0);
}

} // namespace
} // namespace ui::image_files
