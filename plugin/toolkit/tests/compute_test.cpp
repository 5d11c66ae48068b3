// The plug-in's geometry math: matrices and their inverses, a line and a plane, unit factors, vector
// angles with and without a sense of rotation, and the point-in-polygon test on the regions of a view.
#include "plugin/toolkit/compute.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Compute = CKRZ_Tools::CCompute;

// Points are row vectors here: the three axes fill rows 0 to 2 and the translation fills row 3, so
// the moved matrix carries 10, -4, 3 in its last row. The name is there to identify a failing
// case.
struct MatrixCase {
    const char* name;
    double m[4][4];
};

// Rotations times a uniform scale with a translation, the matrices the host hands out.
const MatrixCase matrices[] = {
    {"identity", {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}},
    {"scaled by 2, moved", {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {10, -4, 3, 1}}},
    {"turned 90 about z, moved", {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}},
    {"turned 30 about x, scaled by 0.5",
     {{0.5, 0, 0, 0},
      {0, 0.5 * std::cos(M_PI / 6), 0.5 * std::sin(M_PI / 6), 0},
      {0, -0.5 * std::sin(M_PI / 6), 0.5 * std::cos(M_PI / 6), 0},
      {-1, 2, 100, 1}}},
};

// Both products are checked because an inverse that treats the translation row wrongly could still
// look right in its upper 3 x 3 part. The tolerance of 1e-12 leaves room for the rounded sines and
// cosines of the turned matrices.
TEST(Compute, EveryMatrixTimesItsInverseIsTheIdentity) {
    for (const MatrixCase& c : matrices) {
        double inverse[4][4];
        ASSERT_EQ(Compute::MatrixInvert(c.m, inverse), 1) << c.name;
        double product[4][4], reverse[4][4];
        Compute::MatrixMultiply(c.m, inverse, product);
        Compute::MatrixMultiply(inverse, c.m, reverse);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                EXPECT_NEAR(product[i][j], i == j ? 1 : 0, 1e-12) << c.name << " [" << i << "][" << j << "]";
                EXPECT_NEAR(reverse[i][j], i == j ? 1 : 0, 1e-12) << c.name << " [" << i << "][" << j << "]";
            }
        }
    }
}

// With scale 2 the squared scale is 4, so a diagonal entry becomes 2 / 4 = 0.5. The translation is
// turned back and negated: -10 * 0.5 = -5, 4 * 0.5 = 2 and -3 * 0.5 = -1.5. The last column must
// stay 0, 0, 0, 1.
TEST(Compute, ScaledMatrixInvertsToTheTransposeOverTheSquaredScale) {
    double inverse[4][4];
    ASSERT_EQ(Compute::MatrixInvert(matrices[1].m, inverse), 1);
    EXPECT_DOUBLE_EQ(inverse[0][0], 0.5);
    EXPECT_DOUBLE_EQ(inverse[3][0], -5);
    EXPECT_DOUBLE_EQ(inverse[3][1], 2);
    EXPECT_DOUBLE_EQ(inverse[3][2], -1.5);
    EXPECT_DOUBLE_EQ(inverse[0][3], 0);
    EXPECT_DOUBLE_EQ(inverse[3][3], 1);
}

// A null source inverts to the identity and still reports 1. A null first factor leaves the
// product equal to the second one, so -1 and 7 are simply entries [1][0] and [3][2] of the turned
// matrix.
TEST(Compute, MissingMatricesStandForTheIdentityOrTheOtherOperand) {
    double target[4][4] = {};
    EXPECT_EQ(Compute::MatrixInvert(nullptr, target), 1);
    EXPECT_EQ(target[2][2], 1);
    EXPECT_EQ(target[3][0], 0);
    Compute::MatrixMultiply(nullptr, matrices[2].m, target);
    EXPECT_EQ(target[1][0], -1);
    EXPECT_EQ(target[3][2], 7);
}

// The x row has a length of about 1e-10 while the y and z rows are unit vectors, so a short first
// axis is enough for a refusal. The result is then 0 and the target keeps what it held, shown by
// the 7 put there beforehand.
TEST(Compute, MatrixWithoutXAxisIsNotInverted) {
    const double flat[4][4] = {{1e-10, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 1, 1, 1}};
    double target[4][4] = {{7}};
    EXPECT_EQ(Compute::MatrixInvert(flat, target), 0);
    EXPECT_EQ(target[0][0], 7);
}

