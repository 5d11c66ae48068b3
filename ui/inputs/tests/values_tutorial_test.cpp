// The Slider's and the ThumbWheel's Update lines played in tutorial mode: each shows the value as the
// user set it, with the pointer on the component, and the value ends as a plain playback leaves it.
#include "ui/events/trail_files.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/testing/fixture.h"

#include "platform/win/user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

int Get(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

TEST(ValuesTutorial, UpdateLinesPutThePointerOnTheComponentTheyChange) {
    ASSERT_TRUE(ui_testing::start());
    const std::string trails = std::getenv("UI_INPUTS_TRAILS");
    ASSERT_EQ(ui_testing::create_device("strail", "(Dialog strail (Components (Slider level)) (Resources"
                                                  " (.Label \"Slider\") (.Layout (Grid (Rows 1) (Cols 1) level))"
                                                  " (level.Length 20) (level.MinInteger 0) (level.MaxInteger 255)"
                                                  " (level.Intervals 5)))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle level = ui_testing::component("strail", "level");
    ASSERT_TRUE(plat::win::SetCursorPos(0, 0));
    ui_testing::TrailResult played = ui_testing::play_trail(trails + "/slider_update.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(_ui_trail_tutorial_mode(), 1);
    EXPECT_EQ(Get(level, uiattr::kInteger), 153) << "the last line, off the grid, snapped down to it";
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(level, &x, &y));
    // The thumb (9 px) where the last line's 200 put it before the snap.
    const int left = x - Get(level, uiattr::k_Width) / 2;
    const int travel = Get(level, uiattr::k_Width) - 4 - 9;
    // The replayed pointer the viewer saw, not the system's.
    plat::win::Point pointer = played.pointer;
    EXPECT_EQ(pointer.x, left + 2 + travel * 200 / 255 + 9 / 2);
    EXPECT_EQ(pointer.y, y);

    ASSERT_EQ(ui_testing::create_device("wtrail", "(Dialog wtrail (Components (ThumbWheel wheel)) (Resources"
                                                  " (.Label \"Wheel\") (.Layout (Grid (Rows 1) (Cols 1) wheel))))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle wheel = ui_testing::component("wtrail", "wheel");
    played = ui_testing::play_trail(trails + "/wheel_update.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(Get(wheel, uiattr::kInteger), -345);
    ASSERT_TRUE(ui_testing::point_of(wheel, &x, &y));
    pointer = played.pointer;
    EXPECT_LE(std::abs(pointer.x - x), Get(wheel, uiattr::k_Width) / 2);
    EXPECT_LE(std::abs(pointer.y - y), Get(wheel, uiattr::k_Height) / 2);
}

} // namespace
