// Each call goes to the image library when it has installed itself; the answers before that are
// those of an empty table.
#include "ui/graphics/base/images.h"

#include <string>
#include <unordered_map>

namespace {

// Forwards image calls to one installed table of functions and keeps a separate count of users per
// image name. Without a table, loads, definitions and queries fail with -1, a lookup gives handle
// 0, and listing or refreshing succeeds with nothing to do. The user count works with or without
// the table: adding raises it, and dropping the last user destroys the image through the same
// forwarding call. Only _ui_image_load_user both loads and counts; the plain load calls leave the
// count alone.
const ui_image_hooks* hooks = nullptr;

} // namespace

// Keeps the address only, so the table has to outlive its use. The user counts are not reset when
// the table changes.
void _ui_image_set_hooks(const ui_image_hooks* installed) {
    hooks = installed;
}

const ui_image_hooks* _ui_image_get_hooks() {
    return hooks;
}

int _ui_image_load(const char* name, int search_id) {
    return hooks != nullptr ? hooks->load(name, search_id) : -1;
}

int _ui_cursor_image_load(const char* name, int search_id) {
    return hooks != nullptr ? hooks->cursor_load(name, search_id) : -1;
}

uintptr_t _ui_image_handle_by_name(const char* name) {
    return hooks != nullptr ? hooks->find(name) : 0;
}

int _ui_image_destroy_by_name(const char* name) {
    return hooks != nullptr ? hooks->destroy_by_name(name) : -1;
}

int GetImageInfo(const char* name, uiImageFrame* frame, const uiRect* rect) {
    return hooks != nullptr ? hooks->get_info(name, frame, rect) : -1;
}

int _ui_image_define(const char* name, uiImageFrame* frame, void* out) {
    return hooks != nullptr ? hooks->define(name, frame, out) : -1;
}

// This entry may be null in an installed table, which gives -1 as if no library were there.
int DefineImageText(const char* name, const char* text, void* out) {
    return hooks != nullptr && hooks->define_text != nullptr ? hooks->define_text(name, text, out) : -1;
}

int DefineImageData(const char* name, const void* bytes, int32_t size, void* out) {
    return hooks != nullptr && hooks->define_data != nullptr ? hooks->define_data(name, bytes, size, out)
                                                             : -1;
}

int _ui_image_frame_to_text(const char* name, const uiImageFrame* frame, std::string* text) {
    return hooks != nullptr && hooks->frame_text != nullptr ? hooks->frame_text(name, frame, text) : -1;
}

int _ui_image_text_to_frame(const char* name, const char* text, uiImageFrame* frame, std::vector<uint8_t>* pixels) {
    return hooks != nullptr && hooks->text_frame != nullptr ? hooks->text_frame(name, text, frame, pixels) : -1;
}

int RemoveImage(const char* name) {
    return hooks != nullptr ? hooks->remove(name) : -1;
}

int _ui_image_get_names(char*** out) {
    if (hooks != nullptr) {
        return hooks->get_names(out);
    }
    // An empty list is a null array with result 0. A null `out` is accepted on this path.
    if (out != nullptr) {
        *out = nullptr;
    }
    return 0;
}

int _ui_image_get_rgba(const char* name, uiImageFrame* frame) {
    return hooks != nullptr ? hooks->get_rgba(name, frame) : -1;
}

int _ui_image_sysdep(const char* name, void** colour, void** mask, void** luminance) {
    return hooks != nullptr ? hooks->sysdep(name, colour, mask, luminance) : -1;
}

int _ui_image_refresh_all() {
    return hooks != nullptr ? hooks->refresh_all() : 0;
}

int _ui_image_capture(uint32_t component, int width, int height, void** bitmap, uiImageFrame* frame) {
    return hooks != nullptr && hooks->capture != nullptr
               ? hooks->capture(component, width, height, bitmap, frame)
               : -1;
}

namespace {

std::unordered_map<std::string, int>& Users() {
    // Built at the first call, so the map is ready even if a user is added while other static
    // objects are still being set up.
    static std::unordered_map<std::string, int> users;
    return users;
}

} // namespace

int _ui_image_add_user(const char* name) {
    if (name == nullptr || *name == '\0') {
        return 0;
    }
    // A new name starts at 0 in the map, so its first user gives 1. An empty or null name is not
    // counted and gives 0.
    return ++Users()[name];
}

// Returns the users left, -1 for a name without users, or -2 when the last user is gone but the
// destroy call failed. After two adds, the first drop returns 1 and the second destroys the image
// and returns 0.
int _ui_image_drop_user(const char* name) {
    if (name == nullptr || *name == '\0') {
        return -1;
    }
    const auto found = Users().find(name);
    if (found == Users().end()) {
        return -1;
    }
    if (--found->second > 0) {
        return found->second;
    }
    // The entry goes before the image is destroyed and stays gone if that fails, so the next add
    // starts again at 1.
    Users().erase(found);
    return _ui_image_destroy_by_name(name) == 0 ? 0 : -2;
}

int _ui_image_load_user(const char* name, int search_id, int cursor) {
    if (name == nullptr || *name == '\0') {
        return 0;
    }
    // The user is counted whatever the load returns, so a caller that saw a failure still has a
    // user to drop.
    const int loaded = cursor != 0 ? _ui_cursor_image_load(name, search_id) : _ui_image_load(name, search_id);
    (void)_ui_image_add_user(name);
    return loaded;
}
