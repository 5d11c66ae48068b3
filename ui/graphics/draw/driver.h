// The graphics driver table: four rows, one per display level, of 71 slots. Every slot of a row
// without a driver is a stub that answers -1; row 2 is the driver over the window system's drawing
// calls. Slots return 0 unless they say otherwise.
#pragma once

#include "ui/graphics/draw/gc.h"

namespace ui_gfx_detail {

using namespace plat::win;

template <class... A> int stub(A...) {
    return -1;
}

struct UiGfxDriverTable {
    int (*open_window)(Hwnd, uiGC*) = stub;                                                        // 0
    int (*release_window)(uiGC*) = stub;                                                           // 1
    int (*wrap_dc)(Hwnd, Hdc, uiGC*) = stub;                                                       // 2
    int (*compatible)(uiGC*, Hbitmap, int, uiGC*) = stub;                                          // 3
    int (*native_offscreen)(uiGC*, int, int, uiGC*) = stub;                                        // 4
    int (*release_compatible)(uiGC*, int) = stub;                                                  // 5
    int (*open_expose)(Hwnd, uiPaint*, uiGC*) = stub;                                              // 6
    int (*close_expose)(uiGC*) = stub;                                                             // 7
    int (*window_size)(Hwnd, uiRect*) = stub;                                                      // 8
    int (*take_bitmap)(uiGC*, Hbitmap*) = stub;                                                    // 9
    int (*set_origin)(uiGC*, int, int) = stub;                                                     // 10
    int (*copy_area)(uiGC*, int, int, int, int, uiGC*, int, int, int) = stub;                      // 11
    int (*stretch_copy)(uiGC*, int, int, int, int, uiGC*, int, int, int, int, int) = stub;         // 12
    int (*masked_copy)(uiGC*, int, int, int, int, uiGC*, int, int, Hbitmap, int, int, int) = stub; // 13
    int (*alpha_blend)(uiGC*, int, int, int, int, uiGC*, int, int, int, int, int, int) = stub;     // 14
    int (*rect_region)(const uiRect*, Hrgn*) = stub;                                               // 15
    int (*polygon_region)(const Point*, int, int, Hrgn*) = stub;                                   // 16
    int (*ellipse_region)(const uiRect*, Hrgn*) = stub;                                            // 17
    int (*arc_region)(const uiArc*, int, int, Hrgn*) = stub;                                       // 18
    int (*destroy_region)(Hrgn*) = stub;                                                           // 19
    int (*region_box)(Hrgn, uiRect*) = stub;                                                       // 20
    int (*region_rects)(Hrgn, int*, uiRect*) = stub;                                               // 21
    int (*offset_region)(Hrgn, int, int) = stub;                                                   // 22
    int (*combine)(Hrgn*, Hrgn, Hrgn, int) = stub;                                                 // 23
    int (*child_windows)(Hrgn*, Hrgn, Hwnd, int, int) = stub;                                      // 24
    int (*rect_in_region)(Hrgn, const uiRect*) = stub;                                             // 25
    int (*clip_rects)(uiGC*, const uiRect*, int) = stub;                                           // 26
    int (*clip_region)(uiGC*, Hrgn, int) = stub;                                                   // 27
    int (*exclude_rect)(uiGC*, const uiRect*) = stub;                                              // 28
    int (*create_bitmap)(uiGC*, int, int, Hbitmap*) = stub;                                        // 29
    int (*destroy_bitmap)(Hbitmap*) = stub;                                                        // 30
    int (*create_brush)(uiGC*, int32_t, int, Hbrush*) = stub;                                      // 31
    int (*destroy_brush)(Hbrush*) = stub;                                                          // 32
    int (*create_pen)(uiGC*, int32_t, int, int, Hpen*) = stub;                                     // 33
    int (*destroy_pen)(Hpen*) = stub;                                                              // 34
    int (*set_depth)(uiGC*, int) = stub;                                                           // 35
    int (*foreground)(uiGC*, int32_t) = stub;                                                      // 36
    int (*foreground_pixel)(uiGC*, uint32_t) = stub;                                               // 37
    int (*get_foreground)(uiGC*, uint32_t*) = stub;                                                // 38
    int (*background)(uiGC*, int32_t) = stub;                                                      // 39
    int (*background_pixel)(uiGC*, uint32_t) = stub;                                               // 40
    int (*get_background)(uiGC*, uint32_t*) = stub;                                                // 41
    int (*raster_mode)(uiGC*, int) = stub;                                                         // 42
    int (*fill_rule)(uiGC*, int) = stub;                                                           // 43
    int (*arc_fill)(uiGC*, int) = stub;                                                            // 44
    int (*arc_direction)(uiGC*, int) = stub;                                                       // 45
    int (*point)(uiGC*, int32_t, int, int) = stub;                                                 // 46
    int (*points)(uiGC*, int32_t, const Point*, int) = stub;                                       // 47
    int (*line)(uiGC*, Hpen, int, int, int, int) = stub;                                           // 48
    int (*polyline)(uiGC*, Hpen, const Point*, int) = stub;                                        // 49
    int (*closed_outline)(uiGC*, Hpen, const Point*, int) = stub;                                  // 50
    int (*fill_polygon)(uiGC*, Hbrush, const Point*, int) = stub;                                  // 51
    int (*rect_outline)(uiGC*, Hpen, int, int, int, int) = stub;                                   // 52
    int (*rect_outlines)(uiGC*, Hpen, const uiRect*, int) = stub;                                  // 53
    int (*fill_rect)(uiGC*, Hbrush, int, int, int, int) = stub;                                    // 54
    int (*fill_rects)(uiGC*, Hbrush, const uiRect*, int) = stub;                                   // 55
    int (*ellipse_outline)(uiGC*, Hpen, const uiRect*) = stub;                                     // 56
    int (*ellipse_outlines)(uiGC*, Hpen, const uiRect*, int) = stub;                               // 57
    int (*fill_ellipse)(uiGC*, Hbrush, const uiRect*) = stub;                                      // 58
    int (*fill_ellipses)(uiGC*, Hbrush, const uiRect*, int) = stub;                                // 59
    int (*arcs)(uiGC*, Hpen, const uiArc*, int) = stub;                                            // 60
    int (*fill_arcs)(uiGC*, Hbrush, const uiArc*, int) = stub;                                     // 61
    int (*thick_rect)(uiGC*, Hpen, const uiRect*, int) = stub;                                     // 62
    int (*focus_rect)(uiGC*, const uiRect*) = stub;                                                // 63
    int (*fill_region)(uiGC*, Hbrush, Hrgn) = stub;                                                // 64
    int (*invert_rect)(uiGC*, const uiRect*) = stub;                                               // 65
    int (*invert_region)(uiGC*, Hrgn) = stub;                                                      // 66
    int (*gradient)(uiGC*, const uiRect*, Hrgn, int, int32_t, int32_t) = stub;                     // 67
    int (*layered_buffer)(Hwnd, int, int) = stub;                                                  // 68
    int (*window_alpha)(Hwnd, int) = stub;                                                         // 69
    int (*fade)(Hbitmap, const uiRect*, int) = stub;                                               // 70
};

// The row of the current display level; a level outside 0 to 3 gets the stubs.
const UiGfxDriverTable& driver();
// Row 2, the driver over the window system.
UiGfxDriverTable gdi_driver_row();

// Registry of 32-bit surfaces: {bitmap, pixels, stride}, sorted by handle.
bool surface_add(Hbitmap bitmap, uint8_t* pixels, int stride);
bool surface_remove(Hbitmap bitmap);
bool surface_find(Hbitmap bitmap, uint8_t** pixels, int* stride);

// A toolkit colour as a native pixel: RGB colours (bit 24) directly; -1 and 255 the default colour.
uint32_t color_to_pixel(int32_t colour);

} // namespace ui_gfx_detail
