// The parameter visitor (text, double and any-value matches, inactive features, a part used twice in
// an assembly), the coordinate system of a selection, geometry item data and items put on layers,
// against kormo's host functions and models of kormo's session.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/session.h"
#include "plugin/base/host_binding.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/toolkit/feat_create.h"
#include "plugin/toolkit/geomitemdata.h"
#include "plugin/toolkit/ozme_tables.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/visit.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using kormo::handle_of;
using kormo::Model;
using kormo::session;

constexpr int app_id = 7;

kormo::Feature feature(int id, const char* status, std::vector<kormo::Parameter> parameters, int type = 917) {
    kormo::Feature f;
    f.id = id;
    f.type = type;
    f.status = status;
    f.parameters = std::move(parameters);
    return f;
}

kormo::Parameter text(const char* name, const char16_t* value) {
    return {name, OZM_PARAM_STRING, std::u16string(value)};
}

// VISIT_PLATE: features 1 to 4 with THREAD and DIA parameters, 5 a coordinate system; VISIT_ASM holds
// the plate twice, as components 20 and 21.
class Visit : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tvq::testing::register_with_kormo(app_id);
        auto part = std::make_unique<Model>();
        part->name = "VISIT_PLATE";
        part->features = {feature(1, "active", {text("THREAD", u"M6x1")}),
                          feature(2, "suppressed", {text("THREAD", u"M6")}),
                          feature(3, "active", {{"DIA", OZM_PARAM_DOUBLE, 6.0000001}}),
                          feature(4, "active", {text("THREAD", u"m6")}), feature(5, "active", {}, 979)};
        kormo::Csys csys;
        csys.id = 12;
        csys.feature = 5;
        csys.origin = {5, 6, 7};
        csys.x = {0, 2, 0};
        csys.y = {-1, 0, 0};
        csys.z = {0, 0, 1};
        part->csys.push_back(csys);
        kormo::Surface face;
        face.id = 10;
        face.feature = 1;
        part->surfaces.push_back(face);
        plate = &session().models.add(std::move(part));
        auto assembly = std::make_unique<Model>();
        assembly->kind = kormo::ModelKind::assembly;
        assembly->name = "VISIT_ASM";
        for (int id : {20, 21}) {
            assembly->features.push_back(feature(id, "active", {}, OZM_FEAT_COMPONENT));
            assembly->components.push_back({id, "plate.json", {}, plate});
        }
        assembly_model = &session().models.add(std::move(assembly));
    }

    void SetUp() override { ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0); }

    static std::set<int> found_ids(CKRZ_Tools::SVisitData& data, Model* model) {
        OzmSolidFeatVisit(handle_of(model), CKRZ_Tools::CVisit::SolidFeatGetByParamValues, nullptr, &data);
        std::set<int> ids;
        for (INT_PTR i = 0; i < data.ModelItems.GetSize(); ++i) {
            ids.insert(data.ModelItems[i].id);
        }
        return ids;
    }

    static OzmSelection select(int type, int id) {
        OzmModelitem item{type, id, handle_of(plate)};
        OzmSelection selection = nullptr;
        EXPECT_EQ(OzmSelectionAlloc(nullptr, &item, &selection), 0);
        return selection;
    }

    static Model* plate;
    static Model* assembly_model;
};
Model* Visit::plate = nullptr;
Model* Visit::assembly_model = nullptr;

