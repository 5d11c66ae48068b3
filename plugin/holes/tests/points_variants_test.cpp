// The plug-in's datum axes and points handed back to hand-made holes of a small part and assembly in
// kormo's session, and the customer variants' cell texts and note parameter.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/session.h"
#include "plugin/base/records.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/config/options.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/tests/block_recognizer.h"
#include "plugin/holes/utilities.h"
#include "plugin/holes/variants.h"
#include "plugin/tables/tabelle.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kormo::handle_of;
using kormo::Model;
using kormo::session;

// The same id goes to the registration in SetUpTestSuite and to the attachment in SetUp, so both
// must keep using this constant.
constexpr int app_id = 7;

std::string u8(const char16_t* text) {
    return btk::u16::narrow(btk::u16::view(text));
}

// The feature's name starts with "TVQ_" whatever hc_nr holds. A feature tagged "OTHER" is thus
// named TVQ_10 and still has to be passed over, which shows that the search reads the parameter
// and not the name.
kormo::Feature tagged(int id, const char16_t* hc_nr) {
    kormo::Feature f;
    f.id = id;
    f.type = 926;
    f.name = "TVQ_" + std::to_string(id);
    f.parameters.push_back({"KRZ_HC_NR", 51, std::u16string(hc_nr)});
    return f;
}

// Looks at the class name alone, so a slot of that class with another name or value counts too.
// SetUp puts one such slot into each model, and a false result means the routine removed it.
bool has_counter_class(const Model& m) {
    for (const kormo::ExtSlot& s : m.extdata) {
        if (s.class_name == "KRZ_TVQ_MAX_ID") {
            return true;
        }
    }
    return false;
}

// Two models live in the session for the whole run, and SetUp empties them before each test. A
// test fills the hole list with add_hole, puts tagged features into a model, calls run, and then
// reads the holes' AxisFeature and PointFeature and what is left in the model.
class PointsAndAxes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (part) { // both suites share one session and its models
            return;
        }
        tvq::testing::register_with_kormo(app_id);
        auto p = std::make_unique<Model>();
        p->name = "PV_PART";
        // The session takes ownership of the model; the static pointer only refers to it and must
        // not be deleted here.
        part = &session().models.add(std::move(p));
        auto a = std::make_unique<Model>();
        a->kind = kormo::ModelKind::assembly;
        a->name = "PV_ASM";
        assembly = &session().models.add(std::move(a));
    }

    void SetUp() override {
        ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0);
        saved = g_Options;
        // The models outlive the single test, so features and components of the test before are
        // dropped. The counter slot is put back as well, because the tests tell a reset by its
        // absence.
        for (Model* m : {part, assembly}) {
            m->features.clear();
            m->components.clear();
            m->extdata = {{"KRZ_TVQ_MAX_ID", "AXIS", 4L}};
            m->touch();
        }
        ASSERT_EQ(OzmArrayAlloc(0, sizeof(SHoleData*), 1, &holes), 0);
    }

    void TearDown() override {
        g_Options = saved;
        tvq::testing::delete_holes(&holes);
    }

    // A hole whose one element carries the given surface ids.
    SHoleData* add_hole(std::vector<int> surface_ids) {
        // The array stores the pointer, so the record has to stay on the heap until TearDown
        // passes the list to delete_holes. The surfaces go into the element before the element
        // goes into the hole, since Elements.Add stores a copy.
        auto* hole = new SHoleData;
        SElement element;
        for (int id : surface_ids) {
            SInnenRotFl surface;
            surface.iSurfaceId = id;
            element.Surfaces.Add(surface);
        }
        hole->Elements.Add(element);
        OzmArrayObjectAdd(&holes, -1, 1, &hole);
        return hole;
    }

    int run(Model* model) {
        CGeometrie g;
        g.m_Model = handle_of(model);
        g.m_OzmEHolesList = &holes;
        int status = g.GetPointsAndAxes();
        // The list belongs to the fixture. The pointer is taken back before g is destroyed, so
        // that g no longer refers to it then.
        g.m_OzmEHolesList = nullptr;
        return status;
    }

    static Model* part;
    static Model* assembly;
    SOptions saved;
    OzmArray holes = nullptr;
};

Model* PointsAndAxes::part = nullptr;
Model* PointsAndAxes::assembly = nullptr;

// The variants' routines need the same session and part.
using Variants = PointsAndAxes;

TEST_F(PointsAndAxes, ModelWithoutPluginFeaturesIsNotFoundAndResetsTheCounter) {
    add_hole({120});
    part->features.push_back(tagged(10, u"OTHER"));
    EXPECT_EQ(run(part), OZM_TK_E_NOT_FOUND);
    EXPECT_FALSE(has_counter_class(*part));
    EXPECT_NE(part->feature(10), nullptr);
}

