// The services of start-up before their own layers exist: no images or styles to set up; fonts
// and images come from their layers' hooks (help's are in help_bubble.cpp). Trail files go through
// the hooks of trail_files.cpp.
#include "ui/events/startup_services.h"

namespace {

int (*font_startup)() = nullptr;
int (*font_shutdown)() = nullptr;

int (*image_startup)() = nullptr;
int (*image_shutdown)() = nullptr;

int (*style_startup)(int) = nullptr;

} // namespace

void _ui_font_set_startup_hooks(int (*startup)(), int (*shutdown)()) {
    font_startup = startup;
    font_shutdown = shutdown;
}
int _ui_font_startup() {
    return font_startup != nullptr ? font_startup() : 0;
}
int _ui_font_shutdown() {
    return font_shutdown != nullptr ? font_shutdown() : 0;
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
void _ui_style_set_startup_hook(int (*startup)(int)) {
    style_startup = startup;
}
int _ui_style_startup(int look_and_feel) {
    return style_startup != nullptr ? style_startup(look_and_feel) : 0;
}
