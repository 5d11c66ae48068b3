// Geometry data printers: the wrapped number lines and curve records as indented text.
#include "toolkit/utils/testlib/geometry_print.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/tests/test_log_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(GeometryPrint, NumberLinesWrapAndRoundTinyValuesToZero) {
    const double tiny[] = {0.0000004, -0.0000004, 2.5};
    EXPECT_EQ(printed([&](FILE* f) { OzmUtilDoubleArrayPrint(f, "  ", tiny, 3); }),
              "  0.00000, 0.00000, 2.50000\n");
    const std::vector<double> run(8, -1234.12345);
    const std::string text = printed([&](FILE* f) { OzmUtilDoubleArrayPrint(f, "", run.data(), 8); });
    const std::string first = text.substr(0, text.find('\n'));
    EXPECT_EQ(first.size(), 77u);
    EXPECT_EQ(first.back(), ',');
    EXPECT_EQ(text.substr(text.find('\n') + 1), "-1234.12345, -1234.12345\n");
    EXPECT_EQ(printed([&](FILE* f) { OzmUtilDoubleArrayPrint(f, "x", run.data(), 0); }), "");
}

TEST(GeometryPrint, CompositeOfTwoLinesNestsTheirBlocks) {
    const double a[3] = {0, 0, 0};
    const double b[3] = {1, 0, 0};
    const double c[3] = {1, 2, 0};
    OzmCurveRecord first{};
    OzmCurveRecord second{};
    ASSERT_EQ(OzmLinedataInit(a, b, &first), 0);
    ASSERT_EQ(OzmLinedataInit(b, c, &second), 0);
    OzmComponentCurve parts[2];
    ASSERT_EQ(OzmComponentCurvedataInit(&first, 0, &parts[0]), 0);
    ASSERT_EQ(OzmComponentCurvedataInit(&second, 1, &parts[1]), 0);
    OzmArray components = nullptr;
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(OzmComponentCurve), 1, &components), 0);
    ASSERT_EQ(OzmArrayObjectAdd(&components, -1, 2, parts), 0);
    OzmCurveRecord composite{};
    ASSERT_EQ(OzmCompositeCurvedataInit(components, &composite), 0);
    EXPECT_EQ(printed([&](FILE* f) { EXPECT_EQ(OzmUtilCurvedataPrint(f, "> ", &composite), 0); }),
              "> Type Composite\n"
              "> Components [2]\n"
              ">     Component 0\n"
              ">     Direction 0\n"
              ">     Type Line \n"
              ">         end1 ( 0.00000, 0.00000, 0.00000)\n"
              ">         end2 ( 1.00000, 0.00000, 0.00000)\n"
              ">     Component 1\n"
              ">     Direction 1\n"
              ">     Type Line \n"
              ">         end1 ( 1.00000, 0.00000, 0.00000)\n"
              ">         end2 ( 1.00000, 2.00000, 0.00000)\n");
    // The printer reads the type through OzmCurvedataTypeGet, the name its log line reports.
    int type = 0;
    EXPECT_EQ(OzmCurvedataTypeGet(&composite, &type), 0);
    EXPECT_EQ(type, OZM_CURVE_COMPOSITE);
    EXPECT_EQ(OzmCurvedataTypeGet(nullptr, &type), OZM_TK_BAD_INPUTS);
    OzmCurvedataMemoryFree(&composite);
    OzmArrayFree(&components);
}

TEST(GeometryPrint, EllipseAnglesFromTheirParameters) {
    const double origin[3] = {0, 0, 0};
    const double x[3] = {1, 0, 0};
    const double y[3] = {0, 1, 0};
    OzmCurveRecord ellipse{};
    // With a = 2, b = 1 the parameter pi/4 lies at the angle atan(1/2).
    ASSERT_EQ(OzmEllipsedataInit(origin, x, y, 2, 1, 0, 0.7853981633974483, &ellipse), 0);
    const std::string text = printed([&](FILE* f) { OzmUtilCurvedataPrint(f, "", &ellipse); });
    EXPECT_NE(text.find("    end_angle 0.46365\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    end_angle parameter 0.78540\n"), std::string::npos) << text;
}

