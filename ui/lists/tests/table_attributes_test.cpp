// The Table's attributes: what a managed Table refuses, the counts and widths checked before a
// modification, the effects of new labels and names, and the answers of inquiry.
#include "ui/lists/tests/table_edit_fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

namespace {

using namespace table_edits;
namespace a = uiattr;

// Rows is another name for VisibleRows in both directions. The inquiry gives the 5 rows in view
// and not the 8 rows of the grid, and the refusal of a change to Rows speaks of VisibleRows.
// VisibleRows must still be 5 after both refusals.
TEST_F(TableEdits, AManagedTableOfFixedSizeKeepsItsShape) {
    ASSERT_EQ(CreateGrid(8, 2), 0);
    int32_t rows = 0;
    ASSERT_EQ(ui_inquire(device.c_str(), "t", a::kRows, &rows, 0), 0);
    EXPECT_EQ(rows, Int(a::kVisibleRows)) << "Rows answers VisibleRows";
    std::string err = Captured([&] { EXPECT_EQ(ui_modify(device.c_str(), "t", a::kRows, 3, 0), -1); });
    EXPECT_NE(err.find("Cannot modify VisibleRows after managing Table"), std::string::npos) << err;
    err = Captured([&] { EXPECT_EQ(ui_modify(device.c_str(), "t", a::kAttachTop, 0, 0), -1); });
    EXPECT_NE(err.find("Cannot modify AttachTop after managing Table"), std::string::npos) << err;
    EXPECT_EQ(Int(a::kVisibleRows), 5);
    // A resizeable Table takes it and grows to the new rows.
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::kResizeable, 1, 0), 0);
    // The height is read after Resizeable is set, so the growth compared below comes from the
    // change of 5 to 7 rows alone.
    const int height = Int(a::k_Height);
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::kRows, 7, 0), 0);
    EXPECT_EQ(Int(a::kVisibleRows), 7);
    EXPECT_GT(Int(a::k_Height), height);
}

// Two ways lead to the same check: table_validate called directly, which must give the expected
// words, and ui_modify, which must end with the same status. The grid has 2 rows and 3 columns, so
// a full column array has 3 values and a full row array 2.
TEST_F(TableEdits, ArraysAndWidthsAreCheckedBeforeTheyAreStored) {
    struct Case {
        int attribute;
        std::vector<int32_t> values;
        std::vector<const char*> messages; // every one reported; none: accepted
    };
    // The kernel refuses a count that does not match its names before the Table sees it; the Table's
    // own check gives its words for the callers that reach it directly.
    const Case cases[] = {
        {a::kColumnWidths, {10, 600, -5}, {"ColumnWidths [1] must be <= 512", "ColumnWidths [2] must be >= 0"}},
        {a::kColumnWidths, {513, 4, 4}, {"ColumnWidths [0] must be <= 512"}},
        {a::kColumnWidths, {-32768, 0, 512}, {}},
        {a::kColumnWidths, {4, 4}, {"Number of: ColumnWidths, does not match number of: ColumnNames, modifying Table"}},
        {a::kColumnResizings, {}, {"Number of: ColumnResizings, does not match number of: ColumnNames"}},
        {a::k_ColumnVisibilities, {}, {}},
        {a::k_RowVisibilities, {1}, {"Number of: _RowVisibilities, does not match number of: RowNames"}},
        {a::k_RowForegroundColors, {3, 3}, {}},
    };
    // In the first case the count is right, 3 for 3 columns, and both 600 and -5 must be reported
    // with their index: the check does not stop at the first bad value. -32768 passes although it
    // is negative, because as a column width it means as wide as the contents. An empty array
    // passes for _ColumnVisibilities but not for ColumnResizings.
    for (const Case& c : cases) {
        ASSERT_EQ(CreateGrid(2, 3), 0);
        const std::vector<int32_t> before = Ints(c.attribute);
        int status = 0;
        const std::string err = Captured([&] {
            status = table::table_validate(T(), c.attribute, intptr_t(c.values.data()), int(c.values.size()));
        });
        EXPECT_EQ(status, c.messages.empty() ? 0 : -1) << err;
        for (const char* message : c.messages) {
            EXPECT_NE(err.find(message), std::string::npos) << message << " in " << err;
        }
        // Through the application's call: refused ones leave the array as it was.
        Captured([&] {
            // The text is captured and dropped here because a count may be refused in other words
            // before the Table's check runs. What must agree is the status.
            EXPECT_EQ(ui_modify(device.c_str(), "t", c.attribute, int(c.values.size()), c.values.data(), 0), status);
        });
        // An accepted array may differ from the one before, so only refused cases are compared.
        if (status != 0) {
            EXPECT_EQ(Ints(c.attribute), before);
        }
        // TearDown is called by hand so that the next case starts without the old dialog. The grid
        // created after the loop is left to the call the framework makes itself.
        TearDown();
    }
    ASSERT_EQ(CreateGrid(2, 3), 0);
    // -1 and 513 are the nearest values outside the accepted range of 0 to 512.
    for (const int width : {-1, 513}) {
        const std::string err = Captured([&] {
            EXPECT_EQ(ui_modify(device.c_str(), "t", a::kDefaultColumnWidth, width, 0), -1);
        });
        EXPECT_NE(err.find(width < 0 ? "DefaultColumnWidth must be >= 0" : "DefaultColumnWidth must be <= 512"),
                  std::string::npos)
            << err;
    }
    // _ViewableNames is computed when it is inquired, so there is nothing to store and any
    // modification is refused.
    const std::string err = Captured([&] {
        const char* names[] = {"x"};
        EXPECT_EQ(ui_modify(device.c_str(), "t", a::k_ViewableNames, 1, names, 0), -1);
    });
    EXPECT_NE(err.find("Cannot modify attribute <_ViewableNames>"), std::string::npos) << err;
}

