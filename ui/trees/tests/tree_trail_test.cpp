// The Tree's action data on trail lines: what the writers put on a line reads back into the same
// action, and data that names no node or is cut short is refused without a fault.
#include "ui/events/trail/format.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_ops.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

enum : int { kInsertItemByIndex = 2332, kSetLastEnteredCell = 2215 };

DBHandle tree = DB_NULL_HANDLE;

void Build() {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(ui_testing::create_device("tt", "(Dialog tt (Components (Tree t)) (Resources (t.AutoOpen 1)"
                                              " (t.ValidDropTypes 8) (t.TreeAttributeWindow 1)"
                                              " (t.TreeColumnsNames \"pick\") (t.TreeColumnsWidths 8)))"),
              0);
    tree = ui_testing::component("tt", "t");
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kInsertItemByIndex, -1, "root", kLabel, u"Root", 0), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kInsertItemByIndex, 0, "a", k_ParentName, "root", kLabel, u"A", 0), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kInsertItemByIndex, 1, "b", k_ParentName, "root", kLabel, u"B", 0), 0);
    ui_testing::run_until_idle();
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The action lines of a trail file with their continuations joined, each cut to the data after the
// Tree's name.
std::vector<std::string> DataLines(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    for (size_t at; (at = text.find(" \\\n")) != std::string::npos;) {
        text.replace(at, 3, "");
    }
    std::vector<std::string> lines;
    std::istringstream lines_in(text);
    for (std::string line; std::getline(lines_in, line);) {
        if (line.rfind("~ ", 0) == 0) {
            const size_t name = line.find("`t`");
            lines.push_back(name == std::string::npos ? std::string() : line.substr(name + 3));
        }
    }
    return lines;
}

const char* EnteredNode() {
    const TreeData* data = tree_data_of(tree);
    return data != nullptr && data->last_entered_node != nullptr ? data->last_entered_node->name : "";
}

