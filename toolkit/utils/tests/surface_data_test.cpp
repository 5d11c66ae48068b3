/*
 * Checks how curves, surfaces, edges, datums, quilts and the interface container are built, read
 * and released, along with the huge arrays and the small number record. The usual path is to fill
 * a zeroed record or shape with an Init call, read it back through the matching Get call and then
 * release what it holds. The tests free their input arrays themselves, often before the record is
 * read, so the records must hold copies. Some Init calls return a non-zero status and still fill
 * the shape, which then has to be released all the same. The tagging switch for surfaces outlives
 * a single call, and its test needs it to be off at the start.
 */
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/surface_data.h"
#include "toolkit/utils/tests/record_test_arrays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using record_test::doubles;
using record_test::points;

// Used by value as an input for the surface tests. The check inside is an EXPECT because an ASSERT
// returns without a value and does not compile in a function that returns a record.
OzmCurveRecord point_curve() {
    const double p[3] = {1, 2, 3};
    OzmCurveRecord curve{};
    EXPECT_EQ(OzmPointdataInit(p, &curve), 0);
    return curve;
}

OzmCurveRecord line_curve() {
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    OzmCurveRecord curve{};
    EXPECT_EQ(OzmLinedataInit(a, b, &curve), 0);
    return curve;
}

TEST(SurfaceData, RuledSurfaceCurveKinds) {
    OzmSurfaceShape shape{};
    const OzmCurveRecord point = point_curve();
    const OzmCurveRecord line = line_curve();
    // Two points span no surface, but one point is accepted as long as the other curve is not a
    // point too. The same point record is used in both calls, so the second curve alone decides
    // the result.
    EXPECT_EQ(OzmRulsrfdataInit(nullptr, nullptr, nullptr, nullptr, &point, &point, &shape),
              OZM_TK_BAD_SRF_CRV);
    EXPECT_EQ(OzmRulsrfdataInit(nullptr, nullptr, nullptr, nullptr, &point, &line, &shape), 0);
    OzmCurveRecord second{};
    EXPECT_EQ(OzmRulsrfdataGet(&shape, nullptr, nullptr, nullptr, nullptr, nullptr, &second), 0);
    EXPECT_EQ(second.kind, OZM_CURVE_LINE);
    EXPECT_EQ(OzmSrfrevdataInit(nullptr, nullptr, nullptr, nullptr, &point, &shape), OZM_TK_BAD_SRF_CRV)
        << "a point is no profile";
    // A missing curve and an unsuitable one are told apart: null is a bad input, while a point is
    // a curve of the wrong kind.
    EXPECT_EQ(OzmSrfrevdataInit(nullptr, nullptr, nullptr, nullptr, nullptr, &shape), OZM_TK_BAD_INPUTS);
}

TEST(SurfaceData, RevolvedAroundDoubledInnerKnotIsStoredWithMinus43) {
    // Degree 3 with six control points needs 6 + 3 + 1 = 10 knots. The ends are repeated four
    // times, and 0.5 appearing twice is the doubled inner knot.
    OzmArray knots = doubles({0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1});
    OzmArray controls = points(6);
    OzmCurveRecord bspline{};
    ASSERT_EQ(OzmBsplinedataInit(3, knots, nullptr, controls, 10, 6, &bspline), 0);
    // The arrays are freed before the curve is used below, so the curve must not refer to them any
    // more.
    OzmArrayFree(&knots);
    OzmArrayFree(&controls);
    OzmSurfaceShape shape{};
    const double axis[3] = {0, 0, 1};
    // This status does not mean that nothing was stored. The shape is filled as the checks below
    // show, so the caller still has to release it.
    EXPECT_EQ(OzmSrfrevdataInit(nullptr, nullptr, axis, nullptr, &bspline, &shape),
              OZM_TK_BSPL_MULTI_INNER_KNOTS);
    EXPECT_EQ(shape.revolved.curve.kind, OZM_CURVE_BSPLINE);
    EXPECT_EQ(shape.revolved.frame.e3[2], 1);
    EXPECT_EQ(shape.revolved.frame.e1[0], 0) << "a null vector is stored as zeros";
    EXPECT_EQ(tk_surface_shape_release(OZM_SURFACE_REVOLVED, &shape), 0) << "releases the curve's arrays";
}

