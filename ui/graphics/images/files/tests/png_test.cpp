// PNG and animated PNG against libpng's simplified API reading the same bytes.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "ui/graphics/images/files/tests/image_files.h"

namespace ui::image_files {
namespace {

using testing::colours;
using testing::fixture;
using testing::make_frame;

// Eight bits a channel; a 16-bit file is read as the library's linear 16-bit channels and their high
// bytes kept, which is what stripping to 8 bits gives.
std::vector<uint8_t> reference_rgba(const std::vector<uint8_t>& bytes, int32_t& width, int32_t& height) {
    // The simplified API needs a zeroed structure with its version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0);
    // Byte 24 is the bit depth in the header chunk: 8 bytes of signature, 4 of length, 4 of type,
    // then 4 each of width and height come before it.
    const bool sixteen = bytes[24] == 16;
    image.format = sixteen ? PNG_FORMAT_LINEAR_RGB_ALPHA : PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE depends on the format as well as the dimensions, so the format has to be
    // chosen first. With 16-bit channels it counts two bytes for each.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    EXPECT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
    width = static_cast<int32_t>(image.width), height = static_cast<int32_t>(image.height);
    if (sixteen) {
        std::vector<uint8_t> high(pixels.size() / 2);
        for (size_t i = 0; i < high.size(); ++i) {
            uint16_t channel;
            // The library stores 16-bit channels in the machine's own byte order, so the value is
            // loaded whole and shifted: 0xABCD gives 0xAB on any machine. Taking a fixed one of
            // the two bytes would depend on that order.
            std::memcpy(&channel, &pixels[2 * i], 2);
            high[i] = static_cast<uint8_t>(channel >> 8);
        }
        return high;
    }
    return pixels;
}

// Each fixture must give one frame. Its depth is 32 where the reader keeps alpha, including a
// palette with transparency, and 24 otherwise. The reference has four channels in both cases, so
// the loop steps through both buffers with the same offsets.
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
            EXPECT_EQ(frame.pixels[i], expected[i]) << c.name << " " << i;
            EXPECT_EQ(frame.pixels[i + 1], expected[i + 1]) << c.name << " " << i;
            EXPECT_EQ(frame.pixels[i + 2], expected[i + 2]) << c.name << " " << i;
            // Without alpha the fourth byte says a direct colour; gray transparency is dropped.
            EXPECT_EQ(frame.pixels[i + 3], c.depth == 32 ? expected[i + 3] : 1) << c.name << " " << i;
        }
    }
}

// A PNG written by libpng's simplified API from pixels of the given format.
std::vector<uint8_t> libpng_file(uint32_t width, uint32_t height, uint32_t format,
                                 const std::vector<uint8_t>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width, image.height = height, image.format = format;
    png_alloc_size_t size = 0;
    // Without a buffer this call only works out the size needed; the second call writes the file.
    // That one also sets the size to the bytes it wrote, hence the resize after it.
    EXPECT_NE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr), 0);
    std::vector<uint8_t> out(size);
    EXPECT_NE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr), 0);
    out.resize(size);
    return out;
}

TEST(PngFiles, GrayWithAlphaIsDeliveredOpaque) {
    // Gray and alpha: opaque black, half-transparent gray, a transparent white pixel.
    const auto bytes = libpng_file(3, 1, PNG_FORMAT_GA, {0, 255, 128, 128, 255, 0});
    // Byte 25 is the colour type, right after the bit depth. Checking it makes sure the file
    // really holds gray with alpha, or the test would exercise another path.
    ASSERT_EQ(bytes[25], PNG_COLOR_TYPE_GRAY_ALPHA);
    std::vector<Frame> frames;
    ASSERT_EQ(read_png(bytes.data(), bytes.size(), frames), 0);
    EXPECT_EQ(frames[0].depth, 24);
    // The gray values 0, 128 and 255 are copied to three channels unweighted, and the alphas 255,
    // 128 and 0 all turn into the fourth byte 1.
    EXPECT_EQ(frames[0].pixels, (std::vector<uint8_t>{0, 0, 0, 1, 128, 128, 128, 1, 255, 255, 255, 1}));
}

// One frame for apng_file: its place on the canvas, its size and its straight RGBA pixels, width x
// height x 4 bytes. A dispose of 0 leaves the canvas as it is and 1 clears it; a blend of 0
// replaces the pixels and 1 lays them over. The first frame sets the canvas size, so it has to
// start at 0, 0 and cover the whole of it.
struct ApngFrame {
    uint32_t x, y, width, height;
    uint8_t dispose, blend;
    std::vector<uint8_t> rgba;
};

