// Managing, unmanaging, resetting, destroying and renaming components and their sub-trees.
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs a notify action when the class has it and the component carries it; -1 when it failed.
int RunNotify(DBHandle component, int action) {
    if (_ui_krn_class_has_action(component, action) != 1 || _ui_krn_action_is_set(component, action) != 1) {
        return 0;
    }
    return _ui_krn_call_action(component, action) == -1 ? -1 : 0;
}

// A child that the manage walk passes over with its sub-tree.
bool SkippedByManage(DBHandle child) {
    const int class_id = _ui_krn_get_class_id(child);
    return _ui_krn_is_virtual(child) == 1 || class_id == UI_CLASS_MENU_PANE;
}

// Pre-order realize walk over non-virtual components; the component where it stopped, or null.
// A placeholder's only subkey holds the values kept for the component that replaces it: it is no child.
bool HasChildComponents(DBHandle component) {
    return (_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) != UI_CLASS_PHOLDER;
}

DBHandle Realize(DBHandle component) {
    if (_ui_krn_is_virtual(component) == 1) {
        return DB_NULL_HANDLE;
    }
    if (_ui_krn_create_instance(component) == -1) {
        return component;
    }
    for (int i = 0; HasChildComponents(component) && i < db_num_subkeys(component); ++i) {
        const DBHandle stopped = Realize(db_subkey_by_index(component, i));
        if (stopped != DB_NULL_HANDLE) {
            return stopped;
        }
    }
    return DB_NULL_HANDLE;
}

// Post-order manage walk; the component where it stopped and the result there.
DBHandle ManageWalk(DBHandle component, int* result) {
    for (int i = 0; HasChildComponents(component) && i < db_num_subkeys(component); ++i) {
        const DBHandle child = db_subkey_by_index(component, i);
        if (SkippedByManage(child)) {
            continue;
        }
        const DBHandle stopped = ManageWalk(child, result);
        if (stopped != DB_NULL_HANDLE) {
            return stopped;
        }
    }
    *result = _ui_krn_manage(component);
    return *result == 1 ? DB_NULL_HANDLE : component;
}

bool UnmanageWalk(DBHandle component) {
    for (int i = 0; HasChildComponents(component) && i < db_num_subkeys(component); ++i) {
        const DBHandle child = db_subkey_by_index(component, i);
        if (_ui_krn_get_class_id(child) == UI_CLASS_MENU_PANE) {
            continue;
        }
        if (!UnmanageWalk(child)) {
            return false;
        }
    }
    return _ui_krn_unmanage(component) == 1;
}

void SetWhenHeld(DBHandle component, int attribute, int32_t value) {
    if (db_value_by_name(component, attribute) != DB_NULL_HANDLE) {
        _ui_attr_modify(component, attribute, value, 0);
    }
}

void ResetSizes(DBHandle component) {
    const int class_id = _ui_krn_get_class_id(component);
    if (class_id == UI_CLASS_MENU_PANE &&
        DBHandle(_ui_attr_retrieve_int(component, uiattr::k_PopupAncestor)) == component) {
        return;
    }
    if (class_id != UI_CLASS_PHOLDER) {
        for (int attribute : {uiattr::k_InitWidth, uiattr::k_InitHeight, uiattr::k_Width, uiattr::k_Height,
                              uiattr::k_MinWidth, uiattr::k_MinHeight}) {
            _ui_attr_modify(component, attribute, -1, 0);
        }
        _ui_attr_modify(component, uiattr::k_Resized, 0, 0);
        SetWhenHeld(component, uiattr::k_Managed, 0);
    }
    for (int i = 0; i < db_num_subkeys(component); ++i) {
        ResetSizes(db_subkey_by_index(component, i));
    }
}

// Children from the last to the first, then the component; false when a visit stopped the walk.
bool DestroyWalk(DBHandle component, int* result) {
    for (int i = db_num_subkeys(component) - 1; i >= 0; --i) {
        if (!DestroyWalk(db_subkey_by_index(component, i), result)) {
            return false;
        }
    }
    *result = ui_krn_destroy(component, nullptr);
    return *result == 1;
}

