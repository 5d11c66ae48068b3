// Bitmaps and the transfers between them: one evaluator for the 256 three-operand raster codes, with
// monochrome and colour sources mapped through the contexts' colours, nearest-neighbour stretching
// (box averages under HALFTONE), masked transfers, premultiplied blending and rectangle gradients.
#include "platform/win/gdi.h"
#include "platform/win/internal/failures.h"
#include "platform/win/internal/gdi_state.h"
#include "platform/win/internal/state.h"

#include <algorithm>
#include <cstring>

namespace plat::win {

using namespace detail;

namespace {

// The raster code's truth table: bit (P, S, D) of the code byte, pattern in the highest place.
uint32_t rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    // Each set bit of the code adds one combination of pattern, source and destination, worked on
    // all 32 bits at once. For 0xCC, bits 2, 3, 6 and 7 are set, which are the four with S at 1,
    // so their union is s itself.
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1))
            continue;
        const uint32_t mp = (i & 4) ? p : ~p;
        const uint32_t ms = (i & 2) ? s : ~s;
        const uint32_t md = (i & 1) ? d : ~d;
        r |= mp & ms & md;
    }
    return r;
}

// The code depends on the source when some table entry with S at 1 differs from its partner with S
// at 0, two places lower. For 0xCC the shifted xor is 0xFF and the mask leaves 0x33, so yes; for
// 0xF0 it is 0xCC and the mask leaves 0, so no.
bool uses_source(uint8_t code) {
    return ((code >> 2) ^ code) & 0x33;
}

// Makes a zero-filled surface that owns its pixels. `bits` points into `own`, so `own` must not be
// resized afterwards.
std::unique_ptr<Surface> new_surface(int width, int height, int bpp, int row_align_bytes) {
    auto s = std::make_unique<Surface>();
    s->width = width;
    s->height = height;
    s->bits_per_pixel = bpp;
    const int row_bits = width * bpp;
    const int align_bits = row_align_bytes * 8;
    // Rounds the row up to whole alignment units: 10 pixels at 1 bit with 2-byte rows take one
    // 16-bit unit, 2 bytes; 5 pixels at 24 bits with 4-byte rows take 120 bits, so four units, 16
    // bytes.
    s->stride = (row_bits + align_bits - 1) / align_bits * row_align_bytes;
    s->own.assign(static_cast<size_t>(s->stride) * height, 0);
    s->bits = s->own.data();
    return s;
}

// A source pixel as the destination sees it: monochrome to colour takes the destination's colours
// (1 the background, 0 the text colour), colour to monochrome sets the source background to 1.
uint32_t source_pixel(const Surface& src, const DcState& src_state, const Surface& dst,
                      const DcState& dst_state, int x, int y) {
    const uint32_t v = src.get(x, y);
    if (src.bits_per_pixel == 1 && dst.bits_per_pixel != 1)
        return colour_pixel(dst, v ? dst_state.bk : dst_state.text);
    // The top byte is left out on both sides, so a pixel's alpha cannot stop it from matching the
    // background colour.
    if (src.bits_per_pixel != 1 && dst.bits_per_pixel == 1)
        return (v & 0x00FFFFFF) == (colour_pixel(src, src_state.bk) & 0x00FFFFFF) ? 0x00FFFFFFu : 0u;
    // Two monochrome or two colour surfaces need no mapping, and the value passes through with its
    // top byte.
    return v;
}

// One blit with its handles resolved. The pointers belong to the GDI state and are used while its
// mutex is held. `src` and `ss` stay null when the raster codes read no source.
struct Transfer {
    DeviceContext* dst;
    Surface* ds;
    DeviceContext* src = nullptr;
    Surface* ss = nullptr;
    Rect to;   // device rectangle in the destination
    Rect from; // device rectangle in the source (width and height may differ)
    // Under a turning or mirroring world transform, the logical destination rectangle that `to` is
    // the image of; destination pixels are then taken back through it.
    bool turned = false;
    // Filled in for each placed destination, but read for the pixel mapping only when `turned` is
    // set.
    Rect logical;
    // The same for the source: its logical rectangle, whose pixels go through the source context's
    // transform when that turns or mirrors.
    bool source_turned = false;
    // Needed without a turn as well: each_pixel scales by its size, and source_at measures offsets
    // from its corner.
    Rect from_logical;
};

