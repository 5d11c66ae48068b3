// Help events, and help's start-up and shut-down, reach the desktop library through its hooks.
#include "ui/events/help_bubble.h"

#include "ui/events/startup_services.h"

namespace {

const ui_help_hooks* help_hooks = nullptr;

} // namespace

void _ui_help_set_hooks(const ui_help_hooks* hooks) {
    help_hooks = hooks;
}

void _ui_help_bubble_event(uint32_t component, int event) {
    if (help_hooks != nullptr) {
        help_hooks->event(component, event);
    }
}

int _ui_help_get_switch(int which) {
    if (help_hooks != nullptr && help_hooks->get_switch != nullptr) {
        return help_hooks->get_switch(which);
    }
    return which == UI_HELP_ENABLED ? 1 : 0;
}

void _ui_help_set_switch(int which, int on) {
    if (help_hooks != nullptr && help_hooks->set_switch != nullptr) {
        help_hooks->set_switch(which, on);
    }
}

uint32_t _ui_help_message_component() {
    return help_hooks != nullptr && help_hooks->message_component != nullptr ? help_hooks->message_component() : 0;
}

int _ui_help_start() {
    return help_hooks != nullptr ? help_hooks->start() : 0;
}

int _ui_help_shutdown() {
    return help_hooks != nullptr ? help_hooks->shutdown() : 0;
}
