// The actions that components carry in their action lists.
#pragma once

#include <cstdint>

// Adds a callback for an action to a component (a DB handle); 0 or -1.
int _ui_krn_add_action(uint32_t component, int action, void* function, void* data1, void* data2);
