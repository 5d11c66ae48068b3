// Banded regions and the scan conversion of the figures they are made from.
#include "platform/win/internal/region.h"
#include "platform/win/gdi.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace plat::win::detail {

namespace {

using Spans = std::vector<Span>;

Spans normalized(Spans spans) {
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
    Spans out;
    for (const Span& s : spans) {
        if (s.x1 <= s.x0)
            continue;
        if (!out.empty() && s.x0 <= out.back().x1)
            out.back().x1 = std::max(out.back().x1, s.x1);
        else
            out.push_back(s);
    }
    return out;
}

bool same_spans(const Spans& a, const Spans& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x0 != b[i].x0 || a[i].x1 != b[i].x1)
            return false;
    return true;
}

// Whether x lies in the sorted, disjoint spans, moving `at` forward; x only grows between calls.
bool inside(const Spans& spans, size_t& at, int32_t x) {
    while (at < spans.size() && spans[at].x1 <= x)
        ++at;
    return at < spans.size() && spans[at].x0 <= x;
}

struct Band {
    int32_t y0;
    int32_t y1;
    Spans spans;
};

std::vector<Rect> from_bands(std::vector<Band> bands) {
    std::vector<Band> joined;
    for (Band& b : bands) {
        if (b.spans.empty() || b.y1 <= b.y0)
            continue;
        if (!joined.empty() && joined.back().y1 == b.y0 && same_spans(joined.back().spans, b.spans))
            joined.back().y1 = b.y1;
        else
            joined.push_back(std::move(b));
    }
    std::vector<Rect> rects;
    for (const Band& b : joined)
        for (const Span& s : b.spans)
            rects.push_back({s.x0, b.y0, s.x1, b.y1});
    return rects;
}

} // namespace

Region::Region(const Rect& r) {
    if (r.right > r.left && r.bottom > r.top)
        rects_.push_back(r);
}

Region Region::from_rows(int32_t top, const std::vector<std::vector<Span>>& rows) {
    std::vector<Band> bands;
    for (size_t i = 0; i < rows.size(); ++i)
        bands.push_back(
            {top + static_cast<int32_t>(i), top + static_cast<int32_t>(i) + 1, normalized(rows[i])});
    Region r;
    r.rects_ = from_bands(std::move(bands));
    return r;
}

Rect Region::box() const {
    if (rects_.empty())
        return {};
    Rect b = rects_.front();
    for (const Rect& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

int Region::kind() const {
    return rects_.empty() ? NULLREGION : rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::contains(int32_t x, int32_t y) const {
    return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& r) {
        return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
    });
}

bool Region::overlaps(const Rect& q) const {
    return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& r) {
        return r.left < q.right && q.left < r.right && r.top < q.bottom && q.top < r.bottom;
    });
}