TEST(SurfaceData, TaggingSwitchAndIdentifier) {
    OzmSurfaceShape shape{};
    ASSERT_EQ(OzmPlanedataInit(nullptr, nullptr, nullptr, nullptr, &shape), 0);
    OzmSurfaceRecord record{};
    // The switch keeps its value between calls, so this fails if an earlier test in the same
    // process left it on.
    ASSERT_EQ(tk_surface_tagging_get(), 0);
    ASSERT_EQ(OzmSurfacedataInit(OZM_SURFACE_PLANE, nullptr, nullptr, 1, &shape, 77, &record), 0);
    int id = 0;
    EXPECT_EQ(OzmSurfacedataGet(&record, nullptr, nullptr, nullptr, nullptr, nullptr, &id), 0);
    EXPECT_EQ(id, 77);
    // The identifier is found without the tag too, so a reader does not need tagging to be on.
    EXPECT_NE(record.extension.tag, OZM_SURFACE_TAG);
    tk_surface_tagging_set(1);
    ASSERT_EQ(OzmSurfacedataInit(OZM_SURFACE_PLANE, nullptr, nullptr, 1, &shape, 78, &record), 0);
    // The switch matters while the record is initialised. It is off again when the identifier 78
    // is read, so a tagged record stays readable whatever the switch says later.
    tk_surface_tagging_set(0);
    EXPECT_EQ(record.extension.tag, OZM_SURFACE_TAG);
    EXPECT_EQ(record.extension.tagged_id, 78);
    EXPECT_EQ(OzmSurfacedataGet(&record, nullptr, nullptr, nullptr, nullptr, nullptr, &id), 0);
    EXPECT_EQ(id, 78);

    OzmContourRecord contour{};
    OzmArray ids = nullptr;
    int32_t edge_ids[2] = {5, 6};
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(int32_t), 2, &ids), 0);
    ASSERT_EQ(OzmArrayObjectAdd(&ids, 0, 2, edge_ids), 0);
    ASSERT_EQ(OzmContourdataEdgeIdArraySet(&contour, ids), 0);
    // The contour keeps its own edge identifiers, so the caller's array can go at once. The same
    // holds for the contour array after it is set in the record.
    OzmArrayFree(&ids);
    OzmArray contours = nullptr;
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(OzmContourRecord), 1, &contours), 0);
    ASSERT_EQ(OzmArrayObjectAdd(&contours, 0, 1, &contour), 0);
    ASSERT_EQ(OzmSurfacedataContourArraySet(&record, contours), 0);
    OzmArrayFree(&contours);
    // The two members are compared as pointers: the mirror is the same array and not a second
    // copy, so it must not be freed separately.
    EXPECT_EQ(record.extension.contour_mirror, record.contours) << "a tagged record mirrors its contours";
    // Frees what the record holds and not the record, which is a local variable here. The contour
    // pointer is cleared, so the record does not keep the address of a freed array.
    EXPECT_EQ(OzmSurfacedataMemoryFree(&record), 0);
    EXPECT_EQ(record.contours, nullptr);
}