// Surface 7 belongs to no hole, so with a hole in the list this feature would be deleted as an
// orphan. An empty list ends the work before that and still returns 0.
TEST_F(PointsAndAxes, EmptyHoleListLeavesTheModelAlone) {
    part->features.push_back(tagged(10, u"TVQ_AXIS_SRF7"));
    EXPECT_EQ(run(part), 0);
    EXPECT_NE(part->feature(10), nullptr);
    EXPECT_TRUE(has_counter_class(*part));
}

TEST_F(PointsAndAxes, FeaturesReturnToTheFirstHoleOfTheirSurface) {
    SHoleData* first = add_hole({119, 120});
    SHoleData* second = add_hole({120});
    // Both holes carry surface 120. Feature 10 becomes the first hole's point and 11 its axis; 12
    // finds that axis place taken and goes to the second hole, which gets no point because there
    // is just one point feature.
    part->features.push_back(tagged(10, u"TVQ_PNT_SRF120"));
    part->features.push_back(tagged(11, u"TVQ_AXIS_SRF120"));
    part->features.push_back(tagged(12, u"TVQ_AXIS_SRF120"));
    EXPECT_EQ(run(part), 0);
    EXPECT_EQ(first->AxisFeature.id, 11);
    EXPECT_EQ(first->PointFeature.id, 10);
    EXPECT_EQ(second->AxisFeature.id, 12);
    EXPECT_EQ(second->PointFeature.owner, nullptr);
    EXPECT_TRUE(has_counter_class(*part));
}

TEST_F(PointsAndAxes, LastOrphanIsDeletedAndResetsTheCounter) {
    add_hole({120});
    part->features.push_back(tagged(10, u"TVQ_AXIS_SRF77"));
    // The status is 0 and not OZM_TK_E_NOT_FOUND, because a feature of the plug-in was found even
    // though it matched no hole. Once it is deleted none is left, and the counter goes with it.
    EXPECT_EQ(run(part), 0);
    EXPECT_EQ(part->feature(10), nullptr);
    EXPECT_FALSE(has_counter_class(*part));
}

// A KRZ_HC_NR that holds "TVQ_" marks a feature of the plug-in: one that names neither prefix, or
// no surface of a hole, is an orphan too; the counter stays while one of them is kept.
TEST_F(PointsAndAxes, EveryUnmatchedFeatureOfTheModelIsDeleted) {
    add_hole({120});
    // "X1" is no surface number, so the prefix alone does not save this feature.
    part->features.push_back(tagged(10, u"TVQ_AXIS_SRFX1"));
    part->features.push_back(tagged(11, u"MY_TVQ_MARK"));
    part->features.push_back(tagged(12, u"TVQ_AXIS_SRF120"));
    EXPECT_EQ(run(part), 0);
    EXPECT_EQ(part->feature(10), nullptr);
    EXPECT_EQ(part->feature(11), nullptr);
    EXPECT_NE(part->feature(12), nullptr);
    EXPECT_TRUE(has_counter_class(*part));
}

TEST_F(PointsAndAxes, ComponentAxisIsMatchedButNeverDeleted) {
    part->features.push_back(tagged(10, u"TVQ_AXIS_SRF120"));
    part->features.push_back(tagged(11, u"TVQ_PNT_SRF55"));
    kormo::Feature comp;
    comp.id = 40;
    comp.type = OZM_FEAT_COMPONENT;
    comp.name = "PV_PART";
    assembly->features.push_back(comp);
    // The 40 repeats the id of the component feature above and ties it to the part. Feature 11
    // names surface 55, which no hole has; in a run on the part itself it would be deleted.
    assembly->components.push_back({40, "pv_part.json", {}, part});
    SHoleData* hole = add_hole({120});
    EXPECT_EQ(run(assembly), 0);
    EXPECT_EQ(hole->AxisFeature.id, 10);
    EXPECT_EQ(hole->AxisFeature.owner, handle_of(part));
    EXPECT_NE(part->feature(11), nullptr);
    EXPECT_TRUE(has_counter_class(*assembly));
}