// The line reaches the plane z = 5 after 5 steps of the slanted direction: (1, 2, 0) + 5 * (1, 0,
// 1) = (6, 2, 5). The other direction rises by 1e-7 per step, which is not zero but counts as
// parallel; an exact comparison with zero would put the hit 5e7 steps away.
TEST(Compute, LineMeetsPlaneUnlessParallel) {
    const double plane_point[3] = {0, 0, 5}, normal[3] = {0, 0, 1};
    const double line_point[3] = {1, 2, 0}, slanted[3] = {1, 0, 1}, parallel[3] = {1, 1, 1e-7};
    double hit[3];
    ASSERT_TRUE(Compute::LinePlaneIntersect(plane_point, normal, line_point, slanted, hit));
    EXPECT_DOUBLE_EQ(hit[0], 6);
    EXPECT_DOUBLE_EQ(hit[1], 2);
    EXPECT_DOUBLE_EQ(hit[2], 5);
    EXPECT_FALSE(Compute::LinePlaneIntersect(plane_point, normal, line_point, parallel, hit));
}

// A vector of length 0 must come back as exact zeros, not as the NaN that dividing by its length
// would give. The second vector has length 5, hence 3 / 5 = 0.6 and -4 / 5 = -0.8.
TEST(Compute, ZeroVectorNormalisesToZero) {
    double zero[3] = {0, 0, 0};
    Compute::VectorNormalize(zero);
    EXPECT_EQ(zero[0], 0);
    EXPECT_EQ(zero[1], 0);
    EXPECT_EQ(zero[2], 0);
    double v[3] = {3, 0, -4};
    Compute::VectorNormalize(v);
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    EXPECT_DOUBLE_EQ(v[2], -0.8);
}

// The factor turns a length in the first unit into one in the second: 1 to 11 gives 25.4, and the
// way back gives 1 / 25.4. Code 2 has no factor to or from 11 and answers -9, yet 2 to 2 succeeds,
// since equal codes need no conversion.
TEST(Compute, UnitFactors) {
    struct Case {
        int from, to;
        int status;
        double factor;
    } cases[] = {
        {1, 11, 0, 25.4},   {11, 1, 0, 0.03937007874015748},
        {11, 11, 0, 1},     {12, 11, 0, 10},
        {13, 12, 0, 100},   {13, 1, 0, 39.37007874015748},
        {1, 13, 0, 0.0254}, {11, 13, 0, 0.001},
        {2, 11, -9, 1},     {11, 2, -9, 1},
        {2, 2, 0, 1},
    };
    for (const Case& c : cases) {
        // Starting at -1 proves that the factor is written even with status -9, where it becomes 1
        // and leaves a length unchanged when multiplied.
        double factor = -1;
        EXPECT_EQ(Compute::UnitFactor(c.from, c.to, &factor), c.status) << c.from << "->" << c.to;
        EXPECT_DOUBLE_EQ(factor, c.factor) << c.from << "->" << c.to;
    }
}

// Without a reference the angle lies between 0 and 180. With one it is counted clockwise as seen
// from the tip of the reference, so x to y about z_up gives 270, and 90 about z_down. Opposite
// vectors give 180 either way, and a zero vector gives 0 instead of dividing by its length.
TEST(Compute, VectorAngles) {
    const double z_up[3] = {0, 0, 1}, z_down[3] = {0, 0, -1};
    struct Case {
        double a[3], b[3];
        const double* reference;
        double angle;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, nullptr, 90}, {{1, 0, 0}, {0, 1, 0}, z_up, 270},
        {{1, 0, 0}, {0, 1, 0}, z_down, 90},  {{1, 0, 0}, {-2, 0, 0}, nullptr, 180},
        {{1, 0, 0}, {-2, 0, 0}, z_up, 180},  {{1, 1, 0}, {3, 3, 0}, nullptr, 0},
        {{0, 0, 0}, {1, 2, 3}, z_up, 0},     {{1, 0, 0}, {1, 1, 0}, nullptr, 45},
    };
    for (const Case& c : cases) {
        double stored = -1;
        // The angle is both returned and stored, and the two must be identical, so a caller may
        // use either.
        double angle = Compute::AngleBetween(c.a, c.b, &stored, c.reference);
        EXPECT_NEAR(angle, c.angle, 1e-9) << c.a[0] << "," << c.a[1] << " / " << c.b[0] << "," << c.b[1];
        EXPECT_EQ(stored, angle);
    }
}