TEST(SurfaceData, BsplineSurfaceHugeArraysAboveTheLimit) {
    const int degrees[2] = {1, 1};
    struct Case {
        // The first count is exactly the limit and still gives plain arrays, so the limit itself
        // belongs to the plain side.
        int count;
        bool huge;
    } cases[] = {{OZM_MAX_POINT_ARRAY_COUNT, false}, {100000, true}};
    ASSERT_EQ(OZM_MAX_POINT_ARRAY_COUNT, 85332);
    for (const Case& c : cases) {
        // The knots stay at four in each direction whatever the count, and 0 is expected for both
        // cases, so the number of points is not checked against them.
        OzmArray u_knots = doubles({0, 0, 1, 1});
        OzmArray v_knots = doubles({0, 0, 1, 1});
        std::vector<double> weight_values(static_cast<size_t>(c.count), 1.0);
        OzmArray weights = doubles(weight_values);
        void* controls = nullptr;
        if (c.huge) {
            controls = har_alloc(sizeof(OzmVector), 1000);
            // Each point takes three doubles in a row, so 100000 points need 300000 values.
            std::vector<double> coordinates(static_cast<size_t>(c.count) * 3, 2.0);
            har_append(&controls, c.count, coordinates.data());
        } else {
            controls = points(c.count);
        }
        OzmSurfaceShape shape{};
        EXPECT_EQ(OzmBsplinesrfdataInit(degrees, u_knots, v_knots, weights, controls, 4, 4, c.count, &shape),
                  0)
            << c.count;
        // This is the shape's own array and not a copy. It must not be freed here, since the
        // release of the shape below does that.
        void* held = shape.bspline.control_points;
        if (c.huge) {
            EXPECT_EQ(har_count(&held), c.count) << "a huge array";
            void* held_weights = shape.bspline.weights;
            EXPECT_EQ(har_count(&held_weights), c.count) << "the plain weights moved into a huge array";
            har_free(&controls);
        } else {
            int size = 0;
            EXPECT_EQ(OzmArraySizeGet(held, &size), 0);
            EXPECT_EQ(size, c.count) << "a plain array";
            OzmArrayFree(&controls);
        }
        void* read = nullptr;
        int count = 0;
        EXPECT_EQ(
            OzmBsplinesrfdataGet(&shape, nullptr, nullptr, nullptr, nullptr, &read, nullptr, nullptr, &count),
            0);
        EXPECT_EQ(count, c.count);
        EXPECT_NE(read, held) << "a copy";
        // What Get hands out belongs to the caller and is of the same kind as the stored array.
        // The two kinds have different free calls, and mixing them up would pass one kind of array
        // to the other's free.
        if (c.huge) {
            har_free(&read);
        } else {
            OzmArrayFree(&read);
        }
        EXPECT_EQ(tk_surface_shape_release(OZM_SURFACE_BSPLINE, &shape), 0);
        OzmArrayFree(&u_knots);
        OzmArrayFree(&v_knots);
        OzmArrayFree(&weights);
    }
}

TEST(SurfaceData, BsplineSurfaceResults) {
    OzmArray standard = doubles({0, 0, 1, 1});
    OzmArray doubled = doubles({0, 0, 0.5, 0.5, 1, 1});
    OzmArray decreasing = doubles({1, 0});
    OzmArray controls = points(4);
    const int degree1[2] = {1, 1}, degree4[2] = {4, 1}, degree0[2] = {0, 1};
    OzmSurfaceShape shape{};
    // The degree is refused in the first direction only, which is enough for this status. The
    // shape is filled nevertheless and needs the release that follows, as does the one with the
    // doubled knot.
    EXPECT_EQ(OzmBsplinesrfdataInit(degree4, standard, standard, nullptr, controls, 4, 4, 4, &shape),
              OZM_TK_BSPL_UNSUITABLE_DEGREE);
    EXPECT_EQ(tk_surface_shape_release(OZM_SURFACE_BSPLINE, &shape), 0);
    EXPECT_EQ(OzmBsplinesrfdataInit(degree1, standard, doubled, nullptr, controls, 4, 6, 4, &shape),
              OZM_TK_BSPL_MULTI_INNER_KNOTS);
    EXPECT_EQ(tk_surface_shape_release(OZM_SURFACE_BSPLINE, &shape), 0);
    // Degree 0 and decreasing knots are bad inputs, unlike the two cases above, and no release
    // follows them.
    EXPECT_EQ(OzmBsplinesrfdataInit(degree0, standard, standard, nullptr, controls, 4, 4, 4, &shape),
              OZM_TK_BAD_INPUTS);
    EXPECT_EQ(OzmBsplinesrfdataInit(degree1, standard, decreasing, nullptr, controls, 4, 2, 4, &shape),
              OZM_TK_BAD_INPUTS);
    for (OzmArray* array : {&standard, &doubled, &decreasing, &controls}) {
        OzmArrayFree(array);
    }
}

