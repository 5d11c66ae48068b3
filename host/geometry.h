// Vectors, transforms and the ray queries of the host session, computed against the declared
// bounded surfaces of a part.
#pragma once

#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace kormo {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator*(Vec3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(Vec3 a) {
    return std::sqrt(dot(a, a));
}
Vec3 normalized(Vec3 a);
// Some unit vector at right angles to a unit vector.
Vec3 any_perpendicular(Vec3 n);

// A placement in the toolkit's row form: rows 0 to 2 are the axes, row 3 the origin; a point p maps
// to p.x * row0 + p.y * row1 + p.z * row2 + row3.
struct Transform {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    Vec3 point(Vec3 p) const;
    Vec3 vector(Vec3 v) const;
};
Transform operator*(const Transform& inner, const Transform& outer);

struct Surface;

struct RayHit {
    int surface = 0;
    double depth = 0;
    Vec3 point;
};

// The inner loops of a plane on a grid of the plane's coordinates (along its x direction and the
// normal times it), so that a point of the plane is tested only against the loops whose boxes hold
// it. Loops without a finite box, or whose box spans many cells, are tested for every point.
class LoopGrid {
public:
    explicit LoopGrid(const Surface& plane);

    // Whether test(k) holds for some inner loop k whose box holds the plane point at (px, py).
    template <class Test> bool any_near(double px, double py, Test&& test) const {
        for (int k : everywhere_) {
            if (test(k)) {
                return true;
            }
        }
        if (!(px >= x0_ && px <= x1_ && py >= y0_ && py <= y1_)) {
            return false;
        }
        const std::size_t cell = cell_at(px, py);
        for (int i = starts_[cell]; i < starts_[cell + 1]; ++i) {
            if (test(items_[i])) {
                return true;
            }
        }
        return false;
    }

private:
    std::size_t cell_at(double px, double py) const;

    double x0_ = 0, y0_ = 0, x1_ = -1, y1_ = -1; // the cells' extent
    double width_ = 1, height_ = 1;              // of a cell
    int columns_ = 0, rows_ = 0;
    std::vector<int> starts_; // each cell's first place in items_, then the end
    std::vector<int> items_;  // loop indices, by cell
    std::vector<int> everywhere_;
};

// A bounding-volume tree over the boxes of a part's surfaces, so that a ray query tests only the
// surfaces whose boxes the line meets, and grids of the inner loops of planes that have many. It
// holds indices into the surface list it was built from and answers for that list as it was.
class RayIndex {
public:
    explicit RayIndex(const std::vector<Surface>& surfaces);

    // Ascending indices of the surfaces that the line through origin along the unit direction may hit
    // within slack.
    void candidates(Vec3 origin, Vec3 direction, double slack, std::vector<int>& out) const;
    // The seam group of a surface id (0: none).
    int group_of(int surface_id) const;
    // The grid of a plane's inner loops, or null where it has few.
    const LoopGrid* loops_of(int surface_index) const;

private:
    struct Box {
        Vec3 lo, hi;
        double grow = 1; // the box grows by grow * slack in a query
    };
    struct Node {
        Box box;
        int first = 0, count = 0; // a leaf's range in order_
        int left = -1, right = -1;
    };
    int build(int first, int count);
    static bool meets(const Box& box, Vec3 origin, Vec3 direction, double slack);

    std::vector<Box> boxes_;     // by surface index
    std::vector<int> order_;     // surface indices, leaves' ranges
    std::vector<Node> nodes_;    // nodes_[0] is the root
    std::vector<int> unbounded_; // surfaces without a finite box: always candidates
    std::unordered_map<int, int> group_of_;
    std::unordered_map<int, LoopGrid> loop_grids_; // by surface index
};

// The hits of the line through origin along direction with the surfaces, nearest first. Depths are
// signed distances along the unit direction, so hits behind the origin come back too. Points that
// lie within aperture of a boundary count as on the surface. Quilt surfaces bound no material and
// tori are not intersected. The index must have been built from these surfaces.
std::vector<RayHit> intersect_ray(const std::vector<Surface>& surfaces, const RayIndex& index, Vec3 origin,
                                  Vec3 direction, double aperture);
// The same with an index built for this one query.
std::vector<RayHit> intersect_ray(const std::vector<Surface>& surfaces, Vec3 origin, Vec3 direction,
                                  double aperture);

} // namespace kormo
