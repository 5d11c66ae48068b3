// The Table in a dialog from resource text: its class record, the cell store and selections, the
// layout of columns, headers and bars, the actions injected clicks fire, keyboard navigation and
// scrolling, the argument checks of its operations, and the picture a trail leaves.
#include "ui/testing/fixture.h"

#include "platform/win/input.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/args.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/instances.h"
#include "ui/lists/detail/table.h"
#include "ui/lists/table_class.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
namespace a = uiattr;
using win::test::KeyAction;

// Operation codes of the kernel's table.
enum : int {
    // These operations take a variable argument list, so a code and the arguments behind it have
    // to be changed together. Deleting takes a count and that many names; inserting takes the name
    // of an existing row first, then the count, the names and a closing 0.
    UI_delete_rows_Op = 2131,
    UI_insert_rows_Op = 2130,
    UI_get_focus_cell_Op = 2175,
    // The two anchor operations differ in what they take: reading needs pointers to a row and a
    // column, setting needs the two numbers themselves.
    UI_get_anchor_cell_index_Op = 2320,
    UI_set_anchor_cell_by_index_Op = 2321,
    UI_select_row_cells_Op = 2199,
};

// Log appends to this list and Take empties it. It is shared by the whole suite, so SetUp clears
// what an earlier test may have left.
std::vector<std::string> fired;

// The action code arrives as the client data given by Watch, not from the event. One callback can
// therefore serve every watched action and record it by its short name, such as ARM.
int Log(void*, void* action) {
    fired.push_back(_ui_action_short_name(int(intptr_t(action))));
    return 0;
}

// Fixture for tests that each build their own dialog. The helpers find the Table through the
// static device name, so they work on the dialog created last. Tests change it in two ways:
// through ui_modify and ui_do_operation like an application, or by writing attributes directly,
// after which they must call the layout functions themselves.
class Tables : public ::testing::Test {
protected:
    // The toolkit is started once for the suite and not per test. ASSERT_TRUE is possible here
    // because the function returns void.
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override { fired.clear(); }
    void TearDown() override { Destroy(); }

