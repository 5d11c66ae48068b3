// Keyclasses whose sub-components read the listed attributes through their owner.
#include "ui/kernel/shared_keyclass.h"

#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/msg/msg.h"

#include <vector>

uint16_t _ui_krn_shared_keyclass(DBHandle owner, int class_id, const char* template_name,
                                 const int32_t* shared, int count, uint16_t* kept) {
    if (*kept != UI_NO_KEYCLASS) {
        return *kept;
    }
    const DBHandle klass = _ui_krn_get_class_by_id(class_id);
    const DBHandle scratch = klass != DB_NULL_HANDLE
                                 ? db_copy_node(db_parent_key(owner), template_name, DB_DIRECT_KEY, klass)
                                 : DB_NULL_HANDLE;
    uint16_t made = UI_NO_KEYCLASS;
    if (scratch != DB_NULL_HANDLE && _ui_krn_add_instance_attrs(scratch) == 0) {
        std::vector<int32_t> attributes = _ui_krn_add_kernel_defaults(scratch);
        attributes.insert(attributes.end(), shared, shared + count);
        if (db_add_keyclass(scratch, &made) == 1 &&
            db_set_shared_values(made, int(attributes.size()), attributes.data()) == 1) {
            *kept = made;
        }
    }
    if (scratch != DB_NULL_HANDLE) {
        db_del_key(scratch);
    }
    return *kept;
}

uint16_t _ui_krn_make_inst_keyclass(DBHandle parent, int class_id) {
    static const char* const kName = "_ui_krn_make_inst_keyclass";
    const DBHandle root = _ui_krn_class_root();
    const DBHandle klass =
        class_id >= 0 && db_key_is_valid(root) ? db_subkey_by_index(root, class_id) : DB_NULL_HANDLE;
    uint16_t keyclass = UI_NO_KEYCLASS;
    if (klass == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to get class record for class id %d", kName, class_id);
    } else {
        keyclass = _ui_krn_get_inst_keyclass(klass);
        if (keyclass != UI_NO_KEYCLASS) {
            return keyclass;
        }
        const DBHandle scratch = _ui_krn_create_new_instance(parent, ".", class_id, DB_NULL_HANDLE);
        if (scratch == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create %s instance under %s for %s", kName,
                          db_key_name(klass), _ui_msg_component_path(parent), "a keyclass");
        } else {
            DBHandle device = DB_NULL_HANDLE;
            // Virtual: the scratch instance stays out of the device's name hash.
            if (_ui_attr_modify(scratch, uiattr::k_ClassId, class_id | UI_CLASS_VIRTUAL, 0) != 0) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify the class id for new inst", kName);
            } else if ((device = _ui_krn_get_device(parent)) == DB_NULL_HANDLE) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get device handle for %s", kName,
                              _ui_msg_component_path(parent));
            } else if (_ui_krn_setup_instance(scratch, DB_NULL_HANDLE, device) != 0) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to setup the new instance", kName);
            }
            if (device != DB_NULL_HANDLE) {
                _ui_krn_destroy_sub_tree(scratch);
            }
            if (db_key_is_valid(scratch)) {
                db_del_key(scratch);
            }
            keyclass = _ui_krn_get_inst_keyclass(klass);
        }
    }
    if (keyclass == UI_NO_KEYCLASS) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to get keyclass id for class '%s'", kName,
                      klass != DB_NULL_HANDLE ? db_key_name(klass) : "");
    }
    return keyclass;
}

uint16_t _ui_krn_make_shared_attr_keyclass(DBHandle parent, int class_id, int count, const int32_t* attributes) {
    static const char* const kName = "_ui_krn_make_shared_attr_keyclass";
    const uint16_t keyclass = _ui_krn_make_inst_keyclass(parent, class_id);
    if (keyclass == UI_NO_KEYCLASS) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to get keyclass id for class id %d", kName, class_id);
        return UI_NO_KEYCLASS;
    }
    const uint16_t duplicate = db_duplicate_keyclass(keyclass);
    if (duplicate == UI_NO_KEYCLASS) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to duplicate keyclass", kName);
        return UI_NO_KEYCLASS;
    }
    if (count > 0 && db_set_shared_values(duplicate, count, attributes) != 1) {
        return UI_NO_KEYCLASS;
    }
    return duplicate;
}
