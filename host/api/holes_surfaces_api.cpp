// Hole recognition's geometry queries: model names, component-path transforms, surfaces with their
// data, extremes, halves, quilts and evaluation, contours and edges, and the data of datum axes,
// points and coordinate systems. A surface handle is the surface's record in its model; a surface
// has one contour, which holds every edge that bounds it.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/api/surface_extremes.h"
#include "host/api/visit_items.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/session.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace kormo::api {

namespace {

constexpr double hole_radians = std::numbers::pi / 180.0;

Vec3 to_vec3(const double* v) {
    return {v[0], v[1], v[2]};
}

void put_vec3(double* out, Vec3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The model that holds a surface record, or null for a handle that is none.
Model* surface_owner(OzmSurface surface) {
    const auto* s = reinterpret_cast<const Surface*>(surface);
    for (const auto& m : session().models.models()) {
        if (!m->surfaces.empty() && s >= m->surfaces.data() && s < m->surfaces.data() + m->surfaces.size()) {
            return m.get();
        }
    }
    return nullptr;
}

const Surface* surface_of(OzmSurface surface) {
    return surface_owner(surface) ? reinterpret_cast<const Surface*>(surface) : nullptr;
}

const Edge* edge_of(OzmEdge edge) {
    const auto* e = reinterpret_cast<const Edge*>(edge);
    for (const auto& m : session().models.models()) {
        if (!m->edges.empty() && e >= m->edges.data() && e < m->edges.data() + m->edges.size()) {
            return e;
        }
    }
    return nullptr;
}

// The walk of a component path: the model at its end and the placement of that model in the top
// model's coordinates.
int path_placement(const OzmAsmcomppath& path, Transform* placement) {
    Model* m = model_of(path.owner);
    if (!m || path.table_num < 0 || path.table_num > OZM_MAX_ASSEMBLY_LEVEL) {
        return OZM_TK_BAD_INPUTS;
    }
    Transform to_top;
    std::vector<Transform> steps;
    for (int i = 0; i < path.table_num; ++i) {
        const Component* found = nullptr;
        for (const Component& c : m->components) {
            if (c.id == path.comp_id_table[i]) {
                found = &c;
            }
        }
        if (!found || !found->model) {
            return OZM_TK_E_NOT_FOUND;
        }
        steps.push_back(found->transform);
        m = found->model;
    }
    // A point of the deepest model passes the innermost placement first.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        to_top = to_top * *it;
    }
    *placement = to_top;
    return OZM_TK_NO_ERROR;
}

// The inverse of a rigid placement: the transposed rotation and the origin taken back.
Transform inverse(const Transform& t) {
    Transform r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = t.m[j][i];
        }
    }
    Vec3 o{t.m[3][0], t.m[3][1], t.m[3][2]};
    Vec3 back = r.vector(o) * -1.0;
    r.m[3][0] = back.x;
    r.m[3][1] = back.y;
    r.m[3][2] = back.z;
    return r;
}

int host_surface_type(SurfaceType type) {
    switch (type) {
    case SurfaceType::plane:
        return OZM_SRF_PLANE;
    case SurfaceType::cylinder:
        return OZM_SRF_CYL;
    case SurfaceType::cone:
        return OZM_SRF_CONE;
    case SurfaceType::torus:
        return OZM_SRF_TORUS;
    }
    return 0;
}

// A surface's axes, and its radial direction at the angle u (in degrees) around its axis.
struct SurfaceFrame {
    Vec3 z, x, y;
    explicit SurfaceFrame(const Surface& s) : z(normalized(s.axis)), x(normalized(s.x_dir)), y(cross(z, x)) {}
    Vec3 radial(double u) const { return x * std::cos(u * hole_radians) + y * std::sin(u * hole_radians); }
};

// The point of a surface of revolution at the radial direction and v along its axis (for a torus:
// v around its tube, in degrees). Out of line: the boundary searches evaluate their samples through
// this one copy, so that no caller's inlining can round a sample differently.
[[gnu::noinline]] Vec3 surface_point(const Surface& s, const SurfaceFrame& frame, Vec3 radial, double v) {
    const Vec3 z = frame.z;
    switch (s.type) {
    case SurfaceType::plane:
        return s.origin;
    case SurfaceType::cylinder:
        return s.origin + z * v + radial * s.radius;
    case SurfaceType::cone:
        return s.origin + z * v + radial * (v * std::tan(s.half_angle * hole_radians));
    case SurfaceType::torus: {
        double t = v * hole_radians;
        Vec3 tube = radial * std::cos(t) + z * std::sin(t);
        return s.origin + radial * s.radius + tube * s.radius2;
    }
    }
    return s.origin;
}

