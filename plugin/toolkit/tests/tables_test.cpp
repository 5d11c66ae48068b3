// CKRZ_File against kormo's file-name parser and a scratch folder, and CKRZ_Dwgtable's snap of a
// dragged table to the tables of the current sheet and its preview outline.
#include "basictk/rtlcore/srcwrappers/u16text.h"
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
    std::filesystem::path dir = std::filesystem::current_path() / "charts";
    std::filesystem::create_directories(dir / "sub");
    std::ofstream(dir / "std.tbl.1") << "{}";
    std::ofstream(dir / "other.PRT") << "";
    const std::string d = dir.string();
    struct Case {
        std::string path;
        int status, kind;
        const char *folder, *file, *title, *extension;
        int version;
    };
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
        EXPECT_EQ(std::filesystem::path(u8(info.szFolder)).filename().string(), c.folder) << c.path;
        EXPECT_EQ(u8(info.szFileName), c.file) << c.path;
        EXPECT_EQ(u8(info.szTitle), c.title) << c.path;
        EXPECT_EQ(u8(info.szExtension), c.extension) << c.path;
        EXPECT_EQ(info.iVersion, c.version) << c.path;
        EXPECT_EQ(info.bExists != 0, c.status == 0) << c.path;
    }
    // The host refuses a path that ends in a separator; the string split takes over.
    CKRZ_File::SFileInfo info;
    CKRZ_File::GetFileInfo(u"/charts/name.prt.3/", &info);
    EXPECT_EQ(u8(info.szExtension), "folder");
    std::u16string at_limit = u"/" + std::u16string(259, u'a');
    EXPECT_NE(CKRZ_File::GetFileInfo(at_limit.c_str(), &info), OZM_TK_LINE_TOO_LONG);
    std::u16string over = at_limit + u"a";
    EXPECT_EQ(CKRZ_File::GetFileInfo(over.c_str(), &info), OZM_TK_LINE_TOO_LONG);
    CKRZ_File::SFileInfo split;
    ASSERT_EQ(CKRZ_File::KRZ_FilenameParseEXE(u"C:\\charts\\name.prt.3", &split), 0);
    EXPECT_EQ(u8(split.szExtension), "3");
    EXPECT_EQ(u8(split.szTitle), "name.prt");
    EXPECT_EQ(u8(split.szFolder), "C:\\charts");
}

TEST_F(ToolkitTables, SnapToTheTablesOfTheSheet) {
    auto made = std::make_unique<kormo::Model>();
    made->kind = kormo::ModelKind::drawing;
    made->name = "SNAP_DRW";
    made->sheets = {{1, 1}, {2, 1}};
    kormo::Table t; // x 100..120, y 60..80; snap distance 5
    t.id = 1;
    t.origin[0] = 100;
    t.origin[1] = 80;
    t.widths = {20};
    t.heights = {20};
    made->tables.push_back(t);
    t.id = 2;
    t.sheet = 2; // another sheet: never snapped to
    t.origin[0] = 0;
    t.origin[1] = 0;
    made->tables.push_back(t);
    session().current = &session().models.add(std::move(made));
    struct Case {
        double x, y;
        int mode, status;
        double sx, sy;
    };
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
        double p[3] = {c.x, c.y, 0};
        EXPECT_EQ(CKRZ_Dwgtable::SnapToSheetTables(p, 10, 8, 30, c.mode), c.status) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(p[0], c.sx) << c.x << "," << c.y << " mode " << c.mode;
        EXPECT_DOUBLE_EQ(p[1], c.sy) << c.x << "," << c.y << " mode " << c.mode;
    }
}

} // namespace