TEST(TreeTrail, WrittenDataReadsBackAndBadDataIsRefused) {
    Build();
    const std::string file = "tree_trail_written.txt";
    std::remove(file.c_str());
    _ui_trail_set_output_file_name(file.c_str());
    _ui_trail_output_enable(1);
    _ui_trail_open_output_stream("tt");
    // A right press on b's row and a highlight on a's Pick cell; a drop onto a.
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kSetLastEnteredCell, "b", ""), 0);
    ASSERT_EQ(_ui_trail_write_action_line(tree, UI_RBUTTON_ARM_ACTION), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kSetLastEnteredCell, "a", "pick"), 0);
    ASSERT_EQ(_ui_trail_write_action_line(tree, UI_TRIGGER_HIGHLIGHT_ACTION), 0);
    ASSERT_EQ(_ui_attr_modify(tree, k_TreeDropNode, intptr_t("a"), 0), 0);
    ASSERT_EQ(_ui_trail_write_action_line(tree, UI_DROP_ACTION), 0);
    // A drag from b, then over a; a link in a's Pick cell.
    ASSERT_EQ(_ui_attr_modify(tree, k_TreeDragNode, intptr_t("b"), 0), 0);
    ASSERT_EQ(_ui_trail_write_action_line(tree, UI_DRAG_ACTION), 0);
    ASSERT_EQ(_ui_trail_write_action_line(tree, UI_DRAG_OVER_ACTION), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kSetLastEnteredCell, "a", "pick"), 0);
    ASSERT_EQ(_ui_attr_modify(tree, k_HTMLID, intptr_t("more"), 0), 0);
    ASSERT_EQ(_ui_attr_modify(tree, k_HTMLAction, intptr_t("open"), 0), 0);
    ASSERT_EQ(_ui_trail_write_action_line(tree, UI_HTML_ACTIVATE_ACTION), 0);
    _ui_trail_output_enable(0);
    const std::vector<std::string> lines = DataLines(file);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], " `b` ``");
    EXPECT_EQ(lines[1], " `a` `pick`");
    EXPECT_NE(lines[2].find("`a`"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], " `b`");
    EXPECT_EQ(lines[4], lines[2]) << "a drag over a writes as the drop onto it";
    EXPECT_EQ(lines[5], " `a` `pick` `more` `open`");
    // Read back into a Tree that forgot them.
    ASSERT_EQ(_ui_attr_modify(tree, k_HTMLID, intptr_t(""), 0), 0);
    ASSERT_EQ(_ui_attr_modify(tree, k_HTMLAction, intptr_t(""), 0), 0);
    ASSERT_EQ(_ui_attr_modify(tree, k_TreeDragNode, intptr_t(""), 0), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kSetLastEnteredCell, "", ""), 0);
    const std::u16string html = Wide(lines[5]);
    EXPECT_EQ(tree_read_trail_data(tree, UI_HTML_ACTIVATE_ACTION, reinterpret_cast<intptr_t>(html.c_str())), 0);
    EXPECT_STREQ(EnteredNode(), "a");
    EXPECT_EQ(std::string(static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_HTMLID))), "more");
    EXPECT_EQ(std::string(static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_HTMLAction))), "open");
    const std::u16string drag = Wide(lines[3]);
    EXPECT_EQ(tree_read_trail_data(tree, UI_DRAG_ACTION, reinterpret_cast<intptr_t>(drag.c_str())), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_TreeDragNode))), "b");

    struct Case {
        int action;
        std::string data;
        int result;
        const char* entered; // the entered node afterwards, or null when not looked at
    };
    const Case cases[] = {
        {UI_RBUTTON_ARM_ACTION, lines[0], 0, "b"},
        {UI_TRIGGER_HIGHLIGHT_ACTION, lines[1], 0, "a"},
        {UI_DROP_ACTION, lines[2], 0, nullptr},
        // A node the Tree does not hold, a missing column, nothing at all, a broken quote.
        {UI_RBUTTON_ARM_ACTION, " `zz` ``", -1, nullptr},
        {UI_RBUTTON_ARM_ACTION, " `b`", -1, nullptr},
        {UI_RBUTTON_ARM_ACTION, "", -1, nullptr},
        {UI_TRIGGER_HIGHLIGHT_ACTION, " `a", -1, nullptr},
        // A check state out of range or without one, an unknown node.
        {UI_UPDATE_ACTION, " `a` 7", -1, nullptr},
        {UI_UPDATE_ACTION, " `a`", -1, nullptr},
        {UI_UPDATE_ACTION, " `zz` 1", -1, nullptr},
        // A drop without its node, onto an unknown node, with no position.
        {UI_DROP_ACTION, lines[2].substr(0, lines[2].find("`a`")), -1, nullptr},
        {UI_DRAG_ENTER_ACTION, lines[2].substr(0, lines[2].find("`a`")) + "`zz`", -1, nullptr},
        {UI_DROP_ACTION, " `a`", -1, nullptr},
        // A drag from an unknown node or none; a link line cut short or naming an unknown node.
        {UI_DRAG_ACTION, " `zz`", -1, nullptr},
        {UI_DRAG_ACTION, "", -1, nullptr},
        {UI_HTML_ENTER_ACTION, " `a` `pick` `more`", -1, nullptr},
        {UI_HTML_EXIT_ACTION, " `zz` `` `` ``", -1, nullptr},
    };
    for (const Case& c : cases) {
        const std::u16string data = Wide(c.data);
        EXPECT_EQ(tree_read_trail_data(tree, c.action, reinterpret_cast<intptr_t>(data.c_str())), c.result)
            << c.action << " [" << c.data << "]";
        if (c.entered != nullptr) {
            EXPECT_STREQ(EnteredNode(), c.entered) << c.action << " [" << c.data << "]";
        }
    }
    // No data at all is refused too.
    EXPECT_EQ(tree_read_trail_data(tree, UI_RBUTTON_ARM_ACTION, 0), -1);
    ui_testing::destroy_device("tt");
}

} // namespace
