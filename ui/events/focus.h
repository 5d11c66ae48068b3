// The keyboard focus as the kernel asks about it.
#pragma once

#include <cstdint>

// 1 when the component (a DB handle) can get user input.
int _ui_comp_can_get_input(uint32_t component);
// The component that has the keyboard focus, the DB store's null handle for none.
uint32_t _ui_get_focus_component();