// Where a destination pixel lies in the destination rectangle, before any world transform.
Point unit_of(const Transfer& t, int x, int y) {
    // Without a turn the offset is counted in device pixels from the corner of `to`. With one,
    // `to` is only the box around the image, so the pixel goes back to logical units and is
    // measured from the logical corner.
    if (!t.turned)
        return {x - t.to.left, y - t.to.top};
    const Point p = to_logical_pixel(t.dst->state, x, y);
    return {p.x - t.logical.left, p.y - t.logical.top};
}

// The source pixel a sample of the logical source rectangle reads.
Point source_at(const Transfer& t, int lx, int ly) {
    // Only the offset from the logical corner matters here: with from_logical.left 10 and
    // from.left 12, sample 13 reads device column 15.
    if (!t.source_turned)
        return {t.from.left + lx - t.from_logical.left, t.from.top + ly - t.from_logical.top};
    // The whole unit cell is mapped, not just its corner. If x is mirrored to -x, cell 3 covers
    // device -4 to -3, so its pixel is -4, while the corner alone would give -3.
    const Rect r = to_device_rect(t.src->state, Rect{lx, ly, lx + 1, ly + 1});
    return {r.left, r.top};
}

// The source rectangle from its logical one.
void place_source(Transfer& t, const Rect& logical) {
    // Needs t.src to be set. The flag depends on the linear part of the world transform, so a
    // plain shift does not count as a turn.
    t.source_turned = !t.src->state.world.linear_identity();
    t.from_logical = logical;
    // Without a turn only the corner goes through the mapping; the width and height are taken over
    // as given.
    const Point so = to_device(t.src->state, logical.left, logical.top);
    t.from = t.source_turned
                 ? to_device_rect(t.src->state, logical)
                 : Rect{so.x, so.y, so.x + logical.right - logical.left, so.y + logical.bottom - logical.top};
}

// The destination rectangle from its logical one.
void place_destination(Transfer& t, const Rect& logical) {
    // The rectangle must not be empty, since each_pixel divides by its width and height; both
    // callers return early in that case.
    t.to = to_device_rect(t.dst->state, logical);
    t.turned = !t.dst->state.world.linear_identity();
    t.logical = logical;
}

// Runs `pixel(x, y, sx, sy)` for every drawable destination pixel with its sampled source pixel.
template <class F> void each_pixel(GdiState& g, const Transfer& t, F pixel) {
    // Intersecting first means that the callback runs only for pixels that are both inside the
    // clip and inside the target rectangle.
    const Region area = Region::combine(drawable(g, *t.dst), Region(t.to), RGN_AND);
    // The divisors must be in the same units as the offsets from unit_of: logical when turned,
    // device pixels otherwise.
    const int w = t.turned ? t.logical.right - t.logical.left : t.to.right - t.to.left;
    const int h = t.turned ? t.logical.bottom - t.logical.top : t.to.bottom - t.to.top;
    const int sw = t.from_logical.right - t.from_logical.left,
              sh = t.from_logical.bottom - t.from_logical.top;
    for (const Rect& r : area.rects())
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const Point u = unit_of(t, x, y);
                // Scales the offset and rounds down. Stretching 4 source columns over 8, column 5
                // reads 5 * 4 / 8 = 2; shrinking 8 to 4, column 3 reads 6. The product is taken in
                // 64 bits so that large sizes do not overflow it.
                const Point at =
                    source_at(t, t.from_logical.left + static_cast<int>(static_cast<int64_t>(u.x) * sw / w),
                              t.from_logical.top + static_cast<int>(static_cast<int64_t>(u.y) * sh / h));
                pixel(x, y, at.x, at.y);
            }
}

// A null surface counts as having no pixels, so callers need no separate test for it.
bool in_surface(const Surface* s, int x, int y) {
    return s && x >= 0 && y >= 0 && x < s->width && y < s->height;
}

