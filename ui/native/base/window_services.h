// The native window services the kernel asks about a component's place on the screen.
#pragma once

#include "ui/resources/db/db.h"

// The component's screen position: 1 when it has one. Without a display a component that has native
// parts (_ClassParts set) stands at 1, 1 and answers 1; any other answers 0 with both outputs 0.
int _ui_get_comp_screen_pos(DBHandle component, int* x, int* y);
