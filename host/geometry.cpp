#include "host/geometry.h"

#include "host/model.h"

#include <algorithm>
#include <numbers>
#include <unordered_map>

namespace kormo {

Vec3 normalized(Vec3 a) {
    double l = length(a);
    return l > 0 ? a * (1.0 / l) : a;
}

Vec3 any_perpendicular(Vec3 n) {
    Vec3 helper = std::abs(n.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    return normalized(cross(helper, n));
}

Vec3 Transform::point(Vec3 p) const {
    return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
            p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
            p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
}

Vec3 Transform::vector(Vec3 v) const {
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

Transform operator*(const Transform& inner, const Transform& outer) {
    Transform r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) {
                s += inner.m[i][k] * outer.m[k][j];
            }
            r.m[i][j] = s;
        }
    }
    return r;
}

namespace {

constexpr double tiny = 1e-12;

double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

// The angle of w around the surface's axis, in degrees from 0 to 360.
double angle_around(const Surface& s, Vec3 w) {
    Vec3 y = cross(s.axis, s.x_dir);
    double a = degrees(std::atan2(dot(w, y), dot(w, s.x_dir)));
    return a < 0 ? a + 360 : a;
}

bool in_u_range(const Surface& s, Vec3 w, double radius, double aperture) {
    if (s.u1 - s.u0 >= 360 - 1e-9 || radius < aperture) {
        return true;
    }
    double slack = degrees(aperture / radius);
    double a = angle_around(s, w);
    for (double shift : {-360.0, 0.0, 360.0}) {
        if (a + shift >= s.u0 - slack && a + shift <= s.u1 + slack) {
            return true;
        }
    }
    return false;
}

bool in_v_range(const Surface& s, double v, double aperture) {
    return v >= s.v0 - aperture && v <= s.v1 + aperture;
}

double segment_distance(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    double l2 = dot(ab, ab);
    double t = l2 > 0 ? std::clamp(dot(p - a, ab) / l2, 0.0, 1.0) : 0.0;
    return length(p - (a + ab * t));
}

// Whether p (in the plane) lies in the loop: with slack >= 0, inside or within slack of its boundary;
// with slack < 0, inside by more than -slack.
bool in_loop(const Loop& loop, Vec3 p, Vec3 x, Vec3 y, double slack) {
    if (loop.is_circle) {
        return length(p - loop.center) <= loop.radius + slack;
    }
    std::size_t n = loop.points.size();
    if (n < 3) {
        return false;
    }
    double px = dot(p, x), py = dot(p, y);
    bool inside = false;
    double nearest = 1e300;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        double xi = dot(loop.points[i], x), yi = dot(loop.points[i], y);
        double xj = dot(loop.points[j], x), yj = dot(loop.points[j], y);
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) {
            inside = !inside;
        }
        nearest = std::min(nearest, segment_distance(p, loop.points[i], loop.points[j]));
    }
    if (slack >= 0) {
        return inside || nearest <= slack;
    }
    return inside && nearest > -slack;
}

void plane_hits(const Surface& s, Vec3 o, Vec3 d, double aperture, std::vector<RayHit>& hits) {
    Vec3 n = normalized(s.axis);
    double denom = dot(d, n);
    if (std::abs(denom) < tiny) {
        return;
    }
    double t = dot(s.origin - o, n) / denom;
    Vec3 p = o + d * t;
    Vec3 x = s.x_dir;
    Vec3 y = cross(n, x);
    if (!in_loop(s.outer, p, x, y, aperture)) {
        return;
    }
    for (const Loop& hole : s.inner) {
        if (in_loop(hole, p, x, y, -aperture)) {
            return;
        }
    }
    hits.push_back({s.id, t, p});
}

// Roots of a t^2 + b t + c = 0 with a tolerance for touching lines.
std::vector<double> roots(double a, double b, double c) {
    if (std::abs(a) < tiny) {
        if (std::abs(b) < tiny) {
            return {};
        }
        return {-c / b};
    }
    double disc = b * b - 4 * a * c;
    if (disc < 0) {
        if (disc < -1e-9 * (b * b + std::abs(4 * a * c))) {
            return {};
        }
        disc = 0;
    }
    double r = std::sqrt(disc);
    double t1 = (-b - r) / (2 * a), t2 = (-b + r) / (2 * a);
    if (std::abs(t1 - t2) < 1e-9) {
        return {t1};
    }
    return {t1, t2};
}

void revolved_hits(const Surface& s, Vec3 o, Vec3 d, double aperture, std::vector<RayHit>& hits) {
    Vec3 axis = normalized(s.axis);
    Vec3 w = o - s.origin;
    double wa = dot(w, axis), da = dot(d, axis);
    Vec3 wp = w - axis * wa, dp = d - axis * da;
    std::vector<double> ts;
    if (s.type == SurfaceType::cylinder) {
        if (dot(dp, dp) < tiny) {
            return;
        }
        ts = roots(dot(dp, dp), 2 * dot(wp, dp), dot(wp, wp) - s.radius * s.radius);
    } else {
        double k = std::tan(s.half_angle * std::numbers::pi / 180.0);
        double k2 = k * k;
        ts = roots(dot(dp, dp) - k2 * da * da, 2 * (dot(wp, dp) - k2 * wa * da), dot(wp, wp) - k2 * wa * wa);
    }
    for (double t : ts) {
        Vec3 p = o + d * t;
        Vec3 q = p - s.origin;
        double v = dot(q, axis);
        if (s.type == SurfaceType::cone && v < -aperture) {
            continue; // the other nappe
        }
        Vec3 radial = q - axis * v;
        if (in_v_range(s, v, aperture) && in_u_range(s, radial, length(radial), aperture)) {
            hits.push_back({s.id, t, p});
        }
    }
}

} // namespace

std::vector<RayHit> intersect_ray(const std::vector<Surface>& surfaces, Vec3 origin, Vec3 direction,
                                  double aperture) {
    std::vector<RayHit> hits;
    Vec3 d = normalized(direction);
    if (length(d) == 0) {
        return hits;
    }
    double slack = std::max(aperture, 1e-9);
    for (const Surface& s : surfaces) {
        if (s.quilt) {
            continue; // quilt surfaces bound no material
        }
        switch (s.type) {
        case SurfaceType::plane:
            plane_hits(s, origin, d, slack, hits);
            break;
        case SurfaceType::cylinder:
        case SurfaceType::cone:
            revolved_hits(s, origin, d, slack, hits);
            break;
        case SurfaceType::torus:
            break;
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RayHit& a, const RayHit& b) { return a.depth < b.depth; });
    // Halves of one geometric surface meet on a seam: a hit there is one hit.
    std::unordered_map<int, int> group_of;
    for (const Surface& s : surfaces) {
        group_of[s.id] = s.same_group;
    }
    std::vector<RayHit> unique;
    for (const RayHit& h : hits) {
        int group = group_of[h.surface];
        bool seen = group != 0 && std::any_of(unique.begin(), unique.end(), [&](const RayHit& u) {
                        return group_of[u.surface] == group && std::abs(u.depth - h.depth) <= slack;
                    });
        if (!seen) {
            unique.push_back(h);
        }
    }
    return unique;
}

} // namespace kormo
