// Display and system settings: the answers to what the toolkit asks about the machine it runs on
// (user preferences, display scaling, look and feel, the kind of display, the screen and its
// monitors, sounds), each from the service row of the current system-dependent level, most of them
// overridable by a hidden switch and cached after the first question. Main thread only.
#pragma once

#include "platform/win/types.h"
#include "ui/resources/db/db.h"

#include <cstdint>

struct ui_monitor_rect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

inline constexpr int UI_MAX_MONITORS = 32;
// Display types (the low byte of the display information) and flags above it.
inline constexpr int UI_DISPLAY_WINDOWS = 17;
inline constexpr int UI_DISPLAY_NONE = 18;
inline constexpr int UI_DISPLAY_REMOTE = 0x100;
inline constexpr int UI_DISPLAY_VIRTUAL = 0x200;
inline constexpr int UI_DISPLAY_TOUCH = 0x400;

// What the settings ask of the layers above them, installed by the kernel at start-up; a missing
// hook gives the answer of a toolkit without components.
struct ui_settings_hooks {
    // Repaints the areas waiting in the redraw list now.
    void (*flush_redraw)();
    // Calls the callbacks of a global action.
    void (*global_action)(int action);
    // 1 when the component can get input now.
    int (*can_get_input)(DBHandle component);
    // Tells the component's ancestors that a rectangle of it (in its own coordinates) was redrawn.
    void (*child_overlap)(DBHandle component, int x, int y, int width, int height);
    // The devices from the last to the first: the one before `device` (the null handle starts).
    DBHandle (*previous_device)(DBHandle device);
    // 1 when the device is managed.
    int (*is_managed)(DBHandle device);
    // Gives the application window's handler of a message.
    int (*add_app_window_handler)(plat::win::Uint message, plat::win::WndProc procedure);
    // Pending colour changes reach the components: with the look changed fonts and styles are
    // reloaded first; then the images, the COLOR_UPDATE global action and every realized device's
    // refresh of the mode.
    void (*refresh_colors)(int mode, int look_changed);
};
void _ui_settings_set_hooks(const ui_settings_hooks* hooks);
const ui_settings_hooks& _ui_settings_hooks();
// The current system-dependent level's way of repainting what waits (nothing without one).
void _ui_sysdep_flush_redraw();

// User preferences: a switch's value, else the system's.
int _ui_get_double_click_time();
int _ui_get_caret_blink_time();
int _ui_get_menu_show_delay();
int _ui_get_drag_full_windows();
int _ui_get_snap_to_default_button();
int _ui_get_mouse_vanish();
int _ui_get_drop_shadow();
// The current level's answer whether popups can use the overlay plane, asked anew on every call.
int _ui_sysdep_overlay_plane();
int _ui_get_menu_drop_alignment();
int _ui_get_mirror_start_location();
// Each output -1 first, then the system's menu bar height and check-mark size.
void _ui_get_menu_metrics(int* bar_height, int* check_width, int* check_height);
int _ui_get_scrollbar_width();
// Kinds 1 tooltips, 2 menus, 4 selection, 8 combo boxes: 1 when animated, with the slide or fade.
int _ui_get_animation_setting(int kind, int* slide, int* fade);
void _ui_get_drag_rect(ui_monitor_rect* rectangle);
// Whether popups take the capture and close on a click elsewhere; setting gives the previous answer.
int _ui_get_popup_autoclose();
int _ui_set_popup_autoclose(int value);
// The permission set for a scope, the previous value given back at its end.
class ui_popup_autoclose_scope {
public:
    explicit ui_popup_autoclose_scope(int value) : previous_(_ui_set_popup_autoclose(value)) {}
    ~ui_popup_autoclose_scope() { _ui_set_popup_autoclose(previous_); }
    ui_popup_autoclose_scope(const ui_popup_autoclose_scope&) = delete;
    ui_popup_autoclose_scope& operator=(const ui_popup_autoclose_scope&) = delete;

private:
    int previous_;
};
// Lines and characters a wheel notch scrolls, 3 when the system does not say.
int _uint_wheel_scroll_lines();
int _uint_wheel_scroll_chars();

