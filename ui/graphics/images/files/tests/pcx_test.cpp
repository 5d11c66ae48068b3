// PCX files: each fixture against the raw dump of the pixels it must give, and the writer's planes
// and runs.
#include <gtest/gtest.h>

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
    EXPECT_EQ(back.pixels, (std::vector<uint8_t>{0, 255, 255, 0, 255}));
}

} // namespace
} // namespace ui::image_files
