// Fonts on a display scaled to 150% (UI_USER_SCALING=150): the kinds without a configured font take
// their system size scaled, and a component's own size is scaled when it is rescaled.
#include "ui/events/settings/display.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/fonts.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

namespace {

double SizeOf(DBHandle font) {
    double size = 0;
    _ui_font_get_info(int32_t(font), nullptr, nullptr, &size);
    return size;
}

TEST(Scaled, NamedFontsTakeTheScaledSystemSize) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(_ui_scale_by_dpi(256), 384);
    // The system's fonts are 9 points: 9 × 1.5 truncated.
    EXPECT_EQ(SizeOf(_ui_krn_font_by_index(UI_FONT_DEFAULT)), 13);
    EXPECT_EQ(SizeOf(_ui_krn_font_by_index(UI_FONT_MENU)), 13);
    EXPECT_EQ(SizeOf(_ui_krn_font_by_index(UI_FONT_FIXED)), 13);
}

TEST(Scaled, RescalingScalesAComponentsOwnSize) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(ui_testing::create_device("scaled", "(Dialog scaled (Components (PushButton go))"
                                                  " (Resources (go.Label \"Go\") (go.FontSize 10)))"),
              0);
    const DBHandle go = ui_testing::component("scaled", "go");
    ASSERT_EQ(_ui_comp_reset_font(go), 1);
    double size = 0;
    ASSERT_EQ(_ui_comp_font_info(go, nullptr, nullptr, &size), 0);
    EXPECT_EQ(size, 10) << "the size as given";
    EXPECT_EQ(_ui_comp_rescale_font(go), 0);
    ASSERT_EQ(_ui_comp_font_info(go, nullptr, nullptr, &size), 0);
    EXPECT_EQ(size, 15);
    ui_testing::destroy_device("scaled");
}

} // namespace
