// The driver over the window system's drawing calls (display level 2). GDI leaves the alpha byte of
// 32-bit surfaces at 0 where it draws, so after each drawing step on such a surface the driver writes
// the covered pixels' alpha itself.
#include "ui/events/hidden_env.h"
#include "ui/events/settings/colors.h"
#include "ui/graphics/draw/driver.h"
#include "ui/graphics/draw/layered.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/native.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace ui_gfx_detail {

namespace {

// The bitmap a fresh memory context holds, selected back when a compatible context is released.
Hbitmap fresh_bitmap = nullptr;

constexpr Dword kKeepDestination = 0x00AA0029;
constexpr Dword kDestAndNotSource = 0x00220326;

uintptr_t value_of(Hgdiobj h) {
    return reinterpret_cast<uintptr_t>(h);
}

// A pen or brush value of 1 to 255 asks for alpha only.
bool alpha_only(Hgdiobj h) {
    return value_of(h) >= 1 && value_of(h) <= 255;
}

uint8_t alpha_of(Hgdiobj h) {
    return alpha_only(h) ? static_cast<uint8_t>(value_of(h)) : 255;
}

// The logical position of device point (0, 0), as the dc maps it: a layered context draws at its
// window's offset in the picture without an origin of the context's own.
Point window_origin(const uiGC* gc) {
    Point window{0, 0};
    Point viewport{0, 0};
    GetWindowOrgEx(gc->dc, &window);
    GetViewportOrgEx(gc->dc, &viewport);
    return {window.x - viewport.x, window.y - viewport.y};
}

// Selects the pen or brush of one drawing step, with the null object of the other kind, until the end
// of the step. 0 stands for the dc pen or brush in the text colour.
class DrawStep {
public:
    enum Kind { pen, brush };
    DrawStep(uiGC* gc, Hgdiobj object, Kind kind) : dc_(gc->dc) {
        old_other_ = SelectObject(dc_, GetStockObject(kind == brush ? NULL_PEN : NULL_BRUSH));
        if (!object) {
            if (kind == brush)
                SetDCBrushColor(dc_, GetTextColor(dc_));
            else
                SetDCPenColor(dc_, GetTextColor(dc_));
            object = GetStockObject(kind == brush ? DC_BRUSH : DC_PEN);
        }
        old_ = SelectObject(dc_, object);
    }
    ~DrawStep() {
        SelectObject(dc_, old_);
        SelectObject(dc_, old_other_);
    }

private:
    Hdc dc_;
    Hgdiobj old_other_;
    Hgdiobj old_;
};

struct SurfaceView {
    uint8_t* pixels = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
};

bool current_surface(const uiGC* gc, SurfaceView& out) {
    const Hbitmap bitmap = GetCurrentObject(gc->dc, OBJ_BITMAP);
    if (!surface_find(bitmap, &out.pixels, &out.stride))
        return false;
    BitmapDesc d;
    GetObjectW(bitmap, sizeof d, &d);
    out.width = d.bmWidth;
    out.height = d.bmHeight;
    return true;
}

std::vector<Rect> region_rects(Hrgn region) {
    const Dword size = GetRegionData(region, 0, nullptr);
    std::vector<uint8_t> data(size);
    if (!size || !GetRegionData(region, size, data.data()))
        return {};
    const auto* h = reinterpret_cast<const RgnDataHeader*>(data.data());
    const auto* first = reinterpret_cast<const Rect*>(data.data() + sizeof(RgnDataHeader));
    return std::vector<Rect>(first, first + h->nCount);
}

// Gives the pixels of a logical region, within the clip and the context's own region, the alpha.
void set_alpha(uiGC* gc, uint8_t alpha, Hrgn region) {
    SurfaceView s;
    if (!current_surface(gc, s))
        return;
    const Point o = window_origin(gc);
    Hrgn area = CreateRectRgn(0, 0, 0, 0);
    if (GetClipRgn(gc->dc, area) == 1) {
        OffsetRgn(area, o.x, o.y);
        CombineRgn(area, area, region, RGN_AND);
    } else {
        CombineRgn(area, region, nullptr, RGN_COPY);
    }
    if (gc->region)
        CombineRgn(area, area, gc->region, RGN_AND);
    const std::vector<Rect> rects = region_rects(area);
    DeleteObject(area);
    GdiFlush();
    for (const Rect& r : rects)
        for (int y = std::max(0, r.top - o.y); y < std::min(s.height, r.bottom - o.y); ++y)
            for (int x = std::max(0, r.left - o.x); x < std::min(s.width, r.right - o.x); ++x)
                s.pixels[static_cast<size_t>(s.stride) * y + 4 * x + 3] = alpha;
}

void alpha_rect(uiGC* gc, uint8_t alpha, int x, int y, int w, int h) {
    Hrgn r = CreateRectRgn(x, y, x + w, y + h);
    set_alpha(gc, alpha, r);
    DeleteObject(r);
}

// The DDA walk of a slanted line, without its end point.
void alpha_line(uiGC* gc, uint8_t alpha, int x1, int y1, int x2, int y2) {
    if (x1 == x2 || y1 == y2) {
        alpha_rect(gc, alpha, std::min(x1, x2), std::min(y1, y2), std::max(1, std::abs(x2 - x1)),
                   std::max(1, std::abs(y2 - y1)));
        return;
    }
    SurfaceView s;
    if (!current_surface(gc, s))
        return;
    const Point o = window_origin(gc);
    Hrgn clip = CreateRectRgn(0, 0, 0, 0);
    const bool clipped = GetClipRgn(gc->dc, clip) == 1;
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    GdiFlush();
    for (int i = 0; i < steps; ++i) {
        const int lx = x1 + static_cast<int>(std::lround(static_cast<double>(x2 - x1) * i / steps));
        const int ly = y1 + static_cast<int>(std::lround(static_cast<double>(y2 - y1) * i / steps));
        const int x = lx - o.x, y = ly - o.y;
        if (x < 0 || y < 0 || x >= s.width || y >= s.height)
            continue;
        if ((clipped && !PtInRegion(clip, x, y)) || (gc->region && !PtInRegion(gc->region, lx, ly)))
            continue;
        s.pixels[static_cast<size_t>(s.stride) * y + 4 * x + 3] = alpha;
    }
    DeleteObject(clip);
}

void alpha_outline(uiGC* gc, uint8_t alpha, int x, int y, int w, int h, int n) {
    alpha_rect(gc, alpha, x, y, w, n);
    alpha_rect(gc, alpha, x, y, n, h);
    alpha_rect(gc, alpha, x + w - n, y, n, h);
    alpha_rect(gc, alpha, x, y + h - n, w, n);
}

bool depth32(const uiGC* gc) {
    return gc->depth == 32;
}

Dword copy_rop(int mode) {
    switch (mode) {
    case 1:
        return NOTSRCCOPY;
    case 2:
        return SRCAND;
    case 3:
        return SRCPAINT;
    case 4:
        return SRCINVERT;
    default:
        return SRCCOPY;
    }
}

int combine_mode(int mode) {
    switch (mode) {
    case 1:
        return RGN_DIFF;
    case 2:
        return RGN_AND;
    case 3:
        return RGN_OR;
    case 4:
        return RGN_XOR;
    default:
        return RGN_COPY;
    }
}

Colorref colour_or_foreground(const uiGC* gc, int32_t colour) {
    return colour == -1 ? GetTextColor(gc->dc) : color_to_pixel(colour);
}

// The colour manager's palette, when it has one, for a context below 32 bits.
void select_palette(const uiGC* gc) {
    void* palette = _ui_krn_color_get_palette();
    if (gc->dc && gc->depth < 32 && palette && palette != reinterpret_cast<void*>(intptr_t(-1))) {
        SelectPalette(gc->dc, static_cast<Hpalette>(palette), 1);
        RealizePalette(gc->dc);
    }
}

// Whether a copy from a context below 32 bits onto a window first makes the source opaque: on a
// true-colour display of a system that composes windows, when the switch asks for it.
bool opaque_source() {
    static const bool on = _ui_krn_color_get_depth() >= 32 && _uint_os_version() >= 0x600 &&
                           _ui_getenv_hidden(ui_hide("UI_OPAQUE_COPY_SOURCE")) != nullptr;
    return on;
}

// Contexts

int open_window(Hwnd window, uiGC* gc) {
    if (layered_open(window, gc, false)) {
        return 0;
    }
    // Over the children (a ghost drawn across child windows) the context leaves them unclipped, but
    // not the window's siblings.
    gc->dc = (gc->flags & UI_GC_OVER_CHILDREN) != 0 ? GetDCEx(window, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS)
                                                    : GetDC(window);
    gc->window = window;
    gc->depth = 24;
    select_palette(gc);
    return gc->dc ? 0 : -1;
}

void reset_dc(Hdc dc) {
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    SetROP2(dc, R2_COPYPEN);
    SetPolyFillMode(dc, ALTERNATE);
    SetArcDirection(dc, AD_CLOCKWISE);
}

int release_window(uiGC* gc) {
    if (layered_release(gc)) {
        return 0;
    }
    reset_dc(gc->dc);
    ReleaseDC(gc->window, gc->dc);
    if ((gc->flags & UI_GC_OVER_CHILDREN) &&
        (static_cast<Dword>(GetWindowLongPtrW(gc->window, GWL_STYLE)) & WS_CLIPCHILDREN)) {
        // The cache dc drew over the children; the window's next dc clips them again.
        ReleaseDC(gc->window, GetDC(gc->window));
    }
    gc->dc = nullptr;
    gc->window = nullptr;
    return 0;
}

int wrap_dc(Hwnd window, Hdc dc, uiGC* gc) {
    if (layered_wrap(window, dc, gc)) {
        return 0;
    }
    gc->dc = dc;
    gc->window = window;
    gc->depth = 24;
    select_palette(gc);
    return 0;
}

int compatible(uiGC* src, Hbitmap bitmap, int, uiGC* out) {
    const Hdc dc = _uint_get_compatible_dc(src->dc);
    if (!dc)
        return -1;
    const Hgdiobj previous = SelectObject(dc, bitmap ? bitmap : fresh_bitmap);
    if (!fresh_bitmap && previous && bitmap)
        fresh_bitmap = previous;
    out->dc = dc;
    out->bitmap = bitmap;
    out->window = src->window;
    out->depth = surface_find(bitmap, nullptr, nullptr) ? 32 : 24;
    select_palette(out);
    return 0;
}

int release_compatible(uiGC* gc, int) {
    if (fresh_bitmap)
        SelectObject(gc->dc, fresh_bitmap);
    gc->flags &= ~UI_GC_OWN_CLIP;
    // The context goes back to a cache: it leaves with no clip and no origin of ours.
    SelectClipRgn(gc->dc, nullptr);
    SetWindowOrgEx(gc->dc, 0, 0, nullptr);
    _uint_release_compatible_dc(gc->dc);
    gc->dc = nullptr;
    gc->bitmap = nullptr;
    gc->window = nullptr;
    return 0;
}

int open_expose(Hwnd window, uiPaint* paint, uiGC* gc) {
    if (!BeginPaint(window, paint))
        return -1;
    if (layered_open(window, gc, true)) {
        // The picture is drawn whole into the top-level window's buffer: the paint is over at once.
        EndPaint(window, paint);
        paint->hdc = gc->dc;
        Rect client{};
        GetClientRect(window, &client);
        paint->rcPaint = client;
        gc->paint = nullptr;
        return 0;
    }
    gc->dc = paint->hdc;
    gc->window = window;
    gc->paint = paint;
    gc->depth = 24;
    select_palette(gc);
    return 0;
}

int close_expose(uiGC* gc) {
    if (layered_release(gc))
        return 0;
    reset_dc(gc->dc);
    SelectClipRgn(gc->dc, nullptr);
    if (gc->paint)
        EndPaint(gc->window, gc->paint);
    gc->dc = nullptr;
    gc->window = nullptr;
    return 0;
}

int window_size(Hwnd window, uiRect* out) {
    Rect client{};
    if (!GetClientRect(window, &client))
        return -1;
    *out = {0, 0, client.right - client.left, client.bottom - client.top};
    return 0;
}

int set_origin(uiGC* gc, int x, int y) {
    Point previous;
    SetWindowOrgEx(gc->dc, x, y, &previous);
    if (gc->region)
        OffsetRgn(gc->region, x - previous.x, y - previous.y);
    gc->origin_x = -x;
    gc->origin_y = -y;
    return 0;
}

// Saves a context's clip (none when it has none) and selects it back at the end of a step.
class ClipKeeper {
public:
    explicit ClipKeeper(Hdc dc) : dc_(dc), saved_(CreateRectRgn(0, 0, 0, 0)) {
        had_ = GetClipRgn(dc, saved_) == 1;
    }
    ~ClipKeeper() {
        SelectClipRgn(dc_, had_ ? saved_ : nullptr);
        DeleteObject(saved_);
    }
    // Narrows the clip by a logical region.
    void intersect(const uiGC* gc, Hrgn logical) {
        Hrgn device = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(device, logical, nullptr, RGN_COPY);
        const Point o = window_origin(gc);
        OffsetRgn(device, -o.x, -o.y);
        ExtSelectClipRgn(dc_, device, RGN_AND);
        DeleteObject(device);
    }

private:
    Hdc dc_;
    Hrgn saved_;
    bool had_ = false;
};

int copy_area(uiGC* dst, int dx, int dy, int w, int h, uiGC* src, int sx, int sy, int mode) {
    const Dword rop = copy_rop(mode);
    ClipKeeper keep(dst->dc);
    if (src->region) {
        Hrgn moved = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(moved, src->region, nullptr, RGN_COPY);
        if (dx != sx || dy != sy)
            OffsetRgn(moved, dx - sx, dy - sy);
        keep.intersect(dst, moved);
        DeleteObject(moved);
    }
    if (!dst->bitmap && !depth32(dst) && !depth32(src) && opaque_source()) {
        // Composition would show the source's empty alpha as holes: one opaque pixel stretched over it.
        const uint32_t opaque = 0xFF000000u;
        BitmapInfo info;
        info.bmiHeader.biWidth = 1;
        info.bmiHeader.biHeight = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        StretchDIBits(src->dc, sx, sy, w, h, 0, 0, 1, 1, &opaque, &info, DIB_RGB_COLORS, SRCPAINT);
    }
    if (src->bitmap || mode != 0)
        BitBlt(dst->dc, dx, dy, w, h, src->dc, sx, sy, rop);
    else
        MaskBlt(dst->dc, dx, dy, w, h, src->dc, sx, sy, nullptr, 0, 0, MAKEROP4(SRCCOPY, SRCCOPY));
    if (depth32(dst) && !depth32(src)) {
        Hrgn area = CreateRectRgn(sx, sy, sx + w, sy + h);
        if (src->region)
            CombineRgn(area, area, src->region, RGN_AND);
        OffsetRgn(area, dx - sx, dy - sy);
        set_alpha(dst, 255, area);
        DeleteObject(area);
    }
    return 0;
}

int stretch_copy(uiGC* dst, int dx, int dy, int dw, int dh, uiGC* src, int sx, int sy, int sw, int sh,
                 int mode) {
    const int previous = SetStretchBltMode(dst->dc, HALFTONE);
    StretchBlt(dst->dc, dx, dy, dw, dh, src->dc, sx, sy, sw, sh, copy_rop(mode));
    SetStretchBltMode(dst->dc, previous);
    if (depth32(dst) && !depth32(src))
        alpha_rect(dst, 255, dx, dy, dw, dh);
    return 0;
}

// Rows of the mask's 0 bits as rectangles, placed at (x, y).
Hrgn mask_region(Hbitmap mask, int w, int h, int x, int y) {
    Hrgn out = CreateRectRgn(0, 0, 0, 0);
    const Hdc dc = _uint_get_compatible_dc(nullptr);
    const Hgdiobj old = SelectObject(dc, mask);
    for (int row = 0; row < h; ++row) {
        int col = 0;
        while (col < w) {
            while (col < w && GetPixel(dc, col, row) != 0)
                ++col;
            const int start = col;
            while (col < w && GetPixel(dc, col, row) == 0)
                ++col;
            if (col > start) {
                Hrgn run = CreateRectRgn(x + start, y + row, x + col, y + row + 1);
                CombineRgn(out, out, run, RGN_OR);
                DeleteObject(run);
            }
        }
    }
    SelectObject(dc, old);
    _uint_release_compatible_dc(dc);
    return out;
}

int masked_copy(uiGC* dst, int dx, int dy, int w, int h, uiGC* src, int sx, int sy, Hbitmap mask, int mx,
                int my, int mode) {
    const Dword rop = copy_rop(mode);
    if (!MaskBlt(dst->dc, dx, dy, w, h, src->dc, sx, sy, mask, mx, my, MAKEROP4(kKeepDestination, rop))) {
        // Without masked transfers: clear the mask-0 area, then or the source in.
        const Hdc mdc = _uint_get_compatible_dc(dst->dc);
        const Hgdiobj old = SelectObject(mdc, mask);
        const Colorref text = SetTextColor(dst->dc, rgb(255, 255, 255));
        const Colorref bk = SetBkColor(dst->dc, rgb(0, 0, 0));
        BitBlt(dst->dc, dx, dy, w, h, mdc, mx, my, kDestAndNotSource);
        BitmapDesc d{};
        GetObjectW(GetCurrentObject(src->dc, OBJ_BITMAP), sizeof d, &d);
        if (d.bmBitsPixel == 1) {
            SetTextColor(dst->dc, bk);
            BitBlt(dst->dc, dx, dy, w, h, mdc, mx, my, SRCPAINT);
            SetTextColor(dst->dc, rgb(255, 255, 255));
            BitBlt(dst->dc, dx, dy, w, h, src->dc, sx, sy, kDestAndNotSource);
            SetTextColor(dst->dc, text);
        }
        BitBlt(dst->dc, dx, dy, w, h, src->dc, sx, sy, SRCPAINT);
        SetTextColor(dst->dc, text);
        SetBkColor(dst->dc, bk);
        SelectObject(mdc, old);
        _uint_release_compatible_dc(mdc);
    }
    if (depth32(dst)) {
        Hrgn area = mask_region(mask, w, h, sx, sy);
        if (src->region)
            CombineRgn(area, area, src->region, RGN_AND);
        OffsetRgn(area, dx - sx, dy - sy);
        set_alpha(dst, 255, area);
        DeleteObject(area);
    }
    return 0;
}

int alpha_blend(uiGC* dst, int dx, int dy, int dw, int dh, uiGC* src, int sx, int sy, int sw, int sh,
                int alpha, int ignore) {
    const uint8_t a = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    const BlendFunction blend{AC_SRC_OVER, 0, a, static_cast<uint8_t>(ignore ? 0 : AC_SRC_ALPHA)};
    if (AlphaBlend(dst->dc, dx, dy, dw, dh, src->dc, sx, sy, sw, sh, blend))
        return 0;
    if (dw < 0 || dh < 0 || sw < 0 || sh < 0)
        return -1;
    if (dw == 0 || dh == 0)
        return 0;
    BitmapDesc d{};
    GetObjectW(GetCurrentObject(src->dc, OBJ_BITMAP), sizeof d, &d);
    const bool mono = d.bmBitsPixel == 1;
    const int64_t step_x = static_cast<int64_t>(sw) * 8192 / dw,
                  step_y = static_cast<int64_t>(sh) * 8192 / dh;
    for (int j = 0; j < dh; ++j)
        for (int i = 0; i < dw; ++i) {
            Colorref s = GetPixel(src->dc, sx + static_cast<int>(i * step_x >> 13),
                                  sy + static_cast<int>(j * step_y >> 13));
            if (mono)
                s = s ? GetTextColor(src->dc) : GetBkColor(src->dc);
            const Colorref t = GetPixel(dst->dc, dx + i, dy + j);
            Colorref out = 0;
            for (int c = 0; c < 3; ++c) {
                const uint32_t sc = (s >> (8 * c)) & 0xFF, tc = (t >> (8 * c)) & 0xFF;
                out |= ((tc * (255 - a) + sc * a) / 255) << (8 * c);
            }
            SetPixel(dst->dc, dx + i, dy + j, out);
        }
    return 0;
}

// Regions

int rect_region(const uiRect* r, Hrgn* out) {
    *out = CreateRectRgn(r->x, r->y, r->x + r->width, r->y + r->height);
    return *out ? 0 : -1;
}

int ellipse_region(const uiRect* r, Hrgn* out) {
    *out = CreateEllipticRgn(r->x, r->y, r->x + r->width, r->y + r->height);
    return *out ? 0 : -1;
}

int polygon_region(const Point* points, int count, int rule, Hrgn* out) {
    *out = CreatePolygonRgn(points, count, rule == 1 ? ALTERNATE : WINDING);
    return *out ? 0 : -1;
}

int arc_region(const uiArc* a, int chord, int ccw, Hrgn* out) {
    const Hdc dc = CreateCompatibleDC(nullptr);
    SetArcDirection(dc, ccw ? AD_COUNTERCLOCKWISE : AD_CLOCKWISE);
    SelectObject(dc, GetStockObject(NULL_PEN));
    BeginPath(dc);
    if (chord)
        Chord(dc, a->x, a->y, a->x + a->width, a->y + a->height, a->x1, a->y1, a->x2, a->y2);
    else
        Pie(dc, a->x, a->y, a->x + a->width, a->y + a->height, a->x1, a->y1, a->x2, a->y2);
    EndPath(dc);
    *out = PathToRegion(dc);
    Point org;
    GetWindowOrgEx(dc, &org);
    if (*out && (org.x || org.y))
        OffsetRgn(*out, org.x, org.y);
    DeleteDC(dc);
    return *out ? 0 : -1;
}

int destroy_region(Hrgn* r) {
    DeleteObject(*r);
    *r = nullptr;
    return 0;
}

int region_box(Hrgn region, uiRect* out) {
    Rect b;
    if (!GetRgnBox(region, &b))
        return -1;
    *out = {b.left, b.top, b.right - b.left, b.bottom - b.top};
    return 0;
}

int region_rects(Hrgn region, int* count, uiRect* out) {
    const std::vector<Rect> rects = region_rects(region);
    if (rects.empty())
        return -1;
    *count = static_cast<int>(rects.size());
    if (out)
        for (size_t i = 0; i < rects.size(); ++i)
            out[i] = {rects[i].left, rects[i].top, rects[i].right - rects[i].left,
                      rects[i].bottom - rects[i].top};
    return 0;
}

int offset_region(Hrgn region, int dx, int dy) {
    return OffsetRgn(region, dx, dy) == ERROR ? -1 : 0;
}

int combine(Hrgn* target, Hrgn a, Hrgn b, int mode) {
    return CombineRgn(*target, a, b, combine_mode(mode)) == ERROR ? -1 : 0;
}

// What each visible child that is not transparent covers of its parent: its window region when it has
// a non-empty one, else its client rectangle, in the parent's client coordinates.
Hrgn child_area(Hwnd window, Hwnd child) {
    Rect frame{};
    GetWindowRect(child, &frame);
    Point corner{frame.left, frame.top};
    ScreenToClient(window, &corner);
    Hrgn area = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(child, area) != ERROR_REGION) {
        Rect box{};
        if (GetRgnBox(area, &box) != NULLREGION) {
            OffsetRgn(area, corner.x, corner.y);
            return area;
        }
    }
    DeleteObject(area);
    Rect client{};
    GetClientRect(child, &client);
    Point points[2] = {{client.left, client.top}, {client.right, client.bottom}};
    MapWindowPoints(child, window, points, 2);
    return CreateRectRgn(points[0].x, points[0].y, points[1].x, points[1].y);
}