void Region::offset(int32_t dx, int32_t dy) {
    for (Rect& r : rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
}

// The answers that need no banding: every region here is in the banded form that from_bands
// gives, so handing an operand back whole gives what the banding would.
namespace {

std::optional<Region> combine_simply(const Region& a, const Region& b, int mode) {
    if (mode != RGN_AND && mode != RGN_DIFF)
        return std::nullopt;
    if (a.empty() || (mode == RGN_AND && b.empty()))
        return Region();
    if (b.empty())
        return a;
    if (b.rects().size() != 1)
        return std::nullopt;
    const Rect& cut = b.rects().front();
    const Rect box = a.box();
    const bool apart =
        cut.right <= box.left || box.right <= cut.left || cut.bottom <= box.top || box.bottom <= cut.top;
    const bool covers =
        cut.left <= box.left && box.right <= cut.right && cut.top <= box.top && box.bottom <= cut.bottom;
    if (apart)
        return mode == RGN_AND ? Region() : a;
    if (covers)
        return mode == RGN_AND ? a : Region();
    if (mode == RGN_AND && a.rects().size() == 1)
        return Region(Rect{std::max(box.left, cut.left), std::max(box.top, cut.top),
                           std::min(box.right, cut.right), std::min(box.bottom, cut.bottom)});
    return std::nullopt;
}

} // namespace

namespace {

// The spans of a banded list over the band [y0, y1), which lies within one band of the list, into
// `out`. `from` is where the search starts and is moved past the bands above; the bands come in
// ascending order.
void spans_into(const std::vector<Rect>& rects, size_t& from, int32_t y0, int32_t y1, Spans& out) {
    out.clear();
    while (from < rects.size() && rects[from].bottom <= y0)
        ++from;
    for (size_t i = from; i < rects.size() && rects[i].top <= y0; ++i)
        if (rects[i].bottom >= y1)
            out.push_back({rects[i].left, rects[i].right});
}

// The spans of `a` and `b` combined by `mode` into `out`: the edges of the two sorted, disjoint lists
// are merged in order and each piece between two edges kept by its place in each; `xs` is scratch.
void combine_spans_into(const Spans& a, const Spans& b, int mode, std::vector<int32_t>& xs, Spans& out) {
    out.clear();
    xs.clear();
    size_t i = 0, j = 0;
    const size_t na = 2 * a.size(), nb = 2 * b.size();
    const auto edge = [](const Spans& s, size_t k) { return k & 1 ? s[k / 2].x1 : s[k / 2].x0; };
    while (i < na || j < nb) {
        int32_t x;
        if (j >= nb || (i < na && edge(a, i) <= edge(b, j)))
            x = edge(a, i++);
        else
            x = edge(b, j++);
        if (xs.empty() || xs.back() != x)
            xs.push_back(x);
    }
    size_t in_a = 0, in_b = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        const bool ia = inside(a, in_a, xs[k]);
        const bool ib = inside(b, in_b, xs[k]);
        bool keep;
        switch (mode) {
        case RGN_AND:
            keep = ia && ib;
            break;
        case RGN_OR:
            keep = ia || ib;
            break;
        case RGN_XOR:
            keep = ia != ib;
            break;
        case RGN_DIFF:
            keep = ia && !ib;
            break;
        default:
            keep = ia;
            break;
        }
        if (!keep)
            continue;
        if (!out.empty() && out.back().x1 == xs[k])
            out.back().x1 = xs[k + 1];
        else
            out.push_back({xs[k], xs[k + 1]});
    }
}

} // namespace

namespace {

// The sweep's lists, kept from one combination to the next so that a combination allocates only
// the rectangles it gives.
struct Scratch {
    std::vector<int32_t> ya, yb, ys, xs;
    Spans sa, sb, spans, held;
};
thread_local Scratch scratch;

// The first rectangle of a banded list whose band reaches below y, and the first that starts at or
// below it: both ends of a band come in ascending order from band to band.
size_t ending_after(const std::vector<Rect>& rects, int32_t y) {
    return size_t(
        std::partition_point(rects.begin(), rects.end(), [y](const Rect& r) { return r.bottom <= y; }) -
        rects.begin());
}
size_t starting_from(const std::vector<Rect>& rects, int32_t y) {
    return size_t(std::partition_point(rects.begin(), rects.end(), [y](const Rect& r) { return r.top < y; }) -
                  rects.begin());
}

// The band edges of the list within [lo, hi], ascending, into `out`.
void edges_into(const std::vector<Rect>& rects, int32_t lo, int32_t hi, std::vector<int32_t>& out) {
    out.clear();
    for (size_t i = ending_after(rects, lo); i < rects.size() && rects[i].top < hi; ++i)
        for (const int32_t y : {std::max(rects[i].top, lo), std::min(rects[i].bottom, hi)})
            if (out.empty() || out.back() < y)
                out.push_back(y);
}

} // namespace

