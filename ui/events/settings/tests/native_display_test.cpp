// Settings of the native layer at 96 dpi, with a user scaling of 100% and the hypervisor switch off.
#include "ui/events/settings/display.h"
#include "ui/testing/fixture.h"

#include "platform/win/test.h"

#include <gtest/gtest.h>

namespace {

// Checks screen size, scale, display flags and the choice of monitor on the native layer with a
// simulated screen. A layout is a text with the size and the dots per inch, and a further monitor
// follows a semicolon with its position and size. The toolkit starts once for the suite, and the
// single screen is put back after each test so that a second monitor does not reach the next.
class NativeDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override { plat::win::test::set_screen("1280x1024@96"); }
};

TEST_F(NativeDisplay, TheWindowSystemsScreenAtItsOwnScale) {
    int width = 0;
    int height = 0;
    EXPECT_EQ(_ui_get_screen_size(&width, &height), 0);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 1024);
    EXPECT_EQ(_ui_get_display_type(), UI_DISPLAY_WINDOWS);
    EXPECT_EQ(_ui_scale_by_dpi(100), 100) << "a user scaling of 100% leaves the factor";
    EXPECT_EQ(_ui_get_display_flags() & (UI_DISPLAY_VIRTUAL | UI_DISPLAY_TOUCH), 0)
        << "the hypervisor switch off and no touch switch";
    EXPECT_EQ(_ui_get_display_flags() & 0xFF, 2);
    EXPECT_EQ(_ui_get_look_and_feel(), 6);
}

TEST_F(NativeDisplay, AComponentBelongsToTheMonitorShowingMostOfIt) {
    ASSERT_TRUE(plat::win::test::set_screen("1280x1024@96;1280,0,1024x768"));
    ui_monitor_rect monitors[UI_MAX_MONITORS];
    int32_t values[UI_MAX_MONITORS];
    ASSERT_EQ(_ui_get_monitors(monitors, nullptr, values), 2);
    EXPECT_EQ(monitors[1].x, 1280);
    EXPECT_EQ(monitors[1].width, 1024);
    EXPECT_EQ(values[0], 100);
    struct Case {
        ui_monitor_rect rect;
        int monitor;
    };
    // The first rectangle spans 1200 to 1400, with 80 columns left of the border at 1280 and 120
    // right of it. The second spans 1180 to 1380, 100 on each side. The last lies beyond 2304,
    // where the second monitor ends.
    const Case cases[] = {
        {{1200, 10, 200, 100}, 1},  // mostly right
        {{1180, 10, 200, 100}, 0},  // a tie goes to the earlier
        {{100, 100, 50, 50}, 0},    // inside the primary
        {{3000, 3000, 10, 10}, -1}, // on none
    };
    for (const Case& c : cases) {
        ui_monitor_rect monitor{};
        EXPECT_EQ(_ui_get_comp_screen_rect(DB_NULL_HANDLE, &c.rect, &monitor, nullptr, nullptr, nullptr),
                  c.monitor)
            << c.rect.x;
        EXPECT_EQ(monitor.x, c.monitor == 1 ? 1280 : 0) << "the outputs describe the monitor, or monitor 0";
    }
    // 1300 lies past the border at 1280, so the point is on the second monitor.
    EXPECT_EQ(_ui_get_point_screen_rect(1300, 5, nullptr, nullptr, nullptr, nullptr), 1);
}

} // namespace