int child_windows(Hrgn* target, Hrgn region, Hwnd window, int mode, int flag) {
    if (!IsWindow(window))
        return -1;
    const auto style = static_cast<Dword>(GetWindowLongPtrW(window, GWL_STYLE));
    if (mode == 1 && flag == 0 && (style & WS_CLIPCHILDREN))
        return -1;
    const int rule = mode == 0 ? RGN_OR : combine_mode(mode);
    bool any = false;
    for (Hwnd child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) ||
            (static_cast<Dword>(GetWindowLongPtrW(child, GWL_EXSTYLE)) & WS_EX_TRANSPARENT))
            continue;
        Hrgn area = child_area(window, child);
        if (!any)
            CombineRgn(*target, mode ? region : area, area, rule);
        else
            CombineRgn(*target, *target, area, rule);
        DeleteObject(area);
        any = true;
    }
    return any ? 0 : -1;
}

int rect_in_region(Hrgn region, const uiRect* r) {
    const Rect q{r->x, r->y, r->x + r->width, r->y + r->height};
    return RectInRegion(region, &q) ? 0 : -1;
}

// Clipping

int clip_rects(uiGC* gc, const uiRect* rects, int count) {
    if (count > 8)
        return -1;
    if (count <= 0) {
        SelectClipRgn(gc->dc, nullptr);
        gc->flags &= ~UI_GC_OWN_CLIP;
        return 0;
    }
    const Point o = window_origin(gc);
    Rect box{rects[0].x, rects[0].y, rects[0].x + rects[0].width, rects[0].y + rects[0].height};
    for (int i = 1; i < count; ++i) {
        box.left = std::min(box.left, rects[i].x);
        box.top = std::min(box.top, rects[i].y);
        box.right = std::max(box.right, rects[i].x + rects[i].width);
        box.bottom = std::max(box.bottom, rects[i].y + rects[i].height);
    }
    Hrgn clip = CreateRectRgn(box.left - o.x, box.top - o.y, box.right - o.x, box.bottom - o.y);
    SelectClipRgn(gc->dc, clip);
    DeleteObject(clip);
    if (gc->bitmap && gc->region && _ui_sysdep_class_level() == 4) {
        Hrgn own = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(own, gc->region, nullptr, RGN_COPY);
        OffsetRgn(own, -o.x, -o.y);
        ExtSelectClipRgn(gc->dc, own, RGN_AND);
        DeleteObject(own);
    }
    return 0;
}

