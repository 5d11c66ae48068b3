// Cells of a chart table in kormo's session: row keys unwrapped in the host's raw mode, headers found
// under their fixed names, writes that change nothing refused and logged only when made.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/session.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/config/options.h"
#include "plugin/tables/tabelle.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using kormo::handle_of;
using kormo::Model;
using kormo::session;

constexpr int app_id = 7;

std::string u8(std::u16string_view text) {
    return btk::u16::to_utf8(text);
}

class CellAccess : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tvq::testing::register_with_kormo(app_id); }
    void SetUp() override {
        ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0);
        // The options are global; TearDown puts them back so that changes made by one test do not
        // reach the next.
        saved = g_Options;
        auto d = std::make_unique<Model>();
        d->kind = kormo::ModelKind::drawing;
        // TearDown does not remove the drawing, so the counter gives each test a name of its own.
        d->name = "CELLS_DRW_" + std::to_string(++drawings);
        kormo::Table t;
        t.id = 30;
        t.widths = {4, 8, 8};
        t.heights = {1, 1, 1};
        // The cell keys are row first, while ReadCell, WriteCell and FindColumn take the column
        // first: this is row 1, column 2.
        t.cells[{1, 2}].lines = {u"Nr."};
        t.cells[{2, 1}].lines = {u" "};
        d->tables.push_back(t);
        drawing = &session().models.add(std::move(d));
        table = OzmDwgtable{OZM_TYPE_DRAWING_TABLE, 30, handle_of(drawing)};
        btk::u16::copy(g_Options.szColumnTitles[0], 81, u"Nr.");
        g_Options.TVQ_DEBUG_INFO = 1;
        // The log is read back whole, so entries of an earlier test would spoil the search for
        // texts and repeats.
        std::filesystem::remove("holechart.log");
    }
    void TearDown() override {
        g_Options = saved;
        tvq::detach_from_host();
    }

    static std::string log_text() {
        std::ifstream in("holechart.log");
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::string read(int column, int row, int mode) {
        char16_t text[256];
        // The helper also checks that the read succeeds, so it suits readable cells; failing reads
        // are called directly.
        EXPECT_EQ(CTabelle::ReadCell(&table, column, row, text, mode), 0);
        return u8(text);
    }

    SOptions saved;
    Model* drawing = nullptr;
    OzmDwgtable table{};
    static int drawings;
};

int CellAccess::drawings = 0;

TEST_F(CellAccess, RowKeysUnwrapInRawMode) {
    struct Case {
        const char16_t* entered;
        const char* raw_read;
        const char* shown;
    };
    // Each text is entered in the same cell and read twice, in mode 2 and mode 1. In
    // "{1:A}-{0:B}-{1:A}" the wrappers go and the parts stay in their written order, although
    // number 1 comes first and twice.
    const Case cases[] = {
        {u"{0:12}", "12", "12"},
        {u"{0:a}}b}", "a}b", "a}b"},
        {u"{11:x}", "{11:x}", "x"}, // ten numbers missing in a row end the search
        {u"{1:A}-{0:B}-{1:A}", "A-B-A", "A-B-A"},
        {u"plain", "plain", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(u8(c.entered));
        ASSERT_EQ(CTabelle::WriteCell(&table, 3, 3, c.entered), 0);
        EXPECT_EQ(read(3, 3, 2), c.raw_read);
        EXPECT_EQ(read(3, 3, 1), c.shown);
    }
    EXPECT_EQ(read(1, 2, 1), ""); // one blank reads as empty
    char16_t text[256];
    // The table has three columns, so a read from column 4 must fail.
    EXPECT_NE(CTabelle::ReadCell(&table, 4, 1, text, 1), 0);
}

TEST_F(CellAccess, HeadersAreFoundUnderTheirFixedNames) {
    int column = 0, row = 0;
    ASSERT_EQ(CTabelle::FindColumn(&table, u"NR", &column, &row, 3), 0);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 1);
    // The heading shown is "Nr.", yet it is found by the fixed name "NR" and not by its shown
    // text.
    EXPECT_EQ(CTabelle::FindColumn(&table, u"Nr.", &column, &row, 3), OZM_TK_E_NOT_FOUND);
    // The last argument limits the columns searched: with 1, the heading in column 2 is out of
    // reach.
    EXPECT_EQ(CTabelle::FindColumn(&table, u"NR", &column, &row, 1), OZM_TK_E_NOT_FOUND);
    EXPECT_NE(log_text().find("  Column \"NR\" not found in table ID: 30"), std::string::npos);
    // No table 31 was added to the drawing, so the search has to report an error rather than a
    // column.
    OzmDwgtable gone{OZM_TYPE_DRAWING_TABLE, 31, handle_of(drawing)};
    EXPECT_NE(CTabelle::FindColumn(&gone, u"NR", &column, &row, 3), 0);
}

TEST_F(CellAccess, WritesThatChangeNothingAreRefused) {
    EXPECT_EQ(CTabelle::WriteCell(&table, 1, 3, u"A1"), 0);
    // The repeated write must be told apart from a change, because the update redraws a table when
    // a write returns 0.
    EXPECT_EQ(CTabelle::WriteCell(&table, 1, 3, u"A1"), OZM_TK_NO_CHANGE);
    EXPECT_EQ(CTabelle::WriteCell(&table, 1, 2, u""), OZM_TK_NO_CHANGE); // the cell shows one blank
    EXPECT_EQ(CTabelle::WriteCell(&table, 3, 1, u"NR"), 0);              // a fixed name goes in as its header
    EXPECT_EQ(read(3, 1, 1), "Nr.");
    EXPECT_NE(CTabelle::WriteCell(&table, 9, 1, u"x"), 0);
    std::string log = log_text();
    EXPECT_NE(log.find("  Write \"A1\" in table (ID: 30; COL: 1; ROW: 3) Old Value: \"\""),
              std::string::npos);
    // The second search starts one character after the first hit, so finding nothing proves a
    // single entry.
    EXPECT_EQ(log.find("Write \"A1\"", log.find("Write \"A1\"") + 1), std::string::npos); // logged once
    EXPECT_NE(log.find("  Write \"x\" in table failed (ID: 30; COL: 9; ROW: 1)"), std::string::npos);
}

} // namespace