// Averages the block of source pixels that one destination pixel covers. It works on the straight
// rectangle `from`, so transfer uses it only when the source is not turned.
uint32_t halftone(const Transfer& t, int x, int y) {
    const int w = t.turned ? t.logical.right - t.logical.left : t.to.right - t.to.left;
    const int h = t.turned ? t.logical.bottom - t.logical.top : t.to.bottom - t.to.top;
    const int sw = t.from.right - t.from.left, sh = t.from.bottom - t.from.top;
    const Point u = unit_of(t, x, y);
    // The block runs from this pixel's sample to the next one's. With 6 columns shrunk to 4,
    // column 1 covers source 1 and 2. When enlarging, both ends can coincide, and the max keeps at
    // least one column; rows work the same way.
    const int x0 = t.from.left + u.x * sw / w, x1 = std::max(x0 + 1, t.from.left + (u.x + 1) * sw / w);
    const int y0 = t.from.top + u.y * sh / h, y1 = std::max(y0 + 1, t.from.top + (u.y + 1) * sh / h);
    uint32_t sum[4] = {};
    uint32_t n = 0;
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx)
            if (in_surface(t.ss, xx, yy)) {
                // Only pixels inside the surface are summed and counted, so a block over the edge
                // averages what is there and is not darkened by the rest.
                const uint32_t v = t.ss->get(xx, yy);
                for (int c = 0; c < 4; ++c)
                    sum[c] += (v >> (8 * c)) & 0xFF;
                ++n;
            }
    uint32_t out = 0;
    // Adding n / 2 rounds to nearest: a sum of 5 over 2 pixels gives 3. With n at 0 the loop does
    // not run, which avoids a division by zero and leaves 0.
    for (int c = 0; c < 4 && n; ++c)
        out |= ((sum[c] + n / 2) / n) << (8 * c);
    return out;
}

// A plain copy between two 32-bit surfaces at one size, row by row: what the pixel loop does for
// SRCCOPY, without its per-pixel mapping. Components compose off screen and copy the picture in.
bool copy_rows(GdiState& g, const Transfer& t) {
    // False means nothing was drawn and the caller must take the pixel loop. A blit within one
    // surface is turned down because memcpy requires ranges that do not overlap.
    if (!t.ss || t.ss == t.ds || t.turned || t.source_turned || t.ss->bits_per_pixel != 32 ||
        t.ds->bits_per_pixel != 32 || t.from.right - t.from.left != t.to.right - t.to.left ||
        t.from.bottom - t.from.top != t.to.bottom - t.to.top)
        return false;
    const Region area = Region::combine(drawable(g, *t.dst), Region(t.to), RGN_AND);
    // Source position is destination position plus this offset. With from.left 10 and to.left 30,
    // dx is -20, so destination column 35 reads source column 15 and columns below 20 have no
    // source.
    const int dx = t.from.left - t.to.left, dy = t.from.top - t.to.top;
    for (const Rect& r : area.rects()) {
        // Pixels whose source lies outside the source surface stay as they are.
        const int left = std::max(r.left, -dx), right = std::min(r.right, t.ss->width - dx);
        const int top = std::max(r.top, -dy), bottom = std::min(r.bottom, t.ss->height - dy);
        // The difference is about to become a size_t, where a negative value would turn into a
        // huge count. An empty row range needs no test, as the loop below simply does not run.
        if (left >= right)
            continue;
        const size_t count = static_cast<size_t>(right - left);
        for (int y = top; y < bottom; ++y) {
            const uint8_t* from = t.ss->row(y + dy) + 4 * static_cast<size_t>(left + dx);
            uint8_t* to = t.ds->row(y) + 4 * static_cast<size_t>(left);
            // A DIB takes all four bytes, alpha included, just as the pixel loop stores an
            // unmasked source there.
            if (t.ds->dib) {
                std::memcpy(to, from, 4 * count);
                continue;
            }
            // A device-dependent bitmap keeps no alpha.
            for (size_t i = 0; i < count; ++i) {
                uint32_t v;
                std::memcpy(&v, from + 4 * i, 4);
                v &= 0x00FFFFFF;
                std::memcpy(to + 4 * i, &v, 4);
            }
        }
    }
    return true;
}

