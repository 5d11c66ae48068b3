// The services of start-up before their own layers exist: a toolkit without a display, with no timers,
// help text, colours, fonts, images or styles to set up, and with trail files only named.
#include "ui/events/startup_services.h"

#include <string>

namespace {

constexpr int kNoDisplay = 18;

std::string trail_input;
bool playback_active = false;

} // namespace

int _ui_timer_startup() {
    return 0;
}
int _ui_timer_shutdown() {
    return 0;
}

int _ui_krn_init_colors(uint32_t) {
    return 0;
}
int _ui_color_open() {
    return 0;
}

int _ui_help_start() {
    return 0;
}
int _ui_help_shutdown() {
    return 0;
}

int _ui_scale_by_dpi(int value) {
    return value;
}
int _ui_get_display_type() {
    return kNoDisplay;
}
int _ui_get_display_flags() {
    return 0;
}
int _ui_get_look_and_feel() {
    return 0;
}
int _ui_get_monitors(ui_monitor_rect*, ui_monitor_rect*, int32_t*) {
    return 0;
}

int _ui_font_startup() {
    return 0;
}
int _ui_font_shutdown() {
    return 0;
}
int _ui_image_startup() {
    return 0;
}
int _ui_image_shutdown() {
    return 0;
}
int _ui_style_startup(int) {
    return 0;
}

int _ui_trail_set_input_file(const char* name) {
    if (name == nullptr) {
        return -1;
    }
    trail_input = name;
    return 0;
}
int _ui_krn_open_trail() {
    if (trail_input.empty()) {
        return -1;
    }
    playback_active = true;
    return 0;
}
int _ui_trail_playback_active() {
    return playback_active ? 1 : 0;
}
int _ui_trail_set_output_file(const char* name) {
    return name != nullptr ? 0 : -1;
}
void _ui_trail_set_output_enabled(int) {}
int _ui_trail_open_output(const char*) {
    return 0;
}
int _ui_trail_register_class_action(int, int, int, const int32_t*) {
    return 0;
}
