/*
 * Expands a JSON description of a block with holes into the surfaces, edges, features, axes and
 * coordinate system of a model, computing each one directly from the dimensions. The block comes
 * first, because holes need its corners and face ids; then each hole in list order; and last the
 * curves where cylinders of different holes meet. A hole is read into stages and walked along its
 * axis, each stage joining its surfaces to the rim the one before left open. All ids come from one
 * running counter, so the order in which things are created decides their ids, and an added or
 * moved step renumbers everything after it.
 */
#include "host/builder.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace kormo {

namespace {

// An absolute length in the model's units. It decides both whether a point lies on a face and
// whether a hole of given depth has reached the far side.
constexpr double on_face_tolerance = 1e-6;
constexpr int feature_type_csys = 979;

// The two halves of a revolved surface, or one plane, that an edge circle borders.
struct Rim {
    // This half covers 0 to 180 degrees and the other 180 to 360; add_circle gives each of its two
    // arcs the matching one.
    int first = 0;
    int second = 0; // the other half; equal to first for a plane
};

// A cone has no depth here, as its length follows from its two diameters and its angle. Its
// starting diameter is that of the stage before it, except for a countersink.
struct Stage {
    enum Kind { cylinder, cone } kind = cylinder;
    double diameter = 0;         // cylinder: its diameter; cone: the diameter it ends at
    std::optional<double> depth; // cylinder; none means through the block
    double angle = 0;            // cone: full angle, degrees
    // Zero means no thread. The thread's depth is measured from the start of its own stage and is
    // cut to the stage's depth in hole().
    double thread_diameter = 0;
    double thread_depth = 0;
    bool entry_diameter_given = false; // countersink: the diameter it starts at
    double entry_diameter = 0;
};

class Builder {
public:
    explicit Builder(Model& m) : m_(m) {}

    void block(JsonObject& b);
    void hole(JsonObject& h);
    // The curves in which the cylinders of two holes meet, as edges between the halves they part.
    void crossings();
    int next_id() { return next_id_++; }
    void first_id(int id) { next_id_ = id; }

private:
    int add_feature(int type, const std::string& name);
    std::array<int, 2> add_revolved(SurfaceType type, Vec3 origin, Vec3 axis, Vec3 x, double radius,
                                    double half_angle, double v0, double v1, int feature, int quilt);
    int add_disc(Vec3 center, Vec3 normal, Vec3 x, double outer_radius, double inner_radius, int feature);
    void add_circle(Vec3 center, Vec3 axis, Vec3 x, double radius, Rim a, Rim b);
    int face_at(Vec3 p) const;
    double exit_distance(Vec3 p, Vec3 axis) const;
    std::vector<Stage> read_stages(JsonObject& h);
    int other_half(const Surface& s) const;
    void add_crossing(const Surface& a, const Surface& b, std::vector<Edge>& made);