// Shared path of BitBlt, PatBlt, StretchBlt and MaskBlt, taking logical rectangles. Returns 0 with
// an error set for a bad handle or mask, and 1 when there is simply nothing to draw.
Bool transfer(Hdc dst, Rect to, Hdc src, Rect from, Dword rop4, Hbitmap mask, Point mask_at) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    Transfer t;
    t.dst = find_dc(g, dst);
    if (!t.dst) {
        set_last_error(ERROR_INVALID_HANDLE);
        return 0;
    }
    // The foreground code sits in bits 16 to 23 and the background code in bits 24 to 31:
    // 0xAACC0020 copies the source where the mask is 1 and keeps the destination where it is 0.
    const uint8_t fore = static_cast<uint8_t>(rop4 >> 16);
    // Without a mask the top byte is ignored, so flag bits that a caller puts there do not act as
    // a raster code.
    const uint8_t back = mask ? static_cast<uint8_t>(rop4 >> 24) : fore;
    // The source handle is looked up only if one of the codes reads it, which lets pattern fills
    // pass a null source.
    if (uses_source(fore) || uses_source(back)) {
        t.src = find_dc(g, src);
        if (!t.src) {
            set_last_error(ERROR_INVALID_HANDLE);
            return 0;
        }
        t.ss = target_surface(g, *t.src);
    }
    // A mask handle must name an existing 1-bit bitmap; anything else fails the call before any
    // pixel changes.
    const Surface* m = mask ? g.bitmaps.get(handle_value(mask)) : nullptr;
    if (mask && (!m || m->bits_per_pixel != 1)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    t.ds = target_surface(g, *t.dst);
    // Comes after the handle checks, so an empty rectangle with a bad handle still fails. It also
    // keeps zero widths and heights away from the divisions in each_pixel.
    if (!t.ds || to.right <= to.left || to.bottom <= to.top)
        return 1;
    place_destination(t, to);
    if (t.src) {
        place_source(t, from);
    }
    // Only an unmasked SRCCOPY can skip the raster code. If copy_rows declines, the general loop
    // below does the same work.
    if (fore == 0xCC && !m && copy_rows(g, t))
        return 1;
    // Declared at this level because the brush pointer may refer to it and is used until the last
    // pixel is drawn.
    Brush scratch;
    const Brush* brush = current_brush(g, *t.dst, scratch);
    // Averaging works on 8-bit components and a straight source rectangle. Other cases under
    // HALFTONE fall back to the nearest pixel.
    const bool half = t.dst->state.stretch_mode == HALFTONE && t.ss && t.ss->bits_per_pixel == 32 &&
                      t.ds->bits_per_pixel == 32 && !t.source_turned;
    each_pixel(g, t, [&](int x, int y, int sx, int sy) {
        uint8_t code = fore;
        if (m) {
            // The mask is addressed by the offset inside the destination rectangle before any
            // world transform, so it turns together with the picture.
            const Point u = unit_of(t, x, y);
            const int mx = mask_at.x + u.x, my = mask_at.y + u.y;
            // A pixel beyond the mask's edge is treated like a mask bit of 1 and gets the
            // foreground code.
            if (in_surface(m, mx, my) && !m->get(mx, my))
                code = back;
        }
        uint32_t s = 0;
        // Tests the code chosen for this pixel. A pixel whose code needs a source that lies
        // outside the surface is left as it is, while a code without a source still draws there.
        if (uses_source(code)) {
            if (!in_surface(t.ss, sx, sy))
                return;
            s = half ? halftone(t, x, y) : source_pixel(*t.ss, t.src->state, *t.ds, t.dst->state, sx, sy);
        }
        const uint32_t p = brush ? brush_pixel(*brush, t.dst->state, *t.ds, x, y) : 0;
        uint32_t r = rop3(code, p, s, t.ds->get(x, y));
        // The top byte survives only for a code that reads the source into a DIB. Otherwise an
        // inversion such as 0x55 on a zero pixel would give 0xFFFFFFFF and write alpha; here it
        // stores 0x00FFFFFF.
        if (!uses_source(code) || !t.ds->dib)
            r &= 0x00FFFFFF;
        t.ds->put(x, y, r);
    });
    return 1;
}