// Puts null where the owner's sub-component array holds the component.
void LeaveSubComponentSlot(DBHandle component) {
    const DBHandle owner = db_parent_key(component);
    int32_t* slots = nullptr;
    const int count = _ui_attr_retrieve(owner, uiattr::k_SubComponents, &slots);
    if (slots == nullptr || count <= 0) {
        return;
    }
    std::vector<int32_t> kept(slots, slots + count);
    for (int32_t& slot : kept) {
        if (DBHandle(slot) == component) {
            slot = int32_t(DB_NULL_HANDLE);
        }
    }
    _ui_attr_modify(owner, uiattr::k_SubComponents, intptr_t(kept.data()), count);
}

int UnregisterCommand(DBHandle component, void* command, int action, void*) {
    return _ui_krn_unregister_command(component, command, action);
}

} // namespace

int _ui_krn_manage(DBHandle component) {
    static const char* const kName = "_ui_krn_manage";
    const ui_inst_methods* m = _ui_krn_get_inst_methods(component);
    if (m == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get instance methods from component: %s", kName,
                      _ui_msg_component_path(component));
        return 1;
    }
    if (RunNotify(component, UI_PRE_MANAGE_NOTIFY_ACTION) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to call pre-manage callback for component: %s", kName,
                      _ui_msg_component_path(component));
        return 0;
    }
    if (m->get_size != nullptr) {
        ui_krn_size size{-1, -1};
        ui_krn_size minimum{UI_UNPLACED, UI_UNPLACED};
        if (_ui_krn_compute_size(component, m, &size, &minimum) == -1) {
            return -1;
        }
        if (size.width != _ui_attr_retrieve_int(component, uiattr::k_Width) ||
            size.height != _ui_attr_retrieve_int(component, uiattr::k_Height)) {
            _ui_attr_modify(component, uiattr::k_Resized, 0, 0);
        }
        _ui_krn_set_size(component, size.width, size.height);
        if (minimum.width != UI_UNPLACED || minimum.height != UI_UNPLACED) {
            _ui_krn_set_min_size(component, minimum.width, minimum.height);
        }
    } else if (m->manage != nullptr && m->manage(component) == -1) {
        return -1;
    }
    if (RunNotify(component, UI_POST_MANAGE_NOTIFY_ACTION) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to call post-manage callback for component: %s", kName,
                      _ui_msg_component_path(component));
        return 0;
    }
    return 1;
}

int _ui_krn_is_realized(DBHandle component) {
    void* parts = nullptr;
    if (_ui_attr_probe(component, uiattr::k_ClassParts, &parts) < 0 &&
        db_value_by_name(component, uiattr::k_ClassParts) != DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire UI_class_parts_Attr of device: %s",
                      "_ui_krn_is_realized", _ui_msg_component_path(component));
        return -1;
    }
    return parts != nullptr ? 1 : 0;
}

int _ui_krn_manage_sub_tree(DBHandle component) {
    static const char* const kName = "_ui_krn_manage_sub_tree";
    int status = 0;
    if (_ui_krn_is_realized(component) == 0) {
        const DBHandle stopped = Realize(component);
        if (stopped != DB_NULL_HANDLE) {
            const std::string path = _ui_msg_component_path(component);
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create device: %s. Stopped at: %s", kName,
                          path.c_str(), _ui_msg_component_path(stopped));
            status = -1;
        }
    }
    int result = 1;
    const DBHandle stopped = ManageWalk(component, &result);
    if (stopped != DB_NULL_HANDLE && result == -1) {
        const std::string path = _ui_msg_component_path(component);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to manage sub tree: %s. Stopped at: %s", kName,
                      path.c_str(), _ui_msg_component_path(stopped));
        return -1;
    }
    const int class_id = _ui_krn_get_class_id(component);
    if (status == 0 && (class_id == UI_CLASS_DIALOG || class_id == UI_CLASS_MENU_PANE)) {
        SetWhenHeld(component, uiattr::k_Managed, 0);
    }
    return status;
}

int _ui_krn_unmanage(DBHandle component) {
    const ui_inst_methods* m = _ui_krn_get_inst_methods(component);
    if (m == nullptr) {
        return 1;
    }
    if (m->unmanage != nullptr && m->unmanage(component) == -1) {
        return 0;
    }
    SetWhenHeld(component, uiattr::k_Managed, 0);
    SetWhenHeld(component, uiattr::k_Resized, 0);
    SetWhenHeld(component, uiattr::k_X, UI_UNPLACED);
    SetWhenHeld(component, uiattr::k_Y, UI_UNPLACED);
    return 1;
}