    // A dialog holding the Table "t" with the given resources.
    static int Create(const std::string& resources, int width = 0, int height = 0) {
        // A rising number gives every dialog a new name, tables1, tables2 and so on, so a test
        // that creates several never meets the name of an earlier one.
        device = "tables" + std::to_string(++made);
        // A width or height of 0 or less stands for the defaults, 40 columns and 5 visible rows.
        // Both are written before the caller's own resources.
        const std::string size = " (t.Columns " + std::to_string(width > 0 ? width : 40) + ") (t.VisibleRows " +
                                 std::to_string(height > 0 ? height : 5) + ")";
        const std::string text = "(Dialog " + device + " (Components (Table t)) (Resources (.Layout (Grid (Rows 1) "
                                 "(Cols 1) t))" + size + " " + resources + "))";
        return ui_testing::create_device(device, text);
    }
    static void Destroy() {
        // The dialog component has the same name as its device, so this lookup tells whether the
        // device still exists. A test may thus destroy its dialog itself and TearDown will then do
        // nothing.
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    // The handle is looked up at each use and not kept, because tests destroy and create the
    // dialog again under another name.
    static DBHandle T() { return ui_testing::component(device, "t"); }
    // A one-row Table with two columns under shown column headers, beside the popup menu "m".
    static void CreateWithMenu() {
        device = "tables" + std::to_string(++made);
        ASSERT_EQ(ui_testing::create_device(
                      device, "(Dialog " + device + " (Components (Table t)) "
                              "(Resources (.Layout (Grid (Rows 1) (Cols 1) t)) (t.Columns 30) (t.VisibleRows 3) "
                              "(t.RowNames \"r\") (t.ColumnNames \"a\" \"b\") (t.ColumnWidths 8 8)))"
                              " (MenuPane m (Components (PushButton p)) (Resources))"),
                  0);
        // The columns have names but no labels, so nothing has turned the headers on. This only
        // stores the flag: the caller still has to run HeaderSizes and table_refresh before header
        // positions can be used.
        table::SetInt(T(), table::k_TableColumnHeaders, 1);
    }
    static int Int(int attribute) { return _ui_attr_retrieve_int(T(), attribute); }
    static std::vector<int32_t> Ints(int attribute) { return table::IntVector(T(), attribute); }
    // The texts are copied into strings, so the result stays valid when the Table replaces its
    // array afterwards.
    static std::vector<std::string> Names(int attribute) {
        std::vector<std::string> out;
        const int count = table::Count(T(), attribute);
        for (int i = 0; i < count; ++i) {
            out.emplace_back(table::Texts(T(), attribute)[i]);
        }
        return out;
    }
    // The action code is passed twice, as the action to watch and as the data Log gets back. A
    // failed ASSERT leaves this helper only; the calling test goes on.
    static void Watch(std::initializer_list<int> actions) {
        for (const int action : actions) {
            ASSERT_EQ(ui_add_action(device.c_str(), "t", action, Log, nullptr, reinterpret_cast<void*>(intptr_t(action))),
                      0);
        }
    }
    // Pending events are run first, so actions still in the queue are counted. The swap then
    // empties the log, and the next Take returns only what happened after this one.
    static std::vector<std::string> Take() {
        ui_testing::run_until_idle();
        std::vector<std::string> taken;
        taken.swap(fired);
        return taken;
    }
    // The point of a position (cell or header) in the Table's frame, a little inside its left edge.
    static void PointOf(int32_t position, int* x, int* y, int dx = 4) {
        // Cells and headers share one numbering, so this serves both: a cell is row * columns +
        // column, a column header is kColumnHeader with the column in the low bits. The point lies
        // dx pixels from the left edge and at half the height.
        ui_krn_rect rect{};
        ASSERT_EQ(table::table_item_rect(T(), position, false, &rect), 0);
        *x = rect.x + dx;
        *y = rect.y + rect.height / 2;
    }
    // In a Table of 4 columns, row 1 and column 2 give position 6. The modifier key goes down
    // before the click and up after it, or it would also apply to the clicks that follow. Events
    // are run before returning, so callers can read the new state at once.
    static void ClickCell(int row, int column, win::Uint modifier = 0,
                          ui_testing::MouseButton button = ui_testing::MouseButton::left) {
        int x = 0;
        int y = 0;
        PointOf(row * table::Columns(T()) + column, &x, &y);
        if (modifier != 0) {
            ui_testing::key(modifier, KeyAction::down);
        }
        ASSERT_TRUE(ui_testing::click_at(T(), x, y, button));
        if (modifier != 0) {
            ui_testing::key(modifier, KeyAction::up);
        }
        ui_testing::run_until_idle();
    }
    static inline std::string device;
    static inline int made = 0;
};

// Runs the step and returns what it wrote to stderr, where the toolkit's messages go. The test
// library allows one capture at a time, so calls must not be nested. Failed expectations inside
// the step still show, since they are printed to stdout.
std::string Captured(const std::function<void()>& step) {
    testing::internal::CaptureStderr();
    step();
    return testing::internal::GetCapturedStderr();
}

// A 3 x 4 Table: rows r0..r2, columns c0..c3.
const char* const k3x4 =
    "(t.RowNames \"r0\" \"r1\" \"r2\") (t.ColumnNames \"c0\" \"c1\" \"c2\" \"c3\") (t.ColumnWidths 3 3 3 3)";

// Registration.

TEST_F(Tables, TheClassRecordHoldsTheTableDefaults) {
    // Created without resources of its own, the Table shows its class defaults. Create still sets
    // Columns and VisibleRows, so those two could not be checked this way.
    ASSERT_EQ(Create(""), 0);
    struct Case {
        int attribute;
        int32_t expected;
    };
    const Case cases[] = {
        {a::kSelectionPolicy, table::kSingle}, {a::kRowSelectionPolicy, table::kNoSelect},
        {a::kColumnSelectionPolicy, table::kNoSelect}, {a::kScrollBarPosition, 9}, {a::kDefaultColumnWidth, 8},
        {a::kAlternateColor, 255},             {a::kLinkColor, 42},
        {table::k_TableHorzSpacing, 3},        {table::k_TableVertSpacing, 1},
        {table::k_TableColumnMenuOpen, -1},    {table::k_TableHotArea, -1},
        {a::kMinColumns, 4},                   {a::kTruncateLabel, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Int(c.attribute), c.expected) << _ui_attr_name_text(T(), c.attribute);
    }
    // Defaults the trail and the resources need beside the listed ones.
    for (const int attribute : {int(table::k_TableLastEnteredColumn), int(a::kLabels), int(a::k_ViewableNames)}) {
        EXPECT_EQ(_ui_attr_count(T(), attribute) >= 0 || _ui_attr_retrieve_ptr(T(), attribute) != nullptr ||
                      _ui_attr_retrieve_int(T(), attribute) == 0,
                  true)
            << attribute;
    }
    const DBHandle class_key = _ui_krn_get_class_by_id(UI_CLASS_TABLE);
    ASSERT_NE(class_key, DB_NULL_HANDLE);
    EXPECT_STREQ(_ui_krn_get_type_name(T()), "Table");
}

TEST_F(Tables, RowArraysFollowTheRowNames) {
    ASSERT_EQ(Create(k3x4), 0);
    const char* names[] = {"r0", "r1", "r2", "r3", "r4"};
    // Going from 3 to 5 names, each array kept per row must follow to 5 entries, and the store
    // grows from 3 * 4 = 12 cells to 5 * 4 = 20. Cell (4, 3) is the last of them and exists only
    // after that growth.
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::kRowNames, 5, names, 0), 0);
    for (const int attribute : {a::kRowLabels, a::k_RowVisibilities, a::k_RowForegroundColors, a::k_RowBackgroundColors}) {
        EXPECT_EQ(table::Count(T(), attribute), 5) << _ui_attr_name_text(T(), attribute);
    }
    EXPECT_NE(table::table_cell(T(), 4, 3), nullptr) << "the store grows with the names";
}

TEST_F(Tables, OnlyThePoliciesAreModifiedWhenUnchanged) {
    ASSERT_EQ(Create(k3x4 + std::string(" (t.SelectionPolicy 2)")), 0);
    EXPECT_EQ(Ints(a::k_SelectedItems), (std::vector<int32_t>{0})) << "browse selects the first cell";
    // Clearing the selection behind the Table's back: only a forced modify restores the browse default.
    _ui_attr_modify(T(), a::k_SelectedItems, 0, 0);
    // The policy already has this value, and an unchanged value is normally not applied again.
    // Because force_modify answers 1 for the policy, the modification runs all the same and browse
    // selects item 0 again.
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::kSelectionPolicy, table::kBrowse, 0), 0);
    EXPECT_EQ(Ints(a::k_SelectedItems), (std::vector<int32_t>{0}));
    const DBHandle t = T();
    const auto* methods = _ui_krn_get_inst_methods(t);
    ASSERT_NE(methods, nullptr);
    // The method is asked directly too: 1 means apply even when unchanged. Label serves as the
    // ordinary attribute, for which the answer is 0.
    EXPECT_EQ(methods->force_modify(t, a::kSelectionPolicy, 1, 0), 1);
    EXPECT_EQ(methods->force_modify(t, a::kLabel, 0, 0), 0);
}

// The cell store and selections.

