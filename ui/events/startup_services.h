// The event layer's services that toolkit start-up and shut-down call: colours, help text,
// display settings, the graphics layer's fonts, images and styles, and the trail files.
#pragma once

#include <cstdint>

struct ui_monitor_rect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// Colours: the colour keys under the kernel key (a DB handle), then the colour table; 0 or -1.
int _ui_krn_init_colors(uint32_t kernel_key);
int _ui_color_open();

// Help text: 0 or -1.
int _ui_help_start();
int _ui_help_shutdown();

// Display settings.
int _ui_scale_by_dpi(int value);
// The display type (17 for a window system, 18 without a display), -1 on failure.
int _ui_get_display_type();
int _ui_get_display_flags();
int _ui_get_look_and_feel();
// The number of monitors, their rectangles and work areas in the arrays (room for 32 each).
int _ui_get_monitors(ui_monitor_rect* monitors, ui_monitor_rect* work_areas, int32_t* values);

// The graphics layer's fonts, images and style manager: 0 or -1.
int _ui_font_startup();
int _ui_font_shutdown();
int _ui_image_startup();
int _ui_image_shutdown();
// The image library's start-up and shut-down; until it installs them both answer 0.
void _ui_set_image_startup_hooks(int (*startup)(), int (*shutdown)());
int _ui_style_startup(int look_and_feel);

// Trail files: 0 or -1.
int _ui_trail_set_input_file(const char* name);
int _ui_krn_open_trail();
// Ends playback at once, closing the file.
void _ui_trail_stop_playback();
int _ui_trail_playback_active();
int _ui_trail_set_output_file(const char* name);
void _ui_trail_set_output_enabled(int on);
int _ui_trail_open_output(const char* application_name);
int _ui_trail_register_class_action(int class_id, int action, int count, const int32_t* attributes);
