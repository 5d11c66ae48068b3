// The services of start-up before their own layers exist: no help text, fonts, images or styles to
// set up. Trail files go through the hooks of trail_files.cpp.
#include "ui/events/startup_services.h"

int _ui_help_start() {
    return 0;
}
int _ui_help_shutdown() {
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
