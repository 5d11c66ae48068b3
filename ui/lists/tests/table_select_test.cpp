// The Table's selections as an application sets them and as gestures change them: the policy checks,
// range and toggle clicks, whole rows or columns of cells, one entry's state through cell and column
// modification, and the browse default.
#include "ui/lists/tests/table_edit_fixture.h"

#include <algorithm>

namespace {

using namespace table_edits;
namespace a = uiattr;

using Names3 = std::vector<const char*>;

TEST_F(TableEdits, ASelectionIsCheckedAgainstItsPolicy) {
    struct Case {
        const char* policies;
        int attribute;
        Names3 names;
        const char* message; // null: accepted
    };
    // Cells are counted in pairs, so four names are 2 selections and three names cannot be paired.
    // The row case with r0 twice fails on the count, 4 against 3 rows, before the repetition
    // matters. Names are matched by case: C0 is not c0. An empty selection is refused under browse
    // but accepted under policy 3.
    const Case cases[] = {
        {"(t.RowSelectionPolicy 2)", a::k_SelectedRowNames, {}, "Rows are UI_BROWSE_SELECT but trying to set 0 selections"},
        {"(t.RowSelectionPolicy 0)", a::k_SelectedRowNames, {"r0"}, "Rows are UI_NO_SELECT, but trying to set 1 selections"},
        {"(t.RowSelectionPolicy 3)", a::k_SelectedRowNames, {"r0", "r1", "r2", "r0"}, "Table has 3 rows, but trying to set 4 selections"},
        {"(t.RowSelectionPolicy 3)", a::k_SelectedRowNames, {"r0", "r9"}, "Did not find row <r9> in Table"},
        {"(t.ColumnSelectionPolicy 1)", a::k_SelectedColumnNames, {"c0", "c1"}, "Columns are UI_SINGLE_SELECT, but trying to set 2 selections"},
        {"(t.ColumnSelectionPolicy 3)", a::k_SelectedColumnNames, {"C0"}, "Did not find column <C0> in Table"},
        {"(t.SelectionPolicy 3)", a::k_SelectedNames, {"r0", "c0", "r1"}, "Must set Table selections in row-column pairs"},
        {"(t.SelectionPolicy 3)", a::k_SelectedNames, {"r0", "c7"}, "Did not find column <c7> in Table"},
        {"(t.SelectionPolicy 3)", a::k_SelectedNames, {"r7", "c0"}, "Did not find row <r7> in Table"},
        {"(t.SelectionPolicy 0)", a::k_SelectedNames, {"r0", "c0"}, "Table is UI_NO_SELECT, but trying to set 1 selections"},
        {"(t.SelectionPolicy 2)", a::k_SelectedNames, {"r0", "c0", "r1", "c1"}, "Table is UI_BROWSE_SELECT but trying to set 2 selections"},
        {"(t.SelectionPolicy 3)", a::k_SelectedNames, {"r2", "c1", "r0", "c1"}, nullptr},
        {"(t.RowSelectionPolicy 3)", a::k_SelectedRowNames, {}, nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CreateGrid(3, 2, c.policies), 0);
        // Taken after creation, since under browse the new Table already has a selection that a
        // refusal must leave in place.
        const std::string before = Names(c.attribute);
        int status = 0;
        const std::string err = Captured([&] {
            // The count is cast because a variable argument list does not convert a size_t to the
            // int expected there. For an empty selection the count is 0 and the pointer may be
            // null.
            status = ui_modify(device.c_str(), "t", c.attribute, int(c.names.size()), c.names.data(), 0);
        });
        if (c.message != nullptr) {
            EXPECT_EQ(status, -1) << c.message;
            EXPECT_NE(err.find(c.message), std::string::npos) << err;
            EXPECT_EQ(Names(c.attribute), before) << "a refused selection leaves the old one";
        } else {
            EXPECT_EQ(status, 0) << err;
        }
        TearDown();
    }
}

TEST_F(TableEdits, ANewCellSelectionComesOutInCellOrderWithTheAnchorOnItsLast) {
    ASSERT_EQ(CreateGrid(3, 2, "(t.SelectionPolicy 3)"), 0);
    // Cells are numbered row x 2 + column, so these pairs are cells 5 and 1. They come back as 1
    // and 5, and the anchor and focus go to 5: the last in cell order, not the last one named.
    const char* pairs[] = {"r2", "c1", "r0", "c1"};
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::k_SelectedNames, 4, pairs, 0), 0);
    EXPECT_EQ(Names(a::k_SelectedNames), "r0 c1 r2 c1");
    EXPECT_EQ(Ints(a::k_SelectedItems), (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(Int(a::k_SelAnchorPos), 5);
    EXPECT_EQ(Int(a::k_FocusItem), 5);
    // Mixed value shows no cell selection.
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::k_MixedValue, 1, 0), 0);
    EXPECT_EQ(Names(a::k_SelectedNames), "");
    EXPECT_TRUE(Ints(a::k_SelectedItems).empty());
}

