// Regions as banded rectangle lists: bands of equal top and bottom sorted by y, rectangles in a band
// sorted by x, touching or overlapping ones merged, and bands with the same spans joined vertically.
#pragma once

#include "platform/win/types.h"

#include <vector>

namespace plat::win {

inline bool operator==(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace plat::win

namespace plat::win::detail {

struct Span {
    int32_t x0 = 0;
    int32_t x1 = 0; // excluded
};

class Region {
public:
    Region() = default;
    explicit Region(const Rect& r);
    // Rows of spans starting at row `top`; spans of a row need not be sorted or disjoint.
    static Region from_rows(int32_t top, const std::vector<std::vector<Span>>& rows);

    const std::vector<Rect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }
    Rect box() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int kind() const;
    bool contains(int32_t x, int32_t y) const;
    bool overlaps(const Rect& r) const;
    void offset(int32_t dx, int32_t dy);

    // RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF.
    static Region combine(const Region& a, const Region& b, int mode);
    bool operator==(const Region& other) const { return rects_ == other.rects_; }

private:
    std::vector<Rect> rects_;
};

// Shapes in pixel rows, GDI-style: right and bottom edges excluded, pixels taken at their centres.
Region ellipse_region(int32_t left, int32_t top, int32_t right, int32_t bottom);
Region polygon_region(const Point* points, int count, int fill_mode);
// The part of an ellipse's region between the rays towards (x1, y1) and (x2, y2), swept
// counter-clockwise on screen when `ccw`: a pie, or a chord cut by the line through the ends.
Region sector_region(const Region& ellipse, const Rect& box, Point p1, Point p2, bool ccw, bool chord);

} // namespace plat::win::detail