TEST_F(Visit, ParameterValuesMatchByTypeAndMode) {
    struct Case {
        const char* what;
        int type;
        const char* name;
        const char16_t* text;
        double value;
        int exact;
        int active_only;
        std::set<int> ids;
    };
    const Case cases[] = {
        {"contains, with case", OZM_PARAM_STRING, "THREAD", u"M6", 0, 0, 1, {1}},
        {"equal, without case", OZM_PARAM_STRING, "THREAD", u"M6", 0, 1, 1, {4}},
        {"suppressed ones too", OZM_PARAM_STRING, "THREAD", u"M6", 0, 1, 0, {2, 4}},
        {"any value", OZM_PARAM_VOID, "THREAD", u"", 0, 1, 1, {1, 4}},
        {"double exactly", OZM_PARAM_DOUBLE, "DIA", u"", 6.0, 1, 1, {}},
        {"double exactly, equal", OZM_PARAM_DOUBLE, "DIA", u"", 6.0000001, 1, 1, {3}},
    };
    for (const Case& c : cases) {
        CKRZ_Tools::SVisitData data;
        data.nExactMatch = c.exact;
        data.nActiveOnly = c.active_only;
        CKRZ_Tools::SParamValue wanted;
        wanted.nParamType = c.type;
        btk::u16::copy(wanted.tParamName, 32, btk::u16::widen(c.name));
        btk::u16::copy(wanted.tParamValue, 81, c.text);
        wanted.dParamValue = c.value;
        data.ParamValues.Add(wanted);
        EXPECT_EQ(found_ids(data, plate), c.ids) << c.what;
    }
    CKRZ_Tools::SVisitData none;
    OzmModelitem item{OZM_TYPE_FEATURE, 1, handle_of(plate)};
    EXPECT_EQ(CKRZ_Tools::CVisit::SolidFeatGetByParamValues(&item, 0, &none), OZM_TK_BAD_INPUTS);
}

// Each visited item enters the visitor's trail and leaves it, a refusal included.
TEST_F(Visit, EveryVisitedItemEntersAndLeavesTheTrail) {
    const int level = g_iTrailLevel;
    g_iTrailLevel = 1;
    session().close_trail();
    session().settings.trail_file = "visit_trail.txt";
    std::remove("visit_trail.txt");
    CKRZ_Tools::SVisitData none;
    OzmModelitem item{OZM_TYPE_FEATURE, 1, handle_of(plate)};
    EXPECT_EQ(CKRZ_Tools::CVisit::SolidFeatGetByParamValues(&item, 0, &none), OZM_TK_BAD_INPUTS);
    CKRZ_Tools::SVisitData data;
    CKRZ_Tools::SParamValue wanted;
    wanted.nParamType = OZM_PARAM_STRING;
    btk::u16::copy(wanted.tParamName, 32, u"THREAD");
    btk::u16::copy(wanted.tParamValue, 81, u"M6");
    data.ParamValues.Add(wanted);
    found_ids(data, plate);
    session().close_trail();
    g_iTrailLevel = level;
    std::ifstream in("visit_trail.txt");
    int enters = 0, leaves = 0;
    for (std::string line; std::getline(in, line);) {
        enters += line.find("-> CKRZ_Tools::CVisit::SolidFeatGetByParamValues() ->") != std::string::npos;
        leaves += line.find("<- CKRZ_Tools::CVisit::SolidFeatGetByParamValues() <-") != std::string::npos;
    }
    EXPECT_GT(enters, 1);
    EXPECT_EQ(enters, leaves);
}

TEST_F(Visit, APartUsedTwiceGivesTwoSelections) {
    CKRZ_Tools::SVisitData data;
    data.CompPath.owner = handle_of(assembly_model);
    CKRZ_Tools::SParamValue wanted;
    wanted.nParamType = OZM_PARAM_STRING;
    btk::u16::copy(wanted.tParamName, 32, u"THREAD");
    btk::u16::copy(wanted.tParamValue, 81, u"M6x1");
    data.ParamValues.Add(wanted);
    OzmSolidFeatVisit(handle_of(assembly_model), CKRZ_Tools::CVisit::SolidFeatGetByParamValues, nullptr,
                      &data);
    ASSERT_EQ(data.ModelItems.GetSize(), 2);
    EXPECT_EQ(data.ModelItems[0].id, 1);
    EXPECT_EQ(data.ModelItems[1].id, 1);
    ASSERT_EQ(data.Selections.GetSize(), 2);
    OzmAsmcomppath first{}, second{};
    OzmSelectionAsmcomppathGet(data.Selections[0], &first);
    OzmSelectionAsmcomppathGet(data.Selections[1], &second);
    EXPECT_EQ(first.comp_id_table[0], 20);
    EXPECT_EQ(second.comp_id_table[0], 21);
    EXPECT_EQ(data.CompPath.table_num, 0) << "the path is popped again";
    EXPECT_EQ(data.CompPath.comp_id_table[0], -1);
}

