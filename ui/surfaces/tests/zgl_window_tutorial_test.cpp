// The ZGLWindow's trail played in tutorial mode without graphics-window callbacks: each pointer line
// sets the recorded position, moves the pointer as the recording went and runs the application's
// action once (the window's own raise of it stays quiet).
#include "ui/events/trail_files.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/testing/fixture.h"

#include "platform/win/user.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace uiattr;

// Heard fills both lists as the trail plays, and they are emptied before each line. A position is
// added only when the cursor attribute can be read, so a failed read shows as a missing pair
// instead of a stale one.
std::vector<int> heard;
std::vector<std::pair<int, int>> positions;
// The action's own code arrives as the first argument, put there when the callback was registered.
// The position is read while the action runs, which shows that it was already set by then and not
// only after the line had finished.
int Heard(void* action, void*) {
    heard.push_back(int(reinterpret_cast<intptr_t>(action)));
    int32_t* words = nullptr;
    if (_ui_attr_retrieve(ui_testing::component("tz", "view"), uiattr::k_CursorPos, &words) >= 0 && words != nullptr) {
        positions.emplace_back(words[0], words[1]);
    }
    return 0;
}

TEST(ZGLWindowTutorial, PointerLinesShowThePointerAtTheirPoint) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(ui_testing::create_device("tz", "(Dialog tz (Components (ZGLWindow view)) (Resources"
                                              " (.Layout (Grid (Rows 1) (Cols 1) view)) (view.NakedWidth 160)"
                                              " (view.NakedHeight 120) (view.ZGLCallbacks False)))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle view = ui_testing::component("tz", "view");
    for (const int action : {UI_MOVE_ACTION, UI_LBUTTON_ARM_ACTION}) {
        ASSERT_EQ(ui_set_action("tz", "view", action, Heard, reinterpret_cast<void*>(intptr_t(action)), nullptr), 0);
    }
    struct Line {
        const char* word;
        int action, x, y;
    } const lines[] = {{"Move", UI_MOVE_ACTION, 30, 20}, {"LButtonArm", UI_LBUTTON_ARM_ACTION, 70, 50}};
    plat::win::Point previous{};
    for (const Line& line : lines) {
        SCOPED_TRACE(line.word);
        // The stream is a temporary, so the file is closed at the end of this statement, before
        // play_trail opens it. The leading 9 counts the values after it, and 160 120 repeats the
        // dialog's NakedWidth and NakedHeight.
        std::ofstream("tutorial.txt") << "!UI trail file version 1\n!Application name  `uitesting`\n~ " << line.word
                                      << " `tz` `view` 9 " << line.x << " " << line.y
                                      << " 0 1 160 120 1280 1024 1000000\n";
        heard.clear();
        positions.clear();
        const ui_testing::TrailResult played = ui_testing::play_trail("tutorial.txt");
        EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
        EXPECT_EQ(_ui_trail_tutorial_mode(), 1);
        // Comparing the whole list also catches a second run of the action, which would give two
        // entries.
        EXPECT_EQ(heard, std::vector<int>{line.action});
        EXPECT_EQ(positions, (std::vector<std::pair<int, int>>{{line.x, line.y}}));
        // The replayed pointer the viewer saw, not the system's.
        const plat::win::Point pointer = played.pointer;
        // Only differences are compared, so the window's place on the screen cancels out. The
        // first line has nothing before it; the second must move the pointer by 70 - 30 = 40 and
        // 50 - 20 = 30.
        if (&line != lines) {
            EXPECT_EQ(pointer.x - previous.x, line.x - lines[0].x);
            EXPECT_EQ(pointer.y - previous.y, line.y - lines[0].y);
        }
        previous = pointer;
    }
}

} // namespace