const double kE1[3] = {1, 0, 0};
const double kE2[3] = {0, 1, 0};
const double kE3[3] = {0, 0, 1};
const double kOrigin[3] = {0, 0, 5};
const char kPlaneFrame[] = "> e1 ( 1.00000, 0.00000, 0.00000)\n"
                           "> e2 ( 0.00000, 1.00000, 0.00000)\n"
                           "> e3 ( 0.00000, 0.00000, 1.00000)\n"
                           "> origin ( 0.00000, 0.00000, 5.00000)\n";

OzmSurfaceRecord surface_of(int type, const OzmSurfaceShape& shape, int id) {
    const double uv_min[2] = {0, -1};
    const double uv_max[2] = {10, 2.5};
    OzmSurfaceRecord record{};
    OzmSurfacedataInit(type, uv_min, uv_max, 1, &shape, id, &record);
    return record;
}

// The common lines, an inner contour's edge ids without spaces, the frame at the record's own prefix.
TEST(GeometryPrint, PlaneWithAContour) {
    OzmSurfaceShape shape{};
    ASSERT_EQ(OzmPlanedataInit(kE1, kE2, kE3, kOrigin, &shape), 0);
    OzmSurfaceRecord plane = surface_of(OZM_SURFACE_PLANE, shape, 12);
    OzmArray edge_ids = nullptr;
    const int32_t ids[] = {4, 5, 6};
    OzmArrayAlloc(0, sizeof(int32_t), 1, &edge_ids);
    OzmArrayObjectAdd(&edge_ids, -1, 3, const_cast<int32_t*>(ids));
    OzmContourRecord contour{-1, edge_ids};
    OzmArray contours = nullptr;
    OzmArrayAlloc(0, sizeof(OzmContourRecord), 1, &contours);
    OzmArrayObjectAdd(&contours, -1, 1, &contour);
    ASSERT_EQ(OzmSurfacedataContourArraySet(&plane, contours), 0);
    // The record keeps a copy of the array (its contours' edge ids go with the record).
    OzmArrayFree(&contours);
    EXPECT_EQ(printed([&](FILE* f) { EXPECT_EQ(OzmUtilSurfacedataPrint(f, "> ", &plane), 0); }),
              std::string("> Id  12\n"
                          "> Uv min ( 0.00000, -1.00000)\n"
                          "> Uv max ( 10.00000, 2.50000)\n"
                          "> Orient 1\n"
                          "> Contours [1]\n"
                          "> Contour 1\n"
                          ">     Traversal internal\n"
                          ">     Edge Id Array [3]\n"
                          ">         4,5,6\n"
                          "> Type Plane\n") +
                  kPlaneFrame);
    OzmSurfacedataMemoryFree(&plane);
}

// Shapes with values of their own, and a type without a block.
TEST(GeometryPrint, SurfaceTypesAndTheUnsupportedOne) {
    struct Case {
        int type;
        const char* block;
    };
    OzmSurfaceShape cylinder{};
    OzmSurfaceShape torus{};
    OzmSurfaceShape coons{};
    ASSERT_EQ(OzmCylinderdataInit(kE1, kE2, kE3, kOrigin, 3, &cylinder), 0);
    ASSERT_EQ(OzmTorusdataInit(kE1, kE2, kE3, kOrigin, 8, 1.5, &torus), 0);
    const std::string frame = kPlaneFrame;
    const Case cases[] = {
        {OZM_SURFACE_CYLINDER, "> Type Cylinder\n"},
        {OZM_SURFACE_TORUS, "> Type Torus\n"},
        {39, "> Type Unsupported (39)\n"},
    };
    const std::string tails[] = {frame + "> radius 3.00000\n",
                                 frame + "> radius1 8.00000\n> radius2 1.50000\n", ""};
    const OzmSurfaceShape* shapes[] = {&cylinder, &torus, &coons};
    for (int i = 0; i < 3; ++i) {
        OzmSurfaceRecord record = surface_of(cases[i].type, *shapes[i], 3);
        const std::string text = printed([&](FILE* f) { OzmUtilSurfacedataPrint(f, "> ", &record); });
        const std::string common = "> Id  3\n> Uv min ( 0.00000, -1.00000)\n> Uv max ( 10.00000, 2.50000)\n"
                                   "> Orient 1\n> Contours [0]\n";
        EXPECT_EQ(text, common + cases[i].block + tails[i]) << cases[i].type;
    }
}