// System values: ids 26, 27, 28, 490, 546, 4008, 4064, 4069 and 4070; unknown ids read 0 and refuse
// writes with -1.
int _ui_get_sys_value(int id);
int _ui_set_sys_value(int id, int value);

// Scaling by the display scale factor F (256 = 100%), fixed on the first call.
int _ui_scale_by_dpi(int value);
int _ui_unscale_by_dpi(int value);
int _ui_scaled_pixels(int n);
int _ui_scale_extent(int n);
int _ui_get_user_scaling();
int _ui_touch_extra(int value);

// The look and feel: 5 "Windows 98", 6 "Windows XP", other values no graphics.
int _ui_get_look_and_feel();
void _ui_set_graphics_backend(int code);
// The display type (17 the window system's display, 18 none) and the flags with the display class.
int _ui_get_display_type();
int _ui_get_display_flags();
int _ui_get_screen_size(int* width, int* height);
// The backdrop devices of the virtual screen switches: a dialog covering the virtual screen (kind 0)
// or the work area of the virtual dual display (kind 1). The hook makes them; each is asked for once,
// when its switch is read and the hook is installed, whichever comes last.
inline constexpr int UI_BACKDROP_VIRTUAL_SCREEN = 0;
inline constexpr int UI_BACKDROP_DUAL_DISPLAY = 1;
using ui_backdrop_fn = void (*)(int kind, ui_monitor_rect area);
void _ui_set_backdrop_hook(ui_backdrop_fn hook);
int _ui_get_virtual_screen_size(int* width, int* height);
int _ui_get_virtual_screen_rect(ui_monitor_rect* rectangle);
// The monitors' rectangles, work areas and scale percentages (arrays of UI_MAX_MONITORS, each may be
// null); the number of monitors.
int _ui_get_monitors(ui_monitor_rect* monitors, ui_monitor_rect* work_areas, int32_t* values);
int _ui_get_monitor_rect(int index, ui_monitor_rect* monitor, ui_monitor_rect* work_area,
                         ui_monitor_rect* usable, int32_t* value);
// The monitor that shows most of the component (or of the rectangle, offset by the component's
// position when both are given), -1 for none; the outputs describe it (monitor 0 for none).
int _ui_get_comp_screen_rect(DBHandle component, const ui_monitor_rect* rectangle, ui_monitor_rect* monitor,
                             ui_monitor_rect* work_area, ui_monitor_rect* usable, int32_t* value);
int _ui_get_point_screen_rect(int x, int y, ui_monitor_rect* monitor, ui_monitor_rect* work_area,
                              ui_monitor_rect* usable, int32_t* value);
int _ui_monitor_has_fullscreen_device(int index);
int _ui_default_dialog_pos(DBHandle dialog, int placement, int flags, int* x, int* y);

// Dialog placement values.
struct ui_dialog_frame_metrics {
    int32_t title_height;
    int32_t frame_width;
    int32_t frame_height;
    int32_t border_width;
};
int _ui_get_dialog_origin(int* x, int* y);
const ui_dialog_frame_metrics* _ui_get_dialog_frame_metrics();
int _ui_get_dialog_top_offset();
void _ui_set_dialog_top_offset(int value);

// Input and sounds (sounds while they are on, `_ui_get_sound_enabled`, and no trail plays).
// Sounds are on while the toolkit's switch is on and the application, when it bound a function under
// the name "_ui_get_sound_enabled", agrees.
int _ui_get_sound_enabled();
int _ui_is_double_click(uint32_t time1, int x1, int y1, uint32_t time2, int x2, int y2);
void _ui_message_beep(int kind);
void _ui_play_menu_sound(int kind);
// The base library's getenv of a readable name.
const char* _ui_getenv(const char* name);

// Language.
int _ui_check_language();
int _ui_lang_is_rtl();
int _ui_lang_is_multibyte_or_generic();
int _ui_lang_is_non_western();
