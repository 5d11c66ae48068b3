// Existing drawing tables in kormo: cells merged and split again with the text they keep, rows added
// and deleted across a merged range, cell notes, the sheet and placement of a table, the drawing's
// tables collected, the current sheet, and the host's file-name parser.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/dump.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace kormo;

// A table 3 columns × 4 rows at (10, 100) on sheet 2 of a drawing with sheets 1 and 2.
class TableEdit : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = std::make_unique<Model>();
        made->kind = ModelKind::drawing;
        made->name = "EDIT_DRW_" + std::to_string(++runs);
        made->sheets = {{1, 1}, {2, 1}};
        Table t;
        t.id = 6;
        t.sheet = 2;
        t.origin[0] = 10;
        t.origin[1] = 100;
        t.widths = {4, 8, 8};
        t.heights = {7, 7, 7, 7};
        made->tables.push_back(t);
        Table format;
        format.id = 7;
        format.from_format = true;
        format.widths = {10};
        format.heights = {5};
        made->tables.push_back(format);
        d = &session().models.add(std::move(made));
        table = OzmDwgtable{OZM_TYPE_DRAWING_TABLE, 6, handle_of(d)};
    }

    int enter(int column, int row, const char16_t* text) {
        OzmArray lines = nullptr;
        arrays::alloc(0, sizeof(char16_t*), 1, &lines);
        const char16_t* line = text;
        arrays::add(&lines, -1, 1, &line);
        int status = api::OzmDwgtableTextEnter_v(1, &table, column, row, lines);
        arrays::free_array(&lines);
        return status;
    }
    std::string text(int column, int row) {
        OzmArray lines = nullptr;
        int status = api::OzmDwgtableCelltextGet_v(1, &table, column, row, 1, &lines);
        if (status != 0) {
            return "<" + std::to_string(status) + ">";
        }
        int count = 0;
        arrays::size(lines, &count);
        std::string first = count > 0 ? btk::u16::to_utf8(static_cast<char16_t**>(lines)[0]) : "";
        for (int i = 0; i < count; ++i) {
            std::free(static_cast<char16_t**>(lines)[i]);
        }
        arrays::free_array(&lines);
        return first;
    }
    std::vector<std::string> merges() const {
        std::vector<std::string> out;
        std::string prefix = "model " + d->name + " table 6 merge ";
        for (const std::string& line : dump_lines(session())) {
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line.substr(prefix.size()));
            }
        }
        return out;
    }

    Model* d = nullptr;
    OzmDwgtable table{};
    static int runs;
};

int TableEdit::runs = 0;

TEST_F(TableEdit, MergedCellsShowTheirFirstCellAndFollowRows) {
    ASSERT_EQ(enter(1, 1, u"HEAD"), 0);
    ASSERT_EQ(enter(2, 1, u"gone"), 0);
    ASSERT_EQ(api::OzmDwgtableCellsMerge_v(1, &table, 1, 1, 3, 1, 0), 0);
    EXPECT_EQ(text(1, 1), "HEAD");
    EXPECT_EQ(text(2, 1), "<-4>"); // hidden under the range, its own text gone
    EXPECT_EQ(enter(3, 1, u"x"), OZM_TK_E_NOT_FOUND);
    struct Refused {
        int c0, r0, c1, r1;
    };
    for (const Refused& r : {Refused{2, 1, 2, 2}, Refused{0, 1, 1, 1}, Refused{2, 2, 1, 3},
                             Refused{1, 2, 4, 2}, Refused{1, 4, 1, 5}}) {
        EXPECT_EQ(api::OzmDwgtableCellsMerge_v(1, &table, r.c0, r.r0, r.c1, r.r1, 0), OZM_TK_BAD_INPUTS)
            << r.c0 << "," << r.r0 << ".." << r.c1 << "," << r.r1;
    }
    ASSERT_EQ(api::OzmDwgtableCellsMerge_v(1, &table, 1, 2, 1, 3, 0), 0);
    EXPECT_EQ(merges(), (std::vector<std::string>{"1,1..3,1", "1,2..1,3"}));
    ASSERT_EQ(api::OzmDwgtableRowAdd_v(1, &table, 2, 0, 7), 0); // inside the column range
    ASSERT_EQ(api::OzmDwgtableRowAdd_v(1, &table, 0, 0, 7), 0); // above both
    EXPECT_EQ(merges(), (std::vector<std::string>{"1,2..3,2", "1,3..1,5"}));
    ASSERT_EQ(api::OzmDwgtableRowDelete_v(1, &table, 2, 0), 0); // the header range's only row
    EXPECT_EQ(merges(), (std::vector<std::string>{"1,2..1,4"}));
    // Splitting needs the whole range inside; an overlap alone splits nothing.
    EXPECT_EQ(api::OzmDwgtableCellsRemesh_v(1, &table, 1, 3, 3, 4, 0), 0);
    EXPECT_EQ(merges(), (std::vector<std::string>{"1,2..1,4"}));
    EXPECT_EQ(api::OzmDwgtableCellsRemesh_v(1, &table, 1, 1, 3, 5, 0), 0);
    EXPECT_TRUE(merges().empty());
    EXPECT_EQ(text(1, 3), "");
}