// Long parallel vectors round d / p above 1 while |d - p| is far beyond the absolute 1e-9.
TEST(Compute, LongParallelVectorsGiveZeroNotNaN) {
    // The product of the lengths is about 1.03e14, where neighbouring doubles lie about 0.016
    // apart, so a single rounding step already exceeds 1e-9. An arc cosine of anything above 1
    // would be NaN.
    const double a[3] = {675155.9513251458, 112908.64530486683, 284588.7258648912};
    const double k = 186.720359628823;
    const double b[3] = {a[0] * k, a[1] * k, a[2] * k};
    // The output pointer may be null when the returned value is enough. The check below allows
    // 1e-5 because one rounding step below a cosine of 1 already gives about 8.5e-7 degrees.
    double angle = Compute::AngleBetween(a, b, nullptr, nullptr);
    EXPECT_FALSE(std::isnan(angle));
    EXPECT_NEAR(angle, 0, 1e-5);
}

// The point (0.5, 1) lies on the upper edge and counts as inside. The status tells whether the
// test could be made, and the answer itself arrives through the pointer.
TEST(Compute, PointInUnitSquare) {
    const double square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Case {
        double x, y;
        int inside;
    } cases[] = {{0.5, 0.5, 1}, {1.5, 0.5, 0}, {0.5, 1.5, 0}, {0.5, -0.5, 0}, {0.5, 1, 1}};
    for (const Case& c : cases) {
        const double point[2] = {c.x, c.y};
        int inside = 0;
        EXPECT_EQ(Compute::PointInsidePolygon(point, square, &inside, 4), 0);
        EXPECT_EQ(inside, c.inside) << c.x << "," << c.y;
    }
    // Two vertices span no area: the call answers -2 and leaves the caller's variable alone, so
    // the status has to be read before the answer.
    int untouched = 5;
    const double point[2] = {0.5, 0.5};
    EXPECT_EQ(Compute::PointInsidePolygon(point, square, &untouched, 2), -2);
    EXPECT_EQ(untouched, 5);
}

// A square view from (0, 0) to (10, 10) split into its four side regions, which meet in the centre.
TEST(Compute, PointsOfASquareViewFallInTheirRegions) {
    const double top[3][2] = {{0, 10}, {10, 10}, {5, 5}};
    const double right[3][2] = {{10, 10}, {10, 0}, {5, 5}};
    const double bottom[3][2] = {{10, 0}, {0, 0}, {5, 5}};
    const double left[3][2] = {{0, 0}, {0, 10}, {5, 5}};
    // Each entry points to the first vertex of a triangle, and the vertex count is lost that way,
    // which is why 3 is passed separately below.
    const double(*regions[4])[2] = {top, right, bottom, left};
    struct Case {
        double x, y;
        int in[4]; // top, right, bottom, left
    } cases[] = {
        {5, 9, {1, 0, 0, 0}},
        {9, 5, {0, 1, 0, 0}},
        {5, 1, {0, 0, 1, 0}},
        {1, 5, {0, 0, 0, 1}},
        // Straight below the centre vertex, where two edges of the top region meet.
        {5, 2, {0, 0, 1, 0}},
        // On the line of the edge from (10, 10) to the centre.
        {7, 7, {0, 1, 0, 0}},
        {5, 12, {0, 0, 0, 0}},
    };
    // A point of the view must belong to exactly one region, even on a shared edge. For (7, 7)
    // that edge bounds the right region from above and the top region from below, and the right
    // one gets it, in line with the upper edge of the unit square being inside.
    for (const Case& c : cases) {
        const double point[2] = {c.x, c.y};
        for (int r = 0; r < 4; ++r) {
            int inside = 0;
            EXPECT_EQ(Compute::PointInsidePolygon(point, regions[r], &inside, 3), 0);
            EXPECT_EQ(inside, c.in[r]) << c.x << "," << c.y << " region " << r;
        }
    }
}

} // namespace