int _ui_krn_unmanage_sub_tree(DBHandle component) {
    SetWhenHeld(component, uiattr::k_Managed, 0);
    _ui_krn_move_focus_from_sub_tree(component);
    // A focus-out timer of a dialog that leaves the screen would end its focus later, on nothing shown.
    _ui_cancel_focus_out(component);
    UnmanageWalk(component);
    return 0;
}

int _ui_krn_reset_sub_tree_sizes(DBHandle component) {
    ResetSizes(component);
    return 0;
}

int ui_krn_destroy(DBHandle key, void*) {
    if (_ui_krn_get_class_id(key) < 0) {
        return 1;
    }
    _ui_cancel_focus_out(key);
    int result = 1;
    const ui_inst_methods* m = _ui_krn_get_inst_methods(key);
    if (m != nullptr && m->destroy != nullptr && m->destroy(key, 0) == -1) {
        result = -1;
    } else if (m != nullptr && m->post_destroy != nullptr && m->post_destroy(key, 0) == -1) {
        result = -1;
    }
    // The action records live in the list itself: clearing it lets them go.
    if (result == 1 && db_value_by_name(key, uiattr::k_ActionList) != DB_NULL_HANDLE) {
        void** records = nullptr;
        if (_ui_attr_retrieve(key, uiattr::k_ActionList, &records) < 0 ||
            _ui_attr_modify(key, uiattr::k_ActionList, 0, 0) != 0) {
            result = 0;
        }
    }
    if (db_value_by_name(key, uiattr::k_Shadow) != DB_NULL_HANDLE) {
        int32_t shadow = int32_t(DB_NULL_HANDLE);
        if (_ui_attr_retrieve(key, uiattr::k_Shadow, &shadow) < 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire UI_shadow_Attr of component: %s",
                          "ui_krn_destroy", _ui_msg_component_path(key));
            result = -1;
        } else if (db_key_is_valid(DBHandle(shadow)) &&
                   _ui_attr_modify(DBHandle(shadow), uiattr::k_Associate, intptr_t(DB_NULL_HANDLE), 0) != 0) {
            const std::string path = _ui_msg_component_path(DBHandle(shadow));
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify UI_associate_Attr of shadow: %s, for component: %s",
                          "shadow_modify_component", path.c_str(), _ui_msg_component_path(key));
            result = -1;
        }
    }
    Grid* grid = nullptr;
    if (db_value_by_name(key, uiattr::kLayout) != DB_NULL_HANDLE &&
        db_inquire_value_by_name(key, uiattr::kLayout, &grid, 0) && grid) {
        _ui_free_grid(grid);
        // Cleared rather than deleted: a classed key keeps a place for every value of its class.
        _ui_attr_modify(key, uiattr::kLayout, 0, 0);
    }
    if (_ui_krn_is_virtual(key) == 1) {
        LeaveSubComponentSlot(key);
        return result;
    }
    _ui_krn_forget_instance(key);
    _ui_krn_each_command(key, UnregisterCommand, nullptr);
    return result;
}

int _ui_krn_destroy_sub_tree(DBHandle component) {
    int result = 1;
    DestroyWalk(component, &result);
    if (result == -1 || (db_key_is_valid(component) && !db_del_key(component))) {
        _ui_msg_error(UI_MSG_INTERNAL, "Unable to completely destroy dialog <%s>",
                      _ui_msg_component_path(component));
        return -1;
    }
    return 0;
}

int _ui_krn_rename_component(DBHandle component, const char* name) {
    static const char* const kName = "_ui_krn_rename_component";
    const char* old_name = db_key_name(component);
    if (_ui_krn_is_virtual(component) == 1 || (old_name != nullptr && std::strcmp(old_name, name) == 0)) {
        return 0;
    }
    const DBHandle device = _ui_krn_get_device_value(component);
    if (device == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get device handle for %s", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    if (_ui_krn_find_instance(device, name) != DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_USER, "Component named '%s@%s' is not unique", name, db_key_name(device));
    }
    if (_ui_krn_remove_from_device_hash(device, component) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to remove %s from device hash", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    // The hashes hold the key's own name text: out before the rename, in after it.
    const bool listed = component == device && _ui_krn_global_device_hash_find(old_name) == component &&
                        _remove_dialog_from_global_hash(component) == 0;
    const bool renamed = db_rename_key_name(component, name) != 0;
    if (listed) {
        _add_dialog_to_global_hash(component);
    }
    if (!renamed) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to rename component to %s", kName, name);
        return -1;
    }
    if (_ui_krn_device_hash_add(device, component) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to add new name %s into device hash", kName, name);
        return -1;
    }
    return 0;
}

