// The parameters of a point turn back into the same point for each kind of surface of revolution,
// a plane gives its in-plane lengths and its point at them, and a handle that is no surface is refused.
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace kormo;

Surface surface(SurfaceType type, double radius, double radius2, double half_angle) {
    Surface s;
    s.type = type;
    s.origin = {1, 2, 3};
    s.axis = {0, 1, 0};
    s.x_dir = {0, 0, 1};
    s.radius = radius;
    s.radius2 = radius2;
    s.half_angle = half_angle;
    return s;
}

TEST(HostSurfaceParams, PointsTurnBackIntoTheirParameters) {
    auto made = std::make_unique<Model>();
    made->name = "SRF_PARAMS";
    made->surfaces = {surface(SurfaceType::cylinder, 5, 0, 0), surface(SurfaceType::cone, 0, 0, 30),
                      surface(SurfaceType::torus, 10, 2, 0), surface(SurfaceType::plane, 0, 0, 0)};
    Model& m = session().models.add(std::move(made));
    const double params[][2] = {{0.5, 4}, {3.5, -2}, {0, 7}, {6.0, 1.25}};
    for (int i = 0; i < 3; ++i) {
        auto* handle = reinterpret_cast<OzmSurface>(&m.surfaces[i]);
        for (const auto& uv : params) {
            double point[3], normal[3], back[2];
            ASSERT_EQ(api::OzmSurfaceXyzdataEval_v(1, handle, uv, point, normal), 0);
            ASSERT_EQ(api::OzmSurfaceParamEval_v(1, handle, point, back), 0);
            double again[3];
            ASSERT_EQ(api::OzmSurfaceXyzdataEval_v(1, handle, back, again, normal), 0);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(again[k], point[k], 1e-9) << "surface " << i << " u " << uv[0];
            }
            EXPECT_GE(back[0], 0);
        }
    }
    auto* plane = reinterpret_cast<OzmSurface>(&m.surfaces[3]);
    const double on_plane[3] = {1 + 2, 2 + 9, 3 + 4}; // 4 along x (0,0,1), 2 along y (1,0,0), 9 off
    double uv[2];
    ASSERT_EQ(api::OzmSurfaceParamEval_v(1, plane, on_plane, uv), 0);
    EXPECT_NEAR(uv[0], 4, 1e-12);
    EXPECT_NEAR(uv[1], 2, 1e-12);
    double at[3], normal[3];
    ASSERT_EQ(api::OzmSurfaceXyzdataEval_v(1, plane, uv, at, normal), 0);
    const double foot[3] = {1 + 2, 2, 3 + 4};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(at[k], foot[k], 1e-12) << "the plane's point at those lengths";
    }

    Surface loose;
    EXPECT_EQ(api::OzmSurfaceParamEval_v(1, reinterpret_cast<OzmSurface>(&loose), on_plane, uv),
              OZM_TK_BAD_INPUTS);
}

} // namespace
