// The kept trail of the Tree dialog played in a fresh process with recording on: every line plays,
// the recording is the trail byte for byte, and the Tree ends as the input left it.
#include "ui/events/trail/coordinator.h"
#include "ui/trees/tests/tree_dialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tree_dialog;

TEST(TreeDialogPlay, TheTrailPlaysAndRecordsItself) {
    ASSERT_TRUE(ui_testing::start());
    Build();
    const std::string trail = Trails() + "/tree_dialog.txt";
    Record("tree_dialog_replayed.txt");
    const ui_testing::TrailResult played = ui_testing::play_trail(trail);
    _ui_trail_output_enable(0);
    tc_flush_output();
    const std::string kept = Contents(trail);
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, ActionLines(kept));
    EXPECT_EQ(Contents(_ui_trail_output_file_name()), kept) << "the recording of the replay";
    auto node = [](const char* name) { return _ui_graph_find_node(data->graph, name); };
    EXPECT_NE(node("plates")->flags & kNodeExpanded, 0);
    EXPECT_NE(node("brackets")->flags & kNodeSelected, 0);
    ui_testing::destroy_device("tdlg");
}

} // namespace