const char* _ui_krn_unique_name(DBHandle device, char* buffer) {
    static char shared[32];
    std::strcpy(shared, "UniqName");
    const char* device_name = db_key_name(device);
    if (device_name != nullptr) {
        for (int n = 0; n <= 99999; ++n) {
            std::snprintf(shared, sizeof shared, "UniqName%d", n);
            if (_ui_krn_find_instance(device, shared) == DB_NULL_HANDLE) {
                if (buffer != nullptr) {
                    std::strcpy(buffer, shared);
                }
                return shared;
            }
        }
    }
    _ui_msg_debug(16, "_ui_krn_unique_name - no unique name for device: %s", device_name ? device_name : "");
    return nullptr;
}

namespace {

// Pre-order destroy notification over the sub-tree, parts included; false when one failed.
bool NotifyDestroy(DBHandle component) {
    if (_ui_krn_destroy_notify(component) == -1) {
        return false;
    }
    for (int i = 0; i < db_num_subkeys(component); ++i) {
        if (!NotifyDestroy(db_subkey_by_index(component, i))) {
            return false;
        }
    }
    return true;
}

} // namespace

int _ui_krn_delete_component(DBHandle parent, const char* name) {
    const DBHandle device = _ui_krn_get_device_value(parent);
    if (device == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to get device from parent", "_ui_krn_delete_component");
        return -1;
    }
    const DBHandle child = _ui_krn_find_instance(device, name);
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Failed to find component named '%s' in component '%s'",
                      "DeleteComponent", name, db_key_name(device));
        return -1;
    }
    return _ui_krn_delete_component_handle(parent, child);
}

int _ui_krn_delete_component_handle(DBHandle parent, DBHandle child) {
    static const char* const kName = "_ui_krn_delete_component";
    if (db_parent_key(child) != parent) {
        const std::string parent_path = _ui_msg_component_path(parent);
        _ui_msg_error(UI_MSG_APPLICATION, "%s: component named '%s' is not a child of component '%s'",
                      "DeleteComponent", _ui_msg_component_path(child), parent_path.c_str());
        return -1;
    }
    if (!NotifyDestroy(child)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Destroy notify on component '%s' failed", kName,
                      _ui_msg_component_path(child));
        return -1;
    }
    if (_ui_krn_is_managed(child) == 1 && _ui_krn_unmanage_sub_tree(child) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to unmanage component %s", kName,
                      _ui_msg_component_path(child));
        return -1;
    }
    // The grid names the child by its handle: it leaves the grid before its key goes.
    if (_ui_krn_is_private_class(child) != 1 && _ui_krn_comp_in_grid(child) == 1 &&
        _ui_krn_grid_delete(child) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to delete component '%s' from grid", kName,
                      _ui_msg_component_path(child));
        return -1;
    }
    if (_ui_krn_destroy_sub_tree(child) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to destroy component '%s'", kName,
                      _ui_msg_component_path(child));
        return -1;
    }
    return 0;
}

int _ui_krn_move_component(DBHandle reference, int position, DBHandle component) {
    static const char* const kName = "_ui_krn_move_component";
    if (!db_key_is_valid(reference) || !db_key_is_valid(component)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Invalid component handle", kName);
        return -1;
    }
    const DBHandle parent = db_parent_key(component);
    if (db_parent_key(reference) != parent) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - components don't have the same parent", kName);
        return -1;
    }
    const char* reference_name = db_key_name(reference);
    const char* name = db_key_name(component);
    if (reference_name == nullptr || name == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Error getting name of component", kName);
        return -1;
    }
    if (!db_move_key(parent, position == 0 ? DB_BEFORE : DB_AFTER, reference_name, name)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to move component %s", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    return 0;
}
