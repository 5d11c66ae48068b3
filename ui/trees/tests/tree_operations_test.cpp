// A Tree built by its operations in a dialog from resource text, then driven by a trail of SELECT,
// EXPAND and COLLAPSE lines that records itself again line for line; its picture is a golden.
#include "ui/events/trail/recording.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"
#include "ui/trees/graph_flags.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_ops.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

// Builds a ten-item assembly tree through operation calls, checks the mixed box and the selected
// columns directly, then plays a trail file while its output is recorded. Append makes the items,
// and ActionLines reduces the played and the recorded trail to their action lines so that the two
// can be compared. The steps lean on each other: the trail and the final snapshot work on the tree
// the earlier calls left, and recording must be on before the trail plays.
enum : int {
    kTreeNodeMove = 2032,
    kColumnModify = 2189,
    kItemModify = 2201,
    kInsertItemByIndex = 2332,
};

// The column lists run in parallel: the third entries give "note" the title "Note" and the width
// 8. ListType 2 with AutoCheck 1 lets a parent's box follow its children, and column policy 4 lets
// a range of headers be selected.
const char kDialog[] =
    "(Dialog treeops (Components (Tree t))"
    " (Resources (.Label \"Operations\") (.Layout (Grid (Rows 1) (Cols 1) t))"
    " (t.Label \"Part\") (t.TreeLinkStyle 95) (t.ListType 2) (t.AutoCheck 1) (t.AutoOpen 1)"
    " (t.ColumnSelectionPolicy 4) (t.TreeAttributeWindow 1) (t.TreeColumnsNames \"size\" \"kind\" \"note\")"
    " (t.TreeColumnsTitles \"Sz\" \"Kind\" \"Note\") (t.TreeColumnsWidths 6 8 8) (t.Gravity 5) (t.Rows 11) (t.Columns 18)))";

// The fallback is a relative folder, so without the variable the test depends on the directory it
// is run from.
std::string Trails() {
    const char* folder = std::getenv("UI_TREES_TRAILS");
    return folder != nullptr ? folder : "trails";
}

// A file that cannot be opened gives an empty list, not an error.
std::vector<std::string> ActionLines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("~ ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The root goes in without a parent pair. A child asks for position 1 << 20 (1048576), far past
// any child count here, which appends it, so siblings keep the order of the calls. The final 0
// ends the attribute pairs.
int Append(DBHandle tree, const char* name, const char* parent, const char16_t* label) {
    return parent == nullptr ? _ui_krn_do_operation_v(tree, kInsertItemByIndex, -1, name, kLabel, label, 0)
                             : _ui_krn_do_operation_v(tree, kInsertItemByIndex, 1 << 20, name, k_ParentName, parent,
                                                      kLabel, label, 0);
}

class TreeOperationsView : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
};

TEST_F(TreeOperationsView, BuiltByOperationsAndDrivenByATrail) {
    ASSERT_EQ(ui_testing::create_device("treeops", kDialog), 0);
    const DBHandle tree = ui_testing::component("treeops", "t");
    TreeData* data = tree_data_of(tree);
    ASSERT_NE(data, nullptr);
    struct Item {
        const char* name;
        const char* parent;
        const char16_t* label;
    } items[] = {
        {"parts", nullptr, u"Assembly"}, {"bolts", "parts", u"Bolts"},  {"m6", "bolts", u"M6 x 20"},
        {"m8", "bolts", u"M8 x 30"},     {"spare", "bolts", u"Spares"}, {"nut", "spare", u"Nut M6"},
        {"plates", "parts", u"Plates"},  {"base", "plates", u"Base"},    {"misc", "parts", u"Misc"},
        {"washer", "misc", u"Washer"},
    };
    // The table lists each parent above its children, so the parent a call names is already in the
    // tree.
    for (const Item& item : items) {
        ASSERT_EQ(Append(tree, item.name, item.parent, item.label), 0) << item.name;
    }
    // The spares move from the bolts to the plates with their nut; misc starts open.
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kTreeNodeMove, "spare", "plates", ""), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "parts", k_Expanded, 1, 0), 0);
    // This must follow the expansion of "parts": an item that has children and is hidden under a
    // collapsed parent refuses a change of its expansion.
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "misc", k_Expanded, 1, 0), 0);
    // One bolt checked, one not: the bolts are mixed.
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "m6", kSet, 1, 0), 0);
    // With "spare" moved away, "bolts" holds only m6 (set) and m8 (unset), which gives 2 for
    // mixed; 0 is unset and 1 set.
    EXPECT_EQ(tree_check_state(_ui_graph_find_node(data->graph, "bolts")), 2);
    ASSERT_EQ(tree_cell_modify(tree, "m6", "size", (const TreeCellPair[]){{kLabel, intptr_t(u"20")}}, 1), 0);
    // The size column fits its title and sort arrow; headers A..B (size, kind) are selected.
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kColumnModify, "size", kLabel, u"Size", kSortArrow, 1, k_Width, -32768, 0),
              0);
    tree_column_select(tree, 1, 0);
    // Positions count the "Default" column as 0, so "size" is 1 and "kind" 2. The modifier 1 << 24
    // extends the selection from the plain click on 1, giving {1, 2}.
    tree_column_select(tree, 2, 1 << 24);
    EXPECT_EQ(tree_selected_columns(tree), (std::vector<int32_t>{1, 2}));

    // The trail plays with recording on and records itself again.
    std::remove("tree_operations_recorded.txt");
    _ui_trail_set_output_file_name("tree_operations_recorded.txt");
    _ui_trail_output_enable(1);
    _ui_trail_open_output_stream("treeops");
    const std::string output = _ui_trail_output_file_name();
    const ui_testing::TrailResult played = ui_testing::play_trail(Trails() + "/tree_operations.txt");
    _ui_trail_output_enable(0);
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    // The count also keeps the next comparison from passing on two empty lists.
    EXPECT_EQ(played.lines_played, 5);
    EXPECT_EQ(ActionLines(output), ActionLines(Trails() + "/tree_operations.txt")) << output;
    // What the trail did.
    auto node = [&](const char* name) { return _ui_graph_find_node(data->graph, name); };
    // Only "parts" and "misc" were expanded above, so an open "spare" and a closed "misc" can only
    // come from the trail.
    EXPECT_NE(node("spare")->flags & kNodeExpanded, 0);
    EXPECT_EQ(node("misc")->flags & kNodeExpanded, 0);
    EXPECT_NE(node("m8")->flags & kNodeSelected, 0);
    ui_testing::run_until_idle();
    // The component named like its device is the dialog itself, so the picture covers more than
    // the tree.
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component("treeops", "treeops")),
                                          "tree_operations",
                                          "the spares with their nut under the plates, the Size column fitted to "
                                          "its title and sort arrow (the classic look has no arrow image and "
                                          "draws the selected Size and Kind headers as the others), the bolts' "
                                          "box mixed, M8 selected with its focus frame, Misc collapsed and the "
                                          "Note column whole, its width in characters of the default font"));
    ui_testing::destroy_device("treeops");
}

} // namespace
