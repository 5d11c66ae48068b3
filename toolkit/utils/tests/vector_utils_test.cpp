// Geometry arithmetic of the test collection, checked against values computed here by other means:
// the circumcircle by barycentric weights, arc order by walking the arc, inverses by their product.
#include "toolkit/utils/testlib/vector_utils.h"
#include "toolkit/utils/tests/testlib_fake_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

struct Vec {
    double x, y, z;
};

// Works on plain Vec values, apart from the double[3] arrays the tested calls take, so the
// expected results share no arithmetic with them.
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The circumcentre from the barycentric weights a²(b²+c²−a²) and kin, and R = abc / (4·area).
void circumcircle(Vec a, Vec b, Vec c, double& radius, Vec& centre) {
    // Squared side lengths, each named for the corner opposite it: la is the side from b to c.
    const double la = dot(b - c, b - c);
    const double lb = dot(c - a, c - a);
    const double lc = dot(a - b, a - b);
    const double wa = la * (lb + lc - la);
    const double wb = lb * (lc + la - lb);
    const double wc = lc * (la + lb - lc);
    // The weights add up to 16·area², which is zero for points on one line, so the three points
    // must span a triangle. For (1,0,0), (0,1,0), (-1,0,0) the weights are 8, 0 and 8, the sum is
    // 16 and the centre is the origin.
    const double sum = wa + wb + wc;
    centre = {(wa * a.x + wb * b.x + wc * c.x) / sum, (wa * a.y + wb * b.y + wc * c.y) / sum,
              (wa * a.z + wb * b.z + wc * c.z) / sum};
    // The cross product's length is twice the area, so abc / (4·area) becomes abc / (2·\|n\|). In
    // the example above that is sqrt(16) / (2·2) = 1.
    const Vec n = cross(b - a, c - a);
    radius = std::sqrt(la * lb * lc) / (2.0 * std::sqrt(dot(n, n)));
}

TEST(VectorUtils, CircleThroughThreePointsMatchesCircumcircle) {
    struct Case {
        Vec a, b, c;
    };
    // A right angle, whose centre falls on a side; a triangle in general position; a flat one,
    // with radius 1.3 over a chord of 1; and one in a slanted plane.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
        {{3, 1, 2}, {-2, 4, 0.5}, {1, -3, -1}},
        {{10, 10, 0}, {10.5, 10.1, 0}, {11, 10, 0}},
        {{0, 0, 5}, {0, 7, 5}, {2, 3, 9}},
    };
    for (const Case& c : cases) {
        double radius = 0;
        double centre[3] = {};
        const double a[3] = {c.a.x, c.a.y, c.a.z};
        const double b[3] = {c.b.x, c.b.y, c.b.z};
        const double p[3] = {c.c.x, c.c.y, c.c.z};
        ASSERT_EQ(OzmUtilCircleBy3Points(a, b, p, &radius, centre), 1);
        double expected_radius = 0;
        Vec expected_centre{};
        circumcircle(c.a, c.b, c.c, expected_radius, expected_centre);
        // The centre's tolerance is also scaled by the radius, because a coordinate of the centre
        // can be 0 and would then leave no tolerance at all.
        EXPECT_NEAR(radius, expected_radius, 1e-9 * expected_radius);
        EXPECT_NEAR(centre[0], expected_centre.x, 1e-9 * expected_radius);
        EXPECT_NEAR(centre[1], expected_centre.y, 1e-9 * expected_radius);
        EXPECT_NEAR(centre[2], expected_centre.z, 1e-9 * expected_radius);
    }
}

TEST(VectorUtils, CircleRefusesPointsOnALineOrRepeated) {
    const double a[3] = {0, 0, 0};
    const double b[3] = {1, 1, 1};
    const double c[3] = {3, 3, 3};
    // The first pass has three distinct points on one line, the second repeats b as the third
    // point.
    for (const double* third : {c, b}) {
        double radius = 0;
        // Marker values: on refusal the radius is overwritten with 1e11, while the centre keeps
        // what the caller had in it.
        double centre[3] = {7, 8, 9};
        EXPECT_EQ(OzmUtilCircleBy3Points(a, b, third, &radius, centre), 0);
        EXPECT_EQ(radius, 1e11);
        EXPECT_EQ(centre[0], 7);
    }
}