TEST(SurfaceData, EdgeWithoutUvCurvesReadsReleasedRecords) {
    const int surfaces[2] = {1, 2}, directions[2] = {1, -1};
    const OzmCurveRecord line = line_curve();
    OzmEdgeRecord edge{};
    // The surface identifiers are required, while the uv curves may be left out, as the next call
    // does.
    EXPECT_EQ(OzmEdgedataInit(9, nullptr, directions, nullptr, nullptr, &line, &edge), OZM_TK_BAD_INPUTS);
    ASSERT_EQ(OzmEdgedataInit(9, surfaces, directions, nullptr, nullptr, &line, &edge), 0);
    ASSERT_NE(edge.curve, nullptr);
    // Left without values on purpose: Get has to write both records even if the edge has no uv
    // curves. The released kind then tells the caller that there is nothing to read.
    OzmCurveRecord uv[2];
    OzmCurveRecord curve{};
    int id = 0;
    ASSERT_EQ(OzmEdgedataGet(&edge, &id, nullptr, nullptr, nullptr, uv, &curve), 0);
    EXPECT_EQ(id, 9);
    EXPECT_EQ(uv[0].kind, OZM_CURVE_RELEASED);
    EXPECT_EQ(uv[1].kind, OZM_CURVE_RELEASED);
    EXPECT_EQ(curve.kind, OZM_CURVE_LINE);
    EXPECT_EQ(OzmEdgedataMemoryFree(&edge), 0);
    EXPECT_EQ(edge.curve, nullptr);
}

TEST(SurfaceData, DatumNameAndType) {
    const OzmCurveRecord line = line_curve();
    OzmDatumRecord* datum = nullptr;
    ASSERT_EQ(OzmDatumdataAlloc(&datum), 0);
    EXPECT_EQ(datum->id, -1);
    const std::u16string long_name(40, u'a');
    EXPECT_EQ(OzmDatumdataInit(3, 99, long_name.c_str(), &line, datum), OZM_TK_BAD_INPUTS) << "type 99";
    // The same record is used again after the refused type, so a failed Init leaves it fit for
    // another try.
    ASSERT_EQ(OzmDatumdataInit(3, 62, long_name.c_str(), &line, datum), 0);
    char16_t name[32] = {};
    int type = 0;
    ASSERT_EQ(OzmDatumdataGet(datum, nullptr, &type, name, nullptr), 0);
    EXPECT_EQ(type, 62);
    // The name holds 31 characters and a terminator, so the 40 given are cut without an error
    // status.
    EXPECT_EQ(std::u16string(name), std::u16string(31, u'a'));
    EXPECT_EQ(OzmDatumdataFree(datum), 0);
}

