// The drawing calls: argument checks, new contexts from the template, and the few flows with logic of
// their own (buffered, offscreen and compatible contexts, the solid gradient); everything else goes
// to the driver row of the display level.
#include "ui/events/settings/colors.h"
#include "ui/graphics/draw/driver.h"
#include "ui/graphics/draw/transitions.h"
#include "ui/kernel/kernel.h"

#include <vector>

using namespace ui_gfx_detail;

namespace ui_gfx_detail {

const UiGfxDriverTable& driver() {
    static const UiGfxDriverTable none;
    static const UiGfxDriverTable gdi = gdi_driver_row();
    return _ui_sysdep_level() == 2 ? gdi : none;
}

} // namespace ui_gfx_detail

namespace {

uiGC fresh() {
    uiGC gc{};
    gc.scale_x = 1.0;
    gc.scale_y = 1.0;
    return gc;
}

bool drawable(const uiGC* gc) {
    return gc && gc->dc;
}

bool sized(const uiGC* gc, int w, int h) {
    return drawable(gc) && w > 0 && h > 0;
}

} // namespace

int _ui_gfx_get_gc(Hwnd window, int over_children, uiGC* out) {
    if (!out)
        return -1;
    *out = fresh();
    if (over_children)
        out->flags |= UI_GC_OVER_CHILDREN;
    return driver().open_window(window, out);
}

int _ui_gfx_release_gc(uiGC* gc) {
    if (!gc)
        return -1;
    if (!gc->dc || (gc->flags & UI_GC_PASS_THROUGH))
        return 0;
    if (gc->saved_dc) {
        // A buffered context: rebuild the window context, copy the buffer back, drop the buffer.
        uiGC window = *gc;
        window.dc = static_cast<Hdc>(gc->saved_dc);
        window.bitmap = gc->saved_bitmap;
        window.depth = gc->saved_depth;
        window.region = nullptr;
        window.origin_x = window.origin_y = 0;
        window.flags &= ~UI_GC_OWNS_BITMAP;
        gc->saved_dc = nullptr;
        gc->saved_bitmap = nullptr;
        if (window.rect.width <= 0 || window.rect.height <= 0)
            driver().window_size(window.window, &window.rect);
        const uiRect r = window.rect;
        if (r.x || r.y)
            _ui_gfx_set_origin(gc, 0, 0);
        // A cross-fade running on exactly this area takes the buffer as its new look.
        if (uiGC* look = _ui_gfx_transition_new_look(window.window, &r))
            driver().copy_area(look, 0, 0, r.width, r.height, gc, 0, 0, 0);
        else if (r.width > 0 && r.height > 0)
            driver().copy_area(&window, r.x, r.y, r.width, r.height, gc, 0, 0, 0);
        const uint32_t opened = gc->flags & UI_GC_OPENED_WINDOW;
        _ui_gfx_destroy_offscreen_gc(gc);
        if (opened)
            return driver().release_window(&window);
        return 0;
    }
    return driver().release_window(gc);
}

int _ui_gfx_begin_paint(Hwnd window, uiPaint* paint, uiGC* out) {
    if (!out)
        return -1;
    *out = fresh();
    return driver().open_expose(window, paint, out);
}

int _ui_gfx_end_paint(Hwnd, uiPaint*, uiGC* gc) {
    return gc ? driver().close_expose(gc) : -1;
}

int _ui_gfx_wrap_dc(Hwnd window, Hdc dc, uiGC* out) {
    if (!out)
        return -1;
    *out = fresh();
    return driver().wrap_dc(window, dc, out);
}

