// World transforms of GM_ADVANCED, kept to what a pixel grid maps onto itself: the eight
// axis-aligned turns and mirrors with a whole-pixel translation. A rectangle maps to the image of its
// pixels, so a mirrored or turned figure covers exactly as many pixels as the plain one.
#include "platform/win/gdi.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/state.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace plat::win {

using namespace detail;

namespace {

// Keeps a context's world transform in whole numbers and carries points, rectangles and regions
// between logical and device space. The setters check an XForm through to_world and store the
// result in the context's state, which the mapping functions only read. A context has to be in
// GM_ADVANCED before a transform can be set, and back at the identity before it can return to
// GM_COMPATIBLE. A refused call leaves the state as it was.
int floor_half(int v) { // v / 2 rounded down
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// The whole-number matrix of an XForm, or false when it is no signed permutation.
bool to_world(const XForm& x, WorldTransform& out) {
    const float m[4] = {x.eM11, x.eM12, x.eM21, x.eM22};
    int v[4];
    for (int i = 0; i < 4; ++i) {
        // The comparison is exact, so a scale of 2, a NaN or a computed cosine slightly off 0 is
        // refused, not rounded.
        if (m[i] != 0.0f && m[i] != 1.0f && m[i] != -1.0f)
            return false;
        v[i] = static_cast<int>(m[i]);
    }
    // One nonzero entry in each row and column: two layouts with four sign choices each give the
    // eight cases. A matrix such as 1,1,0,0 fails both tests.
    const bool straight = v[0] && v[3] && !v[1] && !v[2];
    const bool turned = !v[0] && !v[3] && v[1] && v[2];
    if (!straight && !turned)
        return false;
    // Written only on success. lround takes halves away from zero, so 2.5 becomes 3 and -2.5
    // becomes -3, and GetWorldTransform later gives the rounded values.
    out = WorldTransform{
        v[0], v[1], v[2], v[3], static_cast<int>(std::lround(x.eDx)), static_cast<int>(std::lround(x.eDy))};
    return true;
}

XForm to_xform(const WorldTransform& w) {
    return XForm{static_cast<float>(w.m11), static_cast<float>(w.m12), static_cast<float>(w.m21),
                 static_cast<float>(w.m22), static_cast<float>(w.dx),  static_cast<float>(w.dy)};
}

// First a, then b.
WorldTransform then(const WorldTransform& a, const WorldTransform& b) {
    // Points are row vectors, so a's translation also passes through b's matrix. Moving by 5 and
    // then mirroring x gives dx = 5 * -1 = -5: point 1 goes to 6, then to -6.
    return WorldTransform{a.m11 * b.m11 + a.m12 * b.m21,      a.m11 * b.m12 + a.m12 * b.m22,
                          a.m21 * b.m11 + a.m22 * b.m21,      a.m21 * b.m12 + a.m22 * b.m22,
                          a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

// A mirror or turn can swap the corners; this puts left and top first again.
Rect ordered_rect(Point a, Point b) {
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

} // namespace

namespace detail {

Rect to_device_rect(const DcState& s, const Rect& r) {
    return ordered_rect(to_device(s, r.left, r.top), to_device(s, r.right, r.bottom));
}

Point to_logical_pixel(const DcState& s, int x, int y) {
    // The device pixel's centre taken back through the inverse (the transpose) in half pixels.
    const WorldTransform& w = s.world;
    // Doubling keeps the centre x + 0.5 whole as 2x + 1. With m11 = -1 and no offsets, device
    // pixel -1 gives cx = -1, then 1, then logical pixel 0; negating the bare index would give 1.
    const int cx = 2 * (x + s.window_org.x - s.viewport_org.x - w.dx) + 1;
    const int cy = 2 * (y + s.window_org.y - s.viewport_org.y - w.dy) + 1;
    // One term of each sum is zero and the other odd, so the halving must round down: -1 has to
    // give -1, where plain division would give 0.
    return {floor_half(w.m11 * cx + w.m12 * cy), floor_half(w.m21 * cx + w.m22 * cy)};
}

Rect to_logical_rect(const DcState& s, const Rect& r) {
    // Without a turn or mirror, subtracting the origin is enough. Empty rectangles also go this
    // way, since they have no last pixel to map, and they stay empty.
    if (s.world.linear_identity() || r.right <= r.left || r.bottom <= r.top) {
        const Point o = to_device(s, 0, 0);
        return Rect{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
    }
    // Pixels are mapped here, not edges, hence right - 1 now and + 1 afterwards. Under an x
    // mirror, device -3 to 0 has end pixels -3 and -1, which map to 2 and 0 and give logical 0 to
    // 3.
    const Point a = to_logical_pixel(s, r.left, r.top), b = to_logical_pixel(s, r.right - 1, r.bottom - 1);
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

Region to_device_region(const DcState& s, const Region& r) {
    if (s.world.linear_identity()) {
        Region out = r;
        const Point o = to_device(s, 0, 0);
        out.offset(o.x, o.y);
        return out;
    }
    Region out;
    // A turn or mirror changes how the rectangles lie to each other, so each is mapped alone and
    // the union rebuilds the region.
    for (const Rect& part : r.rects())
        out = Region::combine(out, Region(to_device_rect(s, part)), RGN_OR);
    return out;
}

} // namespace detail

int SetGraphicsMode(Hdc hdc, int mode) {
    return with_dc(hdc, 0, [&](GdiState&, DeviceContext& dc) {
        const WorldTransform& w = dc.state.world;
        // Even a pure translation blocks the return to GM_COMPATIBLE.
        if ((mode != GM_COMPATIBLE && mode != GM_ADVANCED) ||
            (mode == GM_COMPATIBLE && !(w.linear_identity() && !w.dx && !w.dy))) {
            set_last_error(ERROR_INVALID_PARAMETER);
            return 0;
        }
        return std::exchange(dc.state.graphics_mode, mode);
    });
}

int GetGraphicsMode(Hdc hdc) {
    return with_dc(hdc, 0, [](GdiState&, DeviceContext& dc) { return dc.state.graphics_mode; });
}

Bool SetWorldTransform(Hdc hdc, const XForm* xform) {
    return with_dc(hdc, Bool{0}, [&](GdiState&, DeviceContext& dc) -> Bool {
        WorldTransform w;
        // The null test must come before the dereference, and w is used only once to_world has
        // filled it.
        if (!xform || dc.state.graphics_mode != GM_ADVANCED || !to_world(*xform, w)) {
            set_last_error(ERROR_INVALID_PARAMETER);
            return 0;
        }
        dc.state.world = w;
        return 1;
    });
}

Bool ModifyWorldTransform(Hdc hdc, const XForm* xform, Dword mode) {
    return with_dc(hdc, Bool{0}, [&](GdiState&, DeviceContext& dc) -> Bool {
        WorldTransform w;
        // MWT_IDENTITY ignores xform, which may then be null.
        if (dc.state.graphics_mode != GM_ADVANCED ||
            (mode != MWT_IDENTITY && (!xform || !to_world(*xform, w) || mode > MWT_RIGHTMULTIPLY))) {
            set_last_error(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // Left multiplication applies the new transform before the current one. With an x mirror
        // in place, adding a move by 5 gives dx = -5 on the left and 5 on the right.
        dc.state.world = mode == MWT_IDENTITY       ? WorldTransform{}
                         : mode == MWT_LEFTMULTIPLY ? then(w, dc.state.world)
                                                    : then(dc.state.world, w);
        return 1;
    });
}

Bool GetWorldTransform(Hdc hdc, XForm* out) {
    return with_dc(hdc, Bool{0}, [&](GdiState&, DeviceContext& dc) -> Bool {
        if (!out)
            return 0;
        *out = to_xform(dc.state.world);
        return 1;
    });
}

} // namespace plat::win
