// Region objects and the clipping of device contexts. Regions are kept in the coordinates they were
// made in; a clip is kept in device coordinates, as GDI keeps it.
#include "platform/win/gdi.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/state.h"

#include <algorithm>
#include <cstring>

namespace plat::win {

using namespace detail;

namespace {

Hrgn add_region(Region region) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    auto r = std::make_unique<RegionObject>();
    r->region = std::move(region);
    return to_handle<Hrgn>(g.regions.add(std::move(r)));
}

// Lets callers give corners in any order: (10, 0, 2, 5) becomes (2, 0, 10, 5).
Rect ordered(int left, int top, int right, int bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Looks up the region and runs `f` on the stored object with the GDI mutex held, so changes made
// by `f` stay. An unknown handle sets an error and returns `fail`, which each caller picks to suit
// its own result.
template <class R, class F> R with_region(Hrgn region, R fail, F f) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    RegionObject* r = g.regions.get(handle_value(region));
    if (!r) {
        set_last_error(ERROR_INVALID_HANDLE);
        return fail;
    }
    return f(g, r->region);
}

// Runs `f` on the context under the GDI mutex, then reports the kind of clip that `f` left behind.
// No clip at all counts as SIMPLEREGION.
template <class F> int with_clip(Hdc hdc, F f) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    DeviceContext* dc = find_dc(g, hdc);
    if (!dc) {
        set_last_error(ERROR_INVALID_HANDLE);
        return ERROR;
    }
    f(g, *dc);
    return dc->state.clip ? dc->state.clip->kind() : SIMPLEREGION;
}

// The whole drawable surface, which a context without a clip may reach.
Region surface_area(GdiState& g, const DeviceContext& dc) {
    const Surface* s = target_surface(g, dc);
    // A context without a surface has an empty area, so combining with it adds no pixels of its
    // own.
    return s ? Region(Rect{0, 0, s->width, s->height}) : Region();
}

} // namespace

Hrgn CreateRectRgn(int left, int top, int right, int bottom) {
    return add_region(Region(ordered(left, top, right, bottom)));
}

Hrgn CreateRectRgnIndirect(const Rect* rect) {
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

Hrgn CreateEllipticRgn(int left, int top, int right, int bottom) {
    return add_region(ellipse_region(left, top, right, bottom));
}

Hrgn CreatePolygonRgn(const Point* points, int count, int fill_mode) {
    return add_region(polygon_region(points, count, fill_mode));
}

int CombineRgn(Hrgn target, Hrgn a, Hrgn b, int mode) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    RegionObject* t = g.regions.get(handle_value(target));
    const RegionObject* ra = g.regions.get(handle_value(a));
    const RegionObject* rb = g.regions.get(handle_value(b));
    // The second operand may be missing only for RGN_COPY, which does not read it. The target must
    // already exist, as its contents are replaced under the same handle.
    if (!t || !ra || (mode != RGN_COPY && !rb) || mode < RGN_AND || mode > RGN_COPY) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    if (mode == RGN_COPY)
        t->region = ra->region;
    else
        t->region = Region::combine(ra->region, rb->region, mode);
    return t->region.kind();
}

Bool EqualRgn(Hrgn a, Hrgn b) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    const RegionObject* ra = g.regions.get(handle_value(a));
    const RegionObject* rb = g.regions.get(handle_value(b));
    // An unknown handle makes the answer 0 without setting an error, even if both handles are the
    // same.
    return ra && rb && ra->region == rb->region ? 1 : 0;
}

int OffsetRgn(Hrgn region, int dx, int dy) {
    return with_region(region, ERROR, [&](GdiState&, Region& r) {
        r.offset(dx, dy);
        return r.kind();
    });
}

Bool SetRectRgn(Hrgn region, int left, int top, int right, int bottom) {
    return with_region(region, 0, [&](GdiState&, Region& r) {
        // The region is replaced in place, so the handle remains usable.
        r = Region(ordered(left, top, right, bottom));
        return 1;
    });
}

int GetRgnBox(Hrgn region, Rect* out) {
    return with_region(region, ERROR, [&](GdiState&, Region& r) {
        *out = r.box();
        return r.kind();
    });
}