TEST_F(TableEdits, LabelsTurnTheirHeadersOnAndNoLabelsOff) {
    ASSERT_EQ(CreateGrid(3, 2, "(t.RowLabels \"a\" \"b\" \"c\")"), 0);
    EXPECT_EQ(Int(table::k_TableRowHeaders), 1) << "labels from the resource show the headers";
    EXPECT_EQ(Int(table::k_TableColumnHeaders), 0);
    // A count of 0 with a null array takes the labels away. The array is not left empty: it is
    // filled up to one entry per row, so an index by row stays inside it, and the header flag goes
    // off all the same.
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::kRowLabels, 0, nullptr, 0), 0);
    EXPECT_EQ(Int(table::k_TableRowHeaders), 0);
    ASSERT_EQ(table::Count(T(), a::kRowLabels), 3) << "one empty label per row";
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(std::u16string(table::Wides(T(), a::kRowLabels)[r]), u"");
    }
    const char16_t* columns[] = {u"First", u"Second"};
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::kColumnLabels, 2, columns, 0), 0);
    EXPECT_EQ(Int(table::k_TableColumnHeaders), 1);
    EXPECT_GT(Int(table::k_TableColumnHeaderHeight), 0);
}

TEST_F(TableEdits, NewRowNamesClearEveryCellButARefusedListKeepsThem) {
    ASSERT_EQ(CreateGrid(2, 2, "(t.SelectionPolicy 3)"), 0);
    ASSERT_EQ(Op(UI_add_component_Op, "child", int(UI_CLASS_PUSH_BUTTON)), 0);
    ASSERT_EQ(Op(UI_cell_index_modify_Op, 1, 1, a::kComponent, "child", a::kHelpText, u"help", 0), 0);
    const char* pair[] = {"r1", "c1"};
    // Selected cells are named by pairs of row and column, so these two names are one cell. With
    // two columns, r1 and c1 give item 1 * 2 + 1 = 3, which also becomes the focus item.
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::k_SelectedNames, 2, pair, 0), 0);
    ASSERT_EQ(Int(a::k_FocusItem), 3);
    // A NULL name: refused, and the cells stay as they were.
    const char* broken[] = {"r0", nullptr};
    // The first name is good and the second is NULL. The whole list is checked before anything is
    // cleared, so labels and component must survive the refusal.
    const std::string err = Captured([&] { EXPECT_EQ(ui_modify(device.c_str(), "t", a::kRowNames, 2, broken, 0), -1); });
    EXPECT_NE(err.find("RowNames [1] is NULL, modifying Table"), std::string::npos) << err;
    EXPECT_EQ(Labels(), "r0c0 r0c1 r1c0 r1c1");
    EXPECT_NE(table::table_cell(T(), 1, 1)->component, DB_NULL_HANDLE);
    // New names: new, empty cells, and the positions and selections start again.
    const DBHandle child = ui_testing::component(device, "child");
    const char* fresh[] = {"n0", "n1", "n2"};
    // Three names over two columns make six cells, and Labels shows an empty one as a dash. The
    // handle of the button was fetched before this call because its cell no longer leads to it
    // afterwards.
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::kRowNames, 3, fresh, 0), 0);
    EXPECT_EQ(Labels(), "- - - - - -");
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(table::table_cell(T(), r, c)->component, DB_NULL_HANDLE);
            EXPECT_EQ(table::table_cell(T(), r, c)->help_text, nullptr);
        }
    }
    // The button itself lives on as a component of the dialog. It is only parked at X -32768,
    // where it is out of sight.
    EXPECT_EQ(table::Int(child, a::k_X), -32768) << "the component left its cell";
    EXPECT_EQ(Names(a::k_SelectedNames), "");
    EXPECT_EQ(Int(a::k_FocusItem), 0);
    EXPECT_EQ(Int(a::k_SelAnchorPos), 0);
}

