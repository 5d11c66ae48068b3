// Component instances: creating components, top-level and virtual dialogs under their parents,
// setting them up in their devices, realizing them through their classes; managing, destroying and
// renaming them (manage.cpp).
#pragma once

#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

#include <cstdarg>
#include <cstdint>
#include <vector>

// The device of that name, or the null handle.
DBHandle _ui_krn_global_device_hash_find(const char* name);
// Gives a new instance its device, parent and (on the device) the resource it was copied from, enters
// a non-virtual one in its device's name hash and calls its class's init_instance; 0 or -1.
int _ui_krn_setup_instance(DBHandle instance, DBHandle resource, DBHandle first);
// Gives the instance each kernel attribute that a first instance shares through its ancestors
// (_PopupAncestor, _OverlappingAncestor, CmdUpdateMode, _FocusFollowsPointer) and does not hold yet,
// without data; the ids added.
std::vector<int32_t> _ui_krn_add_kernel_defaults(DBHandle instance);
// Marks the attributes as held by the ancestors of the keyclass's keys; 0 or -1.
int _ui_krn_mark_shared_attrs(uint16_t keyclass, const std::vector<int32_t>& attributes);
// Takes an instance out of its device's name hash, and a device out of the global table.
void _ui_krn_forget_instance(DBHandle instance);

// Creation. The class is an id below the class count, else a class name. Null handle on failure.
DBHandle _ui_krn_vcreate_component(DBHandle parent, const char* name, uintptr_t class_arg, int check_child,
                                   DBHandle node, va_list list);
DBHandle _ui_krn_create_component(DBHandle parent, const char* name, uintptr_t class_arg, ...);
DBHandle _ui_krn_vcreate_child(DBHandle parent, const char* name, uintptr_t class_arg, va_list list);
DBHandle _ui_krn_class_vcreate_component(DBHandle parent, const char* name, uintptr_t class_arg,
                                         va_list list);
DBHandle _ui_krn_create_dialog_component(const char* name, va_list list);
// A dialog that takes over the component's sub-tree as a device of its own; attribute pairs end in 0.
DBHandle _ui_krn_create_virtual_dialog_component(const char* name, DBHandle component, ...);
// A virtual component owned by another, entered in the owner's _SubComponents at the index (null
// handles fill a gap); keyclass -1 takes the class's own; pairs is a flat {id, value} list ending in 0,
// or null. Sub-components stay out of the name hashes.
DBHandle _ui_krn_create_sub_component(DBHandle owner, const char* name, int class_id, int32_t keyclass,
                                      int index, const intptr_t* pairs);
// A sub-component of the owner at the index with the source's name, class and public values; its
// _SubCompCopy names the source.
DBHandle _ui_krn_create_sub_component_copy(DBHandle source, DBHandle owner, int index);
// A copy of the source under parent with the source's public and application values. When the
// class's copy or the set-up fails the copy is reported, destroyed again, and the null handle returned.
DBHandle _ui_krn_copy_instance(DBHandle parent, const char* name, DBHandle source);
DBHandle _ui_krn_create_new_instance(DBHandle parent, const char* name, int class_id, DBHandle node);
// A key read from a compiled resource gets its commands (a dialog its palette) from their names, as an
// instance does; 0, or -1 after a report.
int _ui_krn_resolve_key_commands(DBHandle key);
// Calls the function with each command of the component (the seven command attributes in order, then
// each item activate command) and the action it belongs to; the last call's result, 0 without any.
typedef int (*ui_krn_command_fn)(DBHandle component, void* command, int action, void* user);
int _ui_krn_each_command(DBHandle component, ui_krn_command_fn function, void* user);
// Replaces placeholders under the component by their resources through the resource layer; 0 when done.
int _ui_krn_fixup_pholders(DBHandle component);
// Adds directories to the resource search path through the resource layer; 0 or -1.
int _ui_krn_create_search_path(int count, const char** directories);
// The resource layer's copy of the source's sub-tree under the parent (names joined to the suffix by
// the separator); null without that layer.
DBHandle _ui_krn_copy_sub_tree(DBHandle parent, char separator, const char* suffix, DBHandle source);
// The resource manager's fill of one placeholder (null when it fails or is missing) and its managing
// and unmanaging of a device by name (-1 without the manager).
DBHandle _ui_krn_fixup_pholder(DBHandle pholder, const char* file_name, const char* res_name, int copy);
int _ui_krn_manage_device(const char* name);
int _ui_krn_unmanage_device(const char* name);
// Realizes the component through its class: 1, or -1.
int _ui_krn_create_instance(DBHandle component);
int _ui_krn_init_group_sizes(DBHandle component);

// Managing: 1 done, 0 stop, -1 failure.
int _ui_krn_manage(DBHandle component);
int _ui_krn_unmanage(DBHandle component);
// 0 or -1.
int _ui_krn_manage_sub_tree(DBHandle component);
int _ui_krn_unmanage_sub_tree(DBHandle component);
int _ui_krn_reset_sub_tree_sizes(DBHandle component);
// 1, 0, or -1 when the state cannot be read.
int _ui_krn_is_realized(DBHandle component);
// Destroys the sub-tree, children first, and deletes its key; 0 or -1.
int _ui_krn_destroy_sub_tree(DBHandle component);
int _ui_krn_rename_component(DBHandle component, const char* name);
// Deletes a direct child (by its name in the parent's device, or by handle) with its sub-tree; 0 or -1.
int _ui_krn_delete_component(DBHandle parent, const char* name);
int _ui_krn_delete_component_handle(DBHandle parent, DBHandle child);
// Moves the component before (0) or after (1) a sibling; 0 or -1.
int _ui_krn_move_component(DBHandle reference, int position, DBHandle component);
// "UniqName" and the first counter not used in the device; overwritten by the next call.
const char* _ui_krn_unique_name(DBHandle device, char* buffer);

// A new key of the class under parent holding the values of the scratch key; the null handle on failure.
DBHandle _ui_krn_create_resource_key(DBHandle parent, const char* name, int class_id, DBHandle scratch);
// 1 when the class makes top-level devices.
int _ui_krn_is_device_class(const char* class_name);
// 1 when the class key stores a value of the attribute; the class by name or by index (a value below the
// class count).
int _ui_krn_class_has_attr(const char* class_name, int attribute);
// The component of that name in the device's name hash, or the null handle.
DBHandle _ui_krn_find_instance(DBHandle device, const char* name);
// The keyclass in which instances of a resource's class are made (DB_DIRECT_KEY when it has none).
int32_t _ui_krn_instance_keyclass(DBHandle resource);
// The destroy walk's visitor: tells the class, frees what the component owns and takes it out of its
// device; 1 done, 0 or -1 stops the walk. The key itself is deleted by the walk.
int ui_krn_destroy(DBHandle key, void* data);
