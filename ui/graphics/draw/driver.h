// The graphics driver table: four rows, one per display level, of 71 slots. Every slot of a row
// without a driver answers -1 (`no_driver`); row 2 is the driver over the window system's drawing
// calls. Slots return 0 unless they say otherwise.
#pragma once

#include "ui/graphics/draw/gc.h"

namespace ui_gfx_detail {

using namespace plat::win;

template <class... A> int no_driver(A...) {
    return -1;
}

struct UiGfxDriverTable {
    int (*open_window)(Hwnd, uiGC*) = no_driver;                                                        // 0
    int (*release_window)(uiGC*) = no_driver;                                                           // 1
    int (*wrap_dc)(Hwnd, Hdc, uiGC*) = no_driver;                                                       // 2
    int (*compatible)(uiGC*, Hbitmap, int, uiGC*) = no_driver;                                          // 3
    int (*native_offscreen)(uiGC*, int, int, uiGC*) = no_driver;                                        // 4
    int (*release_compatible)(uiGC*, int) = no_driver;                                                  // 5
    int (*open_expose)(Hwnd, uiPaint*, uiGC*) = no_driver;                                              // 6
    int (*close_expose)(uiGC*) = no_driver;                                                             // 7
    int (*window_size)(Hwnd, uiRect*) = no_driver;                                                      // 8
    int (*take_bitmap)(uiGC*, Hbitmap*) = no_driver;                                                    // 9
    int (*set_origin)(uiGC*, int, int) = no_driver;                                                     // 10
    int (*copy_area)(uiGC*, int, int, int, int, uiGC*, int, int, int) = no_driver;                      // 11
    int (*stretch_copy)(uiGC*, int, int, int, int, uiGC*, int, int, int, int, int) = no_driver;         // 12
    int (*masked_copy)(uiGC*, int, int, int, int, uiGC*, int, int, Hbitmap, int, int, int) = no_driver; // 13
    int (*alpha_blend)(uiGC*, int, int, int, int, uiGC*, int, int, int, int, int, int) = no_driver;     // 14
    int (*rect_region)(const uiRect*, Hrgn*) = no_driver;                                               // 15
    int (*polygon_region)(const Point*, int, int, Hrgn*) = no_driver;                                   // 16
    int (*ellipse_region)(const uiRect*, Hrgn*) = no_driver;                                            // 17
    int (*arc_region)(const uiArc*, int, int, Hrgn*) = no_driver;                                       // 18
    int (*destroy_region)(Hrgn*) = no_driver;                                                           // 19
    int (*region_box)(Hrgn, uiRect*) = no_driver;                                                       // 20
    int (*region_rects)(Hrgn, int*, uiRect*) = no_driver;                                               // 21
    int (*offset_region)(Hrgn, int, int) = no_driver;                                                   // 22
    int (*combine)(Hrgn*, Hrgn, Hrgn, int) = no_driver;                                                 // 23
    int (*child_windows)(Hrgn*, Hrgn, Hwnd, int, int) = no_driver;                                      // 24
    int (*rect_in_region)(Hrgn, const uiRect*) = no_driver;                                             // 25
    int (*clip_rects)(uiGC*, const uiRect*, int) = no_driver;                                           // 26
    int (*clip_region)(uiGC*, Hrgn, int) = no_driver;                                                   // 27
    int (*exclude_rect)(uiGC*, const uiRect*) = no_driver;                                              // 28
    int (*create_bitmap)(uiGC*, int, int, Hbitmap*) = no_driver;                                        // 29
    int (*destroy_bitmap)(Hbitmap*) = no_driver;                                                        // 30
    int (*create_brush)(uiGC*, int32_t, int, Hbrush*) = no_driver;                                      // 31
    int (*destroy_brush)(Hbrush*) = no_driver;                                                          // 32
    int (*create_pen)(uiGC*, int32_t, int, int, Hpen*) = no_driver;                                     // 33
    int (*destroy_pen)(Hpen*) = no_driver;                                                              // 34
    int (*set_depth)(uiGC*, int) = no_driver;                                                           // 35
    int (*foreground)(uiGC*, int32_t) = no_driver;                                                      // 36
    int (*foreground_pixel)(uiGC*, uint32_t) = no_driver;                                               // 37
    int (*get_foreground)(uiGC*, uint32_t*) = no_driver;                                                // 38
    int (*background)(uiGC*, int32_t) = no_driver;                                                      // 39
    int (*background_pixel)(uiGC*, uint32_t) = no_driver;                                               // 40
    int (*get_background)(uiGC*, uint32_t*) = no_driver;                                                // 41
    int (*raster_mode)(uiGC*, int) = no_driver;                                                         // 42
    int (*fill_rule)(uiGC*, int) = no_driver;                                                           // 43
    int (*arc_fill)(uiGC*, int) = no_driver;                                                            // 44
    int (*arc_direction)(uiGC*, int) = no_driver;                                                       // 45
    int (*point)(uiGC*, int32_t, int, int) = no_driver;                                                 // 46
    int (*points)(uiGC*, int32_t, const Point*, int) = no_driver;                                       // 47
    int (*line)(uiGC*, Hpen, int, int, int, int) = no_driver;                                           // 48
    int (*polyline)(uiGC*, Hpen, const Point*, int) = no_driver;                                        // 49
    int (*closed_outline)(uiGC*, Hpen, const Point*, int) = no_driver;                                  // 50
    int (*fill_polygon)(uiGC*, Hbrush, const Point*, int) = no_driver;                                  // 51
    int (*rect_outline)(uiGC*, Hpen, int, int, int, int) = no_driver;                                   // 52
    int (*rect_outlines)(uiGC*, Hpen, const uiRect*, int) = no_driver;                                  // 53
    int (*fill_rect)(uiGC*, Hbrush, int, int, int, int) = no_driver;                                    // 54
    int (*fill_rects)(uiGC*, Hbrush, const uiRect*, int) = no_driver;                                   // 55
    int (*ellipse_outline)(uiGC*, Hpen, const uiRect*) = no_driver;                                     // 56
    int (*ellipse_outlines)(uiGC*, Hpen, const uiRect*, int) = no_driver;                               // 57
    int (*fill_ellipse)(uiGC*, Hbrush, const uiRect*) = no_driver;                                      // 58
    int (*fill_ellipses)(uiGC*, Hbrush, const uiRect*, int) = no_driver;                                // 59
    int (*arcs)(uiGC*, Hpen, const uiArc*, int) = no_driver;                                            // 60
    int (*fill_arcs)(uiGC*, Hbrush, const uiArc*, int) = no_driver;                                     // 61
    int (*thick_rect)(uiGC*, Hpen, const uiRect*, int) = no_driver;                                     // 62
    int (*focus_rect)(uiGC*, const uiRect*) = no_driver;                                                // 63
    int (*fill_region)(uiGC*, Hbrush, Hrgn) = no_driver;                                                // 64
    int (*invert_rect)(uiGC*, const uiRect*) = no_driver;                                               // 65
    int (*invert_region)(uiGC*, Hrgn) = no_driver;                                                      // 66
    int (*gradient)(uiGC*, const uiRect*, Hrgn, int, int32_t, int32_t) = no_driver;                     // 67
    int (*layered_buffer)(Hwnd, int, int) = no_driver;                                                  // 68
    int (*window_alpha)(Hwnd, int) = no_driver;                                                         // 69
    int (*fade)(Hbitmap, const uiRect*, int) = no_driver;                                               // 70
};

// The row of the current display level; a level outside 0 to 3 gets the stubs.
const UiGfxDriverTable& driver();
// Row 2, the driver over the window system.
UiGfxDriverTable gdi_driver_row();

// Registry of 32-bit surfaces: {bitmap, pixels, stride}, sorted by handle.
bool surface_add(Hbitmap bitmap, uint8_t* pixels, int stride);
bool surface_remove(Hbitmap bitmap);
bool surface_find(Hbitmap bitmap, uint8_t** pixels, int* stride);

// A toolkit colour as a native pixel: RGB colours (bit 24) directly, indices through the colour table;
// -1 and 255 the default colour.
uint32_t color_to_pixel(int32_t colour);

} // namespace ui_gfx_detail
