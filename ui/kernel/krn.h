// Kernel services that the toolkit's other layers call: global actions, through which the application
// hears of toolkit-wide events (first button down, idle, trail events, colour updates, ...).
#pragma once

// Global action numbers.
enum { UI_GLOBAL_ACTION_SEARCH_PATHS_CHANGED = 85 };

typedef int (*ui_krn_global_action_fn)(void* data, void* data2);

// An action that is not a global action is refused with -1 by add, set and remove.
// Appends a record (an equal function only gets the new data); at most 256 records of one action.
int _ui_krn_global_add_action(int action, ui_krn_global_action_fn function, void* data, void* data2);
// The action's first set record takes the function; none: one is appended. 0 or -1.
int _ui_krn_global_set_action(int action, ui_krn_global_action_fn function, void* data, void* data2);
// Removes the action's first record of the function (any function when null); 0 or -1.
int _ui_krn_global_remove_action(int action, ui_krn_global_action_fn function);
// Calls the action's functions in table order; the last one's result, 0 when none was called.
int _ui_krn_global_call_action(int action);
// 1 when a record of the action exists.
int _ui_krn_global_action_exists(int action);
// 1 when a record of the action holds a function (a record set with none calls nothing).
int _ui_krn_global_action_callable(int action);
// The name of a callback function for traces, null when it has none.
const char* _ui_function_name_of(const void* function);