int clip_region(uiGC* gc, Hrgn region, int mode) {
    const Point o = window_origin(gc);
    Hrgn device = nullptr;
    if (region && (o.x || o.y)) {
        device = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(device, region, nullptr, RGN_COPY);
        OffsetRgn(device, -o.x, -o.y);
    }
    const Hrgn used = device ? device : region;
    const int m = combine_mode(mode);
    if (used || m == RGN_COPY)
        ExtSelectClipRgn(gc->dc, used, used ? m : RGN_COPY);
    if (gc->region) {
        if (region == gc->region) {
            gc->flags |= UI_GC_OWN_CLIP;
        } else if (_ui_sysdep_class_level() == 4) {
            Hrgn own = CreateRectRgn(0, 0, 0, 0);
            CombineRgn(own, gc->region, nullptr, RGN_COPY);
            OffsetRgn(own, -o.x, -o.y);
            ExtSelectClipRgn(gc->dc, own, RGN_AND);
            DeleteObject(own);
        }
    } else if (!region) {
        gc->flags &= ~UI_GC_OWN_CLIP;
    }
    if (device)
        DeleteObject(device);
    return 0;
}

int exclude_rect(uiGC* gc, const uiRect* r) {
    ExcludeClipRect(gc->dc, r->x, r->y, r->x + r->width, r->y + r->height);
    return 0;
}

