// OzmSelect and the file dialogs answered from the session script: picks by item and at a drawing
// point, the pick limit, Escape, and the paths the dialogs hand back.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

using namespace kormo;

// A part shown in one view of a drawing that also holds a table of two columns and two rows.
struct SelectFixture : ::testing::Test {
    static void SetUpTestSuite() {
        auto part = std::make_unique<Model>();
        part->name = "PICK_PART";
        Surface face;
        face.id = 5;
        part->surfaces.push_back(face);
        session().models.add(std::move(part));
        auto drawing = std::make_unique<Model>();
        drawing->kind = ModelKind::drawing;
        drawing->name = "PICK_DRW";
        View view;
        view.id = 1;
        view.model = "PICK_PART";
        view.outline[0] = 10;
        view.outline[1] = 10;
        view.outline[2] = 100;
        view.outline[3] = 80;
        drawing->views.push_back(view);
        Table table;
        table.id = 3;
        table.origin[0] = 150;
        table.origin[1] = 100;
        table.widths = {10, 20};
        table.heights = {5, 5};
        drawing->tables.push_back(table);
        session().current = &session().models.add(std::move(drawing));
    }
    void script(const std::string& text) { session().script = Script::parse(text, "t.script"); }
    int select(const char* filter, int max, std::vector<OzmModelitem>& items, OzmView* view = nullptr) {
        OzmSelection* picks = nullptr;
        int count = -1;
        int status = api::OzmSelect_v(1, filter, max, nullptr, nullptr, &picks, &count);
        for (int i = 0; i < count; ++i) {
            OzmModelitem item{};
            api::OzmSelectionModelitemGet_v(1, picks[i], &item);
            items.push_back(item);
            if (view) {
                api::OzmSelectionViewGet_v(1, picks[i], view);
            }
        }
        return status;
    }
};

TEST_F(SelectFixture, PicksAtADrawingPointFindTablesBeforeViews) {
    struct Case {
        const char* step;
        int type;
        int id;
        bool has_view;
    };
    const Case cases[] = {
        {"pick-point 50 50", OZM_MDL_DRAWING, 0, true},
        {"pick-point 165 97", OZM_TYPE_DRAWING_TABLE, 3, false},
    };
    for (const Case& c : cases) {
        script(std::string(c.step) + "\n");
        std::vector<OzmModelitem> items;
        OzmView view = nullptr;
        ASSERT_EQ(select("dwg_table,dwg_view", 1, items, &view), 0) << c.step;
        ASSERT_EQ(items.size(), 1u) << c.step;
        EXPECT_EQ(items[0].type, c.type) << c.step;
        EXPECT_EQ(items[0].id, c.id) << c.step;
        EXPECT_EQ(view != nullptr, c.has_view) << c.step;
    }
}

TEST_F(SelectFixture, ItemPicksStopAtTheLimitAndGetTheViewThatShowsTheirModel) {
    script("pick surface 5 PICK_PART\npick surface 5 PICK_PART\n");
    std::vector<OzmModelitem> items;
    OzmView view = nullptr;
    ASSERT_EQ(select("surface", 1, items, &view), 0);
    EXPECT_EQ(items.size(), 1u);
    EXPECT_NE(view, nullptr);
    EXPECT_FALSE(session().script.at_end()) << "the second pick is left for the next request";

    items.clear();
    script("pick surface 5 PICK_PART\npick surface 5 PICK_PART\n");
    ASSERT_EQ(select("surface", -1, items), 0);
    EXPECT_EQ(items.size(), 2u) << "without a limit every following pick is taken";
}

// The table's rows are 5 units high from its origin at y 100; only a row filter takes the row.
TEST_F(SelectFixture, RowPicksTakeTheRowUnderThePoint) {
    struct Case {
        const char* step;
        const char* filter;
        int row;
    };
    const Case cases[] = {
        {"pick-point 165 97", "table_row", 0},
        {"pick-point 165 95", "table_row", 0},
        {"pick-point 165 91", "table_row", 1},
        {"pick-point 165 91", "dwg_table", -1},
    };
    for (const Case& c : cases) {
        script(std::string(c.step) + "\n");
        OzmSelection* picks = nullptr;
        int count = 0;
        ASSERT_EQ(api::OzmSelect_v(1, c.filter, 1, nullptr, nullptr, &picks, &count), 0) << c.step;
        ASSERT_EQ(count, 1) << c.step;
        int row = -2;
        ASSERT_EQ(api::OzmSelectionTablerowGet_v(1, picks[0], &row), 0) << c.step;
        EXPECT_EQ(row, c.row) << c.step << " " << c.filter;
    }
}

// "done" ends a selection without a limit, and the next request takes the following pick.
TEST_F(SelectFixture, DoneEndsASelectionOfAnyNumberOfPicks) {
    script("pick surface 5 PICK_PART\ndone\npick surface 5 PICK_PART\n");
    std::vector<OzmModelitem> items;
    ASSERT_EQ(select("surface", -1, items), 0);
    EXPECT_EQ(items.size(), 1u);
    items.clear();
    ASSERT_EQ(select("surface", 1, items), 0);
    EXPECT_EQ(items.size(), 1u);
    EXPECT_TRUE(session().script.at_end());

    items.clear();
    script("done\n");
    ASSERT_EQ(select("surface", -1, items), 0);
    EXPECT_TRUE(items.empty()) << "done before any pick is an empty selection";
}

TEST_F(SelectFixture, EscapeCancelsTheSelection) {
    script("escape\n");
    std::vector<OzmModelitem> items;
    EXPECT_EQ(select("surface", -1, items), OZM_TK_USER_ABORT);
    EXPECT_TRUE(items.empty());
}

TEST(FileDialogs, AnswerTheScriptsPathFromTheStartFolder) {
    std::ofstream("present.txt") << "x";
    struct Case {
        bool open;
        const char* script;
        const char16_t* start;
        int status;
        const char* path;
    };
    const Case cases[] = {
        {true, "file present.txt\n", u".", 0, "present.txt"},
        {false, "file out.txt\n", u"/data/charts", 0, "/data/charts/out.txt"},
        {false, "file /abs/out.txt\n", u"/data", 0, "/abs/out.txt"},
        {false, "escape\n", u".", OZM_TK_USER_ABORT, ""},
    };
    for (const Case& c : cases) {
        session().script = Script::parse(c.script, "f.script");
        OzmPath chosen = u"";
        auto dialog = c.open ? api::OzmFileMdlnameOpen_v : api::OzmFileMdlnameSave_v;
        EXPECT_EQ(dialog(1, u"Title", u"*", c.start, nullptr, nullptr, nullptr, chosen), c.status)
            << c.script;
        EXPECT_EQ(btk::u16::to_utf8(chosen), c.path) << c.script;
    }
}

} // namespace
