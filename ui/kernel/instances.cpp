#include "ui/kernel/instances.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/grid.h"

#include <cstring>
#include <map>
#include <string>

namespace {

std::map<std::string, DBHandle>& Devices() {
    static std::map<std::string, DBHandle> devices;
    return devices;
}

} // namespace

DBHandle _ui_krn_global_device_hash_find(const char* name) {
    if (!name) {
        return DB_NULL_HANDLE;
    }
    const auto found = Devices().find(name);
    return found == Devices().end() ? DB_NULL_HANDLE : found->second;
}

int _ui_krn_setup_instance(DBHandle instance, DBHandle resource, DBHandle first) {
    if (_ui_attr_modify(instance, uiattr::k_DeviceValue, static_cast<intptr_t>(first), 0) != 0 ||
        _ui_attr_modify(instance, uiattr::k_Parent, static_cast<intptr_t>(db_parent_key(instance)), 0) != 0) {
        return -1;
    }
    if (instance == first) {
        if (_ui_attr_modify(instance, uiattr::k_ResourceId, static_cast<intptr_t>(resource), 0) != 0) {
            return -1;
        }
        Devices()[db_key_name(instance)] = instance;
    }
    return 0;
}

void _ui_krn_forget_instance(DBHandle instance) {
    const char* name = db_key_name(instance);
    if (name) {
        const auto found = Devices().find(name);
        if (found != Devices().end() && found->second == instance) {
            Devices().erase(found);
        }
    }
}

DBHandle _ui_krn_create_resource_key(DBHandle parent, const char* name, int class_id, DBHandle scratch) {
    const DBHandle key = db_copy_node(parent, name, DB_DIRECT_KEY, scratch);
    if (key == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    if (_ui_attr_modify(key, uiattr::k_ClassId, class_id, 0) != 0) {
        db_del_key(key);
        return DB_NULL_HANDLE;
    }
    return key;
}

int _ui_krn_is_device_class(const char* class_name) {
    return class_name && _ui_krn_class_id_by_name(reinterpret_cast<uintptr_t>(class_name)) == UI_CLASS_DIALOG
               ? 1
               : 0;
}

int _ui_krn_class_has_attr(const char* class_name, int attribute) {
    const DBHandle klass = class_name ? _ui_krn_get_class_handle(class_name) : DB_NULL_HANDLE;
    return klass != DB_NULL_HANDLE && db_value_by_name(klass, attribute) != DB_NULL_HANDLE ? 1 : 0;
}

DBHandle _ui_krn_find_instance(DBHandle device, const char* name) {
    for (DBHandle child = db_first_subkey(device); child != DB_NULL_HANDLE;
         child = db_next_subkey(device, child)) {
        const char* child_name = db_key_name(child);
        if (child_name && name && std::strcmp(child_name, name) == 0) {
            return child;
        }
        const DBHandle below = _ui_krn_find_instance(child, name);
        if (below != DB_NULL_HANDLE) {
            return below;
        }
    }
    return DB_NULL_HANDLE;
}

int32_t _ui_krn_instance_keyclass(DBHandle resource) {
    const uint16_t keyclass = _ui_krn_get_inst_keyclass(resource);
    return keyclass == UI_NO_KEYCLASS ? DB_DIRECT_KEY : keyclass;
}

int ui_krn_destroy(DBHandle key, void*) {
    _ui_krn_forget_instance(key);
    Grid* grid = nullptr;
    if (db_value_by_name(key, uiattr::kLayout) != DB_NULL_HANDLE &&
        db_inquire_value_by_name(key, uiattr::kLayout, &grid, 0) && grid) {
        _ui_free_grid(grid);
    }
    db_del_key(key);
    return 1;
}
