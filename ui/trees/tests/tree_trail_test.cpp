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

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace uiattr;

enum : int { kInsertItemByIndex = 2332, kSetLastEnteredCell = 2215, kItemModify = 2201, kItemInquire = 2202 };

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

// The test program's trail output, opened by the first test that records and kept open after (its
// file cannot change once output has started), with output switched on.
const std::string& RecordingTo() {
    static const std::string file = [] {
        const std::string name = "tree_trail_written.txt";
        std::remove(name.c_str());
        _ui_trail_set_output_file_name(name.c_str());
        _ui_trail_output_enable(1);
        _ui_trail_open_output_stream("tt");
        return name;
    }();
    _ui_trail_output_enable(1);
    return file;
}

// The action lines written since the file held `before` of them.
std::vector<std::string> DataLinesSince(const std::string& file, size_t before) {
    std::vector<std::string> lines = DataLines(file);
    lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(std::min(before, lines.size())));
    return lines;
}

const char* EnteredNode() {
    const TreeData* data = tree_data_of(tree);
    return data != nullptr && data->last_entered_node != nullptr ? data->last_entered_node->detail()->name : "";
}

TEST(TreeTrail, WrittenDataReadsBackAndBadDataIsRefused) {
    Build();
    const std::string& file = RecordingTo();
    const size_t before = DataLines(file).size();
    // A right press on b's row (b the current node) and a highlight on a's Pick cell; a drop onto a.
    ASSERT_EQ(tree_modify(tree, k_TreeCurrentNode, intptr_t("b"), 0), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kSetLastEnteredCell, "b", ""), 0);
    ASSERT_EQ(_ui_trail_write_action_line(tree, UI_RBUTTON_ARM_ACTION), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kSetLastEnteredCell, "a", "pick"), 0);
    ASSERT_EQ(tree_modify(tree, k_LastEnteredItem, intptr_t("a"), 0), 0);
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
    // A pointer move with Shift held, then the drag leaving over no node.
    const int32_t position[2] = {120, 480};
    ASSERT_EQ(_ui_attr_modify(tree, k_CursorPos, intptr_t(position), 2), 0);
    ASSERT_EQ(_ui_attr_modify(tree, k_KeyPressed, 0x1000000, 0), 0);
    ASSERT_EQ(_ui_trail_write_action_line(tree, UI_MOVE_ACTION), 0);
    ASSERT_EQ(_ui_attr_modify(tree, k_TreeDropNode, intptr_t(""), 0), 0);
    ASSERT_EQ(_ui_trail_write_action_line(tree, UI_DRAG_LEAVE_ACTION), 0);
    // A right press on a's Pick cell.
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kSetLastEnteredCell, "a", "pick"), 0);
    ASSERT_EQ(_ui_trail_write_action_line(tree, UI_RBUTTON_ARM_ACTION), 0);
    _ui_trail_output_enable(0);
    const std::vector<std::string> lines = DataLinesSince(file, before);
    ASSERT_EQ(lines.size(), 9u);
    // A right press writes the current node alone, or over a cell the entered node, the attribute
    // focus and the column.
    EXPECT_EQ(lines[0], " `b`");
    EXPECT_EQ(lines[8], " `a` 0 `pick`");
    // Without Tracking a highlight is the entered node alone.
    EXPECT_EQ(lines[1], " `a`");
    EXPECT_EQ(lines[3], " `b`");
    // A drop and a drag over: the drop-position (or drag-over) values, the drop node and the pointer
    // (none here: an empty list).
    for (const size_t i : {size_t(2), size_t(4)}) {
        ASSERT_NE(lines[i].find(" `a` 0"), std::string::npos) << lines[i];
        EXPECT_EQ(lines[i].substr(lines[i].size() - 6), " `a` 0") << lines[i];
    }
    EXPECT_NE(lines[2], lines[4]) << "the drag over carries no dragged data";
    EXPECT_EQ(lines[5], " `a` `pick` `more` `open`");
    EXPECT_EQ(lines[6], " 3 120 480 16777216");
    EXPECT_EQ(lines[7].substr(lines[7].size() - 13), " `` 2 120 480") << "no node; the pointer of the move";
    const std::string drop_values = lines[2].substr(0, lines[2].find("`a`"));
    const std::string over_values = lines[4].substr(0, lines[4].find("`a`"));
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
        {UI_RBUTTON_ARM_ACTION, lines[8], 0, "a"},
        {UI_TRIGGER_HIGHLIGHT_ACTION, lines[1], 0, "a"},
        {UI_DROP_ACTION, lines[2], 0, nullptr},
        // A node the Tree does not hold, a column without the focus flag, nothing at all, a broken quote.
        {UI_RBUTTON_ARM_ACTION, " `zz`", -1, nullptr},
        {UI_RBUTTON_ARM_ACTION, " `b` ``", -1, nullptr},
        {UI_RBUTTON_ARM_ACTION, "", -1, nullptr},
        {UI_TRIGGER_HIGHLIGHT_ACTION, " `a", -1, nullptr},
        // A check state the Tree's check takes as set; none at all, an unknown node.
        {UI_UPDATE_ACTION, " `a` 7", 0, "a"},
        {UI_UPDATE_ACTION, " `a`", -1, nullptr},
        {UI_UPDATE_ACTION, " `zz` 1", -1, nullptr},
        // A drop without its node, with a pointer out of range; a node alone, without a position.
        {UI_DROP_ACTION, drop_values, -1, nullptr},
        {UI_DRAG_ENTER_ACTION, drop_values + "`a` 99999999999", -1, nullptr},
        {UI_DROP_ACTION, " `a`", 0, nullptr},
        // A drag over a as written; without its node.
        {UI_DRAG_OVER_ACTION, lines[4], 0, nullptr},
        {UI_DRAG_OVER_ACTION, over_values, -1, nullptr},
        {UI_DRAG_OVER_ACTION, " `a`", 0, nullptr},
        // A pointer move without numbers (a word reads as 0, but nothing at all does not read).
        {UI_MOVE_ACTION, " ", -1, nullptr},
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
    // A pointer move read back; one of another length clears the position and the key.
    const int32_t* read = nullptr;
    ASSERT_EQ(_ui_attr_modify(tree, k_KeyPressed, 0, 0), 0);
    const std::u16string move = Wide(lines[6]);
    EXPECT_EQ(tree_read_trail_data(tree, UI_MOVE_ACTION, reinterpret_cast<intptr_t>(move.c_str())), 0);
    ASSERT_EQ(_ui_attr_retrieve(tree, k_CursorPos, &read), 2);
    EXPECT_EQ(read[0], 120);
    EXPECT_EQ(read[1], 480);
    EXPECT_EQ(_ui_attr_retrieve_int(tree, k_KeyPressed), 0x1000000);
    const std::u16string short_move = u" 1 5";
    EXPECT_EQ(tree_read_trail_data(tree, UI_MOVE_ACTION, reinterpret_cast<intptr_t>(short_move.c_str())), 0);
    EXPECT_LE(_ui_attr_retrieve(tree, k_CursorPos, &read), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(tree, k_KeyPressed), 0);
    // A drag leaving over b names b as the drop node; leaving over none names none; a line without
    // its node changes nothing.
    struct Leave {
        std::string data;
        int result;
        const char* drop_node;
    };
    const Leave leaves[] = {
        {over_values + "`b` 0", 0, "b"},
        {over_values, -1, "b"},
        {lines[7], 0, ""},
    };
    for (const Leave& l : leaves) {
        const std::u16string data = Wide(l.data);
        EXPECT_EQ(tree_read_trail_data(tree, UI_DRAG_LEAVE_ACTION, reinterpret_cast<intptr_t>(data.c_str())), l.result)
            << l.data;
        EXPECT_EQ(std::string(static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_TreeDropNode))), l.drop_node)
            << l.data;
    }
    // No data at all is refused too.
    EXPECT_EQ(tree_read_trail_data(tree, UI_RBUTTON_ARM_ACTION, 0), -1);
    ui_testing::destroy_device("tt");
}

