// Where a dialog goes when it is shown: a remembered position, a precise position (per mille of the
// screen, or against another dialog), one of the start locations on the screen or around the pointer,
// a function the application bound to a start location, or the display layer's default, centred on
// the reference dialog last; then cascaded away from other dialogs and kept on its screen.
// Positions are the dialog's outer rectangle in screen pixels; unset coordinates are UI_UNPLACED.
#pragma once

#include "ui/events/settings/display.h"
#include "ui/resources/db/db.h"

// Shows the dialog natively, placing it first when `position` is set; *size_changed tells whether
// its size changed meanwhile. 0 or -1.
int display_dialog(DBHandle dialog, int position, int* size_changed);
// Places the dialog of the given width and height before it is shown; 0 or -1.
int dialog_position_pre_display(DBHandle dialog, int width, int height);
// Places the dialog: writes _X, _Y, X_Pos, Y_Pos, _Width, _Height, the work area of its screen and
// whether it lies inside it; *shrunk (when given) tells whether it had to shrink to fit. 0 or -1.
int _ui_position_dialog(DBHandle dialog, int style, int width, int height, int* shrunk);
// StartLocation, mirrored left to right for 1 to 9 under UI_MIRROR_START_LOCATION; 0.
int _ui_get_start_location(DBHandle dialog, int* location);

// Precise positions against the reference rectangle; UI_UNPLACED for none. 0 or -1 each.
int _ui_precise_position(DBHandle dialog, const ui_monitor_rect* reference, int* x, int* y);
int _ui_precise_xpos(DBHandle dialog, const ui_monitor_rect* reference, int* x);
int _ui_precise_ypos(DBHandle dialog, const ui_monitor_rect* reference, int* y);
int _ui_absolute_xpos(DBHandle dialog, const ui_monitor_rect* reference, int* x);
int _ui_absolute_ypos(DBHandle dialog, const ui_monitor_rect* reference, int* y);
int _ui_relative_xpos(DBHandle dialog, const ui_monitor_rect* reference, int* x);
int _ui_relative_ypos(DBHandle dialog, const ui_monitor_rect* reference, int* y);

// Fits a remembered position to the work area it was remembered on (written to *area), keeping the
// remembered distances from the screen edges where the dialog still fits.
void _ui_dialog_fit_remembered_position(DBHandle dialog, int* x, int* y, ui_monitor_rect* area);

// Moves the position one cascade step right and down past every dialog that lies within a step.
void _ui_cascade_dialog(DBHandle dialog, int* x, int* y);
// One device of the cascade walk: data1 the dialog, data2 its candidate position (int[2]); 0.
int _ui_cascade_collision_CB(DBHandle device, void* data1, void* data2);
// Calls the function on every top-level device; 0, or -1 when it failed on any (the walk goes on).
using ui_enum_dialogs_fn = int (*)(DBHandle device, void* data1, void* data2);
int _ui_enum_dialogs(ui_enum_dialogs_fn function, void* data1, void* data2);

// Keeps a ForceOnScreen top-level dialog (outer rectangle at x, y; inner size width, height) on the
// screen it was placed on, shrinking it to the screen where its minimum size allows; 1 when shrunk.
int _ui_force_on_screen(DBHandle dialog, int* x, int* y, int* width, int* height);
