// The least of playback: action lines name a device, a component and an action word, and the action is
// raised on the component as the user's input would have raised it. Command, sync and ghost lines and
// the data behind action words wait for the trail readers of the component classes.
#include "ui/events/loop/trail_player.h"

#include "ui/events/trail_files.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/timers.h"

#include <cstring>
#include <string>

namespace {

// One token: in backquotes or double quotes, or up to the next blank; false when none is left.
bool NextToken(const char*& at, std::string& token) {
    while (*at == ' ') {
        ++at;
    }
    if (*at == 0) {
        return false;
    }
    const char quote = *at == '`' || *at == '"' ? *at : 0;
    if (quote != 0) {
        ++at;
    }
    const char* end = at;
    while (*end != 0 && (quote != 0 ? *end != quote : *end != ' ')) {
        ++end;
    }
    token.assign(at, end);
    at = *end != 0 && quote != 0 ? end + 1 : end;
    return true;
}

int ActionByWord(const std::string& word) {
    for (int action = 1; action < UI_ACTION_COUNT; ++action) {
        const char* known = _ui_action_word(action);
        if (known != nullptr && *known != 0 && word == known) {
            return action;
        }
    }
    return -1;
}

// False when the line could not be played (reported).
bool PlayActionLine(const char* line) {
    const char* at = line + 1;
    std::string word;
    std::string device;
    std::string component;
    if (!NextToken(at, word) || !NextToken(at, device) || !NextToken(at, component)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: NULL line argument", "parse_action");
        return false;
    }
    const int action = ActionByWord(word);
    if (action < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Invalid trail file action type '%s'", word.c_str());
        return false;
    }
    const DBHandle dialog = _ui_krn_global_device_hash_find(device.c_str());
    const DBHandle key = dialog == DB_NULL_HANDLE ? DB_NULL_HANDLE
                         : device == component    ? dialog
                                                  : _ui_krn_find_instance(dialog, component.c_str());
    if (key == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "Trail file component %s of device %s not found", component.c_str(),
                      device.c_str());
        return false;
    }
    _ui_trail_execute_action(key, action, nullptr, 0, nullptr);
    return true;
}

} // namespace

extern "C" int _ui_trail_play_step(void) {
    char* line = nullptr;
    while (_ui_trail_next_line(&line) == 0) {
        if (line[0] == '!' || line[0] == 0) {
            continue;
        }
        if (line[0] == '~' && !PlayActionLine(line)) {
            return -1;
        }
        return 1;
    }
    // The timers made while the trail played start now.
    _ui_timer_restart_timers();
    return 0;
}
