// A display at 200% with a user scaling of 150%: the switch only enlarges, so the factor stays 512.
#include "ui/events/settings/display.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(ScaledDisplay, ASmallerUserScalingLeavesTheDisplaysFactor) {
    ASSERT_TRUE(ui_testing::start());
    EXPECT_EQ(_ui_scale_by_dpi(100), 200);
    EXPECT_EQ(_ui_get_sys_value(4064), 512);
    EXPECT_EQ(_ui_get_user_scaling(), 150 * 256 / 100);
    EXPECT_EQ(_ui_unscale_by_dpi(200), 100);
}

} // namespace
