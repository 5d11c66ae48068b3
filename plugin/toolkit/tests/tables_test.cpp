// CKRZ_File against kormo's file-name parser and a scratch folder, and CKRZ_Dwgtable's snap of a
// dragged table to the tables of the current sheet and its preview outline.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/script.h"
#include "host/session.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/toolkit/dwgtable.h"
#include "plugin/toolkit/file_info.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using kormo::session;

constexpr int app_id = 7;

// Registering with kormo happens once for the suite, while each test attaches and detaches by
// itself. Since all tests share one session, TearDown also clears the current model, so that no
// test starts on the drawing of the one before.
class ToolkitTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tvq::testing::register_with_kormo(app_id); }
    void SetUp() override { ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0); }
    void TearDown() override {
        session().current = nullptr;
        tvq::detach_from_host();
    }
};

std::string u8(const char16_t* text) {
    return btk::u16::to_utf8(text);
}

TEST_F(ToolkitTables, FileInformation) {
    // The folder lies under the working directory and is not removed. Running again is harmless,
    // as create_directories accepts existing folders and the streams overwrite the files.
    std::filesystem::path dir = std::filesystem::current_path() / "charts";
    std::filesystem::create_directories(dir / "sub");
    // Only the numbered file exists. Asking for "std.tbl" without a version must still find it.
    std::ofstream(dir / "std.tbl.1") << "{}";
    std::ofstream(dir / "other.PRT") << "";
    const std::string d = dir.string();
    struct Case {
        std::string path;
        int status, kind;
        const char *folder, *file, *title, *extension;
        int version;
    };
    // A kind is given for missing files too, because it follows from the extension, whatever its
    // case: "PRT" and "prt" both give 2. A trailing number is moved out of the file name into the
    // version, so "name.prt.3" becomes "name.prt" with version 3. A folder gets kind 0 and the
    // extension "folder".
    const Case cases[] = {
        {d + "/std.tbl", 0, 84, "charts", "std.tbl", "std", "tbl", 0}, // a numbered version exists
        {d + "/none.tbl", OZM_TK_E_NOT_FOUND, 84, "charts", "none.tbl", "none", "tbl", 0},
        {d + "/sub", 0, 0, "charts", "sub", "sub", "folder", 0},
        {d + "/other.PRT", 0, 2, "charts", "other.PRT", "other", "PRT", 0},
        {d + "/name.prt.3", OZM_TK_E_NOT_FOUND, 2, "charts", "name.prt", "name", "prt", 3},
        {d + "/x.abc", OZM_TK_E_NOT_FOUND, 9999, "charts", "x.abc", "x", "abc", 0},
    };
    for (const Case& c : cases) {
        CKRZ_File::SFileInfo info;
        EXPECT_EQ(CKRZ_File::GetFileInfo(btk::u16::from_utf8(c.path).c_str(), &info), c.status) << c.path;
        EXPECT_EQ(info.iKind, c.kind) << c.path;
        // Only the last part of the folder is compared, since the rest depends on where the test
        // runs.
        EXPECT_EQ(std::filesystem::path(u8(info.szFolder)).filename().string(), c.folder) << c.path;
        EXPECT_EQ(u8(info.szFileName), c.file) << c.path;
        EXPECT_EQ(u8(info.szTitle), c.title) << c.path;
        EXPECT_EQ(u8(info.szExtension), c.extension) << c.path;
        EXPECT_EQ(info.iVersion, c.version) << c.path;
        // The exists flag must agree with the status: set when the call answers 0, clear
        // otherwise.
        EXPECT_EQ(info.bExists != 0, c.status == 0) << c.path;
    }
    // The host refuses a path that ends in a separator; the string split takes over.
    CKRZ_File::SFileInfo info;
    CKRZ_File::GetFileInfo(u"/charts/name.prt.3/", &info);
    EXPECT_EQ(u8(info.szExtension), "folder");
    // The slash and 259 letters make 260 characters, the longest path taken. One more gives
    // OZM_TK_LINE_TOO_LONG.
    std::u16string at_limit = u"/" + std::u16string(259, u'a');
    // No such file exists, so the call may well fail. The check is only that it does not fail for
    // length.
    EXPECT_NE(CKRZ_File::GetFileInfo(at_limit.c_str(), &info), OZM_TK_LINE_TOO_LONG);
    std::u16string over = at_limit + u"a";
    EXPECT_EQ(CKRZ_File::GetFileInfo(over.c_str(), &info), OZM_TK_LINE_TOO_LONG);
    CKRZ_File::SFileInfo split;
    // The plain split cuts at the last dot and knows no versions, so "3" becomes the extension and
    // "name.prt" the title. It also takes backslashes as separators.
    ASSERT_EQ(CKRZ_File::KRZ_FilenameParseEXE(u"C:\\charts\\name.prt.3", &split), 0);
    EXPECT_EQ(u8(split.szExtension), "3");
    EXPECT_EQ(u8(split.szTitle), "name.prt");
    EXPECT_EQ(u8(split.szFolder), "C:\\charts");
}