TEST_F(Visit, CoordinateSystemOfASelectedFeatureOrItsRefusal) {
    OzmMatrix to_model, to_csys;
    ASSERT_EQ(CKRZ_Tools::CTransform::GetFromSelCsys(select(OZM_TYPE_FEATURE, 5), to_model, to_csys), 0);
    EXPECT_EQ(to_model[3][0], 5);
    EXPECT_EQ(to_model[0][1], 2);
    double origin[3] = {5, 6, 7}, local[3];
    OzmPntTrfEval(origin, to_csys, local);
    EXPECT_NEAR(local[0], 0, 1e-12);
    EXPECT_NEAR(local[2], 0, 1e-12);
    EXPECT_EQ(CKRZ_Tools::CTransform::GetFromSelCsys(select(OZM_TYPE_SURFACE, 10), nullptr, nullptr),
              OZM_TK_BAD_INPUTS);
    EXPECT_EQ(CKRZ_Tools::CTransform::GetFromSelCsys(select(OZM_TYPE_FEATURE, 1), nullptr, nullptr), 0)
        << "a feature without a coordinate system ends the visit without a find";

    CKRZ_Geomitemdata::SCsys own, top;
    ASSERT_EQ(CKRZ_Geomitemdata::CSelection::CsysdataGet(select(OZM_TYPE_FEATURE, 5), &own, &top), 0);
    EXPECT_EQ(own.x[1], 2) << "the owner's values as the host gives them";
    EXPECT_DOUBLE_EQ(top.x[1], 1) << "top-model axes of unit length";
    EXPECT_EQ(CKRZ_Geomitemdata::CSelection::CsysdataGet(select(OZM_TYPE_SURFACE, 10), nullptr, nullptr),
              OZM_TK_BAD_INPUTS);
}

TEST_F(Visit, ItemsGoOnLayersWithoutTouchingAnExistingLayersDisplay) {
    std::size_t layers = plate->layers.size();
    EXPECT_EQ(CKRZ_Tools::CLayer::PutItemOnLayer(handle_of(plate), 12, u"-"), 0);
    EXPECT_EQ(plate->layers.size(), layers);
    ASSERT_EQ(CKRZ_Tools::CLayer::PutItemOnLayer(handle_of(plate), 12, u"HC_AXES"), 0);
    ASSERT_EQ(plate->layers.size(), layers + 1);
    EXPECT_EQ(plate->layers.back().display, "blank");
    plate->layers.back().display = "shown";
    ASSERT_EQ(CKRZ_Tools::CLayer::PutItemOnLayer(handle_of(plate), 10, u"HC_AXES"), 0);
    EXPECT_EQ(plate->layers.back().display, "shown");
    EXPECT_EQ(plate->layers.back().items.size(), 2u);
}

