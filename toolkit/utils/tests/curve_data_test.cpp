#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/arrays/memory_calls.h"
#include "toolkit/utils/curve_data.h"
#include "toolkit/utils/result_codes.h"
#include "toolkit/utils/tests/record_test_arrays.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using record_test::doubles;
using record_test::points;

struct Arrays {
    std::vector<OzmArray> held;
    OzmArray keep(OzmArray array) {
        held.push_back(array);
        return array;
    }
    ~Arrays() {
        for (OzmArray& array : held) {
            OzmArrayFree(&array);
        }
    }
};

int spline_fill(const std::vector<double>& parameters, OzmCurveRecord* out) {
    Arrays arrays;
    const int n = static_cast<int>(parameters.size());
    return OzmSplinedataInit(arrays.keep(doubles(parameters)), arrays.keep(points(n)), arrays.keep(points(n)),
                             n, out);
}

int bspline_fill(int degree, const std::vector<double>& knots, int point_count, OzmCurveRecord* out) {
    Arrays arrays;
    return OzmBsplinedataInit(degree, arrays.keep(doubles(knots)), nullptr, arrays.keep(points(point_count)),
                              static_cast<int>(knots.size()), point_count, out);
}

TEST(CurveData, SplineParametersMustIncreaseByAStep) {
    OzmCurveRecord record{};
    EXPECT_EQ(spline_fill({0, 0.5, 0.5 + 1e-12, 1}, &record), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(spline_fill({0, 0.5, 1}, &record), 0);
    EXPECT_EQ(OzmCurvedataMemoryFree(&record), 0);
    EXPECT_EQ(spline_fill({3}, &record), 0) << "one point has no step to check";
    EXPECT_EQ(OzmCurvedataMemoryFree(&record), 0);
    Arrays arrays;
    EXPECT_EQ(OzmSplinedataInit(arrays.keep(doubles({0, 1})), arrays.keep(points(3)), arrays.keep(points(2)),
                                2, &record),
              OZM_TK_BAD_INPUTS)
        << "an array of another count";
}

TEST(CurveData, BsplineChecksReportButKeepTheData) {
    struct Case {
        const char* what;
        int degree;
        std::vector<double> knots;
        int points;
        int status;
    } cases[] = {
        {"degree 3, standard ends", 3, {0, 0, 0, 0, 1, 1, 1, 1}, 4, 0},
        {"degree 3, first end knots apart", 3, {0, 0, 0, 0.1, 1, 1, 1, 1}, 4, OZM_TK_BSPL_NON_STD_END_KNOTS},
        {"degree 4", 4, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, 5, OZM_TK_BSPL_UNSUITABLE_DEGREE},
        {"decreasing knots", 1, {1, 0}, 0, OZM_TK_BAD_INPUTS},
        {"degree 0", 0, {0, 1}, 0, OZM_TK_BAD_INPUTS},
    };
    for (const Case& c : cases) {
        OzmCurveRecord record{};
        EXPECT_EQ(bspline_fill(c.degree, c.knots, c.points, &record), c.status) << c.what;
        int knot_count = -1;
        OzmArray knots = nullptr;
        EXPECT_EQ(OzmBsplinedataGet(&record, nullptr, &knots, nullptr, nullptr, &knot_count, nullptr), 0)
            << c.what;
        EXPECT_EQ(knot_count, static_cast<int>(c.knots.size())) << c.what;
        EXPECT_EQ(knots != nullptr, c.degree > 0)
            << c.what << ": the arrays are copied unless the degree failed";
        if (knots != nullptr) {
            OzmArrayFree(&knots);
        }
        EXPECT_EQ(OzmCurvedataMemoryFree(&record), 0) << c.what;
    }
}

TEST(CurveData, InnerKnotTestAndCurveCheck) {
    OzmCurveRecord single{}, twice{}, out{};
    ASSERT_EQ(bspline_fill(3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 5, &single), 0);
    ASSERT_EQ(bspline_fill(3, {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1}, 6, &twice), 0);
    EXPECT_EQ(tk_bspline_inner_knots_separated(&single), 1);
    EXPECT_EQ(tk_bspline_inner_knots_separated(&twice), 0);
    EXPECT_EQ(tk_curve_check(&single, &out), 0);
    EXPECT_EQ(tk_curve_check(&twice, &out), OZM_TK_BSPL_MULTI_INNER_KNOTS);
    EXPECT_EQ(out.data.bspline.knots, twice.data.bspline.knots) << "a bitwise copy";
    EXPECT_EQ(OzmCurvedataMemoryFree(&single), 0);
    EXPECT_EQ(OzmCurvedataMemoryFree(&twice), 0);
}

TEST(CurveData, ReadOfAnotherKindAndNullOuts) {
    const double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    OzmCurveRecord line{};
    ASSERT_EQ(OzmLinedataInit(a, b, &line), 0);
    EXPECT_EQ(OzmArcdataGet(&line, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              OZM_TK_INVALID_TYPE);
    double end2[3] = {};
    EXPECT_EQ(OzmLinedataGet(&line, nullptr, end2), 0);
    EXPECT_EQ(end2[2], 6);
    EXPECT_EQ(OzmLinedataGet(nullptr, nullptr, end2), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(OzmLinedataInit(a, b, nullptr), OZM_TK_BAD_INPUTS);
    OzmCurveRecord kind10{};
    const double value = 7;
    EXPECT_EQ(tk_curve_kind10_init(&kind10, a, b, nullptr), OZM_TK_BAD_INPUTS);
    ASSERT_EQ(tk_curve_kind10_init(&kind10, a, b, &value), 0);
    double read = 0;
    EXPECT_EQ(tk_curve_kind10_get(nullptr, nullptr, &read, &kind10), 0);
    EXPECT_EQ(read, 7);
}

TEST(CurveData, CopyOfASplineOwnsItsArrays) {
    OzmCurveRecord source{}, copy{};
    ASSERT_EQ(spline_fill({0, 0.25, 1}, &source), 0);
    ASSERT_EQ(OzmCurvedataCopy(&source, &copy), 0);
    EXPECT_EQ(copy.kind, OZM_CURVE_SPLINE);
    EXPECT_NE(copy.data.spline.parameters, source.data.spline.parameters);
    EXPECT_NE(copy.data.spline.points, source.data.spline.points);
    EXPECT_EQ(static_cast<double*>(copy.data.spline.parameters)[1], 0.25);
    EXPECT_EQ(OzmCurvedataMemoryFree(&source), 0);
    EXPECT_EQ(static_cast<double*>(copy.data.spline.parameters)[2], 1.0) << "the copy outlives the source";
    EXPECT_EQ(OzmCurvedataMemoryFree(&copy), 0);
}

TEST(CurveData, SurfaceCurveNeedsACurveKind) {
    const double origin[3] = {}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    OzmCurveRecord ellipse{}, out{};
    ASSERT_EQ(OzmEllipsedataInit(origin, x, y, 2, 1, 0, 1, &ellipse), 0);
    EXPECT_EQ(OzmSurfcurvedataInit(5, &ellipse, &out), OZM_TK_INVALID_TYPE);
    OzmCurveRecord spline{};
    ASSERT_EQ(spline_fill({0, 1}, &spline), 0);
    EXPECT_EQ(OzmSurfcurvedataInit(0, &spline, &out), OZM_TK_BAD_INPUTS);
    ASSERT_EQ(OzmSurfcurvedataInit(5, &spline, &out), 0);
    ASSERT_NE(out.data.surface_curve.curve, nullptr);
    EXPECT_NE(out.data.surface_curve.curve->data.spline.parameters, spline.data.spline.parameters);
    int32_t id = 0;
    OzmCurveRecord* curve = nullptr;
    ASSERT_EQ(OzmSurfcurvedataGet(&out, &id, &curve), 0);
    EXPECT_EQ(id, 5);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->kind, OZM_CURVE_SPLINE);
    EXPECT_EQ(OzmCurvedataFree(curve), 0);
    EXPECT_EQ(OzmCurvedataMemoryFree(&out), 0);
    EXPECT_EQ(OzmCurvedataMemoryFree(&spline), 0);
}

TEST(CurveData, CompositeCopyAndRelease) {
    OzmCurveRecord spline{};
    ASSERT_EQ(spline_fill({0, 1}, &spline), 0);
    OzmComponentCurve component{};
    ASSERT_EQ(OzmComponentCurvedataInit(&spline, 1, &component), 0);
    OzmArray components = nullptr;
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(OzmComponentCurve), 1, &components), 0);
    ASSERT_EQ(OzmArrayObjectAdd(&components, 0, 1, &component), 0);
    OzmCurveRecord composite{}, copy{};
    ASSERT_EQ(OzmCompositeCurvedataInit(components, &composite), 0);
    OzmArrayFree(&components);
    ASSERT_EQ(OzmCurvedataCopy(&composite, &copy), 0);
    const auto* copied = static_cast<OzmComponentCurve*>(copy.data.composite.components);
    EXPECT_EQ(copied[0].direction, 1);
    EXPECT_NE(copied[0].curve.data.spline.parameters, spline.data.spline.parameters);
    EXPECT_EQ(OzmCurvedataMemoryFree(&copy), 0);
    EXPECT_EQ(OzmCurvedataMemoryFree(&composite), 0) << "releases the spline's arrays it shares";
}

