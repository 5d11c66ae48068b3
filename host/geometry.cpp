/*
 * Answers where a line meets a part's bounded surfaces. RayIndex sorts the surfaces into boxed,
 * unbounded and unhittable ones and builds a tree over the boxed ones. intersect_ray normalizes
 * the direction, takes candidates from the index, runs the exact plane or cylinder and cone test
 * on them, then orders the hits by depth and merges those on a shared seam. Boxes and grids may
 * let extra candidates through, since the exact tests decide, but a box that is too small loses
 * hits. The index stores positions in the surface list, so the two must match.
 */
#include "host/geometry.h"

#include "host/model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <unordered_map>

namespace kormo {

// A zero vector comes back unchanged instead of being divided by zero; intersect_ray uses this to
// detect a direction that is no direction.
Vec3 normalized(Vec3 a) {
    double l = length(a);
    return l > 0 ? a * (1.0 / l) : a;
}

// The helper must not be nearly parallel to n, or the cross product would vanish: for n = (1, 0,
// 0) the y axis is taken and the result is (0, 0, -1).
Vec3 any_perpendicular(Vec3 n) {
    Vec3 helper = std::abs(n.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    return normalized(cross(helper, n));
}

Vec3 Transform::point(Vec3 p) const {
    return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
            p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
            p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
}

// Row 3 is left out, so a direction turns and scales but is not shifted by the origin.
Vec3 Transform::vector(Vec3 v) const {
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

// Points are row vectors, so the left factor applies first: for placements, (inner *
// outer).point(p) equals outer.point(inner.point(p)).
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

// Below this size a denominator or a leading coefficient counts as zero.
constexpr double tiny = 1e-12;

double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

// The angle of w around the surface's axis, in degrees from 0 to 360.
double angle_around(const Surface& s, Vec3 w) {
    // atan2 yields -180 to 180, so a negative angle gets a full turn added: -90 becomes 270.
    Vec3 y = cross(s.axis, s.x_dir);
    double a = degrees(std::atan2(dot(w, y), dot(w, s.x_dir)));
    return a < 0 ? a + 360 : a;
}

bool in_u_range(const Surface& s, Vec3 w, double radius, double aperture) {
    // A full turn needs no angle test. Closer to the axis than the aperture, the angle means
    // little and the slack computed below would grow without limit.
    if (s.u1 - s.u0 >= 360 - 1e-9 || radius < aperture) {
        return true;
    }
    // The aperture is a length, so it is turned into an angle at this radius: 0.1 at radius 10 is
    // about 0.57 degrees.
    double slack = degrees(aperture / radius);
    double a = angle_around(s, w);
    // The range may start below 0 or run past 360: with u0 = 350 and u1 = 370, an angle of 5
    // matches as 365.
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
    // Clamping keeps the nearest point on the segment; if both ends coincide, t is 0 and the
    // distance to a is returned.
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
    // surface_box and the LoopGrid constructor leave out such loops as well, so the three limits
    // must agree.
    if (n < 3) {
        return false;
    }
    double px = dot(p, x), py = dot(p, y);
    bool inside = false;
    double nearest = 1e300;
    // j trails i and starts at the last vertex, so the closing edge is covered without repeating
    // the first point.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        double xi = dot(loop.points[i], x), yi = dot(loop.points[i], y);
        double xj = dot(loop.points[j], x), yj = dot(loop.points[j], y);
        // Even-odd rule: an edge that spans py and crosses it to the right of px flips inside. The
        // first comparison also ensures that yi and yj differ, so the division cannot be by zero,
        // and a vertex exactly at py counts as below for both of its edges.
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

// The plane's own axes, in which its loops are tested.
struct PlaneAxes {
    // Members are initialized in this order and y is computed from n and x, so y must stay last.
    // plane_hits and LoopGrid both take their frame from here, which keeps tested points and grid
    // cells in the same coordinates.
    Vec3 n, x, y;
    explicit PlaneAxes(const Surface& s) : n(normalized(s.axis)), x(s.x_dir), y(cross(n, x)) {}
};

void plane_hits(const Surface& s, const LoopGrid* grid, Vec3 o, Vec3 d, double aperture,
                std::vector<RayHit>& hits) {
    const PlaneAxes axes(s);
    const Vec3 n = axes.n, x = axes.x, y = axes.y;
    double denom = dot(d, n);
    // A line parallel to the plane gives no hit, even one lying in it.
    if (std::abs(denom) < tiny) {
        return;
    }
    // d has unit length, so t is a signed distance; it is negative for a plane behind o.
    double t = dot(s.origin - o, n) / denom;
    Vec3 p = o + d * t;
    if (!in_loop(s.outer, p, x, y, aperture)) {
        return;
    }
    // Holes shrink by the aperture while the outer loop grows by it: with aperture 0.1, a point
    // 0.05 inside a hole's edge still hits the plane.
    auto in_hole = [&](int k) { return in_loop(s.inner[k], p, x, y, -aperture); };
    // Both branches ask the same question. The grid merely skips holes whose boxes do not contain
    // p.
    if (grid != nullptr) {
        if (grid->any_near(dot(p, x), dot(p, y), in_hole)) {
            return;
        }
    } else {
        for (std::size_t k = 0; k < s.inner.size(); ++k) {
            if (in_hole(int(k))) {
                return;
            }
        }
    }
    hits.push_back({s.id, t, p});
}

// Roots of a t^2 + b t + c = 0 with a tolerance for touching lines.
std::vector<double> roots(double a, double b, double c) {
    // Without a squared term the equation is linear. Without a linear term either, no root is
    // reported, even if c is 0.
    if (std::abs(a) < tiny) {
        if (std::abs(b) < tiny) {
            return {};
        }
        return {-c / b};
    }
    double disc = b * b - 4 * a * c;
    if (disc < 0) {
        // A slightly negative discriminant is taken as rounding on a touching line. The limit
        // scales with the terms: a = 1, b = 2, c = 1 + 1e-10 give -4e-10 against a limit of about
        // -8e-9, so the single root -1 is returned.
        if (disc < -1e-9 * (b * b + std::abs(4 * a * c))) {
            return {};
        }
        disc = 0;
    }
    double r = std::sqrt(disc);
    // A negative a puts the larger root first, so callers must not count on ascending order;
    // intersect_ray sorts the hits later.
    double t1 = (-b - r) / (2 * a), t2 = (-b + r) / (2 * a);
    if (std::abs(t1 - t2) < 1e-9) {
        return {t1};
    }
    return {t1, t2};
}

// Splits the line into parts along and across the axis. Setting the squared distance from the axis
// equal to the squared radius gives a quadratic in t, and its roots are then checked against the
// surface's v and u ranges.
void revolved_hits(const Surface& s, Vec3 o, Vec3 d, double aperture, std::vector<RayHit>& hits) {
    Vec3 axis = normalized(s.axis);
    Vec3 w = o - s.origin;
    double wa = dot(w, axis), da = dot(d, axis);
    Vec3 wp = w - axis * wa, dp = d - axis * da;
    std::vector<double> ts;
    if (s.type == SurfaceType::cylinder) {
        // A line parallel to the axis keeps a constant distance from it, so there is no crossing
        // to solve for; a line within the wall gives no hit either.
        if (dot(dp, dp) < tiny) {
            return;
        }
        ts = roots(dot(dp, dp), 2 * dot(wp, dp), dot(wp, wp) - s.radius * s.radius);
    } else {
        double k = std::tan(s.half_angle * std::numbers::pi / 180.0);
        double k2 = k * k;
        // The apex is at s.origin and the radius at height v is k * v. With axis z, 45 degrees and
        // a line from (5, 0, 2) along -x, the terms are 1, -10 and 21, so t is 3 and 7, at x = 2
        // and x = -2. Squaring loses the sign of v, which is why the loop below checks it.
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

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Starting from lo = inf and hi = -inf, the first finite point sets both corners.
void include(Vec3& lo, Vec3& hi, Vec3 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
}

double coordinate(Vec3 v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The box of where a surface can be hit: none when a query never hits it (quilts, tori, planes
// without a loop), unbounded when it has no finite box. A margin covers the rounding of hit points.
enum class Bounds { none, box, unbounded };
// lo and hi are meaningful for Bounds::box alone. grow tells how far the box must widen for each
// unit of a query's slack, which is unknown here and applied in meets.
Bounds surface_box(const Surface& s, Vec3& lo, Vec3& hi, double& grow) {
    lo = {inf, inf, inf};
    hi = {-inf, -inf, -inf};
    grow = 1;
    double reach = 0; // around the points included
    if (s.quilt || s.type == SurfaceType::torus) {
        return Bounds::none;
    }
    if (s.type == SurfaceType::plane) {
        if (s.outer.is_circle) {
            include(lo, hi, s.outer.center);
            reach = s.outer.radius;
        } else if (s.outer.points.size() >= 3) {
            for (Vec3 p : s.outer.points) {
                include(lo, hi, p);
            }
        } else {
            return Bounds::none;
        }
    } else {
        Vec3 axis = normalized(s.axis);
        // The two ends of the axis segment are boxed and later widened by the radius on all sides.
        // That is looser than a tight box, which costs some extra candidates but loses no hit.
        include(lo, hi, s.origin + axis * s.v0);
        include(lo, hi, s.origin + axis * s.v1);
        if (s.type == SurfaceType::cylinder) {
            reach = s.radius;
        } else {
            double k = std::abs(std::tan(s.half_angle * std::numbers::pi / 180.0));
            // The wider end decides: v0 = 2, v1 = 5 and k = 0.5 give a reach of 2.5.
            reach = std::max(std::abs(s.v0), std::abs(s.v1)) * k;
            grow = 1 + k; // the radius grows with the slack along the axis
        }
    }
    // An infinite v range ends up here, for example; RayIndex then offers the surface for every
    // line.
    if (!finite(lo) || !finite(hi) || !std::isfinite(reach) || !std::isfinite(grow)) {
        return Bounds::unbounded;
    }
    double size = std::max({std::abs(lo.x), std::abs(lo.y), std::abs(lo.z), std::abs(hi.x), std::abs(hi.y),
                            std::abs(hi.z), reach});
    // The rounding part grows with the coordinates, while the 1 keeps a floor for parts near the
    // origin: a size of 999 gives 1e-6.
    double margin = std::abs(reach) + 1e-9 * (1 + size);
    lo = lo - Vec3{margin, margin, margin};
    hi = hi + Vec3{margin, margin, margin};
    return Bounds::box;
}

} // namespace

namespace {

// Past this many inner loops a plane's loops get a grid.
constexpr std::size_t many_loops = 8;
// A loop whose box spans more cells than this is tested for every point instead.
constexpr double wide_loop_cells = 16;

// A loop's box in the plane's coordinates, grown by a margin for the rounding of the tests; false
// where it is not finite. A point inside a polygon lies within its vertices' extent; a point
// within the radius of a circle's centre lies within the radius times the axis's length of the
// centre's coordinate.
bool loop_box(const Loop& loop, const PlaneAxes& axes, double box[4]) {
    box[0] = box[1] = inf;
    box[2] = box[3] = -inf;
    auto add = [&](double px, double py, double rx, double ry) {
        box[0] = std::min(box[0], px - rx);
        box[1] = std::min(box[1], py - ry);
        box[2] = std::max(box[2], px + rx);
        box[3] = std::max(box[3], py + ry);
    };
    if (loop.is_circle) {
        add(dot(loop.center, axes.x), dot(loop.center, axes.y), loop.radius * length(axes.x),
            loop.radius * length(axes.y));
    } else {
        for (Vec3 p : loop.points) {
            add(dot(p, axes.x), dot(p, axes.y), 0, 0);
        }
    }
    // A false result sends the loop to everywhere_, where it is tested for every point and so
    // cannot be missed.
    for (int k = 0; k < 4; ++k) {
        if (!std::isfinite(box[k])) {
            return false;
        }
    }
    double size = std::max({std::abs(box[0]), std::abs(box[1]), std::abs(box[2]), std::abs(box[3])});
    double margin = 1e-9 * (1 + size);
    box[0] -= margin;
    box[1] -= margin;
    box[2] += margin;
    box[3] += margin;
    return true;
}

} // namespace

// Boxes the loops, then fills the cells in two passes: count the loops of each cell, turn the
// counts into offsets, then place the loop indices. This keeps all cells in one flat array. A loop
// that overlaps several cells is listed in each of them.
LoopGrid::LoopGrid(const Surface& plane) {
    const PlaneAxes axes(plane);
    std::vector<std::array<double, 4>> boxes(plane.inner.size());
    std::vector<int> boxed;
    for (std::size_t k = 0; k < plane.inner.size(); ++k) {
        const Loop& loop = plane.inner[k];
        if (!loop.is_circle && loop.points.size() < 3) {
            continue; // such a loop holds no point
        }
        if (!loop_box(loop, axes, boxes[k].data())) {
            everywhere_.push_back(int(k));
            continue;
        }
        boxed.push_back(int(k));
        // The default extent is inverted, so the first box must replace it, not merge with it. If
        // no loop is boxed, the inverted extent makes any_near stop after everywhere_.
        if (boxed.size() == 1) {
            x0_ = boxes[k][0], y0_ = boxes[k][1], x1_ = boxes[k][2], y1_ = boxes[k][3];
        }
        x0_ = std::min(x0_, boxes[k][0]), y0_ = std::min(y0_, boxes[k][1]);
        x1_ = std::max(x1_, boxes[k][2]), y1_ = std::max(y1_, boxes[k][3]);
    }
    // About one cell a loop.
    const int side = std::max(1, int(std::sqrt(double(boxed.size()))));
    columns_ = rows_ = side;
    // A flat extent falls back to 1 so that cell_at has a positive divisor. With 100 boxed loops
    // and an extent 50 wide, side is 10 and a cell is 5 wide.
    width_ = x1_ > x0_ ? (x1_ - x0_) / side : 1;
    height_ = y1_ > y0_ ? (y1_ - y0_) / side : 1;
    starts_.assign(std::size_t(columns_) * rows_ + 1, 0);
    std::vector<std::array<int, 4>> spans; // first and last column and row of each boxed loop
    for (std::size_t i = 0; i < boxed.size(); ++i) {
        const auto& b = boxes[boxed[i]];
        // The cells of the box's two corners bound the loop's span. A cell number splits back into
        // column and row: with 10 columns, cell 23 is column 3 of row 2.
        const std::size_t lo = cell_at(b[0], b[1]), hi = cell_at(b[2], b[3]);
        const std::array<int, 4> span{int(lo % columns_), int(hi % columns_), int(lo / columns_),
                                      int(hi / columns_)};
        if (double(span[1] - span[0] + 1) * (span[3] - span[2] + 1) > wide_loop_cells) {
            everywhere_.push_back(boxed[i]);
            // An empty span keeps spans parallel to boxed and makes the placing loops below skip
            // this loop.
            spans.push_back({0, -1, 0, -1});
            continue;
        }
        spans.push_back(span);
        for (int r = span[2]; r <= span[3]; ++r) {
            for (int c = span[0]; c <= span[1]; ++c) {
                // Counting one place to the right lets the running sum produce starts: counts 2,
                // 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
                ++starts_[std::size_t(r) * columns_ + c + 1];
            }
        }
    }
    for (std::size_t c = 1; c < starts_.size(); ++c) {
        starts_[c] += starts_[c - 1];
    }
    items_.resize(std::size_t(starts_.back()));
    // A moving copy of the starts: each placement advances its cell's entry, while starts_ must
    // stay unchanged for any_near.
    std::vector<int> filled(starts_.begin(), starts_.end() - 1);
    for (std::size_t i = 0; i < boxed.size(); ++i) {
        const auto& span = spans[i];
        for (int r = span[2]; r <= span[3]; ++r) {
            for (int c = span[0]; c <= span[1]; ++c) {
                items_[std::size_t(filled[std::size_t(r) * columns_ + c]++)] = boxed[i];
            }
        }
    }
}

// The cell of a point within the extent; the far edges belong to the last cells.
std::size_t LoopGrid::cell_at(double px, double py) const {
    // The quotient must fit an int before the clamp can act, so points outside the extent have to
    // be turned away first, as any_near does.
    const int c = std::clamp(int((px - x0_) / width_), 0, columns_ - 1);
    const int r = std::clamp(int((py - y0_) / height_), 0, rows_ - 1);
    return std::size_t(r) * columns_ + c;
}

RayIndex::RayIndex(const std::vector<Surface>& surfaces) {
    boxes_.resize(surfaces.size());
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        const Surface& s = surfaces[i];
        // Groups are keyed by surface id, whereas grids and boxes go by position in the list. If
        // an id repeats, the last surface's group holds.
        group_of_[s.id] = s.same_group;
        if (s.type == SurfaceType::plane && !s.quilt && s.inner.size() > many_loops) {
            loop_grids_.emplace(int(i), LoopGrid(s));
        }
        switch (surface_box(s, boxes_[i].lo, boxes_[i].hi, boxes_[i].grow)) {
        case Bounds::box:
            order_.push_back(int(i));
            break;
        case Bounds::unbounded:
            unbounded_.push_back(int(i));
            break;
        case Bounds::none:
            break;
        }
    }
    // With nothing boxed there is no root node, and candidates checks for that before it starts
    // the walk.
    if (!order_.empty()) {
        nodes_.reserve(2 * order_.size());
        build(0, int(order_.size()));
    }
}

// Splits at the median of the box centres along the widest spread; leaves hold a few surfaces.
int RayIndex::build(int first, int count) {
    // The node is addressed by index because the recursive calls append to nodes_, which can move
    // its elements and leave a reference dangling.
    int at = int(nodes_.size());
    nodes_.push_back({});
    Box box{{inf, inf, inf}, {-inf, -inf, -inf}, 1};
    Vec3 clo{inf, inf, inf}, chi{-inf, -inf, -inf};
    for (int i = first; i < first + count; ++i) {
        const Box& b = boxes_[order_[i]];
        include(box.lo, box.hi, b.lo);
        include(box.lo, box.hi, b.hi);
        // Taking the largest grow below this node keeps its widened box around the widened boxes
        // of its children, so pruning here cannot drop a surface that would pass on its own.
        box.grow = std::max(box.grow, b.grow);
        include(clo, chi, (b.lo + b.hi) * 0.5);
    }
    nodes_[at].box = box;
    constexpr int leaf_size = 4;
    if (count <= leaf_size) {
        nodes_[at].first = first;
        nodes_[at].count = count;
        return at;
    }
    Vec3 spread = chi - clo;
    int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
    auto begin = order_.begin() + first;
    // Only the halves matter, so a full sort is not needed; lo + hi is twice the centre and orders
    // the same way. Splitting by count ends the recursion even if all centres coincide: 9 surfaces
    // become 4 and 5, and the 5 become 2 and 3.
    std::nth_element(begin, begin + count / 2, begin + count, [&](int a, int b) {
        return coordinate(boxes_[a].lo + boxes_[a].hi, axis) < coordinate(boxes_[b].lo + boxes_[b].hi, axis);
    });
    int left = build(first, count / 2);
    int right = build(first + count / 2, count - count / 2);
    nodes_[at].left = left;
    nodes_[at].right = right;
    return at;
}

// Whether the whole line (both directions) meets the box grown by its slack: the slab test.
bool RayIndex::meets(const Box& box, Vec3 o, Vec3 d, double slack) {
    double g = box.grow * slack;
    double tmin = -inf, tmax = inf;
    for (int axis = 0; axis < 3; ++axis) {
        double lo = coordinate(box.lo, axis) - g, hi = coordinate(box.hi, axis) + g;
        double oc = coordinate(o, axis), dc = coordinate(d, axis);
        // A line parallel to these two faces has no crossing to divide by, so it must already lie
        // between them.
        if (dc == 0) {
            if (oc < lo || oc > hi) {
                return false;
            }
            continue;
        }
        double t1 = (lo - oc) / dc, t2 = (hi - oc) / dc;
        // Each axis narrows the stretch of the line inside the box. If x allows t from 2 to 4 and
        // y from 5 to 7, tmin is 5 and tmax 4, a miss. Starting from -inf keeps boxes behind the
        // origin.
        tmin = std::max(tmin, std::min(t1, t2));
        tmax = std::min(tmax, std::max(t1, t2));
        if (tmin > tmax) {
            return false;
        }
    }
    return true;
}

void RayIndex::candidates(Vec3 origin, Vec3 direction, double slack, std::vector<int>& out) const {
    out = unbounded_;
    if (!nodes_.empty()) {
        std::vector<int> stack{0};
        while (!stack.empty()) {
            const Node& n = nodes_[stack.back()];
            stack.pop_back();
            if (!meets(n.box, origin, direction, slack)) {
                continue;
            }
            if (n.left < 0) {
                for (int i = n.first; i < n.first + n.count; ++i) {
                    // A one-surface leaf has that surface's own box, which has just been tested.
                    if (n.count == 1 || meets(boxes_[order_[i]], origin, direction, slack)) {
                        out.push_back(order_[i]);
                    }
                }
            } else {
                stack.push_back(n.right);
                stack.push_back(n.left);
            }
        }
    }
    // In the surfaces' own order, so that hits at equal depths keep the order of a plain pass.
    std::sort(out.begin(), out.end());
}

// An unknown id reads as 0, no group, so its hits are not merged.
int RayIndex::group_of(int surface_id) const {
    auto it = group_of_.find(surface_id);
    return it == group_of_.end() ? 0 : it->second;
}

// The pointer refers into the index and must not outlive it.
const LoopGrid* RayIndex::loops_of(int surface_index) const {
    auto it = loop_grids_.find(surface_index);
    return it == loop_grids_.end() ? nullptr : &it->second;
}

std::vector<RayHit> intersect_ray(const std::vector<Surface>& surfaces, const RayIndex& index, Vec3 origin,
                                  Vec3 direction, double aperture) {
    std::vector<RayHit> hits;
    Vec3 d = normalized(direction);
    if (length(d) == 0) {
        return hits;
    }
    // The floor tolerates rounding even for an aperture of 0. The same slack goes to the index and
    // to the exact tests; a smaller one for the index would drop surfaces the tests accept.
    double slack = std::max(aperture, 1e-9);
    std::vector<int> candidates;
    index.candidates(origin, d, slack, candidates);
    for (int i : candidates) {
        const Surface& s = surfaces[i];
        switch (s.type) {
        case SurfaceType::plane:
            plane_hits(s, index.loops_of(i), origin, d, slack, hits);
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
    std::vector<RayHit> unique;
    // Ungrouped hits all stay. With slack 0.001, hits of one group at depths 5 and 5.0005 become
    // one, while the far wall at 25 is kept.
    for (const RayHit& h : hits) {
        int group = index.group_of(h.surface);
        bool seen = group != 0 && std::any_of(unique.begin(), unique.end(), [&](const RayHit& u) {
                        return index.group_of(u.surface) == group && std::abs(u.depth - h.depth) <= slack;
                    });
        if (!seen) {
            unique.push_back(h);
        }
    }
    return unique;
}

std::vector<RayHit> intersect_ray(const std::vector<Surface>& surfaces, Vec3 origin, Vec3 direction,
                                  double aperture) {
    // The temporary index lives until the call returns, and hits are returned by value, so nothing
    // refers to it afterwards. Its construction visits every surface, so repeated queries should
    // share one index.
    return intersect_ray(surfaces, RayIndex(surfaces), origin, direction, aperture);
}

} // namespace kormo
