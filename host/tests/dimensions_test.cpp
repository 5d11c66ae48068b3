// Dimensions declared on features of a model file: their answers, the dimensions of a user-defined
// feature's whole group (empty for a group without any), and a dimension text that is not a list of lines.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

using namespace kormo;

int collect(OzmDimension* d, int, void* data) {
    static_cast<std::vector<OzmDimension>*>(data)->push_back(*d);
    return 0;
}

TEST(Dimensions, DeclaredDimensionsAnswerTheirValues) {
    std::ofstream("dims.json") << R"({"kind": "part", "name": "DIMS_PART", "features": [
        {"id": 1, "type": 1104, "name": "UDF_HOLE"},
        {"id": 2, "type": 911, "group": 1, "dimensions": [
            {"id": 50, "value": 10, "upper": 0.1, "lower": 0.05, "decimals": 2, "symbol": "d50",
             "tol_table": "H", "tol_column": 7, "text": ["{0:\u2300}{1:@D}{2: H7}"]},
            {"id": 51, "value": 20, "driven": true}]},
        {"id": 3, "type": 1104, "name": "UDF_BARE"}]})";
    Model& m = session().models.load("dims.json");
    OzmModelitem hole{OZM_TYPE_FEATURE, 2, handle_of(&m)};
    std::vector<OzmDimension> dims;
    ASSERT_EQ(api::OzmFeatureDimensionVisit_v(1, &hole, collect, nullptr, &dims), 0);
    ASSERT_EQ(dims.size(), 2u);
    double upper = 0, lower = 0, value = 0;
    ASSERT_EQ(api::OzmDimensionToleranceGet_v(1, &dims[0], &upper, &lower), 0);
    EXPECT_EQ(lower, 0.05);
    ASSERT_EQ(api::OzmDimensionNomvalueGet_v(1, &dims[1], &value), 0);
    EXPECT_EQ(value, 20) << "the nominal value defaults to the value";
    OzmBoolean flag = 0, driven = 0;
    OzmName table = u"";
    int column = 0;
    ASSERT_EQ(api::OzmDimensionTollabelGet_v(1, &dims[1], &flag, table, &column), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(btk::u16::to_utf8(table), "NONE");
    api::OzmDimensionIsReldriven_v(1, &dims[1], &driven);
    EXPECT_EQ(driven, 1);
    OzmArray lines = nullptr;
    ASSERT_EQ(api::OzmDimensionTextGet_v(1, &dims[0], &lines), 0);
    EXPECT_EQ(std::u16string(static_cast<OzmLine*>(lines)[0]), u"{0:\u2300}{1:@D}{2: H7}");
    api::OzmArrayFree_v(1, &lines);

    OzmGroup udf{OZM_TYPE_GROUP, 1, handle_of(&m)};
    OzmArray all = nullptr;
    ASSERT_EQ(api::OzmUdfDimensionsCollect_v(1, &udf, &all), 0);
    int n = 0;
    api::OzmArraySizeGet_v(1, all, &n);
    EXPECT_EQ(n, 2) << "the dimensions of every feature of the group";
    api::OzmArrayFree_v(1, &all);
    OzmGroup bare{OZM_TYPE_GROUP, 3, handle_of(&m)};
    ASSERT_EQ(api::OzmUdfDimensionsCollect_v(1, &bare, &all), 0) << "a group without dimensions";
    api::OzmArraySizeGet_v(1, all, &n);
    EXPECT_EQ(n, 0);
    api::OzmArrayFree_v(1, &all);
    OzmDimension gone{10, 99, handle_of(&m)};
    EXPECT_EQ(api::OzmDimensionValueGet_v(1, &gone, &value), OZM_TK_E_NOT_FOUND);
}

TEST(Dimensions, ATextThatIsNoListOfLinesIsRefused) {
    std::ofstream("bad_dims.json") << R"({"kind": "part", "name": "BAD_DIMS", "features": [
        {"id": 1, "type": 911, "dimensions": [{"id": 5, "value": 1, "text": "{1:@D}"}]}]})";
    try {
        session().models.load("bad_dims.json");
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("features[0].dimensions[0].text: expected a list of lines"),
                  std::string::npos)
            << e.what();
    }
}

} // namespace
