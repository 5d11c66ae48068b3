// Toolkit start-up, options and shut-down, the kernel's root keys, and the services of the resource
// layer that start-up reaches through hooks.
#pragma once

#include "ui/events/event_driver.h"
#include "ui/resources/db/db.h"

// The resource layer stands above the kernel: it hands start-up its services through these hooks.
// A missing hook skips its step.
struct ui_krn_resource_hooks {
    // Makes the resource, instance and place-holder databases under the component database key.
    int (*manager_init)(DBHandle component_db);
    // The root of the instance database.
    DBHandle (*instance_root)();
    // Sets up and releases the resource, compiled-resource and translation search paths.
    int (*search_paths_init)();
    void (*search_paths_release)();
    // Adds directories to the resource search path.
    int (*create_search_path)(int count, const char** directories);
    // Unmanages and destroys every device.
    void (*destroy_all_devices)();
    // Replaces the placeholders under the component by their resources; 0 when done.
    int (*fixup_pholders)(DBHandle component);
    // Copies the source's sub-tree under the parent, the copies' names joined to the suffix by the
    // separator; the copy, or null.
    DBHandle (*copy_sub_tree)(DBHandle parent, char separator, const char* suffix, DBHandle source) = nullptr;
    // The manager's pre-order walk of the root and its sub-tree: a filter answer other than 0 skips a
    // component with its sub-tree; a visitor answer of 0 or -1 stops the walk (its key in the stop
    // slot), 2 or 3 skips the sub-tree; -1 when the walk stopped on -1, else 0.
    int (*descend_database)(DBHandle root, DBHandle* stop, int (*filter)(DBHandle key),
                            int (*visit)(DBHandle key, void* user), void* user) = nullptr;
};
void _ui_krn_set_resource_hooks(const ui_krn_resource_hooks* hooks);

// What the resource manager does for container classes below it: fill one placeholder from its
// file (the new component, or null with the placeholder kept) and manage or unmanage a device by
// name (0 or -1). Missing: nothing is filled and the calls fail.
struct ui_krn_manager_hooks {
    DBHandle (*fixup_pholder)(DBHandle pholder, const char* file_name, const char* res_name, int copy);
    int (*manage_device)(const char* name);
    int (*unmanage_device)(const char* name);
};
void _ui_krn_set_manager_hooks(const ui_krn_manager_hooks* hooks);

// The interface's own device calls, for the layers below it that show or close a dialog the way a
// program would (the desktop's DeleteComponent, the string-id dialog): each takes a device name and
// answers as the public call. Missing (no interface layer): null, and the caller does the step itself.
struct ui_krn_device_calls {
    int (*activate_device)(const char* name);
    int (*destroy_device)(const char* name);
};
void _ui_krn_set_device_calls(const ui_krn_device_calls* calls);
const ui_krn_device_calls& _ui_krn_device_calls();

// Global operations that the resource layer answers: whether a dialog's resource is found along the
// search path of the id (1 or 0), and the texts of strings translated from translation files (each
// an owned wide text, freemem; a context, when given, is the string's resource id). Missing: the
// resource is not found, the strings stay as they are and no dialog table is made.
struct ui_krn_resource_operations {
    int (*resource_exists)(const char* name, int32_t search_id);
    int (*translate_strings)(int file_count, const char* const* files, int count, const char* const* contexts,
                             const char* const* strings, char16_t** texts);
    // A dialog's own table: each lookup text translated by the catalogue text of its message id.
    int (*create_specific_table)(const char* const* lookups, const int32_t* ids, int32_t count);
    // 1 when the compiled resource file (loaded by reading it) has the store's version, else 0.
    int (*compiled_version_matches)(const char* path, const char* name);
};
void _ui_krn_set_resource_operations(const ui_krn_resource_operations* operations);
const ui_krn_resource_operations& _ui_krn_resource_operations();

// Start-up steps of ui_initialize, in order; 0 or -1.
int _ui_parse_options(int* argc, char** argv);
int _ui_initialize(int* argc, char** argv, const char* class_name, const char* application_name);
int _ui_open_application(const char* class_name, const char* application_name);
int _ui_shutdown();
void _ui_shutdown_at_exit();

int _ui_krn_initialize(DBHandle root);
void _ui_krn_shutdown();
int _ui_krn_init_classes();
void _ui_load_extensions();

int _ui_sysdep_class_level();
int _ui_set_thread_safe(int on);
int _ui_thread_safe_enabled();
int _ui_set_debug_functions(int on);
int _ui_set_debug_apis(int on);
int _ui_debug_functions_on();
int _ui_debug_apis_on();
// A number written with digits or telephone-keypad letters ("WAY" is 929).
int _ui_keypad_number(const char* text);

// The "UI Desktop" device, the null handle before start-up.
DBHandle _ui_krn_get_desktop();

// The text that names a component in messages (path@device); valid until the next call.
const char* _ui_msg_component_path(DBHandle component);