// The same point and the unit normal that points out of the material.
void evaluate_at(const Surface& s, const SurfaceFrame& frame, Vec3 radial, double v, Vec3* point,
                 Vec3* normal) {
    const Vec3 z = frame.z;
    *point = surface_point(s, frame, radial, v);
    Vec3 outward;
    switch (s.type) {
    case SurfaceType::plane:
        outward = z;
        break;
    case SurfaceType::cylinder:
        outward = radial;
        break;
    case SurfaceType::cone: {
        double a = s.half_angle * hole_radians;
        outward = normalized(radial * std::cos(a) - z * std::sin(a));
        break;
    }
    case SurfaceType::torus: {
        double t = v * hole_radians;
        outward = radial * std::cos(t) + z * std::sin(t);
        break;
    }
    }
    // Orientation 1: the geometric normal points out of the material; -1: into it.
    *normal = s.orientation == -1 ? outward * -1.0 : outward;
}

// The same at the angle u around the axis (in degrees).
void evaluate(const Surface& s, double u, double v, Vec3* point, Vec3* normal) {
    const SurfaceFrame frame(s);
    evaluate_at(s, frame, frame.radial(u), v, point, normal);
}

} // namespace

namespace {

// The boundary samples: extreme_steps + 1 values of u and of v, both ends included.
constexpr int extreme_steps = 72;
constexpr int extreme_samples = extreme_steps + 1;

double sample_u(const Surface& s, int i) {
    return s.u0 + (s.u1 - s.u0) * i / extreme_steps;
}

double sample_v(const Surface& s, int j) {
    return s.v0 + (s.v1 - s.v0) * j / extreme_steps;
}

// A cylinder's or cone's value along d at the sample (i, j) is o.d + v (z.d) + w(v) (r(u).d), with w
// the radius at v. Along a line of constant u that is linear in v, and v grows (or falls) steadily
// with j, so a line's lowest value is at one of its ends. An estimate from those dot products is off
// the exact sample by less than `slack`; a sample whose estimate is further than twice that above
// the lowest estimate can neither be nor tie the lowest sample, so only the others are evaluated,
// in the full search's order, and the first lowest of them is the full search's answer, to the bit.
// The search for the highest is the same with every value negated.
class RevolvedExtremes {
public:
    RevolvedExtremes(const Surface& s, Vec3 d) : s_(s), frame_(s), d_(d) {}

    // False where no bound on the rounding can be given (values that are not finite or near overflow).
    bool prepare() {
        const bool cone = s_.type == SurfaceType::cone;
        const double k = cone ? std::tan(s_.half_angle * hole_radians) : 0.0;
        const double v_most = std::max(std::fabs(s_.v0), std::fabs(s_.v1));
        const double w_most = cone ? v_most * std::fabs(k) : std::fabs(s_.radius);
        const Vec3 o = s_.origin, z = frame_.z, x = frame_.x, y = frame_.y;
        const double dk[3] = {d_.x, d_.y, d_.z}, ok[3] = {o.x, o.y, o.z}, zk[3] = {z.x, z.y, z.z},
                     xk[3] = {x.x, x.y, x.z}, yk[3] = {y.x, y.y, y.z};
        double size = 0;
        for (int c = 0; c < 3; ++c) {
            size += std::fabs(dk[c]) * (std::fabs(ok[c]) + std::fabs(zk[c]) * v_most +
                                        (std::fabs(xk[c]) + std::fabs(yk[c])) * w_most);
        }
        // Sums of a dozen rounded terms each err by under a dozen units of the last place of size.
        if (!(size < 1e300)) {
            return false;
        }
        slack_ = 64 * std::numeric_limits<double>::epsilon() * size + 1e-300;
        at_o_ = dot(o, d_);
        at_z_ = dot(z, d_);
        for (int j = 0; j < extreme_samples; ++j) {
            v_[j] = sample_v(s_, j);
            w_[j] = cone ? v_[j] * k : s_.radius;
            along_[j] = at_o_ + v_[j] * at_z_;
        }
        for (int i = 0; i < extreme_samples; ++i) {
            radial_[i] = frame_.radial(sample_u(s_, i));
            at_r_[i] = dot(radial_[i], d_);
            if (!std::isfinite(at_r_[i])) {
                return false;
            }
            ends_[i][0] = estimate(1.0, i, 0);
            ends_[i][1] = estimate(1.0, i, extreme_steps);
        }
        return std::isfinite(at_o_) && std::isfinite(at_z_);
    }

