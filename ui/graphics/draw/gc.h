// Graphics contexts and the portable drawing calls of the dialog toolkit. Every call checks its
// arguments and forwards to the graphics driver of the current display level; without a display
// every call fails quietly.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/user.h"

#include <cstdint>

struct uiRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// An ellipse's rectangle and the two rays that bound an arc of it.
struct uiArc {
    int32_t x, y, width, height;
    int32_t x1, y1, x2, y2;
};

// The paint record of an expose context.
using uiPaint = plat::win::PaintStruct;

struct uiGC {
    plat::win::Hdc dc;
    plat::win::Hwnd window;
    void* view;
    uiPaint* paint;
    plat::win::Hbitmap bitmap;
    plat::win::Hrgn region;
    // A buffered context: the window context's dc; a transition context: its own address.
    void* saved_dc;
    plat::win::Hbitmap saved_bitmap;
    int32_t saved_depth;
    int32_t origin_x;
    int32_t origin_y;
    uiRect rect;
    int32_t depth;
    double scale_x;
    double scale_y;
    uint32_t flags;
};

// Context flags.
inline constexpr uint32_t UI_GC_OVER_CHILDREN = 0x1;
inline constexpr uint32_t UI_GC_OWNS_BITMAP = 0x2;
inline constexpr uint32_t UI_GC_PRESERVE = 0x4;
inline constexpr uint32_t UI_GC_PIE_ARCS = 0x200;
inline constexpr uint32_t UI_GC_OWN_CLIP = 0x800;
inline constexpr uint32_t UI_GC_OPENED_WINDOW = 0x1000;
inline constexpr uint32_t UI_GC_PASS_THROUGH = 0x2000;

// A pen or brush argument: 0 draws in the foreground colour, 1 to 255 only gives the covered pixels
// of a 32-bit surface that alpha, anything else is a handle.
using uiPen = plat::win::Hpen;
using uiBrush = plat::win::Hbrush;
inline uiBrush ui_gfx_alpha_value(uint8_t alpha) {
    return reinterpret_cast<uiBrush>(static_cast<uintptr_t>(alpha));
}

// Contexts
int _ui_gfx_get_gc(plat::win::Hwnd window, int over_children, uiGC* out);
int _ui_gfx_release_gc(uiGC* gc);
int _ui_gfx_begin_paint(plat::win::Hwnd window, uiPaint* paint, uiGC* out);
int _ui_gfx_end_paint(plat::win::Hwnd window, uiPaint* paint, uiGC* gc);
int _ui_gfx_wrap_dc(plat::win::Hwnd window, plat::win::Hdc dc, uiGC* out);
int _ui_gfx_get_buffered_gc(plat::win::Hwnd window, uiGC* window_gc, uiGC* out);
int _ui_gfx_create_offscreen_gc(uiGC* gc, int width, int height, uiGC* out);
int _ui_gfx_destroy_offscreen_gc(uiGC* gc);
int _ui_gfx_create_compatible_gc(uiGC* gc, plat::win::Hbitmap bitmap, uiGC* out);
int _ui_gfx_get_size(uiGC* gc, uiRect* out);
plat::win::Hbitmap _ui_gfx_get_bitmap(uiGC* gc);
int _ui_gfx_set_depth(uiGC* gc, int bits);
int _ui_gfx_set_origin(uiGC* gc, int x, int y);

// Attributes; colours are toolkit colours (RGB with bit 24 set), pixels native values.
int _ui_gfx_set_foreground(uiGC* gc, int32_t colour);
int _ui_gfx_set_foreground_pixel(uiGC* gc, uint32_t pixel);
uint32_t _ui_gfx_get_foreground(uiGC* gc);
int _ui_gfx_set_background(uiGC* gc, int32_t colour);
int _ui_gfx_set_background_pixel(uiGC* gc, uint32_t pixel);
uint32_t _ui_gfx_get_background(uiGC* gc);
int _ui_gfx_set_mode(uiGC* gc, int mode);
int _ui_gfx_set_fill_rule(uiGC* gc, int rule);
int _ui_gfx_set_arc_fill_mode(uiGC* gc, int chord);
int _ui_gfx_set_arc_direction(uiGC* gc, int counter_clockwise);
int _ui_gfx_set_clip_rects(uiGC* gc, const uiRect* rects, int count);
int _ui_gfx_set_clip_region(uiGC* gc, plat::win::Hrgn region, int mode);
// Narrows the device clip of a drawing call by a region of the context's logical space (the context's
// own region and the clips that the style and image layers pass are logical; the device clip is not).
int _ui_gfx_and_logical_clip(const uiGC* gc, plat::win::Hrgn region);

