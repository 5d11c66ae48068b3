// Components in the Table's cells placed into their cells, hidden with their columns and unrealized
// out of view in a crowded Table; the refresh flags, the one-shot select delay and scroll replay.
#include "ui/lists/tests/table_edit_fixture.h"
#include "ui/lists/tests/parent_background.h"

#include "ui/kernel/actions.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/operations.h"

namespace {

using namespace table_edits;
namespace a = uiattr;

// The Table's cells with PushButtons placed in them.
class TableCells : public TableEdits {
protected:
    static DBHandle Child(const char* name) { return ui_testing::component(device, name); }
    static int AddChild(const char* name, int row, int column) {
        if (Op(UI_add_component_Op, name, int(UI_CLASS_PUSH_BUTTON)) != 0) {
            return -1;
        }
        return Op(UI_cell_index_modify_Op, row, column, a::kComponent, name, 0);
    }
    static ui_krn_rect CellBox(int row, int column) {
        ui_krn_rect rect{0, 0, 0, 0};
        table::table_item_rect(T(), row * table::Columns(T()) + column, true, &rect);
        return rect;
    }
};

TEST_F(TableCells, AComponentInTwoNeighbouringCellsSpansBoth) {
    ASSERT_EQ(CreateGrid(3, 3, "(t.ColumnWidths 6 6 6)"), 0);
    ASSERT_EQ(AddChild("wide", 1, 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "wide", a::kAttachLeft, 1, a::kAttachRight, 1, 0), 0);
    table::table_cell(T(), 1, 1)->component = Child("wide");
    table::ForgetCellComponents(T());
    ASSERT_EQ(AddChild("one", 2, 2), 0);
    table::table_place_cell_components(T(), true);
    ui_testing::run_until_idle();
    const ui_krn_rect first = CellBox(1, 0);
    const ui_krn_rect second = CellBox(1, 1);
    const DBHandle wide = Child("wide");
    EXPECT_GT(table::Int(wide, a::k_Width), first.width) << "wider than one cell";
    EXPECT_LE(table::Int(wide, a::k_Width), first.width + second.width);
    EXPECT_GE(table::Int(wide, a::k_X), first.x - 1);
    EXPECT_LE(table::Int(Child("one"), a::k_Width), CellBox(2, 2).width);
    // The column of its first cell hidden: it sits in the second cell alone; shown again, over both.
    ASSERT_EQ(Op(UI_column_index_modify_Op, 0, a::kVisible, 0, 0), 0);
    EXPECT_LE(table::Int(wide, a::k_Width), CellBox(1, 1).width);
    ASSERT_EQ(Op(UI_column_index_modify_Op, 2, a::kVisible, 0, 0), 0);
    EXPECT_EQ(table::Int(Child("one"), a::k_X), -32768) << "hidden with its column";
    ASSERT_EQ(Op(UI_column_index_modify_Op, 2, a::kVisible, 1, 0), 0);
    ASSERT_EQ(Op(UI_column_index_modify_Op, 0, a::kVisible, 1, 0), 0);
    EXPECT_NE(table::Int(Child("one"), a::k_X), -32768) << "placed again";
    EXPECT_GT(table::Int(wide, a::k_Width), CellBox(1, 0).width);
}

// A shown component of a deleted row is moved out of sight, not only marked unplaced: the Table
// looks the same with it hidden.
TEST_F(TableCells, AShownComponentOfADeletedRowIsNoLongerDrawn) {
    ASSERT_EQ(CreateGrid(3, 1), 0);
    ASSERT_EQ(AddChild("one", 1, 0), 0);
    table::table_place_cell_components(T(), true);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_krn_is_realized(Child("one")), 1);
    const char* names[] = {"r1"};
    ASSERT_EQ(Op(UI_delete_rows_Op, 1, names), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(table::Int(Child("one"), a::k_X), -32768);
    const plat::win::test::Image parked = ui_testing::snapshot(T());
    ASSERT_EQ(ui_modify(device.c_str(), "one", a::kVisible, 0, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::snapshot(T()) == parked) << "the button still showed in the Table";
}

TEST_F(TableCells, ACrowdedTableUnrealizesTheComponentsOutOfView) {
    constexpr int kRows = 270;
    ASSERT_EQ(CreateGrid(kRows, 1), 0);
    for (int r = 0; r < kRows; ++r) {
        const std::string name = "b" + std::to_string(r);
        ASSERT_EQ(AddChild(name.c_str(), r, 0), 0) << r;
    }
    table::table_place_cell_components(T(), true);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_krn_is_realized(Child("b0")), 1) << "in view";
    EXPECT_NE(_ui_krn_is_realized(Child("b200")), 1) << "out of view, over 256 children";
    EXPECT_EQ(table::Int(Child("b200"), a::k_X), -32768);
    // Scrolled to it: placed again.
    table::table_show_row(T(), 200, false, true);
    table::table_refresh(T(), 4);
    ui_testing::run_until_idle();
    EXPECT_NE(table::Int(Child("b200"), a::k_X), -32768);
    EXPECT_EQ(table::Int(Child("b0"), a::k_X), -32768);
}

TEST_F(TableEdits, RefreshDropsTheHeadersATableHasNotAndWaitsForRedraw) {
    ASSERT_EQ(CreateGrid(3, 2, "(t.ColumnLabels \"A\" \"B\")"), 0);
    EXPECT_EQ(table::table_refresh(T(), 16 | 8) & (16 | 8), 8) << "column headers only";
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::k_Redraw, 0, 0), 0);
    EXPECT_EQ(table::table_refresh(T(), -1), 0) << "nothing while redraw is off";
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::k_Redraw, 1, 0), 0);
    EXPECT_NE(table::table_refresh(T(), 1), 0);
}

