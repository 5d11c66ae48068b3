// Lines, figures, fills and single pixels, with GDI's scan-conversion conventions: right and bottom
// edges excluded, a figure without a pen one pixel smaller on the right and bottom, LineTo without its
// end point, and alpha 0 wherever a primitive draws.
#include "platform/win/gdi.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/state.h"
#include "platform/win/user.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace plat::win {

using namespace detail;

namespace detail {

namespace {

// The 16 binary raster operations as truth tables over (pen, destination).
uint32_t rop2(int code, uint32_t p, uint32_t d) {
    // Codes run from 1 to 16, and code - 1 holds one bit for each pair of pen and destination bit.
    // R2_COPYPEN is 13, so t is 12 and the last two terms join to plain p; R2_NOT is 6, so t is 5
    // and the result is ~d whatever the pen.
    const int t = code - 1;
    uint32_t r = 0;
    if (t & 1)
        r |= ~p & ~d;
    if (t & 2)
        r |= ~p & d;
    if (t & 4)
        r |= p & ~d;
    if (t & 8)
        r |= p & d;
    // The complements above set the top byte too; the mask brings it back to 0.
    return r & 0x00FFFFFF;
}

// Common sink of the region painters: `pixel` gives the source value for a device position, and
// `code` says how it meets what is there. The area is in device coordinates and need not be
// clipped beforehand.
template <class F> void paint(GdiState& g, DeviceContext& dc, const Region& area, int code, F pixel) {
    // Between BeginPath and EndPath nothing reaches the surface. The area joins the path before
    // any clipping, so the path also keeps parts that lie outside the drawable region.
    if (dc.in_path) {
        dc.path = dc.path ? Region::combine(*dc.path, area, RGN_OR) : area;
        return;
    }
    Surface* s = target_surface(g, dc);
    if (!s)
        return;
    const Region clipped = Region::combine(drawable(g, dc), area, RGN_AND);
    if (code == R2_COPYPEN && s->bits_per_pixel == 32) { // the common case writes rows straight
        for (const Rect& r : clipped.rects())
            for (int y = r.top; y < r.bottom; ++y) {
                uint8_t* row = s->row(y) + static_cast<ptrdiff_t>(r.left) * 4;
                for (int x = r.left; x < r.right; ++x, row += 4) {
                    // A copy needs no destination value, so this branch never reads the surface.
                    // The mask keeps the fourth byte 0, as rop2 does on the slower way.
                    const uint32_t v = pixel(*s, x, y) & 0x00FFFFFF;
                    std::memcpy(row, &v, 4);
                }
            }
        return;
    }
    for (const Rect& r : clipped.rects())
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                s->put(x, y, rop2(code, pixel(*s, x, y), s->get(x, y)));
}

} // namespace

void paint_region(GdiState& g, DeviceContext& dc, const Region& area, const Brush& brush) {
    if (brush.style == BS_NULL)
        return;
    // A pattern brush with no pattern data also counts as one colour, so it takes the cached way.
    if (brush.style != BS_PATTERN || brush.pattern.empty()) { // one colour: worked out once
        // Filled at the first pixel painted, because brush_pixel needs the target surface and that
        // is known only inside paint. If clipping leaves nothing, it is never worked out.
        std::optional<uint32_t> solid;
        paint(g, dc, area, dc.state.rop2, [&](const Surface& s, int x, int y) {
            return solid ? *solid : *(solid = brush_pixel(brush, dc.state, s, x, y));
        });
        return;
    }
    paint(g, dc, area, dc.state.rop2,
          [&](const Surface& s, int x, int y) { return brush_pixel(brush, dc.state, s, x, y); });
}

void paint_region_colour(GdiState& g, DeviceContext& dc, const Region& area, Colorref colour) {
    paint(g, dc, area, dc.state.rop2, [&](const Surface& s, int, int) { return colour_pixel(s, colour); });
}

} // namespace detail