// The dragged table is 8 wide and 30 high and keeps a gap of 10 when it lands beside, above or
// below another. Its point is the upper left corner, with y growing upwards.
TEST_F(ToolkitTables, SnapToTheTablesOfTheSheet) {
    auto made = std::make_unique<kormo::Model>();
    made->kind = kormo::ModelKind::drawing;
    made->name = "SNAP_DRW";
    made->sheets = {{1, 1}, {2, 1}};
    kormo::Table t; // x 100..120, y 60..80; snap distance 5
    t.id = 1;
    t.origin[0] = 100;
    // The origin is the upper left corner, so a height of 20 below y 80 puts the bottom edge at
    // 60.
    t.origin[1] = 80;
    t.widths = {20};
    t.heights = {20};
    made->tables.push_back(t);
    t.id = 2;
    t.sheet = 2; // another sheet: never snapped to
    t.origin[0] = 0;
    t.origin[1] = 0;
    made->tables.push_back(t);
    // The session takes over the model, and made is empty from here on. The snap looks at the
    // current model, so it must be set.
    session().current = &session().models.add(std::move(made));
    struct Case {
        double x, y;
        int mode, status;
        double sx, sy;
    };
    // Below means 60 - 10 = 50, and beside means 120 + 10 = 130. Near a corner the point lands on
    // the corner itself, without a gap: (97, 83) is 3 away in both directions and goes to (100,
    // 80).
    const Case cases[] = {
        {110, 62, 0, 0, 100, 50},                  // near the bottom: a gap below, left-aligned
        {110, 62, 1, 0, 112, 50},                  // right-aligned: 120 - width 8
        {110, 78, 0, 0, 100, 80 + 30 + 10},        // near the top: above it
        {118, 70, 0, 0, 130, 80},                  // inside near the right edge: beside it
        {123, 70, 3, 0, 130, 60 + 30},             // right of it, bottom edges aligned
        {97, 83, 0, 0, 100, 80},                   // near the upper left corner
        {123, 57, 0, 0, 120, 60},                  // near the lower right corner
        {140, 140, 0, OZM_TK_NO_CHANGE, 140, 140}, // nothing near
        {2, -2, 0, OZM_TK_NO_CHANGE, 2, -2},       // the table of sheet 2
    };
    for (const Case& c : cases) {
        // The point is both input and output. When nothing is near it must come back unchanged,
        // which is why those rows repeat x and y.
        double p[3] = {c.x, c.y, 0};
        EXPECT_EQ(CKRZ_Dwgtable::SnapToSheetTables(p, 10, 8, 30, c.mode), c.status) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(p[0], c.sx) << c.x << "," << c.y << " mode " << c.mode;
        EXPECT_DOUBLE_EQ(p[1], c.sy) << c.x << "," << c.y << " mode " << c.mode;
    }
}

// Two tables of 20 × 20 and 30 × 10 on sheet 1, a format table beside them and one on sheet 2.
kormo::Model& move_drawing(const std::string& name) {
    auto made = std::make_unique<kormo::Model>();
    made->kind = kormo::ModelKind::drawing;
    made->name = name;
    made->sheets = {{1, 1}, {2, 1}};
    auto add = [&](int id, double w, double h, int sheet, bool from_format) {
        kormo::Table t;
        t.id = id;
        t.sheet = sheet;
        // Ids spread the tables out: table 1 starts at x 350, table 2 at 400, table 3 at 450, all
        // at y 300.
        t.origin[0] = 300 + id * 50;
        t.origin[1] = 300;
        t.widths = {w};
        t.heights = {h};
        t.from_format = from_format;
        made->tables.push_back(t);
    };
    add(1, 20, 20, 1, false);
    add(2, 30, 10, 1, false);
    add(3, 10, 10, 1, true);
    add(4, 10, 10, 2, false);
    kormo::Model& d = session().models.add(std::move(made));
    session().current = &d;
    return d;
}