    // The first sample in the full search's order whose value times sign is lowest.
    Vec3 first_lowest(double sign) const {
        double line_low[extreme_samples];
        double best = std::numeric_limits<double>::infinity();
        for (int i = 0; i < extreme_samples; ++i) {
            line_low[i] = std::min(sign * ends_[i][0], sign * ends_[i][1]);
            best = std::min(best, line_low[i]);
        }
        const double take = best + 2 * slack_;
        const double beyond = best + 4 * slack_;
        Vec3 kept;
        double kept_value = 0;
        bool first = true;
        for (int i = 0; i < extreme_samples; ++i) {
            if (line_low[i] > beyond) {
                continue;
            }
            // The line's low part is a run from one end: walk in from both ends until past it.
            int from_start = 0;
            while (from_start < extreme_samples && estimate(sign, i, from_start) <= beyond) {
                ++from_start;
            }
            int from_end = extreme_steps;
            while (from_end > from_start && estimate(sign, i, from_end) <= beyond) {
                --from_end;
            }
            auto consider = [&](int j) {
                if (estimate(sign, i, j) <= take) {
                    Vec3 p = surface_point(s_, frame_, radial_[i], v_[j]);
                    double t = sign * dot(p, d_);
                    if (first || t < kept_value) {
                        kept = p;
                        kept_value = t;
                    }
                    first = false;
                }
            };
            for (int j = 0; j < from_start; ++j) {
                consider(j);
            }
            for (int j = std::max(from_start, from_end + 1); j < extreme_samples; ++j) {
                consider(j);
            }
        }
        return kept;
    }

private:
    double estimate(double sign, int i, int j) const { return sign * (along_[j] + w_[j] * at_r_[i]); }

    const Surface& s_;
    const SurfaceFrame frame_;
    const Vec3 d_;
    double slack_ = 0, at_o_ = 0, at_z_ = 0;
    double v_[extreme_samples], w_[extreme_samples], along_[extreme_samples], at_r_[extreme_samples];
    double ends_[extreme_samples][2];
    Vec3 radial_[extreme_samples];
};

} // namespace

void sampled_surface_extremes(const Surface& s, Vec3 d, Vec3* lo, Vec3* hi) {
    double lo_d = 0, hi_d = 0;
    bool first = true;
    // The frame once a surface and the radial direction once an angle: the samples are the same.
    const SurfaceFrame frame(s);
    for (int i = 0; i < extreme_samples; ++i) {
        const Vec3 radial = frame.radial(sample_u(s, i));
        for (int j = 0; j < extreme_samples; ++j) {
            Vec3 p = surface_point(s, frame, radial, sample_v(s, j));
            double t = dot(p, d);
            if (first || t < lo_d) {
                *lo = p;
                lo_d = t;
            }
            if (first || t > hi_d) {
                *hi = p;
                hi_d = t;
            }
            first = false;
        }
    }
}

void surface_extremes(const Surface& s, Vec3 d, Vec3* lo, Vec3* hi) {
    if (s.type == SurfaceType::plane) {
        *lo = *hi = s.origin;
        return;
    }
    if (s.type == SurfaceType::cylinder || s.type == SurfaceType::cone) {
        RevolvedExtremes search(s, d);
        if (search.prepare()) {
            *lo = search.first_lowest(1.0);
            *hi = search.first_lowest(-1.0);
            return;
        }
    }
    sampled_surface_extremes(s, d, lo, hi);
}

int OzmMdlNameGet_v(int, OzmMdl model, char16_t* name) {
    Model* m = model_of(model);
    if (!m || !name) {
        return OZM_TK_BAD_INPUTS;
    }
    btk::u16::copy(name, sizeof(OzmName) / sizeof(char16_t), btk::u16::from_utf8(m->name));
    return OZM_TK_NO_ERROR;
}

int OzmAsmcomppathTrfGet_v(int, const OzmAsmcomppath* path, OzmBoolean bottom_up, OzmMatrix matrix) {
    if (!path || !matrix) {
        return OZM_TK_BAD_INPUTS;
    }
    Transform placement;
    if (int status = path_placement(*path, &placement)) {
        return status;
    }
    // Bottom up: from the coordinates of the path's last model into the top model's; else back.
    Transform t = bottom_up ? placement : inverse(placement);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            matrix[i][j] = t.m[i][j];
        }
    }
    return OZM_TK_NO_ERROR;
}

