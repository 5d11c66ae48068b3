// The steps around every action that runs with steps: the acting dialog becomes the parent of dialogs
// its callbacks open and is marked as inside a callback, the class's pre- and post-callback methods
// run, and all of it is undone afterwards. Beside them the small checks the toolkit makes around
// callbacks. Main thread only.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

extern "C" {

// 1 when the action may run, 0 when refused; the device's _UserInput goes to *flags.
int _ui_pre_CB_func(DBHandle component, DBHandle device, int action, int call_data, int* flags);
// 1, or -1 when the default parent could not be reset.
int _ui_post_CB_func(DBHandle component, DBHandle device, int action, int call_data, int pre_result,
                     int flags);
// 1 when the parent may give the child the new rectangle {x, y, width, height}: not below its
// minimum size and, with a visible rectangle, not straddling any of its edges.
int _ui_child_can_be_resized(DBHandle parent, const int* visible, DBHandle child, const int* rectangle);

// The steps around a command: the bound functions of these names when a program binds them, else the
// callback steps for the component's device (flags 1234 when no device was marked). Both answer 1, or
// the bound function's answer.
int _ui_pre_command_func(void* command, void* palette, void* context, void* value, intptr_t further,
                         int priority, DBHandle component, int* flags);
int _ui_post_command_func(int priority, intptr_t further, DBHandle component, DBHandle device, int flags);
// Calls the bound _ui_command_update_revnum: 1 with its answer in *result, 0 when nothing is bound.
int _ui_command_update_revnum_hook(int* result);
// 1 when popups use the overlay plane: a set hidden switch decides (T or t for yes), else the
// current level's overlay-plane service.
int _ui_get_overlay_plane_enabled(void);
// Trail coordinates: screen units to pixels and back; only the coordinates given both ways convert.
void _ui_trail_units_to_pixels(const double* units_x, const double* units_y, int32_t* x, int32_t* y);
void _ui_trail_pixels_to_units(const int32_t* x, const int32_t* y, double* units_x, double* units_y);
// 0 (after an informational report) when a component being destroyed still holds user data that is
// more than a plain number, else 1.
int _ui_krn_check_user_data_on_destroy(DBHandle component);
// The dialog whose default button <CR> and the middle button press for the component: an
// application-modal topmost blocking dialog; else the component's device when it is modeless or
// menu-modeless; else the topmost blocking dialog; null when none is stacked.
DBHandle _ui_krn_default_button_dialog(DBHandle component);
// Hands the names of the images a shown component's dialog uses (below the component, or below its
// nearest visible ancestor; hidden components left out; the toolkit's own images left out) to the
// function a debugging build binds under this name, as (const char** names, int count).
void dbg_show_image(DBHandle component);
// The topmost managed device whose rectangle holds the point, among those above the given device (all
// when it is null); null for none.
DBHandle _ui_krn_device_under_point(DBHandle above, int x, int y);
// The live owner (_OwnerID) of a live component, null for none.
DBHandle _ui_krn_component_owner(DBHandle component);
}
