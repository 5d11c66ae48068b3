// Settings without a display, with the user-scaling, monitor-list, hypervisor and touch switches set:
// a display scale factor of 320 (125%), only monitor 2 kept, a virtual touch display.
#include "coretools/bind.h"
#include "ui/events/desktop_services.h"
#include "ui/events/event_driver.h"
#include "ui/events/settings/display.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Drives the settings calls at level 0, where the fixed answers of the display-less row meet the
// switches this program runs with, and at level 2 for the double-click times. The level is
// process-wide, so the fixture sets it before each of its tests and the double-click test puts it
// back. Messages are caught from stderr around the call that should log them. The last test binds
// a function in place of an application's answer about sounds.
class Display : public ::testing::Test {
protected:
    void SetUp() override { _ui_set_sysdep_level(0); }
};

TEST_F(Display, ScalingRoundsTowardZeroAndUnscalingAwayFromIt) {
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(_ui_scale_by_dpi(256), 320) << "the user's 125% enlarges the factor";
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Using 125% display scaling"), std::string::npos);
    // -3 * 1.25 is -3.75 and loses its fraction, giving -3. Back again, -3 / 1.25 is -2.4 and
    // grows to -3. 5 / 1.25 is exactly 4, so nothing is rounded.
    EXPECT_EQ(_ui_scale_by_dpi(-3), -3);
    EXPECT_EQ(_ui_unscale_by_dpi(-3), -3);
    EXPECT_EQ(_ui_unscale_by_dpi(5), 4);
    EXPECT_EQ(_ui_scaled_pixels(100), 125);
    // An extent is the distance between two scaled edges: 4 gives 5 and 1 gives 1, so 3 becomes 4,
    // where scaling 3 directly would give 3.
    EXPECT_EQ(_ui_scale_extent(3), _ui_scale_by_dpi(4) - _ui_scale_by_dpi(1));
    EXPECT_EQ(_ui_get_sys_value(4064), 320);
}

TEST_F(Display, WithoutADisplayTheAnswersAreFixed) {
    int width = 0;
    int height = 0;
    EXPECT_EQ(_ui_get_screen_size(&width, &height), 0);
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(height, 1000);
    EXPECT_EQ(_ui_get_display_type(), UI_DISPLAY_NONE);
    EXPECT_EQ(_ui_get_scrollbar_width(), 16);
    ui_monitor_rect drag{};
    _ui_get_drag_rect(&drag);
    EXPECT_EQ(drag.x, -5);
    EXPECT_EQ(drag.width, 10);
    EXPECT_EQ(_ui_get_double_click_time(), 0);
}

TEST_F(Display, AMonitorListOfOnlyMonitorTwoLeavesNone) {
    ::testing::internal::CaptureStderr();
    ui_monitor_rect monitors[UI_MAX_MONITORS];
    // This level has one monitor, number 1. Keeping just monitor 2 therefore leaves a count of 0,
    // and index 0 is refused below.
    EXPECT_EQ(_ui_get_monitors(monitors, nullptr, nullptr), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Ignoring monitor 1"), std::string::npos) << messages;
    EXPECT_EQ(_ui_get_monitor_rect(0, nullptr, nullptr, nullptr, nullptr), -1);
}

TEST_F(Display, HypervisorAndTouchSwitchesSetTheirFlags) {
    ::testing::internal::CaptureStderr();
    const int flags = _ui_get_display_flags();
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(flags & UI_DISPLAY_VIRTUAL, 0);
    EXPECT_NE(flags & UI_DISPLAY_TOUCH, 0);
    // The low byte holds the display class and the bits above it the features, so the two are
    // checked apart.
    EXPECT_EQ(flags & 0xFF, 1) << "the display class of no display";
    EXPECT_NE(messages.find("Using adaptive touch display"), std::string::npos) << messages;
    // The addition is 4 pixels scaled by 125%, which makes 10 into 15; an extent of 0 gets none.
    EXPECT_EQ(_ui_touch_extra(10), 10 + _ui_scaled_pixels(4));
    EXPECT_EQ(_ui_touch_extra(0), 0);
}

// The backend chosen is logged by its name; a code of none is "no" graphics.
TEST_F(Display, TheGraphicsBackendIsLoggedByName) {
    const std::pair<int, const char*> cases[] = {{7, "Using OpenGL graphics"},      {8, "Using X Windows graphics"},
                                                 {9, "Using Windows GDI graphics"}, {10, "Using Direct3D graphics"},
                                                 {13, "Using Cocoa graphics"},      {11, "Using no graphics"}};
    for (const auto& [code, text] : cases) {
        ::testing::internal::CaptureStderr();
        // Each code has its own capture, so a message from an earlier row cannot satisfy a later
        // one.
        _ui_set_graphics_backend(code);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find(text), std::string::npos) << code << ": " << messages;
    }
    ::testing::internal::CaptureStderr();
    _ui_set_graphics_backend(-1); // not chosen again
    ::testing::internal::GetCapturedStderr();
}

TEST(DoubleClick, NeedsAStartTimeAndAClockThatMovedOn) {
    _ui_set_sysdep_level(2);
    // The window system's double-click time is 500 ms.
    struct Case {
        uint32_t time1;
        uint32_t time2;
        int dx;
        int expected;
    };
    // In order: 200 ms apart on one spot; no first click, as its time is 0; a second time lower
    // than the first; 600 ms, over the limit; and 40 pixels apart.
    const Case cases[] = {
        {100, 300, 0, 1}, {0, 200, 0, 0}, {4000000000u, 100, 0, 0}, {100, 700, 0, 0}, {100, 300, 40, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(_ui_is_double_click(c.time1, 10, 10, c.time2, 10 + c.dx, 10), c.expected)
            << c.time1 << " " << c.time2 << " " << c.dx;
    }
    _ui_set_sysdep_level(0);
}

// Kept outside the test because the bound function takes no argument through which the row's
// answer could reach it.
int application_sounds = 1;
int ApplicationSounds() {
    return application_sounds;
}

// Sounds are on while the toolkit's switch is on and the application's bound answer agrees; the
// switch off wins over the application.
TEST(Sounds, TheSwitchAndTheApplicationBothDecide) {
    ozm_bind("_ui_get_sound_enabled", reinterpret_cast<ozm_bound_fn>(ApplicationSounds));
    const struct {
        int on;
        int application;
        int expected;
    } cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    for (const auto& c : cases) {
        _ui_set_sound_enabled(c.on);
        application_sounds = c.application;
        EXPECT_EQ(_ui_get_sound_enabled(), c.expected) << c.on << " " << c.application;
    }
    _ui_set_sound_enabled(1);
}

} // namespace