TEST_F(TableEdits, InquiryAnswersWhatIsNotStored) {
    ASSERT_EQ(CreateGrid(8, 2, "(t.SelectionPolicy 3) (t.LockedRows 1)"), 0);
    ASSERT_EQ(Op(UI_row_index_modify_Op, 2, a::kVisible, 0, 0), 0);
    char** names = nullptr;
    int count = 0;
    // The caller owns what this inquiry returns: each name and the array holding them. The names
    // are freed one by one in the loop, and the array after them, since it is needed to reach
    // them.
    ASSERT_EQ(table::table_inquire(T(), a::k_ViewableNames, &names, &count), 0);
    std::string shown;
    for (int i = 0; i < count; ++i) {
        shown += (i > 0 ? " " : "") + std::string(names[i]);
        freemem(names[i]);
    }
    freemem(names);
    int first = 0;
    int last = 0;
    // The expected text is built from the range the Table reports, so the test does not depend on
    // how many rows fit. Row 0 is put in front by hand because it is locked, and row 2 is skipped
    // because it was hidden above.
    table::table_visible_rows(T(), &first, &last);
    std::string expected = "r0";
    for (int r = first; r <= last; ++r) {
        if (r != 2) {
            expected += " r" + std::to_string(r);
        }
    }
    EXPECT_EQ(shown, expected) << "the locked row, then the shown rows in view";
    // Mixed value: the cell selection cannot be read.
    ASSERT_EQ(ui_modify(device.c_str(), "t", a::k_MixedValue, 1, 0), 0);
    const std::string err = Captured([&] {
        char** selected = nullptr;
        int n = 0;
        EXPECT_EQ(ui_inquire(device.c_str(), "t", a::k_SelectedNames, &n, &selected, 0), -1);
    });
    EXPECT_NE(err.find("Cannot inquire attribute _SelectedNames, of component"), std::string::npos) << err;
    EXPECT_NE(err.find("mixed-value state"), std::string::npos);
}

TEST_F(TableEdits, TheResourceCheckReportsArraysThatDoNotMatchTheirNames) {
    ASSERT_EQ(CreateGrid(2, 2, "(t.HelpText \"Pick a cell\")"), 0);
    // SetInts writes to the store without the checks of ui_modify, which would refuse these
    // arrays. Now 3 colours stand against 2 rows and 1 flag against 2 columns, as badly matched
    // resources would leave them.
    table::SetInts(T(), a::k_RowForegroundColors, {1, 2, 3});
    table::SetInts(T(), a::kColumnResizables, {1});
    // The mismatches are reported but do not fail the call: it returns 0, and the 3 colours stay
    // as they are.
    const std::string err = Captured([&] { EXPECT_EQ(table::table_init_resource(T(), DB_NULL_HANDLE), 0); });
    EXPECT_NE(err.find("Number of: _RowForegroundColors, does not match number of: RowNames, for Table resource"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("Number of: ColumnResizables, does not match number of: ColumnNames, for Table resource"),
              std::string::npos)
        << err;
    EXPECT_EQ(Ints(a::k_RowForegroundColors).size(), 3u) << "reports only";
    // The help text of the resource must also be held in DefaultHelpText, because HelpText is
    // overwritten while the pointer is on a cell that has help of its own.
    const auto* help = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(T(), a::kDefaultHelpText));
    EXPECT_EQ(std::u16string(help != nullptr ? help : u""), u"Pick a cell");
}

} // namespace