// Clicks on a 4 x 4 grid under UI_EXTENDED_SELECT; cell r x 4 + c.
TEST_F(TableEdits, RangeClicksWorkOnTheBaseOfTheirAnchor) {
    struct Click {
        int32_t cell;
        uint32_t modifiers;
    };
    struct Case {
        const char* what;
        std::vector<Click> clicks;
        std::vector<int32_t> selected;
    };
    const uint32_t shift = table::kShift;
    const uint32_t ctrl = table::kControl;
    // The clicks of a case are played in order on one grid. Cells 5 and 15 are opposite corners,
    // r1 c1 and r3 c3, which gives rows 1 to 3 of columns 1 to 3. Cell 400006 is column 2 of row
    // 100001; the row is cut to 3 while the column holds. In the last case the rectangle from 0 to
    // 5 is cells 0, 1, 4 and 5, so cell 3 lies outside it.
    const Case cases[] = {
        {"a plain click selects the cell alone", {{2, 0}, {5, 0}}, {5}},
        {"shift selects the rectangle from the anchor", {{5, 0}, {15, shift}}, {5, 6, 7, 9, 10, 11, 13, 14, 15}},
        {"a second shift-click replaces the first rectangle", {{5, 0}, {15, shift}, {6, shift}}, {5, 6}},
        {"shift to a cell far beyond the last row keeps to the table's rows",
         {{5, 0}, {4 * 100000 + 6, shift}},
         {5, 6, 9, 10, 13, 14}},
        {"control toggles without touching the rest", {{0, 0}, {3, ctrl}, {0, ctrl}}, {3}},
        // The anchor 0 was just deselected: the rectangle 0..5 is cleared, 3 stays.
        {"shift from an unselected anchor deselects the rectangle",
         {{0, 0}, {1, ctrl}, {3, ctrl}, {4, ctrl}, {5, ctrl}, {0, ctrl}, {5, shift}},
         {3}},
    };
    for (const Case& c : cases) {
        // A new grid for each case keeps the anchor and selection of the previous clicks out of
        // the next one.
        ASSERT_EQ(CreateGrid(4, 4, "(t.SelectionPolicy 4)"), 0);
        for (const Click& click : c.clicks) {
            table::table_select_cell(T(), click.cell, click.modifiers, true);
        }
        EXPECT_EQ(Ints(a::k_SelectedItems), c.selected) << c.what;
        TearDown();
    }
    // The focus moved on alone (as the keys move it): a shift-click where it stands changes nothing.
    ASSERT_EQ(CreateGrid(4, 4, "(t.SelectionPolicy 4)"), 0);
    table::table_select_cell(T(), 0, 0, true);
    table::SetFocusCell(T(), 5, true);
    EXPECT_EQ(table::table_select_cell(T(), 5, shift, true), 0);
    // Taken as an ordinary range from the anchor 0, the click would have selected 0, 1, 4 and 5.
    EXPECT_EQ(Ints(a::k_SelectedItems), (std::vector<int32_t>{0}));
}

TEST_F(TableEdits, APlainClickClearsAColumnSelectionAndControlKeepsIt) {
    ASSERT_EQ(CreateGrid(3, 3, "(t.SelectionPolicy 4) (t.ColumnSelectionPolicy 3)"), 0);
    table::SelectColumn(T(), 1, 0, true);
    ASSERT_EQ(Names(a::k_SelectedColumnNames), "c1");
    // Control also toggles cell 0 on, so cells and a column are selected together until the next
    // plain click.
    table::table_select_cell(T(), 0, table::kControl, true);
    EXPECT_EQ(Names(a::k_SelectedColumnNames), "c1") << "control keeps the columns";
    // The plain click drops both kinds of selection: column c1 and the cell 0 added with control,
    // leaving 4 alone.
    table::table_select_cell(T(), 4, 0, true);
    EXPECT_EQ(Names(a::k_SelectedColumnNames), "");
    // Names and indices are two records of the same selection and have to be emptied together.
    EXPECT_TRUE(Ints(a::k_SelectedColumns).empty());
    EXPECT_EQ(Ints(a::k_SelectedItems), (std::vector<int32_t>{4}));
}

