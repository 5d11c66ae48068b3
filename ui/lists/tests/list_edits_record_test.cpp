// The edited List driven by the keyboard, the wheel and its heading menu with recording on: the lines
// recorded are the kept trail, and the picture shows the edits.
#include "ui/lists/tests/list_edits_dialog.h"


#include <gtest/gtest.h>

namespace {

namespace win = plat::win;

TEST(ListEditsRecord, InputRecordsTheKeptTrail) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_TRUE(list_edits::Make());
    const DBHandle l = list_edits::List();
    // Type-ahead: "b" finds Banana, "br" Bread; Return selects and activates it.
    ui_testing::type(u"br");
    ui_testing::advance(100);
    ui_testing::key(win::VK_RETURN);
    // The wheel (the List shows every row: it stays), then the heading menu's "Collapse all groups".
    ui_testing::wheel(l, -120);
    list::_ui_list_group_menu_action(l, 4);
    ui_testing::run_until_idle();
    _ui_trail_output_enable(0);
    tc_flush_output();
    // Named when the first line opened it.
    const std::string output = _ui_trail_output_file_name();
    EXPECT_EQ(list_edits::ReadFile(output), list_edits::ReadFile(list_edits::Trails() + "/list_edits.txt"))
        << "recorded in " << output << ": " << list_edits::ReadFile(output);
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component("edits", "edits")), "list_edits",
                                          list_edits::kPicture));
}

} // namespace