int selects = 0;
int CountSelect(void*, void*) {
    ++selects;
    return 0;
}

TEST_F(TableEdits, TheSelectDelayFiresOnce) {
    ASSERT_EQ(CreateGrid(3, 2, "(t.SelectDelay 200)"), 0);
    ASSERT_EQ(ui_add_action(device.c_str(), "t", UI_SELECT_ACTION, CountSelect, nullptr, nullptr), 0);
    selects = 0;
    table::FireSelect(T());
    EXPECT_EQ(selects, 0) << "delayed";
    ui_testing::advance(250);
    EXPECT_EQ(selects, 1);
    ui_testing::advance(1000);
    EXPECT_EQ(selects, 1) << "the timer does not tick again";
}

// The kernel's popup request delivers a SELECT still waiting for its delay, also to a Table that
// has no RBUTTON_ARM action.
TEST_F(TableEdits, APopupRequestDeliversTheWaitingSelect) {
    ASSERT_EQ(CreateGrid(3, 2, "(t.SelectDelay 200)"), 0);
    ASSERT_EQ(ui_add_action(device.c_str(), "t", UI_SELECT_ACTION, CountSelect, nullptr, nullptr), 0);
    selects = 0;
    table::FireSelect(T());
    ASSERT_EQ(selects, 0);
    constexpr int kPopupMenuPrepareOp = 2198;
    EXPECT_EQ(_ui_krn_do_operation_v(T(), kPopupMenuPrepareOp), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(selects, 1);
    ui_testing::advance(250);
    EXPECT_EQ(selects, 1) << "and only once";
}

// Drawn at any place in a context, a Table without a background colour shows its parent in the
// square between its two bars.
TEST_F(TableEdits, TheCornerBetweenTheBarsShowsTheParentWhereverTheTableIsDrawn) {
    constexpr int32_t kGreen = 0x0100A000;
    ASSERT_EQ(CreateGrid(60, 30, "(t.VisibleRows 4) (t.VisibleColumns 2) (t.BackgroundColor 255)"), 0);
    ASSERT_EQ(ui_modify(device.c_str(), device.c_str(), a::kBackgroundColor, kGreen, 0), 0);
    ui_testing::run_until_idle();
    const int width = Int(a::k_Width);
    const int height = Int(a::k_Height);
    table::Areas areas{};
    table::ComputeAreas(T(), width, height, &areas);
    ASSERT_TRUE(areas.hbar_shown && areas.vbar_shown);
    ASSERT_GT(areas.vbar.width, 2);
    const plat::win::Hdc desktop = plat::win::GetDC(nullptr);
    uiGC screen{};
    uiGC offscreen{};
    constexpr int kShift = 20;
    ASSERT_EQ(_ui_gfx_wrap_dc(nullptr, desktop, &screen), 0);
    ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, width + kShift, height + kShift, &offscreen), 0);
    table::DrawFrame(T(), &offscreen, -kShift, -kShift, true);
    const uint32_t corner = uint32_t(plat::win::GetPixel(offscreen.dc, kShift + areas.vbar.x + areas.vbar.width / 2,
                                                         kShift + areas.hbar.y + areas.hbar.height / 2)) &
                            0xFFFFFF;
    _ui_gfx_destroy_offscreen_gc(&offscreen);
    plat::win::ReleaseDC(nullptr, desktop);
    EXPECT_EQ(corner, uint32_t(kGreen) & 0xFFFFFF);
}

