// The kept trail of the drawing dialog played in a fresh process with recording on: every line plays,
// the recording is the trail byte for byte, and the picture is the one the input made.
#include "ui/surfaces/tests/drawing_area_dialog.h"

#include <gtest/gtest.h>

namespace {

TEST(DrawingAreaPlay, TheTrailPlaysAndRecordsItself) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_TRUE(drawing_dialog::Make());
    const std::string trail = drawing_dialog::Trails() + "/drawingarea_draw.txt";
    const ui_testing::TrailResult played = ui_testing::play_trail(trail);
    _ui_trail_output_enable(0);
    tc_flush_output();
    const std::string output = _ui_trail_output_file_name();
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 14);
    EXPECT_EQ(drawing_dialog::ReadFile(output), drawing_dialog::ReadFile(trail)) << "the recording of the replay";
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component("drawing", "drawing")),
                                          "drawingarea_draw", drawing_dialog::kPicture));
}

} // namespace
