// Action ids: 0 to 95 the toolkit's own actions, 128 to 135 the user-defined ones, 136 the command hover
// action.
#pragma once

enum ui_action_id {
#define UI_ACTION(id, name, word) UI_##name##_ACTION = id,
#include "ui/kernel/actions.def"
#undef UI_ACTION
    UI_ACTION_COUNT = 96,
    UI_FIRST_USER_ACTION = 128,
    UI_LAST_USER_ACTION = 135,
    UI_COMMAND_HOVER_ACTION = 136,
};

// The short name of an action 0 to 91 ("ARM"), null for others.
const char* _ui_action_short_name(int action);
// The trail word of an action 0 to 95 ("Arm", empty for internal actions), null for others.
const char* _ui_action_word(int action);
// True for the ids that may be used as global actions.
bool _ui_action_is_global(int action);
