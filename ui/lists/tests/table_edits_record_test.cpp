// The edited Table driven by cell clicks (plain, Shift and Ctrl) and the wheel with recording on: the
// lines recorded are the kept trail, and the picture shows the edits and the selection.
#include "ui/lists/tests/table_edits_dialog.h"

#include <gtest/gtest.h>

namespace {

namespace win = plat::win;
using win::test::KeyAction;

void ClickCell(DBHandle table, const char* row, const char* column, win::Uint modifier = 0) {
    const int r = table::RowIndex(table, row);
    const int c = table::ColumnIndex(table, column);
    ui_krn_rect rect{};
    ASSERT_EQ(table::table_item_rect(table, r * table::Columns(table) + c, false, &rect), 0) << row << " " << column;
    if (modifier != 0) {
        ui_testing::key(modifier, KeyAction::down);
    }
    ASSERT_TRUE(ui_testing::click_at(table, rect.x + 4, rect.y + rect.height / 2));
    if (modifier != 0) {
        ui_testing::key(modifier, KeyAction::up);
    }
    ui_testing::advance(1000);
}

TEST(TableEditsRecord, InputRecordsTheKeptTrail) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_TRUE(table_edits_dialog::Make());
    const DBHandle t = table_edits_dialog::Table();
    EXPECT_EQ(table::Int(t, uiattr::kLockedColumns), 1);
    // The rectangle from Fig's Name to Elder's Fresh, then Date's Size added; the wheel (every row is
    // in view: the Table stays).
    ClickCell(t, "fig", "name");
    ClickCell(t, "elder", "fresh", win::VK_SHIFT);
    ClickCell(t, "date", "size", win::VK_CONTROL);
    ui_testing::wheel(t, -120);
    ui_testing::run_until_idle();
    EXPECT_EQ(table::Int(t, uiattr::k_VertScroll), 0);
    _ui_trail_output_enable(0);
    tc_flush_output();
    const std::string output = _ui_trail_output_file_name();
    EXPECT_EQ(table_edits_dialog::ReadFile(output),
              table_edits_dialog::ReadFile(table_edits_dialog::Trails() + "/table_edits.txt"))
        << "recorded in " << output << ": " << table_edits_dialog::ReadFile(output);
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component("tedits", "tedits")),
                                          "table_edits", table_edits_dialog::kPicture));
}

} // namespace
