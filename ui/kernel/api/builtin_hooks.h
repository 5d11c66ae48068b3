// What the built-in dialogs (ui/builtin, above this layer) do for the public calls here. The built-in
// layer installs its table once at start-up (`ui_builtin_install`); a call finds a missing entry null
// and does without it. New calls from below into the built-in dialogs add an entry here.
#pragma once

#include "ui/kernel/api/ui_api.h"

// The pick that point help runs, as `ui_begin_point_help` saved it. The help function was handed in as
// a `ui_action_fn`; it is called as a `ui_point_help_fn`.
typedef int (*ui_point_help_fn)(const char* device, const char* component, void* data1, void* data2);
struct ui_point_help_pick {
    ui_action_fn help;
    void* data1;
    void* data2;
    const char* device;
};

struct ui_builtin_hooks {
    // The end of a pick, run by the help shadow's button releases and capture loss, with the saved
    // middle- and right-button switch states; the help function's result or 0.
    int (*point_help_end)(const ui_point_help_pick* pick, void* button2_was_on, void* button3_was_on);
    // The trail player's status before a line (kind 0), when playback went out of sequence (1) and
    // when the trail input closed (2): what the player does next, -1 when stepping is not active.
    int (*trail_step)(int kind);
    // Opens a UI Spy window (global operations 6084 and 6089; with `text_search` unmapped, with its
    // text finder started); 0 or -1.
    int (*open_spy)(int text_search);
};

// Installs the table (null: none); it must outlive its use.
void _ui_set_builtin_hooks(const ui_builtin_hooks* hooks);
const ui_builtin_hooks* _ui_get_builtin_hooks();