int OzmGeomitemToSurface_v(int, const OzmModelitem* item, OzmSurface* surface) {
    Model* m = item ? model_of(item->owner) : nullptr;
    if (!m || !surface || item->type != OZM_TYPE_SURFACE) {
        return OZM_TK_BAD_INPUTS;
    }
    Surface* s = m->surface(item->id);
    if (!s) {
        return OZM_TK_E_NOT_FOUND;
    }
    *surface = reinterpret_cast<OzmSurface>(s);
    return OZM_TK_NO_ERROR;
}

int OzmSurfaceTypeGet_v(int, OzmSurface surface, int* type) {
    const Surface* s = surface_of(surface);
    if (!s || !type) {
        return OZM_TK_BAD_INPUTS;
    }
    *type = host_surface_type(s->type);
    return OZM_TK_NO_ERROR;
}

int OzmSurfaceIdGet_v(int, OzmSurface surface, int* id) {
    const Surface* s = surface_of(surface);
    if (!s || !id) {
        return OZM_TK_BAD_INPUTS;
    }
    *id = s->id;
    return OZM_TK_NO_ERROR;
}

int OzmSurfaceDataGet_v(int, OzmSurface surface, OzmSurfacedata* data) {
    const Surface* s = surface_of(surface);
    if (!s || !data) {
        return OZM_TK_BAD_INPUTS;
    }
    *data = OzmSurfacedata{};
    data->type = host_surface_type(s->type);
    data->orientation = s->orientation;
    Vec3 z = normalized(s->axis);
    Vec3 x = normalized(s->x_dir);
    put_vec3(data->e1, x);
    put_vec3(data->e2, cross(z, x));
    put_vec3(data->e3, z);
    put_vec3(data->origin, s->origin);
    data->uv_min[0] = s->u0 * hole_radians;
    data->uv_max[0] = s->u1 * hole_radians;
    // A torus's v runs around its tube, in degrees in the model; the others' v is a length.
    double v_scale = s->type == SurfaceType::torus ? hole_radians : 1.0;
    data->uv_min[1] = s->v0 * v_scale;
    data->uv_max[1] = s->v1 * v_scale;
    data->radius = s->radius;
    data->radius2 = s->radius2;
    data->half_angle = s->half_angle * hole_radians;
    return OZM_TK_NO_ERROR;
}

int OzmSurfaceExtremesEval_v(int, OzmSurface surface, const double* direction, double* min_point,
                             double* max_point) {
    const Surface* s = surface_of(surface);
    if (!s || !direction || !min_point || !max_point) {
        return OZM_TK_BAD_INPUTS;
    }
    Vec3 d = normalized(to_vec3(direction));
    if (length(d) == 0) {
        return OZM_TK_BAD_INPUTS;
    }
    Vec3 lo, hi;
    surface_extremes(*s, d, &lo, &hi);
    put_vec3(min_point, lo);
    put_vec3(max_point, hi);
    return OZM_TK_NO_ERROR;
}

