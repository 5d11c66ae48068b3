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

} // namespace

const char* _ui_action_short_name(int action) {
    return action >= 0 && action < UI_ACTION_COUNT ? kActions[action].short_name : nullptr;
}

const char* _ui_action_word(int action) {
    return action >= 0 && action < UI_ACTION_COUNT ? kActions[action].word : nullptr;
}
