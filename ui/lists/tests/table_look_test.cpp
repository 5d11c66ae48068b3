// The look of Tables in one dialog from resource text: a 6 x 4 Table with row and column headers, a
// locked column, alternate rows, a red row with one blue cell, a link, a label running on into an
// empty column, a centred cell and a resized column, beside a Table with columns but no rows.
#include "ui/testing/fixture.h"

#include "coretools/ctwcfun/ct_wcs.h"
#include "platform/win/input.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/focus.h"
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/actions.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/text.h"
#include "ui/lists/detail/table.h"
#include "ui/native/events.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"
#include "ui/lists/tests/kept_trails.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;
namespace win = plat::win;
using win::test::KeyAction;

const char kDialog[] =
    "(Dialog tablecore (Components (Table t) (Table e))"
    " (Resources (.Label \"Tables\") (.Layout (Grid (Rows 1) (Cols 1 1) t e))"
    " (t.RowNames \"r0\" \"r1\" \"r2\" \"r3\" \"r4\" \"r5\") (t.ColumnNames \"c0\" \"c1\" \"c2\" \"c3\")"
    " (t.RowLabels \"1\" \"2\" \"3\" \"4\" \"5\" \"6\") (t.ColumnLabels \"Name\" \"Note\" \"Kind\" \"Size\")"
    " (t.ColumnWidths 5 5 5 5) (t.LockedColumns 1) (t.AlternateColor 33091808) (t.TruncateLabel False)"
    " (t.SelectionPolicy 4) (t.ColumnSelectionPolicy 1)"
    " (t.RowSelectionPolicy 1) (t.SelectDelay 0) (t.VisibleRows 6) (t.Columns 46) (t.ShowGrid True)"
    " (t.Labels \"apple\tpear\tplum\t4\" \"b\ta label much longer than its cell\t\tcut\""
    " \"red\trow\there\t9\" \"x\ty\tnext\t1\" \"p\tq\tr\t2\" \"m\tn\to\t3\")"
    " (e.ColumnNames \"a\" \"b\") (e.ColumnLabels \"First\" \"Second\") (e.Label \"No rows yet\")"
    " (e.VisibleRows 6) (e.Columns 16)))";

void HeadersOn(DBHandle table) {
    table::SetInt(table, table::k_TableRowHeaders, 1);
    table::SetInt(table, table::k_TableColumnHeaders, 1);
    table::HeaderSizes(table);
}

void ClickCell(DBHandle table, int row, int column, win::Uint modifier = 0) {
    ui_krn_rect rect{};
    ASSERT_EQ(table::table_item_rect(table, row * table::Columns(table) + column, false, &rect), 0);
    if (modifier != 0) {
        ui_testing::key(modifier, KeyAction::down);
    }
    ASSERT_TRUE(ui_testing::click_at(table, rect.x + 4, rect.y + rect.height / 2));
    if (modifier != 0) {
        ui_testing::key(modifier, KeyAction::up);
    }
    ui_testing::advance(1000);
}

// The dialog with its Tables' headers on and the cells the picture shows.
void MakeDialog() {
    ui_testing::StartOptions options;
    ASSERT_TRUE(ui_testing::start(options));
    _ui_trail_output_enable(0);
    ASSERT_EQ(ui_testing::create_device("tablecore", kDialog), 0);
    const DBHandle t = ui_testing::component("tablecore", "t");
    const DBHandle e = ui_testing::component("tablecore", "e");
    HeadersOn(t);
    HeadersOn(e);
    table::SetInts(t, a::k_RowForegroundColors, {-1, -1, 9, -1, -1, -1});
    // What the cell operations will set: a blue cell in the red row, a link and a centred cell.
    table::table_cell(t, 2, 1)->foreground = 12;
    table::table_cell(t, 3, 2)->link = ct_strdup("next");
    table::table_cell(t, 5, 3)->flags &= uint8_t(~table::kCellAttachLeft);
    ui_testing::run_until_idle();
    table::table_refresh(t, -1);
    table::table_refresh(e, -1);
    ui_testing::run_until_idle();
    ASSERT_EQ(table::Int(t, a::kVisibleRows), 6) << "all six rows in view";
    _ui_trail_output_enable(1);
}

std::string KeptTrail() {
    const char* trails = std::getenv("UI_LISTS_TRAILS");
    return kept_trails::ReadFile(std::string(trails != nullptr ? trails : ".") + "/table_core.txt");
}

// Ctrl+Right on the focused Table writes the kept trail's last lines: the Ctrl key, then the cell
// it moved to as ARM (with the key), DISARM and the selection it grew to.
TEST(TableLook, CtrlRightRecordsTheKeptLines) {
    MakeDialog();
    const DBHandle t = ui_testing::component("tablecore", "t");
    for (const int action : {UI_ARM_ACTION, UI_DISARM_ACTION, UI_SELECT_ACTION, UI_KEY_ACTION}) {
        ASSERT_EQ(ui_add_action("tablecore", "t", action, kept_trails::Heard, nullptr, nullptr), 0);
    }
    // The state the clicks of the kept trail leave: played from the part before the key.
    const std::string kept = KeptTrail();
    const size_t key_line = kept.find("~ Key ");
    ASSERT_NE(key_line, std::string::npos);
    {
        std::ofstream("table_core_clicks.txt", std::ios::binary) << kept.substr(0, key_line);
    }
    ASSERT_TRUE(ui_testing::play_trail("table_core_clicks.txt").ok());
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_get_focus_component(), t);
    tc_flush_output();
    const std::string output = _ui_trail_output_file_name();
    const size_t before = kept_trails::ReadFile(output).size();
    ui_testing::key(win::VK_CONTROL, KeyAction::down);
    ui_testing::key(win::VK_RIGHT);
    ui_testing::key(win::VK_CONTROL, KeyAction::up);
    ui_testing::run_until_idle();
    tc_flush_output();
    EXPECT_EQ(kept_trails::ReadFile(output).substr(before), kept.substr(key_line));
    ASSERT_EQ(ui_testing::destroy_device("tablecore"), 0);
    ui_testing::run_until_idle();
}

