// Scaled variants, image changes and the stretch sampling they use.
#include "ui/graphics/images/tests/image_fixture.h"
#include "ui/kernel/images.h"

namespace {

using images_test::ImageTest;
using images_test::Solid;

using VariantsTest = ImageTest;

uiImageDesc Of(DBHandle image) {
    uiImageDesc d;
    d.handle = image;
    return d;
}

TEST_F(VariantsTest, MadeVariantsAreNeverTheSourceOfAnother) {
    const DBHandle base = Add("icon", 16, 16, 32, Solid(16, 16, 255, 0, 0));
    uiImageDesc d = Of(base);
    const DBHandle big = _ui_image_variant(&d, 32, 32, 1, 0);
    ASSERT_NE(big, DB_NULL_HANDLE);
    EXPECT_EQ(ui_images::entry_read(big).flags & UI_IMAGE_SCALED_COPY, UI_IMAGE_SCALED_COPY);
    std::vector<uint8_t> green = Solid(32, 32, 0, 255, 0);
    uiImageFrame repaint{UI_FRAME_PIXELS, 0, 0, 0, -1, -1, green.data()};
    ASSERT_EQ(_ui_image_modify(big, &repaint, nullptr), 0);
    const DBHandle mid = _ui_image_variant(&d, 24, 24, 1, 0);
    ASSERT_NE(mid, DB_NULL_HANDLE);
    const ui_images::Entry e = ui_images::entry_read(mid);
    EXPECT_EQ(e.width, 24);
    EXPECT_EQ(e.pixels[0], 255) << "scaled up from the red 16 x 16, not down from the green 32 x 32";
    EXPECT_EQ(e.pixels[1], 0);
    EXPECT_EQ(_ui_krn_image_get_related(mid), base);
    EXPECT_EQ(ui_images::entry_members(base), (std::vector<DBHandle>{base, big, mid}));
}

TEST_F(VariantsTest, WithoutCreationTheNearestSmallerMemberAnswers) {
    const DBHandle base = Add("icon", 8, 8, 8, std::vector<uint8_t>(64, 1));
    uiImageDesc d = Of(base);
    ASSERT_NE(_ui_image_variant(&d, 32, 32, 1, 0), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_image_variant(&d, 16, 16, 0, 1), base);
    EXPECT_EQ(_ui_image_variant(&d, 16, 16, 0, 0), DB_NULL_HANDLE);
    EXPECT_EQ(ui_images::entry_read(_ui_image_variant(&d, 32, 32, 0, 0)).depth, 32);
}

TEST_F(VariantsTest, KeepingTheAspectFitsTheNewSizeToTheOldRatio) {
    const DBHandle image = Add("square", 16, 16, 8, std::vector<uint8_t>(256, 2));
    uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_KEEP_ASPECT, 32, 8, 0, -1, -1, nullptr};
    ASSERT_EQ(_ui_image_modify(image, &frame, nullptr), 0);
    // m = min(16 x 8, 16 x 32) = 128 gives 128 / 16 on both sides.
    EXPECT_EQ(ui_images::entry_read(image).width, 8);
    EXPECT_EQ(ui_images::entry_read(image).height, 8);
}

TEST_F(VariantsTest, PasteCutsWhatLiesLeftOfTheImage) {
    const DBHandle image = Add("target", 8, 8, 8, std::vector<uint8_t>(64, 0));
    std::vector<uint8_t> block(100);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            block[size_t(y * 10 + x)] = uint8_t(10 + x);
        }
    }
    uiImageFrame frame = images_test::Frame(10, 10, 8, block.data());
    frame.flags |= UI_FRAME_RECT;
    const uiRect at{-3, 2, -32768, -32768};
    ASSERT_EQ(_ui_image_modify(image, &frame, &at), 0);
    const ui_images::Entry e = ui_images::entry_read(image);
    EXPECT_EQ(e.width, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int expected = y >= 2 && x <= 6 ? 13 + x : 0;
            EXPECT_EQ(e.pixels[y * 8 + x], expected) << x << "," << y;
        }
    }
}

TEST_F(VariantsTest, ChangesDropTheVariantsAndScaleTheHotspot) {
    const DBHandle image = Add("cursor", 10, 10, 32, Solid(10, 10, 0, 0, 255), 4, 6);
    uiImageDesc d = Of(image);
    const DBHandle variant = _ui_image_variant(&d, 20, 20, 1, 0);
    ASSERT_NE(variant, DB_NULL_HANDLE);
    EXPECT_EQ(ui_images::entry_read(variant).hotspot, 12 * 20 + 8);
    uiImageFrame deeper{UI_FRAME_DEPTH, 0, 0, 24, -1, -1, nullptr};
    ASSERT_EQ(_ui_image_modify(image, &deeper, nullptr), 0);
    EXPECT_EQ(ui_images::entry_read(image).depth, 24);
    EXPECT_TRUE(ui_images::entry_members(image).empty());
    EXPECT_EQ(_ui_krn_image_handle("cursor:20x20"), DB_NULL_HANDLE);
}

TEST_F(VariantsTest, StretchingTwoPixelsOntoFourReadsZeroZeroOneOne) {
    const uint8_t source[2] = {7, 9};
    uint8_t dest[4] = {};
    const uiRect to{0, 0, 4, 1}, from{0, 0, 2, 1};
    _ui_image_compose_section(dest, 4, &to, source, 2, &from, nullptr, 0, 0, 0);
    EXPECT_EQ(std::vector<uint8_t>(dest, dest + 4), (std::vector<uint8_t>{7, 7, 9, 9}));
    const uiRect tiled{0, 0, 4, 1};
    _ui_image_compose_section(dest, 4, &tiled, source, 2, &from, nullptr, 1, 0, 0);
    EXPECT_EQ(std::vector<uint8_t>(dest, dest + 4), (std::vector<uint8_t>{7, 9, 7, 9}));
}

} // namespace
