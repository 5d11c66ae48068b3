// Help tags and help bubbles: the key an application opens its own help with, and the state machine
// that the components' pointer events drive, which shows a bubble near the pointer and hands
// message help to the application.
#pragma once

#include "platform/win/types.h"
#include "ui/resources/db/db.h"

#include <cstdint>

// Help types of a device.
enum { UI_POP_HELP = 0, UI_MSG_HELP = 1, UI_ALL_HELP = 2, UI_NO_HELP = 3 };

// The help tag of the component as a new string (getmem) in *tag, or null; 0 or -1.
int _ui_help_get_helptag(DBHandle component, char** tag);
// The state machine's one entry: events 1-8 as components and timers send them, -1 a failed show.
void _ui_help_event(DBHandle component, int event);
// Shows the component's bubble; 0 when shown or when there is no text, else non-zero.
int _ui_help_show_bubble(DBHandle component, int quick);
void _ui_help_show_message(DBHandle component);
void _ui_help_clear_message(DBHandle component);
// A text that stands for the current component's HelpText while set; answers the previous one,
// which the caller then owns.
char16_t* _ui_help_set_override_text(const char16_t* text);
// Help on and off (on at start) and the device and component name prefix (off at start).
void _ui_help_set_enabled(int on);
void _ui_help_set_name_prefix(int on);
int _ui_help_enabled();
// The component whose message help is showing, the null handle when none.
uint32_t _ui_help_showing_message_component();
int _ui_help_name_prefix();
// The function message help hands its text and the device name to; null for none.
typedef void (*ui_message_help_fn)(const char16_t* text, const char* device_name);
void _ui_help_set_message_function(ui_message_help_fn function);
int _ui_help_startup();
int _ui_help_shutdown_bubble();

// What the display layer was last asked: the bubble's screen rectangle, its placement (3 above the
// pointer, 4 below), the show mode (2 quick, else the placement) and whether it is visible.
struct ui_help_bubble_view {
    plat::win::Rect rect;
    int placement;
    int mode;
    int visible;
    plat::win::Hwnd window;
};
ui_help_bubble_view _ui_help_bubble_view();
