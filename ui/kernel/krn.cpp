// The global actions: one function and two data words per action id.
#include "ui/kernel/krn.h"

#include "ui/kernel/actions.h"

namespace {

struct GlobalAction {
    ui_krn_global_action_fn function;
    void* data;
    void* data2;
};

GlobalAction global_actions[UI_ACTION_COUNT] = {};

bool Known(int action) {
    return action >= 0 && action < UI_ACTION_COUNT;
}

} // namespace

int _ui_krn_global_set_action(int action, ui_krn_global_action_fn function, void* data, void* data2) {
    if (!Known(action)) {
        return -1;
    }
    global_actions[action] = {function, data, data2};
    return 0;
}

int _ui_krn_global_remove_action(int action, ui_krn_global_action_fn function) {
    if (!Known(action)) {
        return -1;
    }
    if (global_actions[action].function == function) {
        global_actions[action] = {};
    }
    return 0;
}

int _ui_krn_global_call_action(int action) {
    if (Known(action) && global_actions[action].function != nullptr) {
        const GlobalAction& a = global_actions[action];
        a.function(a.data, a.data2);
    }
    return 0;
}
