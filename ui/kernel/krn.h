// Kernel services that the toolkit's other layers call: global actions and
// attribute names.
#pragma once

#include <cstdint>

// Global action numbers.
enum { UI_GLOBAL_ACTION_SEARCH_PATHS_CHANGED = 85 };

// Calls the functions registered for a global action; 0.
int _ui_krn_global_call_action(int action);
// The name of an attribute id (class-specific ids through the class of key, a DB handle or the null
// handle), or null.
const char* _ui_krn_attr_name(uint32_t key, int attribute);
