/*
 * Keeps the data of one drag and drop operation in a single shared state, which the accessors read
 * and write. Starting a drag or setting a type clears the carried data first, and the type then
 * decides which kinds of data may be stored or fetched. Stored text, names and pixels are copies
 * owned by the state, and the pointers handed out lead into them. Cursor changes and drop site
 * registrations are passed on to hooks and return 0 while no hook is set.
 */
#include "ui/native/base/dnd.h"

#include <algorithm>
#include <cstring>

namespace {

ui_dnd_cursor_hook cursor_hook = nullptr;
ui_dnd_drop_site_hook drop_site_hook = nullptr;

// The list is built on first use, so a site can be registered even while other static objects are
// still being initialised.
std::vector<DBHandle>& DropSites() {
    static std::vector<DBHandle> sites;
    return sites;
}

bool IsType(int type) {
    return type == UI_DND_NONE || type == UI_DND_TEXT || type == UI_DND_IMAGE || type == UI_DND_FILES ||
           type == UI_DND_COMPONENT;
}

// The type of drag that carries data of the kind, UI_DND_NONE for no kind.
int TypeOf(int kind) {
    switch (kind) {
    case UI_DND_DATA_TEXT:
        return UI_DND_TEXT;
    case UI_DND_DATA_FILES:
        return UI_DND_FILES;
    // Two kinds share the component type, so a component drag can carry both names, each in its
    // own slot.
    case UI_DND_DATA_DEVICE:
    case UI_DND_DATA_COMPONENT:
        return UI_DND_COMPONENT;
    default:
        return UI_DND_NONE;
    }
}

int GetPair(const int32_t (&pair)[2], int32_t* x, int32_t* y) {
    if (x == nullptr || y == nullptr) {
        return -1;
    }
    *x = pair[0];
    *y = pair[1];
    return 0;
}

} // namespace

ui_dnd_state& _ui_dnd_state() {
    static ui_dnd_state state;
    return state;
}

// Clears what a drag carries along with its target. The source, the last dragged component,
// position, origin, corner and key state are kept.
void _ui_dnd_reset_data() {
    ui_dnd_state& s = _ui_dnd_state();
    s.type = UI_DND_NONE;
    s.text.clear();
    s.pixels = {};
    // The frame's pixel pointer leads into the buffer emptied above, so it has to be cleared with
    // it.
    s.image = uiImageFrame{0, 0, 0, 0, -1, -1, nullptr};
    s.files.clear();
    s.file_pointers.clear();
    s.component_data = DB_NULL_HANDLE;
    s.link = false;
    s.names[0].clear();
    s.names[1].clear();
    s.target = DB_NULL_HANDLE;
    s.last_component = DB_NULL_HANDLE;
}

// Counts 1 byte per pixel up to depth 8 and 4 above that, with no padding between rows: 100 by 50
// takes 5000 bytes at depth 8 and 20000 at depth 24. Returns -1 for an empty or too large image.
int64_t _ui_dnd_image_bytes(int32_t width, int32_t height, int32_t depth) {
    if (width <= 0 || height <= 0 || depth <= 0) {
        return -1;
    }
    const int64_t per_pixel = depth <= 8 ? 1 : 4;
    const int64_t row = int64_t(width) * per_pixel;
    // The row is tested before it is multiplied by the height, since the largest 32-bit sizes
    // would give a product beyond 64 signed bits.
    if (row > UI_DND_MAX_IMAGE_BYTES) {
        return -1;
    }
    const int64_t total = row * int64_t(height);
    return total > UI_DND_MAX_IMAGE_BYTES ? -1 : total;
}

int _ui_dnd_store_image(const uiImageFrame* frame) {
    constexpr int32_t kComplete = UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS;
    // The frame must have all four flags set as well as a pixel pointer. A rejected frame leaves
    // the stored image as it was.
    if (frame == nullptr || (frame->flags & kComplete) != kComplete || frame->pixels == nullptr) {
        return -1;
    }
    const int64_t bytes = _ui_dnd_image_bytes(frame->width, frame->height, frame->depth);
    if (bytes < 0) {
        return -1;
    }
    ui_dnd_state& s = _ui_dnd_state();
    const auto* first = static_cast<const uint8_t*>(frame->pixels);
    s.pixels.assign(first, first + bytes);
    s.image = *frame;
    // The copied header still points at the caller's pixels, so it is redirected to the state's
    // own copy.
    s.image.pixels = s.pixels.data();
    return 0;
}

void _ui_dnd_store_files(const std::vector<std::string>& names) {
    ui_dnd_state& s = _ui_dnd_state();
    s.files = names;
    s.file_pointers.clear();
    // Pointers are taken once the list is complete, because adding strings to it could move them.
    // They hold until the files are next stored or reset.
    for (const std::string& name : s.files) {
        s.file_pointers.push_back(name.c_str());
    }
}

int _ui_dnd_get_link() {
    return _ui_dnd_state().link ? 1 : 0;
}

DBHandle _ui_dnd_get_source() {
    return _ui_dnd_state().source;
}

DBHandle _ui_dnd_get_pointer_component() {
    return _ui_dnd_state().last_component;
}

DBHandle _ui_dnd_get_target() {
    return _ui_dnd_state().target;
}

