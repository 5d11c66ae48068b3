// How a dialog's size follows its content and the changes made to it: children that change size or
// minimum size, the program (reconfigure, reposition), the user or the system (native moves and
// resizes), and trail playback (replayed moves and resizes, paced on the toolkit's clock). Every
// resize ends in the layout pass that places the children in the grid area.
#pragma once

#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

// The resize slot: lays the children out in the rectangle (the dialog's outer size), stores the size
// and hands the geometry to the window; 0.
int dialog_resize(DBHandle dialog, int x, int y, int width, int height);
// The layout pass: rect comes in with the outer size and goes out as the grid area; with set_size
// the outer size is stored first. A child that reported a resize meanwhile goes to *resized_child.
int _ui_dialog_layout(DBHandle dialog, ui_krn_rect* rect, int set_size, DBHandle* resized_child);
// Recomputes the dialog's size from its content, keeping the corner its Gravity names; 0 or -1.
int dialog_child_resized(DBHandle dialog);
// The child_resized slot (child may be the null handle); while _Redraw is off only records it.
int dialog_child_resized_wrapper(DBHandle dialog, DBHandle child);
// The child_min_resized slot: a new minimum only grows the dialog when it no longer fits.
int dialog_child_min_resized(DBHandle dialog, DBHandle child);
// The window moved or changed size (native_rect in screen pixels, negative sizes: unchanged); 0.
int _ui_dialog_resize_CB(DBHandle dialog, const ui_krn_rect* native_rect);
// DialogReconfigure (rect_mode 0) and SetComponentRect (1): unset coordinates place the dialog,
// negative sizes keep the current one. 0 or -1.
int dialog_reconfigure(DBHandle dialog, const ui_krn_rect* rect, int rect_mode);
// Shows a mapped dialog where placement now puts it; any other forgets its position. 0 or -1.
int dialog_reposition(DBHandle dialog);
// Plays a recorded move or resize as the user made it: the pointer and an outline travel from the
// old to the new rectangle in steps paced by the desktop's Delay on the toolkit's clock.
int dialog_replay_geometry(DBHandle dialog, int x, int y, int width, int height);
