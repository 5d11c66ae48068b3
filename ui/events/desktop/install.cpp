#include "ui/events/desktop/install.h"

#include "ui/events/desktop/clipboard.h"
#include "ui/events/desktop/cursors.h"
#include "ui/events/desktop/ghost.h"
#include "ui/events/desktop/help.h"
#include "ui/events/ghost.h"
#include "ui/events/help_bubble.h"

namespace {

const ui_desktop_hooks kHooks = {
    _ui_desktop_clipboard_get,        _ui_desktop_clipboard_set,      _ui_desktop_set_cursor_image,
    _ui_desktop_cursor_image_name,    _ui_desktop_get_mouse_position, _ui_desktop_set_mouse_position,
    _ui_desktop_get_cursor_extents,
};

void HelpEvent(uint32_t component, int event) {
    _ui_help_event(component, event);
}

int HelpSwitch(int which) {
    return which == UI_HELP_ENABLED ? _ui_help_enabled() : _ui_help_name_prefix();
}

void SetHelpSwitch(int which, int on) {
    if (which == UI_HELP_ENABLED) {
        _ui_help_set_enabled(on);
    } else {
        _ui_help_set_name_prefix(on);
    }
}

const ui_help_hooks kHelpHooks = {HelpEvent,     _ui_help_startup, _ui_help_shutdown_bubble, HelpSwitch,
                                  SetHelpSwitch, _ui_help_showing_message_component};

const ui_ghost_hooks kGhostHooks = {_ui_ghost_record, _ui_ghost_find_file, _ui_ghost_replay_line,
                                    _ui_ghost_recording_on, _ui_ghost_playback_on,
                                    _ui_ghost_has_callback_lines};

} // namespace

void ui_desktop_install() {
    _ui_set_desktop_hooks(&kHooks);
    _ui_help_set_hooks(&kHelpHooks);
    _ui_ghost_set_hooks(&kGhostHooks);
    // Decided before the trail writes anything, as recording and playback set its output.
    _ui_ghost_recording_on();
}