TEST_F(TableEdit, CellNotesColumnsSheetsAndMoves) {
    int columns = 0;
    ASSERT_EQ(api::OzmDwgtableColumnsCount_v(1, &table, &columns), 0);
    EXPECT_EQ(columns, 3);
    OzmModelitem note{}, again{}, other{};
    ASSERT_EQ(api::OzmDwgtableCellNoteGet_v(1, &table, 2, 3, &note), 0);
    ASSERT_EQ(api::OzmDwgtableCellNoteGet_v(1, &table, 2, 3, &again), 0);
    ASSERT_EQ(api::OzmDwgtableCellNoteGet_v(1, &table, 3, 3, &other), 0);
    EXPECT_EQ(note.type, OZM_TYPE_DETAIL_NOTE);
    EXPECT_EQ(again.id, note.id);
    EXPECT_NE(other.id, note.id);
    EXPECT_EQ(api::OzmDwgtableCellNoteGet_v(1, &table, 4, 1, &note), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(api::OzmDwgtableCellNoteHeightSet_v(1, &table, 2, 3, 5.25), 0);
    EXPECT_EQ(api::OzmDwgtableCellNoteHeightSet_v(1, &table, 2, 3, 0), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(api::OzmDwgtableCellNoteJustifSet_v(1, &table, 2, 3, 2, 1), 0);
    EXPECT_EQ(api::OzmDwgtableCellNoteJustifSet_v(1, &table, 2, 3, 3, 1), OZM_TK_BAD_INPUTS);
    std::vector<std::string> lines = dump_lines(session());
    std::string expected = "model " + d->name + " table 6 cell 0003 0002 note height=5.25 justify=2,1";
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());

    struct Sheet {
        int segment, status, sheet;
    };
    for (const Sheet& c : {Sheet{-1, 0, 2}, Sheet{0, 0, 2}, Sheet{1, OZM_TK_E_NOT_FOUND, -9}}) {
        int sheet = -9;
        EXPECT_EQ(api::OzmDwgtableSegSheetGet_v(1, &table, c.segment, &sheet), c.status);
        EXPECT_EQ(sheet, c.sheet);
    }
    const double to[3] = {50, 60, 0};
    ASSERT_EQ(api::OzmDwgtableSegMove_v(1, &table, -1, to, 1), 0);
    OzmDwgtableInfo info{};
    ASSERT_EQ(api::OzmDwgtableInfoGet_v(1, &table, 0, &info), 0);
    EXPECT_DOUBLE_EQ(info.outline[0][0], 50); // upper left corner at the position
    EXPECT_DOUBLE_EQ(info.outline[1][1], 60);
    EXPECT_DOUBLE_EQ(info.outline[0][1], 32);
    EXPECT_EQ(api::OzmDwgtableSegMove_v(1, &table, 2, to, 1), OZM_TK_E_NOT_FOUND);

    OzmBoolean from_format = 1;
    ASSERT_EQ(api::OzmDwgtableIsFromFormat_v(1, &table, &from_format), 0);
    EXPECT_EQ(from_format, 0);
    OzmDwgtable format{OZM_TYPE_DRAWING_TABLE, 7, handle_of(d)};
    ASSERT_EQ(api::OzmDwgtableIsFromFormat_v(1, &format, &from_format), 0);
    EXPECT_EQ(from_format, 1);

    OzmArray tables = nullptr;
    ASSERT_EQ(api::OzmDrawingTablesCollect_v(1, handle_of(d), &tables), 0);
    int count = 0;
    arrays::size(tables, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(static_cast<OzmDwgtable*>(tables)[0].id, 6);
    EXPECT_EQ(static_cast<OzmDwgtable*>(tables)[1].id, 7);
    arrays::free_array(&tables);
    d->tables.clear();
    EXPECT_EQ(api::OzmDrawingTablesCollect_v(1, handle_of(d), &tables), OZM_TK_E_NOT_FOUND);
}

TEST_F(TableEdit, CurrentSheetMovesNewTables) {
    int sheet = 0;
    ASSERT_EQ(api::OzmDrawingCurrentSheetGet_v(1, handle_of(d), &sheet), 0);
    EXPECT_EQ(sheet, 1);
    EXPECT_EQ(api::OzmDrawingCurrentSheetSet_v(1, handle_of(d), 3), OZM_TK_E_NOT_FOUND);
    ASSERT_EQ(api::OzmDrawingCurrentSheetSet_v(1, handle_of(d), 2), 0);
    ASSERT_EQ(api::OzmDrawingCurrentSheetGet_v(1, handle_of(d), &sheet), 0);
    EXPECT_EQ(sheet, 2);
    OzmDwgtabledata data = nullptr;
    ASSERT_EQ(api::OzmDwgtabledataAlloc_v(1, &data), 0);
    const double widths[] = {4};
    const int justify[] = {0};
    const double heights[] = {1};
    const double origin[] = {0, 0};
    api::OzmDwgtabledataColumnsSet_v(1, data, 1, widths, justify);
    api::OzmDwgtabledataRowsSet_v(1, data, 1, heights);
    api::OzmDwgtabledataOriginSet_v(1, data, origin);
    OzmDwgtable made{};
    ASSERT_EQ(api::OzmDrawingTableCreate_v(1, handle_of(d), data, 0, &made), 0);
    EXPECT_EQ(d->tables.back().sheet, 2);
    api::OzmDwgtabledataFree_v(1, data);
}

TEST(FilenameParse, SplitsDirectoryNameExtensionAndVersion) {
    struct Case {
        const char16_t* path;
        int status;
        const char* directory;
        const char* name;
        const char* extension;
        int version;
    };
    const Case cases[] = {
        {u"/charts/std.tbl", 0, "/charts/", "std", "tbl", 0},
        {u"C:\\charts\\std.tbl.3", 0, "C:\\charts\\", "std", "tbl", 3},
        {u"name.prt.3", 0, "", "name", "prt", 3},
        {u"/charts/folder", 0, "/charts/", "folder", "", 0},
        {u"/a/file.12", 0, "/a/", "file", "12", 0}, // one dot: the digits are the extension
        {u"/charts/", OZM_TK_BAD_INPUTS, "", "", "", -1},
        {u"", OZM_TK_BAD_INPUTS, "", "", "", -1},
    };
    for (const Case& c : cases) {
        OzmPath directory = u"";
        OzmName name = u"", extension = u"";
        int version = -1;
        ASSERT_EQ(api::OzmFilenameParse_v(1, c.path, directory, name, extension, &version), c.status)
            << btk::u16::to_utf8(c.path);
        EXPECT_EQ(btk::u16::to_utf8(directory), c.directory);
        EXPECT_EQ(btk::u16::to_utf8(name), c.name);
        EXPECT_EQ(btk::u16::to_utf8(extension), c.extension);
        EXPECT_EQ(version, c.version);
    }
    std::u16string long_path(300, u'a');
    OzmPath directory = u"";
    OzmName name = u"", extension = u"";
    int version = 0;
    EXPECT_EQ(api::OzmFilenameParse_v(1, long_path.c_str(), directory, name, extension, &version),
              OZM_TK_BAD_INPUTS);
}

} // namespace