namespace {

// Collects horizontal runs of pixels by row, in whatever order a tracer finds them, and turns them
// into a region at the end.
struct Rows {
    // The y of rows[0]; it means nothing while rows is empty. Row y is found at index y - top, so
    // whatever adds rows at the front must lower top by the same number.
    int32_t top = 0;
    std::vector<std::vector<Span>> rows;
    // Pixels outside this box are left out: what is painted is cut to it after.
    std::optional<Rect> keep;
    void add(int32_t x, int32_t y, int32_t w) {
        // Only runs wholly outside are dropped. One that straddles the left or right edge is
        // stored at full width.
        if (keep && (y < keep->top || y >= keep->bottom || x + w <= keep->left || x >= keep->right))
            return;
        if (rows.empty())
            top = y;
        // Growing upwards: with top 10, a run at y 7 inserts three empty rows and makes top 7, so
        // the older rows keep their y.
        if (y < top) {
            rows.insert(rows.begin(), static_cast<size_t>(top - y), {});
            top = y;
        }
        if (y - top >= static_cast<int32_t>(rows.size()))
            rows.resize(static_cast<size_t>(y - top + 1));
        // Spans are half-open, x + w being the first pixel not covered. They are neither sorted
        // nor merged here.
        rows[static_cast<size_t>(y - top)].push_back({x, x + w});
    }
    Region region() const { return Region::from_rows(top, rows); }
};

// Pixels of a pen's line from a to b in device coordinates, without b; `step` carries the style's
// phase from segment to segment. Each step moves one pixel along the longer axis, so a line takes
// max(|dx|, |dy|) steps; with a keep box, the steps of a straight line before the box are counted
// without being traced, and so are those after a line has left the box for good.
void trace_line(Rows& out, Point a, Point b, const Pen& pen, int& step) {
    // dy is held negative, so err is the sum of both terms and one value serves both tests below.
    // From (0,0) to (4,2), dx is 4, dy is -2 and err starts at 2; the pixels are (0,0), (1,1),
    // (2,1) and (3,2).
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    const int w = pen.width;
    const Uint style = pen.style & PS_STYLE_MASK;
    // What a pixel at p covers: from p - lead, `size` wide and high.
    const int size = std::max(w, 1), lead = w <= 1 ? 0 : w / 2;
    Point p = a;
    const int steps = std::max(dx, -dy);
    int done = 0;
    // Skipping ahead is possible here because err never changes on a line along one axis: the term
    // added at each step is the zero one. A slanted line would need its err carried forward as
    // well.
    if (out.keep && (dx == 0 || dy == 0)) {
        // Along one axis: from the first step whose pixel reaches the box on that axis.
        const bool down = dx == 0;
        const int from = down ? a.y : a.x, sign = down ? sy : sx;
        // Lowest and highest positions whose pen tip still touches the box. With a width of 3,
        // size is 3 and lead 1; for a top of 100, low is 99, whose tip covers 98 to 100.
        const int low = (down ? out.keep->top : out.keep->left) + lead - size + 1;
        const int high = (down ? out.keep->bottom : out.keep->right) + lead - 1;
        const int first = sign > 0 ? low - from : from - high;
        // Negative when the line starts in or beyond the box, so nothing is skipped; more than
        // steps when it ends short of the box, so the whole line is.
        const int skip = std::clamp(first, 0, steps);
        (down ? p.y : p.x) += sign * skip;
        done = skip;
        // Skipped steps still count for the style, so dashes fall where they would on a fully
        // traced line.
        step += skip;
    }
    // Whether a coordinate moving by `sign` (or not at all) has passed the box's span for good.
    const auto past = [&](int at, int sign, bool moves, int low, int high) {
        const bool after = at - lead >= high, before = at - lead + size <= low;
        // A moving coordinate that has not yet reached the span may still enter it, so only the
        // far side counts. One that stands still is out on either side.
        return moves ? (sign > 0 ? after : before) : after || before;
    };
    const auto gone = [&] {
        const Rect& k = *out.keep;
        return past(p.x, sx, dx != 0, k.left, k.right) || past(p.y, sy, dy != 0, k.top, k.bottom);
    };
    for (; done < steps; ++done) {
        if (out.keep && gone())
            break;
        bool on = true;
        if (style == PS_ALTERNATE)
            on = step % 2 == 0;
        else if (style == PS_DOT)
            on = step % 6 < 3;
        else if (style == PS_DASH)
            on = step % 24 < 18;
        // Advanced for gaps as well as for drawn pixels, since it measures distance along the
        // line.
        ++step;
        if (on) {
            if (w <= 1)
                out.add(p.x, p.y, 1);
            else // square pen tip: square caps, and corners that stay filled
                for (int k = 0; k < w; ++k)
                    out.add(p.x - w / 2, p.y - w / 2 + k, w);
        }
        // Both tests use this value taken before err changes, so one step can move x and y
        // together, which makes the diagonal steps.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.y += sy;
        }
    }
    // Adds the steps left after an early break, so a segment moves the phase on by exactly
    // max(|dx|, |dy|) however much of it was traced.
    step += steps - done;
}

