#include "ui/kernel/actions.h"

namespace {

struct ActionName {
    const char* short_name;
    const char* word;
};

const ActionName kActions[UI_ACTION_COUNT] = {
#define UI_ACTION(id, name, word) {#name, word},
#include "ui/kernel/actions.def"
#undef UI_ACTION
    // Actions of the menus and the command layer without a public name.
    {nullptr, ""},
    {nullptr, "MenuOpen"},
    {nullptr, "MenuClose"},
    {nullptr, "CommandInitialize"},
};

// The ids the application may hear of as global actions.
constexpr int kGlobalActions[] = {1, 2, 7, 8, 45, 46, 47, 52, 55, 56, 65, 67, 71, 74, 85, 92, 93, 94};

} // namespace

const char* _ui_action_short_name(int action) {
    return action >= 0 && action < UI_ACTION_COUNT ? kActions[action].short_name : nullptr;
}

const char* _ui_action_word(int action) {
    return action >= 0 && action < UI_ACTION_COUNT ? kActions[action].word : nullptr;
}

bool _ui_action_is_global(int action) {
    for (int global : kGlobalActions) {
        if (global == action) {
            return true;
        }
    }
    return false;
}
