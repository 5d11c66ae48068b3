// PCX files: each fixture against the raw dump of the pixels it must give, and the writer's planes
// and runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "ui/graphics/images/files/tests/image_files.h"

namespace ui::image_files {
namespace {

using testing::colours;
using testing::fixture;
using testing::make_frame;

TEST(PcxFiles, ReadEveryLayoutLikeTheDump) {
    struct Case {
        const char* name;
        int32_t depth;
    } cases[] = {{"mono", 1}, {"basic16", 4}, {"changed16", 24}, {"colours256", 24}, {"true24", 24}};
    for (const Case& c : cases) {
        const auto bytes = fixture(std::string(c.name) + ".pcx");
        Frame frame;
        ASSERT_EQ(_ui_pcx_read(bytes.data(), bytes.size(), colours(), frame), 0) << c.name;
        EXPECT_EQ(frame.width, 10) << c.name;
        EXPECT_EQ(frame.height, 3) << c.name;
        EXPECT_EQ(frame.depth, c.depth) << c.name;
        EXPECT_EQ(frame.pixels, fixture(std::string(c.name) + ".raw")) << c.name;
    }
}

// A version-5 file of one plane: its header palette, each line's bytes written as they are (a byte of
// 192 or more as a run of one), then 768 bytes that only a 256-colour file takes as its palette.
std::vector<uint8_t> one_plane_file(int width, int bits, const std::vector<std::vector<uint8_t>>& lines,
                                    const std::vector<std::array<uint8_t, 3>>& palette) {
    std::vector<uint8_t> out(128, 0);
    out[0] = 10, out[1] = 5, out[2] = 1, out[3] = static_cast<uint8_t>(bits);
    out[8] = static_cast<uint8_t>(width - 1), out[10] = static_cast<uint8_t>(lines.size() - 1);
    for (size_t i = 0; i < palette.size(); ++i) {
        std::copy(palette[i].begin(), palette[i].end(),
                  out.begin() + 16 + 3 * static_cast<std::ptrdiff_t>(i));
    }
    out[65] = 1, out[66] = static_cast<uint8_t>(lines[0].size()), out[68] = 1;
    for (const auto& line : lines) {
        for (const uint8_t b : line) {
            if (b >= 192) {
                out.push_back(193);
            }
            out.push_back(b);
        }
    }
    out.push_back(12);
    for (int i = 0; i < 768; ++i) {
        out.push_back(static_cast<uint8_t>(i * 7));
    }
    return out;
}

// Pixels of 2 and 4 bits in one plane take their colours from the header, whatever the version; only
// a monochrome file is black and white, its ones white and nothing transparent.
TEST(PcxFiles, FewColoursOfOnePlaneComeFromTheHeader) {
    const std::vector<std::array<uint8_t, 3>> four = {{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
    std::vector<std::array<uint8_t, 3>> sixteen;
    for (int i = 0; i < 16; ++i) {
        sixteen.push_back({static_cast<uint8_t>(i * 16 + 1), static_cast<uint8_t>(255 - i), 7});
    }
    struct Case {
        const char* what;
        int bits;
        std::vector<std::vector<uint8_t>> lines;
        std::vector<std::array<uint8_t, 3>> palette;
        std::vector<int> values; // the pixels' palette entries
    } const cases[] = {
        {"two bits", 2, {{0x1B, 0xE4}}, four, {0, 1, 2, 3, 3, 2, 1, 0}},
        {"four bits", 4, {{0x0F, 0x5A}, {0xC3, 0x96}}, sixteen, {0, 15, 5, 10, 12, 3, 9, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int width = int(c.values.size() / c.lines.size());
        const auto bytes = one_plane_file(width, c.bits, c.lines, c.palette);
        Frame frame;
        ASSERT_EQ(_ui_pcx_read(bytes.data(), bytes.size(), colours(), frame), 0);
        EXPECT_EQ(frame.depth, 24);
        std::vector<uint8_t> expected;
        for (const int v : c.values) {
            expected.insert(expected.end(),
                            {c.palette[size_t(v)][0], c.palette[size_t(v)][1], c.palette[size_t(v)][2], 1});
        }
        EXPECT_EQ(frame.pixels, expected);
    }
    // Monochrome, with a header palette that says nothing.
    const auto mono = one_plane_file(8, 1, {{0xA5}}, {});
    Frame frame;
    ASSERT_EQ(_ui_pcx_read(mono.data(), mono.size(), colours(), frame), 0);
    EXPECT_EQ(frame.depth, 1);
    EXPECT_EQ(frame.pixels, (std::vector<uint8_t>{1, 0, 1, 0, 0, 1, 0, 1})) << "entries of the depth-1 palette";
    for (const uint8_t entry : {frame.pixels[0], frame.pixels[1]}) {
        SCOPED_TRACE(int(entry));
        const auto& rgb = colours().rgb[standard_palette(1, entry)];
        EXPECT_EQ(int(rgb[0]) + rgb[1] + rgb[2], entry == 1 ? 3 * 255 : 0) << "white and black";
    }
    // Written again as an icon, the white stays white.
    std::vector<uint8_t> icon;
    ASSERT_EQ(_ui_ico_write_dib(frame, colours(), false, icon), 0);
    std::vector<Frame> back;
    ASSERT_EQ(read_ico(icon.data(), icon.size(), back), 0);
    EXPECT_EQ(std::vector<uint8_t>(back[0].pixels.begin(), back[0].pixels.begin() + 8),
              (std::vector<uint8_t>{255, 255, 255, 1, 0, 0, 0, 1}));
}

// A header asks for the pixels; a file too short to hold them, even in runs, is no image.
TEST(PcxFiles, RefuseAWindowLargerThanTheFileCanHold) {
    auto bytes = one_plane_file(8, 8, {{1, 2, 3, 4, 5, 6, 7, 8}}, {});
    bytes[8] = 0xFF, bytes[9] = 0x3F, bytes[10] = 0xFF, bytes[11] = 0x3F; // 16384 x 16384
    bytes[66] = 0x00, bytes[67] = 0x40;
    Frame frame;
    EXPECT_EQ(_ui_pcx_read(bytes.data(), bytes.size(), colours(), frame), -1);
    EXPECT_TRUE(frame.pixels.empty());
}

TEST(PcxFiles, RefuseWhatIsNoPcxOrHasNoWindow) {
    auto bytes = fixture("true24.pcx");
    Frame frame;
    EXPECT_EQ(_ui_pcx_read(bytes.data(), 100, colours(), frame), -2);
    bytes[8] = 0, bytes[9] = 0, bytes[4] = 5;
    EXPECT_EQ(_ui_pcx_read(bytes.data(), bytes.size(), colours(), frame), -1);
    bytes = fixture("true24.pcx");
    bytes[65] = 9;
    EXPECT_EQ(_ui_pcx_read(bytes.data(), bytes.size(), colours(), frame), -1) << "72 bits a pixel";
    // Cut short, the rest of the pixels read as 0.
    bytes = fixture("true24.pcx");
    EXPECT_EQ(_ui_pcx_read(bytes.data(), 140, colours(), frame), 0);
}

TEST(PcxFiles, WriteLongLinesAsRunsOf63AndTheRest) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(_ui_pcx_write(make_frame(100, 1, 32, std::vector<uint8_t>(400, 9)), colours(), bytes), 0);
    ASSERT_EQ(bytes.size(), 128u + 3 * 4);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 128, bytes.begin() + 132),
              (std::vector<uint8_t>{255, 9, 229, 9}));
    ASSERT_EQ(_ui_pcx_write(make_frame(100, 1, 32, std::vector<uint8_t>(400, 9)), colours(), bytes, false),
              0);
    EXPECT_EQ(bytes.size(), 128u + 3 * 100 * 2);
}

TEST(PcxFiles, WriteWhatTheyRead) {
    std::vector<uint8_t> bytes;
    Frame four = make_frame(3, 2, 4, {0, 5, 15, 255, 7, 9});
    ASSERT_EQ(_ui_pcx_write(four, colours(), bytes), 0);
    EXPECT_EQ(bytes[65], 4) << "four planes";
    EXPECT_EQ(bytes[66], 2) << "one byte a plane line, made even";
    Frame back;
    ASSERT_EQ(_ui_pcx_read(bytes.data(), bytes.size(), colours(), back), 0);
    EXPECT_EQ(back.depth, 4);
    EXPECT_EQ(back.pixels, (std::vector<uint8_t>{0, 5, 15, 15, 7, 9})) << "transparent has every bit set";
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 12; ++i) {
        rgb.insert(rgb.end(), {static_cast<uint8_t>(i * 20), static_cast<uint8_t>(250 - i), 200, 1});
    }
    ASSERT_EQ(_ui_pcx_write(make_frame(4, 3, 24, rgb), colours(), bytes), 0);
    ASSERT_EQ(_ui_pcx_read(bytes.data(), bytes.size(), colours(), back), 0);
    EXPECT_EQ(back.pixels, rgb);
    ASSERT_EQ(_ui_pcx_write(make_frame(5, 1, 1, {0, 1, 1, 0, 255}), colours(), bytes), 0);
    ASSERT_EQ(_ui_pcx_read(bytes.data(), bytes.size(), colours(), back), 0);
    EXPECT_EQ(back.pixels, (std::vector<uint8_t>{0, 1, 1, 0, 1}))
        << "ones are white; PCX keeps no transparency";
}

} // namespace
} // namespace ui::image_files
