// The help bubbles' state machine as components feed it events. The desktop library
// (ui/events/desktop) serves it once it installs its hooks; until then help ignores every event.
#pragma once

#include <cstdint>

// Help events a component sends: 1 enter, 2 leave, 3 move, 4 input, 5 focus change, 7 text changed.
enum ui_help_event {
    UI_HELP_ENTER = 1,
    UI_HELP_LEAVE = 2,
    UI_HELP_MOVE = 3,
    UI_HELP_INPUT = 4,
    UI_HELP_FOCUS = 5,
    UI_HELP_TEXT_CHANGED = 7,
};

// The help switches global attributes read and set.
enum ui_help_switch { UI_HELP_ENABLED = 0, UI_HELP_NAME_PREFIX = 1 };

struct ui_help_hooks {
    void (*event)(uint32_t component, int event);
    int (*start)();
    int (*shutdown)();
    int (*get_switch)(int which);
    void (*set_switch)(int which, int on);
    uint32_t (*message_component)();
};
// Installs the desktop library's side; null uninstalls it.
void _ui_help_set_hooks(const ui_help_hooks* hooks);

// A help switch: help on (1 until set) and the name prefix (0 until set); without the desktop
// library setting one changes nothing.
int _ui_help_get_switch(int which);
void _ui_help_set_switch(int which, int on);

// The component whose message help is showing, the null handle when none.
uint32_t _ui_help_message_component();

// Feeds the state machine an event of the component (a DB handle, or the null handle).
void _ui_help_bubble_event(uint32_t component, int event);
