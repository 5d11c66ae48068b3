#include "ui/events/loop/action_queue.h"

#include "ui/kernel/action_list.h"

#include <deque>

namespace {

struct QueuedAction {
    DBHandle component;
    int action;
};

std::deque<QueuedAction> queued;

} // namespace

extern "C" int _ui_krn_push_action(uint32_t component, int action, void*, int) {
    if (_ui_krn_action_is_set(component, action) != 1) {
        return 1;
    }
    queued.push_back({component, action});
    return 0;
}

extern "C" int _ui_krn_drain_actions(void) {
    int fired = 0;
    while (!queued.empty()) {
        const QueuedAction next = queued.front();
        queued.pop_front();
        // A component destroyed since it was queued has nothing left to fire.
        if (db_key_is_valid(next.component)) {
            _ui_krn_call_action(next.component, next.action);
            ++fired;
        }
    }
    return fired;
}

extern "C" int _ui_krn_queued_action_count(void) {
    return static_cast<int>(queued.size());
}