TEST_F(Tables, CellsExistOnlyInsideTheShape) {
    ASSERT_EQ(Create("(t.RowNames \"a\" \"b\" \"c\")"), 0);
    EXPECT_EQ(table::table_cell(T(), 0, 0), nullptr) << "3 x 0 has no cell";
    Destroy();
    ASSERT_EQ(Create(k3x4), 0);
    EXPECT_NE(table::table_cell(T(), 2, 3), nullptr);
    // Row and column are checked separately. A check of the computed position alone would let (0,
    // 4) through, since 0 * 4 + 4 is the position of the valid cell (1, 0).
    EXPECT_EQ(table::table_cell(T(), 3, 0), nullptr);
    EXPECT_EQ(table::table_cell(T(), 0, 4), nullptr);
    EXPECT_EQ(table::table_cell(T(), -1, 0), nullptr);
    const table::TableCellRecord* cell = table::table_cell(T(), 1, 1);
    // The flags are compared as a whole, so a flag added to the defaults of a new cell fails here
    // just as a missing one does.
    EXPECT_EQ(cell->flags, table::kCellSensitive | table::kCellAttachLeft | table::kCellDragSite |
                               table::kCellInheritPopup | table::kCellTruncate);
    EXPECT_EQ(cell->foreground, -1);
    EXPECT_EQ(cell->component, DB_NULL_HANDLE);
}

TEST_F(Tables, SelectionNamesAndIndexesFollowEachOther) {
    ASSERT_EQ(Create(k3x4 + std::string(" (t.SelectionPolicy 3)")), 0);
    // With 4 columns, item 1 is row 0, column 1, and item 5 is row 5 / 4 = 1, column 5 % 4 = 1.
    // The names come out as one flat list of row and column pairs. SetInts changes the items
    // alone, so the conversion has to be called after it.
    table::SetInts(T(), a::k_SelectedItems, {1, 5});
    table::CellNamesFromItems(T());
    EXPECT_EQ(Names(a::k_SelectedNames), (std::vector<std::string>{"r0", "c1", "r1", "c1"}));
    Destroy();
    ASSERT_EQ(Create("(t.RowNames \"x\") (t.ColumnNames \"a\" \"b\") (t.ColumnSelectionPolicy 3)"),
              0);
    const char* names[] = {"b", "zz", "a"};
    // Here the names are the input: b is column 1, zz is no column and a is column 0. The result
    // is sorted by column, so it is 0, 1 and not the order in which the names were given.
    _ui_attr_modify(T(), a::k_SelectedColumnNames, intptr_t(names), 3);
    table::ColumnItemsFromNames(T());
    EXPECT_EQ(Ints(a::k_SelectedColumns), (std::vector<int32_t>{0, 1})) << "unknown names drop out, in order";
}

TEST_F(Tables, ARangeIsSensitiveOnlyWhenAllItsCellsAre) {
    ASSERT_EQ(Create(k3x4 + std::string(" (t.SelectionPolicy 4)")), 0);
    // The anchor at item 0 and the target at item 5, which is row 1, column 1, are the two ends of
    // the range. Cell (2, 2) lies outside it and may be insensitive; cell (1, 0) lies inside and
    // makes the whole range insensitive. Without Shift the anchor plays no part.
    table::SetInt(T(), a::k_SelAnchorPos, 0);
    EXPECT_TRUE(table::RangeSensitive(T(), 5, table::kShift));
    // The complement is computed as an int, so the cast brings it back to the eight bits of the
    // flags. Only the sensitive bit is cleared.
    table::table_cell(T(), 2, 2)->flags &= uint8_t(~table::kCellSensitive);
    EXPECT_TRUE(table::RangeSensitive(T(), 5, table::kShift)) << "row 2 lies outside rows 0-1";
    table::table_cell(T(), 1, 0)->flags &= uint8_t(~table::kCellSensitive);
    EXPECT_FALSE(table::RangeSensitive(T(), 5, table::kShift));
    EXPECT_TRUE(table::RangeSensitive(T(), 5, 0)) << "without Shift only the cell counts";
}

TEST_F(Tables, RowWiseLabelsSplitAtTabs) {
    ASSERT_EQ(Create("(t.RowNames \"r\") (t.ColumnNames \"a\" \"b\" \"c\") (t.Labels \"x\ty\")"), 0);
    // A missing label and an empty one read the same through this helper, so the test does not fix
    // which of the two the Table stores.
    const auto label = [&](int column) {
        const char16_t* text = table::table_cell(T(), 0, column)->label;
        return std::u16string(text != nullptr ? text : u"");
    };
    EXPECT_EQ(label(0), u"x");
    EXPECT_EQ(label(1), u"y");
    EXPECT_EQ(label(2), u"");
    // An application's Labels are row-wise cell labels as well, not the labels of List names.
    const char16_t* labels[] = {u"one\t\tthree"};
    // Two tabs in a row leave an empty part between them. Column 1 must therefore lose its earlier
    // y, and three must land in column 2 and not move up.
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::kLabels, 1, labels, 0), 0);
    EXPECT_EQ(label(0), u"one");
    EXPECT_EQ(label(1), u"");
    EXPECT_EQ(label(2), u"three");
}

TEST_F(Tables, CellOffsetsAreEightBits) {
    ASSERT_EQ(Create(k3x4), 0);
    EXPECT_EQ(table::SetCellOffset(T(), 0, 0, a::kLeftOffset, 255), 0);
    EXPECT_EQ(table::table_cell(T(), 0, 0)->left_offset, 255);
    // The offset is stored in eight bits, where 300 would become 300 - 256 = 44. The value is
    // checked before it is narrowed, and the 255 set earlier stays.
    const std::string err = Captured([&] { EXPECT_EQ(table::SetCellOffset(T(), 0, 0, a::kLeftOffset, 300), -1); });
    EXPECT_NE(err.find("must be 0 to 255, not 300"), std::string::npos) << "[" << err << "]";
    EXPECT_EQ(table::table_cell(T(), 0, 0)->left_offset, 255) << "not stored as 44";
}