// Whether p3 lies on the arc run counterclockwise from start to end, by angles measured from start.
bool arc_passes(const double* start, const double* end, const double* p3, const double* centre) {
    // Only x and y count, so the points may lie at another height than the centre.
    auto angle = [&](const double* p) { return std::atan2(p[1] - centre[1], p[0] - centre[0]); };
    auto from_start = [&](const double* p) {
        double a = angle(p) - angle(start);
        // The difference of two atan2 results can be negative; full turns bring it up to zero or
        // more. With start at 350° (atan2 gives -10°), an end at 20° comes to 30° and a point at
        // 5° to 15°, so the arc passes the point.
        while (a < 0) {
            a += 2 * std::numbers::pi;
        }
        return a;
    };
    // The comparison is strict: a point at the end itself doesn't count, and an arc whose ends
    // coincide passes nothing.
    return from_start(p3) < from_start(end);
}

TEST(VectorUtils, ArcEndsRunCounterclockwiseThroughTheMiddlePoint) {
    struct Case {
        double first_degrees, second_degrees, middle_degrees;
        bool first_starts;
    };
    // Each pair of ends comes with a middle point on either side, which alone decides the start:
    // from 0° to 90° by way of 180° the counterclockwise arc has to start at 90°. The pairs with
    // 350° cross the zero angle, and 120° to 300° is a half circle, where neither arc is the
    // shorter.
    const Case cases[] = {
        {0, 90, 45, true},  {0, 90, 180, false}, {90, 0, 45, false},    {90, 0, 180, true},
        {350, 20, 5, true}, {20, 350, 5, false}, {120, 300, 200, true}, {120, 300, 10, false},
    };
    const double centre[3] = {2, -1, 0};
    for (const Case& c : cases) {
        auto on_circle = [&](double degrees, double* out) {
            const double radians = degrees * std::numbers::pi / 180;
            out[0] = centre[0] + 3 * std::cos(radians);
            out[1] = centre[1] + 3 * std::sin(radians);
            // The points lie 4 above the centre, so the order must not depend on the centre being
            // in their plane.
            out[2] = 4;
        };
        double p1[3], p2[3], p3[3], start[3], end[3];
        double middle_centre[3] = {centre[0], centre[1], centre[2]};
        on_circle(c.first_degrees, p1);
        on_circle(c.second_degrees, p2);
        on_circle(c.middle_degrees, p3);
        ASSERT_EQ(OzmUtilArcEndsOrder(p1, p2, p3, middle_centre, start, end), 0);
        // Compared exactly, since the ends should be the given points themselves and not
        // recomputed ones.
        const double* expected_start = c.first_starts ? p1 : p2;
        EXPECT_EQ(start[0], expected_start[0]) << c.first_degrees << " " << c.second_degrees;
        EXPECT_EQ(start[1], expected_start[1]);
        EXPECT_TRUE(arc_passes(start, end, p3, centre)) << c.first_degrees << " " << c.second_degrees;
    }
}

void expect_identity(const OzmMatrix m) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(m[i][j], i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
        }
    }
}

// The out matrix must be neither a nor b: its elements are cleared and summed while both factors
// are still being read.
void product(const OzmMatrix a, const OzmMatrix b, OzmMatrix out) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out[i][j] = 0;
            for (int k = 0; k < 4; ++k) {
                out[i][j] += a[i][k] * b[k][j];
            }
        }
    }
}

