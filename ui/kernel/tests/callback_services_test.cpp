// The services beside the callback steps: command steps without bound functions, trail coordinates and
// the user-data check when a component goes.
#include "ui/kernel/callback_steps.h"

#include "ui/events/event_driver.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CallbackServices : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.level = 0;
        options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override {
        ASSERT_EQ(ui_testing::create_device("c", "(Dialog c (Components (PushButton b)) (Resources))"), 0);
    }
    void TearDown() override { ui_testing::destroy_device("c"); }
};

TEST_F(CallbackServices, CommandStepsMarkTheComponentsDeviceOrNothing) {
    int flags = -1;
    EXPECT_EQ(_ui_pre_command_func(1, nullptr, nullptr, nullptr, 0, 0, DB_NULL_HANDLE, &flags), 1);
    EXPECT_EQ(flags, 1234);
    EXPECT_EQ(_ui_post_command_func(0, 0, DB_NULL_HANDLE, DB_NULL_HANDLE, flags), 1);
    const DBHandle button = ui_testing::component("c", "b");
    EXPECT_EQ(_ui_pre_command_func(1, nullptr, nullptr, nullptr, 0, 0, button, &flags), 1);
    EXPECT_NE(flags, 1234);
    EXPECT_EQ(_ui_post_command_func(0, 0, button, ui_testing::component("c", "c"), flags), 1);
    int revision = -1;
    EXPECT_EQ(_ui_command_update_revnum_hook(&revision), 0);
}

TEST_F(CallbackServices, TrailUnitsAndPixels) {
    const double units[] = {1.0, 5.0};
    int32_t x = 0;
    int32_t y = 0;
    _ui_trail_units_to_pixels(&units[0], &units[1], &x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 150);
    double back_x = 0;
    double back_y = -7;
    const int32_t pixels = 303;
    _ui_trail_pixels_to_units(&pixels, nullptr, &back_x, &back_y);
    EXPECT_NEAR(back_x, 9.999, 0.001);
    EXPECT_EQ(back_y, -7); // no vertical input: nothing converted
}

TEST_F(CallbackServices, WithoutTheSwitchTheCurrentLevelSaysWhetherPopupsUseTheOverlayPlane) {
    // Asked on every call: only the window system's level offers the plane.
    const struct {
        int level;
        int enabled;
    } cases[] = {{0, 0}, {2, 1}, {1, 0}, {3, 0}, {0, 0}};
    for (const auto& c : cases) {
        _ui_set_sysdep_level(c.level);
        EXPECT_EQ(_ui_get_overlay_plane_enabled(), c.enabled) << c.level;
    }
    // A dialog takes the answer when it is made (the class's default is the plane).
    EXPECT_EQ(_ui_attr_retrieve_int(ui_testing::component("c", "c"), uiattr::k_OverlayPlane), 0);
}

TEST_F(CallbackServices, UserDataAboveAPlainNumberIsReportedOnDestroy) {
    const DBHandle dialog = ui_testing::component("c", "c");
    EXPECT_EQ(_ui_krn_check_user_data_on_destroy(dialog), 1);
    static int data = 0;
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_UserData, 12, 0), 0);
    EXPECT_EQ(_ui_krn_check_user_data_on_destroy(dialog), 1); // a plain number
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_UserData, intptr_t(&data), 0), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_krn_check_user_data_on_destroy(dialog), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Non-NULL user-data on Dialog: c@c, which is being destroyed"), std::string::npos)
        << messages;
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_UserData, 0, 0), 0);
}

} // namespace
