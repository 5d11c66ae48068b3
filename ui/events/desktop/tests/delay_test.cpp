// The pacing wait against the desktop's Delay, and the kernel's menu stack and menu closing.
#include "ui/events/desktop/delay.h"

#include "coretools/build_code.h"
#include "platform/win/user.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/redraw_list.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The pacing test, the empty-stack test and the menu fixture start with these options, while the
// tutorial test starts with the defaults.
ui_testing::StartOptions LevelZero() {
    ui_testing::StartOptions options;
    options.level = 0;
    return options;
}

TEST(Delay, ScalesWithTheDesktopDelay) {
    ASSERT_TRUE(ui_testing::start(LevelZero()));
    const DBHandle desktop = _ui_krn_get_desktop();
    ASSERT_NE(desktop, DB_NULL_HANDLE);
    // Read before the loop overwrites the attribute, because the last two rows are built from it.
    // A request of 40 stays 40 at this delay and becomes 80 at twice the delay. If the starting
    // delay is 0, both rows expect no wait.
    const int32_t reference = _ui_attr_retrieve_int(desktop, uiattr::kDelay);
    struct Case {
        int32_t delay;
        int request;
        int wait;
    };
    const Case cases[] = {
        {0, 500, 0},
        {150, -1, 10},
        {reference, 40, reference > 0 ? 40 : 0},
        {reference * 2, 40, reference > 0 ? 80 : 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(_ui_attr_modify(desktop, uiattr::kDelay, c.delay, 0), 0);
        EXPECT_EQ(_ui_delay_wait(c.request), c.wait) << c.delay << " " << c.request;
    }
    // The loop leaves the desktop at its last row's delay, so 150 is set again to get the wait of
    // 10 that the second row checked. Only a lower bound is tested, since a real wait may run
    // longer than asked.
    ASSERT_EQ(_ui_attr_modify(desktop, uiattr::kDelay, 150, 0), 0);
    const uint64_t before = plat::win::GetTickCount64();
    _ui_delay(-1);
    EXPECT_GE(plat::win::GetTickCount64() - before, 10u);
}

// A tutorial trail's viewer sees each step: the wait wakes what waits to be drawn.
TEST(Delay, ATutorialWaitDrawsWhatWasHeldBack) {
    ASSERT_TRUE(ui_testing::start());
    ui_trail_install();
    ASSERT_EQ(ui_testing::create_device("held", "(Dialog held (Components (SubLayout box)) (Resources))"
                                                 " (Layout box (Components (PushButton b)) (Resources))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle box = ui_testing::component("held", "box");
    const DBHandle desktop = _ui_krn_get_desktop();
    ASSERT_EQ(_ui_attr_modify(desktop, uiattr::kDelay, 150, 0), 0);
    // Turning redraw off puts the box on the pending list, and the count of 1 is what both waits
    // below are measured against.
    ASSERT_EQ(ui_modify("held", "box", uiattr::k_Redraw, 0, 0), 0);
    ASSERT_EQ(_ui_redraw_pending(), 1);
    _ui_delay(-1);
    EXPECT_EQ(_ui_redraw_pending(), 1) << "outside a tutorial the wait leaves it";
    std::ofstream("delay_tutorial.txt") << "!UI trail file version 1\n~ Activate `nowhere` `none`\n";
    ui_testing::reset_trail();
    ASSERT_EQ(_ui_trail_set_input_file("delay_tutorial.txt"), 0);
    ASSERT_EQ(_ui_krn_open_trail(), 0);
    // The call hands back the previous setting, which is kept so that the end of the test can
    // restore it.
    const int32_t animation = mouse_animation_set(1);
    ASSERT_EQ(_ui_trail_tutorial_mode(), 1);
    // Checked again because opening the trail must not have drawn the box already; otherwise the
    // drop to 0 could not be credited to the wait.
    ASSERT_EQ(_ui_redraw_pending(), 1);
    _ui_delay(-1);
    EXPECT_EQ(_ui_redraw_pending(), 0);
    // Leaving the pending list is not enough: the box's own redraw attribute, set to 0 above, must
    // be back on as well.
    EXPECT_EQ(_ui_attr_retrieve_int(box, uiattr::k_Redraw), 1);
    _ui_trail_end();
    mouse_animation_set(animation);
    ui_testing::destroy_device("held");
}

TEST(MenuStack, PoppingAnEmptyStackIsReported) {
    ASSERT_TRUE(ui_testing::start(LevelZero()));
    ::testing::internal::CaptureStderr();
    _ui_pop_active_menu();
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("_ui_pop_active_menu - stack is empty"), std::string::npos) << messages;
}

} // namespace

namespace {

class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ui_testing::start(LevelZero()));
        ASSERT_EQ(ui_testing::create_device("m",
                                            "(Dialog m (Components (PushButton inner)) (Resources))"
                                            " (MenuPane pane (Components (PushButton item)) (Resources))"),
                  0);
    }
    void TearDown() override { ui_testing::destroy_device("m"); }
};

TEST_F(Menus, DismissingWithoutAComponentEmptiesTheStack) {
    const DBHandle inner = ui_testing::component("m", "inner");
    // The same push button goes on twice, and it is not a menu. The dismissal is expected to
    // report an entry that was not dismissed, and still to leave no active menu rather than loop
    // on it.
    _ui_push_active_menu(inner);
    _ui_push_active_menu(inner);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_krn_dismiss_active_menus(DB_NULL_HANDLE), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
    EXPECT_NE(messages.find("was not dismissed, avoiding loop!"), std::string::npos) << messages;
}

TEST_F(Menus, InheritPopupMenuZeroStopsTheSearch) {
    const DBHandle inner = ui_testing::component("m", "inner");
    // The menu is named on the dialog only, so the button can find the pane just by searching
    // upwards. Clearing inheritance on the button then gives a null handle, although the dialog
    // still names the pane.
    ASSERT_EQ(_ui_attr_modify(ui_testing::component("m", "m"), uiattr::kPopupMenu, intptr_t("pane"), 0), 0);
    EXPECT_EQ(_ui_krn_get_popup_menu(inner), ui_testing::component("m", "pane"));
    ASSERT_EQ(_ui_attr_modify(inner, uiattr::kInheritPopupMenu, 0, 0), 0);
    EXPECT_EQ(_ui_krn_get_popup_menu(inner), DB_NULL_HANDLE);
    DBHandle parent = DB_NULL_HANDLE;
    EXPECT_EQ(_ui_krn_in_toolbar(inner, &parent), 1);
    EXPECT_EQ(parent, ui_testing::component("m", "m"));
}

} // namespace