// Negative sizes are not reordered: they give right < left, which transfer treats as empty.
Rect sized(int x, int y, int w, int h) {
    return {x, y, x + w, y + h};
}

} // namespace

// Both rectangles have the same logical size, so scaling arises only from the contexts' mappings.
// With valid handles, a zero or negative size draws nothing and succeeds.
Bool BitBlt(Hdc dst, int x, int y, int w, int h, Hdc src, int sx, int sy, Dword rop) {
    return transfer(dst, sized(x, y, w, h), src, sized(sx, sy, w, h), rop, nullptr, {});
}

Bool PatBlt(Hdc hdc, int x, int y, int w, int h, Dword rop) {
    // No source context is passed on, so codes that read one are refused here with a parameter
    // error, ahead of the handle lookup.
    if (uses_source(static_cast<uint8_t>(rop >> 16))) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A negative extent reaches to the left of x: x 10 with w -4 becomes x 6 with w 4, covering
    // columns 6 to 9. Heights work the same way.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return transfer(hdc, sized(x, y, w, h), nullptr, {}, rop, nullptr, {});
}

Bool StretchBlt(Hdc dst, int x, int y, int w, int h, Hdc src, int sx, int sy, int sw, int sh, Dword rop) {
    // Zero and negative sizes are errors here, unlike in BitBlt, and mirroring by negative extents
    // is not offered.
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return transfer(dst, sized(x, y, w, h), src, sized(sx, sy, sw, sh), rop, nullptr, {});
}

Bool MaskBlt(Hdc dst, int x, int y, int w, int h, Hdc src, int sx, int sy, Hbitmap mask, int mx, int my,
             Dword rop4) {
    // The failure switch is asked before the lock and the handles, so a forced failure leaves the
    // GDI state untouched.
    if (fail_now(test::FailOp::mask_blt))
        return 0;
    return transfer(dst, sized(x, y, w, h), src, sized(sx, sy, w, h), rop4, mask, {mx, my});
}

namespace {

// Product of two 0 to 255 fractions, rounded to nearest. 128 by 128 gives (16384 + 127) / 255 =
// 64, and multiplying by 255 returns the other operand exactly, so opaque blends lose nothing.
uint32_t mul255(uint32_t a, uint32_t b) {
    return (a * b + 127) / 255;
}

} // namespace

Bool AlphaBlend(Hdc dst, int x, int y, int w, int h, Hdc src, int sx, int sy, int sw, int sh,
                BlendFunction blend) {
    if (fail_now(test::FailOp::alpha_blend))
        return 0;
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    Transfer t;
    t.dst = find_dc(g, dst);
    t.src = find_dc(g, src);
    // A bad handle is reported as an invalid parameter here, not as an invalid handle as in
    // transfer.
    if (!t.dst || !t.src || w < 0 || h < 0 || sw < 0 || sh < 0 || blend.BlendOp != AC_SRC_OVER) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    t.ds = target_surface(g, *t.dst);
    t.ss = target_surface(g, *t.src);
    if (!t.ds || !t.ss)
        return 0;
    place_source(t, sized(sx, sy, sw, sh));
    // A source rectangle that reaches outside its surface is refused whole, where transfer would
    // skip the missing pixels. The test precedes the empty-size exit, so it applies to empty
    // blends too.
    if (t.from.left < 0 || t.from.top < 0 || t.from.right > t.ss->width || t.from.bottom > t.ss->height) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!w || !h || !sw || !sh)
        return 1;
    place_destination(t, sized(x, y, w, h));
    const uint32_t ca = blend.SourceConstantAlpha;
    const bool per_pixel = blend.AlphaFormat & AC_SRC_ALPHA;
    each_pixel(g, t, [&](int px, int py, int qx, int qy) {
        const uint32_t s = source_pixel(*t.ss, t.src->state, *t.ds, t.dst->state, qx, qy);
        const uint32_t d = t.ds->get(px, py);
        // The share of the destination that gets covered: the constant alpha, scaled by the
        // pixel's own alpha when AC_SRC_ALPHA is set.
        const uint32_t sa = per_pixel ? mul255(s >> 24, ca) : ca;
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            // The colour is scaled by the constant alone because it is already multiplied by its
            // pixel alpha. A component of 100 at alpha 128 and constant 255 over 200 gives 100 +
            // 200 * 127 / 255, about 200.
            const uint32_t sc = mul255((s >> (8 * c)) & 0xFF, ca);
            const uint32_t dc = (d >> (8 * c)) & 0xFF;
            // The clamp keeps a component larger than its alpha from carrying into the next byte.
            out |= std::min<uint32_t>(255, sc + mul255(dc, 255 - sa)) << (8 * c);
        }
        // Only a DIB stores alpha, composed with the same formula as the colours.
        if (t.ds->dib)
            out |= std::min<uint32_t>(255, sa + mul255(d >> 24, 255 - sa)) << 24;
        t.ds->put(px, py, out);
    });
    return 1;
}

