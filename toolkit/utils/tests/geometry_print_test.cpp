// Geometry data printers: the wrapped number lines and curve records as indented text.
#include "toolkit/utils/testlib/geometry_print.h"

#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// What a printer wrote into a temporary file.
template <class Print> std::string printed(Print print) {
    FILE* file = std::tmpfile();
    print(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text += static_cast<char>(c);
    }
    std::fclose(file);
    return text;
}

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

} // namespace