Dword GetRegionData(Hrgn region, Dword size, void* out) {
    return with_region(region, Dword{0}, [&](GdiState&, Region& r) -> Dword {
        // The data is a header followed directly by the rectangles, so a region of two needs
        // sizeof(RgnDataHeader) plus 2 * sizeof(Rect) bytes.
        const Dword rects = static_cast<Dword>(r.rects().size() * sizeof(Rect));
        const Dword needed = static_cast<Dword>(sizeof(RgnDataHeader)) + rects;
        // A null buffer asks for the size. A buffer that is too small gets 0 and nothing is
        // written to it.
        if (!out)
            return needed;
        if (size < needed)
            return 0;
        RgnDataHeader h;
        h.nCount = static_cast<Dword>(r.rects().size());
        h.nRgnSize = rects;
        h.rcBound = r.box();
        std::memcpy(out, &h, sizeof h);
        // An empty region may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (rects)
            std::memcpy(static_cast<uint8_t*>(out) + sizeof h, r.rects().data(), rects);
        return needed;
    });
}

Bool PtInRegion(Hrgn region, int x, int y) {
    return with_region(region, 0, [&](GdiState&, Region& r) { return r.contains(x, y) ? 1 : 0; });
}

Bool RectInRegion(Hrgn region, const Rect* rect) {
    return with_region(region, 0, [&](GdiState&, Region& r) { return r.overlaps(*rect) ? 1 : 0; });
}

int SelectClipRgn(Hdc hdc, Hrgn region) {
    // With RGN_COPY a null region is allowed and removes the clip.
    return ExtSelectClipRgn(hdc, region, RGN_COPY);
}

int ExtSelectClipRgn(Hdc hdc, Hrgn region, int mode) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    DeviceContext* dc = find_dc(g, hdc);
    const RegionObject* r = g.regions.get(handle_value(region));
    // A null region has a meaning only for RGN_COPY; a handle that is given but unknown is an
    // error in every mode.
    if (!dc || (region && !r) || (!region && mode != RGN_COPY)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    if (!region) {
        dc->state.clip.reset();
        return SIMPLEREGION;
    }
    // The region is taken as device coordinates, without a transform, and copied, so later changes
    // to it do not move the clip. Other modes start from the whole surface if there is no clip: on
    // one 100 wide, RGN_DIFF with the left 20 columns leaves 20 to 99.
    if (mode == RGN_COPY)
        dc->state.clip = r->region;
    else
        dc->state.clip =
            Region::combine(dc->state.clip ? *dc->state.clip : surface_area(g, *dc), r->region, mode);
    return dc->state.clip->kind();
}

int GetClipRgn(Hdc hdc, Hrgn out) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    DeviceContext* dc = find_dc(g, hdc);
    RegionObject* r = g.regions.get(handle_value(out));
    // Three results are told apart: -1 for a bad handle, 0 for no clip, with `out` left alone, and
    // 1 when the clip was copied.
    if (!dc || !r)
        return -1;
    if (!dc->state.clip)
        return 0;
    r->region = *dc->state.clip;
    return 1;
}

int GetClipBox(Hdc hdc, Rect* out) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    DeviceContext* dc = find_dc(g, hdc);
    if (!dc)
        return ERROR;
    // Measures the area that can really be drawn on, not just the clip that was set. The box is
    // converted to logical units, while the kind describes the device region.
    const Region area = drawable(g, *dc);
    *out = to_logical_rect(dc->state, area.box());
    return area.kind();
}

int IntersectClipRect(Hdc hdc, int left, int top, int right, int bottom) {
    return with_clip(hdc, [&](GdiState& g, DeviceContext& dc) {
        // The clip is kept in device units, so both corners are mapped first. They are put in
        // order afterwards because a mapping may flip an axis.
        const Point a = to_device(dc.state, left, top), b = to_device(dc.state, right, bottom);
        const Region r(ordered(a.x, a.y, b.x, b.y));
        dc.state.clip = Region::combine(dc.state.clip ? *dc.state.clip : surface_area(g, dc), r, RGN_AND);
    });
}

int ExcludeClipRect(Hdc hdc, int left, int top, int right, int bottom) {
    return with_clip(hdc, [&](GdiState& g, DeviceContext& dc) {
        const Point a = to_device(dc.state, left, top), b = to_device(dc.state, right, bottom);
        const Region r(ordered(a.x, a.y, b.x, b.y));
        // Subtracting needs something to subtract from, so a context without a clip starts with
        // its whole surface. Afterwards it has a clip of its own, even if the rectangle lay
        // outside.
        dc.state.clip = Region::combine(dc.state.clip ? *dc.state.clip : surface_area(g, dc), r, RGN_DIFF);
    });
}

} // namespace plat::win