// Drawing; points are pairs of 32-bit x, y.
int _ui_gfx_draw_points(uiGC* gc, int32_t colour, const plat::win::Point* points, int count);
int _ui_gfx_draw_line(uiGC* gc, uiPen pen, int x1, int y1, int x2, int y2);
int _ui_gfx_draw_polyline(uiGC* gc, uiPen pen, const plat::win::Point* points, int count);
int _ui_gfx_draw_polygon(uiGC* gc, uiPen pen, const plat::win::Point* points, int count);
int _ui_gfx_draw_rect(uiGC* gc, uiPen pen, const uiRect* rects, int count);
int _ui_gfx_draw_ellipse(uiGC* gc, uiPen pen, const uiRect* rects, int count);
int _ui_gfx_draw_arc(uiGC* gc, uiPen pen, const uiArc* arcs, int count);
int _ui_gfx_draw_focus_rect(uiGC* gc, const uiRect* rect);
int _ui_gfx_fill_rect(uiGC* gc, uiBrush brush, int x, int y, int width, int height);
int _ui_gfx_fill_rects(uiGC* gc, uiBrush brush, const uiRect* rects, int count);
int _ui_gfx_fill_polygon(uiGC* gc, uiBrush brush, const plat::win::Point* points, int count);
int _ui_gfx_fill_ellipse(uiGC* gc, uiBrush brush, const uiRect* rects, int count);
int _ui_gfx_fill_arc(uiGC* gc, uiBrush brush, const uiArc* arcs, int count);
int _ui_gfx_fill_region(uiGC* gc, uiBrush brush, plat::win::Hrgn region);
int _ui_gfx_invert_rect(uiGC* gc, const uiRect* rect);
int _ui_gfx_invert_region(uiGC* gc, plat::win::Hrgn region);
int _ui_gfx_fill_gradient(uiGC* gc, const uiRect* rect, plat::win::Hrgn region, int vertical, int32_t colour1,
                          int32_t colour2);
// Copy modes: 0 copy, 1 inverted copy, 2 and, 3 or, 4 xor.
int _ui_gfx_copy_area(uiGC* dst, int dx, int dy, int width, int height, uiGC* src, int sx, int sy, int mode);
int _ui_gfx_masked_copy(uiGC* dst, int dx, int dy, int width, int height, uiGC* src, int sx, int sy,
                        plat::win::Hbitmap mask, int mx, int my, int mode);
int _ui_gfx_alpha_blend(uiGC* dst, int dx, int dy, int dwidth, int dheight, uiGC* src, int sx, int sy,
                        int swidth, int sheight, int alpha, int ignore_source_alpha);

// Objects; a destroy takes the handle's address, does nothing for null and clears it.
plat::win::Hbitmap _ui_gfx_create_bitmap(uiGC* gc, int width, int height);
void _ui_gfx_destroy_bitmap(plat::win::Hbitmap* bitmap);
// Patterns 1, 2 and 3 are stipples of 25, 50 and 75 per cent foreground; anything else is solid.
uiBrush _ui_gfx_create_brush(uiGC* gc, int32_t colour, int pattern);
void _ui_gfx_destroy_brush(uiBrush* brush);
// Styles: 1 alternate pixels, 2 dotted, else solid.
uiPen _ui_gfx_create_pen(uiGC* gc, int32_t colour, int style, int width);
void _ui_gfx_destroy_pen(uiPen* pen);
plat::win::Hrgn _ui_gfx_create_rect_region(const uiRect* rect);
plat::win::Hrgn _ui_gfx_create_ellipse_region(const uiRect* rect);
plat::win::Hrgn _ui_gfx_create_polygon_region(const plat::win::Point* points, int count, int rule);
plat::win::Hrgn _ui_gfx_create_arc_region(const uiArc* arc, int chord, int counter_clockwise);
plat::win::Hrgn _ui_gfx_create_region_copy(plat::win::Hrgn region);
void _ui_gfx_destroy_region(plat::win::Hrgn* region);
int _ui_gfx_combine_region(plat::win::Hrgn* target, plat::win::Hrgn a, plat::win::Hrgn b, int mode);
int _ui_gfx_combine_region_rect(plat::win::Hrgn* target, const uiRect* rect, int mode);
int _ui_gfx_child_region(plat::win::Hrgn* target, plat::win::Hrgn region, plat::win::Hwnd window, int mode,
                         int flag);
int _ui_gfx_offset_region(plat::win::Hrgn region, int dx, int dy);
int _ui_gfx_get_region_box(plat::win::Hrgn region, uiRect* out);
// The number of rectangles (copied out when `out` is given), -1 on failure.
int _ui_gfx_get_region_rects(plat::win::Hrgn region, uiRect* out);
int _ui_gfx_rect_in_region(plat::win::Hrgn region, const uiRect* rect);