TEST(SurfaceData, InterfaceContainer) {
    OzmIntfData* data = nullptr;
    ASSERT_EQ(OzmIntfDataAlloc(&data), 0);
    // Starts at -1 so that the 0 below must have been written by the call.
    int count = -1;
    EXPECT_EQ(OzmIntfDataSurfaceCount(data, &count), 0);
    EXPECT_EQ(count, 0) << "no array yet";
    OzmSurfaceRecord* got = nullptr;
    // Counting works on a container without surfaces, but asking for index 0 does not, because
    // valid indexes run from 0 to the count less one.
    EXPECT_EQ(OzmIntfDataSurfaceGet(data, 0, &got), OZM_TK_BAD_INPUTS);
    OzmSurfaceShape shape{};
    const double radius_axis[3] = {0, 0, 1};
    ASSERT_EQ(OzmCylinderdataInit(nullptr, nullptr, radius_axis, nullptr, 4.0, &shape), 0);
    OzmSurfaceRecord surface{};
    ASSERT_EQ(OzmSurfacedataInit(OZM_SURFACE_CYLINDER, nullptr, nullptr, 1, &shape, 11, &surface), 0);
    ASSERT_EQ(OzmIntfDataSurfaceAppend(data, &surface), 0);
    // Appending the same record again adds a second entry, as no check for equal identifiers is
    // made.
    ASSERT_EQ(OzmIntfDataSurfaceAppend(data, &surface), 0);
    EXPECT_EQ(OzmIntfDataSurfaceCount(data, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(OzmIntfDataSurfaceGet(data, 2, &got), OZM_TK_BAD_INPUTS) << "index equal to the count";
    ASSERT_EQ(OzmIntfDataSurfaceGet(data, 1, &got), 0);
    double radius = 0;
    EXPECT_EQ(OzmCylinderdataGet(&got->shape, nullptr, nullptr, nullptr, nullptr, &radius), 0);
    EXPECT_EQ(radius, 4.0);
    // The record handed out is the caller's to free, while the container keeps its own entries
    // until it is freed at the end.
    EXPECT_EQ(tk_surface_free_only(got), 0);
    const OzmCurveRecord line = line_curve();
    const int surfaces[2] = {11, 12}, directions[2] = {1, 1};
    OzmEdgeRecord edge{};
    ASSERT_EQ(OzmEdgedataInit(1, surfaces, directions, nullptr, nullptr, &line, &edge), 0);
    ASSERT_EQ(OzmIntfDataEdgeAppend(data, &edge), 0) << "the container now owns the edge's curve";
    OzmVector outline[2] = {{0, 0, 0}, {1, 1, 1}};
    EXPECT_EQ(OzmIntfDataOutlineSet(data, outline), 0);
    EXPECT_EQ(OzmIntfDataAccuracySet(nullptr, 0.1), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(OzmIntfDataFree(data), 0);
}

TEST(SurfaceData, InterfaceSource) {
    OzmIntfDataSource source{};
    // A value that none of the calls uses as a type, so any store by a refused call would be seen.
    source.type = -5;
    // Type 29 is known but not supported, type 7 is not a type at all, and the two get different
    // results.
    EXPECT_EQ(OzmIntfDataSourceInit(29, u"file.x", &source), OZM_TK_NOT_IMPLEMENTED);
    EXPECT_EQ(source.type, -5) << "nothing stored or allocated";
    EXPECT_EQ(OzmIntfDataSourceInit(7, u"file.x", &source), OZM_TK_INVALID_TYPE);
    EXPECT_EQ(OzmIntfDataSourceInit(3, nullptr, &source), OZM_TK_BAD_INPUTS);
    ASSERT_EQ(OzmIntfDataSourceInit(3, u"file.x", &source), 0);
    EXPECT_EQ(std::u16string(source.source.file_name), u"file.x");
    // Type 3 holds a file name that has to be released before the source is filled again. Type 1
    // below keeps the caller's own pointer, so the data must live as long as the source is used.
    EXPECT_EQ(tk_intf_data_source_release(&source), 0);
    int caller_data = 4;
    ASSERT_EQ(OzmIntfDataSourceInit(1, &caller_data, &source), 0);
    EXPECT_EQ(source.source.data, &caller_data);
}

TEST(SurfaceData, QuiltOwnsItsSurfaces) {
    OzmQuiltRecord* quilt = nullptr;
    ASSERT_EQ(OzmQuiltdataAlloc(&quilt), 0);
    ASSERT_EQ(OzmQuiltdataIdSet(8, quilt), 0);
    OzmSurfaceRecord* surface = nullptr;
    ASSERT_EQ(OzmSurfacedataAlloc(&surface), 0);
    OzmArray surfaces = nullptr;
    // The elements are pointers to records, unlike the contour array above that holds whole
    // records, so the address of the pointer is what gets added.
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(OzmSurfaceRecord*), 1, &surfaces), 0);
    ASSERT_EQ(OzmArrayObjectAdd(&surfaces, 0, 1, &surface), 0);
    ASSERT_EQ(OzmQuiltdataSurfArraySet(quilt, surfaces), 0);
    OzmArrayFree(&surfaces);
    int id = 0;
    EXPECT_EQ(OzmQuiltdataIdGet(quilt, &id), 0);
    EXPECT_EQ(id, 8);
    // The surface is not freed on its own, since it goes with the quilt. Freeing it here as well
    // would release it twice.
    EXPECT_EQ(OzmQuiltdataFree(quilt), 0);
}

TEST(SurfaceData, FrameCopiesTakeOnlyTheFrame) {
    // All four copies run on a torus source and a cylinder destination, which works only as long
    // as the frame lies at the same place in each of these shapes.
    int (*const copies[])(const OzmSurfaceShape*, OzmSurfaceShape*) = {
        tk_plane_frame_copy, tk_cylinder_frame_copy, tk_cone_frame_copy, tk_torus_frame_copy};
    const double e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0}, e3[3] = {0, 0, 1}, origin[3] = {5, 6, 7};
    OzmSurfaceShape source{};
    ASSERT_EQ(OzmTorusdataInit(e1, e2, e3, origin, 3, 1, &source), 0);
    for (auto copy : copies) {
        OzmSurfaceShape destination{};
        // The destination starts without a frame but with a radius of its own. The 7 and the 1
        // below can therefore come only from the source, and 2.5 is neither of the torus radii 3
        // and 1.
        ASSERT_EQ(OzmCylinderdataInit(nullptr, nullptr, nullptr, nullptr, 2.5, &destination), 0);
        ASSERT_EQ(copy(&source, &destination), 0);
        EXPECT_EQ(destination.cylinder.frame.origin[2], 7);
        EXPECT_EQ(destination.cylinder.frame.e3[2], 1);
        EXPECT_EQ(destination.cylinder.radius, 2.5) << "the rest of the shape stays";
        EXPECT_EQ(copy(nullptr, &destination), OZM_TK_BAD_INPUTS);
        EXPECT_EQ(copy(&source, nullptr), OZM_TK_BAD_INPUTS);
    }
}