// A check change on a node is recorded as the entered node and its check state; playing the line
// back sets that node's check and makes it the entered node, and a node whose check the user could
// not reach is refused with the reason.
TEST(TreeTrail, UpdateLineSetsTheEnteredNodesCheck) {
    Build();
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "a", kCheckVisible, 1, kCheckSensitive, 1, kSet, 1, 0), 0);
    ASSERT_EQ(_ui_krn_do_operation_v(tree, kSetLastEnteredCell, "a", ""), 0);
    const std::string& file = RecordingTo();
    const size_t before = DataLines(file).size();
    EXPECT_EQ(_ui_trail_write_action_line(tree, UI_UPDATE_ACTION), 0);
    _ui_trail_output_enable(0);
    const std::vector<std::string> lines = DataLinesSince(file, before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], " `a` 1");

    const auto check_of = [](const char* node) {
        int32_t state = -1;
        _ui_krn_do_operation_v(tree, kItemInquire, node, kSet, &state, 0);
        return state;
    };
    struct Case {
        const char* what;
        int32_t check_sensitive;
        int32_t check_visible;
        int result;
        int32_t check_after;
        const char* message;
    };
    const Case cases[] = {
        {"reachable", 1, 1, 0, 1, nullptr},
        {"insensitive check", 0, 1, -1, 0, "is not available (insensitive)"},
        {"hidden check", 1, 0, -1, 0, "is not available (invisible)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(_ui_krn_do_operation_v(tree, kItemModify, "a", kCheckSensitive, c.check_sensitive, kCheckVisible,
                                         c.check_visible, kSet, 0, 0),
                  0);
        EXPECT_EQ(_ui_krn_do_operation_v(tree, kSetLastEnteredCell, "b", ""), 0);
        const std::u16string data = Wide(lines[0]);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(tree_read_trail_data(tree, UI_UPDATE_ACTION, reinterpret_cast<intptr_t>(data.c_str())), c.result);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(check_of("a"), c.check_after);
        EXPECT_STREQ(EnteredNode(), "a") << "the line's node is the entered one";
        if (c.message != nullptr) {
            EXPECT_NE(said.find(c.message), std::string::npos) << said;
        }
    }
    ui_testing::destroy_device("tt");
}

} // namespace
