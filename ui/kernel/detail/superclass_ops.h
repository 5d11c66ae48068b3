// The superclass's operations that every class inherits: geometry, the flags of actions, the texts
// and native parts a component shows, the class and attribute questions and the toolkit's internal
// operations.
#pragma once

#include "ui/kernel/args.h"
#include "ui/resources/db/db.h"

#include <cstdint>

// True when the operation is one of them, with its result in *result.
bool _ui_superclass_geometry_operation(DBHandle component, int operation, ui_krn_args* arguments,
                                       int* result);
// A stored size (extent true) or position as the component's size and position operations answer it:
// in logical units while the display scales it (the same rule as set_component_rect's).
int32_t _ui_superclass_read_scaled(DBHandle component, int32_t pixels, bool extent);
bool _ui_superclass_introspection(DBHandle component, int operation, ui_krn_args* arguments, int* result);
// The drop position, origin, corner and key state, asked of the current drop target.
bool _ui_superclass_drop_operation(DBHandle component, int operation, ui_krn_args* arguments, int* result);
// The screen position and rectangle, the pointer over the component and its popup menu.
bool _ui_superclass_screen_operation(DBHandle component, int operation, ui_krn_args* arguments, int* result);
// An image's native parts for the application, the component as an image and native colour pixels.
bool _ui_superclass_image_operation(DBHandle component, int operation, ui_krn_args* arguments, int* result);
bool _ui_superclass_internal_operation(DBHandle component, int operation, ui_krn_args* arguments,
                                       int* result);
// replay_action: what a tutorial shows of a recorded drag, drop or focus line.
bool _ui_superclass_replay_operation(DBHandle component, int operation, ui_krn_args* arguments, int* result);

// Writes an output argument that the caller may have left out.
template <typename T> void ui_krn_put_out(void* out, T value) {
    if (out != nullptr) {
        *static_cast<T*>(out) = value;
    }
}
