// The table check on a small drawing in kormo's session: a table deleted by hand, or left on a
// sheet that is gone, loses its slots, its notes and their slots; a table without notes is deleted
// with its slots and parameters; a table with a note stays; slots that do not parse stay; a drawing
// without the class stays as it is.
#include "host/session.h"
#include "plugin/entry/host_binding.h"
#include "plugin/entry/tests/kormo_attach.h"
#include "plugin/tables/tabelle.h"

#include <gtest/gtest.h>

#include <algorithm>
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

} // namespace