TEST(CurveData, KindFortyBlockAndRelease) {
    const OzmVector block[2] = {{1, 2, 3}, {4, 5, 6}};
    OzmCurveRecord record{};
    EXPECT_EQ(tk_curve_kind40_init(9, block, 0, &record), OZM_TK_BAD_INPUTS);
    ASSERT_EQ(tk_curve_kind40_init(9, block, 2, &record), 0);
    EXPECT_NE(static_cast<const void*>(record.data.kind40.points), static_cast<const void*>(block));
    OzmVector* out = nullptr;
    int count = 0;
    int32_t value = 0;
    ASSERT_EQ(tk_curve_kind40_get(&record, &value, &out, &count), 0);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out[1][2], 6);
    EXPECT_EQ(OzmMemoryFree(reinterpret_cast<void**>(&out)), 0);
    EXPECT_EQ(OzmCurvedataMemoryFree(&record), 0);
    int kind = 0;
    EXPECT_EQ(tk_curve_kind_get(&record, &kind), 0);
    EXPECT_EQ(record.kind, OZM_CURVE_RELEASED);
    EXPECT_EQ(kind, 255);
    EXPECT_EQ(OzmCurvedataMemoryFree(&record), 0) << "a released record owns nothing";
    OzmCurveRecord copy{};
    EXPECT_EQ(OzmCurvedataCopy(&record, &copy), -1) << "unknown kind";
}