// PNG numbers are big-endian, so the top byte goes first: 258 becomes 0, 0, 1, 2.
void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Writes length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data, so those two are joined first. An empty chunk takes 12 bytes. The type
// must have at least four characters.
void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// An animated PNG whose frames libpng encodes: the first frame's header and data, then each frame's
// control chunk and its data as frame data chunks.
std::vector<uint8_t> apng_file(const std::vector<ApngFrame>& frames) {
    // Room for the signature, which is copied from the first frame's file once its header chunk
    // turns up.
    std::vector<uint8_t> out(8);
    // Control and frame data chunks share one numbering without gaps, in file order. With one data
    // chunk a frame, the first frame's control is 0, the second's control 1 and its data 2, the
    // third's control 3 and its data 4.
    uint32_t sequence = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        const ApngFrame& f = frames[k];
        const auto png = libpng_file(f.width, f.height, PNG_FORMAT_RGBA, f.rgba);
        std::vector<uint8_t> control;
        put32(control, sequence++);
        for (const uint32_t v : {f.width, f.height, f.x, f.y}) {
            put32(control, v);
        }
        // The delay is two 16-bit numbers, 1 over 10, so a tenth of a second. Dispose and blend
        // follow and complete the 26 bytes of the control data.
        control.insert(control.end(), {0, 1, 0, 10, f.dispose, f.blend});
        // Walks the chunks behind the 8-byte signature. Those not handled below are dropped, among
        // them the later frames' headers and every frame's end chunk.
        for (size_t at = 8; at + 12 <= png.size();) {
            const uint32_t length =
                uint32_t(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
            const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                   png.begin() + static_cast<std::ptrdiff_t>(at + 8));
            const std::vector<uint8_t> data(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                            png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
            if (k == 0 && type == "IHDR") {
                std::copy(png.begin(), png.begin() + 8, out.begin());
                put_chunk(out, "IHDR", data);
                std::vector<uint8_t> animation;
                put32(animation, static_cast<uint32_t>(frames.size()));
                // A play count of 0 means the animation repeats without end.
                put32(animation, 0);
                put_chunk(out, "acTL", animation);
                // The control chunk ahead of the plain image data makes the still image the
                // animation's first frame. Behind that data it would leave the still image outside
                // the animation.
                put_chunk(out, "fcTL", control);
            } else if (type == "IDAT" && k == 0) {
                put_chunk(out, "IDAT", data);
            } else if (type == "IDAT") {
                // A frame has one control chunk even if libpng splits its data into several
                // chunks; clearing the vector marks it as written.
                if (!control.empty()) {
                    put_chunk(out, "fcTL", control);
                    control.clear();
                }
                std::vector<uint8_t> piece;
                // Frame data are ordinary image data with a sequence number in front. The number
                // is taken here, after the control chunk's, which keeps the numbering in file
                // order.
                put32(piece, sequence++);
                piece.insert(piece.end(), data.begin(), data.end());
                put_chunk(out, "fdAT", piece);
            }
            at += 12 + length;
        }
    }
    put_chunk(out, "IEND", {});
    return out;
}

// "Over" weighs the canvas and the frame's colour by the frame's alpha and adds that alpha to the
// canvas's; disposing to the background starts the next frame from a clear canvas.
TEST(PngFiles, ComposeOverAndDisposeToAClearCanvas) {
    const std::vector<uint8_t> clear(8, 0);
    // Over a clear canvas, 200 at alpha 128 becomes 200 x 128 / 255 = 100, and likewise 100 gives
    // 50 and 50 gives 25. The second pixel has alpha 255 and comes through unchanged.
    auto bytes =
        apng_file({{0, 0, 2, 1, 0, 0, clear}, {0, 0, 2, 1, 0, 1, {200, 100, 50, 128, 10, 20, 30, 255}}});
    std::vector<Frame> frames;
    ASSERT_EQ(read_png(bytes.data(), bytes.size(), frames), 0);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].pixels, (std::vector<uint8_t>{100, 50, 25, 128, 10, 20, 30, 255}));

    const std::vector<uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    // Green replaces the middle pixel of a red line and is then disposed of, so blue lands on an
    // empty canvas and the red on both sides is gone too.
    bytes = apng_file({{0, 0, 3, 1, 0, 0, red},
                       {1, 0, 1, 1, 1, 0, {0, 255, 0, 255}},
                       {2, 0, 1, 1, 0, 0, {0, 0, 255, 255}}});
    ASSERT_EQ(read_png(bytes.data(), bytes.size(), frames), 0);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].pixels, (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255}));
    EXPECT_EQ(frames[2].pixels, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255}))
        << "the whole canvas cleared, not only the green frame's pixel";
}

// The animation chunks are searched up to the first empty chunk: behind one, a file is its still image.
TEST(PngFiles, AnEmptyChunkEndsTheSearchForTheAnimation) {
    const std::vector<uint8_t> red = {255, 0, 0, 255}, blue = {0, 0, 255, 255};
    const auto animated = apng_file({{0, 0, 1, 1, 0, 0, red}, {0, 0, 1, 1, 0, 0, blue}});
    std::vector<Frame> frames;
    ASSERT_EQ(read_png(animated.data(), animated.size(), frames), 0);
    ASSERT_EQ(frames.size(), 2u);
    // The signature and the header chunk take 8 + 25 = 33 bytes, so the empty chunk lands just
    // before the animation control chunk.
    std::vector<uint8_t> hidden(animated.begin(), animated.begin() + 33);
    put_chunk(hidden, "emPt", {});
    hidden.insert(hidden.end(), animated.begin() + 33, animated.end());
    ASSERT_EQ(read_png(hidden.data(), hidden.size(), frames), 0);
    ASSERT_EQ(frames.size(), 1u) << "no animation control chunk before the empty one";
    EXPECT_EQ(frames[0].pixels, red);
}

