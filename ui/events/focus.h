// Whether a component can take input now, as the kernel asks about it.
#pragma once

#include <cstdint>

// 1 when the component (a DB handle) can get user input.
int _ui_comp_can_get_input(uint32_t component);