int _ui_gfx_get_buffered_gc(Hwnd window, uiGC* window_gc, uiGC* out) {
    if (!out)
        return -1;
    *out = fresh();
    uiGC opened = fresh();
    bool opened_here = false;
    if (!window_gc) {
        if (driver().open_window(window, &opened) != 0)
            return -1;
        window_gc = &opened;
        opened_here = true;
    }
    if (window_gc->rect.width <= 0 || window_gc->rect.height <= 0)
        driver().window_size(window_gc->window, &window_gc->rect);
    const uiRect r = window_gc->rect;
    if (_ui_sysdep_class_level() == 4 || !window_gc->dc) {
        *out = *window_gc;
        out->flags |= UI_GC_PASS_THROUGH;
        if (opened_here)
            out->flags = (out->flags & ~UI_GC_PASS_THROUGH) | UI_GC_OPENED_WINDOW;
        return 0;
    }
    if (const int rc = _ui_gfx_create_offscreen_gc(window_gc, r.width, r.height, out); rc != 0) {
        if (opened_here)
            driver().release_window(&opened);
        return rc;
    }
    out->saved_dc = window_gc->dc;
    out->saved_bitmap = window_gc->bitmap;
    out->saved_depth = window_gc->depth;
    out->window = window_gc->window;
    if (opened_here)
        out->flags |= UI_GC_OPENED_WINDOW;
    if (r.x || r.y) {
        out->rect.x = r.x;
        out->rect.y = r.y;
        _ui_gfx_set_origin(out, r.x, r.y);
    }
    _ui_gfx_child_region(&out->region, out->region, out->window, 1, 1);
    return 0;
}

int _ui_gfx_create_offscreen_gc(uiGC* gc, int width, int height, uiGC* out) {
    if (!gc || !out)
        return -1;
    if (driver().native_offscreen(gc, width, height, out) == 0)
        return 0;
    if (!gc->dc) {
        *out = *gc;
        out->flags |= UI_GC_PASS_THROUGH;
        return -1;
    }
    Hbitmap bitmap = _ui_gfx_create_bitmap(gc, width, height);
    if (!bitmap)
        return -1;
    *out = *gc;
    out->paint = nullptr;
    out->region = nullptr;
    out->saved_dc = nullptr;
    out->saved_bitmap = nullptr;
    if (driver().compatible(gc, bitmap, 0, out) != 0) {
        _ui_gfx_destroy_bitmap(&bitmap);
        return -1;
    }
    out->origin_x = out->origin_y = 0;
    out->flags = (out->flags & ~UI_GC_PRESERVE) | UI_GC_OWNS_BITMAP;
    out->rect = {0, 0, width, height};
    out->region = _ui_gfx_create_rect_region(&out->rect);
    return 0;
}

int _ui_gfx_destroy_offscreen_gc(uiGC* gc) {
    if (!gc)
        return -1;
    if (!gc->dc)
        return 0;
    _ui_gfx_destroy_region(&gc->region);
    const bool owns = gc->flags & UI_GC_OWNS_BITMAP;
    Hbitmap bitmap = gc->bitmap;
    const int rc = driver().release_compatible(gc, 0);
    if (owns)
        _ui_gfx_destroy_bitmap(&bitmap);
    return rc;
}

int _ui_gfx_create_compatible_gc(uiGC* gc, Hbitmap bitmap, uiGC* out) {
    if (!gc || !out)
        return -1;
    *out = *gc;
    out->flags &= ~(UI_GC_OWNS_BITMAP | UI_GC_PRESERVE);
    out->origin_x = out->origin_y = 0;
    out->region = nullptr;
    if (!gc->dc)
        return -1;
    return driver().compatible(gc, bitmap, 0, out);
}

int _ui_gfx_get_size(uiGC* gc, uiRect* out) {
    if (!gc || !out)
        return -1;
    if (gc->rect.width <= 0 || gc->rect.height <= 0)
        driver().window_size(gc->window, &gc->rect);
    *out = gc->rect;
    return 0;
}

Hbitmap _ui_gfx_get_bitmap(uiGC* gc) {
    if (!drawable(gc) || !gc->bitmap)
        return nullptr;
    Hbitmap out = nullptr;
    if (driver().take_bitmap(gc, &out) != 0)
        return nullptr;
    gc->flags &= ~UI_GC_OWNS_BITMAP;
    return out;
}