Bool GradientFill(Hdc hdc, const TriVertex* vertices, Uint vertex_count, const void* mesh, Uint mesh_count,
                  Uint mode) {
    if (fail_now(test::FailOp::gradient_fill))
        return 0;
    if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    DeviceContext* dc = find_dc(g, hdc);
    if (!dc)
        return 0;
    Surface* s = target_surface(g, *dc);
    const auto* rects = static_cast<const GradientRect*>(mesh);
    // A context without a surface skips the loop and succeeds.
    for (Uint i = 0; i < mesh_count && s; ++i) {
        // An index past the vertex array ends the call with 0, but rectangles handled before it
        // are already painted.
        if (rects[i].UpperLeft >= vertex_count || rects[i].LowerRight >= vertex_count)
            return 0;
        TriVertex a = vertices[rects[i].UpperLeft], b = vertices[rects[i].LowerRight];
        const Point pa = to_device(dc->state, a.x, a.y), pb = to_device(dc->state, b.x, b.y);
        // The corners may come in either order. The colours are not swapped with them: the
        // UpperLeft vertex's colour still starts at the left or top edge of the box.
        const Rect box{std::min(pa.x, pb.x), std::min(pa.y, pb.y), std::max(pa.x, pb.x),
                       std::max(pa.y, pb.y)};
        const bool vertical = mode == GRADIENT_FILL_RECT_V;
        // A zero span means an empty box and so no pixels, which is why the division below needs
        // no test.
        const int span = vertical ? box.bottom - box.top : box.right - box.left;
        const Region area = Region::combine(drawable(g, *dc), Region(box), RGN_AND);
        for (const Rect& r : area.rects())
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    const int64_t k = vertical ? y - box.top : x - box.left;
                    auto mix = [&](uint16_t c1, uint16_t c2) {
                        // Colours have 16 bits and the top 8 are kept. From 0 to 0xFF00 over 4
                        // pixels, k 1 gives 16320 >> 8 = 63 and the last pixel, k 3, gives 191, so
                        // the end colour itself is not reached. Signed 64-bit arithmetic lets a
                        // falling ramp go negative without wrapping.
                        return static_cast<uint32_t>((c1 + (static_cast<int64_t>(c2) - c1) * k / span) >> 8);
                    };
                    uint32_t v = mix(a.Blue, b.Blue) | mix(a.Green, b.Green) << 8 | mix(a.Red, b.Red) << 16;
                    if (s->dib)
                        v |= mix(a.Alpha, b.Alpha) << 24;
                    s->put(x, y, s->bits_per_pixel == 1 ? colour_pixel(*s, rgb(v >> 16, v >> 8, v)) : v);
                }
    }
    return 1;
}