TEST(SurfaceData, LoneShapeAndTheSecondCylindricalSplinePair) {
    OzmSurfaceShape* shape = nullptr;
    EXPECT_EQ(tk_surface_shape_alloc(nullptr), OZM_TK_BAD_INPUTS);
    ASSERT_EQ(tk_surface_shape_alloc(&shape), 0);
    // Two values in each direction make 2 * 2 = 4 points, and the three arrays after the points
    // have the same size.
    OzmArray u = doubles({0, 1}), v = doubles({0, 1}), p = points(4), tu = points(4), tv = points(4),
             uv = points(4);
    ASSERT_EQ(tk_cylspline_surface_init(nullptr, nullptr, nullptr, nullptr, u, v, p, tu, tv, uv, 2, 2, shape),
              0);
    for (OzmArray* array : {&u, &v, &p, &tu, &tv, &uv}) {
        OzmArrayFree(array);
    }
    int u_count = 0, v_count = 0;
    OzmArray read = nullptr;
    // The shape was filled by the tk_ function and is read by the Ozm one, so both pairs must
    // agree on the layout. Only the points and the two counts are asked for, and null skips the
    // rest.
    ASSERT_EQ(OzmCylsplsrfdataGet(shape, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &read, nullptr,
                                  nullptr, nullptr, &u_count, &v_count),
              0);
    EXPECT_EQ(u_count, 2);
    EXPECT_EQ(v_count, 2);
    int size = 0;
    EXPECT_EQ(OzmArraySizeGet(read, &size), 0);
    EXPECT_EQ(size, 4);
    OzmArrayFree(&read);
    ASSERT_EQ(tk_cylspline_surface_get(shape, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, &u_count, nullptr),
              0);
    // The shape came from tk_surface_shape_alloc, so it is freed along with its arrays. The
    // release call used for local shapes would free the contents only.
    EXPECT_EQ(tk_surface_shape_free(OZM_SURFACE_CYLINDER_SPLINE, shape), 0) << "releases the six arrays";
}