TEST(TableLook, TwoTablesInOneDialog) {
    MakeDialog();
    const DBHandle t = ui_testing::component("tablecore", "t");
    // The trail: the Table focused, a cell click, a Shift and a Ctrl click (ARM, DISARM and SELECT
    // each), its column and row selections, and Ctrl+Right (the key, then ARM, DISARM and SELECT of
    // the cell it moves to). The border drag and the wheel turn fire no Table action, so no trail
    // line carries them: they are input here.
    const char* trails = std::getenv("UI_LISTS_TRAILS");
    ASSERT_NE(trails, nullptr);
    _ui_trail_output_enable(0);
    const ui_testing::TrailResult played = ui_testing::play_trail(std::string(trails) + "/table_core.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 17);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_get_focus_component(), t) << "the FocusIn line";
    EXPECT_EQ(table::IntVector(t, a::k_SelectedItems), (std::vector<int32_t>{1, 2, 18, 19}));
    EXPECT_EQ(table::Int(t, a::k_FocusItem), 19) << "Ctrl+Right to the last column";
    ui_krn_rect header{};
    ASSERT_EQ(table::table_item_rect(t, table::kColumnHeader | 3, false, &header), 0);
    const int edge = header.x + header.width - 1;
    const int before = table::IntVector(t, table::k_FineColumnWidths)[3];
    ASSERT_TRUE(ui_testing::move_at(t, edge, header.y + header.height / 2));
    win::test::mouse_press(win::test::MouseButton::left);
    ui_testing::run_until_idle();
    ASSERT_TRUE(ui_testing::move_at(t, edge + 16, header.y + header.height / 2));
    win::test::mouse_release(win::test::MouseButton::left);
    ui_testing::advance(1000);
    EXPECT_EQ(table::IntVector(t, table::k_FineColumnWidths)[3], before + 16) << "the border drag";
    ASSERT_TRUE(ui_testing::wheel(t, -120));
    ui_testing::run_until_idle();
    EXPECT_EQ(table::IntVector(t, a::k_SelectedRows), (std::vector<int32_t>{4}));
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(
        ui_testing::snapshot(ui_testing::component("tablecore", "tablecore")), "table_core",
        "a dialog \"Tables\" with two tables: at the left a grid of six rows under the headers Name, Note, "
        "Kind, Size and beside row headers 1-6; rows 2, 4, 6 (1, 3, 5 counted from 0) on the alternate "
        "colour, the row \"red row here\" in red with \"row\" in blue, \"next\" as a link in the link "
        "colour, \"a label much longer than its cell\" in Note running across the empty Kind cell and cut "
        "(\"...\") where \"cut\" starts, the 3 of the last row centred, the Size column dragged wider, the cells 1-2 of the "
        "first row and Kind and Size (Size by Ctrl+Right) of the fifth row highlighted; at the right a table with the headers First "
        "and Second and the centred text \"No rows yet\""));
}

// A style whose row header font is relative to the Table's: the row headers are as wide as their
// widest label in the Table's font enlarged once, not twice.
TEST(TableLook, RowHeadersOfARelativeHeaderFontFitTheirLabelsInThatFontOnce) {
    ui_testing::StartOptions options;
    ASSERT_TRUE(ui_testing::start(options));
    const std::string style = ::testing::TempDir() + "table_relative_font";
    std::ofstream(style + ".sdf", std::ios::binary) << "Name = Table Relative Font\n[HeaderVertButton]\nFont = +2\n";
    const auto dialog = [&](const char* name, const std::string& look) {
        return std::string("(Dialog ") + name + " (Components (Table t)) (Resources (.Layout (Grid (Rows 1) (Cols 1) t))" +
               look + " (t.RowNames \"r0\" \"r1\") (t.ColumnNames \"c0\") (t.RowLabels \"Wide row WWW\" \"2\")" +
               " (t.ColumnWidths 5)))";
    };
    ASSERT_EQ(ui_testing::create_device("plainrows", dialog("plainrows", "")), 0);
    ASSERT_EQ(ui_testing::create_device("bigrows", dialog("bigrows", " (t.Style \"" + style + "\")")), 0);
    ui_testing::run_until_idle();
    const DBHandle plain = ui_testing::component("plainrows", "t");
    const DBHandle big = ui_testing::component("bigrows", "t");
    ASSERT_NE(plain, DB_NULL_HANDLE);
    ASSERT_NE(big, DB_NULL_HANDLE);
    const DBHandle own = table::CellFont(big);
    const DBHandle header = _ui_style_get_font(table::Style(big), 44, own);
    ASSERT_NE(header, own) << "the style's header font must differ from the Table's";
    ui_text_size in_header{}, in_own{};
    ASSERT_EQ(_ui_text_extent(u"Wide row WWW", UI_TEXT_TO_END, 0, header, &in_header), 0);
    ASSERT_EQ(_ui_text_extent(u"Wide row WWW", UI_TEXT_TO_END, 0, own, &in_own), 0);
    ASSERT_GT(in_header.width, in_own.width);
    EXPECT_EQ(table::Int(big, table::k_TableRowHeaderWidth) - table::Int(plain, table::k_TableRowHeaderWidth),
              in_header.width - in_own.width);
    ui_testing::destroy_device("bigrows");
    ui_testing::destroy_device("plainrows");
}

} // namespace
