// Compact records: curves one double shorter, and the component, shape, surface, quilt and edge
// records laid out over them. Each walk must step at the compact spacing; the sanitizer build reports
// a walk that reads past a record or leaves an array behind.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/arrays/memory_calls.h"
#include "toolkit/utils/surface_data.h"
#include "toolkit/utils/tests/record_test_arrays.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using record_test::doubles;
using record_test::points;

// A spline of two points in the compact layout (every kind but 6 has the same fields in both).
OzmCompactCurveRecord compact_spline() {
    OzmArray parameters = doubles({0, 1});
    OzmArray positions = points(2);
    OzmArray tangents = points(2);
    OzmCurveRecord full{};
    EXPECT_EQ(OzmSplinedataInit(parameters, positions, tangents, 2, &full), 0);
    OzmArrayFree(&parameters);
    OzmArrayFree(&positions);
    OzmArrayFree(&tangents);
    OzmCompactCurveRecord compact{};
    std::memcpy(&compact, &full, sizeof compact);
    return compact;
}

OzmCompactCurveRecord* allocated_compact_spline() {
    auto* curve = static_cast<OzmCompactCurveRecord*>(OzmMemoryAllocate(sizeof(OzmCompactCurveRecord)));
    *curve = compact_spline();
    return curve;
}

TEST(CompactRecords, CurveIsOneDoubleShorter) {
    EXPECT_EQ(sizeof(OzmCurveRecord) - sizeof(OzmCompactCurveRecord), sizeof(double));
    EXPECT_EQ(sizeof(OzmComponentCurve) - sizeof(OzmCompactComponentCurve), sizeof(double));
}

TEST(CompactRecords, CompositeReleaseWalksCompactComponents) {
    OzmArray components = nullptr;
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(OzmCompactComponentCurve), 3, &components), 0);
    for (int direction = 0; direction < 3; ++direction) {
        OzmCompactComponentCurve component{compact_spline(), direction};
        ASSERT_EQ(OzmArrayObjectAdd(&components, -1, 1, &component), 0);
    }
    OzmCompactCurveRecord composite{};
    composite.kind = OZM_CURVE_COMPOSITE;
    composite.data.composite.components = components;
    EXPECT_EQ(tk_compact_curve_release(&composite), 0);
    EXPECT_EQ(composite.kind, OZM_CURVE_RELEASED);
    EXPECT_EQ(composite.data.composite.components, nullptr);
    EXPECT_EQ(tk_compact_curve_release(nullptr), OZM_TK_BAD_INPUTS);
}

TEST(CompactRecords, SurfaceCurveOwnsACompactCurveAndTheFreeTakesTheRecord) {
    OzmCompactCurveRecord* record = nullptr;
    record = static_cast<OzmCompactCurveRecord*>(OzmMemoryAllocate(sizeof(OzmCompactCurveRecord)));
    ASSERT_NE(record, nullptr);
    record->kind = OZM_CURVE_SURFACE_CURVE;
    record->data.surface_curve.surface_id = 5;
    record->data.surface_curve.curve = allocated_compact_spline();
    EXPECT_EQ(tk_compact_curve_free(record), 0);
    EXPECT_EQ(tk_compact_curve_free(nullptr), OZM_TK_BAD_INPUTS);
}

TEST(CompactRecords, CurveArrayFreeReleasesEachCompactRecord) {
    auto* block = static_cast<OzmCompactCurveRecord*>(OzmMemoryAllocate(3 * sizeof(OzmCompactCurveRecord)));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 3; ++i) {
        block[i] = compact_spline();
    }
    EXPECT_EQ(tk_compact_curve_array_free(&block, 0), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(tk_compact_curve_array_free(&block, 3), 0);
    EXPECT_EQ(block, nullptr);
}

