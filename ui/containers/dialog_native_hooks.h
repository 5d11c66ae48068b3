// The steps of the Dialog's native window that its placement and sizing take, installed by the
// native layer of the Dialog; without them (no display) the steps do nothing and succeed.
#pragma once

#include "ui/resources/db/db.h"

struct ui_dialog_native_hooks {
    // The stored geometry to the window; hidden 1 leaves it hidden, 0 shows it. 0 or -1.
    int (*apply_geometry)(DBHandle dialog, int hidden);
    // The stored minimum size to the window.
    int (*set_min_size)(DBHandle dialog);
    // Moves the window to X_Pos, Y_Pos alone.
    int (*move)(DBHandle dialog);
};
void _ui_dialog_set_native_hooks(const ui_dialog_native_hooks* hooks);
const ui_dialog_native_hooks& _ui_dialog_native_hooks();