// Layout.

TEST_F(Tables, SpareWidthIsSharedByTheResizings) {
    struct Case {
        std::vector<int32_t> resizings;
        std::vector<int32_t> gained;
    };
    const Case cases[] = {
        {{1, 3}, {25, 75}},
        {{1, 2}, {34, 66}},
        {{0, 0}, {0, 0}},
    };
    // Each case has 100 spare pixels. Shares of 1 and 3 give 25 and 75. Shares of 1 and 2 do not
    // divide evenly: the result is 34 and 66, so the odd pixel goes to the first column and the
    // sum is still 100. When all shares are 0, nobody takes the spare width.
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(t.RowNames \"r\") (t.ColumnNames \"a\" \"b\") (t.ColumnWidths 2 2)"), 0);
        table::SetInts(T(), a::kColumnResizings, c.resizings);
        const std::vector<int32_t> initial = Ints(table::k_InitColumnWidths);
        // _MaxWidth is set to the sum of the initial widths and _LeftPos to 100 more, which is the
        // difference FineWidths has to share out. These are direct writes, so FineWidths must be
        // called afterwards to bring the fine widths up to date.
        table::SetInt(T(), a::k_MaxWidth, initial[0] + initial[1]);
        table::SetInt(T(), a::k_LeftPos, initial[0] + initial[1] + 100);
        table::FineWidths(T());
        const std::vector<int32_t> fine = Ints(table::k_FineColumnWidths);
        EXPECT_EQ(fine[0] - initial[0], c.gained[0]) << c.resizings[0] << ":" << c.resizings[1];
        EXPECT_EQ(fine[1] - initial[1], c.gained[1]) << c.resizings[0] << ":" << c.resizings[1];
        Destroy();
    }
}

TEST_F(Tables, AnEmptyColumnAsWideAsItsContentsTakesTheSpacing) {
    ASSERT_EQ(Create("(t.RowNames \"r\") (t.ColumnNames \"a\" \"b\") (t.ColumnWidths -32768 -32768) "
                     "(t.Labels \"\tsome text\")"),
              0);
    // The label starts with a tab, so column a gets an empty text and column b all of it. With the
    // default spacing of 3, column a comes to 2 * 3 = 6 pixels. The -32768 given in ColumnWidths
    // does not stay there: it is replaced by the width worked out.
    const std::vector<int32_t> widths = Ints(table::k_InitColumnWidths);
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_EQ(widths[0], 2 * 3) << "an empty column is 2 x _TableHorzSpacing";
    EXPECT_GT(widths[1], 6);
    EXPECT_EQ(Ints(a::kColumnWidths)[0], 0) << "the width in characters follows the pixels";
}

TEST_F(Tables, ScrollBarPositionsAndLockedColumns) {
    // Twenty wide columns in a narrow Table need a horizontal bar, except where the position allows none.
    const std::string wide = "(t.RowNames \"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\" \"h\") (t.ColumnNames \"p\" \"q\" "
                             "\"r\" \"s\" \"u\" \"v\") (t.ColumnWidths 12 12 12 12 12 12)";
    struct Case {
        int position;
        bool horizontal;
        bool vertical;
    };
    const Case cases[] = {{0, false, false}, {9, true, true}, {8, true, false}, {6, false, true}, {2, true, false}};
    // Six columns of 12 characters stand against a width of 10, and eight rows against 3 visible
    // ones. Both bars are needed in every case, so what differs between the cases comes from the
    // position alone.
    ASSERT_EQ(Create(wide, 10, 3), 0);
    for (const Case& c : cases) {
        // The kernel's rules keep resources to 1..9: the default location is stored as it is.
        _ui_attr_modify(T(), a::kScrollBarPosition, c.position, 0);
        // The position was written straight to the store, which updates nothing else. The bars
        // have to be made and the Table refreshed before the areas are computed, or they would
        // still belong to the case before.
        table::MakeScrollBars(T(), true);
        table::table_refresh(T(), 64);
        table::Areas areas{};
        table::ComputeAreas(T(), Int(a::k_Width), Int(a::k_Height), &areas);
        EXPECT_EQ(areas.hbar_shown, c.horizontal) << c.position;
        EXPECT_EQ(areas.vbar_shown, c.vertical) << c.position;
        // Sub-component 0 is the horizontal bar. It may be missing or just invisible; both count
        // as not shown, and this must agree with the computed areas.
        const DBHandle bar = _ui_krn_get_sub_component(T(), 0);
        EXPECT_EQ(bar != DB_NULL_HANDLE && _ui_attr_retrieve_int(bar, a::kVisible) != 0, c.horizontal) << c.position;
    }
    Destroy();
    // Locking 6 of 6 columns would leave none to scroll, so the setting counts as no locked column
    // and the locked width is 0.
    ASSERT_EQ(Create(wide + " (t.LockedColumns 6)"), 0);
    EXPECT_EQ(table::table_locked_columns(T()), 0) << "as many locked columns as columns lock none";
    EXPECT_EQ(Int(table::k_LockedColumnWidth), 0);
}

TEST_F(Tables, ARowHeightOfZeroCountsAsOne) {
    ASSERT_EQ(Create(k3x4), 0);
    // The number of rows in view is the available height divided by the row height, and a height
    // of 0 cannot be a divisor. Taken as 1, it gives 35 / 1 = 35 rows.
    table::SetInt(T(), a::k_ListItemHeight, 0);
    table::SetInt(T(), a::k_TopPos, 35);
    table::table_update_visible_rows(T());
    EXPECT_EQ(Int(a::kVisibleRows), 35);
    EXPECT_EQ(Int(a::k_VisibleLines), 35);
}

