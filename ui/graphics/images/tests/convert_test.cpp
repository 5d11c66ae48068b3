// Classification, depth conversion and the error-diffusion reduction.
#include "platform/win/testing/golden.h"
#include "ui/events/settings/colors.h"
#include "ui/graphics/images/tests/image_fixture.h"

#include <fstream>
#include <sstream>

namespace {

using images_test::ImageTest;
using images_test::Solid;

using ConvertTest = ImageTest;

// Wraps the pixels in a frame and returns its class code. The vector is taken by value, so a
// caller can pass a literal and data() stays valid during the call.
int32_t Classify(int width, int height, int depth, std::vector<uint8_t> pixels) {
    const uiImageFrame frame{0, width, height, depth, -1, -1, pixels.data()};
    return _ui_image_classify(&frame);
}

TEST_F(ConvertTest, ClassifiesByVisibilityColoursAndAlpha) {
    struct Case {
        const char* what;
        int depth;
        std::vector<uint8_t> pixels;
        int32_t expected;
    };
    // Each row describes two pixels, of four bytes at depths 24 and 32 and of one byte at depth 8.
    // At depth 24 the fourth byte gives the kind: 1 for a direct RGB colour, 0 for an index in the
    // first byte, 3 for transparent. So the last row is a direct colour beside index 7.
    const Case cases[] = {
        {"one opaque colour", 32, Solid(2, 1, 9, 9, 9), 0x34},
        {"all transparent", 32, Solid(2, 1, 9, 9, 9, 0), 0x22},
        {"black at alpha 128 is a shadow", 32, Solid(2, 1, 0, 0, 0, 128), 0x420},
        {"black at alpha 0 and 255 is none", 32, {0, 0, 1, 255, 0, 0, 0, 0}, 0x20},
        {"two indices", 8, {3, 4}, 0x24},
        {"a look colour", 8, {20, 20}, 0x14},
        {"transparent index", 8, {255, 255}, 0x22},
        {"direct and indexed at depth 24", 24, {1, 2, 3, 1, 7, 0, 0, 0}, 0x24},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Classify(2, 1, c.depth, c.pixels), c.expected) << c.what;
    }
    // With width 0 there is no pixel to classify, and the byte passed is not part of the image.
    EXPECT_EQ(Classify(0, 5, 8, {1}), 0x36);
}

// Index 0 becomes (0, 0, 1, 255) and 255 becomes (0, 0, 0, 0): the 1 in blue keeps black apart
// from transparent by its colour bytes alone.
TEST_F(ConvertTest, DepthOneBecomesRgbaWithBlackApartFromTransparent) {
    auto* pixels =
        static_cast<uint8_t*>(ui_images::pixels_copy(std::vector<uint8_t>{0, 1, 255}.data(), 3, 1, 1));
    void* out = nullptr;
    ASSERT_EQ(_ui_image_convert_depth(1, 32, pixels, &out, 3, 1, 0), 32);
    const auto* p = static_cast<const uint8_t*>(out);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 12),
              (std::vector<uint8_t>{0, 0, 1, 255, 255, 255, 255, 255, 0, 0, 0, 0}));
    ui_images::pixels_free(out);
}

TEST_F(ConvertTest, DeepToShallowAndBackKeepsColours) {
    // Depth 32 to 24 blends partial alpha over colour 20 (white here); 24 to 32 gives alpha back.
    std::vector<uint8_t> rgba{255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 128};
    void* out = nullptr;
    auto* copy = ui_images::pixels_copy(rgba.data(), 3, 1, 32);
    // Black at alpha 128 over white leaves 255 * (255 - 128) / 255 = 127, stored as a direct
    // colour. Its alpha is lost, so after the way back only the first two pixels are compared.
    ASSERT_EQ(_ui_image_convert_depth(32, 24, copy, &out, 3, 1, 0), 24);
    const auto* p = static_cast<const uint8_t*>(out);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 12),
              (std::vector<uint8_t>{255, 0, 0, 1, 0, 0, 0, 3, 127, 127, 127, 1}));
    // out is both source and result here, so p, which points into the earlier buffer, has to be
    // taken again before it is read.
    ASSERT_EQ(_ui_image_convert_depth(24, 32, out, &out, 3, 1, 0), 32);
    p = static_cast<const uint8_t*>(out);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 8), (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 0, 0}));
    ui_images::pixels_free(out);
}

// The same pixel, index 20 of kind 0, goes to both depths. Depth 8 can hold that index; depth 4
// has only 16 values, so a matching colour is needed.
TEST_F(ConvertTest, LookColoursStayAtDepthEightAndAreMatchedAtDepthFour) {
    const std::vector<uint8_t> indexed{20, 0, 0, 0};
    void* out = nullptr;
    ASSERT_EQ(_ui_image_convert_depth(24, 8, ui_images::pixels_copy(indexed.data(), 1, 1, 24), &out, 1, 1, 1),
              8);
    EXPECT_EQ(static_cast<uint8_t*>(out)[0], 20);
    ui_images::pixels_free(out);
    ASSERT_EQ(_ui_image_convert_depth(24, 4, ui_images::pixels_copy(indexed.data(), 1, 1, 24), &out, 1, 1, 1),
              4);
    EXPECT_EQ(static_cast<uint8_t*>(out)[0], 15) << "colour 20 is white here, the basic colour 15";
    ui_images::pixels_free(out);
}

// Depth 1 offers black and white. Grey 60 lies 60 from black and 195 from white; grey 200 lies 55
// from white.
TEST_F(ConvertTest, WithoutDiffusionEachPixelIsTheNearestCandidate) {
    // Dark grey, near black, and light grey, near white.
    std::vector<uint8_t> rgba{60, 60, 60, 255, 200, 200, 200, 255};
    uint8_t out[2] = {};
    _ui_image_dither(2, 1, 32, rgba.data(), 1, 0, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1);
}

