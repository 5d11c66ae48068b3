// The kernel's global input flag word, read by the component classes' input code (while it is set a
// dismissed popup menu runs EXIT). Main thread only.
#pragma once

#include <cstdint>

uint32_t ui_global_flag_b_get(void);
void ui_global_flag_b_set(uint32_t flags);
