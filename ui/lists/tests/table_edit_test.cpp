// The Table's shape edits in a dialog from resource text: rows and columns inserted, moved and deleted
// through its operations, with the cell store, the stored positions and the selections following.
#include "ui/lists/tests/table_edit_fixture.h"

namespace {

using namespace table_edits;
namespace a = uiattr;

// Moving.

TEST_F(TableEdits, MovedRowsGoBehindTheReferenceInTheOrderGiven) {
    struct Case {
        int reference;
        std::vector<int32_t> moved;
        const char* order;
    };
    // The indexes count the rows before the move. For reference 2 and rows 1 and 4, taking them
    // out leaves r0 r2 r3 r5, and putting them behind r2 gives r0 r2 r1 r4 r3 r5. Reference -1
    // means the front, one past the end means the end, and a row moved behind itself stays.
    const Case cases[] = {
        {2, {1, 4}, "r0 r2 r1 r4 r3 r5"},
        {4, {1}, "r0 r2 r3 r4 r1 r5"},
        {-1, {4}, "r4 r0 r1 r2 r3 r5"},
        {2, {0, 4}, "r1 r2 r0 r4 r3 r5"},
        {2, {4, 0}, "r1 r2 r4 r0 r3 r5"},
        {1, {1}, "r0 r1 r2 r3 r4 r5"},
        {99, {0}, "r1 r2 r3 r4 r5 r0"},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case, as the orders are all worked out from r0 to r5.
        ASSERT_EQ(CreateRows(6), 0);
        EXPECT_EQ(Op(UI_move_rows_by_index_Op, c.reference, int(c.moved.size()), c.moved.data()), 0);
        EXPECT_EQ(Names(a::kRowNames), c.order) << "reference " << c.reference;
        EXPECT_EQ(Labels(), c.order) << "the cells move with their rows";
        TearDown();
    }
}

TEST_F(TableEdits, MovedColumnsCarryTheirCellsWidthsAndPositions) {
    // Five different widths, so that each pixel width read later tells which column it belongs to.
    ASSERT_EQ(Create("(t.RowNames \"r\") (t.ColumnNames \"c0\" \"c1\" \"c2\" \"c3\" \"c4\") "
                     "(t.ColumnWidths 1 2 3 4 5) (t.Labels \"c0\tc1\tc2\tc3\tc4\")"),
              0);
    // An item is row * columns + column; with a single row it equals the column, so both positions
    // point at c1.
    table::SetInt(T(), a::k_FocusItem, 1);
    table::SetInt(T(), table::k_FocusColumn, 1);
    const char* moved[] = {"c1", "c3"};
    // The reference c3 is itself among the moved columns. Without c1 and c3 the rest is c0 c2 c4,
    // and the block goes in behind c2, which leaves c3 at index 3 as before.
    EXPECT_EQ(Op(UI_move_columns_Op, "c3", 2, moved), 0);
    EXPECT_EQ(Names(a::kColumnNames), "c0 c2 c1 c3 c4") << "the block ends where the moved reference stood";
    EXPECT_EQ(Labels(), "c0 c2 c1 c3 c4");
    const std::vector<int32_t> pixels = Ints(table::k_InitColumnWidths);
    ASSERT_EQ(pixels.size(), 5u);
    // A pixel width also holds spacing that does not depend on the characters, so differences are
    // compared. Position 2 now has c1 with width 2 against width 1 of c0: one character more.
    EXPECT_EQ(pixels[2] - pixels[0], table::CharWidth(T())) << "the width of two characters moved to position 2";
    EXPECT_EQ(pixels[1] - pixels[0], 2 * table::CharWidth(T()));
    // The focus follows its column c1 from position 1 to 2.
    EXPECT_EQ(Int(a::k_FocusItem), 2);
    EXPECT_EQ(Int(table::k_FocusColumn), 2);
}

TEST_F(TableEdits, ABadMoveIsReportedAndChangesNothing) {
    ASSERT_EQ(CreateRows(3), 0);
    const int32_t twice[] = {1, 1};
    // The status is checked inside the captured step, so the result and the message come from the
    // same call.
    std::string err = Captured([&] { EXPECT_EQ(Op(UI_move_rows_by_index_Op, 0, 2, twice), -1); });
    EXPECT_NE(err.find("Table MoveRows: Duplicate row 1 found, modifying Table: "), std::string::npos) << err;
    // -1 is good as a reference, where it means the front, but not as a row to move.
    const int32_t outside[] = {5, -1};
    err = Captured([&] { EXPECT_EQ(Op(UI_move_rows_by_index_Op, 0, 2, outside), -1); });
    EXPECT_NE(err.find("RowNames does not contain index 5"), std::string::npos) << err;
    EXPECT_NE(err.find("RowNames does not contain index -1"), std::string::npos) << "every bad entry: " << err;
    const char* unknown[] = {"r1", "nope"};
    err = Captured([&] { EXPECT_EQ(Op(UI_move_rows_Op, "r0", 2, unknown), -1); });
    EXPECT_NE(err.find("Table MoveRows: RowNames does not contain \"nope\""), std::string::npos) << err;
    // Read once after all three refused calls, so it covers each of them.
    EXPECT_EQ(Names(a::kRowNames), "r0 r1 r2");
    EXPECT_EQ(Labels(), "r0 r1 r2");
}

// Inserting.

TEST_F(TableEdits, InsertedRowsGoWhereTheReferenceAndPlacementSay) {
    struct Case {
        int operation;
        const char* reference; // a name, or null for the index 1000
        int after;
        const char* order;
    };
    // An unknown name does not fail. Placed after it, the new rows go to the front; placed before
    // it, to the end. A known name takes them directly behind or in front of its row, and an index
    // far past the end puts them last.
    const Case cases[] = {
        {UI_insert_rows_by_index_Op, nullptr, 1, "r0 r1 r2 n0 n1"},
        {UI_insert_rows_Op, "nope", 1, "n0 n1 r0 r1 r2"},
        {UI_insert_rows_Op, "nope", 0, "r0 r1 r2 n0 n1"},
        {UI_insert_rows_Op, "r1", 1, "r0 r1 n0 n1 r2"},
        {UI_insert_rows_Op, "r1", 0, "r0 n0 n1 r1 r2"},
    };
    const char* names[] = {"n0", "n1"};
    for (const Case& c : cases) {
        ASSERT_EQ(CreateRows(3), 0);
        // The reference is an int for one operation and a string for the other, so it cannot be
        // chosen inside a single call.
        const int status = c.reference == nullptr
                               ? Op(c.operation, 1000, 2, names, a::k_RelativePlacement, c.after, 0)
                               : Op(c.operation, c.reference, 2, names, a::k_RelativePlacement, c.after, 0);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(Names(a::kRowNames), c.order) << (c.reference ? c.reference : "1000") << " after " << c.after;
        // The expected labels come from the expected names, with each two-character new name
        // turned into "-": "r0 n0 n1 r1 r2" becomes "r0 - - r1 r2".
        std::string labels = c.order;
        for (size_t at = labels.find('n'); at != std::string::npos; at = labels.find('n', at)) {
            labels.replace(at, 2, "-");
        }
        EXPECT_EQ(Labels(), labels) << "new rows have empty cells, old rows keep theirs";
        // The visibilities hold one entry per row, so the three old and two new rows make five.
        EXPECT_EQ(table::Count(T(), a::k_RowVisibilities), 5);
        TearDown();
    }
}

TEST_F(TableEdits, InsertedRowsTakeTheirAttributes) {
    ASSERT_EQ(Create("(t.RowNames \"r0\") (t.ColumnNames \"a\" \"b\") (t.ColumnWidths 4 4)"), 0);
    // One string for the one new row, split at its tabs into cells. The Table has two columns, so
    // the third part has nowhere to go and is dropped without an error.
    const char16_t* labels[] = {u"a\tb\tc"};
    EXPECT_EQ(Op(UI_insert_row_Op, "r0", "n", a::kLabels, 1, labels, a::kLabel, u"N", a::kForegroundColor, 3,
                 a::kVisible, 0, 0),
              0);
    EXPECT_EQ(Labels(), "- - a b") << "c has no column";
    // Setting a colour on the new row alone gives the old row an entry too, with -1 for no colour
    // of its own.
    EXPECT_EQ(Ints(a::k_RowForegroundColors), (std::vector<int32_t>{-1, 3}));
    // Likewise the old row gets 1 and stays visible while the new one starts hidden.
    EXPECT_EQ(Ints(a::k_RowVisibilities), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(std::u16string(table::Wides(T(), a::kRowLabels)[1]), u"N");
    EXPECT_EQ(std::u16string(table::Wides(T(), a::kRowLabels)[0]), u"") << "a row without a label keeps none";
}

TEST_F(TableEdits, ABadInsertionIsReportedWholeAndInsertsNothing) {
    ASSERT_EQ(Create("(t.RowNames \"r0\" \"r1\") (t.ColumnNames \"c0\" \"c1\") (t.ColumnWidths 4 4)"), 0);
    struct Case {
        std::function<int()> call;
        std::vector<std::string> messages;
    };
    const char* columns[] = {"x", "y", "z"};
    // 10 is in range, 600 is above the limit of 512 and -5 below 0. Both bad entries must be named
    // with their index, so checking goes on past the first fault.
    const int32_t widths[] = {10, 600, -5};
    // The call that uses this passes a count of 1, so only the first "n" is read and the fault
    // under test is the column attribute _Width given to rows.
    const char* twice[] = {"n", "n"};
    const char* taken[] = {"r1", nullptr};
    const char* fresh[] = {"p", "q"};
    // One colour for two new rows: an array attribute needs as many entries as there are names.
    const int32_t colours[] = {1};
    const Case cases[] = {
        {[&] { return Op(UI_insert_columns_Op, "c0", 3, columns, a::kColumnWidths, 3, widths, 0); },
         {"Table InsertColumns: ColumnWidths [1] must be <= 512, modifying Table: ",
          "Table InsertColumns: ColumnWidths [2] must be >= 0, modifying Table: "}},
        {[&] { return Op(UI_insert_rows_Op, "r0", 2, taken, 0); },
         {"Table InsertRows: RowNames already contains \"r1\"", "Table InsertRows: RowNames [1] is NULL"}},
        {[&] { return Op(UI_insert_rows_Op, "r0", 2, fresh, a::k_RowForegroundColors, 1, colours, 0); },
         {"Table InsertRows: Number of: _RowForegroundColors, does not match number of: RowNames, for Table: "}},
        {[&] { return Op(UI_insert_rows_Op, "r0", 1, twice, a::k_Width, 4, 0); },
         {"Table InsertRows: Cannot modify _Width"}},
        {[&] { return Op(UI_insert_column_by_index_Op, 0, "w", a::k_Width, 513, 0); },
         {"Table InsertColumns: _Width must be <= 512"}},
    };
    // All cases share one dialog, since a refused insertion must leave it as it was; the shape is
    // checked after each one.
    for (const Case& c : cases) {
        const std::string err = Captured([&] { EXPECT_EQ(c.call(), -1); });
        for (const std::string& message : c.messages) {
            EXPECT_NE(err.find(message), std::string::npos) << err;
        }
        EXPECT_EQ(Names(a::kRowNames), "r0 r1");
        EXPECT_EQ(Names(a::kColumnNames), "c0 c1");
        EXPECT_EQ(table::Count(T(), table::k_Table), 2);
    }
}

TEST_F(TableEdits, StoredPositionsStayOnTheirCells) {
    // Focus on cell (1, 1) of three columns; a column inserted at the start.
    ASSERT_EQ(Create("(t.RowNames \"r0\" \"r1\") (t.ColumnNames \"c0\" \"c1\" \"c2\") (t.ColumnWidths 4 4 4)"), 0);
    // Items are numbered row by row, so a new column changes the number of every cell beyond the
    // first row, even of those to its left. Cell (1, 1) is item 4 of three columns and must become
    // item 6 of four.
    table::SetInt(T(), a::k_FocusItem, 1 * 3 + 1);
    table::SetInt(T(), table::k_FocusColumn, 1);
    // A position on a column header has no row, only the header flag and the column, so it moves
    // from 2 to 3 with no row arithmetic.
    table::SetInt(T(), a::k_SelAnchorPos, table::kColumnHeader | 2);
    const char* one[] = {"n"};
    // Index -1 with the default placement, behind the reference, puts the column in front of the
    // first one.
    ASSERT_EQ(Op(UI_insert_columns_by_index_Op, -1, 1, one, 0), 0);
    EXPECT_EQ(Int(a::k_FocusItem), 1 * 4 + 2) << "row 1, column 2 of four";
    EXPECT_EQ(Int(table::k_FocusColumn), 2);
    EXPECT_EQ(Int(a::k_SelAnchorPos), table::kColumnHeader | 3);
    TearDown();

    // Focus on row 3; two rows inserted at 3 (after row 2): only positions beyond the insertion index
    // make room, so the focus stays at 3, now the first new row; row 4 moves on with its row.
    ASSERT_EQ(CreateRows(5), 0);
    // With one column an item is simply its row number.
    table::SetInt(T(), a::k_FocusItem, 3);
    table::SetInt(T(), table::k_FocusRow, 3);
    table::SetInt(T(), a::k_SelAnchorPos, 4);
    const char* two[] = {"n0", "n1"};
    // No placement is given, so the rows go behind r2, at index 3.
    ASSERT_EQ(Op(UI_insert_rows_Op, "r2", 2, two, 0), 0);
    EXPECT_EQ(Int(a::k_FocusItem), 3);
    EXPECT_EQ(Int(table::k_FocusRow), 3);
    EXPECT_EQ(Names(a::kRowNames), "r0 r1 r2 n0 n1 r3 r4");
    // The anchor was on r4 at position 4, beyond the insertion index, and moves by the two new
    // rows to 6.
    EXPECT_EQ(Int(a::k_SelAnchorPos), 6);
}

TEST_F(TableEdits, AnInsertedColumnWithoutAWidthTakesTheDefault) {
    ASSERT_EQ(Create("(t.RowNames \"r0\") (t.ColumnNames \"c0\") (t.ColumnWidths 4) (t.DefaultColumnWidth 7)"), 0);
    const char16_t* text[] = {u"a rather long cell text"};
    // kContentWidth would call for a width fitted to the 23 characters of the text, so a default
    // of 7 can be told from a fitted one.
    ASSERT_EQ(Op(UI_insert_column_by_index_Op, 0, "fit", a::k_Width, table::kContentWidth, a::kLabels, 1, text, 0),
              0);
    // Also goes in behind index 0 and so pushes "fit" to position 2, which is why the order is c0
    // plain fit.
    ASSERT_EQ(Op(UI_insert_column_by_index_Op, 0, "plain", 0), 0);
    EXPECT_EQ(Names(a::kColumnNames), "c0 plain fit");
    EXPECT_EQ(Labels(), "- - a rather long cell text");
    EXPECT_EQ(Ints(a::kColumnWidths), (std::vector<int32_t>{4, 7, 7})) << "-32768 and none both take the default";
    const std::vector<int32_t> pixels = Ints(table::k_InitColumnWidths);
    ASSERT_EQ(pixels.size(), 3u);
    // Seven characters plus the horizontal spacing on both sides, the stored form of a width given
    // in characters.
    const int default_pixels = 7 * table::CharWidth(T()) + 2 * Int(table::k_TableHorzSpacing);
    EXPECT_EQ(pixels[1], default_pixels);
    EXPECT_EQ(pixels[2], default_pixels) << "not fitted to the long text";
}

// Two new entries of one name in one call are taken: new names are checked against the Table's only.
TEST_F(TableEdits, OneCallMayBringANewNameTwice) {
    ASSERT_EQ(CreateRows(3), 0);
    const char* twice[] = {"n", "n"};
    EXPECT_EQ(Op(UI_insert_rows_Op, "r2", 2, twice, 0), 0);
    EXPECT_EQ(Names(a::kRowNames), "r0 r1 r2 n n");
    // Now that the Table holds "n", the same name is refused, unlike in the call before.
    const char* again[] = {"n"};
    const std::string said = Captured([&] { EXPECT_EQ(Op(UI_insert_rows_Op, "r2", 1, again, 0), -1); });
    EXPECT_NE(said.find("Table InsertRows: RowNames already contains \"n\", modifying Table"), std::string::npos)
        << said;
    EXPECT_EQ(Names(a::kRowNames), "r0 r1 r2 n n");
}

// Deleting.

TEST_F(TableEdits, DeletedRowsTakeTheirCellsAndRepeatsCountOnce) {
    ASSERT_EQ(CreateRows(3), 0);
    // Row 2 is listed twice. Counted once, two of the three rows go and r1 remains; counted twice,
    // the arrays would shrink by one entry too many.
    const int32_t rows[] = {2, 0, 2};
    ASSERT_EQ(Op(UI_delete_rows_by_index_Op, 3, rows), 0);
    EXPECT_EQ(Names(a::kRowNames), "r1");
    EXPECT_EQ(Labels(), "r1") << "the old row 1 is row 0 with its cell";
    EXPECT_EQ(table::Count(T(), a::k_RowVisibilities), 1);
    EXPECT_EQ(Int(a::k_LastEnteredItemId), -1);
}

TEST_F(TableEdits, ABadDeletionIsReportedWholeAndDeletesNothing) {
    ASSERT_EQ(CreateRows(3), 0);
    // One good name and two bad ones. r1 must survive although it could be deleted, so the whole
    // list is checked before the first row goes.
    const char* names[] = {"r1", "nope", nullptr};
    std::string err = Captured([&] { EXPECT_EQ(Op(UI_delete_rows_Op, 3, names), -1); });
    EXPECT_NE(err.find("does not contain a row named nope"), std::string::npos) << err;
    EXPECT_NE(err.find("Table: Row name is NULL for "), std::string::npos) << "every bad entry: " << err;
    // Column 0 exists and 7 does not; the Table's only column must still be there afterwards.
    const int32_t columns[] = {0, 7};
    err = Captured([&] { EXPECT_EQ(Op(UI_delete_columns_by_index_Op, 2, columns), -1); });
    EXPECT_NE(err.find("does not contain column index 7"), std::string::npos) << err;
    EXPECT_EQ(Names(a::kRowNames), "r0 r1 r2");
    EXPECT_EQ(Names(a::kColumnNames), "c");
    EXPECT_EQ(Labels(), "r0 r1 r2");
}

TEST_F(TableEdits, DeletedColumnsCloseUpTheCellsAndTheLastOneEmptiesTheStore) {
    ASSERT_EQ(CreateColumns(4), 0);
    // Switched on by hand, to show that the flag outlives a deletion that leaves columns and is
    // cleared with the last one.
    table::SetInt(T(), table::k_TableColumnHeaders, 1);
    const int32_t some[] = {1, 2};
    ASSERT_EQ(Op(UI_delete_columns_by_index_Op, 2, some), 0);
    EXPECT_EQ(Names(a::kColumnNames), "c0 c3");
    EXPECT_EQ(Labels(), "c0 c3");
    // The arrays with one entry per column must shrink with the names, or later columns would read
    // the widths of deleted ones.
    EXPECT_EQ(Ints(a::kColumnWidths).size(), 2u);
    EXPECT_EQ(Ints(table::k_InitColumnWidths).size(), 2u);
    EXPECT_EQ(Int(table::k_TableColumnHeaders), 1);
    // Indexes count the columns as they stand now: c3 has closed up from 3 to 1.
    const int32_t rest[] = {0, 1};
    ASSERT_EQ(Op(UI_delete_columns_by_index_Op, 2, rest), 0);
    EXPECT_EQ(table::Columns(T()), 0);
    EXPECT_EQ(table::Count(T(), table::k_Table), 0) << "the store is empty";
    EXPECT_EQ(Int(table::k_TableColumnHeaders), 0);
    EXPECT_EQ(Names(a::kRowNames), "r") << "the rows stay";
}

TEST_F(TableEdits, AComponentInADeletedRowStaysAChildOffScreen) {
    ASSERT_EQ(CreateRows(3), 0);
    const DBHandle button = ui_testing::component(device, "b");
    // Written straight into the cell record, so the placing that normally follows must be asked
    // for. Only then has the button a position that the deletion can take away.
    table::table_cell(T(), 1, 0)->component = button;
    table::table_place_cell_components(T(), true);
    ui_testing::run_until_idle();
    const char* names[] = {"r1"};
    ASSERT_EQ(Op(UI_delete_rows_Op, 1, names), 0);
    // The same handle as before, so the button was neither destroyed nor made again under its
    // name.
    EXPECT_EQ(ui_testing::component(device, "b"), button) << "not destroyed";
    EXPECT_EQ(_ui_attr_retrieve_int(button, a::k_X), UI_UNPLACED);
    EXPECT_EQ(_ui_attr_retrieve_int(button, a::k_Y), UI_UNPLACED);
    // The remaining cells are searched as well, since closing up the rows must not carry the
    // button into another cell.
    for (int r = 0; r < table::Rows(T()); ++r) {
        EXPECT_NE(table::table_cell(T(), r, 0)->component, button);
    }
}

// After a deletion the focus, the anchor and the focus row start again at the first cell, nothing
// is entered, and the selections keep what remains.
TEST_F(TableEdits, ADeletionStartsThePositionsAgainAndTheSelectionsKeepWhatRemains) {
    ASSERT_EQ(CreateRows(5, "(t.SelectionPolicy 2)"), 0);
    table::table_cell(T(), 0, 0)->flags &= uint8_t(~table::kCellSensitive);
    table::SetInts(T(), a::k_SelectedItems, {3});
    // The items were stored directly, without the names being updated; this derives the selected
    // names from them, so that the two agree before the deletion.
    table::CellNamesFromItems(T());
    table::SetInt(T(), a::k_FocusItem, 4);
    table::SetInt(T(), table::k_FocusRow, 4);
    table::SetInt(T(), a::k_SelAnchorPos, 3);
    table::SetInt(T(), a::k_LastEnteredItemId, 4);
    const int32_t first[] = {0, 1};
    // Both rows lie before the selected r3, so its item falls from 3 to 1. The focus on r4 could
    // have moved to 2 in the same way but goes back to 0.
    ASSERT_EQ(Op(UI_delete_rows_by_index_Op, 2, first), 0);
    EXPECT_EQ(Int(a::k_FocusItem), 0);
    EXPECT_EQ(Int(table::k_FocusRow), 0);
    EXPECT_EQ(Int(a::k_SelAnchorPos), 0);
    EXPECT_EQ(Int(a::k_LastEnteredItemId), -1);
    EXPECT_EQ(Ints(a::k_SelectedItems), (std::vector<int32_t>{1}));
    // A selected cell is named by its row and column together, here r3 and c.
    EXPECT_EQ(Names(a::k_SelectedNames), "r3 c");
}

// A browse Table whose selected cells all went selects its first sensitive cell, or the first cell
// when none is sensitive; a mixed value stays through a row deletion (and keeps the Table without a
// cell), while a column deletion applies the rule regardless.
TEST_F(TableEdits, TheBrowseRuleOfADeletionKeepsAMixedValue) {
    struct Case {
        const char* what;
        bool columns;
        bool insensitive; // every cell
        bool mixed;
        std::vector<int32_t> selected;
    };
    // The chosen cell (r2, c2) is item 8 and goes with either deletion. Cell 0 is insensitive
    // throughout, so the first sensitive cell is item 1, and a result of 0 can only come from the
    // fallback when no cell is sensitive.
    const Case cases[] = {
        {"rows", false, false, false, {1}},
        {"rows, nothing sensitive", false, true, false, {0}},
        {"rows, mixed", false, false, true, {}},
        {"columns, mixed", true, false, true, {1}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(CreateGrid(3, 3, "(t.SelectionPolicy 2)"), 0);
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col) {
                if (c.insensitive || (r == 0 && col == 0)) {
                    table::table_cell(T(), r, col)->flags &= uint8_t(~table::kCellSensitive);
                }
            }
        }
        // One cell takes two entries, the row name and then the column name, hence the count of 2.
        const char* chosen[] = {"r2", "c2"};
        ASSERT_EQ(ui_modify(device.c_str(), "t", a::k_SelectedNames, 2, chosen, 0), 0);
        if (c.mixed) {
            ASSERT_EQ(ui_modify(device.c_str(), "t", a::k_MixedValue, 1, 0), 0);
        }
        // Index 2 is the last row as well as the last column of the 3 by 3 grid, so one list
        // serves both operations.
        const int32_t gone[] = {2};
        ASSERT_EQ(Op(c.columns ? UI_delete_columns_by_index_Op : UI_delete_rows_by_index_Op, 1, gone), 0);
        EXPECT_EQ(Ints(a::k_SelectedItems), c.selected) << c.what;
        // The column deletion selects a cell but leaves the mixed value at 1, so the two may stand
        // side by side afterwards.
        EXPECT_EQ(Int(a::k_MixedValue), c.mixed ? 1 : 0) << c.what;
        TearDown();
    }
}

// Cell and column access.

// A column's label and visibility are laid out as the whole arrays would be.
TEST_F(TableEdits, AColumnsLabelAndVisibilityTakeTheirPlaceInTheLayout) {
    ASSERT_EQ(CreateGrid(2, 3), 0);
    // Asks the Table at each call, so a rectangle shows the layout at that moment. `first` and
    // `second` are copies kept for comparison.
    auto rect = [](int32_t position) {
        ui_krn_rect r{0, 0, 0, 0};
        table::table_item_rect(T(), position, false, &r);
        return r;
    };
    const ui_krn_rect first = rect(0);
    // Column names alone bring no headers. The label set next, on a single column, is enough to
    // switch them on.
    ASSERT_EQ(Int(table::k_TableColumnHeaders), 0);
    ASSERT_EQ(Op(UI_column_index_modify_Op, 2, a::kLabel, u"Heading", 0), 0);
    EXPECT_EQ(Int(table::k_TableColumnHeaders), 1);
    EXPECT_GT(rect(0).y, first.y) << "the rows move below the column headers";
    // Taken after the headers appear and before the column is hidden, so the shift checked below
    // comes from the hiding alone.
    const ui_krn_rect second = rect(1);
    ASSERT_EQ(Op(UI_column_index_modify_Op, 0, a::kVisible, 0, 0), 0);
    // A hidden column keeps its index but takes no width: position 1 is still the second column
    // and now starts where position 0 does.
    EXPECT_EQ(rect(1).x, rect(0).x);
    EXPECT_LT(rect(1).x, second.x) << "the second column takes the hidden first column's place";
}

TEST_F(TableEdits, ColumnWidthsAreCheckedAndAFailedListKeepsWhatCameBefore) {
    ASSERT_EQ(CreateColumns(2), 0);
    struct Case {
        int32_t width;
        const char* said; // null: accepted
    };
    // The cases sit on both sides of each limit. kContentWidth is negative too, yet accepted as a
    // special value, while -1 is refused.
    const Case cases[] = {
        {512, nullptr},
        {513, "Table ColumnModify: _Width must be <= 512, modifying Table: "},
        {table::kContentWidth, nullptr},
        {-1, "Table ColumnModify: _Width must be >= 0, modifying Table: "},
    };
    for (const Case& c : cases) {
        int status = 0;
        const std::string err = Captured([&] {
            // Attributes are applied in the order of the list. The label comes before the width,
            // so it is already set when a bad width ends the call with -1.
            status = Op(UI_column_index_modify_Op, 1, a::kLabel, u"New", a::k_Width, c.width, 0);
        });
        int32_t width = 0;
        ASSERT_EQ(Op(UI_column_index_inquire_Op, 1, a::k_Width, &width, 0), 0);
        char16_t* label = nullptr;
        ASSERT_EQ(Op(UI_column_index_inquire_Op, 1, a::kLabel, &label, 0), 0);
        if (c.said == nullptr) {
            EXPECT_EQ(status, 0) << c.width;
            EXPECT_EQ(width, c.width == table::kContentWidth ? width : c.width);
            EXPECT_EQ(std::u16string(label), u"New");
        } else {
            EXPECT_EQ(status, -1) << c.width;
            EXPECT_NE(err.find(c.said), std::string::npos) << err;
            EXPECT_EQ(std::u16string(label), u"New") << "the label before the bad width stays";
        }
        // An inquired string belongs to the caller and has to be released.
        _ui_attr_free(a::kLabel, &label, 0);
        // The label goes back to c1, so that "New" in the next case can only come from that case's
        // own call.
        ASSERT_EQ(Op(UI_column_index_modify_Op, 1, a::kLabel, u"c1", 0), 0);
    }
    // Renaming to a name already in use still returns 0, so a caller sees only from the names that
    // nothing happened.
    EXPECT_EQ(Op(UI_column_modify_Op, "c0", a::k_Name, "c1", 0), 0);
    EXPECT_EQ(Names(a::kColumnNames), "c0 c1") << "a name in use is left alone";
    // A free name is taken, and the rest of the list is applied with it.
    EXPECT_EQ(Op(UI_column_modify_Op, "c0", a::k_Name, "first", a::kForegroundColor, 4, 0), 0);
    EXPECT_EQ(Names(a::kColumnNames), "first c1");
    EXPECT_EQ(Labels(), "c0 c1") << "the renamed column keeps its cells";
    EXPECT_EQ(Ints(a::k_ColumnForegroundColors), (std::vector<int32_t>{4, -1}));
}

TEST_F(TableEdits, ACellTakesItsAttributesAndItsComponentMoves) {
    ASSERT_EQ(Create("(t.RowNames \"r0\" \"r1\" \"r2\") (t.ColumnNames \"c0\" \"c1\" \"c2\") (t.ColumnWidths 4 4 4)"),
              0);
    ASSERT_EQ(Op(UI_add_component_Op, "push", int(UI_CLASS_PUSH_BUTTON)), 0);
    const DBHandle push = _ui_krn_find_instance(_ui_krn_get_device_value(T()), "push");
    // The component is given by its name, while the cell keeps the handle found under that name.
    ASSERT_EQ(Op(UI_cell_index_modify_Op, 2, 2, a::kComponent, "push", 0), 0);
    EXPECT_EQ(table::table_cell(T(), 2, 2)->component, push);
    ASSERT_EQ(Op(UI_cell_index_modify_Op, 0, 1, a::kComponent, "push", a::kLabel, u"x", a::kSensitive, 0,
                 a::kRightOffset, 7, 0),
              0);
    EXPECT_EQ(table::table_cell(T(), 0, 1)->component, push);
    EXPECT_EQ(table::table_cell(T(), 2, 2)->component, DB_NULL_HANDLE) << "a component sits in one cell";
    char* component = nullptr;
    char16_t* label = nullptr;
    // The starting values 7 and 0 differ from the expected 0 and 7, so the check fails if the
    // inquiry leaves either untouched.
    int32_t sensitive = 7;
    int32_t offset = 0;
    ASSERT_EQ(Op(UI_cell_index_inquire_Op, 0, 1, a::kComponent, &component, a::kLabel, &label, a::kSensitive,
                 &sensitive, a::kRightOffset, &offset, 0),
              0);
    // The inquiry turns the handle back into the name, in a string that is released below like the
    // label.
    EXPECT_STREQ(component, "push");
    EXPECT_EQ(std::u16string(label), u"x");
    EXPECT_EQ(sensitive, 0);
    EXPECT_EQ(offset, 7);
    _ui_attr_free(a::kComponent, &component, 0);
    _ui_attr_free(a::kLabel, &label, 0);

    struct Case {
        std::function<int()> modify;
        const char* said;
    };
    // Each list sets a good label first and then fails on its second attribute: an unknown
    // component, an unknown menu, an offset just above 255, and an attribute that cells do not
    // have.
    const Case cases[] = {
        {[] { return Op(UI_cell_index_modify_Op, 1, 1, a::kLabel, u"y", a::kComponent, "nobody", 0); },
         "Table CellModify: " },
        {[] { return Op(UI_cell_index_modify_Op, 1, 1, a::kLabel, u"y", a::kPopupMenu, "nowhere", 0); },
         "has no MenuPane named nowhere"},
        {[] { return Op(UI_cell_index_modify_Op, 1, 1, a::kLabel, u"y", a::kTopOffset, 256, 0); },
         "must be 0 to 255"},
        {[] { return Op(UI_cell_index_modify_Op, 1, 1, a::kLabel, u"y", a::k_Width, 3, 0); },
         "Table CellModify: Cannot modify _Width"},
    };
    for (const Case& c : cases) {
        int status = 0;
        const std::string err = Captured([&] { status = c.modify(); });
        EXPECT_EQ(status, -1);
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        const char16_t* label = table::table_cell(T(), 1, 1)->label;
        EXPECT_EQ(std::u16string(label != nullptr ? label : u""), u"y") << "the label before the fault stays";
        // Clears the label again, so that each "y" is the work of its own case. The cell then
        // holds a null pointer, which is why the read above allows for null.
        ASSERT_EQ(Op(UI_cell_index_modify_Op, 1, 1, a::kLabel, u"", 0), 0);
        EXPECT_EQ(table::table_cell(T(), 1, 1)->label, nullptr);
    }
    const std::string err = Captured([&] {
        EXPECT_EQ(Op(UI_cell_index_inquire_Op, 0, 0, a::k_Width, &offset, 0), -1);
    });
    EXPECT_NE(err.find("Table CellInquire: Cannot inquire _Width"), std::string::npos) << err;
}

TEST_F(TableEdits, AStaleCellMenuInquiresAsEmptyAndIsForgotten) {
    ASSERT_EQ(CreateRows(1), 0);
    // Written directly into the cell to stand for a menu that is gone, since an operation takes a
    // menu by name and refuses an unknown one.
    table::table_cell(T(), 0, 0)->popup_menu = DBHandle(0x7ffffff0u);
    char* menu = nullptr;
    ASSERT_EQ(Op(UI_cell_index_inquire_Op, 0, 0, a::kPopupMenu, &menu, 0), 0);
    EXPECT_STREQ(menu, "");
    _ui_attr_free(a::kPopupMenu, &menu, 0);
    // The inquiry also changes the cell: having found no menu behind the handle, it resets the
    // field to null.
    EXPECT_EQ(table::table_cell(T(), 0, 0)->popup_menu, DB_NULL_HANDLE);
}

TEST_F(TableEdits, ANewColumnTakesItsMenusWhenTheyExist) {
    // Create only builds a Dialog, and this test needs a MenuPane beside it. Setting `device` and
    // `made` here the same way keeps T(), Op and TearDown working.
    device = "edits" + std::to_string(++made);
    ASSERT_EQ(ui_testing::create_device(device, "(Dialog " + device + " (Components (Table t)) (Resources (.Layout "
                                                "(Grid (Rows 1) (Cols 1) t)) (t.RowNames \"r\") (t.ColumnNames \"c\") "
                                                "(t.ColumnWidths 4))) (MenuPane m (Components (PushButton p)) "
                                                "(Resources))"),
              0);
    // An unknown menu does not fail an insertion: it still returns 0 and adds the column, whereas
    // modifying a cell with an unknown menu returns -1.
    ASSERT_EQ(Op(UI_insert_column_by_index_Op, 0, "n", a::kPopupMenu, "m", a::k_ChildMenu, "nowhere", 0), 0);
    char* popup = nullptr;
    char* child = nullptr;
    ASSERT_EQ(Op(UI_column_index_inquire_Op, 1, a::kPopupMenu, &popup, a::k_ChildMenu, &child, 0), 0);
    EXPECT_STREQ(popup, "m");
    EXPECT_STREQ(child, "") << "a name of no menu pane is passed over";
    _ui_attr_free(a::kPopupMenu, &popup, 0);
    _ui_attr_free(a::k_ChildMenu, &child, 0);
    // The old column has an entry as well, although only the new one was given a menu, so the
    // array still matches the columns by index.
    EXPECT_EQ(Ints(table::k_ColumnPopupMenus).size(), 2u);
}

} // namespace