// The column is compared with the element's own names first: DURCHMESSER gives dValue 6.6 as
// "6.60", TIEFE gives dDepth 10.26 as "10.3". If the element uses other names, the hole's TIEFE
// parameter supplies the text: 8.04 becomes "8.0" alone or with "+0.1", but stays "8.04" before
// "H7". With size 6, "12.35" and its terminator fill the buffer and the tolerance is cut off.
TEST_F(Variants, VjtCellTexts) {
    auto param = [](const char16_t* name, int type, const char16_t* value) {
        SParameter p;
        btk::u16::copy(p.szName, 32, btk::u16::view(name));
        p.iType = type;
        btk::u16::copy(p.szValueText, 81, btk::u16::view(value));
        return p;
    };
    // Each row: the element's value and depth names, the hole's parameters, the column and out size.
    struct Case {
        const char16_t* value_name;
        const char16_t* depth_name;
        std::vector<SParameter> params;
        const char16_t* column;
        std::size_t size;
        const char* expected;
    } cases[] = {
        {u"DURCHMESSER", u"TIEFE", {param(u"TOL_D", 51, u"H7")}, u"DURCHMESSER", 64, "6.60 H7"},
        {u"DURCHMESSER", u"TIEFE", {param(u"TOL_T", 51, u"1")}, u"TIEFE", 64, "10.3"},
        {u"DURCHMESSER", u"TIEFE", {param(u"TOL_D", 51, u"H7")}, u"TIEFE", 64, "10.3"},
        {u"DURCHMESSER", u"TIEFE", {param(u"TOL_D", 51, u"H7")}, u"Z", 64, "4.000"},
        {u"DURCHMESSER", u"TIEFE", {param(u"TOL_X", 50, u"2")}, u"X", 64, "old"},
        {u"DURCHMESSER", u"TIEFE", {param(u"TOL_X", 51, u"+0.1/-0.25")}, u"X", 64, "12.35 +0.1/-0.25"},
        {u"DURCHMESSER", u"TIEFE", {param(u"TOL_X", 51, u"+0.05")}, u"X", 6, "12.35"},
        {u"D", u"T", {param(u"TIEFE", 51, u"8.04"), param(u"TOL_D", 51, u"+0.1")}, u"TIEFE", 64, "8.0 +0.1"},
        {u"D", u"T", {param(u"TIEFE", 51, u"8.04"), param(u"TOL_D", 51, u"H7")}, u"TIEFE", 64, "8.04 H7"},
        {u"D", u"T", {param(u"TIEFE", 51, u"8.04")}, u"TIEFE", 64, "8.0"},
        {u"D", u"T", {param(u"TOL_D", 51, u"2")}, u"TIEFE", 64, "old"},
    };
    g_Options.VJT = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(u8(c.column));
        SHoleData h;
        h.CsysPosition[0] = 12.3456;
        h.CsysPosition[2] = 4;
        SElement e;
        // Name 0 labels the element's value and name 3 its depth; the column is matched against
        // these two.
        btk::u16::copy(e.szNames[0], 256, btk::u16::view(c.value_name));
        btk::u16::copy(e.szNames[3], 256, btk::u16::view(c.depth_name));
        e.dValue = 6.6;
        e.dDepth = 10.26;
        h.Elements.Add(e);
        for (const SParameter& p : c.params) {
            h.Parameters.Add(p);
        }
        char16_t out[64];
        // A column that yields no text must leave the buffer alone, and "old" makes that visible.
        btk::u16::copy(out, 64, u"old");
        CVjt::CellText(h, c.column, out, c.size);
        EXPECT_EQ(u8(out), c.expected);
    }
}

TEST_F(Variants, HaldringWritesTheNoteTextOnTheHolesFeature) {
    part->features.push_back(tagged(10, u"X"));
    CTabelle table;
    table.m_Model = handle_of(part);
    struct Case {
        int haldring;
        int feature_id;
        // A note of 10 characters fits into NR, while one of 100 runs on into NR_1. With the
        // option at 0 or a feature id of -1 nothing is written.
        std::size_t length;
        std::vector<std::string> written;
    } cases[] = {{1, 10, 10, {"NR"}}, {1, 10, 100, {"NR", "NR_1"}}, {0, 10, 10, {}}, {1, -1, 10, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Cuts off what the row before wrote and keeps KRZ_HC_NR at index 0, which is why the
        // names are gathered from index 1.
        part->features[0].parameters.resize(1);
        g_Options.HALDRING = c.haldring;
        btk::u16::copy(g_Options.szColumnTitles[0], 81, u"NR");
        SHoleData hole;
        hole.iKind = HOLE_THRU;
        hole.iFeatureId = c.feature_id;
        btk::u16::copy(hole.szNoteText, 256, std::u16string(c.length, u'A'));
        // The table holds the address of this row's hole, so the pointer of the previous row is
        // removed first and index 0 is the current hole.
        table.m_Holes.RemoveAll();
        table.m_Holes.Add(&hole);
        CUtilities::WriteHoleParameter(&table, 0);
        std::vector<std::string> names;
        for (std::size_t i = 1; i < part->features[0].parameters.size(); ++i) {
            names.push_back(part->features[0].parameters[i].name);
        }
        EXPECT_EQ(names, c.written);
    }
}

} // namespace
