// The table check on a small drawing in kormo's session: a table deleted by hand, or left on a
// sheet that is gone, loses its slots, its notes and their slots; a table without notes is deleted
// with its slots and parameters; a table with a note stays; slots that do not parse stay; a drawing
// without the class stays as it is. Note slots and slot reads of the chart's link object.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/session.h"
#include "plugin/base/host_binding.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/config/options.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/tables/tabelle.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using kormo::handle_of;
using kormo::Model;
using kormo::session;

constexpr int app_id = 7;

class TableCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tvq::testing::register_with_kormo(app_id); }
    void SetUp() override { ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0); }
    void TearDown() override { tvq::detach_from_host(); }

    static Model& drawing(const std::string& name) {
        auto made = std::make_unique<Model>();
        made->kind = kormo::ModelKind::drawing;
        made->name = name;
        made->sheets.push_back({1, 1});
        return session().models.add(std::move(made));
    }
    static void slot(Model& m, const std::string& name, const std::u16string& value) {
        m.extdata.push_back({"krz_hc", name, value});
    }
    static std::vector<std::string> slots(const Model& m) {
        std::vector<std::string> out;
        for (const kormo::ExtSlot& s : m.extdata) {
            out.push_back(s.class_name + ":" + s.slot);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    template <typename T> static std::vector<int> ids(const std::vector<T>& items) {
        std::vector<int> out;
        for (const T& item : items) {
            out.push_back(item.id);
        }
        return out;
    }
};

TEST_F(TableCheck, MissingTablesAndTablesWithoutNotes) {
    Model& m = drawing("CHECK_DRW");
    for (int id : {10, 20, 60}) {
        kormo::Table t;
        t.id = id;
        t.sheet = id == 60 ? 2 : 1;
        m.tables.push_back(t);
    }
    for (int id : {5, 6, 8}) {
        kormo::Note n;
        n.id = id;
        m.notes.push_back(n);
    }
    // Table 10 with note 5 stays.
    slot(m, "tab_1_10", u"0_1_17_1|+Z");
    slot(m, "tab50_1_10", u"<F><-><-1><0>");
    slot(m, "not_1_10_5", u"4711 A3");
    slot(m, "not_1_10_5_id", u"SRF_4711");
    // Table 20 has no note left.
    slot(m, "tab_1_20", u"0_1_17_1|+Z");
    slot(m, "tab50_1_20", u"<F><-><-1><0>");
    m.parameters.push_back({"KRZ_HC_TABCHAR_20", 51, std::u16string(u"B")});
    m.parameters.push_back({"KRZ_HC_MAX_TABNUM_20", 51, std::u16string(u"3")});
    m.parameters.push_back({"KRZ_HC_TABCHAR_10", 51, std::u16string(u"A")});
    // Table 30 was deleted by hand; its note 6 is still there.
    slot(m, "tab_1_30", u"0_1_17_1|+Z");
    slot(m, "tab50_1_30", u"<F><-><-1><0>");
    slot(m, "not_1_30_6", u"12 B1");
    slot(m, "not_1_30_6_id", u"SRF_12");
    slot(m, "not50_1_30_6", u"0 0");
    // Table 60 stands on sheet 2, which the drawing no longer has; its note 8 is still there.
    slot(m, "tab_2_60", u"0_1_17_1|+Z");
    slot(m, "tab50_2_60", u"<F><-><-1><0>");
    slot(m, "not_2_60_8", u"13 C1");
    slot(m, "not_2_60_8_id", u"SRF_13");
    // Names that do not parse are left alone.
    slot(m, "tab_1_-3", u"x");
    slot(m, "tab_a_40", u"x");
    m.extdata.push_back({"other", "tab_1_50", std::u16string(u"kept")});

    CTabelle::CheckTables(handle_of(&m));

    EXPECT_EQ(slots(m), (std::vector<std::string>{"krz_hc:not_1_10_5", "krz_hc:not_1_10_5_id",
                                                  "krz_hc:tab50_1_10", "krz_hc:tab_1_-3", "krz_hc:tab_1_10",
                                                  "krz_hc:tab_a_40", "other:tab_1_50"}));
    EXPECT_EQ(ids(m.tables), (std::vector<int>{10, 60}));
    EXPECT_EQ(ids(m.notes), std::vector<int>{5});
    ASSERT_EQ(m.parameters.size(), 1u);
    EXPECT_EQ(m.parameters[0].name, "KRZ_HC_TABCHAR_10");
}

TEST_F(TableCheck, DrawingWithoutTheClassStaysAsItIs) {
    Model& m = drawing("CHECK_EMPTY");
    kormo::Table t;
    t.id = 10;
    m.tables.push_back(t);
    long stamp = m.version;
    CTabelle::CheckTables(handle_of(&m));
    EXPECT_EQ(m.version, stamp);
    EXPECT_EQ(ids(m.tables), std::vector<int>{10});
    EXPECT_TRUE(m.extdata.empty());
}

TEST_F(TableCheck, NoteSlotsReadOrAreRefused) {
    struct Case {
        const char* slot;
        const char16_t* value;
        const char16_t* expected_text;
        int status;
        int ref_id;
        const char* key;
    } cases[] = {
        {"not_3_7_12", u"4711 A3", nullptr, 0, 4711, "4711"},
        {"not_3_7_12", u"4711 A3", u"a3", 0, 4711, "4711"},
        {"not_3_7_12", u"4711 A3", u"A4", -26, -1, ""},
        {"not_3_7_12", u"4711", nullptr, -1, -1, ""},
        {"not_3_7_12", u"A3", nullptr, -1, -1, ""},
        {"not_3_7_12_4711", u"A3", u"A3", 0, 4711, "4711"},
        {"not_3_7_12_id", u"SRF_4711", nullptr, -1, -1, ""},
        {"not_3_-7_12", u"4711 A3", nullptr, -1, -1, ""},
    };
    int run = 0;
    for (const Case& c : cases) {
        Model& m = drawing("NOTE_READ_" + std::to_string(run++));
        slot(m, c.slot, c.value);
        OzmExtdataClass cls{};
        ASSERT_EQ(CExtdata::ClassFind(handle_of(&m), u"krz_hc", &cls), 0);
        SNoteSlot note;
        note.iViewId = 99;
        note.iRefId = 99;
        EXPECT_EQ(CExtdata::ReadNoteSlot(btk::u16::widen(c.slot).c_str(), &cls, &note, c.expected_text),
                  c.status)
            << c.slot << " = " << btk::u16::narrow(c.value);
        EXPECT_EQ(note.iViewId, c.status == 0 ? 3 : -1) << c.slot << " = " << btk::u16::narrow(c.value);
        EXPECT_EQ(note.iRefId, c.ref_id) << c.slot << " = " << btk::u16::narrow(c.value);
        EXPECT_EQ(btk::u16::narrow(btk::u16::view(note.szKey)), c.key) << c.slot;
    }
}

TEST_F(TableCheck, SlotReadsCutTextAndLogEachRead) {
    // Under the program's own scratch folder: a fixed name in /tmp is shared by every run of the suite.
    const std::filesystem::path dir = std::filesystem::current_path() / "tables_slot_read";
    std::filesystem::create_directories(dir);
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::filesystem::remove(dir / "holechart.log");
    const SOptions saved = g_Options;
    g_Options.TVQ_DEBUG_INFO = 1;

    Model& m = drawing("SLOT_READ");
    slot(m, "tab_1_10", std::u16string(300, u'k'));
    slot(m, "name", u"text");
    m.extdata.push_back({"krz_hc", "count", 5L});
    OzmExtdataClass cls{};
    ASSERT_EQ(CExtdata::ClassFind(handle_of(&m), u"krz_hc", &cls), 0);
    struct Case {
        const char16_t* slot;
        int size;
        int status;
        std::string text;
        std::string log;
    } cases[] = {
        {u"tab_1_10", 256, 0, std::string(255, 'k'),
         "  Read Data: CLASS: krz_hc; ID: -1; SLOTNAME: tab_1_10; DATA: " + std::string(255, 'k') + "\n"},
        {u"name", 3, 0, "te", "  Read Data: CLASS: krz_hc; ID: -1; SLOTNAME: name; DATA: te\n"},
        {u"count", 81, -1, "",
         "  Read Data failed (INVALID DATATYPE): CLASS: krz_hc; ID: -1; SLOTNAME: count\n"},
        {u"absent", 81, -1, "",
         "  Read Data failed (OZMEXTDATA_TK_SLOT_NOT_FOUND): CLASS: krz_hc; ID: -1; SLOTNAME: absent\n"},
    };
    for (const Case& c : cases) {
        char16_t text[256] = u"stale";
        EXPECT_EQ(CExtdata::SlotRead(&cls, c.slot, text, c.size), c.status) << btk::u16::narrow(c.slot);
        EXPECT_EQ(btk::u16::narrow(btk::u16::view(text)), c.text) << btk::u16::narrow(c.slot);
    }
    const std::string log = ulmar::test::read_file(dir / "holechart.log");
    for (const Case& c : cases) {
        EXPECT_NE(log.find(c.log), std::string::npos) << c.log << "in\n" << log;
    }
    g_Options = saved;
    std::filesystem::current_path(cwd);
}

} // namespace
