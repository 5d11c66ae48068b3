// The extremes of cylinders and cones, found from the samples their form allows, against every one
// of the 73 x 73 boundary samples: the same point to the bit, with ties going to the first sample, as
// hole records store these points.
#include "host/api/surface_extremes.h"
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace kormo;

struct Case {
    std::string name;
    Surface surface;
    Vec3 direction; // not yet unit
};

Surface revolved(SurfaceType type, Vec3 origin, Vec3 axis, Vec3 x_dir, double size, double u0, double u1,
                 double v0, double v1) {
    Surface s;
    s.type = type;
    s.origin = origin;
    s.axis = axis;
    s.x_dir = x_dir;
    if (type == SurfaceType::cone) {
        s.half_angle = size;
    } else {
        s.radius = size;
    }
    s.u0 = u0;
    s.u1 = u1;
    s.v0 = v0;
    s.v1 = v1;
    return s;
}

Surface cylinder(Vec3 origin, Vec3 axis, Vec3 x_dir, double radius, double u0, double u1, double v0,
                 double v1) {
    return revolved(SurfaceType::cylinder, origin, axis, x_dir, radius, u0, u1, v0, v1);
}

Surface cone(Vec3 origin, Vec3 axis, Vec3 x_dir, double half_angle, double u0, double u1, double v0,
             double v1) {
    return revolved(SurfaceType::cone, origin, axis, x_dir, half_angle, u0, u1, v0, v1);
}

// The direction at the angle (degrees) from x toward y in the plane at right angles to z.
Vec3 across(double degrees) {
    double a = degrees * std::numbers::pi / 180.0;
    return {std::cos(a), std::sin(a), 0};
}

// Cases where many samples tie or nearly tie: along the axis every sample of a ring ties, across it
// every sample of a line of constant u, and some extremes fall on or between sample angles.
std::vector<Case> planted_cases() {
    const Vec3 o{}, z{0, 0, 1}, x{1, 0, 0};
    const Vec3 far{1e6, -3e5, 2.5e4};
    const Vec3 tilted = normalized({1, 2, 3});
    const Vec3 tilted_x = normalized(cross(tilted, {0, 0, 1}));
    return {
        {"axis-parallel cylinder along its axis", cylinder(o, z, x, 2, 0, 360, 0, 10), {0, 0, 1}},
        {"the same against its axis", cylinder(o, z, x, 2, 0, 360, 0, 10), {0, 0, -1}},
        {"the holes' half cylinder, axis down", cylinder({10, 20, 10}, {0, 0, -1}, x, 2, 180, 360, 0, 10),
         {0, 0, -1}},
        {"far off the origin along its axis", cylinder(far, z, x, 4, 0, 180, -5, 5), {0, 0, 1}},
        {"tilted axis along itself", cylinder(far, tilted, tilted_x, 3, 0, 360, 0, 7), tilted},
        {"across the axis: every line of u ties in v", cylinder(o, z, x, 2, 0, 360, 0, 10), {1, 0, 0}},
        {"across a tilted axis, far off: v ties up to rounding", cylinder(far, tilted, tilted_x, 2, 0, 360, 0, 10),
         cross(tilted, {0.6, 0.8, 0})},
        {"cone across a tilted axis, far off", cone(far, tilted, tilted_x, 1e-9, 0, 360, 0, 10),
         cross(tilted, {0.6, 0.8, 0})},
        {"across the axis, extreme on a sample angle", cylinder(o, z, x, 2, 0, 360, -3, 3), across(45)},
        {"across the axis, extreme between two samples", cylinder(o, z, x, 2, 0, 360, -3, 3), across(2.5)},
        {"between two samples, far off", cylinder(far, z, x, 2, 0, 360, -3, 3), across(-177.5)},
        {"slanted, extreme between two samples", cylinder(o, z, x, 2, 0, 360, 0, 1), {std::cos(0.04), 0.04, 1}},
        {"a full turn whose ends coincide", cylinder(o, z, x, 2, -180, 180, 0, 1), {-1, 0, 0}},
        {"reversed ranges", cylinder(o, z, x, 2, 270, 90, 5, -5), {0.3, -0.2, 0.1}},
        {"one angle only", cylinder(o, z, x, 2, 30, 30, 0, 4), {1, 1, 0}},
        {"one height only", cylinder(o, z, x, 2, 0, 360, 4, 4), {0, 0, 1}},
        {"radius zero", cylinder(far, z, x, 0, 0, 360, 0, 4), {1, 1, 0}},
        {"cone with its apex at a range end", cone(o, z, x, 30, 0, 360, 0, 10), {0, 0, -1}},
        {"cone with its apex inside the range", cone(o, z, x, 45, 0, 360, -5, 5), {0, 0, 1}},
        {"cone with its apex on a sample, across", cone(o, z, x, 45, 0, 360, -36, 36), {1, 0, 0}},
        {"cone whose side is at right angles to d", cone(o, z, x, 45, 0, 360, 0, 10), {-1, 0, 1}},
        {"cone whose side is along d", cone(o, z, x, 45, 0, 360, 0, 10), {1, 0, 1}},
        {"negative half-angle, far off, tilted", cone(far, tilted, tilted_x, -20, 0, 360, 2, 9), tilted},
        {"flat cone", cone(o, z, x, 0, 0, 360, 0, 3), {0.5, 0.5, 0}},
        {"cone, tilted axis, extreme between samples", cone(o, tilted, tilted_x, 10, 0, 90, 1, 2),
         normalized(tilted_x * std::cos(0.0436) + cross(tilted, tilted_x) * std::sin(0.0436))},
    };
}