TEST(VectorUtils, InverseOfRotatedScaledTransformIsExact) {
    const double c = std::cos(0.7);
    const double s = std::sin(0.7);
    struct Case {
        double scale;
        double origin[3];
    };
    const Case cases[] = {{1, {0, 0, 0}}, {2, {5, -3, 1.5}}, {0.25, {-100, 40, 7}}};
    for (const Case& k : cases) {
        // Points are row vectors here: the first three rows hold the turned and scaled axes, the
        // fourth the origin. A transposed convention would put the origin in the last column.
        const OzmMatrix m = {{k.scale * c, k.scale * s, 0, 0},
                             {-k.scale * s, k.scale * c, 0, 0},
                             {0, 0, k.scale, 0},
                             {k.origin[0], k.origin[1], k.origin[2], 1}};
        OzmMatrix inverse;
        ASSERT_EQ(OzmUtilMatrixInvert(m, inverse), 1);
        OzmMatrix both;
        // Multiplied in both orders, with the test's own product, so that OzmUtilMatrixProduct has
        // no part in the check.
        product(m, inverse, both);
        expect_identity(both);
        product(inverse, m, both);
        expect_identity(both);
    }
}

TEST(VectorUtils, InverseOfDegenerateOrMissingTransform) {
    const OzmMatrix zero = {};
    // Sets only out[0][0] to 9, the marker that shows a failed inversion leaves the output alone.
    OzmMatrix out = {{9}};
    EXPECT_EQ(OzmUtilMatrixInvert(zero, out), 0);
    EXPECT_EQ(out[0][0], 9);
    // A null matrix stands for the identity, so inverting it succeeds and gives the identity.
    EXPECT_EQ(OzmUtilMatrixInvert(nullptr, out), 1);
    expect_identity(out);
}

TEST(VectorUtils, ProductCopiesWhenAFactorIsMissing) {
    const OzmMatrix a = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {1, 1, 1, 1}};
    OzmMatrix out;
    // A null factor counts as the identity: the product is a itself, and with both factors null
    // the identity.
    OzmUtilMatrixProduct(a, nullptr, out);
    EXPECT_EQ(out[1][2], 6);
    OzmUtilMatrixProduct(nullptr, nullptr, out);
    expect_identity(out);
    OzmMatrix expected;
    product(a, a, expected);
    OzmMatrix in_place;
    OzmUtilMatrixCopy(a, in_place);
    // The output is also the first factor, so the result has to be built aside. Writing straight
    // into it would put 30 in [0][0] and then compute [0][1] as 30·2 + 2·5 + 3·8 = 94 instead of
    // 36. The small integers are exact in a double, which allows the comparison without a
    // tolerance.
    OzmUtilMatrixProduct(in_place, a, in_place);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(in_place[i][j], expected[i][j]);
        }
    }
}

TEST(VectorUtils, MatrixFromVectorsKeepsRowsOfMissingVectors) {
    OzmMatrix m = {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}};
    const double x[3] = {1, 2, 3};
    const double origin[3] = {4, 5, 6};
    // x fills row 0 and the origin row 3. The rows of the null vectors keep their 9s in the first
    // three columns, but the fourth column is set in every case: m[1][3] becomes 0 although row 1
    // has no vector.
    OzmUtilMatrixFromVectors(x, nullptr, nullptr, origin, m);
    EXPECT_EQ(m[0][1], 2);
    EXPECT_EQ(m[1][0], 9);
    EXPECT_EQ(m[3][2], 6);
    EXPECT_EQ(m[1][3], 0);
    EXPECT_EQ(m[3][3], 1);
    double rows[4][3];
    // A null matrix is read as the identity, whose origin row is zero.
    OzmUtilVectorsFromMatrix(nullptr, rows[0], rows[1], rows[2], rows[3]);
    EXPECT_EQ(rows[3][2], 0);
}