// Objects

int create_bitmap(uiGC* gc, int w, int h, Hbitmap* out) {
    if (depth32(gc)) {
        BitmapInfo info;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_BITFIELDS;
        void* bits = nullptr;
        *out = CreateDIBSection(gc->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (*out)
            surface_add(*out, static_cast<uint8_t*>(bits), w * 4);
    } else {
        *out = CreateCompatibleBitmap(gc->dc, w, h);
    }
    return *out ? 0 : -1;
}

int destroy_bitmap(Hbitmap* b) {
    surface_remove(*b);
    DeleteObject(*b);
    *b = nullptr;
    return 0;
}

int create_brush(uiGC* gc, int32_t colour, int pattern, Hbrush* out) {
    // 8 x 8 stipples, two alternating rows; a set bit shows the background colour.
    static constexpr uint8_t kRows[3][2] = {{0xEE, 0xBB}, {0x55, 0xAA}, {0x11, 0x44}};
    if (pattern >= 1 && pattern <= 3) {
        uint8_t bits[16] = {};
        for (int row = 0; row < 8; ++row)
            bits[row * 2] = kRows[pattern - 1][row % 2];
        const Hbitmap stipple = CreateBitmap(8, 8, 1, 1, bits);
        *out = CreatePatternBrush(stipple);
        DeleteObject(stipple);
    } else {
        *out = CreateSolidBrush(colour_or_foreground(gc, colour));
    }
    return *out ? 0 : -1;
}

int destroy_object(Hgdiobj* h) {
    DeleteObject(*h);
    *h = nullptr;
    return 0;
}

int create_pen(uiGC* gc, int32_t colour, int style, int width, Hpen* out) {
    LogBrush lb;
    lb.lbColor = colour_or_foreground(gc, colour);
    const Dword geometric = PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_JOIN_MITER;
    const Dword s = style == 1 ? PS_ALTERNATE : style == 2 ? geometric | PS_DOT : geometric | PS_SOLID;
    *out = ExtCreatePen(s, style == 1 ? 1 : static_cast<Dword>(std::max(1, width)), &lb, 0, nullptr);
    return *out ? 0 : -1;
}

int set_depth(uiGC* gc, int bits) {
    BitmapDesc d;
    if (!GetObjectW(gc->bitmap, sizeof d, &d))
        return -1;
    gc->depth = bits;
    Hbitmap fresh = nullptr;
    if (d.bmWidth > 0 && d.bmHeight > 0 && gc->dc)
        create_bitmap(gc, d.bmWidth, d.bmHeight, &fresh);
    if (fresh)
        SelectObject(gc->dc, fresh);
    Hbitmap old = gc->bitmap;
    destroy_bitmap(&old);
    gc->bitmap = fresh;
    return 0;
}

// Attributes

int foreground(uiGC* gc, int32_t colour) {
    SetTextColor(gc->dc, color_to_pixel(colour));
    return 0;
}
int foreground_pixel(uiGC* gc, uint32_t pixel) {
    SetTextColor(gc->dc, pixel);
    return 0;
}
int get_foreground(uiGC* gc, uint32_t* out) {
    *out = GetTextColor(gc->dc);
    return 0;
}
int background(uiGC* gc, int32_t colour) {
    SetBkColor(gc->dc, color_to_pixel(colour));
    const bool transparent = colour == 255 || (colour & 0x03000000) == 0x03000000;
    SetBkMode(gc->dc, transparent ? TRANSPARENT : OPAQUE);
    return 0;
}
int background_pixel(uiGC* gc, uint32_t pixel) {
    SetBkColor(gc->dc, pixel);
    return 0;
}
int get_background(uiGC* gc, uint32_t* out) {
    *out = GetBkColor(gc->dc);
    return 0;
}
int raster_mode(uiGC* gc, int mode) {
    static constexpr int kModes[] = {R2_COPYPEN, R2_NOT, R2_MASKPEN, R2_MERGEPEN, R2_XORPEN};
    SetROP2(gc->dc, mode >= 1 && mode <= 4 ? kModes[mode] : R2_COPYPEN);
    return 0;
}
int fill_rule(uiGC* gc, int rule) {
    SetPolyFillMode(gc->dc, rule == 1 ? ALTERNATE : WINDING);
    return 0;
}
int arc_fill(uiGC* gc, int chord) {
    if (chord)
        gc->flags &= ~UI_GC_PIE_ARCS;
    else
        gc->flags |= UI_GC_PIE_ARCS;
    return 0;
}
int arc_direction(uiGC* gc, int ccw) {
    SetArcDirection(gc->dc, ccw ? AD_COUNTERCLOCKWISE : AD_CLOCKWISE);
    return 0;
}

// Drawing

int points(uiGC* gc, int32_t colour, const Point* p, int count) {
    const Colorref c = colour_or_foreground(gc, colour);
    for (int i = 0; i < count; ++i)
        SetPixel(gc->dc, p[i].x, p[i].y, c);
    return 0;
}

int point(uiGC* gc, int32_t colour, int x, int y) {
    const Point p{x, y};
    return points(gc, colour, &p, 1);
}

int line(uiGC* gc, Hpen pen, int x1, int y1, int x2, int y2) {
    if (!alpha_only(pen)) {
        DrawStep step(gc, pen, DrawStep::pen);
        MoveToEx(gc->dc, x1, y1, nullptr);
        LineTo(gc->dc, x2, y2);
    }
    if (depth32(gc))
        alpha_line(gc, alpha_of(pen), x1, y1, x2, y2);
    return 0;
}

int polyline(uiGC* gc, Hpen pen, const Point* p, int count) {
    if (!alpha_only(pen)) {
        DrawStep step(gc, pen, DrawStep::pen);
        Polyline(gc->dc, p, count);
    }
    if (depth32(gc))
        for (int i = 0; i + 1 < count; ++i)
            alpha_line(gc, alpha_of(pen), p[i].x, p[i].y, p[i + 1].x, p[i + 1].y);
    return 0;
}

int closed_outline(uiGC* gc, Hpen pen, const Point* p, int count) {
    if (count < 1)
        return 0;
    if (!alpha_only(pen)) {
        DrawStep step(gc, pen, DrawStep::pen);
        MoveToEx(gc->dc, p[count - 1].x, p[count - 1].y, nullptr);
        for (int i = 0; i < count; ++i)
            LineTo(gc->dc, p[i].x, p[i].y);
    }
    if (depth32(gc))
        for (int i = 0; i < count; ++i) {
            const Point& a = p[i];
            const Point& b = p[(i + 1) % count];
            alpha_line(gc, alpha_of(pen), a.x, a.y, b.x, b.y);
        }
    return 0;
}

int fill_polygon(uiGC* gc, Hbrush brush, const Point* p, int count) {
    DrawStep step(gc, brush, DrawStep::brush);
    Polygon(gc->dc, p, count);
    return 0;
}

int rect_outline(uiGC* gc, Hpen pen, int x, int y, int w, int h) {
    if (!alpha_only(pen)) {
        DrawStep step(gc, pen, DrawStep::pen);
        Rectangle(gc->dc, x, y, x + w, y + h);
    }
    if (depth32(gc))
        alpha_outline(gc, alpha_of(pen), x, y, w, h, 1);
    return 0;
}

int rect_outlines(uiGC* gc, Hpen pen, const uiRect* r, int count) {
    for (int i = 0; i < count; ++i)
        rect_outline(gc, pen, r[i].x, r[i].y, r[i].width, r[i].height);
    return 0;
}

int fill_rects(uiGC* gc, Hbrush brush, const uiRect* r, int count) {
    if (!alpha_only(brush)) {
        DrawStep step(gc, brush, DrawStep::brush);
        for (int i = 0; i < count; ++i)
            Rectangle(gc->dc, r[i].x, r[i].y, r[i].x + r[i].width + 1, r[i].y + r[i].height + 1);
    }
    if (depth32(gc) && count > 0) {
        Hrgn all = CreateRectRgn(0, 0, 0, 0);
        for (int i = 0; i < count; ++i) {
            Hrgn one = CreateRectRgn(r[i].x, r[i].y, r[i].x + r[i].width, r[i].y + r[i].height);
            CombineRgn(all, all, one, RGN_OR);
            DeleteObject(one);
        }
        set_alpha(gc, alpha_of(brush), all);
        DeleteObject(all);
    }
    return 0;
}

int fill_rect(uiGC* gc, Hbrush brush, int x, int y, int w, int h) {
    const uiRect r{x, y, w, h};
    return fill_rects(gc, brush, &r, 1);
}

int ellipse_outline(uiGC* gc, Hpen pen, const uiRect* r) {
    DrawStep step(gc, pen, DrawStep::pen);
    const int ex = r->x + r->width, ey = r->y + r->height / 2;
    Arc(gc->dc, r->x, r->y, r->x + r->width, r->y + r->height, ex, ey, ex, ey);
    return 0;
}

int ellipse_outlines(uiGC* gc, Hpen pen, const uiRect* r, int count) {
    for (int i = 0; i < count; ++i)
        ellipse_outline(gc, pen, &r[i]);
    return 0;
}

int fill_ellipses(uiGC* gc, Hbrush brush, const uiRect* r, int count) {
    if (!alpha_only(brush)) {
        DrawStep step(gc, brush, DrawStep::brush);
        for (int i = 0; i < count; ++i)
            Ellipse(gc->dc, r[i].x, r[i].y, r[i].x + r[i].width, r[i].y + r[i].height);
    }
    if (depth32(gc) && count > 0) {
        Hrgn all = CreateRectRgn(0, 0, 0, 0);
        for (int i = 0; i < count; ++i) {
            Hrgn one = CreateEllipticRgn(r[i].x, r[i].y, r[i].x + r[i].width, r[i].y + r[i].height);
            CombineRgn(all, all, one, RGN_OR);
            DeleteObject(one);
        }
        set_alpha(gc, alpha_of(brush), all);
        DeleteObject(all);
    }
    return 0;
}

int fill_ellipse(uiGC* gc, Hbrush brush, const uiRect* r) {
    return fill_ellipses(gc, brush, r, 1);
}

int arcs(uiGC* gc, Hpen pen, const uiArc* a, int count) {
    DrawStep step(gc, pen, DrawStep::pen);
    for (int i = 0; i < count; ++i)
        Arc(gc->dc, a[i].x, a[i].y, a[i].x + a[i].width, a[i].y + a[i].height, a[i].x1, a[i].y1, a[i].x2,
            a[i].y2);
    return 0;
}

int fill_arcs(uiGC* gc, Hbrush brush, const uiArc* a, int count) {
    const bool pies = gc->flags & UI_GC_PIE_ARCS;
    if (!alpha_only(brush)) {
        DrawStep step(gc, brush, DrawStep::brush);
        for (int i = 0; i < count; ++i) {
            auto figure = pies ? Pie : Chord;
            figure(gc->dc, a[i].x, a[i].y, a[i].x + a[i].width, a[i].y + a[i].height, a[i].x1, a[i].y1,
                   a[i].x2, a[i].y2);
        }
    }
    if (depth32(gc) && count > 0) {
        const bool ccw = GetArcDirection(gc->dc) == AD_COUNTERCLOCKWISE;
        Hrgn all = CreateRectRgn(0, 0, 0, 0);
        for (int i = 0; i < count; ++i) {
            Hrgn one = nullptr;
            if (arc_region(&a[i], pies ? 0 : 1, ccw ? 1 : 0, &one) == 0) {
                CombineRgn(all, all, one, RGN_OR);
                DeleteObject(one);
            }
        }
        set_alpha(gc, alpha_of(brush), all);
        DeleteObject(all);
    }
    return 0;
}

int thick_rect(uiGC* gc, Hpen pen, const uiRect* r, int n) {
    if (!alpha_only(pen)) {
        DrawStep step(gc, pen, DrawStep::pen);
        for (int i = 0; i < n; ++i)
            Rectangle(gc->dc, r->x + i, r->y + i, r->x + r->width - i, r->y + r->height - i);
    }
    if (depth32(gc))
        alpha_outline(gc, alpha_of(pen), r->x, r->y, r->width, r->height, n);
    return 0;
}

int focus_rect(uiGC* gc, const uiRect* r) {
    const Colorref text = SetTextColor(gc->dc, rgb(0, 0, 0));
    const Colorref bk = SetBkColor(gc->dc, rgb(255, 255, 255));
    const Rect q{r->x, r->y, r->x + r->width, r->y + r->height};
    DrawFocusRect(gc->dc, &q);
    SetTextColor(gc->dc, text);
    SetBkColor(gc->dc, bk);
    return 0;
}

int fill_region(uiGC* gc, Hbrush brush, Hrgn region) {
    if (!alpha_only(brush)) {
        if (!brush) {
            SetDCBrushColor(gc->dc, GetTextColor(gc->dc));
            brush = GetStockObject(DC_BRUSH);
        }
        FillRgn(gc->dc, region, brush);
    }
    if (depth32(gc))
        set_alpha(gc, alpha_of(brush), region);
    return 0;
}

int invert_rect(uiGC* gc, const uiRect* r) {
    const Rect q{r->x, r->y, r->x + r->width, r->y + r->height};
    InvertRect(gc->dc, &q);
    return 0;
}

int invert_region(uiGC* gc, Hrgn region) {
    InvertRgn(gc->dc, region);
    return 0;
}

int gradient(uiGC* gc, const uiRect* r, Hrgn region, int vertical, int32_t colour1, int32_t colour2) {
    ClipKeeper keep(gc->dc);
    if (region)
        keep.intersect(gc, region);
    if (gc->region)
        keep.intersect(gc, gc->region);
    const Colorref c1 = color_to_pixel(colour1), c2 = color_to_pixel(colour2);
    auto vertex = [](int x, int y, Colorref c) {
        return TriVertex{x,
                         y,
                         static_cast<uint16_t>((c & 0xFF) << 8),
                         static_cast<uint16_t>(((c >> 8) & 0xFF) << 8),
                         static_cast<uint16_t>(((c >> 16) & 0xFF) << 8),
                         0};
    };
    const TriVertex v[2] = {vertex(r->x, r->y, c1), vertex(r->x + r->width, r->y + r->height, c2)};
    const GradientRect mesh{0, 1};
    if (!GradientFill(gc->dc, v, 2, &mesh, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H)) {
        if (r->width < 0 || r->height < 0)
            return -1;
        // A strip of the colours as a pattern brush over the rectangle.
        const int n = vertical ? r->height : r->width;
        Hbitmap strip = nullptr;
        create_bitmap(gc, vertical ? 1 : r->width, vertical ? r->height : 1, &strip);
        if (strip) {
            uiGC strip_gc{};
            compatible(gc, strip, 0, &strip_gc);
            for (int i = 0; i < n; ++i) {
                const int64_t t = static_cast<int64_t>(i) * 65535 / std::max(n - 1, 1);
                Colorref c = 0;
                for (int k = 0; k < 3; ++k) {
                    const int64_t a = (c1 >> (8 * k)) & 0xFF, b = (c2 >> (8 * k)) & 0xFF;
                    c |= static_cast<Colorref>((b * t + a * (65535 - t)) / 65535) << (8 * k);
                }
                SetPixel(strip_gc.dc, vertical ? 0 : i, vertical ? i : 0, c);
            }
            release_compatible(&strip_gc, 0);
            Hbrush brush = CreatePatternBrush(strip);
            Point origin;
            const Point o = window_origin(gc);
            SetBrushOrgEx(gc->dc, r->x - o.x, r->y - o.y, &origin);
            const Hgdiobj old = SelectObject(gc->dc, brush);
            PatBlt(gc->dc, r->x, r->y, r->width, r->height, PATCOPY);
            SelectObject(gc->dc, old);
            SetBrushOrgEx(gc->dc, origin.x, origin.y, nullptr);
            DeleteObject(brush);
            destroy_bitmap(&strip);
        }
    }
    if (depth32(gc)) {
        Hrgn area = CreateRectRgn(r->x, r->y, r->x + r->width, r->y + r->height);
        if (region)
            CombineRgn(area, area, region, RGN_AND);
        set_alpha(gc, 255, area);
        DeleteObject(area);
    }
    return 0;
}

} // namespace