bool null_pen(const Pen* pen) {
    return !pen || (pen->style & PS_STYLE_MASK) == PS_NULL;
}

// Gathers all segments into one set of rows and paints it once, in the pen's colour. Fewer than
// two points draw nothing.
void stroke(GdiState& g, DeviceContext& dc, const Point* device_points, int count, bool closed) {
    Pen scratch;
    const Pen* pen = current_pen(g, dc, scratch);
    if (null_pen(pen) || count < 2)
        return;
    Rows rows;
    // A line that runs far past the drawable area (a link over thousands of rows) keeps only the pixels
    // that can be painted; a path being recorded keeps them all.
    if (!dc.in_path)
        rows.keep = drawable(g, dc).box();
    // Shared by all segments, so a dash pattern runs on around corners instead of starting afresh
    // at each vertex.
    int step = 0;
    for (int i = 0; i + 1 < count; ++i)
        trace_line(rows, device_points[i], device_points[i + 1], *pen, step);
    // Each segment leaves out its end, which the next one draws as its start. The closing segment
    // stops short of the first point, already drawn by the first segment.
    if (closed)
        trace_line(rows, device_points[count - 1], device_points[0], *pen, step);
    else if (pen->width > 1) // a wide pen's last point gets its square cap
        trace_line(rows, device_points[count - 1],
                   {device_points[count - 1].x + 1, device_points[count - 1].y}, *pen, step);
    paint_region_colour(g, dc, rows.region(), pen->colour);
}

void fill(GdiState& g, DeviceContext& dc, const Region& area) {
    Brush scratch;
    if (const Brush* brush = current_brush(g, dc, scratch))
        paint_region(g, dc, area, *brush);
}

// Runs a drawing step on the context; 1, or 0 when the handle is no context.
template <class F> Bool draw_step(Hdc hdc, F f) {
    return detail::with_dc(hdc, Bool{0}, [&](GdiState& g, DeviceContext& dc) {
        f(g, dc);
        return Bool{1};
    });
}

