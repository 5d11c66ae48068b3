// What the Dialog's methods call in the grid engine, sizing, placement and the stacking of dialogs.
// Those live in files of their own; the Dialog reaches them only through these declarations.
#pragma once

#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

// Grid engine: mode 0 measures the container into _Width/_Height and _MinWidth/_MinHeight, mode 1
// places its children in the rectangle; a child that changed size on the way is reported.
void _ui_adjust_layout(DBHandle container, int mode, int x, int y, int width, int height,
                       DBHandle* resized_child);

// Sizing. Rectangles are {x, y, width, height}; the one given to dialog_resize has the outer size.
int dialog_resize(DBHandle dialog, int x, int y, int width, int height);
int _ui_dialog_layout(DBHandle dialog, ui_krn_rect* rect, int set_size, DBHandle* resized_child);
int dialog_child_resized(DBHandle dialog);
int dialog_child_resized_wrapper(DBHandle dialog, DBHandle child);
int dialog_child_min_resized(DBHandle dialog, DBHandle child);
int _ui_dialog_resize_CB(DBHandle dialog, const ui_krn_rect* native_rect);
int dialog_reconfigure(DBHandle dialog, const ui_krn_rect* rect, int rect_mode);

// Placement: shows the dialog, placing it first with the position flag; 0 or -1.
int display_dialog(DBHandle dialog, int position, int* size_changed);

// Blocking stack and stacking order.
int _ui_blocking_push(DBHandle dialog);
int _ui_blocking_pop(DBHandle dialog);
int _ui_dialog_is_blocking(DBHandle dialog);
int _ui_dialog_stack_add(DBHandle dialog);
int _ui_dialog_stack_remove(DBHandle dialog);
int _ui_dialog_restack(DBHandle dialog);
int _ui_dialog_raise(DBHandle dialog, int explicit_raise, int automatic, DBHandle** stacking_list);