TEST(SurfaceData, HugeArrayOfThreeWordItems) {
    void* har = har_alloc(sizeof(OzmThreeWordItem), 5);
    ASSERT_NE(har, nullptr);
    // Twelve items are more than the 5 given at allocation, so the array has to grow. Item i holds
    // i, 10 * i and 100 * i, which makes the last word of item 11 equal to 1100.
    for (int32_t i = 0; i < 12; ++i) {
        const OzmThreeWordItem item{{i, 10 * i, 100 * i}};
        har_append(&har, 1, &item);
    }
    int count = 0;
    ASSERT_EQ(tk_three_word_har_count(har, &count), 0);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(tk_three_word_har_count(nullptr, &count), OZM_TK_BAD_INPUTS);
    OzmThreeWordItem item{};
    ASSERT_EQ(tk_three_word_har_item_get(har, 11, &item), 0);
    EXPECT_EQ(item.words[2], 1100);
    struct Case {
        int index;
        int status;
    } cases[] = {{0, 0}, {-1, OZM_TK_BAD_INPUTS}, {12, OZM_TK_BAD_INPUTS}};
    for (const Case& c : cases) {
        EXPECT_EQ(tk_three_word_har_item_get(har, c.index, &item), c.status) << c.index;
    }
    EXPECT_EQ(tk_three_word_har_item_get(har, 0, nullptr), OZM_TK_BAD_INPUTS);
    // Takes the address of the pointer to set it to null, so a second call is reported as a bad
    // input instead of freeing the array twice.
    EXPECT_EQ(tk_three_word_har_free(&har), 0);
    EXPECT_EQ(har, nullptr);
    EXPECT_EQ(tk_three_word_har_free(&har), OZM_TK_BAD_INPUTS);
}

TEST(SurfaceData, SmallNumberRecord) {
    const int32_t integer = -42;
    const double real = 2.5;
    OzmNumberRecord record{};
    ASSERT_EQ(tk_number_init(0, &integer, &record), 0);
    EXPECT_EQ(record.kind, 0);
    EXPECT_EQ(record.value.integer, -42);
    ASSERT_EQ(tk_number_init(1, &real, &record), 0);
    EXPECT_EQ(record.value.real, 2.5);
    // The null value is accepted because a kind other than 0 and 1 reads none. The 2.5 of the call
    // before stays in the record.
    ASSERT_EQ(tk_number_init(7, nullptr, &record), 0) << "another kind stores only the kind";
    EXPECT_EQ(record.kind, 7);
    EXPECT_EQ(record.value.real, 2.5);
    EXPECT_EQ(tk_number_init(0, nullptr, &record), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(tk_number_init(1, &real, nullptr), OZM_TK_BAD_INPUTS);
    // The kinds 0, 1 and 2 go round in a circle, and -1 gives 0 as well.
    const int map[][2] = {{0, 1}, {1, 2}, {2, 0}, {-1, 0}};
    for (const auto& row : map) {
        EXPECT_EQ(tk_number_kind_map(row[0]), row[1]) << row[0];
    }
}

} // namespace
