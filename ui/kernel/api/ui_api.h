// The dialog toolkit's public calls, the header a program includes: devices (dialogs), their
// components' attributes, operations and actions, global attributes and operations, timers,
// clipboard, cursor, sound, trails, point help and the built-in dialogs (with the calls the kernel
// answers itself, ui/kernel/kernel_calls.h). Any thread may call; every call runs on the toolkit
// main thread. Attribute lists are (attribute id, value) pairs ended by 0.
#pragma once

#include "ui/kernel/kernel_calls.h"
#include "ui/kernel/msg/msg.h"

#include <cstdarg>

extern "C" {

// The function a toolkit action calls with its two data words.
typedef int (*ui_action_fn)(void* data1, void* data2);
// Start-up and loops, on the calling thread.
int ui_initialize(int* argc, char** argv, const char* class_name, const char* application_name);
void ui_main_loop(void);
void ui_sub_loop(void);

// Devices.
int ui_create_device(const char* device, const char* resource_file);
int ui_create_device_from_string(const char* device, const char* resource, const char* text);
int ui_create_search_path(int count, const char** directories);
int ui_manage_device(const char* device);
int ui_unmanage_device(const char* device);
int ui_destroy_device(const char* device);
int ui_activate_device(const char* device);
int ui_exit_device(const char* device, int value);
int ui_preload_image(const char* file_name);

// Attributes and operations.
int ui_modify(const char* device, const char* component, ...);
int ui_vmodify(const char* device, const char* component, va_list pairs);
int ui_inquire(const char* device, const char* component, ...);
int ui_vinquire(const char* device, const char* component, va_list pairs);
int ui_retrieve(const char* device, const char* component, ...);
int ui_vretrieve(const char* device, const char* component, va_list pairs);
int ui_free(int first_attribute, ...);
int ui_vfree(int first_attribute, va_list pairs);
int ui_do_operation(const char* device, const char* component, int operation, ...);
int ui_do_voperation(const char* device, const char* component, int operation, va_list arguments);
int ui_global_modify(int attribute, ...);
int ui_global_vmodify(va_list pairs);
int ui_global_inquire(int attribute, ...);
int ui_global_vinquire(va_list pairs);
int ui_global_do_operation(int operation, ...);
int ui_global_do_voperation(int operation, va_list arguments);

// Actions.
int ui_set_action(const char* device, const char* component, int action, ui_action_fn function, void* data1,
                  void* data2);
int ui_add_action(const char* device, const char* component, int action, ui_action_fn function, void* data1,
                  void* data2);
int ui_remove_action(const char* device, const char* component, int action, ui_action_fn function);
int ui_push_action(const char* device, const char* component, int action);
int ui_global_set_action(int action, ui_action_fn function, void* data1, void* data2);
int ui_global_remove_action(int action, ui_action_fn function);
int ui_set_trail_action(ui_action_fn function, void* data1, void* data2);

// Timers, clipboard, cursor, sound and display.
void* ui_set_timer(int milliseconds, ui_action_fn callback, void* data, void* value);
int ui_kill_timer(void* timer);
int ui_get_clipboard(int kind, ...);
int ui_set_clipboard(int kind, ...);
int ui_set_cursor(const char* image);
int ui_beep(void);
int ui_update(void);

// Trails and point help.
int ui_read_trail(char** line);
int ui_write_trail(const char16_t* text);
int ui_trail_printf_comment(const char* format, ...);
int ui_begin_point_help(const char* device, ui_action_fn help, void* data1, void* data2);

// Built-in dialogs.
int ui_message_dialog(int flags, const char16_t* title, const char16_t* message, void* unused, int buttons,
                      int default_button);

void _ui_end_callback_processing(void);
void _ui_update(void);
}
