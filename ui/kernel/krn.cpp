// The global actions: one table of {action, function, data, data, added} records. Records are
// addressed by position during a call, since callbacks may change the table.
#include "ui/kernel/krn.h"

#include "basictk/baselib/stack_trace.h"
#include "basictk/rtlcore/srcwrappers/thread_frames.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int kMaxFunctions = 256;

struct GlobalAction {
    int action;
    ui_krn_global_action_fn function;
    void* data;
    void* data2;
    int added;
};

std::vector<GlobalAction> global_actions;

bool Valid(const char* caller, int action) {
    if (_ui_action_is_global(action)) {
        return true;
    }
    _ui_msg_error(UI_MSG_INTERNAL, "%s - action %d is not a valid global action", caller, action);
    return false;
}

int RecordsOf(int action) {
    int n = 0;
    for (const GlobalAction& a : global_actions) {
        n += a.action == action ? 1 : 0;
    }
    return n;
}

} // namespace

int _ui_krn_global_add_action(int action, ui_krn_global_action_fn function, void* data, void* data2) {
    if (!Valid("_ui_krn_global_add_action", action)) {
        return -1;
    }
    for (GlobalAction& a : global_actions) {
        if (a.action == action && a.function == function) {
            a.data = data;
            a.data2 = data2;
            return 0;
        }
    }
    if (RecordsOf(action) >= kMaxFunctions) {
        _ui_msg_error(UI_MSG_APPLICATION, "Too many funcs for global action %d", action);
        return -1;
    }
    global_actions.push_back({action, function, data, data2, 1});
    return 0;
}

int _ui_krn_global_set_action(int action, ui_krn_global_action_fn function, void* data, void* data2) {
    if (!Valid("_ui_krn_global_set_action", action)) {
        return -1;
    }
    for (GlobalAction& a : global_actions) {
        if (a.action == action && a.added == 0) {
            a.function = function;
            a.data = data;
            a.data2 = data2;
            return 0;
        }
    }
    global_actions.push_back({action, function, data, data2, 0});
    return 0;
}

int _ui_krn_global_remove_action(int action, ui_krn_global_action_fn function) {
    if (!Valid("_ui_krn_global_remove_action", action)) {
        return -1;
    }
    for (auto at = global_actions.begin(); at != global_actions.end(); ++at) {
        if (at->action == action && (function == nullptr || at->function == function)) {
            global_actions.erase(at);
            break;
        }
    }
    return 0;
}

int _ui_krn_global_call_action(int action) {
    if (!_ui_action_is_global(action) || global_actions.empty()) {
        return 0;
    }
    int result = 0;
    const size_t present = global_actions.size();
    for (size_t i = 0; i < present && i < global_actions.size(); ++i) {
        const GlobalAction a = global_actions[i];
        if (a.action != action || a.function == nullptr) {
            continue;
        }
        const char* name =
            _ui_debug_functions_on() ? _ui_function_name_of(reinterpret_cast<void*>(a.function)) : nullptr;
        if (name != nullptr) {
            _ui_msg_info(UI_MSG_APPLICATION, "Entering global %d callback %s()\n", action, name);
        }
        result = a.function(a.data, a.data2);
        if (name != nullptr) {
            _ui_msg_info(UI_MSG_APPLICATION, "Leaving global %d callback %s()\n", action, name);
        }
    }
    return result;
}

int _ui_krn_global_action_exists(int action) {
    return RecordsOf(action) > 0 ? 1 : 0;
}

int _ui_krn_global_action_callable(int action) {
    for (const GlobalAction& a : global_actions) {
        if (a.action == action && a.function != nullptr) {
            return 1;
        }
    }
    return 0;
}

const char* _ui_function_name_of(const void* function) {
    static char name[256];
    if (function == nullptr || stack_trace_init() == 0)
        return nullptr;
    // A function's own address, not a return address: the byte before it belongs to whatever the
    // linker put there (another function, or padding that names nothing).
    static btk_frame_symbol symbol;
    btk_frame_symbolize(function, true, &symbol);
    if (symbol.name[0] == '\0')
        return nullptr;
    std::snprintf(name, sizeof name, "%s", symbol.name);
    return name;
}
