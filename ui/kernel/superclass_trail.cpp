// The superclass's trail data and its clean-up after destroy: the data itself is the trail layer's,
// reached through the hooks it installs; the callback records are the callback layer's.
#include "ui/events/help_bubble.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/detail/superclass_ops.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/superclass.h"
#include "ui/native/base/dnd.h"

#include <cstdint>

namespace {

const ui_superclass_trail_hooks* trail_hooks = nullptr;

constexpr int kReplayedActionOp = 2182;
constexpr int kReplayMoveCursorOp = 2185;
constexpr int32_t kReplayStay = -32768;
constexpr int kReplayHelpEnter = 1;

// The pointer moved through the desktop (flag 1 for a drag's own moves); a pointer left where it is
// keeps both coordinates at -32768.
void ReplayMovePointer(DBHandle component, int32_t x, int32_t y, int flag) {
    _ui_krn_do_operation_v(component, kReplayMoveCursorOp, x, y, flag);
}

void ReplayAtDropPosition(DBHandle component, int flag) {
    int32_t x = 0;
    int32_t y = 0;
    _ui_dnd_get_position(&x, &y);
    ReplayMovePointer(component, x, y, flag);
}

int ReplayOf(DBHandle component, int action) {
    if (_ui_active_menu_top() != DB_NULL_HANDLE) {
        _ui_krn_dismiss_menus(component);
    }
    switch (action) {
    case UI_DRAG_ACTION:
        ReplayMovePointer(component, kReplayStay, kReplayStay, 1);
        _ui_help_bubble_event(uint32_t(component), kReplayHelpEnter);
        break;
    case UI_DROP_ACTION:
        ReplayAtDropPosition(component, 1);
        break;
    case UI_FOCUSIN_ACTION: {
        ReplayMovePointer(component, kReplayStay, kReplayStay, 0);
        _ui_help_bubble_event(uint32_t(component), kReplayHelpEnter);
        // Stored only: the tutorial shows where the focus goes without moving it.
        const DBHandle device = _ui_krn_get_device_value(component);
        if (device != DB_NULL_HANDLE && device != component) {
            _ui_attr_modify(device, uiattr::kFocus, intptr_t(db_key_name(component)), 0);
        }
        break;
    }
    case UI_DRAG_OVER_ACTION:
    case UI_DRAG_ENTER_ACTION:
        ReplayAtDropPosition(component, 0);
        break;
    default:
        break;
    }
    return 0;
}

} // namespace

bool _ui_superclass_replay_operation(DBHandle component, int operation, ui_krn_args* arguments, int* result) {
    if (operation != kReplayedActionOp) {
        return false;
    }
    *result = ReplayOf(component, arguments->next_int());
    return true;
}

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
