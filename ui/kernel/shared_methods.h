// Method bodies that several component classes put in the same slot.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// The mnemonic of a container: its child named by `Focus`, when there is one, takes the focus. 0.
int _ui_comp_focus_mnemonic(DBHandle component, int key);
// The mouse wheel: the help bubble hears of the input, the wheel's key code goes to `_KeyPressed`
// (a one-step turn up or down with the Ctrl bit added) and the WHEEL action runs. 1.
int _ui_comp_wheel_action(DBHandle component, intptr_t x, intptr_t y, intptr_t key, intptr_t count);

// Whether the display state of the component's dialog (its `_DisplayFlags`) lets it show output
// (neither bit 1 nor 2) and take input (neither 4 nor 8); 1 or 0.
int _ui_comp_display_allows_output(DBHandle component);
int _ui_comp_display_allows_input(DBHandle component);
