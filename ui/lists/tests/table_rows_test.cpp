// One row's properties through inquiry and modification lists, the cell texts of whole rows and
// columns, and column widths turned back into characters or fitted to their contents.
#include "ui/lists/tests/table_edit_fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

namespace {

using namespace table_edits;
namespace a = uiattr;

// Takes over a text handed out by an inquiry: the characters are copied before the buffer is
// freed, so the caller's pointer must not be used again. A null text gives an empty string.
std::u16string Owned(char16_t* text) {
    std::u16string out = text != nullptr ? text : u"";
    freemem(text);
    return out;
}

TEST_F(TableEdits, ARowAnswersItsProperties) {
    ASSERT_EQ(CreateGrid(3, 2, "(t.RowSelectionPolicy 3) (t.RowLabels \"One\" \"Two\" \"Three\")"), 0);
    table::SetInts(T(), a::k_SelectedRows, {1});
    // Attributes and values alternate until a 0 stands in an attribute's place: the first 0 is the
    // value of kVisible, the second ends the list.
    ASSERT_EQ(Op(UI_row_index_modify_Op, 1, a::kForegroundColor, 4, a::kVisible, 0, 0), 0);
    char16_t* label = nullptr;
    char* name = nullptr;
    // The starting values differ from the expected 0, 1, 1 and 4, so an attribute the inquiry left
    // unwritten would show.
    int32_t visible = -1;
    int32_t selected = -1;
    int32_t index = -1;
    int32_t foreground = 0;
    ASSERT_EQ(Op(UI_row_index_inquire_Op, 1, a::kLabel, &label, a::k_Name, &name, a::kVisible, &visible, a::k_Selected,
                 &selected, a::k_Index, &index, a::kForegroundColor, &foreground, 0),
              0);
    EXPECT_EQ(Owned(label), u"Two");
    EXPECT_STREQ(name, "r1");
    // The name is the caller's to free, as the label was in Owned, and is given back only after
    // the comparison.
    freemem(name);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(foreground, 4);
    // Past the last row: -1 and no message of the Table's own (the call's failure is reported).
    std::string err = Captured([&] { EXPECT_EQ(Op(UI_row_index_inquire_Op, 3, a::k_Index, &index, 0), -1); });
    EXPECT_EQ(err.find("Table"), std::string::npos) << err;
    // Row 0 exists, so it is the attribute that fails: a row does not answer k_Width, and unlike
    // the bad index this brings the Table's own message.
    err = Captured([&] { EXPECT_EQ(Op(UI_row_index_inquire_Op, 0, a::k_Width, &index, 0), -1); });
    EXPECT_NE(err.find("Table RowInquire: Cannot inquire"), std::string::npos) << err;
}

TEST_F(TableEdits, ARowModificationWalksItsListInOrder) {
    struct Case {
        const char* what;
        std::function<int()> modify;
        int status;
        const char* names;    // the row names after it
        const char* message;  // in the messages, or "" for none
        std::u16string label; // row 0's label after it
    };
    // Two kinds of refusal are kept apart. A bad name is reported but the call still returns 0,
    // while an attribute that fails returns -1 and ends the walk: in the fourth case "First" is
    // already stored when k_Width fails, and the name "x" behind it is not reached.
    const Case cases[] = {
        {"a name another row has is reported and kept",
         [] { return Op(UI_row_index_modify_Op, 0, a::k_Name, "r1", 0); }, 0, "r0 r1 r2",
         "already contains a row named r1", u""},
        {"an empty name is reported", [] { return Op(UI_row_index_modify_Op, 0, a::k_Name, "", 0); }, 0, "r0 r1 r2",
         "Table RowModify: Row name is NULL for Table", u""},
        {"a new name", [] { return Op(UI_row_modify_Op, "r2", a::k_Name, "last", 0); }, 0, "r0 r1 last", "", u""},
        {"a failing attribute keeps those before it",
         [] { return Op(UI_row_index_modify_Op, 0, a::kLabel, u"First", a::k_Width, 3, a::k_Name, "x", 0); }, -1,
         "r0 r1 r2", "Table RowModify: Cannot modify", u"First"},
        {"a message id without text", [] { return Op(UI_row_index_modify_Op, 0, a::k_LabelMsgID, 0, 0); }, -1,
         "r0 r1 r2", "Cannot find message id 00000000", u""},
    };
    for (const Case& c : cases) {
        // Each case needs a grid untouched by the one before, hence the TearDown at the end of the
        // loop. The test framework calls it once more after the body, so it must stand being
        // called twice in a row.
        ASSERT_EQ(CreateGrid(3, 2), 0);
        int status = 0;
        const std::string err = Captured([&] { status = c.modify(); });
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(Names(a::kRowNames), c.names) << c.what;
        // An empty expected message demands silence; searching for "" would succeed in whatever
        // was written.
        if (c.message[0] == 0) {
            EXPECT_EQ(err, "") << c.what;
        } else {
            EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
        }
        const char16_t* label = table::Wides(T(), a::kRowLabels)[0];
        EXPECT_EQ(std::u16string(label != nullptr ? label : u""), c.label) << c.what;
        TearDown();
    }
}

// A row's label and visibility are laid out as the whole arrays would be: the headers make room, the
// rows below a hidden one move up.
TEST_F(TableEdits, ARowsLabelAndVisibilityTakeTheirPlaceInTheLayout) {
    ASSERT_EQ(CreateGrid(3, 2), 0);
    // Cells are numbered row by row, so with 2 columns position 2 is the first cell of row 1. A
    // header is addressed by its flag combined with the row's index.
    auto rect = [](int32_t position) {
        ui_krn_rect r{0, 0, 0, 0};
        table::table_item_rect(T(), position, false, &r);
        return r;
    };
    const ui_krn_rect first = rect(0);
    const ui_krn_rect second = rect(2);
    ASSERT_GT(second.y, first.y);
    ASSERT_EQ(Op(UI_row_index_modify_Op, 1, a::kLabel, u"A row heading", 0), 0);
    EXPECT_EQ(Int(table::k_TableRowHeaders), 1);
    EXPECT_GT(rect(0).x, first.x) << "the cells move right of the row headers";
    // The header column ends exactly where the first cell of the same row begins, without a gap or
    // overlap.
    EXPECT_EQ(rect(table::kRowHeader | 1).x + rect(table::kRowHeader | 1).width, rect(2).x);
    ASSERT_EQ(Op(UI_row_index_modify_Op, 0, a::kVisible, 0, 0), 0);
    EXPECT_EQ(rect(2).y, first.y) << "the second row takes the hidden first row's place";
}

TEST_F(TableEdits, ARowsSelectedStateFollowsTheRowPolicy) {
    ASSERT_EQ(CreateGrid(3, 2, "(t.RowSelectionPolicy 2)"), 0);
    ASSERT_EQ(Names(a::k_SelectedRowNames), "r0");
    EXPECT_EQ(Op(UI_row_index_modify_Op, 0, a::k_Selected, 0, 0), -1) << "browse keeps its one row";
    EXPECT_EQ(Names(a::k_SelectedRowNames), "r0");
    // Under browse, choosing another row is the way to move the selection: r2 replaces r0 in the
    // same call.
    EXPECT_EQ(Op(UI_row_index_modify_Op, 2, a::k_Selected, 1, 0), 0);
    EXPECT_EQ(Names(a::k_SelectedRowNames), "r2");
    // A colour from -1 to 255 is stored (both mean none).
    EXPECT_EQ(Op(UI_row_index_modify_Op, 1, a::kBackgroundColor, 255, 0), 0);
    // One row's colour leaves an array with an entry for every row, -1 for the two that were not
    // given one.
    EXPECT_EQ(Ints(a::k_RowBackgroundColors), (std::vector<int32_t>{-1, 255, -1}));
}

TEST_F(TableEdits, WholeRowsAndColumnsTakeTheirCellTexts) {
    ASSERT_EQ(CreateGrid(2, 2), 0);
    // A column's text is split at newlines and a row's at tabs; parts beyond the last cell are
    // dropped without an error.
    EXPECT_EQ(Op(UI_set_column_cell_labels_Op, "c1", u"top\nbottom\nlost"), 0);
    EXPECT_EQ(Labels(), "r0c0 top r1c0 bottom") << "the third line has no row";
    EXPECT_EQ(Op(UI_set_row_cell_labels_Op, "r0", u"a\tb\tc"), 0);
    EXPECT_EQ(Labels(), "a b r1c0 bottom");
    EXPECT_EQ(Op(UI_set_row_cell_labels_Op, "r1", u"\tonly"), 0);
    EXPECT_EQ(Labels(), "a b - only") << "an empty part leaves its cell without a label";
    const std::string err = Captured([&] { EXPECT_EQ(Op(UI_set_row_cell_labels_Op, "r9", u"x"), -1); });
    EXPECT_NE(err.find("does not contain a row named r9"), std::string::npos) << err;
}

TEST_F(TableEdits, PixelWidthsBecomeCharactersRounded) {
    ASSERT_EQ(CreateGrid(1, 3), 0);
    const int w = table::CharWidth(T());
    const int s = table::Int(T(), table::k_TableHorzSpacing);
    // With a character 1 pixel wide, the half character added below would be a whole one and
    // rounding would go untested.
    ASSERT_GT(w, 1);
    // A width in pixels is its characters times w plus the spacing on both sides. With w 7, the
    // second entry has 4 pixels more than 5 characters need, over half of one, and becomes 6. A
    // width of 0 stays 0 although the spacing taken from it would leave less than nothing.
    const int32_t pixels[] = {5 * w + 2 * s, 5 * w + 2 * s + (w + 1) / 2, 0};
    table::table_store_column_widths(T(), pixels, 3);
    EXPECT_EQ(Ints(a::kColumnWidths), (std::vector<int32_t>{5, 6, 0}));
}

TEST_F(TableEdits, AColumnIsFittedToItsContentsWhenForcedOrNarrower) {
    ASSERT_EQ(CreateGrid(2, 2), 0);
    // Setting the label does not widen the column by itself, which the ASSERT_LT below makes sure
    // of; otherwise there would be nothing to fit.
    ASSERT_EQ(Op(UI_set_column_cell_labels_Op, "c0", u"a rather long label\nx"), 0);
    const int contents = table::ContentWidth(T(), 0);
    const int before = Ints(table::k_InitColumnWidths)[0];
    ASSERT_LT(before, contents);
    EXPECT_EQ(table::table_fit_column_width(T(), 0, false), 0);
    EXPECT_EQ(Ints(table::k_InitColumnWidths)[0], contents) << "narrower than its contents: fitted";
    // Wider than its contents: left alone without force, fitted with it.
    ASSERT_EQ(Op(UI_column_index_modify_Op, 1, a::k_Width, 30, 0), 0);
    const int wide = Ints(table::k_InitColumnWidths)[1];
    // The call returns 0 whether or not it changed the width, so only the stored width tells the
    // two outcomes apart.
    EXPECT_EQ(table::table_fit_column_width(T(), 1, false), 0);
    EXPECT_EQ(Ints(table::k_InitColumnWidths)[1], wide);
    EXPECT_EQ(table::table_fit_column_width(T(), 1, true), 0);
    EXPECT_EQ(Ints(table::k_InitColumnWidths)[1], table::ContentWidth(T(), 1));
    // The fitted pixel width also reaches the public widths, which count characters: the 30 set
    // above must have shrunk.
    EXPECT_LT(Ints(a::kColumnWidths)[1], 30);
    EXPECT_EQ(table::table_fit_column_width(T(), 2, true), -1) << "no such column";
}

} // namespace
