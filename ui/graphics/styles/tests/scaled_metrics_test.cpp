// The fallback look's sizes on a display whose scaling is forced to 150% (UI_USER_SCALING=150): the
// system's menu and scroll-bar metrics are taken as they are, not converted back to unscaled pixels.
#include "ui/events/settings/display.h"
#include "ui/graphics/styles/props.h"
#include "ui/graphics/styles/styles.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(ForcedScaling, TheFallbackLookTakesTheSystemMetricsAsTheyAre) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(_ui_get_user_scaling(), 384);
    int bar = 0;
    _ui_get_menu_metrics(&bar, nullptr, nullptr);
    ASSERT_GT(bar, 0);
    ASSERT_NE(_ui_unscale_by_dpi(bar), bar);
    EXPECT_EQ(_ui_style_default_table()[165].size[1], bar);
    EXPECT_EQ(_ui_style_default_table()[60].size[0], _ui_get_scrollbar_width());
}

} // namespace
