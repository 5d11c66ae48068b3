// The label-position decoder: a ButtonAlignment code and flags into layout flags.
#pragma once

#include <cstdint>

enum { UI_LABEL_IN_MENU = 8 };

// The layout flags of a placement code, 1 when nothing applies.
int _ui_label_decode_position(int32_t code, int flags);