// Sorts the corners before mapping, so callers may give them in either order: 10,10,2,2 is taken
// as 2,2,10,10.
Rect device_box(const DcState& s, int left, int top, int right, int bottom) {
    return to_device_rect(
        s, Rect{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
}

// 0 stands for no pen, and the figures below choose their shape by it.
int pen_width(GdiState& g, const DeviceContext& dc) {
    Pen scratch;
    const Pen* pen = current_pen(g, dc, scratch);
    return null_pen(pen) ? 0 : pen->width;
}

enum class Curve { arc, chord, pie };

// Shared by Arc, Chord and Pie: the interior first, unless it is an arc, then the part of the
// outline between the two rays.
void curve(Hdc hdc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2, Curve kind) {
    draw_step(hdc, [&](GdiState& g, DeviceContext& dc) {
        const Rect b = device_box(dc.state, left, top, right, bottom);
        const Point p1 = to_device(dc.state, x1, y1), p2 = to_device(dc.state, x2, y2);
        const bool ccw = dc.state.arc_direction == AD_COUNTERCLOCKWISE;
        const int w = pen_width(g, dc);
        if (kind != Curve::arc) {
            // With a pen, the interior is the hole of the ring painted below, so the two meet
            // without overlapping. For a box of 0,0,10,10 and width 1, the outer ellipse is
            // 0,0,11,11 and the hole 1,1,10,10.
            const Region inner = w ? ellipse_region(b.left + w, b.top + w, b.right + 1 - w, b.bottom + 1 - w)
                                   : ellipse_region(b.left, b.top, b.right, b.bottom);
            // The sector is measured against the full box b, not the inset one, so that interior
            // and ring are cut along the same rays.
            fill(g, dc, sector_region(inner, b, p1, p2, ccw, kind == Curve::chord));
        }
        if (w) {
            const Region ring = Region::combine(
                ellipse_region(b.left, b.top, b.right + 1, b.bottom + 1),
                ellipse_region(b.left + w, b.top + w, b.right + 1 - w, b.bottom + 1 - w), RGN_DIFF);
            Pen scratch;
            const Pen* pen = current_pen(g, dc, scratch);
            paint_region_colour(g, dc, sector_region(ring, b, p1, p2, ccw, false), pen->colour);
        }
    });
}

} // namespace

Bool MoveToEx(Hdc hdc, int x, int y, Point* previous) {
    return draw_step(hdc, [&](GdiState&, DeviceContext& dc) {
        if (previous)
            *previous = dc.state.position;
        // Kept in logical units and mapped only when LineTo draws, so a mapping changed in between
        // applies to the start point too.
        dc.state.position = {x, y};
    });
}

Bool LineTo(Hdc hdc, int x, int y) {
    return draw_step(hdc, [&](GdiState& g, DeviceContext& dc) {
        const Point pts[2] = {to_device(dc.state, dc.state.position.x, dc.state.position.y),
                              to_device(dc.state, x, y)};
        stroke(g, dc, pts, 2, false);
        // Moves on even when the pen is null and nothing was drawn. Polyline and Polygon leave the
        // position alone.
        dc.state.position = {x, y};
    });
}

Bool Polyline(Hdc hdc, const Point* points, int count) {
    return draw_step(hdc, [&](GdiState& g, DeviceContext& dc) {
        std::vector<Point> pts;
        for (int i = 0; i < count; ++i)
            pts.push_back(to_device(dc.state, points[i].x, points[i].y));
        stroke(g, dc, pts.data(), count, false);
    });
}

Bool Polygon(Hdc hdc, const Point* points, int count) {
    return draw_step(hdc, [&](GdiState& g, DeviceContext& dc) {
        std::vector<Point> pts;
        for (int i = 0; i < count; ++i)
            pts.push_back(to_device(dc.state, points[i].x, points[i].y));
        // The fill comes first so that the outline lies over its edge.
        fill(g, dc, polygon_region(pts.data(), count, dc.state.fill_mode));
        stroke(g, dc, pts.data(), count, true);
    });
}

Bool Rectangle(Hdc hdc, int left, int top, int right, int bottom) {
    return draw_step(hdc, [&](GdiState& g, DeviceContext& dc) {
        const Rect b = device_box(dc.state, left, top, right, bottom);
        if (!pen_width(g, dc)) {
            // For a box of 0,0,10,10 this fills 0 to 8 on both axes, since Region's right and
            // bottom are themselves excluded.
            fill(g, dc, Region(Rect{b.left, b.top, b.right - 1, b.bottom - 1}));
            return;
        }
        fill(g, dc, Region(Rect{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}));
        // The box excludes its right and bottom, so the outline runs through right - 1 and bottom
        // - 1. A wide pen is centred on these lines and covers part of the fill.
        const Point pts[4] = {
            {b.left, b.top}, {b.right - 1, b.top}, {b.right - 1, b.bottom - 1}, {b.left, b.bottom - 1}};
        stroke(g, dc, pts, 4, true);
    });
}

Bool Ellipse(Hdc hdc, int left, int top, int right, int bottom) {
    return draw_step(hdc, [&](GdiState& g, DeviceContext& dc) {
        const Rect b = device_box(dc.state, left, top, right, bottom);
        const int w = pen_width(g, dc);
        if (!w) {
            fill(g, dc, ellipse_region(b.left, b.top, b.right, b.bottom));
            return;
        }
        // Used twice: as the filled interior and as the hole cut from the outer ellipse, so no
        // pixel belongs to both.
        const Region inner = ellipse_region(b.left + w, b.top + w, b.right + 1 - w, b.bottom + 1 - w);
        fill(g, dc, inner);
        Pen scratch;
        const Pen* pen = current_pen(g, dc, scratch);
        paint_region_colour(
            g, dc, Region::combine(ellipse_region(b.left, b.top, b.right + 1, b.bottom + 1), inner, RGN_DIFF),
            pen->colour);
    });
}

Bool Arc(Hdc hdc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
    curve(hdc, left, top, right, bottom, x1, y1, x2, y2, Curve::arc);
    return 1;
}
Bool Chord(Hdc hdc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
    curve(hdc, left, top, right, bottom, x1, y1, x2, y2, Curve::chord);
    return 1;
}
Bool Pie(Hdc hdc, int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
    curve(hdc, left, top, right, bottom, x1, y1, x2, y2, Curve::pie);
    return 1;
}

int FillRect(Hdc hdc, const Rect* rect, Hbrush brush) {
    if (!rect)
        return 0;
    // A system colour index plus one stands for that colour's brush.
    const uintptr_t v = detail::handle_value(brush);
    Brush system;
    // A handle value of 6 means GetSysColor(5). Values from 1 to 31 are never looked up in the
    // brush table.
    system.colour = v && v <= 31 ? GetSysColor(static_cast<int>(v - 1)) : 0;
    return draw_step(hdc, [&](GdiState& g, DeviceContext& dc) {
        const Brush* b = v && v <= 31 ? &system : g.brushes.get(v);
        if (!b)
            return;
        // paint_region reads the operation from the context, so a fill that must ignore it swaps
        // in a plain copy and puts the old one back afterwards.
        const int rop = std::exchange(dc.state.rop2, R2_COPYPEN);
        // A copy, because a brush that follows the context takes its colour from there, and the
        // stored brush must not change.
        Brush scratch = *b;
        if (b->dc_brush)
            scratch.colour = dc.state.dc_brush;
        paint_region(g, dc, Region(device_box(dc.state, rect->left, rect->top, rect->right, rect->bottom)),
                     scratch);
        dc.state.rop2 = rop;
    });
}

namespace {

// R2_NOT ignores the source, so the colour 0 passed here has no effect. The context's own
// operation is restored after.
void invert(GdiState& g, DeviceContext& dc, const Region& area) {
    const int rop = std::exchange(dc.state.rop2, R2_NOT);
    paint_region_colour(g, dc, area, 0);
    dc.state.rop2 = rop;
}

} // namespace

Bool InvertRect(Hdc hdc, const Rect* rect) {
    return draw_step(hdc, [&](GdiState& g, DeviceContext& dc) {
        invert(g, dc, Region(device_box(dc.state, rect->left, rect->top, rect->right, rect->bottom)));
    });
}

Bool DrawFocusRect(Hdc hdc, const Rect* rect) {
    return draw_step(hdc, [&](GdiState& g, DeviceContext& dc) {
        const Rect b = device_box(dc.state, rect->left, rect->top, rect->right, rect->bottom);
        // A frame of every other pixel, inverted, so that drawing it twice takes it away.
        Rows dots;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = b.left; x < b.right; ++x) {
                const bool edge = y == b.top || y == b.bottom - 1 || x == b.left || x == b.right - 1;
                // The parity comes from device coordinates, not from the corner of the box, so the
                // same rectangle always picks the same pixels. A box of 0,0,4,3 gives x 0 and 2 in
                // rows 0 and 2, and x 3 in row 1.
                if (edge && (x + y) % 2 == 0)
                    dots.add(x, y, 1);
            }
        invert(g, dc, dots.region());
    });
}