// Above the rows both operands reach and below them only one has pixels, so its bands are kept as
// they are or dropped whole, and only the rows they share are swept band by band. The bands are
// joined as from_bands joins them: a band touching the one before it with the same spans extends it.
Region Region::combine(const Region& a, const Region& b, int mode) {
    if (std::optional<Region> simple = combine_simply(a, b, mode))
        return std::move(*simple);
    // Where only a has pixels they stay unless intersected; where only b has, for a union or an
    // exclusive or.
    const bool keep_a = mode != RGN_AND;
    const bool keep_b = mode == RGN_OR || mode == RGN_XOR;
    if (a.empty() || b.empty())
        return a.empty() ? (keep_b ? b : Region()) : (keep_a ? a : Region());
    const std::vector<Rect>& ra = a.rects_;
    const std::vector<Rect>& rb = b.rects_;
    const int32_t lo = std::max(ra.front().top, rb.front().top);
    const int32_t hi = std::min(ra.back().bottom, rb.back().bottom);
    Scratch& s = scratch;
    Region out;
    Spans& held = s.held;
    held.clear();
    int32_t held_y0 = 0, held_y1 = 0;
    const auto flush = [&] {
        for (const Span& sp : held)
            out.rects_.push_back({sp.x0, held_y0, sp.x1, held_y1});
        held.clear();
    };
    // Takes the band's spans (leaving `spans` with the ones held before).
    const auto add = [&](int32_t y0, int32_t y1, Spans& spans) {
        if (spans.empty())
            return;
        if (!held.empty() && held_y1 == y0 && same_spans(held, spans)) {
            held_y1 = y1;
            return;
        }
        flush();
        std::swap(held, spans);
        held_y0 = y0;
        held_y1 = y1;
    };
    // The rows above `lo`: copied, their last band held, cut at `lo`, so that the next may join it.
    const std::vector<Rect>* first = ra.front().top < lo ? &ra : rb.front().top < lo ? &rb : nullptr;
    if (first != nullptr && (first == &ra ? keep_a : keep_b)) {
        const std::vector<Rect>& p = *first;
        const size_t end = starting_from(p, lo);
        size_t last = end;
        while (last > 0 && p[last - 1].top == p[end - 1].top)
            --last;
        out.rects_.assign(p.begin(), p.begin() + std::ptrdiff_t(last));
        for (size_t i = last; i < end; ++i)
            held.push_back({p[i].left, p[i].right});
        held_y0 = p[last].top;
        held_y1 = std::min(p[last].bottom, lo);
    }
    if (lo < hi) {
        edges_into(ra, lo, hi, s.ya);
        edges_into(rb, lo, hi, s.yb);
        std::vector<int32_t>& ys = s.ys;
        ys.clear();
        std::merge(s.ya.begin(), s.ya.end(), s.yb.begin(), s.yb.end(), std::back_inserter(ys));
        ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
        size_t from_a = ending_after(ra, lo), from_b = ending_after(rb, lo);
        for (size_t i = 0; i + 1 < ys.size(); ++i) {
            const int32_t y0 = ys[i];
            const int32_t y1 = ys[i + 1];
            spans_into(ra, from_a, y0, y1, s.sa);
            spans_into(rb, from_b, y0, y1, s.sb);
            if (s.sb.empty()) {
                if (keep_a)
                    add(y0, y1, s.sa);
            } else if (s.sa.empty()) {
                if (keep_b)
                    add(y0, y1, s.sb);
            } else {
                combine_spans_into(s.sa, s.sb, mode, s.xs, s.spans);
                add(y0, y1, s.spans);
            }
        }
    }
    // The rows below `hi`: the first band may join the one held, the rest are copied.
    const std::vector<Rect>* last = ra.back().bottom > hi ? &ra : rb.back().bottom > hi ? &rb : nullptr;
    if (last != nullptr && (last == &ra ? keep_a : keep_b)) {
        const std::vector<Rect>& p = *last;
        const size_t begin = ending_after(p, hi);
        size_t next = begin;
        s.spans.clear();
        for (; next < p.size() && p[next].top == p[begin].top; ++next)
            s.spans.push_back({p[next].left, p[next].right});
        add(std::max(p[begin].top, hi), p[begin].bottom, s.spans);
        flush();
        out.rects_.insert(out.rects_.end(), p.begin() + std::ptrdiff_t(next), p.end());
    } else {
        flush();
    }
    return out;
}

Region ellipse_region(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    // The ellipse inscribed in the box one pixel smaller, so that a region and a figure drawn
    // without a pen cover the same pixels.
    const double cx = (left + right - 1) / 2.0;
    const double cy = (top + bottom - 1) / 2.0;
    const double rx = (right - 1 - left) / 2.0;
    const double ry = (bottom - 1 - top) / 2.0;
    if (rx <= 0 || ry <= 0)
        return {};
    std::vector<Spans> rows;
    for (int32_t y = top; y < bottom - 1; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        Spans row;
        if (std::fabs(dy) <= 1.0) {
            const double half = rx * std::sqrt(1.0 - dy * dy);
            const int32_t x0 = static_cast<int32_t>(std::ceil(cx - half - 0.5 - 1e-9));
            const int32_t x1 = static_cast<int32_t>(std::floor(cx + half - 0.5 + 1e-9)) + 1;
            row.push_back({x0, x1});
        }
        rows.push_back(row);
    }
    return Region::from_rows(top, rows);
}

