// The host's transforms of points and vectors, length units, version stamps, retrieval by name,
// layers with their items and display states, quilt visits and drawing-table cells.
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace kormo;

struct GeometryApi : ::testing::Test {
    static void SetUpTestSuite() {
        auto p = std::make_unique<Model>();
        p->name = "GEO_PART";
        p->units = "inch";
        p->version = 4;
        Surface solid, quilted_a, quilted_b;
        solid.id = 10;
        quilted_a.id = 20;
        quilted_a.quilt = 7;
        quilted_b.id = 21;
        quilted_b.quilt = 7;
        p->surfaces = {solid, quilted_a, quilted_b};
        p->layers = {Layer{"SHOWN", "shown", {{5, 10}}}, Layer{"THREADS", "hidden", {{57, 7}}}};
        part = &session().models.add(std::move(p));

        auto d = std::make_unique<Model>();
        d->kind = ModelKind::drawing;
        d->name = "GEO_DRW";
        Table t;
        t.id = 3;
        t.widths = {10, 20};
        t.heights = {5, 5};
        t.cells[{1, 2}].lines = {u"A1", u"second"};
        d->tables.push_back(t);
        drawing = &session().models.add(std::move(d));
    }
    static inline Model* part = nullptr;
    static inline Model* drawing = nullptr;
};

TEST_F(GeometryApi, PointsMoveWithTheOriginAndVectorsDoNot) {
    OzmMatrix m = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 2, 0}, {10, 20, 30, 1}};
    const double v[3] = {1, 2, 3};
    double point[3], vector[3];
    ASSERT_EQ(api::OzmPntTrfEval_v(1, v, m, point), 0);
    ASSERT_EQ(api::OzmVectorTrfEval_v(1, v, m, vector), 0);
    EXPECT_EQ(point[0], 8);
    EXPECT_EQ(point[1], 21);
    EXPECT_EQ(point[2], 36);
    EXPECT_EQ(vector[0], -2);
    EXPECT_EQ(vector[1], 1);
    EXPECT_EQ(vector[2], 6);
    EXPECT_EQ(api::OzmPntTrfEval_v(1, nullptr, m, point), OZM_TK_BAD_INPUTS);
}

TEST_F(GeometryApi, LengthUnitsAnswerTheLegacyCodes) {
    int unit = 0;
    EXPECT_EQ(api::ozmdb_get_model_units_v(1, handle_of(part), &unit), 0);
    EXPECT_EQ(unit, OZM_UNIT_INCH);
    EXPECT_EQ(api::ozmdb_get_model_units_v(1, handle_of(drawing), &unit), 0);
    EXPECT_EQ(unit, OZM_UNIT_MM);
    EXPECT_EQ(api::ozmdb_get_model_units_v(1, nullptr, &unit), OZM_TK_BAD_INPUTS);
}

TEST_F(GeometryApi, StampFollowsTheModelsVersion) {
    auto stamp_text = [](Model* m) {
        OzmVerstamp stamp = nullptr;
        EXPECT_EQ(api::OzmMdlVerstampGet_v(1, handle_of(m), &stamp), 0);
        char* text = nullptr;
        EXPECT_EQ(api::OzmVerstampStringGet_v(1, stamp, &text), 0);
        std::string result = text;
        api::OzmVerstampStringFree_v(1, text);
        api::OzmVerstampFree_v(1, &stamp);
        EXPECT_EQ(stamp, nullptr);
        return result;
    };
    std::string before = stamp_text(part);
    part->touch();
    EXPECT_NE(stamp_text(part), before);
}

