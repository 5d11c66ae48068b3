// The window system driver's look services and the pixel services of the theme: window regions from an
// image's opaque pixels, the default window shape, and the saturation and recolouring of drawn areas.
#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/graphics/images/tests/image_fixture.h"
#include "ui/graphics/styles/look_driver.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/styles/theme.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace win = plat::win;

class LookDriver : public images_test::DrawTest {};

TEST_F(LookDriver, AFrameImageWithTransparentCornersGivesARegionWithCutCorners) {
    // 6 x 4 at depth 32, the corner pixels transparent.
    std::vector<uint8_t> pixels = images_test::Solid(6, 4, 10, 20, 30);
    for (const int index : {0, 5, 18, 23}) {
        pixels[size_t(index) * 4 + 3] = 0;
    }
    uiImageDesc image;
    image.width = 6;
    image.height = 4;
    image.depth = 32;
    image.pixels = pixels.data();
    win::Hrgn region = nullptr;
    ASSERT_EQ(_ui_look_driver()->region_from_image(&image, &region), 0);
    ASSERT_NE(region, nullptr);
    struct Point {
        int x, y;
        bool in;
    } const points[] = {{0, 0, false}, {5, 0, false}, {0, 3, false}, {5, 3, false}, {1, 0, true},
                        {0, 1, true},  {5, 2, true},  {4, 3, true},  {3, 2, true},  {6, 1, false}};
    for (const Point& p : points) {
        EXPECT_EQ(win::PtInRegion(region, p.x, p.y) != 0, p.in) << p.x << "," << p.y;
    }
    win::DeleteObject(region);

    // Opaque throughout: no region. At depth 8 byte 255 is transparent.
    pixels = images_test::Solid(6, 4, 10, 20, 30);
    image.pixels = pixels.data();
    ASSERT_EQ(_ui_look_driver()->region_from_image(&image, &region), 0);
    EXPECT_EQ(region, nullptr);
    std::vector<uint8_t> bytes(24, 3);
    bytes[0] = 255;
    image.depth = 8;
    image.pixels = bytes.data();
    ASSERT_EQ(_ui_look_driver()->region_from_image(&image, &region), 0);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(win::PtInRegion(region, 0, 0), 0);
    EXPECT_NE(win::PtInRegion(region, 1, 0), 0);
    win::DeleteObject(region);
}

TEST_F(LookDriver, WithoutADriverThereAreNoServices) {
    _ui_set_sysdep_level(0);
    uiImageDesc image;
    win::Hrgn region = nullptr;
    EXPECT_EQ(_ui_look_driver()->region_from_image(&image, &region), -1);
    EXPECT_EQ(_ui_look_driver()->themed_init(nullptr, nullptr), -1);
    _ui_set_sysdep_level(2);
}

TEST_F(LookDriver, MeanSaturationOfGreyIsZeroOfRedOneAndGreyTakesNoHue) {
    const win::Rect box{0, 0, 20, 10};
    Clear(0x808080);
    EXPECT_DOUBLE_EQ(_uint_theme_mean_saturation(gc_.dc, &box), 0.0);
    _uint_theme_recolour(gc_.dc, &box, 0x0000FF);
    EXPECT_EQ(At(Pixels(), 5, 5), 0x808080u);
    Clear(0xFF0000);
    EXPECT_DOUBLE_EQ(_uint_theme_mean_saturation(gc_.dc, &box), 1.0);
    const win::Rect empty{5, 5, 5, 9};
    EXPECT_DOUBLE_EQ(_uint_theme_mean_saturation(gc_.dc, &empty), 0.0);
    // Red takes the hue of blue and keeps its lightness and saturation.
    _uint_theme_recolour(gc_.dc, &box, 0xFF0000);
    EXPECT_EQ(At(Pixels(), 5, 5), 0x0000FFu);
}

} // namespace