TEST_F(Tables, ABorderDraggedPastTheLeftEdgeGivesWidthZero) {
    ASSERT_EQ(Create("(t.RowNames \"r\") (t.ColumnNames \"a\" \"b\") (t.ColumnResizings 1 1)"), 0);
    // A width below 0 is stored as 0, and the column's share of spare width drops from 1 to 0. If
    // the share stayed at 1, the 50 spare pixels given below would be split evenly and the closed
    // column would open again to 25.
    table::SetColumnWidth(T(), 0, -40);
    EXPECT_EQ(Ints(table::k_FineColumnWidths)[0], 0);
    EXPECT_EQ(Ints(a::kColumnResizings), (std::vector<int32_t>{0, 1})) << "it takes no more spare width";
    table::SetInt(T(), a::k_LeftPos, Int(a::k_MaxWidth) + 50);
    table::FineWidths(T());
    EXPECT_EQ(Ints(table::k_FineColumnWidths)[0], 0);
}

// Events, through injected clicks.

// Without a button the pointer names the nearest cell, also past the last column; its help text is
// the Table's until the pointer leaves, when the Table's own help text comes back.
TEST_F(Tables, TheHoveredCellsHelpFollowsThePointerAndLeavesWithIt) {
    struct Case {
        const char* what;
        const char* resources;
        bool by_call; // the Table's help text set by a call after creation
    };
    // The Table's own help text can come from a call or from the resource text. Both must be
    // remembered while a cell's help takes its place, or there would be nothing to restore.
    const Case cases[] = {
        {"set by a call", "", true},
        {"from the resource text", " (t.HelpText \"table help\")", false},
    };
    for (const Case& c : cases) {
        // Create makes a dialog with the Table alone, so this one is written out: the pointer
        // needs the button b to move to when it leaves the Table.
        device = "tables" + std::to_string(++made);
        ASSERT_EQ(ui_testing::create_device(
                      device, "(Dialog " + device +
                                  " (Components (Table t) (PushButton b)) (Resources (.Layout (Grid "
                                  "(Rows 1 1) (Cols 1) t b)) (t.Columns 40) (t.VisibleRows 5) " +
                                  std::string(k3x4) + " (t.ColumnWidths 2 2 2 2)" + c.resources + "))"),
                  0);
        ASSERT_EQ(ui_do_operation(device.c_str(), "t", 2237, 1, 3, a::kHelpText, u"last of r1", 0), 0);
        if (c.by_call) {
            ASSERT_EQ(ui_modify(device.c_str(), "t", a::kHelpText, u"table help", 0), 0);
        }
        // This reads the help text of the Table, not of the cell, because the hovered cell's text
        // is put into the Table's own attribute for as long as the pointer is there.
        const auto help = [] {
            const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(T(), a::kHelpText));
            return std::u16string(text != nullptr ? text : u"");
        };
        ui_krn_rect cell{};
        ASSERT_EQ(table::table_item_rect(T(), 1 * 4 + 3, false, &cell), 0);
        // The point is 30 pixels to the right of the last cell of row 1. With four columns of 2
        // characters in a Table 40 wide it is still inside the Table, and the nearest cell is 1 *
        // 4 + 3 = 7.
        ASSERT_TRUE(ui_testing::move_at(T(), cell.x + cell.width + 30, cell.y + cell.height / 2));
        ui_testing::run_until_idle();
        EXPECT_EQ(Int(a::k_LastEnteredItemId), 7) << c.what << ": the last cell of the row under the pointer";
        EXPECT_EQ(help(), u"last of r1") << c.what;
        ASSERT_TRUE(ui_testing::move_at(ui_testing::component(device, "b"), 3, 3));
        ui_testing::run_until_idle();
        EXPECT_EQ(Int(a::k_LastEnteredItemId), -1) << c.what;
        EXPECT_EQ(help(), u"table help") << c.what << ": the cell's help left with the pointer";
        ui_testing::destroy_device(device);
    }
}

