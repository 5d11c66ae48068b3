// The names dimensions carry in their user-defined feature, their negative regeneration, and the
// geometric tolerances of a model with the dimensions they are attached to, on a part made by the
// builder.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

using namespace kormo;

// A group head (1) with one hole feature in its group (2), a hole of the builder with a diameter
// dimension, and three tolerances: on the diameter, placed freely, and on the depth.
Model& dims_part() {
    std::ofstream("holes_dims.json") << R"({"kind": "part", "name": "HOLES_DIMS",
      "features": [
        {"id": 1, "type": 1104, "name": "UDF_HOLE"},
        {"id": 2, "type": 911, "group": 1, "dimensions": [
            {"id": 60, "value": 12, "udf_name": "DM_HOLE", "negative": true},
            {"id": 61, "value": 3}]}],
      "builder": {"first_id": 10, "block": {"size": [40, 40, 10]},
        "holes": [{"name": "H1", "position": [20, 20, 10], "axis": [0, 0, -1],
                   "stages": [{"cylinder": {"diameter": 6, "depth": "thru"}}],
                   "dimensions": [{"id": 70, "type": 4, "value": 6, "upper": 0.012, "udf_name": "FREE"},
                                  {"id": 71, "type": 9, "value": 10}]}]},
      "gtols": [{"id": 1, "placement": 2, "dimension": 70}, {"id": 2, "placement": 0},
                {"id": 3, "dimension": 71}]})";
    return session().models.load("holes_dims.json");
}

int collect(OzmModelitem* item, int, void* data) {
    static_cast<std::vector<OzmModelitem>*>(data)->push_back(*item);
    return 0;
}

int skip_second(OzmModelitem* item, void*) {
    return item->id == 2 ? 1 : 0;
}

int stop_at_once(OzmModelitem*, int, void*) {
    return -5;
}

TEST(HolesDims, DimensionNamesInTheGroupAndTheirSign) {
    Model& m = dims_part();
    OzmMdl h = handle_of(&m);
    OzmGroup udf{OZM_TYPE_GROUP, 1, h};
    struct Case {
        int dimension;
        int status;
        const char16_t* name;
        OzmBoolean negative;
    } cases[] = {
        {60, 0, u"DM_HOLE", 1},
        {61, OZM_TK_E_NOT_FOUND, u"", 0}, // declared without a name
        {70, OZM_TK_E_NOT_FOUND, u"", 0}, // named, but its feature is in no group
        {99, OZM_TK_E_NOT_FOUND, u"", -1},
    };
    for (const Case& c : cases) {
        OzmDimension d{10, c.dimension, h};
        OzmName name = u"";
        EXPECT_EQ(api::OzmUdfDimensionNameGet_v(1, &udf, &d, name), c.status) << c.dimension;
        EXPECT_EQ(std::u16string(name), c.name) << c.dimension;
        OzmBoolean negative = -1;
        EXPECT_EQ(api::OzmDimensionIsRegenednegative_v(1, &d, &negative),
                  c.dimension == 99 ? OZM_TK_E_NOT_FOUND : 0);
        EXPECT_EQ(negative, c.negative) << c.dimension;
    }
    OzmDimension d{10, 60, h};
    OzmName name = u"";
    OzmGroup not_group{OZM_TYPE_FEATURE, 1, h};
    EXPECT_EQ(api::OzmUdfDimensionNameGet_v(1, &not_group, &d, name), OZM_TK_BAD_INPUTS);
    OzmDimension surface{OZM_TYPE_SURFACE, 60, h};
    EXPECT_EQ(api::OzmUdfDimensionNameGet_v(1, &udf, &surface, name), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(api::OzmDimensionIsRegenednegative_v(1, &d, nullptr), OZM_TK_BAD_INPUTS);
}

TEST(HolesDims, GeometricTolerancesAndTheDimensionsTheyAreOn) {
    Model& m = dims_part();
    OzmMdl h = handle_of(&m);
    std::vector<OzmModelitem> gtols;
    ASSERT_EQ(api::OzmMdlGtolVisit_v(1, h, collect, nullptr, &gtols), 0);
    ASSERT_EQ(gtols.size(), 3u);
    struct Case {
        int type;
        OzmModelitem attached;
    } expected[] = {{2, {10, 70, h}}, {0, {-1, -1, nullptr}}, {1, {10, 71, h}}};
    for (std::size_t i = 0; i < gtols.size(); ++i) {
        EXPECT_EQ(gtols[i].owner, h);
        int type = -1;
        OzmModelitem attached{};
        ASSERT_EQ(api::OzmGtolPlacementGet_v(1, &gtols[i], &type, &attached), 0) << i;
        EXPECT_EQ(type, expected[i].type) << i;
        EXPECT_EQ(attached.type, expected[i].attached.type) << i;
        EXPECT_EQ(attached.id, expected[i].attached.id) << i;
        EXPECT_EQ(attached.owner, expected[i].attached.owner) << i;
    }
    double upper = 0, lower = 0;
    OzmDimension on_hole{10, 70, h};
    ASSERT_EQ(api::OzmDimensionToleranceGet_v(1, &on_hole, &upper, &lower), 0)
        << "a dimension of a builder hole answers like one of a model file";
    EXPECT_EQ(upper, 0.012);

    gtols.clear();
    ASSERT_EQ(api::OzmMdlGtolVisit_v(1, h, collect, skip_second, &gtols), 0);
    EXPECT_EQ(gtols.size(), 2u) << "the filter leaves items out";
    EXPECT_EQ(api::OzmMdlGtolVisit_v(1, h, stop_at_once, nullptr, nullptr), -5)
        << "the action's status ends the visit";
    EXPECT_EQ(api::OzmMdlGtolVisit_v(1, h, nullptr, nullptr, nullptr), OZM_TK_BAD_INPUTS);

    OzmModelitem gone{gtols[0].type, 9, h};
    OzmModelitem not_gtol{OZM_TYPE_FEATURE, 1, h};
    int type = 0;
    OzmModelitem attached{};
    EXPECT_EQ(api::OzmGtolPlacementGet_v(1, &gone, &type, &attached), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(api::OzmGtolPlacementGet_v(1, &not_gtol, &type, &attached), OZM_TK_BAD_INPUTS);
}

} // namespace
