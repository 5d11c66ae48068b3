#include "ui/events/button_switches.h"

namespace {

bool button2_enabled = true;
bool button3_enabled = true;

} // namespace

extern "C" int _ui_button2_enabled_get(void) {
    return button2_enabled ? 1 : 0;
}

extern "C" void _ui_button2_enabled_set(int on) {
    button2_enabled = on != 0;
}

extern "C" int _ui_button3_enabled_get(void) {
    return button3_enabled ? 1 : 0;
}

extern "C" void _ui_button3_enabled_set(int on) {
    button3_enabled = on != 0;
}
