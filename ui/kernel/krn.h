// Kernel services that the toolkit's other layers call: global actions.
#pragma once

// Global action numbers.
enum { UI_GLOBAL_ACTION_SEARCH_PATHS_CHANGED = 85 };

// Calls the functions registered for a global action; 0.
int _ui_krn_global_call_action(int action);