// Type 48: the frame from the cylindrical spline's read, then its spline's six arrays as for type 40.
TEST(GeometryPrint, CylindricalSplineWritesItsFrameAndItsSpline) {
    OzmArray arrays[6] = {};
    const double parameter = 0.5;
    const double vectors[6][3] = {{}, {}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 0, -1}};
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(OzmArrayAlloc(0, i < 2 ? sizeof(double) : 3 * sizeof(double), 1, &arrays[i]), 0);
        double values[3] = {parameter, 0, 0};
        if (i >= 2) {
            std::copy(vectors[i], vectors[i] + 3, values);
        }
        ASSERT_EQ(OzmArrayObjectAdd(&arrays[i], -1, 1, values), 0);
    }
    OzmSurfaceShape shape{};
    ASSERT_EQ(OzmCylsplsrfdataInit(kE1, kE2, kE3, kOrigin, arrays[0], arrays[1], arrays[2], arrays[3],
                                   arrays[4], arrays[5], 1, 1, &shape),
              0);
    for (OzmArray& array : arrays) {
        OzmArrayFree(&array); // the shape keeps copies
    }
    OzmSurfaceRecord record = surface_of(OZM_SURFACE_CYLINDER_SPLINE, shape, 4);
    const std::string text =
        printed([&](FILE* f) { EXPECT_EQ(OzmUtilSurfacedataPrint(f, "> ", &record), 0); });
    EXPECT_EQ(text.substr(text.find("> Type")), std::string("> Type Cyl Spl\n") + kPlaneFrame +
                                                    "> Spline Srf\n"
                                                    "> U Param Array\n>     0.50000\n"
                                                    "> V Param Array\n>     0.50000\n"
                                                    "> Point Array\n>     1.00000, 2.00000, 3.00000\n"
                                                    "> U Der Array\n>     4.00000, 5.00000, 6.00000\n"
                                                    "> V Der Array\n>     7.00000, 8.00000, 9.00000\n"
                                                    "> UV Der Array\n>     0.00000, 0.00000, -1.00000\n");
    OzmSurfacedataMemoryFree(&record);
}