Bool FillRgn(Hdc hdc, Hrgn region, Hbrush brush) {
    return draw_step(hdc, [&](GdiState& g, DeviceContext& dc) {
        const RegionObject* r = g.regions.get(handle_value(region));
        const Brush* b = g.brushes.get(handle_value(brush));
        if (!r || !b)
            return;
        const Region area = to_device_region(dc.state, r->region);
        Brush scratch = *b;
        if (b->dc_brush)
            scratch.colour = dc.state.dc_brush;
        // Unlike FillRect, this leaves the context's raster operation in force.
        paint_region(g, dc, area, scratch);
    });
}

Bool InvertRgn(Hdc hdc, Hrgn region) {
    return draw_step(hdc, [&](GdiState& g, DeviceContext& dc) {
        const RegionObject* r = g.regions.get(handle_value(region));
        if (!r)
            return;
        const Region area = to_device_region(dc.state, r->region);
        invert(g, dc, area);
    });
}

Colorref SetPixel(Hdc hdc, int x, int y, Colorref colour) {
    // Stays the answer when the handle is no context, there is no surface or the pixel is clipped
    // away.
    Colorref result = CLR_INVALID;
    draw_step(hdc, [&](GdiState& g, DeviceContext& dc) {
        const Point p = to_device(dc.state, x, y);
        Surface* s = target_surface(g, dc);
        if (!s || !drawable(g, dc).contains(p.x, p.y))
            return;
        // Writes directly instead of through paint, so neither the raster operation nor a path
        // being recorded plays a part.
        s->put(p.x, p.y, colour_pixel(*s, colour));
        result = colour & 0xFFFFFF;
    });
    return result;
}