TEST(CompactRecords, ShapeReleaseReachesEveryCompactCurve) {
    OzmCompactSurfaceShape fillet{};
    for (OzmCompactCurveRecord& spline : fillet.fillet.splines) {
        spline = compact_spline();
    }
    EXPECT_EQ(tk_compact_shape_release(OZM_SURFACE_FILLET, &fillet), 0);
    for (const OzmCompactCurveRecord& spline : fillet.fillet.splines) {
        EXPECT_EQ(spline.kind, OZM_CURVE_RELEASED) << "the third spline sits at the compact spacing";
    }
    auto* ruled = static_cast<OzmCompactSurfaceShape*>(OzmMemoryAllocate(sizeof(OzmCompactSurfaceShape)));
    ASSERT_NE(ruled, nullptr);
    ruled->ruled.curve1 = compact_spline();
    ruled->ruled.curve2 = compact_spline();
    EXPECT_EQ(tk_compact_shape_free(OZM_SURFACE_RULED, ruled), 0);
    EXPECT_EQ(tk_compact_shape_free(OZM_SURFACE_RULED, nullptr), OZM_TK_BAD_INPUTS);
}

TEST(CompactRecords, SurfaceContoursKeepTheTagMirrorAndTheQuiltFreesItsSurfaces) {
    auto* surface = static_cast<OzmCompactSurfaceRecord*>(OzmMemoryAllocate(sizeof(OzmCompactSurfaceRecord)));
    ASSERT_NE(surface, nullptr);
    surface->type = OZM_SURFACE_REVOLVED;
    surface->shape.revolved.curve = compact_spline();
    surface->extension.tag = OZM_SURFACE_TAG;
    OzmContourRecord contour{};
    contour.traversal = -1;
    const int32_t ids[2] = {4, 5};
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(int32_t), 2, &contour.edge_ids), 0);
    ASSERT_EQ(OzmArrayObjectAdd(&contour.edge_ids, 0, 2, const_cast<int32_t*>(ids)), 0);
    OzmArray contours = nullptr;
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(OzmContourRecord), 1, &contours), 0);
    ASSERT_EQ(OzmArrayObjectAdd(&contours, 0, 1, &contour), 0);
    EXPECT_EQ(tk_compact_surface_contour_array_set(surface, nullptr), OZM_TK_BAD_INPUTS);
    ASSERT_EQ(tk_compact_surface_contour_array_set(surface, contours), 0);
    OzmArrayFree(&contours);
    EXPECT_EQ(surface->extension.contour_mirror, surface->contours);
    OzmArray read = nullptr;
    ASSERT_EQ(tk_compact_surface_contour_array_get(surface, &read), 0);
    EXPECT_NE(read, surface->contours) << "a copy";
    EXPECT_EQ(static_cast<OzmContourRecord*>(read)[0].traversal, -1);
    OzmArrayFree(&read);

    OzmQuiltRecord* quilt = nullptr;
    ASSERT_EQ(OzmQuiltdataAlloc(&quilt), 0);
    OzmArray surfaces = nullptr;
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(OzmCompactSurfaceRecord*), 1, &surfaces), 0);
    ASSERT_EQ(OzmArrayObjectAdd(&surfaces, 0, 1, &surface), 0);
    ASSERT_EQ(OzmQuiltdataSurfArraySet(quilt, surfaces), 0);
    OzmArrayFree(&surfaces);
    EXPECT_EQ(tk_compact_quilt_free(quilt), 0) << "frees the surface, its contours and its curve";
}

TEST(CompactRecords, EdgeReadAndFree) {
    auto* edge = static_cast<OzmCompactEdgeRecord*>(OzmMemoryAllocate(sizeof(OzmCompactEdgeRecord)));
    ASSERT_NE(edge, nullptr);
    edge->id = 3;
    edge->curve = allocated_compact_spline();
    edge->uv_curves[1] = allocated_compact_spline();
    OzmCompactCurveRecord uv[2];
    OzmCompactCurveRecord curve{};
    int id = 0;
    ASSERT_EQ(tk_compact_edge_get(edge, &id, nullptr, nullptr, nullptr, uv, &curve), 0);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(uv[0].kind, OZM_CURVE_RELEASED) << "the edge has no first uv curve";
    EXPECT_EQ(uv[1].kind, OZM_CURVE_SPLINE);
    EXPECT_EQ(curve.data.spline.points, edge->curve->data.spline.points) << "a bitwise copy";
    EXPECT_EQ(tk_compact_edge_get(nullptr, &id, nullptr, nullptr, nullptr, uv, &curve), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(tk_compact_edge_free(edge), 0);
}

} // namespace
