// Ghost events reach the desktop library through its hooks.
#include "ui/events/ghost.h"

namespace {

// Null until hooks are set, and each function below then answers that there is nothing.
const ui_ghost_hooks* ghost_hooks = nullptr;

} // namespace

// Keeps the pointer and copies nothing, so the table must outlive its use; null takes the hooks
// off. The table must fill record and find_file, which are called unchecked, while the other
// entries may be null.
void _ui_ghost_set_hooks(const ui_ghost_hooks* hooks) {
    ghost_hooks = hooks;
}

int _ui_ghost_event(int kind, ...) {
    if (ghost_hooks == nullptr) {
        return -1;
    }
    va_list arguments;
    va_start(arguments, kind);
    // The hook gets a pointer to the list and must read it before returning, as va_end follows.
    const int result = ghost_hooks->record(kind, &arguments);
    va_end(arguments);
    return result;
}

const char16_t* ui_files_have_versions_helper(const char16_t* name, const char16_t* extension) {
    return ghost_hooks != nullptr ? ghost_hooks->find_file(name, extension) : nullptr;
}

int _ui_ghost_replay_trail_line(const char16_t* line) {
    return ghost_hooks != nullptr && ghost_hooks->replay_line != nullptr ? ghost_hooks->replay_line(line) : -1;
}

int _ui_ghost_is_recording(void) {
    // Any answer other than 0 becomes 1.
    return ghost_hooks != nullptr && ghost_hooks->recording != nullptr && ghost_hooks->recording() != 0 ? 1 : 0;
}

int _ui_ghost_is_playing(void) {
    return ghost_hooks != nullptr && ghost_hooks->playing != nullptr && ghost_hooks->playing() != 0 ? 1 : 0;
}

int _ui_ghost_callback_lines(uint32_t component, int action) {
    return ghost_hooks != nullptr && ghost_hooks->has_callback_lines != nullptr
               ? ghost_hooks->has_callback_lines(component, action)
               : 0;
}
