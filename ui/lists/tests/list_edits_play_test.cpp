// The kept trail of the edited List played in a fresh process with recording on: every line plays,
// the recording is the trail byte for byte, and the picture shows the List as the trail leaves it.
#include "ui/lists/tests/list_edits_dialog.h"


#include <gtest/gtest.h>

namespace {

TEST(ListEditsPlay, TheTrailPlaysAndRecordsItself) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_TRUE(list_edits::Make());
    const DBHandle l = list_edits::List();
    const std::string trail = list_edits::Trails() + "/list_edits.txt";
    const ui_testing::TrailResult played = ui_testing::play_trail(trail);
    _ui_trail_output_enable(0);
    tc_flush_output();
    // Named when the first line opened it.
    const std::string output = _ui_trail_output_file_name();
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 5);
    EXPECT_EQ(list_edits::ReadFile(output), list_edits::ReadFile(trail)) << "the recording of the replay";
    EXPECT_FALSE(list::GroupExpanded(l, 0) || list::GroupExpanded(l, 1));
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component("edits", "edits")), "list_edits",
                                          list_edits::kPicture));
}

} // namespace