TEST(CurveData, AllocAndFree) {
    OzmCurveRecord* record = nullptr;
    EXPECT_EQ(OzmCurvedataAlloc(nullptr), OZM_TK_BAD_INPUTS);
    ASSERT_EQ(OzmCurvedataAlloc(&record), 0);
    EXPECT_EQ(record->kind, 0);
    ASSERT_EQ(spline_fill({0, 1}, record), 0);
    EXPECT_EQ(OzmCurvedataFree(record), 0);
    OzmComponentCurve* component = nullptr;
    ASSERT_EQ(tk_component_curve_alloc(&component), 0);
    ASSERT_EQ(spline_fill({0, 1}, &component->curve), 0);
    EXPECT_EQ(tk_component_curve_free(component), 0);
}

} // namespace

namespace {

TEST(CurveData, CurveArrayFreeReleasesEachRecord) {
    OzmCurveRecord* block = static_cast<OzmCurveRecord*>(OzmMemoryAllocate(3 * sizeof(OzmCurveRecord)));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(spline_fill({0, 1}, &block[0]), 0);
    const OzmVector points[1] = {{1, 1, 1}};
    ASSERT_EQ(tk_curve_kind40_init(1, points, 1, &block[1]), 0);
    const double a[3] = {}, b[3] = {1, 0, 0};
    ASSERT_EQ(OzmLinedataInit(a, b, &block[2]), 0);
    EXPECT_EQ(tk_curve_array_free(&block, 0), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(tk_curve_array_free(nullptr, 3), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(tk_curve_array_free(&block, 3), 0);
    EXPECT_EQ(block, nullptr);
}

TEST(CurveData, BitwiseCopySharesTheArrays) {
    OzmCurveRecord spline{}, copy{};
    ASSERT_EQ(spline_fill({0, 1}, &spline), 0);
    EXPECT_EQ(tk_curve_bitwise_copy(&spline, nullptr), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(tk_curve_bitwise_copy(nullptr, &copy), OZM_TK_BAD_INPUTS);
    ASSERT_EQ(tk_curve_bitwise_copy(&spline, &copy), 0);
    EXPECT_EQ(copy.kind, OZM_CURVE_SPLINE);
    EXPECT_EQ(copy.data.spline.points, spline.data.spline.points);
    EXPECT_EQ(OzmCurvedataMemoryFree(&spline), 0) << "one release for the shared arrays";
}

TEST(ResultCodes, InternalCodesMapToToolkitStatus) {
    const int table[][2] = {{0, 0},     {4, -4},   {9, -24},   {13, -9},   {26, -25},  {28, -22},  {52, -18},
                            {65, -10},  {89, -33}, {92, -2},   {99, -26},  {171, -26}, {102, -12}, {-1, -23},
                            {112, -27}, {125, -5}, {127, -17}, {137, -7},  {138, -3},  {323, -45}, {329, -15},
                            {367, -36}, {370, -8}, {386, -40}, {387, -16}, {398, -66}, {1, -1},    {100, -1}};
    for (const auto& row : table) {
        EXPECT_EQ(tk_internal_result_status(row[0]), row[1]) << row[0];
    }
}

} // namespace
