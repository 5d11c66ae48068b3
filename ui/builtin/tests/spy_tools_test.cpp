// The flashing outline on the desktop: a tiny component is outlined larger, and a second highlight
// while one runs keeps the one timer.
#include "ui/builtin/spy_tools.h"
#include "ui/testing/fixture.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"

#include <gtest/gtest.h>

namespace {

// A dialog holding a 1 x 1 pixel test component.
const char* const kDialog = "(Dialog spot (Components (Label dot)) (Resources (dot.Label \"\")))";

class SpyTools : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain}};
        ASSERT_TRUE(ui_testing::start(options));
        // The test class takes its size from these before the dialog is managed.
        ASSERT_EQ(ui_create_device_from_string("spot", "spot", kDialog), 0);
        const DBHandle dot = ui_testing::component("spot", "dot");
        _ui_attr_modify(dot, uiattr::k_InitWidth, 1, 0);
        _ui_attr_modify(dot, uiattr::k_InitHeight, 1, 0);
        ASSERT_EQ(_ui_krn_manage_sub_tree(ui_testing::component("spot", "spot")), 0);
        ASSERT_EQ(ui_manage_device("spot"), 0);
        ui_testing::run_until_idle();
    }
};

TEST_F(SpyTools, OnePixelComponentFlashesAFiveByFiveOutlineAndASecondHighlightKeepsOneTimer) {
    const DBHandle dot = ui_testing::component("spot", "dot");
    int32_t rect[4] = {};
    ASSERT_EQ(_ui_krn_do_operation_v(dot, 2348, rect), 0);
    ASSERT_EQ(rect[2], 1);
    ASSERT_EQ(rect[3], 1);

    ASSERT_EQ(spy_tools::flash_component(dot), 0);
    const spy_tools::Flash& f = spy_tools::flash_state();
    EXPECT_EQ(f.x, rect[0] - 2);
    EXPECT_EQ(f.y, rect[1] - 2);
    EXPECT_EQ(f.width, 5);
    EXPECT_EQ(f.height, 5);

    ui_testing::advance(125);
    ui_testing::advance(125);
    EXPECT_EQ(f.countdown, 6);
    ASSERT_EQ(spy_tools::flash_component(dot), 0);
    EXPECT_EQ(f.countdown, 8);
    // One tick per 125 ms: a second timer would count down twice as fast.
    for (int tick = 1; tick <= 8; ++tick) {
        ui_testing::advance(125);
        EXPECT_EQ(f.countdown, 8 - tick);
    }
    ui_testing::advance(500);
    EXPECT_EQ(f.countdown, 0);
}

TEST_F(SpyTools, InvalidKeyFlashesNothing) {
    EXPECT_EQ(spy_tools::flash_component(DB_NULL_HANDLE), -1);
}

} // namespace