// Random surfaces, a third of them asked along their own axis as the hole records are.
std::vector<Case> random_cases(int count) {
    std::mt19937_64 random(105);
    auto uniform = [&](double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(random() >> 11) * 0x1p-53;
    };
    auto vector = [&](double r) { return Vec3{uniform(-r, r), uniform(-r, r), uniform(-r, r)}; };
    auto grid = [&](double step) { return std::round(uniform(-8, 8)) * step; };
    std::vector<Case> cases;
    for (int n = 0; n < count; ++n) {
        const int shape = n % 6;
        // Axis-aligned frames and whole-number data in half the cases, so that exact ties happen.
        const bool aligned = shape < 3;
        Vec3 axis = aligned ? Vec3{0, 0, n % 4 < 2 ? 1.0 : -1.0} : normalized(vector(1));
        Vec3 x_dir = aligned ? Vec3{1, 0, 0} : normalized(cross(axis, any_perpendicular(axis)));
        Vec3 origin = aligned ? Vec3{grid(10), grid(10), grid(10)} : vector(n % 5 == 0 ? 1e5 : 50);
        double u0 = aligned ? grid(45) : uniform(-360, 360);
        double u1 = aligned ? u0 + 45 * (1 + n % 8) : uniform(-360, 360);
        double v0 = aligned ? grid(1) : uniform(-20, 20);
        double v1 = aligned ? v0 + 1 + n % 10 : uniform(-20, 20);
        bool is_cone = n % 2 == 1;
        double size = is_cone ? (aligned ? 15.0 * (1 + n % 5) : uniform(-80, 80)) : (aligned ? 2.0 : uniform(0, 30));
        Surface s = revolved(is_cone ? SurfaceType::cone : SurfaceType::cylinder, origin, axis, x_dir, size, u0,
                             u1, v0, v1);
        // Along the axis, across it (at or between sample angles where aligned), or anywhere.
        Vec3 d = n % 3 == 0   ? axis
                 : n % 3 == 1 ? (aligned ? across(5.0 * std::round(uniform(0, 72)) + 2.5 * (n % 2))
                                         : cross(axis, vector(1)))
                              : vector(1);
        cases.push_back({"random " + std::to_string(n), s, d});
    }
    return cases;
}