Colorref GetPixel(Hdc hdc, int x, int y) {
    Colorref result = CLR_INVALID;
    draw_step(hdc, [&](GdiState& g, DeviceContext& dc) {
        const Point p = to_device(dc.state, x, y);
        const Surface* s = target_surface(g, dc);
        // Only the surface bounds count for reading; the clip region is not asked.
        if (!s || p.x < 0 || p.y < 0 || p.x >= s->width || p.y >= s->height)
            return;
        const uint32_t v = s->get(p.x, p.y);
        // The surface value has red in the higher byte and a Colorref has it in the lowest:
        // 0x112233 is returned as 0x332211.
        result = rgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    });
    return result;
}

Bool BeginPath(Hdc hdc) {
    return draw_step(hdc, [](GdiState&, DeviceContext& dc) {
        dc.in_path = true;
        // Starts from an empty region, dropping any earlier path that was not taken.
        dc.path = Region();
    });
}

Bool EndPath(Hdc hdc) {
    // Only stops the recording; the path stays for PathToRegion to take.
    return draw_step(hdc, [](GdiState&, DeviceContext& dc) { dc.in_path = false; });
}

Hrgn PathToRegion(Hdc hdc) {
    GdiState& g = gdi();
    // Held from the lookup until the new region has its handle, since this function does not go
    // through draw_step.
    std::lock_guard lock(g.mutex);
    DeviceContext* dc = find_dc(g, hdc);
    // Fails while recording is still on, or when there is no path. A path that recorded nothing is
    // still a path and gives an empty region.
    if (!dc || dc->in_path || !dc->path) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto r = std::make_unique<RegionObject>();
    // The path is used up: it moves into the region object and is cleared, so a second call fails
    // until another path is recorded. Its coordinates are device ones, as paint received them.
    r->region = std::move(*dc->path);
    dc->path.reset();
    return to_handle<Hrgn>(g.regions.add(std::move(r)));
}

} // namespace plat::win
