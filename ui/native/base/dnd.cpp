// Only a drag started through _ui_dnd_start runs: no pointer tracking moves it, so the source stays
// the pointer component and the target.
#include "ui/native/base/dnd.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct DragState {
    DBHandle source = DB_NULL_HANDLE;
    int type = UI_DND_NONE;
    std::u16string text;
    std::string names[2];
    std::vector<std::string> files;
    std::vector<const char*> file_pointers;
    int32_t position[2] = {0, 0};
    int32_t origin[2] = {0, 0};
    int corner = 0;
    int key_state = 0;
};

DragState& Drag() {
    static DragState state;
    return state;
}

std::vector<DBHandle>& DropSites() {
    static std::vector<DBHandle> sites;
    return sites;
}

bool Running() {
    return Drag().source != DB_NULL_HANDLE;
}

bool KnownType(int type) {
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
    case UI_DND_DATA_DEVICE:
    case UI_DND_DATA_COMPONENT:
        return UI_DND_COMPONENT;
    default:
        return UI_DND_NONE;
    }
}

} // namespace

DBHandle _ui_dnd_get_source() {
    return Drag().source;
}

DBHandle _ui_dnd_get_pointer_component() {
    return Drag().source;
}

DBHandle _ui_dnd_get_target() {
    return Drag().source;
}

int _ui_dnd_get_type() {
    return Running() ? Drag().type : UI_DND_NONE;
}

int _ui_dnd_set_type(int type) {
    if (!Running() || !KnownType(type)) {
        return -1;
    }
    Drag().type = type;
    return 0;
}

int _ui_dnd_start(DBHandle component) {
    Drag() = DragState{};
    if (component != DB_NULL_HANDLE) {
        Drag().source = component;
        Drag().type = UI_DND_COMPONENT;
    }
    return 0;
}

int _ui_dnd_set_data(int kind, intptr_t value, int count) {
    DragState& drag = Drag();
    if (!Running() || TypeOf(kind) == UI_DND_NONE || TypeOf(kind) != drag.type) {
        return -1;
    }
    if (kind == UI_DND_DATA_TEXT) {
        const auto* text = reinterpret_cast<const char16_t*>(value);
        drag.text = text != nullptr ? text : u"";
    } else if (kind == UI_DND_DATA_FILES) {
        const auto* names = reinterpret_cast<const char* const*>(value);
        drag.files.clear();
        drag.file_pointers.clear();
        for (int i = 0; names != nullptr && i < count; ++i) {
            drag.files.emplace_back(names[i] != nullptr ? names[i] : "");
        }
        for (const std::string& name : drag.files) {
            drag.file_pointers.push_back(name.c_str());
        }
    } else {
        const char* name = reinterpret_cast<const char*>(value);
        drag.names[kind - UI_DND_DATA_DEVICE] = name != nullptr ? name : "";
    }
    return 0;
}

int _ui_dnd_get_data(int kind, intptr_t* value, int* count) {
    const DragState& drag = Drag();
    if (!Running() || TypeOf(kind) == UI_DND_NONE || TypeOf(kind) != drag.type) {
        return -1;
    }
    *count = 1;
    if (kind == UI_DND_DATA_TEXT) {
        *value = intptr_t(drag.text.c_str());
    } else if (kind == UI_DND_DATA_FILES) {
        *value = intptr_t(drag.file_pointers.data());
        *count = int(drag.file_pointers.size());
    } else {
        *value = intptr_t(drag.names[kind - UI_DND_DATA_DEVICE].c_str());
    }
    return 0;
}

namespace {

int GetPair(const int32_t (&pair)[2], int32_t* x, int32_t* y) {
    if (!Running()) {
        return -1;
    }
    if (x != nullptr) {
        *x = pair[0];
    }
    if (y != nullptr) {
        *y = pair[1];
    }
    return 0;
}

int SetPair(int32_t (&pair)[2], int32_t x, int32_t y) {
    if (!Running()) {
        return -1;
    }
    pair[0] = x;
    pair[1] = y;
    return 0;
}

} // namespace

int _ui_dnd_get_position(int32_t* x, int32_t* y) {
    return GetPair(Drag().position, x, y);
}

int _ui_dnd_get_origin(int32_t* x, int32_t* y) {
    return GetPair(Drag().origin, x, y);
}

int _ui_dnd_get_corner() {
    return Running() ? Drag().corner : -1;
}

int _ui_dnd_get_key_state() {
    return Running() ? Drag().key_state : -1;
}

int _ui_dnd_set_position(int32_t x, int32_t y) {
    return SetPair(Drag().position, x, y);
}

int _ui_dnd_set_origin(int32_t x, int32_t y) {
    return SetPair(Drag().origin, x, y);
}

int _ui_dnd_set_corner(int corner) {
    if (!Running()) {
        return -1;
    }
    Drag().corner = corner;
    return 0;
}

int _ui_dnd_set_key_state(int key_state) {
    if (!Running()) {
        return -1;
    }
    Drag().key_state = key_state;
    return 0;
}

int _ui_dnd_set_cursor(int cursor, const char* image_name) {
    if (!Running() || (cursor != UI_DND_DRAG_CURSOR && cursor != UI_DND_ILLEGAL_CURSOR)) {
        return -1;
    }
    // No cursor is drawn over the headless display; the name only has to be a valid request.
    return image_name != nullptr ? 0 : -1;
}

int _ui_dnd_register_drop_site(int type, DBHandle component) {
    if (type != UI_DND_DROP_SITE || component == DB_NULL_HANDLE) {
        return -1;
    }
    if (_ui_dnd_is_drop_site(component) == 0) {
        DropSites().push_back(component);
    }
    return 0;
}

int _ui_dnd_is_drop_site(DBHandle component) {
    const std::vector<DBHandle>& sites = DropSites();
    return std::find(sites.begin(), sites.end(), component) != sites.end() ? 1 : 0;
}