int _ui_gfx_set_depth(uiGC* gc, int bits) {
    if (!drawable(gc))
        return -1;
    if (gc->depth == bits)
        return 0;
    if (!gc->bitmap)
        return -1;
    if (bits != 1 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return -1;
    return driver().set_depth(gc, bits);
}

int _ui_gfx_set_origin(uiGC* gc, int x, int y) {
    return drawable(gc) ? driver().set_origin(gc, x, y) : -1;
}

int _ui_gfx_set_foreground(uiGC* gc, int32_t value) {
    return drawable(gc) ? driver().foreground(gc, value) : -1;
}
int _ui_gfx_set_foreground_pixel(uiGC* gc, uint32_t value) {
    return drawable(gc) ? driver().foreground_pixel(gc, value) : -1;
}
int _ui_gfx_set_background(uiGC* gc, int32_t value) {
    return drawable(gc) ? driver().background(gc, value) : -1;
}
int _ui_gfx_set_background_pixel(uiGC* gc, uint32_t value) {
    return drawable(gc) ? driver().background_pixel(gc, value) : -1;
}
int _ui_gfx_set_mode(uiGC* gc, int value) {
    return drawable(gc) ? driver().raster_mode(gc, value) : -1;
}
int _ui_gfx_set_fill_rule(uiGC* gc, int value) {
    return drawable(gc) ? driver().fill_rule(gc, value) : -1;
}
int _ui_gfx_set_arc_fill_mode(uiGC* gc, int value) {
    return drawable(gc) ? driver().arc_fill(gc, value) : -1;
}
int _ui_gfx_set_arc_direction(uiGC* gc, int value) {
    return drawable(gc) ? driver().arc_direction(gc, value) : -1;
}

uint32_t _ui_gfx_get_foreground(uiGC* gc) {
    uint32_t pixel = 0;
    if (drawable(gc))
        driver().get_foreground(gc, &pixel);
    return pixel;
}

uint32_t _ui_gfx_get_background(uiGC* gc) {
    uint32_t pixel = 0;
    if (drawable(gc))
        driver().get_background(gc, &pixel);
    return pixel;
}

int _ui_gfx_set_clip_rects(uiGC* gc, const uiRect* rects, int count) {
    return drawable(gc) ? driver().clip_rects(gc, rects, count) : -1;
}

int _ui_gfx_set_clip_region(uiGC* gc, Hrgn region, int mode) {
    return drawable(gc) ? driver().clip_region(gc, region, mode) : -1;
}

int _ui_gfx_and_logical_clip(const uiGC* gc, Hrgn region) {
    if (gc == nullptr || gc->dc == nullptr || region == nullptr)
        return -1;
    Hrgn device = plat::win::CreateRectRgn(0, 0, 0, 0);
    plat::win::CombineRgn(device, region, nullptr, plat::win::RGN_COPY);
    plat::win::OffsetRgn(device, gc->origin_x, gc->origin_y);
    plat::win::ExtSelectClipRgn(gc->dc, device, plat::win::RGN_AND);
    plat::win::DeleteObject(device);
    return 0;
}

int _ui_gfx_draw_points(uiGC* gc, int32_t colour, const Point* points, int count) {
    return drawable(gc) ? driver().points(gc, colour, points, count) : -1;
}
int _ui_gfx_draw_line(uiGC* gc, uiPen pen, int x1, int y1, int x2, int y2) {
    return drawable(gc) ? driver().line(gc, pen, x1, y1, x2, y2) : -1;
}
int _ui_gfx_draw_polyline(uiGC* gc, uiPen pen, const Point* points, int count) {
    return drawable(gc) ? driver().polyline(gc, pen, points, count) : -1;
}
int _ui_gfx_draw_polygon(uiGC* gc, uiPen pen, const Point* points, int count) {
    return drawable(gc) ? driver().closed_outline(gc, pen, points, count) : -1;
}
int _ui_gfx_draw_rect(uiGC* gc, uiPen pen, const uiRect* rects, int count) {
    return drawable(gc) ? driver().rect_outlines(gc, pen, rects, count) : -1;
}
int _ui_gfx_draw_ellipse(uiGC* gc, uiPen pen, const uiRect* rects, int count) {
    return drawable(gc) ? driver().ellipse_outlines(gc, pen, rects, count) : -1;
}
int _ui_gfx_draw_arc(uiGC* gc, uiPen pen, const uiArc* arcs, int count) {
    return drawable(gc) ? driver().arcs(gc, pen, arcs, count) : -1;
}
int _ui_gfx_draw_focus_rect(uiGC* gc, const uiRect* rect) {
    if (!rect || !sized(gc, rect->width, rect->height))
        return 0;
    return driver().focus_rect(gc, rect);
}
int _ui_gfx_fill_rect(uiGC* gc, uiBrush brush, int x, int y, int width, int height) {
    return sized(gc, width, height) ? driver().fill_rect(gc, brush, x, y, width, height) : 0;
}
int _ui_gfx_fill_rects(uiGC* gc, uiBrush brush, const uiRect* rects, int count) {
    return drawable(gc) ? driver().fill_rects(gc, brush, rects, count) : -1;
}
int _ui_gfx_fill_polygon(uiGC* gc, uiBrush brush, const Point* points, int count) {
    return drawable(gc) ? driver().fill_polygon(gc, brush, points, count) : -1;
}
int _ui_gfx_fill_ellipse(uiGC* gc, uiBrush brush, const uiRect* rects, int count) {
    return drawable(gc) ? driver().fill_ellipses(gc, brush, rects, count) : -1;
}
int _ui_gfx_fill_arc(uiGC* gc, uiBrush brush, const uiArc* arcs, int count) {
    return drawable(gc) ? driver().fill_arcs(gc, brush, arcs, count) : -1;
}
int _ui_gfx_fill_region(uiGC* gc, uiBrush brush, Hrgn region) {
    return drawable(gc) ? driver().fill_region(gc, brush, region) : -1;
}
int _ui_gfx_invert_rect(uiGC* gc, const uiRect* rect) {
    if (!rect || !sized(gc, rect->width, rect->height))
        return 0;
    return driver().invert_rect(gc, rect);
}
int _ui_gfx_invert_region(uiGC* gc, Hrgn region) {
    return drawable(gc) ? driver().invert_region(gc, region) : -1;
}

int _ui_gfx_fill_gradient(uiGC* gc, const uiRect* rect, Hrgn region, int vertical, int32_t colour1,
                          int32_t colour2) {
    if (!rect || rect->width <= 0 || rect->height <= 0 || !drawable(gc))
        return -1;
    // Compared as RGB, so that an index and its own colour fill solid.
    for (int32_t* colour : {&colour1, &colour2}) {
        int32_t rgb = 0;
        if ((*colour & UI_COLOR_RGB) == 0 && _ui_get_color_by_index(*colour, &rgb) == 0)
            *colour = rgb;
    }
    if (colour1 != colour2)
        return driver().gradient(gc, rect, region, vertical, colour1, colour2);
    // One colour: a solid fill in the foreground, restored afterwards.
    const uint32_t saved = _ui_gfx_get_foreground(gc);
    driver().foreground(gc, colour1);
    if (!region) {
        driver().fill_rect(gc, nullptr, rect->x, rect->y, rect->width, rect->height);
    } else {
        Hrgn part = _ui_gfx_create_rect_region(rect);
        _ui_gfx_combine_region(&part, part, region, 2);
        const int n = _ui_gfx_get_region_rects(part, nullptr);
        if (n > 0) {
            std::vector<uiRect> rects(static_cast<size_t>(n));
            _ui_gfx_get_region_rects(part, rects.data());
            driver().fill_rects(gc, nullptr, rects.data(), n);
        }
        _ui_gfx_destroy_region(&part);
    }
    driver().foreground_pixel(gc, saved);
    return 0;
}

int _ui_gfx_copy_area(uiGC* dst, int dx, int dy, int width, int height, uiGC* src, int sx, int sy, int mode) {
    if (!sized(dst, width, height) || !drawable(src))
        return 0;
    return driver().copy_area(dst, dx, dy, width, height, src, sx, sy, mode);
}

int _ui_gfx_masked_copy(uiGC* dst, int dx, int dy, int width, int height, uiGC* src, int sx, int sy,
                        Hbitmap mask, int mx, int my, int mode) {
    if (!sized(dst, width, height) || !drawable(src))
        return 0;
    if (!mask)
        return driver().copy_area(dst, dx, dy, width, height, src, sx, sy, mode);
    return driver().masked_copy(dst, dx, dy, width, height, src, sx, sy, mask, mx, my, mode);
}

int _ui_gfx_alpha_blend(uiGC* dst, int dx, int dy, int dwidth, int dheight, uiGC* src, int sx, int sy,
                        int swidth, int sheight, int alpha, int ignore_source_alpha) {
    if (alpha <= 0 || !dwidth || !dheight || !swidth || !sheight || !drawable(dst) || !src)
        return 0;
    return driver().alpha_blend(dst, dx, dy, dwidth, dheight, src, sx, sy, swidth, sheight, alpha,
                                ignore_source_alpha);
}

Hbitmap _ui_gfx_create_bitmap(uiGC* gc, int width, int height) {
    Hbitmap out = nullptr;
    if (drawable(gc) && width > 0 && height > 0)
        driver().create_bitmap(gc, width, height, &out);
    return out;
}

void _ui_gfx_destroy_bitmap(Hbitmap* bitmap) {
    if (bitmap && *bitmap)
        driver().destroy_bitmap(bitmap);
}

uiBrush _ui_gfx_create_brush(uiGC* gc, int32_t colour, int pattern) {
    uiBrush out = nullptr;
    if (drawable(gc))
        driver().create_brush(gc, colour, pattern, &out);
    return out;
}

void _ui_gfx_destroy_brush(uiBrush* brush) {
    if (brush && *brush)
        driver().destroy_brush(brush);
}

uiPen _ui_gfx_create_pen(uiGC* gc, int32_t colour, int style, int width) {
    uiPen out = nullptr;
    if (drawable(gc))
        driver().create_pen(gc, colour, style, width, &out);
    return out;
}

void _ui_gfx_destroy_pen(uiPen* pen) {
    if (pen && *pen)
        driver().destroy_pen(pen);
}

Hrgn _ui_gfx_create_rect_region(const uiRect* rect) {
    Hrgn out = nullptr;
    if (rect)
        driver().rect_region(rect, &out);
    return out;
}

Hrgn _ui_gfx_create_ellipse_region(const uiRect* rect) {
    Hrgn out = nullptr;
    if (rect)
        driver().ellipse_region(rect, &out);
    return out;
}

Hrgn _ui_gfx_create_polygon_region(const Point* points, int count, int rule) {
    Hrgn out = nullptr;
    if (points)
        driver().polygon_region(points, count, rule, &out);
    return out;
}

Hrgn _ui_gfx_create_arc_region(const uiArc* arc, int chord, int counter_clockwise) {
    Hrgn out = nullptr;
    if (arc)
        driver().arc_region(arc, chord, counter_clockwise, &out);
    return out;
}

Hrgn _ui_gfx_create_region_copy(Hrgn region) {
    const uiRect empty{0, 0, 0, 0};
    Hrgn out = _ui_gfx_create_rect_region(&empty);
    if (out && region)
        driver().combine(&out, region, nullptr, 0);
    return out;
}

void _ui_gfx_destroy_region(Hrgn* region) {
    if (region && *region)
        driver().destroy_region(region);
}

int _ui_gfx_combine_region(Hrgn* target, Hrgn a, Hrgn b, int mode) {
    return target ? driver().combine(target, a, b, mode) : -1;
}

int _ui_gfx_combine_region_rect(Hrgn* target, const uiRect* rect, int mode) {
    if (!target || !rect)
        return -1;
    Hrgn temporary = _ui_gfx_create_rect_region(rect);
    const int rc = mode == 0 ? driver().combine(target, temporary, nullptr, 0)
                             : driver().combine(target, *target, temporary, mode);
    _ui_gfx_destroy_region(&temporary);
    return rc;
}

int _ui_gfx_child_region(Hrgn* target, Hrgn region, Hwnd window, int mode, int flag) {
    if (!target)
        return -1;
    const int rc = driver().child_windows(target, region, window, mode, flag);
    if (rc != 0 && region && region != *target)
        driver().combine(target, region, nullptr, 0);
    return rc;
}

int _ui_gfx_offset_region(Hrgn region, int dx, int dy) {
    return driver().offset_region(region, dx, dy);
}

int _ui_gfx_get_region_box(Hrgn region, uiRect* out) {
    return out ? driver().region_box(region, out) : -1;
}

int _ui_gfx_get_region_rects(Hrgn region, uiRect* out) {
    int count = 0;
    return driver().region_rects(region, &count, out) == 0 ? count : -1;
}

int _ui_gfx_rect_in_region(Hrgn region, const uiRect* rect) {
    return rect && driver().rect_in_region(region, rect) == 0 ? 1 : 0;
}