TEST_F(ConvertTest, TheColourCubeHandsOutTheSchemesColourIndices) {
    const int32_t* palette = nullptr;
    const int32_t* cube = nullptr;
    _ui_color_image_palette(&palette, nullptr, nullptr, nullptr, &cube);
    int32_t* map = _ui_krn_color_get_index_map();
    ASSERT_NE(map, nullptr);
    // The map is the toolkit's own table, so the entry is put back at the end. The checks in the
    // loop are EXPECTs, which do not leave the test early and skip that.
    const int32_t was = map[30];
    // Red, two look colours kept as they are, and transparent.
    std::vector<uint8_t> px{255, 0, 0, 1, 30, 0, 0, 0, 31, 0, 0, 0, 0, 0, 0, 3};
    // 7 is a mapped colour; -1 marks an entry without a mapping, for which index 30 itself is
    // expected.
    for (const int32_t followed : {int32_t(7), int32_t(-1)}) {
        SCOPED_TRACE(followed);
        map[30] = followed;
        uint8_t out[4] = {};
        _ui_image_dither(4, 1, 24, px.data(), 16, 0, out);
        // Red steps by 36 in the 6 x 6 x 6 cube, so full red without green or blue is entry 36 * 5
        // = 180.
        EXPECT_EQ(out[0], cube[36 * 5]) << "the palette slot of the cube's red corner";
        EXPECT_EQ(palette[out[0]] & 0xFFFFFF, 0x0000FF);
        EXPECT_EQ(out[1], followed < 0 ? 30 : followed) << "a kept look colour goes through the index map";
        EXPECT_EQ(out[3], 255);
        std::vector<uint8_t> in_place = px;
        // A null output makes the result overwrite the pixels, so each round works on its own copy
        // of px.
        _ui_image_dither(4, 1, 24, in_place.data(), 16, 0, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(in_place.begin(), in_place.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 1}))
            << "in place, a direct colour of the cube";
        EXPECT_EQ(in_place[4], followed < 0 ? 30 : followed) << "in place too";
    }
    map[30] = was;
}

std::vector<uint8_t> Gradient() {
    std::vector<uint8_t> px;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // 31 is the largest x or y and 62 the largest sum, so the channels end at exactly 255.
            // At x = 16 red is 16 * 255 / 31 = 131.
            px.insert(px.end(),
                      {uint8_t(x * 255 / 31), uint8_t(y * 255 / 31), uint8_t((x + y) * 255 / 62), 255});
        }
    }
    return px;
}

std::string IndexText(const uint8_t* indices) {
    std::ostringstream out;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // One hexadecimal digit a pixel, so a mismatch with the golden can be read as text;
            // the mask keeps the lookup within the 16 digits.
            out << "0123456789ABCDEF"[indices[y * 32 + x] & 15];
        }
        out << '\n';
    }
    return out.str();
}

// Shows the dithered gradient with each index as its basic colour, four pixels a side.
plat::win::test::Image Picture(const uint8_t* indices) {
    plat::win::test::Image img{128, 128, std::vector<uint8_t>(128 * 128 * 4)};
    const uint32_t* colours = images_test::BasicColours();
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // Picture point (127, 127) reads index 31 * 32 + 31 = 1023, the last one.
            const uint32_t c = colours[indices[(y / 4) * 32 + x / 4]];
            uint8_t* p = &img.rgba[size_t(y * 128 + x) * 4];
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16), p[3] = 255;
        }
    }
    return img;
}

// The golden shows a red-to-right, green-to-bottom gradient spread over the 16 basic colours by
// error diffusion, with no banding into flat areas.
TEST_F(ConvertTest, GradientReducedToDepthFourMatchesTheGolden) {
    std::vector<uint8_t> px = Gradient();
    uint8_t indices[32 * 32] = {};
    _ui_image_dither(32, 32, 32, px.data(), 4, 1, indices);
    const std::string golden_path = plat::win::testing::golden_dir() + "/image_dithered_gradient.txt";
    // With the variable set, the text golden is rewritten and then compared with itself. The
    // temporary stream closes at the end of its statement, so the file is complete before it is
    // opened for reading.
    if (std::getenv("ULMAR_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden_path) << IndexText(indices);
    }
    std::ifstream in(golden_path);
    std::stringstream golden;
    golden << in.rdbuf();
    // If the file cannot be read, golden is empty and the comparison fails, because IndexText
    // returns 32 lines.
    EXPECT_EQ(IndexText(indices), golden.str());
    EXPECT_EQ(plat::win::testing::compare_golden(Picture(indices), "image_dithered_gradient"), "");
}

TEST_F(ConvertTest, RowsBecomeRgbThroughTheirColours) {
    const std::vector<uint8_t> row{1, 2, 255};
    const uint8_t* cursor = row.data();
    uint8_t out[9] = {};
    // The call moves cursor past the three one-byte pixels it has read. The output is packed at
    // three bytes a pixel, which has no room for transparency, so index 255 comes out as black.
    _ui_image_row_to_rgb(out, 24, &cursor, 2, 3);
    EXPECT_EQ(cursor, row.data() + 3);
    // Depth 2 entries 1 and 2 are colours 8 (dark grey) and 7 (light grey).
    EXPECT_EQ(std::vector<uint8_t>(out, out + 9),
              (std::vector<uint8_t>{128, 128, 128, 192, 192, 192, 0, 0, 0}));
}

} // namespace
