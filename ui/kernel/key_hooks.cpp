#include "ui/kernel/key_hooks.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

namespace {

ui_krn_key_hooks hooks{};
ui_krn_shortcut_choice* top = nullptr;
int (*event_processing_probe)() = nullptr;

} // namespace

void _ui_krn_set_key_hooks(const ui_krn_key_hooks* installed) {
    hooks = installed != nullptr ? *installed : ui_krn_key_hooks{};
}

int _ui_krn_key_handles_key(DBHandle component, uint32_t key) {
    return hooks.handles_key != nullptr ? hooks.handles_key(component, key) : 0;
}

int _ui_krn_key_accelerator_activate(DBHandle component, uint32_t key) {
    return hooks.accelerator_activate != nullptr ? hooks.accelerator_activate(component, key) : -1;
}

void _ui_krn_key_dispatch(DBHandle component, uint32_t key) {
    if (hooks.dispatch_key != nullptr) {
        hooks.dispatch_key(component, key);
    }
}

int _ui_krn_key_process(DBHandle component, uint32_t key) {
    return hooks.process_key != nullptr ? hooks.process_key(component, key) : 0;
}

int _ui_krn_key_macro_input() {
    return hooks.keyboard_macro_input != nullptr ? hooks.keyboard_macro_input() : 0;
}

int _ui_krn_key_macro_clear() {
    return hooks.keyboard_macro_clear != nullptr ? hooks.keyboard_macro_clear() : 1;
}

int _ui_krn_key_find_shortcut(DBHandle component, uint32_t key, DBHandle* owner, int* several) {
    if (hooks.find_shortcut != nullptr) {
        return hooks.find_shortcut(component, key, owner, several);
    }
    *owner = DB_NULL_HANDLE;
    *several = 0;
    return 0;
}

void _ui_krn_push_shortcut_choice(ui_krn_shortcut_choice* record) {
    record->below = top;
    top = record;
}

void _ui_krn_pop_shortcut_choice(ui_krn_shortcut_choice* record) {
    if (top != record) {
        return;
    }
    top = record->below;
    if (record->scratch != nullptr) {
        freemem(record->scratch);
        record->scratch = nullptr;
    }
}

ui_krn_shortcut_choice* _ui_krn_shortcut_choice_top() {
    return top;
}

void _ui_krn_set_event_processing_probe(int (*probe)()) {
    event_processing_probe = probe;
}

int _ui_krn_event_processing() {
    return event_processing_probe != nullptr ? event_processing_probe() : 0;
}