TEST(PngFiles, RefuseTextModeCopiesAndCutFiles) {
    auto bytes = fixture("lost_return.png");
    std::vector<Frame> frames;
    // A file whose signature lost its carriage return is reported as a damaged PNG, -1, and not as
    // foreign data, -2.
    EXPECT_EQ(read_png(bytes.data(), bytes.size(), frames), -1);
    bytes = fixture("rgba.png");
    // Seven bytes are one short of the signature, so the data cannot be told to be a PNG.
    EXPECT_EQ(read_png(bytes.data(), 7, frames), -2);
    // The end chunk takes 12 bytes, so a cut of 30 reaches into what stands before it. Unlike a
    // shortened JPEG, this is refused.
    EXPECT_EQ(read_png(bytes.data(), bytes.size() - 30, frames), -1);
    bytes = fixture("bmp24.bmp");
    EXPECT_EQ(read_png(bytes.data(), bytes.size(), frames), -2);
}

TEST(PngFiles, ComposeAnimationFrames) {
    const auto bytes = fixture("three_frames.png");
    std::vector<Frame> frames;
    ASSERT_EQ(read_png(bytes.data(), bytes.size(), frames), 0);
    ASSERT_EQ(frames.size(), 3u);
    // The canvas is 30 pixels wide with 4 bytes each, so 10, 10 is at byte 1240. The pointers
    // refer to the current frames and must not be kept across another read_png.
    const auto pixel = [&](size_t frame, int x, int y) {
        return frames[frame].pixels.data() + 4 * (y * 30 + x);
    };
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
            // The second frame may differ from the first only inside the square from 10 to 19, and
            // must differ at every pixel there.
            EXPECT_EQ(std::memcmp(pixel(0, x, y), pixel(1, x, y), 4) == 0, !inside) << x << "," << y;
        }
    }
    // Half red over blue.
    EXPECT_EQ(pixel(1, 10, 10)[0], 128);
    // Red at alpha 128 leaves 255 - 128 = 127 parts of the blue below, and the result stays
    // opaque.
    EXPECT_EQ(pixel(1, 10, 10)[2], 127);
    EXPECT_EQ(pixel(1, 10, 10)[3], 255);
    EXPECT_EQ(pixel(2, 15, 15)[1], 255);
    EXPECT_EQ(frames[0].delay, 20) << "1/50 s";
    EXPECT_EQ(frames[2].delay, 30) << "3 over a denominator of 0, which counts 100";
    // The last argument limits the number of frames: the same file of three now gives one.
    ASSERT_EQ(read_png(bytes.data(), bytes.size(), frames, 1), 0);
    EXPECT_EQ(frames.size(), 1u);
}

TEST(PngFiles, LeaveOutADefaultImageOutsideTheAnimation) {
    const auto bytes = fixture("hidden_default.png");
    std::vector<Frame> frames;
    ASSERT_EQ(read_png(bytes.data(), bytes.size(), frames), 0);
    // The two animation frames are returned without the still image, which would otherwise come
    // first.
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
        // The products wrap at 256 and fill the alpha bytes too: 111 for the first pixel, 3 for
        // the second. No alpha is 0 here, so the exact comparison does not depend on how the
        // colour of an invisible pixel is stored.
        pixels[i] = static_cast<uint8_t>(i * 37);
    }
    std::vector<uint8_t> bytes;
    ASSERT_EQ(_ui_png_write(make_frame(7, 5, 32, pixels), colours(), 32, bytes), 0);
    std::vector<Frame> frames;
    ASSERT_EQ(read_png(bytes.data(), bytes.size(), frames), 0);
    EXPECT_EQ(frames[0].pixels, pixels);
    // Palette entries become direct colours on writing: 0 is black, 9 red and 15 white, each read
    // back with the fourth byte 1.
    ASSERT_EQ(_ui_png_write(make_frame(3, 1, 4, {0, 9, 15}), colours(), 24, bytes), 0);
    ASSERT_EQ(read_png(bytes.data(), bytes.size(), frames), 0);
    EXPECT_EQ(frames[0].depth, 24);
    EXPECT_EQ(frames[0].pixels, (std::vector<uint8_t>{0, 0, 0, 1, 255, 0, 0, 1, 255, 255, 255, 1}));
    ASSERT_EQ(_ui_png_write(make_frame(1, 1, 8, {255}), colours(), 32, bytes), 0);
    EXPECT_LE(bytes.size(), 1024u);
}

} // namespace
} // namespace ui::image_files