// Each case picks tables 1 and 2 and then clicks. The tables are stacked downwards from the click
// with the gap handed to MoveTables.
TEST_F(ToolkitTables, MoveTablesStacksThemAtThePick) {
    struct Case {
        const char* what;
        std::string script;
        int mode_before, mode_after;
        double x1, y1, x2, y2; // upper left corners of tables 1 and 2 afterwards
    };
    // Table 1 is 20 high, so after a click at (50, 100) table 2 starts at 100 - 20 - 10 = 70.
    // Right-aligned, the widths 20 and 30 are taken off the cursor's x, giving 30 and 20. Button 2
    // only switches the alignment and the move waits for button 1, while button 4 ends the command
    // with both tables where they were.
    const Case cases[] = {
        {"one column, left edges at the cursor", "pick table 1\npick table 2\nmouse 1 50 100\n", 0, 0, 50,
         100, 50, 70},
        {"button 2 right-aligns", "pick table 1\npick table 2\nmouse 2 0 0\nmouse 1 50 100\n", 0, 1, 30, 100,
         20, 70},
        {"a stored single-table mode becomes a column", "pick table 1\npick table 2\nmouse 1 50 100\n", 4, 0,
         50, 100, 50, 70},
        {"button 4 moves nothing", "pick table 1\npick table 2\nmouse 4 50 100\n", 0, 0, 350, 300, 400, 300},
    };
    for (const Case& c : cases) {
        // The index of the case in the name gives each case a fresh drawing, so no case sees
        // tables moved by an earlier one.
        kormo::Model& d = move_drawing(std::string("MOVE_DRW_") + std::to_string(&c - cases));
        // The mode is static and survives from call to call, so each case sets its own start value
        // and checks what the call leaves behind.
        CKRZ_Dwgtable::s_iMode = c.mode_before;
        session().script = kormo::Script::parse(c.script, "move.script");
        EXPECT_EQ(CKRZ_Dwgtable::MoveTables(10), 0) << c.what;
        // An unused line in the script would mean that the command ended before it took all the
        // picks and clicks.
        EXPECT_TRUE(session().script.at_end()) << c.what;
        EXPECT_EQ(CKRZ_Dwgtable::s_iMode, c.mode_after) << c.what;
        EXPECT_DOUBLE_EQ(d.tables[0].origin[0], c.x1) << c.what;
        EXPECT_DOUBLE_EQ(d.tables[0].origin[1], c.y1) << c.what;
        EXPECT_DOUBLE_EQ(d.tables[1].origin[0], c.x2) << c.what;
        EXPECT_DOUBLE_EQ(d.tables[1].origin[1], c.y2) << c.what;
    }
    // The format's table and the table of another sheet cannot be picked: the user gives up.
    kormo::Model& refused = move_drawing("MOVE_DRW_REFUSED");
    // The refused pick leaves the command waiting, and only the escape that follows ends it, with
    // OZM_TK_USER_ABORT.
    for (const char* script : {"pick table 3\nescape\n", "pick table 4\nescape\n"}) {
        session().script = kormo::Script::parse(script, "move.script");
        EXPECT_EQ(CKRZ_Dwgtable::MoveTables(10), OZM_TK_USER_ABORT) << script;
        EXPECT_TRUE(session().script.at_end()) << script;
    }
    // Table 3 still lies at 300 + 3 * 50 = 450.
    EXPECT_DOUBLE_EQ(refused.tables[2].origin[0], 450);
}

TEST_F(ToolkitTables, RowSelectionsAndHighlightedRows) {
    kormo::Model& d = move_drawing("ROW_DRW");
    // Table 2 becomes two columns by three rows, so that a third row exists and the highlighted
    // row has two cells.
    d.tables[1].widths = {10, 10};
    d.tables[1].heights = {5, 5, 5};
    OzmDwgtable table{OZM_TYPE_DRAWING_TABLE, 2, kormo::handle_of(&d)};
    OzmSelection whole = nullptr;
    ASSERT_EQ(OzmSelectionAlloc(nullptr, &table, &whole), 0);
    OzmModelitem item{};
    int row = 0;
    // A selection of the whole table carries no row, and that is refused instead of being read as
    // some first row.
    EXPECT_EQ(CKRZ_Dwgtable::CSelection::TableRowGetModelitemAndRow(whole, &item, &row), OZM_TK_BAD_INPUTS);
    OzmSelection third = nullptr;
    // The row is set on a copy, which leaves the whole-table selection as it was.
    ASSERT_EQ(OzmSelectionCopy(whole, &third), 0);
    // The host counts rows from 0 and the toolkit from 1, so row 2 set here is read back as row 3.
    ASSERT_EQ(OzmSelectionTablerowSet(third, 2), 0);
    ASSERT_EQ(CKRZ_Dwgtable::CSelection::TableRowGetModelitemAndRow(third, &item, &row), 0);
    EXPECT_EQ(item.id, 2);
    EXPECT_EQ(row, 3);
    int table_id = 2, other_id = 1;
    // The filter accepts a row only when its table has the id passed in: the same row passes for
    // table 2 and is refused for table 1.
    EXPECT_EQ(CKRZ_Dwgtable::TableRowSelectFilter(third, &table_id), 0);
    EXPECT_EQ(CKRZ_Dwgtable::TableRowSelectFilter(third, &other_id), OZM_TK_NOT_VALID);

    // The event list already holds entries from the steps above, so the search starts behind them.
    const std::size_t before = session().events().size();
    // Row 3 must show up in the events as row=2, the same shift between the two ways of counting.
    ASSERT_EQ(CKRZ_Tools::CDwgTable::HighlightRow(&table, 3), 0);
    std::vector<std::string> highlights;
    for (std::size_t i = before; i < session().events().size(); ++i) {
        if (session().events()[i].find("highlight") != std::string::npos) {
            highlights.push_back(session().events()[i]);
        }
    }
    ASSERT_EQ(highlights.size(), 3u); // the row and the notes of its two cells
    EXPECT_NE(highlights[0].find("row=2 color=19"), std::string::npos) << highlights[0];
    EXPECT_NE(highlights[1].find("color=19"), std::string::npos) << highlights[1];
    OzmSelectionFree(&whole);
    OzmSelectionFree(&third);
}

} // namespace
