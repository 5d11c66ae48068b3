// Kernel services that resources and live dialogs rely on: the global table
// of devices, the set-up of instance keys, resource keys made for a class,
// and the destruction of components.
#pragma once

#include "ui/resources/db/db.h"

// The device of that name, or the null handle.
DBHandle _ui_krn_global_device_hash_find(const char* name);
// Adds the kernel's values to a new instance (its device, parent and, on the device, the resource it
// was copied from) and enters a device in the global table; 0 or -1.
int _ui_krn_setup_instance(DBHandle instance, DBHandle resource, DBHandle first);
// Takes an instance out of the global table (its key is being deleted).
void _ui_krn_forget_instance(DBHandle instance);
// A new key of the class under parent holding the values of the scratch key; the null handle on failure.
DBHandle _ui_krn_create_resource_key(DBHandle parent, const char* name, int class_id, DBHandle scratch);
// 1 when the class makes top-level devices.
int _ui_krn_is_device_class(const char* class_name);
// 1 when the class admits the attribute.
int _ui_krn_class_has_attr(const char* class_name, int attribute);
// The component of that name below the device, or the null handle.
DBHandle _ui_krn_find_instance(DBHandle device, const char* name);
// The keyclass in which instances of a resource's class are made (DB_DIRECT_KEY when it has none).
int32_t _ui_krn_instance_keyclass(DBHandle resource);
// The destroy walk's visitor: frees what the component owns and deletes its key; 1.
int ui_krn_destroy(DBHandle key, void* data);
