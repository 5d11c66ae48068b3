// Kernel services that the toolkit's other layers call: global actions.
#pragma once

// Global action numbers.
enum { UI_GLOBAL_ACTION_SEARCH_PATHS_CHANGED = 85 };

typedef int (*ui_krn_global_action_fn)(void* data, void* data2);

// Makes the function the global action's only function; -1 for an action outside 0-95.
int _ui_krn_global_set_action(int action, ui_krn_global_action_fn function, void* data, void* data2);
// Removes the function from the action (nothing when another one is set); -1 for an action outside 0-95.
int _ui_krn_global_remove_action(int action, ui_krn_global_action_fn function);
// Calls the function set for a global action; 0.
int _ui_krn_global_call_action(int action);