TEST_F(Tables, TheSecondClickOfADoubleClickActivates) {
    // With a delay of 0, SELECT follows the first click directly. No time is advanced between the
    // two clicks, so the second counts as a double click and brings ACTIVATE in place of SELECT.
    // Item 1 * 4 + 2 = 6 stays selected throughout.
    ASSERT_EQ(Create(k3x4 + std::string(" (t.SelectDelay 0)")), 0);
    Watch({UI_ARM_ACTION, UI_DISARM_ACTION, UI_SELECT_ACTION, UI_ACTIVATE_ACTION});
    ClickCell(1, 2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ARM", "DISARM", "SELECT"}));
    ClickCell(1, 2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ARM", "DISARM", "ACTIVATE"}));
    EXPECT_EQ(Ints(a::k_SelectedItems), (std::vector<int32_t>{6}));
}

TEST_F(Tables, TheSelectDelayHoldsSelectBack) {
    // A delay of -1 stands for the double-click time of the system. The clock is moved 10 past it,
    // so that the wait is certainly over.
    ASSERT_EQ(Create(k3x4 + std::string(" (t.SelectDelay -1)")), 0);
    Watch({UI_SELECT_ACTION, UI_ARM_ACTION});
    ClickCell(0, 0);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ARM"})) << "SELECT waits for the double-click time";
    ui_testing::advance(uint64_t(_ui_get_double_click_time()) + 10);
    EXPECT_EQ(Take(), (std::vector<std::string>{"SELECT"}));
    ClickCell(1, 0);
    ui_testing::advance(700);
    ClickCell(2, 0);
    // The list ends with ARM because the SELECT of the last click is still waiting. The SELECT in
    // the middle belongs to the click on row 1 and must come before the next ARM.
    EXPECT_EQ(Take(), (std::vector<std::string>{"ARM", "SELECT", "ARM"})) << "another action delivers it first";
}

TEST_F(Tables, APressOutsideTheCellsClearsUnlessBrowsing) {
    struct Case {
        int policy;
        std::vector<int32_t> after;
    };
    const Case cases[] = {{table::kSingle, {}}, {table::kBrowse, {5}}};
    for (const Case& c : cases) {
        ASSERT_EQ(Create(k3x4 + std::string(" (t.ColumnWidths 2 2 2 2) (t.SelectionPolicy ") +
                             std::to_string(c.policy) + ")",
                         40, 6),
                  0);
        ClickCell(1, 1);
        ASSERT_EQ(Ints(a::k_SelectedItems), (std::vector<int32_t>{5})) << c.policy;
        ui_krn_rect cell{};
        // Position 3 is the last cell of row 0, and 40 pixels beyond its right edge there are no
        // cells, though the point is still in the Table. A press there clears item 5 under the
        // single policy; under browse it stays selected.
        table::table_item_rect(T(), 3, false, &cell);
        ASSERT_TRUE(ui_testing::click_at(T(), cell.x + cell.width + 40, cell.y + 2));
        ui_testing::run_until_idle();
        EXPECT_EQ(Ints(a::k_SelectedItems), c.after) << c.policy;
        Destroy();
    }
}

TEST_F(Tables, AClickOnASelectedCellOfADragSourceSelectsItAlone) {
    ASSERT_EQ(Create(k3x4 + std::string(" (t.SelectionPolicy 3) (t.ValidDragSite True)")), 0);
    // Two cells are selected beforehand and the click falls on one of them, item 2. After a press
    // and release without a move in between, only the clicked cell is left and item 1 has lost its
    // selection.
    table::SetInts(T(), a::k_SelectedItems, {1, 2});
    ClickCell(0, 2);
    EXPECT_EQ(Ints(a::k_SelectedItems), (std::vector<int32_t>{2}));
}

TEST_F(Tables, ExtendedColumnSelectionFromTheHeaders) {
    ASSERT_EQ(Create("(t.RowNames \"r\") (t.ColumnNames \"a\" \"b\" \"c\" \"d\" \"e\" \"f\") "
                     "(t.ColumnWidths 3 3 3 3 3 3) (t.ColumnSelectionPolicy 4)",
                     30, 3),
              0);
    // The columns have no labels, so the headers are turned on by hand. HeaderSizes must come
    // next, as clicks on the headers need their rectangles, and then the refresh.
    table::SetInt(T(), table::k_TableColumnHeaders, 1);
    table::HeaderSizes(T());
    table::table_refresh(T(), -1);
    ui_testing::run_until_idle();
    Watch({UI_COLUMN_SELECT_ACTION});
    const auto click_header = [&](int column, win::Uint modifier) {
        int x = 0;
        int y = 0;
        PointOf(table::kColumnHeader | column, &x, &y, 8);
        if (modifier != 0) {
            ui_testing::key(modifier, KeyAction::down);
        }
        ASSERT_TRUE(ui_testing::click_at(T(), x, y));
        if (modifier != 0) {
            ui_testing::key(modifier, KeyAction::up);
        }
        ui_testing::run_until_idle();
    };
    click_header(1, 0);
    EXPECT_EQ(Ints(a::k_SelectedColumns), (std::vector<int32_t>{1}));
    // The plain click made column 1 the anchor, so Shift with column 4 selects everything from 1
    // to 4. Ctrl on column 2 then takes out that column alone and keeps the others.
    click_header(4, win::VK_SHIFT);
    EXPECT_EQ(Ints(a::k_SelectedColumns), (std::vector<int32_t>{1, 2, 3, 4}));
    click_header(2, win::VK_CONTROL);
    EXPECT_EQ(Ints(a::k_SelectedColumns), (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(Names(a::k_SelectedColumnNames), (std::vector<std::string>{"b", "d", "e"}));
    // Each click reports once, however many columns it changed. The Shift click selected three
    // more and still counts as one action.
    EXPECT_EQ(Take(), (std::vector<std::string>{"COLUMN_SELECT", "COLUMN_SELECT", "COLUMN_SELECT"}));
}

TEST_F(Tables, ARightPressOnAColumnHeaderOpensItsMenu) {
    CreateWithMenu();
    table::HeaderSizes(T());
    table::table_refresh(T(), -1);
    ui_testing::run_until_idle();
    const DBHandle menu = ui_testing::component(device, "m");
    ASSERT_NE(menu, DB_NULL_HANDLE);
    // The array has one menu handle per column. Column 0 has no menu and column 1 has m, so the
    // press has to go to the second header to open it.
    table::SetInts(T(), table::k_ColumnPopupMenus, {int32_t(DB_NULL_HANDLE), int32_t(menu)});
    Watch({UI_RBUTTON_ARM_ACTION});
    int x = 0;
    int y = 0;
    PointOf(table::kColumnHeader | 1, &x, &y, 8);
    ASSERT_TRUE(ui_testing::click_at(T(), x, y, ui_testing::MouseButton::right));
    ui_testing::run_until_idle();
    EXPECT_EQ(Take(), (std::vector<std::string>{"RBUTTON_ARM"}));
    EXPECT_EQ(Int(a::k_LastEnteredItemId), table::kColumnHeader | 1) << "the press came as a header press";
    EXPECT_EQ(_ui_attr_retrieve_int(menu, a::k_Managed), 1) << "the header's menu popped up";
}

TEST_F(Tables, AColumnsMenuButtonOpensItsMenuUntilItCloses) {
    CreateWithMenu();
    // The width of the menu button is set before HeaderSizes, which lays the headers out.
    table::SetInt(T(), table::k_TableColumnMenuWidth, 12);
    table::HeaderSizes(T());
    table::table_refresh(T(), -1);
    ui_testing::run_until_idle();
    const DBHandle menu = ui_testing::component(device, "m");
    table::SetInts(T(), table::k_ColumnChildMenus, {int32_t(DB_NULL_HANDLE), int32_t(menu)});
    ui_krn_rect header{};
    ASSERT_EQ(table::table_item_rect(T(), table::kColumnHeader | 1, false, &header), 0);
    // The button takes the last 12 pixels of the header, so a point 8 pixels in from the right
    // edge is on it.
    const int x = header.x + header.width - 8;
    const int y = header.y + header.height / 2;
    // The pointer is moved first, as the Table notes the button under it before any press:
    // _TableColumnMenu holds the hovered column, _TableColumnMenuOpen the one whose menu is open.
    // The latter is -1 when none is open, and Escape has to bring it back to that.
    ASSERT_TRUE(ui_testing::move_at(T(), x, y));
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(table::k_TableColumnMenu), 1) << "the pointer is on the menu button";
    ASSERT_TRUE(ui_testing::click_at(T(), x, y));
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(table::k_TableColumnMenuOpen), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(menu, a::k_Managed), 1);
    EXPECT_TRUE(Ints(a::k_SelectedColumns).empty()) << "a press on the button selects no column";
    ui_testing::key(win::VK_ESCAPE);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(menu, a::k_Managed), 0);
    EXPECT_EQ(Int(table::k_TableColumnMenuOpen), -1) << "the menu's closing reported back";
}

// Keys and scrolling.

TEST_F(Tables, ArrowKeysMoveTheFocusCell) {
    struct Case {
        const char* what;
        uint32_t key;
        std::vector<int32_t> visibilities;
        int32_t from;
        int32_t to;
        int used;
    };
    // The key is in the upper 16 bits and the modifiers are added below it, so a key can be
    // combined with kControl or kAlt by a simple or.
    const uint32_t right = 5u << 16;
    const uint32_t down = 7u << 16;
    const Case cases[] = {
        {"Ctrl+Right goes to the last visible column", right | table::kControl, {1, 1, 1, 0}, 0, 2, 1},
        {"Right on the last column offers the key", right, {1, 1, 1, 1}, 3, 3, 0},
        {"a hidden column is skipped", right, {1, 0, 1, 1}, 0, 2, 1},
        {"Alt+Down does nothing", down | table::kAlt, {1, 1, 1, 1}, 0, 0, 0},
        {"Down goes one row down", down, {1, 1, 1, 1}, 1, 5, 1},
    };
    ASSERT_EQ(Create(k3x4 + std::string(" (t.SelectionPolicy 0)")), 0);
    for (const Case& c : cases) {
        // Every case sets the visible columns and the starting cell itself, so no case depends on
        // where the one before ended.
        table::SetInts(T(), a::k_ColumnVisibilities, c.visibilities);
        table::SetInt(T(), a::k_FocusItem, c.from);
        // The result tells whether the key was used: 0 offers it to others, as when Right finds no
        // further column. Down adds one row of 4 columns, from item 1 to item 5. Ctrl+Right stops
        // at item 2 when column 3 is hidden.
        EXPECT_EQ(table::table_key_navigation(T(), c.key, true), c.used) << c.what;
        EXPECT_EQ(Int(a::k_FocusItem), c.to) << c.what;
    }
}

TEST_F(Tables, TheMenuKeyGoesToTheComponentInTheFocusCell) {
    device = "tables" + std::to_string(++made);
    ASSERT_EQ(ui_testing::create_device(device, "(Dialog " + device + " (Components (Table t) (PushButton b)) "
                                                "(Resources (.Layout (Grid (Rows 1 1) (Cols 1) t b)) " +
                                                std::string(k3x4) + "))"),
              0);
    const uint32_t menu_key = 27u << 16;
    const uint32_t escape = 1u << 16;
    // Item 5 is row 1, column 1, the cell that gets the button below. The same key gives 0 before
    // the button is there and 1 afterwards.
    table::SetInt(T(), a::k_FocusItem, 5);
    EXPECT_EQ(table::table_key_navigation(T(), menu_key, true), 0) << "no component in the cell";
    // What a cell operation will do: the button stands in the focus cell.
    table::table_cell(T(), 1, 1)->component = ui_testing::component(device, "b");
    EXPECT_EQ(table::table_key_navigation(T(), menu_key, true), 1) << "the menu key is 27";
    EXPECT_EQ(table::table_key_navigation(T(), escape, true), 0) << "Escape is 1 and not the menu key";
    // The test put the handle into the cell itself, without a cell operation, so it takes it out
    // again before the dialog and its button are destroyed.
    table::table_cell(T(), 1, 1)->component = DB_NULL_HANDLE;
}

TEST_F(Tables, InjectedKeysReachTheNavigation) {
    ASSERT_EQ(Create(k3x4 + std::string(" (t.SelectionPolicy 2)")), 0);
    // The click puts the focus on item 0. The keys then take the path of real input and not a
    // direct call, and Ctrl+Right goes to the last column, item 3.
    ClickCell(0, 0);
    ui_testing::key(win::VK_CONTROL, KeyAction::down);
    ui_testing::key(win::VK_RIGHT);
    ui_testing::key(win::VK_CONTROL, KeyAction::up);
    ui_testing::run_until_idle();
    EXPECT_EQ(Int(a::k_FocusItem), 3);
    EXPECT_EQ(Ints(a::k_SelectedItems), (std::vector<int32_t>{3})) << "browse selection follows the focus";
}

TEST_F(Tables, ScrollingStepsAndTheWheel) {
    ASSERT_EQ(Create(k3x4), 0);
    // The scroll state is written directly so that the numbers are known. A step is limited to the
    // lines in view, so with one line the 3 asked for become 1, and 5 goes to 4 and not to 2.
    table::SetInt(T(), a::k_BottomPos, 10);
    table::SetInt(T(), a::k_VertScroll, 5);
    table::SetInt(T(), a::k_VisibleLines, 1);
    table::table_scroll_vertical(T(), 6u << 16, 3, 0, true);
    EXPECT_EQ(Int(a::k_VertScroll), 4) << "a step of 3 with one visible line moves one row";
    // With the vertical range gone and 100 left horizontally, a wheel turn down has nowhere to go
    // but sideways.
    table::SetInt(T(), a::k_BottomPos, 0);
    table::SetInt(T(), a::k_VertScroll, 0);
    table::SetInt(T(), a::k_RightPos, 100);
    EXPECT_EQ(table::MouseWheel(T(), 7u << 16, 1), 1);
    EXPECT_GT(Int(a::k_HorzScroll), 0) << "only a horizontal range: the wheel scrolls sideways";
    EXPECT_EQ(Int(a::k_VertScroll), 0);
}

// Operations.

TEST_F(Tables, CountedOperationsCheckTheirLists) {
    ASSERT_EQ(Create(k3x4), 0);
    // A count of 0 is accepted with a null list and deletes nothing. A negative count is refused
    // even though the list is good, and r0 must still be there.
    EXPECT_EQ(ui_do_operation(device.c_str(), "t", UI_delete_rows_Op, 0, nullptr), 0);
    const char* names[] = {"r0"};
    const std::string err =
        Captured([&] { EXPECT_EQ(ui_do_operation(device.c_str(), "t", UI_delete_rows_Op, -1, names), -1); });
    EXPECT_NE(err.find("Table DeleteRows: No rows specified"), std::string::npos) << err;
    EXPECT_EQ(table::Rows(T()), 3);
}

TEST_F(Tables, CellPositionsReadBackAsTheyWereSet) {
    ASSERT_EQ(Create(k3x4), 0);
    const std::string err = Captured([&] {
        EXPECT_EQ(ui_do_operation(device.c_str(), "t", UI_get_focus_cell_Op, nullptr, nullptr), -1);
    });
    EXPECT_NE(err.find("Table " + std::string(_ui_msg_component_path(T())) + ": Name is NULL"), std::string::npos)
        << "[" << err << "]";
    // Row -1 names the column header. The position is then the header bit with the column below
    // it, 0x20000000 | 2, and reading it back has to give -1 and 2 again.
    ASSERT_EQ(ui_do_operation(device.c_str(), "t", UI_set_anchor_cell_by_index_Op, -1, 2), 0);
    EXPECT_EQ(Int(a::k_SelAnchorPos), 0x20000002);
    // Both start at 7, which is no row or column of this Table, so a call that wrote nothing would
    // be noticed.
    int32_t row = 7;
    int32_t column = 7;
    ASSERT_EQ(ui_do_operation(device.c_str(), "t", UI_get_anchor_cell_index_Op, &row, &column), 0);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(ui_do_operation(device.c_str(), "t", UI_set_anchor_cell_by_index_Op, 3, 0), -1) << "row 3 is past the end";
}

TEST_F(Tables, UnknownOperationsGoToTheSuperclass) {
    ASSERT_EQ(Create(k3x4), 0);
    const intptr_t words[] = {0};
    ui_krn_args mine(words);
    // Each call gets an argument object of its own over the same words, so reading by one cannot
    // disturb the other. The results are compared with each other and not with a fixed number,
    // since the answer is the superclass's to give.
    ui_krn_args theirs(words);
    const std::string err = Captured([&] {
        EXPECT_EQ(table::table_do_operation(T(), 3000, &mine), table::super_do_operation(T(), 3000, &theirs));
    });
    (void)err;
}

TEST_F(Tables, AShapeReachingTheHeaderBitsIsRefusedBeforeAnyCellIsMade) {
    ASSERT_EQ(Create("(t.RowNames \"r\") (t.ColumnNames \"c\")"), 0);
    std::vector<std::string> column_names;
    std::vector<const char*> columns;
    for (int i = 0; i < 16384; ++i) {
        column_names.push_back("c" + std::to_string(i));
    }
    // The pointers are taken in a second loop, when the list of strings no longer grows. Growing
    // moves the strings, and short ones keep their text inside themselves, so earlier pointers
    // would be left dangling.
    for (const std::string& name : column_names) {
        columns.push_back(name.c_str());
    }
    // Only the count matters to the check: the names are stored without building the store.
    _ui_attr_modify(T(), a::kColumnNames, intptr_t(columns.data()), int(columns.size()));
    std::vector<std::string> row_names;
    std::vector<const char*> rows;
    // Counting starts at 1 because the Table already has the row r: 1 + 16383 makes 16384 rows.
    for (int i = 1; i < 16384; ++i) {
        row_names.push_back("r" + std::to_string(i));
    }
    for (const std::string& name : row_names) {
        rows.push_back(name.c_str());
    }
    const std::string err = Captured([&] {
        EXPECT_EQ(ui_do_operation(device.c_str(), "t", UI_insert_rows_Op, "r", int(rows.size()), rows.data(), 0), -1);
    });
    EXPECT_NE(err.find("16384 rows of 16384 columns are too many cells"), std::string::npos) << err;
    EXPECT_EQ(table::Count(T(), table::k_Table), 1) << "no cell was made";
    // 16384 * 16384 is 0x10000000 and is refused, while one row fewer stays below it. Cell
    // positions have to stay clear of the bits that mark headers, or a cell could be taken for
    // one.
    EXPECT_TRUE(table::ShapeAllowed(16383, 16384));
    EXPECT_FALSE(table::ShapeAllowed(16384, 16384));
    const char* one[] = {"c"};
    // The column names go back to one, so that they match the single cell of the store again
    // before the dialog is destroyed.
    _ui_attr_modify(T(), a::kColumnNames, intptr_t(one), 1);
}

} // namespace
