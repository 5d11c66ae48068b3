// The public calls that the kernel answers itself: the program's instance handles, the chooser
// dialogs and the main-thread test. A program reaches them through ui/kernel/api/ui_api.h.
#pragma once

extern "C" {

// Gives the program's instance handle and the previous-instance handle.
typedef void (*ui_instance_handles_fn)(void** instance, void** previous);

void ui_take_instance_handles(ui_instance_handles_fn callback);

// Built-in dialogs.
char* ui_file_select_dialog(const char16_t* title, int type_count, const char** patterns,
                            const char16_t** labels, const char* filter, const char* file_name,
                            const char* search_list, int flags);
char* ui_dir_select_dialog(const char16_t* title, const char* initial_path, int flags);
int ui_color_select_dialog(const char16_t* title, int initial_index);
int ui_rgb_select_dialog(const char16_t* title, int initial_colour);
int ui_font_select_dialog(const char16_t* title, char** family, int* code, double* size);
int ui_appearance_dialog(const char16_t* title);

int _ui_in_main_thread(void);
}