    Model& m_;
    int next_id_ = 1;
    // The block's lowest and highest corners, set by block() and read by face_at() and
    // exit_distance(), so no hole can be placed before the block.
    Vec3 lo_, hi_;
    // The id at index 2 * axis + side, side being 0 for low and 1 for high. The normals, corner
    // table and planes used elsewhere follow the same order and must change together.
    std::array<int, 6> faces_{}; // x-, x+, y-, y+, z-, z+
    int holes_ = 0;
};

int Builder::add_feature(int type, const std::string& name) {
    Feature f;
    // The feature takes its id before its surfaces and edges take theirs, so it is the lowest of
    // the group. The id is returned, not an index.
    f.id = next_id();
    f.type = type;
    f.name = name;
    f.number = static_cast<int>(m_.features.size()) + 1;
    m_.features.push_back(f);
    return f.id;
}

void Builder::block(JsonObject& b) {
    Vec3 size = b.vec3("size");
    if (size.x <= 0 || size.y <= 0 || size.z <= 0) {
        json_fail(b.where("size"), "a block has a positive size");
    }
    lo_ = b.vec3("origin", {});
    hi_ = lo_ + size;
    int feature = add_feature(feature_type_protrusion, b.text("name", "BLOCK"));
    const Vec3 normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    auto corner = [&](int i) {
        // Corner 5, with bits 1 and 4, is high in x, low in y and high in z.
        return Vec3{(i & 1) ? hi_.x : lo_.x, (i & 2) ? hi_.y : lo_.y, (i & 4) ? hi_.z : lo_.z};
    };
    // Corners of each face in order around it, by the bits x = 1, y = 2, z = 4.
    const int face_corners[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                    {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (int f = 0; f < 6; ++f) {
        Surface s;
        s.id = next_id();
        s.type = SurfaceType::plane;
        s.feature = feature;
        // The outward side is told by this normal. The corner order turns the same way on both
        // faces of a pair, so it cannot be read from the outline.
        s.axis = normals[f];
        s.origin = corner(face_corners[f][0]);
        s.x_dir = any_perpendicular(s.axis);
        for (int c : face_corners[f]) {
            s.outer.points.push_back(corner(c));
        }
        faces_[f] = s.id;
        m_.surfaces.push_back(s);
    }
    // The twelve edges, each between the two faces it bounds.
    for (int axis = 0; axis < 3; ++axis) {
        int bit = 1 << axis;
        for (int c = 0; c < 8; ++c) {
            // A corner that already has this bit is the far end of an edge. Skipping it leaves
            // four starting corners for each axis.
            if (c & bit) {
                continue;
            }
            Edge e;
            e.id = next_id();
            e.type = EdgeType::line;
            e.start = corner(c);
            e.end = corner(c | bit);
            int k = 0;
            for (int other = 0; other < 3; ++other) {
                if (other != axis) {
                    // The edge lies on one face of each of the other two axes, chosen by the
                    // corner's bits. For axis x and corner 4 the line runs from corner 4 to 5; y
                    // is low and z high, giving faces_[2] and faces_[5], that is y- and z+.
                    e.surfaces[k++] = faces_[2 * other + ((c >> other) & 1)];
                }
            }
            m_.edges.push_back(e);
        }
    }
    // The coordinate system is made unless turned off, and it takes two ids, one for its feature
    // and one for itself. Switching the flag therefore moves the ids of all holes.
    if (b.flag("csys", true)) {
        Csys cs;
        cs.feature = add_feature(feature_type_csys, "CS0");
        cs.id = next_id();
        cs.name = "CS0";
        cs.origin = lo_;
        m_.csys.push_back(cs);
    }
}

// Gives an index into faces_, not a surface id, or -1 when the point is on no face. A point on a
// shared edge gets the lowest index: on a block from 0 to 10, (10, 0, 5) gives 1 (x+), not 2 (y-).
int Builder::face_at(Vec3 p) const {
    const double plane_of[6] = {lo_.x, hi_.x, lo_.y, hi_.y, lo_.z, hi_.z};
    const double coord[3] = {p.x, p.y, p.z};
    const double lo[3] = {lo_.x, lo_.y, lo_.z}, hi[3] = {hi_.x, hi_.y, hi_.z};
    for (int f = 0; f < 6; ++f) {
        int a = f / 2;
        if (std::abs(coord[a] - plane_of[f]) > on_face_tolerance) {
            continue;
        }
        bool inside = true;
        for (int o = 0; o < 3; ++o) {
            if (o != a && (coord[o] < lo[o] - on_face_tolerance || coord[o] > hi[o] + on_face_tolerance)) {
                inside = false;
            }
        }
        if (inside) {
            return f;
        }
    }
    return -1;
}

// For each axis, the distance to the plane the direction heads for; the smallest is where the line
// leaves the block. From (50, 25, 20) along -z in a block 20 high with its base at 0, x and y are
// skipped and z gives (0 - 20) / -1 = 20. The direction must have unit length for this to be a
// distance, which hole() sees to.
double Builder::exit_distance(Vec3 p, Vec3 axis) const {
    const double o[3] = {p.x, p.y, p.z}, d[3] = {axis.x, axis.y, axis.z};
    const double lo[3] = {lo_.x, lo_.y, lo_.z}, hi[3] = {hi_.x, hi_.y, hi_.z};
    double t_exit = 1e300;
    for (int a = 0; a < 3; ++a) {
        // A direction with almost no part along this axis does not reach its planes, and the
        // division below would blow up.
        if (std::abs(d[a]) < 1e-12) {
            continue;
        }
        double t = ((d[a] > 0 ? hi[a] : lo[a]) - o[a]) / d[a];
        t_exit = std::min(t_exit, t);
    }
    return t_exit;
}

std::array<int, 2> Builder::add_revolved(SurfaceType type, Vec3 origin, Vec3 axis, Vec3 x, double radius,
                                         double half_angle, double v0, double v1, int feature, int quilt) {
    std::array<int, 2> ids{};
    for (int half = 0; half < 2; ++half) {
        Surface s;
        s.id = next_id();
        s.type = type;
        s.feature = feature;
        s.orientation = -1;
        s.quilt = quilt;
        s.origin = origin;
        s.axis = axis;
        s.x_dir = x;
        s.radius = radius;
        s.half_angle = half_angle;
        s.u0 = half * 180.0;
        s.u1 = s.u0 + 180.0;
        s.v0 = v0;
        s.v1 = v1;
        ids[half] = s.id;
        m_.surfaces.push_back(s);
    }
    // Both halves are tied together by the first half's id. crossings() takes the surface whose
    // group is its own id as the one to stand for the pair, and other_half() finds its partner by
    // the group.
    for (int id : ids) {
        for (Surface& s : m_.surfaces) {
            if (s.id == id) {
                s.same_group = ids[0];
            }
        }
    }
    return ids;
}

int Builder::add_disc(Vec3 center, Vec3 normal, Vec3 x, double outer_radius, double inner_radius,
                      int feature) {
    Surface s;
    s.id = next_id();
    s.type = SurfaceType::plane;
    s.feature = feature;
    s.origin = center;
    s.axis = normal;
    s.x_dir = x;
    s.outer.is_circle = true;
    s.outer.center = center;
    s.outer.radius = outer_radius;
    // An inner radius of 0 makes a full disc, the flat bottom of a hole; a larger one makes a
    // ring, the step between two diameters.
    if (inner_radius > 0) {
        Loop hole;
        hole.is_circle = true;
        hole.center = center;
        hole.radius = inner_radius;
        s.inner.push_back(hole);
    }
    m_.surfaces.push_back(s);
    return s.id;
}

void Builder::add_circle(Vec3 center, Vec3 axis, Vec3 x, double radius, Rim a, Rim b) {
    for (int half = 0; half < 2; ++half) {
        Edge e;
        e.id = next_id();
        e.type = EdgeType::arc;
        e.center = center;
        e.axis = axis;
        e.x_dir = x;
        e.radius = radius;
        e.angle0 = half * 180.0;
        e.angle1 = e.angle0 + 180.0;
        // Arc 0 borders the first halves and arc 1 the second. For a plane both members of the Rim
        // are equal, so both arcs border the same face.
        e.surfaces[0] = half ? a.second : a.first;
        e.surfaces[1] = half ? b.second : b.first;
        m_.edges.push_back(e);
    }
}

std::vector<Stage> Builder::read_stages(JsonObject& h) {
    std::vector<Stage> stages;
    const auto& list = h.at("stages");
    if (!list.is_array() || list.empty()) {
        json_fail(h.where("stages"), "a hole has at least one stage");
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        JsonObject item(list[i], h.where("stages") + "[" + std::to_string(i) + "]");
        Stage st;
        if (item.has("cylinder") || item.has("counterbore")) {
            const char* key = item.has("cylinder") ? "cylinder" : "counterbore";
            JsonObject c = item.object(key);
            st.kind = Stage::cylinder;
            st.diameter = c.number("diameter");
            const auto& depth = c.at("depth");
            if (depth.is_number()) {
                st.depth = depth.get<double>();
            } else if (!(depth.is_string() && depth.get<std::string>() == "thru")) {
                // The text "thru" leaves the depth empty, and hole() then fills in what remains of
                // the block.
                json_fail(c.where("depth"), "a depth is a number or \"thru\"");
            }
            if (c.has("thread")) {
                JsonObject t = c.object("thread");
                st.thread_diameter = t.number("diameter");
                st.thread_depth = t.number("depth", st.depth.value_or(0));
                t.done();
            }
            c.done();
        } else if (item.has("countersink")) {
            JsonObject c = item.object("countersink");
            st.kind = Stage::cone;
            st.entry_diameter_given = true;
            st.entry_diameter = c.number("diameter");
            st.angle = c.number("angle");
            c.done();
        } else if (item.has("cone")) {
            JsonObject c = item.object("cone");
            st.kind = Stage::cone;
            st.diameter = c.number("diameter");
            st.angle = c.number("angle");
            c.done();
        } else if (item.has("tip")) {
            JsonObject c = item.object("tip");
            st.kind = Stage::cone;
            // A tip is a cone that ends at exactly 0, which is how hole() knows that the hole
            // closes in a point.
            st.diameter = 0;
            st.angle = c.number("angle", 118);
            c.done();
        } else {
            item.fail("a stage is a cylinder, counterbore, countersink, cone or tip");
        }
        item.done();
        stages.push_back(st);
    }
    // A countersink narrows to the diameter of the stage after it.
    for (std::size_t i = 0; i < stages.size(); ++i) {
        // This needs a second pass because the next stage is not yet read when the countersink is.
        // A countersink of 10 before a cylinder of 6 gets 6 as its end diameter and is from then
        // on handled like any cone.
        if (stages[i].entry_diameter_given) {
            if (i + 1 >= stages.size() || stages[i + 1].kind != Stage::cylinder) {
                json_fail(h.where("stages"), "a countersink is followed by a cylinder");
            }
            stages[i].diameter = stages[i + 1].diameter;
        }
    }
    return stages;
}

void Builder::hole(JsonObject& h) {
    ++holes_;
    std::string name = h.text("name", "HOLE_" + std::to_string(holes_));
    Vec3 p = h.vec3("position");
    Vec3 axis = normalized(h.vec3("axis"));
    Vec3 x = any_perpendicular(axis);
    int entry_face = face_at(p);
    if (entry_face < 0) {
        h.fail("hole " + name + " does not start on a face of the block");
    }
    std::vector<Stage> stages = read_stages(h);
    int feature = add_feature(feature_type_hole, name);
    // back() is the hole's feature only because add_feature has just appended it. No other feature
    // may be added before the dimensions are stored.
    m_.features.back().group_head = h.integer("group", 0);
    if (h.has("dimensions")) {
        const auto& dims = h.at("dimensions");
        if (!dims.is_array()) {
            json_fail(h.where("dimensions"), "expected a list of dimensions");
        }
        for (std::size_t i = 0; i < dims.size(); ++i) {
            JsonObject d(dims[i], h.where("dimensions") + "[" + std::to_string(i) + "]");
            m_.features.back().dimensions.push_back(read_dimension(d));
            d.done();
        }
    }
    double far = exit_distance(p, axis);

    // How far along the axis the walk has come from the entry point. Together with diameter and
    // previous, it describes the open end that the next stage continues from.
    double z = 0;
    // A first stage of kind cone or tip would start at its own end diameter and is refused further
    // down as a cone that does not change the diameter. Only a countersink brings a starting
    // diameter of its own.
    double diameter = stages[0].entry_diameter_given ? stages[0].entry_diameter : stages[0].diameter;
    Rim previous{faces_[entry_face], faces_[entry_face]};
    bool first = true;
    bool through = false;
    bool tip = false;
    for (const Stage& st : stages) {
        if (through || tip) {
            h.fail("hole " + name + " has stages after its end");
        }
        if (st.kind == Stage::cylinder) {
            // The first stage opens on the block's face and needs no step. Equal diameters need
            // none either, and their cylinders simply share a circle.
            if (!first && std::abs(st.diameter - diameter) > 1e-9) {
                // A flat step between two diameters faces the side the smaller one opens to.
                Vec3 normal = st.diameter < diameter ? axis * -1.0 : axis;
                // Going from diameter 10 to 6 makes a ring of radii 5 and 3 that faces back to the
                // entry. The circle of radius 5 joins it to the wall before, and the circle of
                // radius 3 made with the next cylinder joins it to the wall after.
                int step = add_disc(p + axis * z, normal, x, std::max(diameter, st.diameter) / 2,
                                    std::min(diameter, st.diameter) / 2, feature);
                add_circle(p + axis * z, axis, x, diameter / 2, previous, {step, step});
                previous = {step, step};
            }
            double depth = st.depth ? *st.depth : far - z;
            if (depth <= 0) {
                h.fail("hole " + name + " has a stage of no depth");
            }
            diameter = st.diameter;
            auto ids =
                add_revolved(SurfaceType::cylinder, p, axis, x, diameter / 2, 0, z, z + depth, feature, 0);
            add_circle(p + axis * z, axis, x, diameter / 2, previous, {ids[0], ids[1]});
            previous = {ids[0], ids[1]};
            if (st.thread_diameter > 0) {
                // The thread is a cylinder in a quilt of its own, numbered by the feature's id,
                // and not part of the solid. It gets no edges, previous is left alone, and
                // crossings() passes over it.
                add_revolved(SurfaceType::cylinder, p, axis, x, st.thread_diameter / 2, 0, z,
                             z + std::min(st.thread_depth, depth), feature, feature);
            }
            z += depth;
            // A numeric depth that reaches the far side counts as through as well. One that goes
            // beyond it does too, but its end is then on no face and the hole is refused below.
            through = !st.depth || z >= far - on_face_tolerance;
        } else {
            double half = st.angle / 2;
            double slope = std::tan(half * std::numbers::pi / 180.0);
            // Half angles of 0 and 90 are refused before the slope is divided by, as they would
            // give an endless cone or one without length.
            if (half <= 0 || half >= 90) {
                h.fail("hole " + name + " has a cone angle outside 0 to 180 degrees");
            }
            // The change in radius divided by the slope. From 10 to 6 at 90 degrees this is 2 /
            // tan 45 = 2; a 118 degree tip on a diameter of 6 is 3 / tan 59, about 1.8, long.
            double length = std::abs(diameter - st.diameter) / 2 / slope;
            if (length <= 0) {
                h.fail("hole " + name + " has a cone that does not change the diameter");
            }
            bool narrowing = st.diameter < diameter;
            // The apex sits where the cone would close; v runs from it back along the cone.
            Vec3 apex =
                narrowing ? p + axis * (z + diameter / 2 / slope) : p + axis * (z - diameter / 2 / slope);
            // The axis points from the apex to the wide end, so that v is positive on the cone
            // whichever way it opens.
            Vec3 cone_axis = narrowing ? axis * -1.0 : axis;
            // Against the hole's axis, u = 0 starts on the other side, so that half 0 of the cone
            // and half 0 of its neighbours cover the same side.
            Vec3 cone_x = narrowing ? x * -1.0 : x;
            // For the countersink from 10 to 6 at 90 degrees the apex lies 5 below the start, and
            // v runs from 3 at the narrow end to 5 at the wide one. A tip has r0 = 0, so its v
            // starts at the apex.
            double r0 = std::min(diameter, st.diameter) / 2, r1 = std::max(diameter, st.diameter) / 2;
            auto ids = add_revolved(SurfaceType::cone, apex, cone_axis, cone_x, 0, half, r0 / slope,
                                    r1 / slope, feature, 0);
            add_circle(p + axis * z, axis, x, diameter / 2, previous, {ids[0], ids[1]});
            previous = {ids[0], ids[1]};
            z += length;
            diameter = st.diameter;
            // An exact comparison works because the diameter is copied from the stage and not
            // calculated. No closing edge is made for a tip, since the cone ends in a point.
            tip = diameter == 0;
        }
        first = false;
    }
    if (through) {
        Vec3 exit = p + axis * z;
        int exit_face = face_at(exit);
        if (exit_face < 0) {
            h.fail("hole " + name + " does not leave the block through a face");
        }
        add_circle(exit, axis, x, diameter / 2, previous, {faces_[exit_face], faces_[exit_face]});
        // The exit face gets the opening as an inner loop, besides the edge just made. The face is
        // searched for by id because ids are not positions in the list.
        for (Surface& s : m_.surfaces) {
            if (s.id == faces_[exit_face]) {
                s.inner.push_back({true, {}, exit, diameter / 2});
            }
        }
    } else if (!tip) {
        // A hole that neither goes through nor ends in a point is closed by a disc facing back to
        // the entry.
        int bottom = add_disc(p + axis * z, axis * -1.0, x, diameter / 2, 0, feature);
        add_circle(p + axis * z, axis, x, diameter / 2, previous, {bottom, bottom});
    }
    // The entry circle's edges were made with the first stage; the face's inner loop is added only
    // now, once every stage has been accepted. A countersink opens with its wide diameter.
    double entry = stages[0].entry_diameter_given ? stages[0].entry_diameter : stages[0].diameter;
    for (Surface& s : m_.surfaces) {
        if (s.id == faces_[entry_face]) {
            s.inner.push_back({true, {}, p, entry / 2});
        }
    }
    Axis a;
    a.id = next_id();
    // The name counts holes, whatever names they were given: the second hole's axis is A_2.
    a.name = "A_" + std::to_string(holes_);
    a.feature = feature;
    a.origin = p;
    a.direction = axis;
    m_.axes.push_back(a);
}

int Builder::other_half(const Surface& s) const {
    for (const Surface& o : m_.surfaces) {
        if (o.same_group == s.same_group && o.id != s.id) {
            return o.id;
        }
    }
    // A surface without a partner stands for both halves.
    return s.id;
}

// Degrees from the surface's x direction around its axis, 0 to 360.
double angle_around(const Surface& s, Vec3 p) {
    Vec3 w = p - s.origin;
    // The part along the axis is taken away, so only the direction around it counts. atan2 gives
    // -180 to 180, and negative angles are raised by 360 to fit the halves' ranges: -90 becomes
    // 270, in the second half.
    Vec3 radial = w - s.axis * dot(w, s.axis);
    double angle =
        std::atan2(dot(radial, cross(s.axis, s.x_dir)), dot(radial, s.x_dir)) * 180 / std::numbers::pi;
    return angle < 0 ? angle + 360 : angle;
}

// The thinner cylinder a is walked around its circle; along each of its lines the points on b solve a
// quadratic, whose smaller and larger roots give the two branches of the crossing. A run of points
// between the same two halves makes one edge.
void Builder::add_crossing(const Surface& a, const Surface& b, std::vector<Edge>& made) {
    constexpr int samples = 64;
    const Vec3 ya = cross(a.axis, a.x_dir);
    // The part of a's axis that is square to b's. Its squared length is 0 for parallel axes and 1
    // for axes at right angles, and it is the divisor further down.
    const Vec3 dp = a.axis - b.axis * dot(a.axis, b.axis);
    const double qa = dot(dp, dp);
    if (qa < 1e-12) {
        return; // parallel axes meet in lines or not at all; the builder makes no such holes cross
    }
    const int halves_a[2] = {a.id, other_half(a)};
    const int halves_b[2] = {b.id, other_half(b)};
    for (int branch = 0; branch < 2; ++branch) {
        std::vector<std::optional<Vec3>> points;
        // The last sample repeats the first, so that the 64 intervals of 5.625 degrees close the
        // circle.
        for (int k = 0; k <= samples; ++k) {
            double t = 2 * std::numbers::pi * k / samples;
            Vec3 on_circle = a.origin + (a.x_dir * std::cos(t) + ya * std::sin(t)) * a.radius;
            Vec3 c = on_circle - b.origin;
            Vec3 cp = c - b.axis * dot(c, b.axis);
            // The line's distance from b's axis must equal b's radius: qa v² + qb v + qc = 0. With
            // axes at right angles, a line starting 20 before b's axis and aimed at it, and b's
            // radius 5, qb = -40 and qc = 375, so v is 15 and 25. A negative disc means that the
            // line misses b.
            double qb = 2 * dot(cp, dp), qc = dot(cp, cp) - b.radius * b.radius;
            double disc = qb * qb - 4 * qa * qc;
            std::optional<Vec3> p;
            if (disc >= 0) {
                double v = (-qb + (branch ? 1 : -1) * std::sqrt(disc)) / (2 * qa);
                Vec3 q = on_circle + a.axis * v;
                double vb = dot(q - b.origin, b.axis);
                // A point beyond the end of either cylinder is dropped. It leaves a gap that ends
                // the run there.
                if (v >= a.v0 && v <= a.v1 && vb >= b.v0 && vb <= b.v1) {
                    p = q;
                }
            }
            points.push_back(p);
        }
        Edge run;
        int run_end = -1;
        for (int k = 0; k < samples; ++k) {
            if (!points[k] || !points[k + 1]) {
                continue;
            }
            // The halves are chosen at the middle of the interval because a sample can lie right
            // on the seam: sample 32 is at 180 degrees, while the middles beside it, about 177.2
            // and 182.8, are clearly on one side.
            Vec3 middle = (*points[k] + *points[k + 1]) * 0.5;
            int sa = halves_a[(k + 0.5) * 360.0 / samples >= 180 ? 1 : 0];
            int sb = halves_b[angle_around(b, middle) >= 180 ? 1 : 0];
            bool goes_on = run_end == k && run.surfaces[0] == sa && run.surfaces[1] == sb;
            if (!goes_on) {
                // A new run begins at the point where the last one ended when only the half
                // changed, so neighbouring edges share that point. The empty run from the start
                // has no points and is not stored.
                if (run.points.size() >= 2) {
                    made.push_back(run);
                }
                run = Edge{};
                run.type = EdgeType::curve;
                run.surfaces[0] = sa;
                run.surfaces[1] = sb;
                run.points = {*points[k]};
            }
            run.points.push_back(*points[k + 1]);
            run_end = k + 1;
        }
        // The last run has no successor to store it. It need not be joined to the first one across
        // 0 degrees, since a's half changes there anyway.
        if (run.points.size() >= 2) {
            made.push_back(run);
        }
    }
}

void Builder::crossings() {
    // Pointers into the model's surfaces stay good here because this method adds edges only.
    std::vector<const Surface*> cylinders;
    for (const Surface& s : m_.surfaces) {
        if (s.type == SurfaceType::cylinder && s.quilt == 0 && s.same_group == s.id) {
            cylinders.push_back(&s);
        }
    }
    std::vector<Edge> made;
    for (std::size_t i = 0; i < cylinders.size(); ++i) {
        for (std::size_t j = i + 1; j < cylinders.size(); ++j) {
            const Surface& a = *cylinders[i];
            const Surface& b = *cylinders[j];
            if (a.feature != b.feature) {
                // add_crossing expects the thinner cylinder first. Cylinders of one hole share an
                // axis and are not compared.
                a.radius <= b.radius ? add_crossing(a, b, made) : add_crossing(b, a, made);
            }
        }
    }
    for (Edge& e : made) {
        e.id = next_id();
        m_.edges.push_back(e);
    }
}

} // namespace

void expand_builder(JsonObject builder, Model& model) {
    // Everything is appended to the model given, with ids from first_id on, or from 1 if none is
    // named.
    Builder b(model);
    b.first_id(builder.integer("first_id", 1));
    JsonObject block = builder.object("block");
    b.block(block);
    block.done();
    if (builder.has("holes")) {
        const auto& holes = builder.at("holes");
        if (!holes.is_array()) {
            json_fail(builder.where("holes"), "expected a list of holes");
        }
        for (std::size_t i = 0; i < holes.size(); ++i) {
            JsonObject h(holes[i], builder.where("holes") + "[" + std::to_string(i) + "]");
            b.hole(h);
            h.done();
        }
    }
    // This has to follow the last hole, as it compares the cylinders of all of them. Its edges get
    // the highest ids.
    b.crossings();
    builder.done();
}

} // namespace kormo