Region polygon_region(const Point* points, int count, int fill_mode) {
    if (count < 3)
        return {};
    int32_t top = points[0].y;
    int32_t bottom = points[0].y;
    for (int i = 0; i < count; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    std::vector<Spans> rows;
    for (int32_t y = top; y < bottom; ++y) {
        const double yc = y + 0.5;
        std::vector<std::pair<double, int>> hits;
        for (int i = 0; i < count; ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % count];
            if (a.y == b.y)
                continue;
            const bool down = a.y < b.y;
            const double ya = down ? a.y : b.y;
            const double yb = down ? b.y : a.y;
            if (yc < ya || yc >= yb)
                continue;
            const double x = a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
            hits.push_back({x, down ? 1 : -1});
        }
        std::sort(hits.begin(), hits.end());
        Spans row;
        int winding = 0;
        for (size_t i = 0; i + 1 < hits.size(); ++i) {
            winding += hits[i].second;
            const bool inside = fill_mode == WINDING ? winding != 0 : (i % 2) == 0;
            if (!inside)
                continue;
            const int32_t x0 = static_cast<int32_t>(std::ceil(hits[i].first - 0.5));
            const int32_t x1 = static_cast<int32_t>(std::ceil(hits[i + 1].first - 0.5));
            row.push_back({x0, x1});
        }
        rows.push_back(row);
    }
    return Region::from_rows(top, rows);
}

Region sector_region(const Region& ellipse, const Rect& box, Point p1, Point p2, bool ccw, bool chord) {
    const double cx = (box.left + box.right) / 2.0;
    const double cy = (box.top + box.bottom) / 2.0;
    // Angles with y pointing up, so counter-clockwise on screen is increasing angle.
    auto angle = [&](double x, double y) {
        double a = std::atan2(cy - y, x - cx);
        return a < 0 ? a + 2 * M_PI : a;
    };
    double a1 = angle(p1.x, p1.y);
    double a2 = angle(p2.x, p2.y);
    if (!ccw)
        std::swap(a1, a2);
    double sweep = a2 - a1;
    if (sweep <= 0)
        sweep += 2 * M_PI;
    const double rx = std::max(1.0, (box.right - box.left) / 2.0);
    const double ry = std::max(1.0, (box.bottom - box.top) / 2.0);
    // Where a ray from the centre meets the ellipse.
    auto on_ellipse = [&](double a, double& ex, double& ey) {
        const double t = 1.0 / std::sqrt(std::pow(std::cos(a) / rx, 2) + std::pow(std::sin(a) / ry, 2));
        ex = cx + t * std::cos(a);
        ey = cy - t * std::sin(a);
    };
    double ex1, ey1, ex2, ey2;
    on_ellipse(a1, ex1, ey1);
    on_ellipse(a2, ex2, ey2);
    const Rect b = ellipse.box();
    std::vector<Spans> rows;
    for (int32_t y = b.top; y < b.bottom; ++y) {
        Spans row;
        for (int32_t x = b.left; x < b.right; ++x) {
            if (!ellipse.contains(x, y))
                continue;
            const double px = x + 0.5, py = y + 0.5;
            bool in;
            if (chord) {
                // The side of the chord's line that holds the arc's middle.
                const double side = (ex2 - ex1) * (py - ey1) - (ey2 - ey1) * (px - ex1);
                const double mid = a1 + sweep / 2;
                double mx, my;
                on_ellipse(mid, mx, my);
                const double ref = (ex2 - ex1) * (my - ey1) - (ey2 - ey1) * (mx - ex1);
                in = side * ref >= 0;
            } else {
                double a = angle(px, py) - a1;
                if (a < 0)
                    a += 2 * M_PI;
                in = a <= sweep;
            }
            if (in)
                row.push_back({x, x + 1});
        }
        rows.push_back(row);
    }
    return Region::from_rows(b.top, rows);
}

} // namespace plat::win::detail
