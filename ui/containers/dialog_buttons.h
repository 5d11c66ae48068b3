// What a dialog carries outside its grid: a menu bar on top and a band of standard buttons (below the
// grid in rows, or with Orientation to its right in columns) behind a standard separator, and the
// device's shared widths and heights from which the standard button size comes.
#pragma once

#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

#include <cstdint>

// Counts the StdButton children into _StdButtonCnt, notes in _MenubarOffset whether the dialog has a
// menu bar of its own outside the grid, and makes or removes the standard separator to match; the
// count, or -1 (a second menu bar, an unreadable child) with _StdButtonCnt unchanged.
int _ui_count_std_buttons(DBHandle dialog);
// Makes the standard separator (a child of class Separator with the dialog's Orientation) unless
// _StdSeparator names one already; 0 or -1.
int _ui_add_std_separator(DBHandle dialog);
// Destroys the standard separator, when there is one, and empties _StdSeparator; 0 or -1.
int _ui_del_std_separator(DBHandle dialog);

enum { UI_ADJUST_MEASURE = 0, UI_ADJUST_PLACE = 1 };
// Mode 0 adds the menu bar and the button band to the dialog's size and minimum (rect's size starts as
// _Width, _Height); mode 1 places them and leaves the grid area in rect. 0 or -1.
int _ui_adjust_dialog(DBHandle dialog, int mode, ui_krn_rect* rect);

// The largest size proposed so far for the key in the component's device (the proposal is recorded);
// a component without a device answers the proposal.
int32_t _ui_dialog_group_width(DBHandle component, int32_t key, int32_t proposed);
int32_t _ui_dialog_group_height(DBHandle component, int32_t key, int32_t proposed);

// The key under which the standard buttons of a device share their width.
inline constexpr int32_t UI_STD_BUTTON_GROUP = -32768;