bool same_bits(Vec3 a, Vec3 b) {
    return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x) &&
           std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y) &&
           std::bit_cast<std::uint64_t>(a.z) == std::bit_cast<std::uint64_t>(b.z);
}

::testing::AssertionResult answers_as_full_search(const Case& c) {
    const Vec3 d = normalized(c.direction);
    Vec3 lo, hi, full_lo, full_hi;
    api::surface_extremes(c.surface, d, &lo, &hi);
    api::sampled_surface_extremes(c.surface, d, &full_lo, &full_hi);
    if (same_bits(lo, full_lo) && same_bits(hi, full_hi)) {
        return ::testing::AssertionSuccess();
    }
    auto text = [](Vec3 p) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "(%a, %a, %a)", p.x, p.y, p.z);
        return std::string(buffer);
    };
    return ::testing::AssertionFailure() << c.name << ": lowest " << text(lo) << " against " << text(full_lo)
                                         << ", highest " << text(hi) << " against " << text(full_hi);
}

TEST(SurfaceExtremes, CylindersAndConesGiveTheFullSearchsPointsWithItsTies) {
    for (const Case& c : planted_cases()) {
        EXPECT_TRUE(answers_as_full_search(c));
    }
    for (const Case& c : random_cases(3000)) {
        EXPECT_TRUE(answers_as_full_search(c));
    }
}

// Ties the estimate cannot tell apart make every sample a candidate, and data too large to bound
// falls back to the full search; either way the answer stays the full search's.
TEST(SurfaceExtremes, DataWithoutABoundStillGetsTheFullSearchsAnswer) {
    const Vec3 z{0, 0, 1}, x{1, 0, 0};
    const std::vector<Case> cases = {
        {"huge origin", cylinder({1e300, 0, 0}, z, x, 1, 0, 360, 0, 1), {1, 0, 0}},
        {"huge radius", cylinder({}, z, x, 1e305, 0, 360, 0, 1), {1, 1, 0}},
        {"infinite height", cylinder({}, z, x, 1, 0, 360, 0, INFINITY), {0, 1, 1}},
        {"cone near its right angle", cone({}, z, x, 90, 0, 360, 0, 1), {1, 0, 0}},
        {"tiny values", cylinder({1e-310, 0, 0}, z, x, 1e-312, 0, 360, 0, 1e-311), {1, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(answers_as_full_search(c));
    }
}

// Through the host's call, as hole recognition reaches it: a cylinder half as the holes have them,
// whose lowest and highest points along its axis lie on the first sample of each end ring.
TEST(SurfaceExtremes, TheHostCallAnswersWithTheFirstSampleOfEachEndRing) {
    auto m = std::make_unique<Model>();
    m->name = "EXTREMES_PART";
    Surface s = cylinder({10, 20, 10}, {0, 0, -1}, {1, 0, 0}, 2, 180, 360, 0, 10);
    s.id = 31;
    s.type = SurfaceType::cylinder;
    m->surfaces.push_back(s);
    Model& part = session().models.add(std::move(m));
    auto handle = reinterpret_cast<OzmSurface>(&part.surfaces[0]);
    const double down[3] = {0, 0, -2};
    double lo[3], hi[3];
    ASSERT_EQ(api::OzmSurfaceExtremesEval_v(1, handle, down, lo, hi), OZM_TK_NO_ERROR);
    // u = 180 degrees: the point at -x from the axis, at v = 0 (z 10) and v = 10 (z 0).
    EXPECT_DOUBLE_EQ(lo[0], 8);
    EXPECT_DOUBLE_EQ(lo[1], 20);
    EXPECT_EQ(lo[2], 10);
    EXPECT_DOUBLE_EQ(hi[0], 8);
    EXPECT_DOUBLE_EQ(hi[1], 20);
    EXPECT_EQ(hi[2], 0);
    const double none[3] = {0, 0, 0};
    EXPECT_EQ(api::OzmSurfaceExtremesEval_v(1, handle, none, lo, hi), OZM_TK_BAD_INPUTS);
}

} // namespace
