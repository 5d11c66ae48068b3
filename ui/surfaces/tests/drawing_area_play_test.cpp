// The kept trail of the surfaces' dialog played in a fresh process with recording on: every line plays,
// the recording is the trail byte for byte, the Shadow's move ends over the component it ended over
// when recorded, and the picture is the one the input made.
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
    EXPECT_EQ(played.lines_played, 18);
    EXPECT_EQ(drawing_dialog::ReadFile(output), drawing_dialog::ReadFile(trail)) << "the recording of the replay";
    EXPECT_EQ(drawing_dialog::Moved().dialog, "drawing");
    EXPECT_EQ(drawing_dialog::Moved().component, "gif") << "the played release names the GifWindow";
    EXPECT_EQ(drawing_dialog::Band().size(), 4u) << "the played right press began a rubber band";
    EXPECT_EQ(drawing_dialog::Banding(), 0) << "the played right release ended it";
    drawing_dialog::ShowSecondFrame();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component("drawing", "drawing")),
                                          "drawingarea_draw", drawing_dialog::kPicture));
}

} // namespace
