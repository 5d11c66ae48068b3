// The services of start-up before their own layers exist: a toolkit without a display, with no
// help text, colours, fonts, images or styles to set up. Trail files go through the hooks of trail_files.cpp.
#include "ui/events/startup_services.h"

namespace {

constexpr int kNoDisplay = 18;

int (*image_startup)() = nullptr;
int (*image_shutdown)() = nullptr;

} // namespace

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
void _ui_set_image_startup_hooks(int (*startup)(), int (*shutdown)()) {
    image_startup = startup;
    image_shutdown = shutdown;
}
int _ui_image_startup() {
    return image_startup != nullptr ? image_startup() : 0;
}
int _ui_image_shutdown() {
    return image_shutdown != nullptr ? image_shutdown() : 0;
}
int _ui_style_startup(int) {
    return 0;
}
