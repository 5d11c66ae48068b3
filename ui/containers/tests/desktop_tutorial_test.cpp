// The Desktop while a trail plays in tutorial mode: before each visible pointer move it paints what
// waits and then calls the function an embedding application bound under "mousexy_flush_windows";
// outside tutorial playback nothing of the application's is called.
#include "ui/containers/desktop_class.h"

#include "coretools/bind.h"
#include "platform/win/user.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/class.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

constexpr int kMoveCursor = 2185;

int flushes = 0;
int tutorial_while_moving = -1;

int CountFlush() {
    ++flushes;
    return 0;
}

// The replayed activation moves the pointer across the screen through the Desktop.
int MoveFromTrail(void*, void*) {
    tutorial_while_moving = _ui_trail_tutorial_mode();
    return _ui_krn_do_operation_v(_ui_krn_get_desktop(), kMoveCursor, 300, 200, 0);
}

TEST(DesktopTutorial, APointerMoveInTutorialPlaybackCallsTheBoundFlushFirst) {
    ui_testing::StartOptions options;
    // The test class takes Activate lines.
    options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain}};
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_EQ(ozm_bind("mousexy_flush_windows", reinterpret_cast<ozm_bound_fn>(CountFlush)), 1);
    ASSERT_EQ(ui_testing::create_device("shown", "(Dialog shown (Components (Label go)) (Resources))"), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_krn_class_add_action(ui_testing::component("shown", "go"), UI_ACTIVATE_ACTION,
                                       reinterpret_cast<void*>(MoveFromTrail), nullptr, nullptr),
              0);
    // Outside playback the application's function is not called.
    EXPECT_EQ(mousexy_flush_windows(), 0);
    EXPECT_EQ(_ui_krn_do_operation_v(_ui_krn_get_desktop(), kMoveCursor, 10, 10, 0), 0);
    EXPECT_EQ(flushes, 0);

    const std::string file = "desktop_tutorial.txt";
    std::ofstream(file) << "!UI trail file version 1\n~Activate `shown` go\n";
    const ui_testing::TrailResult played = ui_testing::play_trail(file);
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(tutorial_while_moving, 1);
    EXPECT_GT(flushes, 0);
    // Tutorial playback shows the pointer it replays; the system's own stays where it was.
    EXPECT_EQ(played.pointer.x, 300);
    EXPECT_EQ(played.pointer.y, 200);
    ui_testing::destroy_device("shown");
}

} // namespace