TEST_F(TableEdits, WholeRowsAndColumnsOfCellsAreSelected) {
    struct Case {
        const char* what;
        const char* policy;
        // Stored as a call to be made later, because the grid it works on is created only in the
        // loop.
        std::function<int()> call;
        int status;
        std::vector<int32_t> selected;
        // Null skips the look at the messages. An empty text is found in any output, so the case
        // of the outside index rests on its status and selection alone.
        const char* message;
    };
    const char* row1[] = {"r1"};
    const char* unknown[] = {"zz"};
    const char* column2[] = {"c2"};
    const int32_t rows02[] = {0, 2};
    // The grid has rows 0 to 2, so 3 is the first index past the end.
    const int32_t outside[] = {3};
    // Cells are row x 3 + column: row 1 is 3, 4, 5 and column 2 is 2, 5, 8. A count of 0 succeeds
    // and does nothing, while a negative count or a null array is an error. Every failing call
    // must leave the selection empty, as it was.
    const Case cases[] = {
        {"a row by name", "4", [&] { return Op(UI_select_row_cells_Op, 1, row1, 1); }, 0, {3, 4, 5}, nullptr},
        {"rows by index", "3", [&] { return Op(UI_select_row_cells_by_index_Op, 2, rows02, 1); }, 0,
         {0, 1, 2, 6, 7, 8}, nullptr},
        {"a column by name", "3", [&] { return Op(UI_select_column_cells_Op, 1, column2, 1); }, 0, {2, 5, 8}, nullptr},
        {"a count of 0 does nothing", "3", [&] { return Op(UI_select_row_cells_Op, 0, row1, 1); }, 0, {}, nullptr},
        {"a negative count", "3", [&] { return Op(UI_select_row_cells_Op, -1, row1, 1); }, -1, {},
         "Table SelectRowCells: No rows specified"},
        {"no columns", "3", [&] { return Op(UI_select_column_cells_by_index_Op, 2, nullptr, 1); }, -1, {},
         "Table SelectColumnCellsByIndex: No columns specified"},
        {"a single-select Table", "1", [&] { return Op(UI_select_row_cells_Op, 1, row1, 1); }, -1, {},
         "Table needs to be either UI_MULTIPLE_SELECT or UI_EXTENDED_SELECT"},
        {"an unknown row", "3", [&] { return Op(UI_select_row_cells_Op, 1, unknown, 1); }, -1, {},
         "does not contain a row named zz"},
        {"an index outside the rows", "3", [&] { return Op(UI_select_row_cells_by_index_Op, 1, outside, 1); }, -1, {},
         ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CreateGrid(3, 3, std::string("(t.SelectionPolicy ") + c.policy + ")"), 0);
        int status = 0;
        const std::string err = Captured([&] { status = c.call(); });
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(Ints(a::k_SelectedItems), c.selected) << c.what;
        if (c.message != nullptr) {
            EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        }
        TearDown();
    }
    // Deselecting a column takes its cells out of a selection that holds more.
    ASSERT_EQ(CreateGrid(3, 3, "(t.SelectionPolicy 3)"), 0);
    ASSERT_EQ(Op(UI_select_row_cells_by_index_Op, 2, rows02, 1), 0);
    // The last argument tells selecting from deselecting. Rows 0 and 2 hold 0, 1, 2, 6, 7, 8;
    // taking out column 2 removes 2 and 8, and its cell 5, which was not selected, does no harm.
    ASSERT_EQ(Op(UI_select_column_cells_Op, 1, column2, 0), 0);
    EXPECT_EQ(Ints(a::k_SelectedItems), (std::vector<int32_t>{0, 1, 6, 7}));
    EXPECT_EQ(Names(a::k_SelectedNames), "r0 c0 r0 c1 r2 c0 r2 c1");
}

