// Actions queued for components as if the user had caused them; the event loop fires them.
#pragma once

#include <cstdint>

extern "C" {

// Queues the action for the component (a DB handle) when the component has an action of that id set;
// 0 when queued, non-zero when not.
int _ui_krn_push_action(uint32_t component, int action, void* data, int flag);
// Fires every queued action in order; the number fired.
int _ui_krn_drain_actions(void);
int _ui_krn_queued_action_count(void);
}