Hbitmap CreateCompatibleBitmap(Hdc hdc, int width, int height) {
    if (fail_now(test::FailOp::bitmap))
        return nullptr;
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    const DeviceContext* dc = find_dc(g, hdc);
    if (!dc || width < 0 || height < 0) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // An empty size yields the shared stock bitmap and not a new object.
    if (width == 0 || height == 0)
        return g.stock_bitmap;
    // A memory context still on its stock bitmap makes monochrome bitmaps, as GDI does.
    const Surface* current = dc->memory ? target_surface(g, *dc) : nullptr;
    const int bpp = current && current->bits_per_pixel == 1 ? 1 : 32;
    // Monochrome rows are padded to 2 bytes, 32-bit rows to 4.
    return to_handle<Hbitmap>(g.bitmaps.add(new_surface(width, height, bpp, bpp == 1 ? 2 : 4)));
}

Hbitmap CreateBitmap(int width, int height, Uint planes, Uint bits_per_pixel, const void* bits) {
    if (fail_now(test::FailOp::bitmap))
        return nullptr;
    if (width <= 0 || height <= 0 || planes != 1 || (bits_per_pixel != 1 && bits_per_pixel != 32)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    ensure_stock(g);
    const int bpp = static_cast<int>(bits_per_pixel);
    auto s = new_surface(width, height, bpp, bpp == 1 ? 2 : 4);
    // Copies the full padded size, so the caller must supply that much: a 10 by 3 monochrome
    // bitmap needs 3 rows of 2 bytes, 6 in all. Without `bits` the bitmap stays zero.
    if (bits)
        std::memcpy(s->bits, bits, s->own.size());
    return to_handle<Hbitmap>(g.bitmaps.add(std::move(s)));
}

Hbitmap CreateDIBSection(Hdc, const BitmapInfo* info, Uint, void** bits, void*, Dword) {
    if (fail_now(test::FailOp::dib_section))
        return nullptr;
    const BitmapInfoHeader* h = info ? &info->bmiHeader : nullptr;
    // Width must be positive, while height may be negative: its sign gives the row order and only
    // its magnitude the size.
    if (!h || h->biWidth <= 0 || h->biHeight == 0 ||
        (h->biBitCount != 1 && h->biBitCount != 24 && h->biBitCount != 32)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    ensure_stock(g);
    auto s = new_surface(h->biWidth, h->biHeight < 0 ? -h->biHeight : h->biHeight, h->biBitCount, 4);
    s->dib = true;
    s->bottom_up = h->biHeight > 0;
    // The caller gets a pointer into the surface's own buffer, so it is valid only as long as the
    // bitmap exists. Rows there are padded to 4 bytes.
    if (bits)
        *bits = s->bits;
    return to_handle<Hbitmap>(g.bitmaps.add(std::move(s)));
}

namespace {

// Copies rows between a surface and a caller's 32- or 24-bit DIB buffer.
int dib_rows(Hbitmap bitmap, Uint start, Uint lines, void* bits, const BitmapInfo* info, bool read) {
    GdiState& g = gdi();
    std::lock_guard lock(g.mutex);
    Surface* s = g.bitmaps.get(handle_value(bitmap));
    if (!s || !info || (info->bmiHeader.biBitCount != 32 && info->bmiHeader.biBitCount != 24)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const BitmapInfoHeader& h = info->bmiHeader;
    const int bytes = h.biBitCount / 8;
    // Buffer rows are padded to 4 bytes: 5 pixels at 24 bits take 15 bytes, stored as 16.
    const int stride = (h.biWidth * bytes + 3) / 4 * 4;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    int done = 0;
    for (Uint i = 0; i < lines; ++i) {
        // `start` counts rows in buffer order. For a bottom-up image 10 rows high, start 2 with i
        // 0 is image row 7.
        const int buffer_row = static_cast<int>(start + i);
        // Row `start` of a bottom-up buffer is the image's lowest row.
        const int y = h.biHeight < 0 ? buffer_row : height - 1 - buffer_row;
        // Rows outside the image or the surface are neither copied nor counted, yet they keep
        // their place in the caller's buffer.
        if (y < 0 || y >= s->height || y >= height)
            continue;
        // Indexed by i and not by buffer_row, because the buffer's first row is already row
        // `start`.
        uint8_t* row = static_cast<uint8_t*>(bits) + static_cast<size_t>(i) * stride;
        for (int x = 0; x < std::min(s->width, h.biWidth); ++x) {
            uint8_t* p = row + x * bytes;
            if (read) {
                const uint32_t v = s->get(x, y);
                // At 24 bits only the low three bytes are copied, which on this little-endian
                // platform drops the top byte.
                std::memcpy(p, &v, static_cast<size_t>(bytes));
            } else {
                // Starting from zero leaves the top byte 0 when only three bytes are read.
                uint32_t v = 0;
                std::memcpy(&v, p, static_cast<size_t>(bytes));
                s->put(x, y, v);
            }
        }
        ++done;
    }
    return done;
}

} // namespace

int GetDIBits(Hdc, Hbitmap bitmap, Uint start, Uint lines, void* bits, BitmapInfo* info, Uint) {
    // With no buffer this is a query: it fills in the header from the bitmap, ignores the format
    // the caller put there, and returns 1. The height is reported as positive whatever the
    // surface's row order.
    if (!bits && info) {
        GdiState& g = gdi();
        std::lock_guard lock(g.mutex);
        const Surface* s = g.bitmaps.get(handle_value(bitmap));
        if (!s)
            return 0;
        info->bmiHeader.biWidth = s->width;
        info->bmiHeader.biHeight = s->height;
        info->bmiHeader.biBitCount = static_cast<uint16_t>(s->bits_per_pixel);
        info->bmiHeader.biSizeImage = static_cast<Dword>(s->stride * s->height);
        return 1;
    }
    return dib_rows(bitmap, start, lines, bits, info, true);
}

int SetDIBits(Hdc, Hbitmap bitmap, Uint start, Uint lines, const void* bits, const BitmapInfo* info, Uint) {
    // Casting away const is sound because dib_rows only reads the buffer when `read` is false.
    return dib_rows(bitmap, start, lines, const_cast<void*>(bits), info, false);
}

Hbitmap CreateDIBitmap(Hdc hdc, const BitmapInfoHeader* header, Dword init, const void* bits,
                       const BitmapInfo* info, Uint usage) {
    if (!header) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // The format follows the device context and not the header, which contributes only the size.
    const Hbitmap b = CreateCompatibleBitmap(hdc, header->biWidth, height);
    // `info` describes the caller's rows and may differ in depth from the bitmap; SetDIBits
    // converts while copying.
    if (b && (init & CBM_INIT) && bits && info)
        SetDIBits(hdc, b, 0, static_cast<Uint>(height), bits, info, usage);
    return b;
}

int StretchDIBits(Hdc hdc, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BitmapInfo* info, Uint usage, Dword rop) {
    if (!bits || !info || (info->bmiHeader.biBitCount != 24 && info->bmiHeader.biBitCount != 32)) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The rows go through a DIB section of their own, then a stretch from it.
    BitmapInfo section = *info;
    // The section is 32-bit even for 24-bit input; SetDIBits widens the pixels as it copies them.
    section.bmiHeader.biBitCount = 32;
    const int height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    const Hbitmap b = CreateDIBSection(hdc, &section, usage, nullptr, nullptr, 0);
    if (!b)
        return 0;
    SetDIBits(hdc, b, 0, static_cast<Uint>(height), bits, info, usage);
    const Hdc src = CreateCompatibleDC(hdc);
    const Hgdiobj old = SelectObject(src, b);
    // DIB source coordinates count from the bottom row of a bottom-up image.
    const int top = info->bmiHeader.biHeight > 0 ? height - sy - sh : sy;
    // `top` turns a bottom-based offset into a row from the top: in an image 100 rows high, sy 10
    // and sh 30 give 60, so rows 60 to 89 are read.
    const Bool done = StretchBlt(hdc, x, y, w, h, src, sx, top, sw, sh, rop);
    // The old bitmap goes back first, so that the section is no longer selected in a context when
    // it is deleted.
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(b);
    // Success reports the height of the whole image, not the number of rows in the source
    // rectangle.
    return done ? height : 0;
}

} // namespace plat::win