DBHandle _ui_dnd_get_drag_component() {
    return _ui_dnd_state().last_drag_component;
}

int _ui_dnd_get_type() {
    return _ui_dnd_state().type;
}

int _ui_dnd_set_type(int type) {
    // An unknown type changes nothing, while a valid one drops the carried data even if it equals
    // the current type.
    if (!IsType(type)) {
        return -1;
    }
    _ui_dnd_reset_data();
    _ui_dnd_state().type = type;
    return 0;
}

// The component begins as its own target and as the one under the pointer. A null handle leaves
// the type at UI_DND_NONE and keeps the last dragged component.
int _ui_dnd_start(DBHandle component) {
    _ui_dnd_reset_data();
    ui_dnd_state& s = _ui_dnd_state();
    s.source = component;
    s.target = component;
    s.last_component = component;
    s.component_data = component;
    if (component != DB_NULL_HANDLE) {
        s.last_drag_component = component;
        s.type = UI_DND_COMPONENT;
    }
    return 0;
}

int _ui_dnd_set_kind_data(int kind, intptr_t value, int count) {
    ui_dnd_state& s = _ui_dnd_state();
    // The first test is needed because an unknown kind maps to UI_DND_NONE, which would otherwise
    // match a state with no drag.
    if (TypeOf(kind) == UI_DND_NONE || TypeOf(kind) != s.type) {
        return -1;
    }
    if (kind == UI_DND_DATA_TEXT) {
        const auto* text = reinterpret_cast<const char16_t*>(value);
        s.text = text != nullptr ? text : u"";
    } else if (kind == UI_DND_DATA_FILES) {
        const auto* names = reinterpret_cast<const char* const*>(value);
        std::vector<std::string> copies;
        // A null list or a count of 0 stores no files. A null entry becomes an empty name, so
        // later names keep their index.
        for (int i = 0; names != nullptr && i < count; ++i) {
            copies.emplace_back(names[i] != nullptr ? names[i] : "");
        }
        _ui_dnd_store_files(copies);
    } else {
        const char* name = reinterpret_cast<const char*>(value);
        s.names[kind - UI_DND_DATA_DEVICE] = name != nullptr ? name : "";
    }
    return 0;
}

// The returned pointer belongs to the state and is valid until that data is replaced or reset. The
// count is 1 except for files, and on -1 neither output is written.
int _ui_dnd_get_kind_data(int kind, intptr_t* value, int* count) {
    const ui_dnd_state& s = _ui_dnd_state();
    if (TypeOf(kind) == UI_DND_NONE || TypeOf(kind) != s.type) {
        return -1;
    }
    *count = 1;
    if (kind == UI_DND_DATA_TEXT) {
        *value = intptr_t(s.text.c_str());
    } else if (kind == UI_DND_DATA_FILES) {
        *value = intptr_t(s.file_pointers.data());
        *count = int(s.file_pointers.size());
    } else {
        *value = intptr_t(s.names[kind - UI_DND_DATA_DEVICE].c_str());
    }
    return 0;
}

int _ui_dnd_get_position(int32_t* x, int32_t* y) {
    return GetPair(_ui_dnd_state().position, x, y);
}

int _ui_dnd_get_origin(int32_t* x, int32_t* y) {
    return GetPair(_ui_dnd_state().origin, x, y);
}

int _ui_dnd_get_corner() {
    return _ui_dnd_state().corner;
}

int _ui_dnd_get_key_state() {
    return _ui_dnd_state().key_state;
}

int _ui_dnd_set_position(int32_t x, int32_t y) {
    _ui_dnd_state().position[0] = x;
    _ui_dnd_state().position[1] = y;
    return 0;
}

int _ui_dnd_set_origin(int32_t x, int32_t y) {
    _ui_dnd_state().origin[0] = x;
    _ui_dnd_state().origin[1] = y;
    return 0;
}

int _ui_dnd_set_corner(int corner) {
    _ui_dnd_state().corner = corner;
    return 0;
}

int _ui_dnd_set_key_state(int key_state) {
    _ui_dnd_state().key_state = key_state;
    return 0;
}

void _ui_dnd_set_cursor_hook(ui_dnd_cursor_hook hook) {
    cursor_hook = hook;
}

int _ui_dnd_set_cursor(int cursor, const char* image_name) {
    if (cursor != UI_DND_DRAG_CURSOR && cursor != UI_DND_ILLEGAL_CURSOR) {
        return -1;
    }
    return cursor_hook != nullptr ? cursor_hook(cursor, image_name) : 0;
}

void _ui_dnd_set_drop_site_hook(ui_dnd_drop_site_hook hook) {
    drop_site_hook = hook;
}

int _ui_dnd_register_drop_site(int type, DBHandle component) {
    if (type != UI_DND_DROP_SITE || component == DB_NULL_HANDLE) {
        return -1;
    }
    // A repeated registration adds no second entry, but the hook is still called and its result
    // returned.
    if (_ui_dnd_is_drop_site(component) == 0) {
        DropSites().push_back(component);
    }
    return drop_site_hook != nullptr ? drop_site_hook(component) : 0;
}

int _ui_dnd_is_drop_site(DBHandle component) {
    const std::vector<DBHandle>& sites = DropSites();
    return std::find(sites.begin(), sites.end(), component) != sites.end() ? 1 : 0;
}