TEST_F(GeometryApi, RetrieveFindsReadModelsByNameAndType) {
    OzmMdl found = nullptr;
    EXPECT_EQ(api::OzmMdlRetrieve_v(1, u"GEO_PART", OZM_MDL_PART, &found), 0);
    EXPECT_EQ(found, handle_of(part));
    EXPECT_EQ(api::OzmMdlRetrieve_v(1, u"GEO_PART", OZM_MDL_ASSEMBLY, &found), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(api::OzmMdlRetrieve_v(1, u"NO_SUCH", OZM_MDL_PART, &found), OZM_TK_E_NOT_FOUND);
}

int find_surface_21(OzmSurface surface, int, void* data) {
    OzmModelitem item{};
    api::OzmSurfaceToGeomitem_v(1, static_cast<OzmModelitem*>(data)->owner, surface, &item);
    ++static_cast<OzmModelitem*>(data)->type;
    return item.id == 21 ? OZM_TK_E_FOUND : 0;
}

TEST_F(GeometryApi, LayersHoldTheirItemsAndQuiltsTheirSurfaces) {
    OzmArray layers = nullptr;
    ASSERT_EQ(api::OzmMdlLayersCollect_v(1, handle_of(part), &layers), 0);
    int count = 0;
    arrays::size(layers, &count);
    ASSERT_EQ(count, 2);
    auto* list = static_cast<OzmLayer*>(layers);
    int display[2] = {-9, -9};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list[i].owner, handle_of(part));
        EXPECT_EQ(api::OzmLayerDisplaystatusGet_v(1, &list[i], &display[i]), 0);
    }
    EXPECT_EQ(display[0], OZM_LAYER_SHOWN);
    EXPECT_EQ(display[1], OZM_LAYER_HIDDEN);

    OzmArray items = nullptr;
    int n = 0;
    ASSERT_EQ(api::OzmLayerItemsGet_v(1, &list[1], &items, &n), 0);
    ASSERT_EQ(n, 1);
    OzmLayerItem quilt_item = static_cast<OzmLayerItem*>(items)[0];
    EXPECT_EQ(quilt_item.type, OZM_TYPE_QUILT);
    arrays::free_array(&items);

    OzmQuilt quilt{};
    ASSERT_EQ(api::OzmQuiltInit_v(1, handle_of(part), quilt_item.id, &quilt), 0);
    OzmModelitem visits{0, 0, handle_of(part)}; // type counts the surfaces visited
    EXPECT_EQ(api::OzmQuiltSurfaceVisit_v(1, &quilt, find_surface_21, nullptr, &visits), OZM_TK_E_FOUND);
    EXPECT_EQ(visits.type, 2);
    EXPECT_EQ(api::OzmQuiltInit_v(1, handle_of(part), 99, &quilt), OZM_TK_E_NOT_FOUND);
    arrays::free_array(&layers);

    EXPECT_EQ(api::OzmMdlLayersCollect_v(1, handle_of(drawing), &layers), OZM_TK_E_NOT_FOUND);
}

TEST_F(GeometryApi, TableCellsReadAndWriteLinesWithinTheTable) {
    OzmDwgtable table{OZM_TYPE_DRAWING_TABLE, 3, handle_of(drawing)};
    OzmArray lines = nullptr;
    ASSERT_EQ(api::OzmDwgtableCelltextGet_v(1, &table, 2, 1, 1, &lines), 0);
    int n = 0;
    arrays::size(lines, &n);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(std::u16string(static_cast<char16_t**>(lines)[0]), u"A1");
    api::OzmWstringArrayFree_v(1, &lines);

    ASSERT_EQ(api::OzmDwgtableCelltextGet_v(1, &table, 1, 2, 1, &lines), 0);
    arrays::size(lines, &n);
    EXPECT_EQ(n, 0);
    const char16_t* text = u"B7";
    ASSERT_EQ(arrays::add(&lines, -1, 1, &text), 0);
    long version = drawing->version;
    ASSERT_EQ(api::OzmDwgtableTextEnter_v(1, &table, 1, 2, lines), 0);
    const std::vector<std::u16string> entered = {u"B7"};
    EXPECT_EQ((drawing->tables[0].cells[{2, 1}].lines), entered);
    EXPECT_GT(drawing->version, version);
    EXPECT_EQ(api::OzmDwgtableTextEnter_v(1, &table, 3, 1, lines), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(api::OzmDwgtableCelltextGet_v(1, &table, 1, 0, 1, &lines), OZM_TK_BAD_INPUTS);
    arrays::free_array(&lines);
}

} // namespace