TEST(VectorUtils, NormalizeLinesAndPlanes) {
    const double tiny[3] = {1e-10, 0, 0};
    double out[3];
    // A vector this short is copied unchanged; dividing by its length would have given 1.
    OzmUtilVectorNormalize(tiny, out);
    EXPECT_EQ(out[0], 1e-10);
    const double v[3] = {3, 0, 4};
    OzmUtilVectorNormalize(v, out);
    EXPECT_DOUBLE_EQ(out[2], 0.8);

    const double plane_point[3] = {0, 0, 2};
    const double normal[3] = {0, 0, 3};
    const double line_point[3] = {1, 1, 0};
    const double in_plane[3] = {1, 1, 0};
    const double slanted[3] = {1, 0, 1};
    // The direction (1, 1, 0) is at right angles to the normal, so the line runs parallel to the
    // plane and null comes back.
    EXPECT_EQ(OzmUtilLinePlaneIntersect(plane_point, normal, line_point, in_plane, out), nullptr);
    // From (1, 1, 0) along (1, 0, 1) the height 2 is reached after two steps, at (3, 1, 2). On
    // success the return value is the output pointer itself.
    ASSERT_EQ(OzmUtilLinePlaneIntersect(plane_point, normal, line_point, slanted, out), out);
    EXPECT_DOUBLE_EQ(out[0], 3);
    EXPECT_DOUBLE_EQ(out[2], 2);
    // Signed and scaled by the normal's length.
    EXPECT_DOUBLE_EQ(OzmUtilPointPlaneDist(line_point, plane_point, normal), -6);

    const double p[3] = {0, 5, 0};
    const double a[3] = {-1, 1, 0};
    const double b[3] = {4, 1, 0};
    // The line through a and b is y = 1, and p is at y = 5. The distance to the point a is longer,
    // sqrt(1² + 4²).
    EXPECT_DOUBLE_EQ(OzmUtilPointLineDist(p, a, b), 4);
    EXPECT_DOUBLE_EQ(OzmUtilPointDist(p, a), std::sqrt(17.0));
}

TEST(VectorUtils, TransformsGoToTheHostOnlyWithAMatrix) {
    // The fake host's counter is shared between tests, so it's reset before the calls are counted.
    fake_host().transform_calls = 0;
    // A quarter turn about z followed by a shift of 10 along x. The point (1, 2, 3) goes to (-2 +
    // 10, 1, 3); as a vector it's only turned, so its x stays -2.
    OzmMatrix shift = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 1}};
    const double p[3] = {1, 2, 3};
    double out[3];
    OzmUtilPointTrans(nullptr, p, out);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(fake_host().transform_calls, 0);
    OzmUtilPointTrans(shift, p, out);
    EXPECT_DOUBLE_EQ(out[0], 8);
    EXPECT_DOUBLE_EQ(out[1], 1);
    OzmUtilVectorTrans(shift, p, out);
    EXPECT_DOUBLE_EQ(out[0], -2);
    EXPECT_EQ(fake_host().transform_calls, 2);
}

TEST(VectorUtils, CsysTransformTakesAssemblyPointsIntoTheCsys) {
    // The component sits 100 along x; the coordinate system inside it is turned 90° about z at (1, 2, 0).
    OzmMatrix path = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {100, 0, 0, 1}};
    // Sets the transform the fake host answers for the component path.
    OzmUtilMatrixCopy(path, fake_host().path_transform);
    OzmGeomitemdata data{};
    data.csys = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 2, 0}};
    OzmMatrix to_csys;
    ASSERT_EQ(OzmUtilCsysTransformGet(nullptr, &data, to_csys), 0);
    // The assembly point (101, 3, 5) is the csys origin plus one unit along world y = csys x.
    const double assembly_point[3] = {101, 3, 5};
    double local[3];
    // Row vector times matrix, translation row included. Taking off the component's 100 and the
    // origin (1, 2, 0) leaves (0, 1, 5), which along the csys axes reads (1, 0, 5).
    for (int j = 0; j < 3; ++j) {
        local[j] = assembly_point[0] * to_csys[0][j] + assembly_point[1] * to_csys[1][j] +
                   assembly_point[2] * to_csys[2][j] + to_csys[3][j];
    }
    EXPECT_NEAR(local[0], 1, 1e-12);
    EXPECT_NEAR(local[1], 0, 1e-12);
    EXPECT_NEAR(local[2], 5, 1e-12);
}

} // namespace