TEST_F(TableEdits, AReplayedScrollMovesTheTableThroughItsBar) {
    ASSERT_EQ(CreateGrid(40, 2), 0);
    ui_testing::run_until_idle();
    ASSERT_GT(table::Int(T(), a::k_MaxHeight), 0);
    EXPECT_EQ(table::table_replay_vscroll(T(), 7), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(a::k_VertScroll), 7);
    EXPECT_EQ(table::table_replay_hscroll(T(), 5), -1) << "no horizontal range";
}

} // namespace

namespace {

// Scrolling moves the components of the rows that stay in view with their cells, quietly: each one
// shows inside its cell on the screen.
TEST_F(TableCells, ScrollingMovesTheComponentsWithTheirCells) {
    ASSERT_EQ(CreateGrid(12, 2), 0);
    for (int r = 0; r < 12; ++r) {
        const std::string name = "b" + std::to_string(r);
        ASSERT_EQ(AddChild(name.c_str(), r, 0), 0) << r;
    }
    ui_testing::run_until_idle();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(ui_testing::wheel(T(), -120));
    ui_testing::run_until_idle();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_GT(Int(a::k_VertScroll), 0);
    EXPECT_EQ(said.find("failed to reposition"), std::string::npos) << said;
    int tx = 0;
    int ty = 0;
    ASSERT_TRUE(ui_testing::point_of(T(), &tx, &ty));
    const int left = tx - Int(a::k_Width) / 2;
    const int top = ty - Int(a::k_Height) / 2;
    const int row = Int(a::k_VertScroll) + 1; // in view before and after
    ui_krn_rect cell{};
    ASSERT_EQ(table::table_item_rect(T(), row * 2, false, &cell), 0);
    int bx = 0;
    int by = 0;
    ASSERT_TRUE(ui_testing::point_of(Child(("b" + std::to_string(row)).c_str()), &bx, &by));
    EXPECT_GE(by, top + cell.y);
    EXPECT_LT(by, top + cell.y + cell.height) << "row " << row << " shows its button";
    EXPECT_GE(bx, left + cell.x);
    EXPECT_LT(bx, left + cell.x + cell.width);
}

// A component in a cell that asks the Table for what lies behind it gets the Table's background.
TEST_F(TableCells, ACellComponentStandsOnTheTablesBackground) {
    constexpr int32_t kGreen = 0x0100A000;
    ASSERT_EQ(CreateGrid(2, 2), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::kBackgroundColor, kGreen, 0), 0);
    ASSERT_EQ(AddChild("one", 1, 1), 0);
    table::table_place_cell_components(T(), true);
    ui_testing::run_until_idle();
    EXPECT_EQ(lists_testing::ParentBackgroundPixel(Child("one")), uint32_t(kGreen) & 0xFFFFFF);
}

} // namespace
