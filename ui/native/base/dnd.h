// The state of drag and drop, one for the process, as the kernel reads and sets it: the source, the
// component last found under the pointer, the drop target, the type and data of what is dragged, the
// position, origin, corner and key state, and the registered drop sites. The state machine that moves
// a drag lives in the view layer (ui/native/drag_drop.h). Main thread only.
#pragma once

#include "ui/graphics/base/images.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>
#include <vector>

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

// The whole state. The view layer works it through the calls below and its own.
struct ui_dnd_state {
    int type = UI_DND_NONE;
    std::u16string text;
    uiImageFrame image{0, 0, 0, 0, -1, -1, nullptr};
    std::vector<uint8_t> pixels;
    std::vector<std::string> files;
    std::vector<const char*> file_pointers;
    DBHandle component_data = DB_NULL_HANDLE;
    DBHandle last_drag_component = DB_NULL_HANDLE;
    DBHandle source = DB_NULL_HANDLE;
    DBHandle target = DB_NULL_HANDLE;
    DBHandle last_component = DB_NULL_HANDLE;
    int32_t position[2] = {0, 0};
    int32_t origin[2] = {0, 0};
    int key_state = 0;
    int corner = 1;
    // The file data is one link dropped from another program, not a file name.
    bool link = false;
    // Names the kernel's attribute interface hands for component data (device, component).
    std::string names[2];
};
ui_dnd_state& _ui_dnd_state();

// Sets the type to none, frees the text, pixels and file names, clears the image (hot spot -1, -1),
// the component data, the target and the last component; source, origin, position and cursors stay.
void _ui_dnd_reset_data();

// Images of other programs are bounds-checked: the pixel bytes of a frame (1 a pixel up to depth 8,
// else 4), computed in 64 bits; -1 for a size that is not positive or lies past the cap.
inline constexpr int64_t UI_DND_MAX_IMAGE_BYTES = int64_t(256) << 20;
int64_t _ui_dnd_image_bytes(int32_t width, int32_t height, int32_t depth);
// Stores a copy of a complete frame (width, height, depth and pixels, all positive) as the image;
// 0, or -1 with nothing stored.
int _ui_dnd_store_image(const uiImageFrame* frame);
// Stores copies of the names (an empty name for a null entry).
void _ui_dnd_store_files(const std::vector<std::string>& names);

// 1 when the file data is a link dropped from another program.
int _ui_dnd_get_link();

// Each answers the null handle when none is set.
DBHandle _ui_dnd_get_source();
DBHandle _ui_dnd_get_pointer_component();
DBHandle _ui_dnd_get_target();
DBHandle _ui_dnd_get_drag_component();

// The type of the dragged data.
int _ui_dnd_get_type();
// Resets the data and sets the type; -1 for a value that is no type (16 among them).
int _ui_dnd_set_type(int type);

// Starts a component drag from the component at once, without pointer tracking: it becomes source and
// target and its own data. The null handle ends it and drops the data.
int _ui_dnd_start(DBHandle component);

// The kinds of data the kernel's attributes carry: a wide text (type UI_DND_TEXT), a list of file
// names (UI_DND_FILES), the names of a dragged device and component (UI_DND_COMPONENT).
enum ui_dnd_data { UI_DND_DATA_TEXT, UI_DND_DATA_FILES, UI_DND_DATA_DEVICE, UI_DND_DATA_COMPONENT };
// Hands the data of a kind (a list with its count); -1 when the drag's type does not carry it.
int _ui_dnd_set_kind_data(int kind, intptr_t value, int count);
// The data of a kind, owned by the drag, with its count (1 for a text); -1 when the drag's type does
// not carry it.
int _ui_dnd_get_kind_data(int kind, intptr_t* value, int* count);

// The source's cursor of a kind, by image name; the view layer applies it through its hook. 0 or -1.
int _ui_dnd_set_cursor(int cursor, const char* image_name);
using ui_dnd_cursor_hook = int (*)(int cursor, const char* image_name);
void _ui_dnd_set_cursor_hook(ui_dnd_cursor_hook hook);

// Where the drag stands: the pointer position and the origin target positions are measured from,
// the corner code and the key state. The getters answer -1 for a null address.
int _ui_dnd_get_position(int32_t* x, int32_t* y);
int _ui_dnd_get_origin(int32_t* x, int32_t* y);
int _ui_dnd_get_corner();
int _ui_dnd_get_key_state();
int _ui_dnd_set_position(int32_t x, int32_t y);
int _ui_dnd_set_origin(int32_t x, int32_t y);
int _ui_dnd_set_corner(int corner);
int _ui_dnd_set_key_state(int key_state);

// Tells the drag layer that the component takes drops of other programs; 0 or -1. The view layer's
// hook makes the component's window take them.
int _ui_dnd_register_drop_site(int type, DBHandle component);
using ui_dnd_drop_site_hook = int (*)(DBHandle component);
void _ui_dnd_set_drop_site_hook(ui_dnd_drop_site_hook hook);
// 1 when the component was registered as a drop site.
int _ui_dnd_is_drop_site(DBHandle component);
