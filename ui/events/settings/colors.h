// Colours: the toolkit's table of 256 colours (16 basic colours, the logical colours that follow the
// system's, user colours) kept in the kernel's part of the DB store, their device pixels, mapping
// logical colours onto basic and user colours, system colour changes, pending changes pushed once per
// event-loop turn, and the hue/lightness/saturation model. Main thread only.
//
// A toolkit colour value is an index 0-255, or a literal RGB with bit 24 set (red in bits 0-7, green
// 8-15, blue 16-23; bit 25 too for a transparent one); 255 is transparent and -1 a bad colour.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

struct ui_color_scheme;

inline constexpr int32_t UI_COLOR_RGB = 0x1000000;
inline constexpr int32_t UI_COLOR_NONE = 0x1000000;
inline constexpr int32_t UI_COLOR_TRANSPARENT = 255;
inline constexpr int32_t UI_COLOR_BAD = -1;
inline constexpr int32_t UI_COLOR_BLACK = 0;
inline constexpr int32_t UI_COLOR_WINDOW_BACKGROUND = 20;
inline constexpr int32_t UI_COLOR_SUNKEN_BACKGROUND = 22;
inline constexpr int32_t UI_COLOR_FIRST_USER = 128;
inline constexpr int32_t UI_COLOR_LAST_USER = 143;

inline constexpr int32_t ui_color_rgb(int red, int green, int blue) {
    return UI_COLOR_RGB | (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}

// The kernel's colour store: "UI_COLOR" under the kernel key, with "UI_COLOR_CURRENT_COLORS" (context,
// palette, depth, basic pixels, system pixels, current pixels, index map) and "UI_COLOR_SCHEMES".
int _ui_krn_init_colors(DBHandle kernel_key);
DBHandle _ui_krn_color_schemes_key();
void* _ui_krn_color_get_context();
void* _ui_krn_color_get_palette();
int _ui_krn_color_get_depth();
int32_t* _ui_krn_color_get_base_colors();
int32_t* _ui_krn_color_get_system_colors();
int32_t* _ui_krn_color_get_colors();
int32_t* _ui_krn_color_get_index_map();
// The current pixel of an index; an index outside 0-255 gives index 0's.
int32_t _ui_krn_color_by_index(int index);
int _ui_krn_color_set_context(void* context);
int _ui_krn_color_set_palette(void* palette);
int _ui_krn_color_set_depth(int depth);
int _ui_krn_color_set_base_colors(const int32_t* pixels);
int _ui_krn_color_set_system_colors(const int32_t* pixels);
int _ui_krn_color_set_colors(const int32_t* pixels);

// Fills the colour table when the application opens; the driver's initialise result.
int _ui_color_open();
int32_t _ui_color_to_pixel(int32_t color);
int _ui_get_color_by_index(int index, int32_t* rgb);
int32_t _ui_color_pixel_to_rgb(int32_t pixel);
// Makes logical index c (16-127, 144-255) follow target t (0-255); 0 or -1.
int _ui_color_map_index(int logical, int target);
// Gives index 16-255 its system pixel back; 0 or -1.
int _ui_color_reset_index(int index);
// A new RGB for user colour 128-143; 0 or -1.
int _ui_color_set_user_rgb(int index, int32_t rgb);
// Gives logical index 16-127 a literal RGB of its own (it then follows nothing); 0 or -1.
int _ui_color_set_index_rgb(int index, int32_t rgb);
// 1 when index 16-127 no longer shows its system pixel.
int _ui_color_is_changed(int index);
// The standard palette of 8-bit images (256 RGB values), its identity map and the slots of the basic
// colours (16 each) and of the colour cube (216).
void _ui_color_image_palette(const int32_t** palette, const int32_t** identity, const int32_t** basic_slots,
                             const int32_t** second_basic_slots, const int32_t** cube_slots);
void _ui_color_default_index_map(int32_t* map);
void _ui_color_mark_changed();
// Forgets that colours changed (the look-changed flag stays).
void _ui_color_clear_changed();
// The display driver's scheme operations: told of the scheme made current (0, or -1 where the driver
// cannot show schemes), asked which scheme the system shows already (-1 for none; every driver here
// answers none), and asked whether the system is in high contrast (0 without a display).
int _ui_color_driver_scheme_activated(const ui_color_scheme* scheme);
int _ui_color_driver_system_scheme(ui_color_scheme* scheme);
int _ui_color_driver_high_contrast();
// Pushes pending colour changes to the components; the event loop calls it each turn.
int _ui_color_apply_changes();

// The colour model: hue in degrees (-1 undefined), lightness and saturation from 0 to 1.
void _ui_color_rgb_to_model(int32_t rgb, double* hls);
void _ui_color_doubles_to_model(double red, double green, double blue, double* hls);
void _ui_color_model_to_doubles(const double* hls, double* red, double* green, double* blue);
// Packed with red in bits 16-23, green 8-15, blue 0-7.
int32_t _ui_color_doubles_to_rgb(double red, double green, double blue);
int32_t _ui_color_model_to_rgb(const double* hls);

// The display driver's colour operations: the native layer's and the no-display driver's.
int _ui_init_color_mode(void** context, void** palette, int* depth, int32_t* basic, int32_t* animated,
                        int verbose);
int _uint_get_system_colors(int32_t* table);
int32_t _uint_color_to_pixel(void* context, void* palette, int32_t pixel, int32_t rgb, int animate);
int32_t _uint_pixel_to_color(void* context, void* palette, int32_t pixel);
int _ui_detect_high_contrast();
// 1 while the colour switch UI_COLOR_VERBOSE begins with "t" or "T" (read once).
int _ui_color_verbose();
int _ui_nodisplay_color_init(void** context, void** palette, int* depth, int32_t* basic, int32_t* animated,
                             int verbose);