// A container of one surface, one edge and one quilt of one surface.
TEST(GeometryPrint, InterfaceDataListsSurfacesEdgesAndQuilts) {
    OzmIntfData* data = nullptr;
    ASSERT_EQ(OzmIntfDataAlloc(&data), 0);
    OzmIntfDataAccuracySet(data, 0.01);
    OzmIntfDataAccuracytypeSet(data, 1);
    const OzmVector outline[2] = {{-1, -2, -3}, {4, 5, 6}};
    OzmIntfDataOutlineSet(data, outline);
    OzmSurfaceShape shape{};
    OzmCylinderdataInit(kE1, kE2, kE3, kOrigin, 2, &shape);
    const OzmSurfaceRecord cylinder = surface_of(OZM_SURFACE_CYLINDER, shape, 1);
    ASSERT_EQ(OzmIntfDataSurfaceAppend(data, &cylinder), 0);

    const double a[3] = {0, 0, 5};
    const double b[3] = {10, 0, 5};
    const double u0[3] = {0, 0, 0};
    const double u1[3] = {1, 0, 0};
    OzmCurveRecord curve{};
    OzmCurveRecord uv_line{};
    OzmLinedataInit(a, b, &curve);
    OzmLinedataInit(u0, u1, &uv_line);
    const OzmCurveRecord* uv_curves[2] = {&uv_line, &uv_line};
    OzmArray uv_points = nullptr;
    const double uv[4] = {0, 0, 1, 0.5};
    OzmArrayAlloc(0, 2 * sizeof(double), 1, &uv_points);
    OzmArrayObjectAdd(&uv_points, -1, 2, const_cast<double*>(uv));
    const int surfaces[2] = {1, 2};
    const int directions[2] = {1, -1};
    OzmEdgeRecord edge{};
    ASSERT_EQ(OzmEdgedataInit(7, surfaces, directions, uv_points, uv_curves, &curve, &edge), 0);
    OzmArrayFree(&uv_points); // the edge keeps a copy
    ASSERT_EQ(OzmIntfDataEdgeAppend(data, &edge), 0);

    OzmSurfaceShape plane_shape{};
    OzmPlanedataInit(kE1, kE2, kE3, kOrigin, &plane_shape);
    OzmSurfaceRecord* plane = nullptr;
    OzmSurfacedataAlloc(&plane);
    *plane = surface_of(OZM_SURFACE_PLANE, plane_shape, 2);
    OzmArray quilt_surfaces = nullptr;
    OzmArrayAlloc(0, sizeof(OzmSurfaceRecord*), 1, &quilt_surfaces);
    OzmArrayObjectAdd(&quilt_surfaces, -1, 1, &plane);
    OzmQuiltRecord quilt{};
    OzmQuiltdataIdSet(9, &quilt);
    ASSERT_EQ(OzmQuiltdataSurfArraySet(&quilt, quilt_surfaces), 0);
    OzmArrayFree(&quilt_surfaces); // the quilt keeps a copy
    ASSERT_EQ(OzmIntfDataQuiltAppend(data, &quilt), 0);

    const std::string text = printed([&](FILE* f) { EXPECT_EQ(OzmUtilIntfdataPrint(f, data), 0); });
    const std::string expected =
        "Accuracy 0.01000\n"
        "Accuracy type 1\n"
        "Outline ( -1.00000, -2.00000, -3.00000) - ( 4.00000, 5.00000, 6.00000)\n"
        "Surfaces [1]\n"
        "Surface  1\n"
        "    Id  1\n    Uv min ( 0.00000, -1.00000)\n    Uv max ( 10.00000, 2.50000)\n    Orient 1\n"
        "    Contours [0]\n    Type Cylinder\n"
        "    e1 ( 1.00000, 0.00000, 0.00000)\n    e2 ( 0.00000, 1.00000, 0.00000)\n"
        "    e3 ( 0.00000, 0.00000, 1.00000)\n    origin ( 0.00000, 0.00000, 5.00000)\n    radius 2.00000\n"
        "Edges [1]\n"
        "Edge 1\n"
        "    Id 7\n"
        "    Surfaces Ids 1 2\n"
        "    Edge dirs 1 -1\n"
        "    Edge curve\n"
        "    Type Line \n        end1 ( 0.00000, 0.00000, 5.00000)\n        end2 ( 10.00000, 0.00000, "
        "5.00000)\n"
        "    Edge uv curve[0]\n"
        "        Type Line \n            end1 ( 0.00000, 0.00000, 0.00000)\n"
        "            end2 ( 1.00000, 0.00000, 0.00000)\n"
        "    Edge uv curve[1]\n"
        "        Type Line \n            end1 ( 0.00000, 0.00000, 0.00000)\n"
        "            end2 ( 1.00000, 0.00000, 0.00000)\n"
        "    Edge uv point array\n"
        "        0.00000, 0.00000, 1.00000, 0.50000\n"
        "Quits [1]\n"
        "Quit 1\n"
        "    Id 9\n"
        "    Quit surfaces 1\n"
        "    Quit surface  1\n"
        "        Id  2\n        Uv min ( 0.00000, -1.00000)\n        Uv max ( 10.00000, 2.50000)\n"
        "        Orient 1\n        Contours [0]\n        Type Plane\n"
        "        e1 ( 1.00000, 0.00000, 0.00000)\n        e2 ( 0.00000, 1.00000, 0.00000)\n"
        "        e3 ( 0.00000, 0.00000, 1.00000)\n        origin ( 0.00000, 0.00000, 5.00000)\n";
    EXPECT_EQ(text, expected);
    OzmIntfDataFree(data);
}

} // namespace
