// The resource manager: the resource, instance and placeholder roots of the
// DB store, devices (live dialogs) made from resources, walks over component
// trees, finding components, and destroying devices and resources.
// Main thread only.
#pragma once

#include <cstdint>

struct ui_parse_context_t;
using DBHandle = uint32_t;

// A walk's filter (non-zero: leave the key out, or for the post-order walk: visit it) and visitor.
using ui_mgr_filter_fn = int (*)(DBHandle key);
using ui_mgr_visit_fn = int (*)(DBHandle key, void* user);

// Set-up and roots.
int _ui_mgr_init(DBHandle parent);
DBHandle _ui_mgr_resource_root();
DBHandle _ui_mgr_instance_root();
DBHandle _ui_mgr_pholder_root();
int _ui_mgr_is_root(DBHandle key);
void _ui_mgr_target_resources();
void _ui_mgr_target_pholders();
// The root under which the builder makes new resources (null before a target is set).
DBHandle _ui_mgr_build_target();
int _ui_mgr_build_after_parse();
void _ui_mgr_set_build_after_parse(int on);
int _ui_mgr_compiled_version();

// Devices.
DBHandle _ui_mgr_create_device(const char* device, const char* resource_file, int32_t search_id,
                               ui_parse_context_t* context);
DBHandle _ui_mgr_create_device_in_context(const char* device, const char* resource_file, int32_t search_id);
DBHandle _ui_mgr_create_device_from_string(const char* device, const char* resource, const char* text);
DBHandle _ui_mgr_preload_resource_from_string(const char* resource, const char* text, int preload_images);
DBHandle _copy_instance(DBHandle parent, const char* name, DBHandle resource, DBHandle* first);
DBHandle _ui_mgr_create_instance(DBHandle parent, const char* name, DBHandle resource, DBHandle* first);
int _ui_mgr_copy_grid(DBHandle instance, DBHandle resource);

// Walks.
int _ui_mgr_descend_database(DBHandle root, DBHandle* stop, ui_mgr_filter_fn filter, ui_mgr_visit_fn visit,
                             void* user);
DBHandle _ui_walk_post_order(DBHandle key, ui_mgr_filter_fn filter, ui_mgr_visit_fn visit, void* user,
                             int* status);
int _ui_find_in_tree(DBHandle key, DBHandle* stop, ui_mgr_filter_fn filter, ui_mgr_visit_fn visit,
                     void* user);
DBHandle _ui_mgr_walk_destroy(DBHandle key, ui_mgr_filter_fn filter, ui_mgr_visit_fn visit, void* user,
                              int* status);
int _ui_compare_comp_name(DBHandle key, void* name);
int _ui_mgr_is_internal_key(DBHandle key);
// 1 for a key of the PHolder class.
int _ui_mgr_is_pholder(DBHandle key);

// Finding.
DBHandle _ui_mgr_find_component(const char* device, const char* component);
DBHandle _ui_mgr_find_menu(DBHandle device, const char* menu);
DBHandle _ui_mgr_find_menu_resource(DBHandle first, DBHandle second, const char* menu);
DBHandle _ui_mgr_find_pholder_file(const char* file_name);
DBHandle _ui_mgr_find_pholder_resource(const char* file_name, const char* component);
DBHandle _ui_mgr_find_parent_resource(const char* device, const char* component);
DBHandle _ui_mgr_find_dialog_of_resource(const char* resource);
DBHandle _ui_mgr_first_device();
DBHandle _ui_mgr_next_device(DBHandle previous);
// The number of devices; with list, a new array of them (freemem).
int _ui_mgr_device_list(DBHandle** list);

// Accessors. The device value: the desktop for the desktop, else the key's _DeviceValue (null: none).
DBHandle _ui_mgr_device_value(DBHandle key);
// Visitor offered to the kernel (slot: a DBHandle, null at first): 0 (stop) at a StdButton, else the
// first component that can take the focus goes into the slot; 1.
int _ui_mgr_first_focusable_visitor(DBHandle key, void* slot);
// Drops the actions still queued for the device.
void _ui_drop_queued_actions(DBHandle device);
DBHandle _ui_mgr_get_device(DBHandle key);
DBHandle _ui_mgr_get_resource(DBHandle key);
DBHandle _ui_mgr_resource_root_of(DBHandle resource);

// Placeholders and reload.
int _ui_mgr_fixup_pholders(DBHandle device);
void _ui_mgr_reload_resource(const char* resource);
void _ui_mgr_reload_pholder_resource(const char* file_name);

// Destroying.
int _ui_mgr_destroy(DBHandle device);
int _ui_mgr_destroy_sub_tree(DBHandle key);
int _ui_msg_destroy_dialog_resource(const char* resource);
int _ui_mgr_destroy_pholder_resource(const char* file_name, const char* component);
int _ui_mgr_free_block(void** block);
// Deletes a resource key with its subtree, freeing the grids of its Layout values; 0 or -1.
int _ui_mgr_delete_resource_key(DBHandle key);
// Frees the grids of the Layout values of every resource and place-holder resource left; their keys
// stay, with no grid, until the database ends.
void _ui_mgr_free_resource_grids();
