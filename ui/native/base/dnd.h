// The state of the running drag and drop as the kernel reads and sets it: the source, the component
// under the pointer, the drop target, the type and data of what is dragged, the drag cursors and the
// drop sites. Main thread only.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>

// Types of dragged data; UI_DND_DROP_SITE registers a drop site.
enum ui_dnd_type {
    UI_DND_NONE = 0,
    UI_DND_TEXT = 1,
    UI_DND_IMAGE = 2,
    UI_DND_FILES = 4,
    UI_DND_COMPONENT = 8,
    UI_DND_DROP_SITE = 16,
};

// Which drag cursor a component hands the drag.
enum ui_dnd_cursor { UI_DND_DRAG_CURSOR = 0, UI_DND_ILLEGAL_CURSOR = 1 };

// Each answers the null handle when no drag runs.
DBHandle _ui_dnd_get_source();
DBHandle _ui_dnd_get_pointer_component();
DBHandle _ui_dnd_get_target();

// The type of the dragged data, UI_DND_NONE when no drag runs.
int _ui_dnd_get_type();
// Sets the type of the dragged data; -1 when no drag runs or the type is not one of 0, 1, 2, 4, 8.
int _ui_dnd_set_type(int type);

// Starts a drag from the component: it becomes source, pointer component and target, and the type
// is UI_DND_COMPONENT. The null handle ends the running drag and drops its data.
int _ui_dnd_start(DBHandle component);

// The kinds of dragged data: a wide text (type UI_DND_TEXT), a list of file names (UI_DND_FILES), the
// names of a dragged device and component (UI_DND_COMPONENT).
enum ui_dnd_data { UI_DND_DATA_TEXT, UI_DND_DATA_FILES, UI_DND_DATA_DEVICE, UI_DND_DATA_COMPONENT };

// Hands the drag data of a kind (a list with its count); -1 when no drag of its type runs.
int _ui_dnd_set_data(int kind, intptr_t value, int count);
// The data of a kind, owned by the drag, with its count (1 for a text); -1 when no drag of its type
// runs.
int _ui_dnd_get_data(int kind, intptr_t* value, int* count);

// The source's cursor of a kind, by image name; -1 when no drag runs.
int _ui_dnd_set_cursor(int cursor, const char* image_name);

// Where the drag stands: the pointer position and the drop origin in screen pixels, the corner code
// and the modifier key state. The getters answer -1 and the setters do nothing (-1) while no drag runs.
int _ui_dnd_get_position(int32_t* x, int32_t* y);
int _ui_dnd_get_origin(int32_t* x, int32_t* y);
int _ui_dnd_get_corner();
int _ui_dnd_get_key_state();
int _ui_dnd_set_position(int32_t x, int32_t y);
int _ui_dnd_set_origin(int32_t x, int32_t y);
int _ui_dnd_set_corner(int corner);
int _ui_dnd_set_key_state(int key_state);

// Tells the drag layer that the component takes drops of a type; 0 or -1.
int _ui_dnd_register_drop_site(int type, DBHandle component);
// 1 when the component was registered as a drop site.
int _ui_dnd_is_drop_site(DBHandle component);