TEST_F(Visit, DatumPointsAreCreatedAndMovedOnlyWhenAnOffsetChanges) {
    OzmSelection csys = select(OZM_TYPE_CSYS, 12);
    OzmModelitem point_feature{};
    ASSERT_EQ(CKRZ_FeatCreate::CDtmPnt::OffsetCsys(csys, csys, 10, 20, 0, &point_feature), 0);
    const kormo::Feature* made = plate->feature(point_feature.id);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name, "MY_PNT0");
    const kormo::Point& point = plate->points.back();
    EXPECT_EQ(point.name, "PNT0815");
    // The coordinate system's x axis is the model's y, its y the model's -x.
    EXPECT_DOUBLE_EQ(point.position.x, 5 - 20);
    EXPECT_DOUBLE_EQ(point.position.y, 6 + 10);

    long version = plate->version;
    EXPECT_EQ(CKRZ_FeatCreate::CDtmPnt::OffsetCsysUpdate(&point_feature, 10, 20.000001, 0), OZM_TK_NO_CHANGE);
    EXPECT_EQ(plate->version, version) << "nothing redefined";
    EXPECT_EQ(CKRZ_FeatCreate::CDtmPnt::OffsetCsysUpdate(&point_feature, 10, 21, 0), 0);
    EXPECT_DOUBLE_EQ(plate->points.back().position.x, 5 - 21);
}

TEST_F(Visit, CoordinateSystemsFollowTheirOriginAndAxisReferences) {
    OzmSelection csys = select(OZM_TYPE_CSYS, 12);
    OzmModelitem made{};
    OzmSelection made_selection = nullptr;
    ASSERT_EQ(CKRZ_FeatCreate::CDtmCsys::CsysConstraintsOrient(csys, {csys}, csys, u"YX1", csys, u"XY0",
                                                               &made, &made_selection),
              0);
    OzmModelitem item{};
    ASSERT_EQ(OzmSelectionModelitemGet(made_selection, &item), 0);
    EXPECT_EQ(item.type, OZM_TYPE_CSYS);
    const kormo::Csys& c = plate->csys.back();
    EXPECT_EQ(c.origin.z, 7);
    EXPECT_DOUBLE_EQ(c.x.x, 1) << "the reference's y (model -x), flipped";
    EXPECT_DOUBLE_EQ(c.y.y, 1) << "the reference's x (model y)";
    EXPECT_DOUBLE_EQ(c.z.z, 1);
}

TEST_F(Visit, ANotesFirstTextIsReplacedAndTheRestKept) {
    auto made = std::make_unique<Model>();
    made->kind = kormo::ModelKind::drawing;
    made->name = "VISIT_DRW";
    kormo::Note note;
    note.id = 7;
    note.lines = {{u"A1", u" x"}, {u"2x", u"M8"}};
    made->notes.push_back(note);
    Model& drawing = session().models.add(std::move(made));
    OzmModelitem item{OZM_TYPE_DETAIL_NOTE, 7, handle_of(&drawing)};
    ASSERT_EQ(CKRZ_OzmE::Dtlnotetext::StringSet(&item, u"B2"), 0);
    EXPECT_EQ(drawing.notes[0].lines,
              (std::vector<std::vector<std::u16string>>{{u"B2", u" x"}, {u"2x", u"M8"}}));
}

TEST_F(Visit, TablesGrowingUpwardArePlacedOneHeightHigher) {
    auto made = std::make_unique<Model>();
    made->kind = kormo::ModelKind::drawing;
    made->name = "VISIT_TABLES";
    Model& drawing = session().models.add(std::move(made));
    std::ofstream("visit_down.tbl") << R"({"columns": [10], "rows": [8, 8]})";
    std::ofstream("visit_up.tbl") << R"({"columns": [10], "rows": [8, 8], "grows": "up"})";
    struct Case {
        const char16_t* file;
        double y;
    };
    for (const Case& c : {Case{u"visit_down.tbl", 100}, Case{u"visit_up.tbl", 116}}) {
        double position[2] = {20, 100};
        OzmDwgtable table{};
        ASSERT_EQ(CKRZ_OzmE::Dwgtable::Retrieve(handle_of(&drawing), u"HOLES", c.file, position, &table), 0);
        EXPECT_EQ(position[1], c.y);
        int rows = 0;
        OzmDwgtableRowsCount(&table, &rows);
        EXPECT_EQ(rows, 2) << "the trial row is taken away";
    }
    EXPECT_EQ(drawing.tables.size(), 2u) << "the first placement of the upward table is deleted";
}

} // namespace
