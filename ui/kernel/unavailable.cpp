// The toolkit is not in this build yet: every call answers that no UI is
// available, so callers take their "UI could not start" paths.
#include "ui/kernel/ui_api.h"

namespace {
ui_instance_handles_fn handles_callback = nullptr;
void* instance_handle = nullptr;
void* previous_handle = nullptr;
} // namespace

extern "C" {

void ui_take_instance_handles(ui_instance_handles_fn callback) {
    if (instance_handle == nullptr && callback != nullptr && handles_callback == nullptr) {
        handles_callback = callback;
        callback(&instance_handle, &previous_handle);
    }
}

int ui_initialize(int*, char**, const char*, const char*) {
    return -1;
}
int ui_create_search_path(const char*, const char*) {
    return -1;
}
int ui_preload_image(const char*) {
    return -1;
}
int ui_create_device(const char*, const char*) {
    return -1;
}
int ui_create_device_from_string(const char*, const char*, const char*) {
    return -1;
}
int ui_destroy_device(const char*) {
    return -1;
}
int ui_activate_device(const char*) {
    return -1;
}
int ui_exit_device(const char*, int) {
    return -1;
}
int ui_manage_device(const char*) {
    return -1;
}
int ui_unmanage_device(const char*) {
    return -1;
}
int ui_vinquire(const char*, const char*, va_list) {
    return -1;
}
int ui_vfree(va_list) {
    return -1;
}
int ui_vretrieve(const char*, const char*, va_list) {
    return -1;
}
int ui_vmodify(const char*, const char*, va_list) {
    return -1;
}
int ui_do_voperation(const char*, const char*, int, va_list) {
    return -1;
}
int ui_set_action(const char*, const char*, int, ui_action_fn, void*, void*) {
    return -1;
}
int ui_remove_action(const char*, const char*, int, ui_action_fn) {
    return -1;
}
int ui_push_action(const char*, const char*, int) {
    return -1;
}
int ui_global_vinquire(va_list) {
    return -1;
}
int ui_global_vmodify(va_list) {
    return -1;
}
int ui_global_modify(int, ...) {
    return -1;
}
int ui_global_do_voperation(int, va_list) {
    return -1;
}
int ui_global_set_action(int, ui_action_fn, void*, void*) {
    return -1;
}
int ui_global_remove_action(int, ui_action_fn) {
    return -1;
}
void* ui_set_timer(int, ui_action_fn, void*, void*) {
    return nullptr;
}
int ui_kill_timer(void*) {
    return -1;
}
int ui_get_clipboard(int, void*) {
    return -1;
}
int ui_set_clipboard(int, const void*) {
    return -1;
}
int ui_set_cursor(const char*) {
    return -1;
}
int ui_beep(void) {
    return 0;
}
int ui_set_trail_action(ui_action_fn, void*, void*) {
    return -1;
}
int ui_write_trail(const char*) {
    return -1;
}
int ui_read_trail(const char*) {
    return -1;
}
int ui_begin_point_help(const char*, ui_action_fn, void*, void*) {
    return -1;
}
int ui_message_dialog(int, const char16_t*, const char16_t*, void*, int, int) {
    return -1;
}
char* ui_file_select_dialog(const char16_t*, int, const char**, const char16_t**, const char*, const char*,
                            const char*, int) {
    return nullptr;
}
char* ui_dir_select_dialog(const char16_t*, const char*, int) {
    return nullptr;
}
int ui_rgb_select_dialog(const char16_t*, int) {
    return -1;
}
int ui_font_select_dialog(const char16_t*, char**, int*, int*) {
    return -1;
}
int ui_appearance_dialog(const char16_t*) {
    return 0;
}

void _ui_end_callback_processing(void) {}
void _ui_update(void) {}
}
