// A surface's parameters of a point: the inverse of OzmSurfaceXyzdataEval. u is the angle around
// the axis in radians from the surface's x direction, v the length along the axis (a torus: the angle
// around its tube in radians); a plane gives the point's lengths along its x and y directions. A
// point off the surface gives the parameters of its projection; a point on the axis has u = 0.
#include "host/generated/api_functions.h"
#include "host/geometry.h"
#include "host/session.h"

#include <cmath>
#include <numbers>

namespace kormo::api {

namespace {

double turn_angle(double y, double x) {
    if (std::fabs(x) < 1e-12 && std::fabs(y) < 1e-12) {
        return 0;
    }
    double a = std::atan2(y, x);
    return a < 0 ? a + 2 * std::numbers::pi : a;
}

const Surface* param_surface(OzmSurface surface) {
    const auto* s = reinterpret_cast<const Surface*>(surface);
    for (const auto& m : session().models.models()) {
        if (!m->surfaces.empty() && s >= m->surfaces.data() && s < m->surfaces.data() + m->surfaces.size()) {
            return s;
        }
    }
    return nullptr;
}

} // namespace

int OzmSurfaceParamEval_v(int, OzmSurface surface, const double* point, double* uv) {
    const Surface* s = param_surface(surface);
    if (!s || !point || !uv) {
        return OZM_TK_BAD_INPUTS;
    }
    Vec3 z = normalized(s->axis);
    Vec3 x = normalized(s->x_dir);
    Vec3 y = cross(z, x);
    Vec3 d = Vec3{point[0], point[1], point[2]} - s->origin;
    if (s->type == SurfaceType::plane) {
        uv[0] = dot(d, x);
        uv[1] = dot(d, y);
        return OZM_TK_NO_ERROR;
    }
    double along = dot(d, z);
    Vec3 across = d - z * along;
    if (s->type == SurfaceType::cone && along < 0) {
        across = across * -1.0; // below the apex the cone's radius runs the other way
    }
    double u = turn_angle(dot(across, y), dot(across, x));
    uv[0] = u;
    uv[1] = along;
    if (s->type == SurfaceType::torus) {
        Vec3 radial = x * std::cos(u) + y * std::sin(u);
        Vec3 tube = d - radial * s->radius;
        uv[1] = turn_angle(dot(tube, z), dot(tube, radial));
    }
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
