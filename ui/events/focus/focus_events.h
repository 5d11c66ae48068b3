// The focus as it moves, over the kernel's focus state: the native layer's focus-out reports (a
// 100 ms timer tells a move within the toolkit from the focus leaving it), Tab and Shift+Tab, F6 and
// Shift+F6 between areas, the component a dialog focuses first, restoring a device's focus, the
// pending focus and the keyboard cues of a device. Main thread only.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// The native layer's report that the component lost the focus. 0 or -1.
int _ui_focus_out(DBHandle component);
// The same, with the focus-out actions run at once (the device's FocusOut not pushed).
int _ui_focus_out_now(DBHandle component);

// Tab (9) and F6 (20, while the typing-keys-as-accelerators flag is set) in the key value's bits,
// backward with Shift: 0 when handled, -1 for another key.
int _ui_focus_key(DBHandle component, uint32_t key);
// The focus to the next or previous area (a component of another device record): 0, or -1 when there
// is no other area.
int _ui_focus_next_area(DBHandle component);
int _ui_focus_previous_area(DBHandle component);
// The components Tab and Shift+Tab reach.
DBHandle _ui_next_focus_component(DBHandle component);
DBHandle _ui_previous_focus_component(DBHandle component);

// Gives the focus to the dialog's first component: the pending focus when its dialog takes input,
// else the recorded focus, else the first focusable or focus target. 0.
int _ui_focus_first_component(DBHandle dialog);
// Gives the focus back to the device's recorded focus (or the pending one). 0.
int _ui_restore_device_focus(DBHandle component);
// Makes the real component the pending focus and moves the focus to it.
void _ui_set_pending_focus(DBHandle component);

// Keyboard cues of the component's device (_DisplayFlags bits 0-1 accelerator cues, 2-3 focus cues):
// hides answers 1 when the bits are clear; show sets or clears bit 1 or bit 3 and refreshes what shows
// them (the focus component, or every component for accelerator cues) of the realized focus device.
int _ui_comp_hides_focus_cues(DBHandle component);
int _ui_comp_hides_accel_cues(DBHandle component);
void _ui_comp_show_focus_cues(DBHandle component, int on);
void _ui_comp_show_accel_cues(DBHandle component, int on);

// The state the focus component draws its part in with the style: 3 (focused) outside popups, or in a
// popup when the style fades the part from state 0 to state 3; else 1 (normal).
int _ui_focus_visual_state(DBHandle component, int style, int part);
