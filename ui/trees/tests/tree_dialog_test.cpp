// A Tree beside a drawing area in one dialog from resource text, driven by injected input (a click,
// "+" and "-", type-ahead, Space, the wheel, a drag and drop) with the trail recording; the recorded trail then
// drives a fresh copy of the dialog, every line playing.
#include "ui/trees/tests/tree_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace tree_dialog;

TEST(TreeDialog, InputRecordedAndReplayedFromItsTrail) {
    ASSERT_TRUE(ui_testing::start());
    Build();
    uiGraphTop* g = data->graph;
    auto node = [&](const char* name) { return _ui_graph_find_node(data->graph, name); };
    Record("tree_dialog_first.txt");
    const std::string first = _ui_trail_output_file_name();
    // The springs dragged onto the bearings land under them.
    PointAt("springs");
    wt::mouse_press(wt::MouseButton::left);
    ui_testing::run_until_idle();
    PointAt("springs", 3);
    PointAt("bearings");
    EXPECT_EQ(_ui_attr_retrieve_int(tree, k_TreeDragging), 1);
    wt::mouse_release(wt::MouseButton::left);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_graph_parent_link(node("springs"))->parent, node("bearings"));
    // The press that began the drag selected the springs; the drag's start reports it, so the trail
    // carries that selection too.
    EXPECT_NE(node("springs")->flags & kNodeSelected, 0);
    Click("plates");
    // "+" opens the plates, "-" closes them, "+" opens them again.
    for (const char16_t* key : {u"+", u"-", u"+"}) {
        ui_testing::type(key);
        ui_testing::run_until_idle();
    }
    EXPECT_NE(node("plates")->flags & kNodeExpanded, 0);
    // "+" on the open plates is the application's key.
    ui_testing::type(u"+");
    ui_testing::run_until_idle();
    // (Shift, pressed for each "+", comes to it as a key of its own.)
    ASSERT_FALSE(keys.empty());
    const std::vector<int32_t> handed = keys;
    const int32_t plus = keys.back();
    EXPECT_EQ(plus & 0xffff, u'+');
    // "br" typed quickly finds the brackets; a click selects them.
    ui_testing::type(u"br");
    ui_testing::run_until_idle();
    EXPECT_EQ(g->current, node("brackets"));
    Click("brackets");
    EXPECT_NE(node("brackets")->flags & kNodeSelected, 0);
    // The wheel over the rows scrolls them down and back.
    const int before = g->y_offset;
    ui_testing::wheel(tree, -120);
    ui_testing::wheel(tree, 120);
    ui_testing::run_until_idle();
    EXPECT_EQ(g->y_offset, before);
    _ui_trail_output_enable(0);
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component("tdlg", "tdlg")), "tree_input",
                                          "the Take button in Bolts' Pick cell, Plates open with Base, "
                                          "Springs dropped under the open Bearings, Brackets (found by typing) "
                                          "selected, and the drawing area beside with its Order button and "
                                          "Store group"));
    const std::string recorded = Contents(first);
    // The kept trail, which the play test replays, is this recording.
    EXPECT_EQ(recorded, Contents(Trails() + "/tree_dialog.txt"));
    ui_testing::destroy_device("tdlg");

    // A fresh dialog replays the trail.
    Build();
    // The replay plays a copy: the recording may go on in the file it started.
    std::ofstream("tree_dialog_played.txt", std::ios::binary) << recorded;
    const ui_testing::TrailResult played = ui_testing::play_trail("tree_dialog_played.txt");
    _ui_trail_output_enable(0);
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line << "\n" << recorded;
    EXPECT_EQ(played.lines_played, ActionLines(recorded)) << recorded;
    EXPECT_GT(ActionLines(recorded), 0);
    EXPECT_NE(node("brackets")->flags & kNodeSelected, 0);
    EXPECT_NE(node("plates")->flags & kNodeExpanded, 0);
    EXPECT_EQ(_ui_graph_parent_link(node("springs"))->parent, node("bearings")) << "the played drop";
    // The played KEY lines hand the application the recorded keys again.
    EXPECT_EQ(keys, handed);
    for (const char* line : {"~ Expand `tdlg` `t` `plates`", "~ Collapse `tdlg` `t` `plates`", "~ Key `tdlg` `t` "}) {
        EXPECT_NE(recorded.find(line), std::string::npos) << line << "\n" << recorded;
    }
    ui_testing::destroy_device("tdlg");
}

} // namespace