int OzmSurfaceSameSrfsFind_v(int, OzmMdl model, OzmSurface surface, OzmArray* surfaces) {
    Model* m = model_of(model);
    const Surface* s = surface_of(surface);
    if (!m || !s || !surfaces || !*surfaces || surface_owner(surface) != m) {
        return OZM_TK_BAD_INPUTS;
    }
    const std::vector<std::size_t>* group = s->same_group != 0 ? m->seam_group(s->same_group) : nullptr;
    if (!group) {
        auto handle = reinterpret_cast<OzmSurface>(const_cast<Surface*>(s));
        return arrays::add(surfaces, -1, 1, &handle);
    }
    for (std::size_t i : *group) {
        auto handle = reinterpret_cast<OzmSurface>(&m->surfaces[i]);
        if (int status = arrays::add(surfaces, -1, 1, &handle)) {
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

int OzmSurfaceQuiltGet_v(int, OzmMdl model, OzmSurface surface, OzmQuilt* quilt) {
    Model* m = model_of(model);
    const Surface* s = surface_of(surface);
    if (!m || !s || !quilt || surface_owner(surface) != m) {
        return OZM_TK_BAD_INPUTS;
    }
    if (s->quilt == 0) {
        return OZM_TK_E_NOT_FOUND;
    }
    *quilt = OzmQuilt{OZM_TYPE_QUILT, s->quilt, model};
    return OZM_TK_NO_ERROR;
}

int OzmSurfaceXyzdataEval_v(int, OzmSurface surface, const double* uv, double* point, double* normal) {
    const Surface* s = surface_of(surface);
    if (!s || !uv) {
        return OZM_TK_BAD_INPUTS;
    }
    double v = s->type == SurfaceType::torus ? uv[1] / hole_radians : uv[1];
    Vec3 p, n;
    evaluate(*s, uv[0] / hole_radians, v, &p, &n);
    if (s->type == SurfaceType::plane) {
        // A plane's parameters are lengths along its x direction and the one across it.
        Vec3 x = normalized(s->x_dir);
        p = s->origin + x * uv[0] + cross(normalized(s->axis), x) * uv[1];
    }
    if (point) {
        put_vec3(point, p);
    }
    if (normal) {
        put_vec3(normal, n);
    }
    return OZM_TK_NO_ERROR;
}

int OzmSurfaceContourVisit_v(int, OzmSurface surface, OzmContourVisitAction action,
                             OzmContourFilterAction filter, void* data) {
    if (!surface_of(surface) || !action) {
        return OZM_TK_BAD_INPUTS;
    }
    auto contour = reinterpret_cast<OzmContour>(surface);
    if (filter && filter(contour, data) != 0) {
        return OZM_TK_NO_ERROR;
    }
    return action(contour, OZM_TK_NO_ERROR, data);
}

int OzmContourEdgeVisit_v(int, OzmSurface surface, OzmContour contour, OzmEdgeVisitAction action,
                          OzmEdgeFilterAction filter, void* data) {
    Model* m = surface_owner(surface);
    if (!m || !action || reinterpret_cast<OzmSurface>(contour) != surface) {
        return OZM_TK_BAD_INPUTS;
    }
    int id = reinterpret_cast<const Surface*>(surface)->id;
    for (Edge& e : m->edges) {
        if (e.surfaces[0] != id && e.surfaces[1] != id) {
            continue;
        }
        auto handle = reinterpret_cast<OzmEdge>(&e);
        if (filter && filter(handle, data) != 0) {
            continue;
        }
        if (int status = action(handle, OZM_TK_NO_ERROR, data)) {
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

int OzmEdgeTypeGet_v(int, OzmEdge edge, int* type) {
    const Edge* e = edge_of(edge);
    if (!e || !type) {
        return OZM_TK_BAD_INPUTS;
    }
    *type = e->type == EdgeType::arc     ? OZM_ENT_ARC
            : e->type == EdgeType::curve ? OZM_ENT_SPLINE
                                         : OZM_ENT_LINE;
    return OZM_TK_NO_ERROR;
}

int OzmEdgeIdGet_v(int, OzmEdge edge, int* id) {
    const Edge* e = edge_of(edge);
    if (!e || !id) {
        return OZM_TK_BAD_INPUTS;
    }
    *id = e->id;
    return OZM_TK_NO_ERROR;
}

// A curve's length is that of the points it is held as.
int OzmEdgeLengthEval_v(int, OzmEdge edge, double* length_out) {
    const Edge* e = edge_of(edge);
    if (!e || !length_out) {
        return OZM_TK_BAD_INPUTS;
    }
    double total = 0;
    if (e->type == EdgeType::line) {
        total = length(e->end - e->start);
    } else if (e->type == EdgeType::arc) {
        total = e->radius * std::fabs(e->angle1 - e->angle0) * hole_radians;
    } else {
        for (std::size_t i = 1; i < e->points.size(); ++i) {
            total += length(e->points[i] - e->points[i - 1]);
        }
    }
    *length_out = total;
    return OZM_TK_NO_ERROR;
}

// A surface's one contour is its outer boundary.
int OzmContourTraversalGet_v(int, OzmContour contour, int* traversal) {
    if (!surface_of(reinterpret_cast<OzmSurface>(contour)) || !traversal) {
        return OZM_TK_BAD_INPUTS;
    }
    *traversal = OZM_CONTOUR_TRAV_EXTERNAL;
    return OZM_TK_NO_ERROR;
}

// The surfaces of the solid itself, not those of its quilts, in model order.
int OzmSolidSurfaceVisit_v(int, OzmMdl solid, OzmSurfaceVisitAction action, OzmSurfaceFilterAction filter,
                           void* data) {
    Model* m = model_of(solid);
    if (!m || !action || m->kind == ModelKind::drawing) {
        return OZM_TK_BAD_INPUTS;
    }
    return visit_quilt_surfaces(*m, 0, action, filter, data);
}

int OzmEdgeDataGet_v(int, OzmEdge edge, OzmCurvedata* data) {
    const Edge* e = edge_of(edge);
    if (!e || !data) {
        return OZM_TK_BAD_INPUTS;
    }
    *data = OzmCurvedata{};
    // A curve's points come only as its tessellation.
    if (e->type == EdgeType::curve) {
        data->type = OZM_ENT_SPLINE;
        put_vec3(data->end1, e->points.front());
        put_vec3(data->end2, e->points.back());
        return OZM_TK_NO_ERROR;
    }
    if (e->type == EdgeType::line) {
        data->type = OZM_ENT_LINE;
        put_vec3(data->end1, e->start);
        put_vec3(data->end2, e->end);
        return OZM_TK_NO_ERROR;
    }
    data->type = OZM_ENT_ARC;
    Vec3 z = normalized(e->axis);
    Vec3 x = normalized(e->x_dir);
    put_vec3(data->origin, e->center);
    put_vec3(data->vector1, x);
    put_vec3(data->vector2, cross(z, x));
    data->radius = e->radius;
    data->start_angle = e->angle0 * hole_radians;
    data->end_angle = e->angle1 * hole_radians;
    return OZM_TK_NO_ERROR;
}

// Items of the models read from files are all active; a feature that is not "active" makes its
// geometry inactive.
int OzmGeomitemIsInactive_v(int, const OzmModelitem* item, OzmBoolean* inactive) {
    Model* m = item ? model_of(item->owner) : nullptr;
    if (!m || !inactive) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmModelitem feature{};
    int status = OzmGeomitemFeatureGet_v(0, item, &feature);
    if (status == OZM_TK_BAD_INPUTS) {
        return status;
    }
    const Feature* f = status == OZM_TK_NO_ERROR ? m->feature(feature.id) : nullptr;
    *inactive = f && f->status != "active";
    return OZM_TK_NO_ERROR;
}

int OzmGeomitemdataGet_v(int, const OzmModelitem* item, OzmGeomitemdata** data) {
    Model* m = item ? model_of(item->owner) : nullptr;
    if (!m || !data) {
        return OZM_TK_BAD_INPUTS;
    }
    auto* d = static_cast<OzmGeomitemdata*>(std::calloc(1, sizeof(OzmGeomitemdata)));
    if (!d) {
        return OZM_TK_OUT_OF_MEMORY;
    }
    d->obj_type = item->type;
    bool found = false;
    if (item->type == OZM_TYPE_CSYS) {
        for (const Csys& c : m->csys) {
            if (c.id == item->id) {
                put_vec3(d->csys.x_vector, c.x);
                put_vec3(d->csys.y_vector, c.y);
                put_vec3(d->csys.z_vector, c.z);
                put_vec3(d->csys.origin, c.origin);
                found = true;
            }
        }
    } else if (item->type == OZM_TYPE_AXIS) {
        for (const Axis& a : m->axes) {
            if (a.id == item->id) {
                d->curve.type = OZM_ENT_LINE;
                put_vec3(d->curve.end1, a.origin);
                put_vec3(d->curve.end2, a.origin + a.direction);
                found = true;
            }
        }
    } else if (item->type == OZM_TYPE_EDGE) {
        for (Edge& e : m->edges) {
            if (e.id == item->id) {
                OzmEdgeDataGet_v(0, reinterpret_cast<OzmEdge>(&e), &d->curve);
                found = true;
            }
        }
    } else {
        std::free(d);
        return OZM_TK_BAD_INPUTS;
    }
    if (!found) {
        std::free(d);
        return OZM_TK_E_NOT_FOUND;
    }
    *data = d;
    return OZM_TK_NO_ERROR;
}

int OzmGeomitemdataFree_v(int, OzmGeomitemdata** data) {
    if (!data) {
        return OZM_TK_BAD_INPUTS;
    }
    std::free(*data);
    *data = nullptr;
    return OZM_TK_NO_ERROR;
}

int OzmPointCoordGet_v(int, const OzmModelitem* point, double* position) {
    Model* m = point ? model_of(point->owner) : nullptr;
    if (!m || !position || point->type != OZM_TYPE_POINT) {
        return OZM_TK_BAD_INPUTS;
    }
    for (const Point& p : m->points) {
        if (p.id == point->id) {
            put_vec3(position, p.position);
            return OZM_TK_NO_ERROR;
        }
    }
    return OZM_TK_E_NOT_FOUND;
}

} // namespace kormo::api
