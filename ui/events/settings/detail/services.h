// The service table of the system-dependent levels: one row per level, the slots in a fixed order.
// A null slot is empty; callers fall back as each setting says.
#pragma once

#include "ui/events/settings/display.h"

struct ui_sysdep_services {
    void (*beep)();                                                            // 0
    int (*screen_size)(int* width, int* height);                               // 1
    void (*beep_kind)(int kind);                                               // 2
    void (*flush_redraw)();                                                    // 3
    int (*drag_rect)(ui_monitor_rect* rectangle);                              // 4
    int (*activate_language_layout)(int code);                                 // 5
    void (*menu_sound)(int kind);                                              // 6
    int (*double_click_time)();                                                // 7
    int (*caret_blink_time)();                                                 // 8
    int (*menu_show_delay)();                                                  // 9
    int (*menu_drop_alignment)();                                              // 10
    int (*overlay_plane)();                                                    // 11
    int (*drag_full_windows)();                                                // 12
    int (*look_and_feel)();                                                    // 13
    int (*display_info)();                                                     // 14
    int (*graphics_backend)();                                                 // 15
    int (*snap_to_default_button)();                                           // 16
    int (*mouse_vanish)();                                                     // 17
    int (*menu_metrics)(int* bar_height, int* check_width, int* check_height); // 18
    int (*scrollbar_width)();                                                  // 19
    int (*keyboard_language)();                                                // 20
    int (*monitors)(ui_monitor_rect* work_area, ui_monitor_rect* monitors,     // 21
                    ui_monitor_rect* work_areas);
    int (*no_service)(int value);                      // 22
    int (*dpi_scale)(int value);                       // 23
    int (*animation)(int kind, int* slide, int* fade); // 24
    int (*drop_shadow)();                              // 25
};

// The row of the current system-dependent level (the placeholder row for an unknown level).
const ui_sysdep_services& _ui_sysdep_services();

// The native layer's scaling: whether the process is DPI aware (cached), the desktop's dots per inch
// (cached), and a value scaled by the user's dots per inch (fixed on the first call).
int _ui_dpi_aware();
int _uint_desktop_dpi();
int _uint_user_dpi(int value);
