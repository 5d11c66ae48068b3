// The superclass's trail data and its clean-up after destroy: the data itself is the trail layer's,
// reached through the hooks it installs; the callback records are the callback layer's.
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/superclass.h"

#include <cstdint>

namespace {

const ui_superclass_trail_hooks* trail_hooks = nullptr;

} // namespace

const ui_superclass_trail_hooks* _ui_superclass_set_trail_hooks(const ui_superclass_trail_hooks* hooks) {
    const ui_superclass_trail_hooks* previous = trail_hooks;
    trail_hooks = hooks;
    return previous;
}

int superclass_write_trail_data(DBHandle component, void* trail_data) {
    return trail_hooks != nullptr ? trail_hooks->write(component, int(intptr_t(trail_data))) : -1;
}

int superclass_read_trail_data(DBHandle component, intptr_t action, intptr_t data) {
    if (action == UI_TRAIL_ACTION || action == UI_TIMER_ACTION) {
        // A replayed line must find the function even when the program set no callback of that kind.
        const ui_krn_callback_hooks* callbacks = _ui_krn_get_callback_hooks();
        if (callbacks != nullptr && callbacks->replayed_action != nullptr &&
            _ui_krn_action_is_set(component, int(action)) != 1) {
            callbacks->replayed_action(component, int(action));
        }
    }
    return trail_hooks != nullptr
               ? trail_hooks->read(component, int(action), reinterpret_cast<const char16_t*>(data))
               : 0;
}

int superclass_post_destroy(DBHandle component, intptr_t) {
    if (const ui_krn_callback_hooks* callbacks = _ui_krn_get_callback_hooks()) {
        callbacks->destroyed(component);
    }
    if (_ui_krn_has_attr(component, uiattr::k_TimerTrailList) == 1) {
        _ui_attr_modify(component, uiattr::k_TimerTrailList, 0, 0);
    }
    return 0;
}