UiGfxDriverTable gdi_driver_row() {
    UiGfxDriverTable t;
    t.open_window = open_window;
    t.release_window = release_window;
    t.wrap_dc = wrap_dc;
    t.compatible = compatible;
    t.release_compatible = release_compatible;
    t.open_expose = open_expose;
    t.close_expose = close_expose;
    t.window_size = window_size;
    t.set_origin = set_origin;
    t.copy_area = copy_area;
    t.stretch_copy = stretch_copy;
    t.masked_copy = masked_copy;
    t.alpha_blend = alpha_blend;
    t.rect_region = rect_region;
    t.polygon_region = polygon_region;
    t.ellipse_region = ellipse_region;
    t.arc_region = arc_region;
    t.destroy_region = destroy_region;
    t.region_box = region_box;
    t.region_rects = region_rects;
    t.offset_region = offset_region;
    t.combine = combine;
    t.child_windows = child_windows;
    t.rect_in_region = rect_in_region;
    t.clip_rects = clip_rects;
    t.clip_region = clip_region;
    t.exclude_rect = exclude_rect;
    t.create_bitmap = create_bitmap;
    t.destroy_bitmap = destroy_bitmap;
    t.create_brush = create_brush;
    t.destroy_brush = destroy_object;
    t.create_pen = create_pen;
    t.destroy_pen = destroy_object;
    t.set_depth = set_depth;
    t.foreground = foreground;
    t.foreground_pixel = foreground_pixel;
    t.get_foreground = get_foreground;
    t.background = background;
    t.background_pixel = background_pixel;
    t.get_background = get_background;
    t.raster_mode = raster_mode;
    t.fill_rule = fill_rule;
    t.arc_fill = arc_fill;
    t.arc_direction = arc_direction;
    t.point = point;
    t.points = points;
    t.line = line;
    t.polyline = polyline;
    t.closed_outline = closed_outline;
    t.fill_polygon = fill_polygon;
    t.rect_outline = rect_outline;
    t.rect_outlines = rect_outlines;
    t.fill_rect = fill_rect;
    t.fill_rects = fill_rects;
    t.ellipse_outline = ellipse_outline;
    t.ellipse_outlines = ellipse_outlines;
    t.fill_ellipse = fill_ellipse;
    t.fill_ellipses = fill_ellipses;
    t.arcs = arcs;
    t.fill_arcs = fill_arcs;
    t.thick_rect = thick_rect;
    t.focus_rect = focus_rect;
    t.fill_region = fill_region;
    t.invert_rect = invert_rect;
    t.invert_region = invert_region;
    t.gradient = gradient;
    t.layered_buffer = layered_buffer;
    t.window_alpha = window_alpha;
    t.fade = fade;
    return t;
}

} // namespace ui_gfx_detail
