// The kept trail of the edited Table played in a fresh process with recording on: every line plays,
// the recording is the trail byte for byte, and the picture shows the Table as the trail leaves it.
#include "ui/lists/tests/table_edits_dialog.h"

#include <gtest/gtest.h>

namespace {

TEST(TableEditsPlay, TheTrailPlaysAndRecordsItself) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_TRUE(table_edits_dialog::Make());
    const std::string trail = table_edits_dialog::Trails() + "/table_edits.txt";
    const ui_testing::TrailResult played = ui_testing::play_trail(trail);
    _ui_trail_output_enable(0);
    tc_flush_output();
    const std::string output = _ui_trail_output_file_name();
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_GT(played.lines_played, 3);
    EXPECT_EQ(table_edits_dialog::ReadFile(output), table_edits_dialog::ReadFile(trail)) << "the recording of the replay";
    const DBHandle t = table_edits_dialog::Table();
    EXPECT_EQ(table::Count(t, uiattr::k_SelectedNames), 14) << "the rectangle of six cells and the Ctrl-clicked one";
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component("tedits", "tedits")),
                                          "table_edits", table_edits_dialog::kPicture));
}

} // namespace