TEST_F(TableEdits, OneEntrysSelectedStateFollowsItsPolicy) {
    struct Case {
        const char* what;
        const char* policies;
        std::vector<int32_t> before; // selected columns
        int column;
        int selected;
        int status;
        std::vector<int32_t> after;
    };
    // The indices stay sorted however they were added: 0 joins 2 as {0, 2}. Single may end up with
    // nothing selected, while browse refuses to give up its one entry and returns -1.
    const Case cases[] = {
        {"multiple adds in order", "(t.ColumnSelectionPolicy 3)", {2}, 0, 1, 0, {0, 2}},
        {"multiple removes", "(t.ColumnSelectionPolicy 3)", {0, 2}, 2, 0, 0, {0}},
        {"single replaces", "(t.ColumnSelectionPolicy 1)", {2}, 1, 1, 0, {1}},
        {"single deselects its one entry", "(t.ColumnSelectionPolicy 1)", {1}, 1, 0, 0, {}},
        {"browse cannot deselect its one entry", "(t.ColumnSelectionPolicy 2)", {1}, 1, 0, -1, {1}},
        {"nothing can be selected under no-select", "(t.ColumnSelectionPolicy 0)", {}, 1, 1, -1, {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CreateGrid(2, 3, c.policies), 0);
        // The indices are written first and the names then rebuilt from them, so that the
        // modification starts from two records that agree. This also replaces the entry browse
        // chose by itself at creation.
        table::SetInts(T(), a::k_SelectedColumns, c.before);
        table::ColumnNamesFromItems(T());
        std::string err = Captured([&] {
            EXPECT_EQ(Op(UI_column_index_modify_Op, c.column, a::k_Selected, c.selected, a::kLabel, u"New", 0), c.status)
                << c.what;
        });
        EXPECT_EQ(Ints(a::k_SelectedColumns), c.after) << c.what;
        int32_t selected = -1;
        ASSERT_EQ(Op(UI_column_index_inquire_Op, c.column, a::k_Selected, &selected, 0), 0);
        // The count is 1 when the column is in the expected selection and 0 otherwise, which is
        // just what the inquiry must answer, also after a refused change.
        EXPECT_EQ(selected, std::count(c.after.begin(), c.after.end(), c.column)) << c.what;
        TearDown();
    }
    // A cell: a refused state ends its list, what came before it stays; a selected one clears mixed value.
    ASSERT_EQ(CreateGrid(2, 2, "(t.SelectionPolicy 0)"), 0);
    // Captured only keeps the expected message out of the test's output; the text is not looked
    // at.
    Captured([&] {
        EXPECT_EQ(Op(UI_cell_index_modify_Op, 1, 1, a::kLabel, u"x", a::k_Selected, 1, a::kLabel, u"y", 0), -1);
    });
    // "x" proves both halves: the label before the refused state was stored, and "y" behind it was
    // not reached.
    EXPECT_EQ(std::u16string(table::table_cell(T(), 1, 1)->label), u"x");
    TearDown();
    ASSERT_EQ(CreateGrid(2, 2, "(t.SelectionPolicy 3)"), 0);
    table::SetInt(T(), a::k_MixedValue, 1);
    ASSERT_EQ(Op(UI_cell_index_modify_Op, 1, 1, a::k_Selected, 1, 0), 0);
    // Mixed value hides the cell selection, so the pair can be read back only because selecting
    // the cell cleared it.
    EXPECT_EQ(Names(a::k_SelectedNames), "r1 c1");
    EXPECT_EQ(Int(a::k_MixedValue), 0);
    // One inserted column takes its selected state through the column modification.
    TearDown();
    ASSERT_EQ(CreateGrid(2, 2, "(t.ColumnSelectionPolicy 3)"), 0);
    // The attribute list follows the new column's name and ends with the last 0; the 1 before it
    // is the value of k_Selected.
    ASSERT_EQ(Op(UI_insert_column_by_index_Op, 0, "new", a::k_Selected, 1, 0), 0);
    EXPECT_EQ(Names(a::k_SelectedColumnNames), "new");
}

TEST_F(TableEdits, BrowsingSelectsTheFirstSensitiveCellOrTheFirstCell) {
    ASSERT_EQ(CreateGrid(2, 2, "(t.SelectionPolicy 3)"), 0);
    // The complement is computed as an int, so it is cast back to the byte the flags are kept in;
    // the cell's other flags stay.
    table::table_cell(T(), 0, 0)->flags &= uint8_t(~table::kCellSensitive);
    // Policy 3 left the grid without a selection, so the change to browse has to choose one. It
    // passes over the insensitive cell 0 and takes cell 1, with the focus following.
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::kSelectionPolicy, 2, 0), 0);
    EXPECT_EQ(Names(a::k_SelectedNames), "r0 c1");
    EXPECT_EQ(Int(a::k_FocusItem), 1);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            table::table_cell(T(), r, c)->flags &= uint8_t(~table::kCellSensitive);
        }
    }
    // The default is chosen on entering browse. Going through policy 3 first empties the
    // selection, so the return to 2 must choose again, now with every cell insensitive.
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::kSelectionPolicy, 3, 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::kSelectionPolicy, 2, 0), 0);
    EXPECT_EQ(Names(a::k_SelectedNames), "r0 c0") << "without a sensitive cell browsing keeps the first";
    EXPECT_EQ(Int(a::k_FocusItem), 0);
    int row = -1;
    int column = -1;
    // A result of 0 does not promise a sensitive cell: with none in the grid the call still
    // succeeds and gives row 0, column 0. The -1 starting values show that both were written.
    EXPECT_EQ(table::table_first_sensitive_cell(T(), &row, &column), 0);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    // Leaving browse empties the selection; rows browse on their first row.
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::kRowSelectionPolicy, 2, 0), 0);
    EXPECT_EQ(Names(a::k_SelectedRowNames), "r0");
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::kRowSelectionPolicy, 3, 0), 0);
    EXPECT_EQ(Names(a::k_SelectedRowNames), "");
}

} // namespace
