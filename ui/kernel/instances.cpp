#include "ui/kernel/instances.h"

#include "ui/events/ghost.h"

#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/component_set_hooks.h"
#include "ui/kernel/detail/command_rows.h"
#include "ui/kernel/detail/registries.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/redraw_list.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The instance root that top-level dialogs hang under: the desktop's parent.
DBHandle InstanceRoot() {
    const DBHandle desktop = _ui_krn_get_desktop();
    return desktop != DB_NULL_HANDLE ? db_parent_key(desktop) : DB_NULL_HANDLE;
}

int ClassOf(uintptr_t id_or_name) {
    return _ui_krn_class_id_by_name(id_or_name);
}

const char* ClassText(uintptr_t id_or_name) {
    const char* name = _ui_krn_class_name(id_or_name);
    return name != nullptr ? name : (id_or_name < 0x10000 ? "" : reinterpret_cast<const char*>(id_or_name));
}

// Pre-order over the sub-tree without virtual components and what hangs below them; stops at the
// first -1 and gives the component where it stopped.
DBHandle WalkReal(DBHandle component, int (*visit)(DBHandle, void*), void* data) {
    if (_ui_krn_is_virtual(component) == 1) {
        return DB_NULL_HANDLE;
    }
    if (visit(component, data) == -1) {
        return component;
    }
    for (int i = 0; i < db_num_subkeys(component); ++i) {
        const DBHandle stopped = WalkReal(db_subkey_by_index(component, i), visit, data);
        if (stopped != DB_NULL_HANDLE) {
            return stopped;
        }
    }
    return DB_NULL_HANDLE;
}

int JoinVirtualDevice(DBHandle component, void* data) {
    const DBHandle device = *static_cast<DBHandle*>(data);
    if (_ui_attr_modify(component, uiattr::k_DeviceValue, intptr_t(device), 0) != 0) {
        return -1;
    }
    return _ui_krn_device_hash_add(device, component);
}

int ReturnToRealDevice(DBHandle component, void* data) {
    const DBHandle real = *static_cast<DBHandle*>(data);
    if (_ui_krn_get_device_value(component) == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get device handle for %s",
                      "_ui_krn_remove_from_device_hash", _ui_msg_component_path(component));
        return -1;
    }
    _ui_krn_remove_comp_from_device_hash(component);
    if (_ui_attr_modify(component, uiattr::k_DeviceValue, intptr_t(real), 0) != 0) {
        return -1;
    }
    return _ui_krn_device_hash_add(real, component);
}

int ClearComponentCleanup(void*, void*);

// The virtual dialog's own destroy notification gives the sub-tree back to the real device.
int DestroyVirtualDevice(void* dialog_word, void* component_word) {
    const DBHandle dialog = DBHandle(uintptr_t(dialog_word));
    const DBHandle component = DBHandle(uintptr_t(component_word));
    _ui_krn_class_remove_action(component, UI_DESTROY_NOTIFY_ACTION,
                                reinterpret_cast<void*>(ClearComponentCleanup), dialog_word, component_word);
    DBHandle real = DBHandle(_ui_attr_retrieve_int(dialog, uiattr::k_Parent));
    const DBHandle stopped = WalkReal(component, ReturnToRealDevice, &real);
    if (stopped != DB_NULL_HANDLE) {
        const std::string at = _ui_msg_component_path(stopped);
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to reset original device, failed at '%s'",
                      "destroy_virtual_device", at.c_str());
    }
    return 0;
}

// The component's destroy notification takes its virtual dialog with it.
int ClearComponentCleanup(void* dialog_word, void*) {
    const DBHandle dialog = DBHandle(uintptr_t(dialog_word));
    if (db_key_is_valid(dialog)) {
        _ui_krn_destroy_notify(dialog);
        _ui_krn_destroy_sub_tree(dialog);
    }
    return 0;
}

int RealizeOne(DBHandle component, void*) {
    return _ui_krn_create_instance(component) == -1 ? -1 : 1;
}

int InitializeCascadeMenus(DBHandle component, void*);

// Pre-order over the real components under the root with the cascade-menu visitor; 0 or -1.
int EnumCascadeMenus(DBHandle root) {
    const DBHandle stopped = WalkReal(root, InitializeCascadeMenus, nullptr);
    if (stopped == DB_NULL_HANDLE) {
        return 0;
    }
    const std::string root_path = _ui_msg_component_path(root);
    const std::string at = _ui_msg_component_path(stopped);
    _ui_msg_error(UI_MSG_INTERNAL, "%s - enum func failed for: %s. Stopped at: %s", "enum_cascade_menus",
                  root_path.c_str(), at.c_str());
    return -1;
}

// A cascade button realizes its menu pane and the pane's own cascade menus; the walk always goes on.
int InitializeCascadeMenus(DBHandle component, void*) {
    static const char* const kName = "initialize_cascade_menus";
    if (_ui_krn_get_class_id(component) != UI_CLASS_CASCADE_BUTTON) {
        return 0;
    }
    const char* menu_name = _ui_krn_cascade_menu_name(component);
    const DBHandle menu = menu_name != nullptr && menu_name[0] != '\0'
                              ? _ui_krn_find_instance(_ui_krn_get_device_value(component), menu_name)
                              : DB_NULL_HANDLE;
    if (menu == DB_NULL_HANDLE) {
        return 0;
    }
    const DBHandle stopped = WalkReal(menu, RealizeOne, nullptr);
    if (stopped != DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - _ui_krn_create_instance failed. Stopped at: %s", kName,
                      _ui_msg_component_path(stopped));
    } else if (EnumCascadeMenus(menu) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - initialize_cascade_menus failed for component %s", kName,
                      _ui_msg_component_path(menu));
    }
    return 0;
}

int RegisterCommand(DBHandle component, void* command, int action, void*) {
    return _ui_krn_register_command(component, command, action);
}

// Item commands pair with the item names by position.
void RegisterItemCommands(DBHandle component) {
    void** commands = nullptr;
    char** names = nullptr;
    const int count = db_value_by_name(component, uiattr::k_ItemActivateCommandID) != DB_NULL_HANDLE
                          ? _ui_attr_retrieve(component, uiattr::k_ItemActivateCommandID, &commands)
                          : 0;
    if (count <= 0 || db_value_by_name(component, uiattr::kNames) == DB_NULL_HANDLE ||
        _ui_attr_retrieve(component, uiattr::kNames, &names) != count) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (commands[i] != nullptr) {
            _ui_krn_register_item_command(component, names[i], commands[i], kUiItemActivateAction);
        }
    }
}

// Through the class's create_instance: 1 realized or nothing to realize, -1 failed.
int RealizeThroughClass(DBHandle component) {
    const char* name = db_key_name(component);
    const DBHandle enclosing = db_parent_key(component);
    if (name == nullptr || enclosing == DB_NULL_HANDLE || _ui_krn_get_class_id(component) < 0) {
        return -1;
    }
    const ui_creation_methods* creation = _ui_krn_get_creation_methods(component);
    if (creation == nullptr || creation->create_instance == nullptr) {
        return 1;
    }
    if (_ui_krn_class_has_action(component, UI_INSTANTIATE_NOTIFY_ACTION) == 1 &&
        _ui_krn_action_is_set(component, UI_INSTANTIATE_NOTIFY_ACTION) == 1 &&
        _ui_krn_call_action(component, UI_INSTANTIATE_NOTIFY_ACTION) == -1) {
        return -1;
    }
    if (creation->create_instance(component) == -1) {
        return -1;
    }
    _ui_krn_init_group_sizes(component);
    return 1;
}

// Runs once the component is realized, so that its commands can set it up.
constexpr int kCommandInitializeAction = 95;

int InjectCommand(DBHandle component, void* command, int action, void*) {
    return _ui_krn_inject_command(component, command, action);
}

// A placeholder is replaced by its resource and, under a managed parent, its cascade menus are made.
DBHandle SettlePlaceholder(DBHandle component, DBHandle parent, DBHandle device, const char* name) {
    DBHandle settled = component;
    if (_ui_krn_fixup_pholders(component) == 0) {
        const DBHandle found = _ui_krn_find_instance(device, name);
        settled = found != DB_NULL_HANDLE ? found : component;
    }
    if (_ui_krn_is_managed(parent) == 1 && EnumCascadeMenus(settled) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - initialize_cascade_menus failed for component %s",
                      "_ui_krn_vcreate_component", _ui_msg_component_path(settled));
    }
    return settled;
}

// A key copied from a resource holds only the values the resource gave: it takes every other value
// of its class key, so that it has the class's whole table (and a first instance lays it all out).
// Lists in `taken`, when given, the values it added.
int CompleteFromClass(DBHandle instance, DBHandle resource, std::vector<int>* taken = nullptr) {
    const DBHandle klass = _ui_krn_get_class_by_id(_ui_krn_get_class_id(instance));
    if (klass == DB_NULL_HANDLE) {
        return 0;
    }
    for (int i = 0; i < db_num_values(klass); ++i) {
        const DBHandle from = db_value_by_index(klass, i);
        int attribute = 0;
        int kind = 0;
        if (!db_value_info_name(from, &attribute) ||
            db_value_by_name(resource, attribute) != DB_NULL_HANDLE) {
            continue;
        }
        DBHandle target = db_value_by_name(instance, attribute);
        if (target == DB_NULL_HANDLE && _ui_krn_attr_kind(attribute, &kind) == 0) {
            target = db_add_value(instance, attribute, kind, nullptr, 0);
            if (target != DB_NULL_HANDLE && taken != nullptr) {
                taken->push_back(attribute);
            }
        }
        if (target == DB_NULL_HANDLE || !db_copy_value(target, from)) {
            return -1;
        }
    }
    return 0;
}

// A key built from resource text holds the values the text gave. Its class sets it up as a read
// resource is set up, reading every value of the class: the key lends the class's other values for
// that and keeps, besides the text's, only those the set-up wrote. The scratch key of the text's
// values tells the set-up what the text gave.
int SetUpTextKey(DBHandle key, DBHandle given) {
    const ui_class_methods* methods = _ui_krn_get_class_methods(key);
    if (methods == nullptr || methods->init_resource == nullptr) {
        return _ui_krn_init_resource(key, given);
    }
    std::vector<int> lent;
    if (CompleteFromClass(key, key, &lent) != 0) {
        return -1;
    }
    std::vector<uint32_t> writes(lent.size());
    for (size_t i = 0; i < lent.size(); ++i) {
        writes[i] = db_name_writes[lent[i]];
    }
    if (_ui_krn_init_resource(key, given) == -1) {
        return -1;
    }
    std::vector<int> untouched;
    for (size_t i = 0; i < lent.size(); ++i) {
        if (db_name_writes[lent[i]] == writes[i]) {
            untouched.push_back(lent[i]);
        }
    }
    return db_del_values(key, untouched.data(), int(untouched.size())) == 1 ? 0 : -1;
}

// The first instance of a class that is set up fixes the value layout of all its instances; the
// kernel attributes it gains here are read from the nearest ancestor that holds them.
void MakeInstanceKeyclass(DBHandle instance) {
    const std::vector<int32_t> added = _ui_krn_add_kernel_defaults(instance);
    // A sub-component made with a shared-attribute keyclass has its layout already; a later direct
    // instance of the class makes the class's own.
    if (db_key_in_keyclass(instance) == 1) {
        return;
    }
    uint16_t keyclass = UI_NO_KEYCLASS;
    // Neither step is reported: without a keyclass the class's instances stay direct keys.
    if (db_add_keyclass(instance, &keyclass) == 1) {
        _ui_krn_set_inst_keyclass(_ui_krn_get_class_id(instance), keyclass);
        _ui_krn_mark_shared_attrs(keyclass, added);
    }
}

} // namespace

int _ui_krn_each_command(DBHandle component, ui_krn_command_fn function, void* user) {
    int result = 0;
    for (const ui_krn_command_row& row : kUiCommandRows) {
        void* command = nullptr;
        if (db_value_by_name(component, row.id_attribute) != DB_NULL_HANDLE &&
            _ui_attr_retrieve(component, row.id_attribute, &command) >= 0 && command != nullptr) {
            result = function(component, command, row.action, user);
        }
    }
    void** items = nullptr;
    const int count = db_value_by_name(component, uiattr::k_ItemActivateCommandID) != DB_NULL_HANDLE
                          ? _ui_attr_retrieve(component, uiattr::k_ItemActivateCommandID, &items)
                          : 0;
    for (int i = 0; items != nullptr && i < count; ++i) {
        if (items[i] != nullptr) {
            result = function(component, items[i], kUiItemActivateAction, user);
        }
    }
    return result;
}

int _ui_krn_fixup_pholders(DBHandle component) {
    const ui_krn_resource_hooks& hooks = ui_krn_resources();
    return hooks.fixup_pholders != nullptr ? hooks.fixup_pholders(component) : -1;
}

DBHandle _ui_krn_copy_sub_tree(DBHandle parent, char separator, const char* suffix, DBHandle source) {
    const ui_krn_resource_hooks& hooks = ui_krn_resources();
    return hooks.copy_sub_tree != nullptr ? hooks.copy_sub_tree(parent, separator, suffix, source)
                                          : DB_NULL_HANDLE;
}

DBHandle _ui_krn_fixup_pholder(DBHandle pholder, const char* file_name, const char* res_name, int copy) {
    const ui_krn_manager_hooks& hooks = ui_krn_manager();
    return hooks.fixup_pholder != nullptr ? hooks.fixup_pholder(pholder, file_name, res_name, copy)
                                          : DB_NULL_HANDLE;
}

int _ui_krn_manage_device(const char* name) {
    const ui_krn_manager_hooks& hooks = ui_krn_manager();
    return hooks.manage_device != nullptr ? hooks.manage_device(name) : -1;
}

int _ui_krn_unmanage_device(const char* name) {
    const ui_krn_manager_hooks& hooks = ui_krn_manager();
    return hooks.unmanage_device != nullptr ? hooks.unmanage_device(name) : -1;
}

int _ui_krn_create_search_path(int count, const char** directories) {
    const ui_krn_resource_hooks& hooks = ui_krn_resources();
    return hooks.create_search_path != nullptr ? hooks.create_search_path(count, directories) : -1;
}

std::vector<int32_t> _ui_krn_add_kernel_defaults(DBHandle instance) {
    static const int kKernelDefaults[] = {uiattr::k_PopupAncestor, uiattr::k_OverlappingAncestor,
                                          uiattr::kCmdUpdateMode, uiattr::k_FocusFollowsPointer};
    std::vector<int32_t> added;
    for (int attribute : kKernelDefaults) {
        int kind = 0;
        if (db_value_by_name(instance, attribute) != DB_NULL_HANDLE ||
            _ui_krn_attr_kind(attribute, &kind) != 0) {
            continue;
        }
        if (db_add_value(instance, attribute, kind, nullptr, 0) != DB_NULL_HANDLE) {
            added.push_back(attribute);
        }
    }
    return added;
}

int _ui_krn_mark_shared_attrs(uint16_t keyclass, const std::vector<int32_t>& attributes) {
    return attributes.empty() ||
                   db_set_shared_values(keyclass, int(attributes.size()), attributes.data()) == 1
               ? 0
               : -1;
}

namespace {

// A copy of a resource is completed from its class; a copy of another instance, which started as a
// copy of its class key, is not.
int SetupInstance(DBHandle instance, DBHandle resource, DBHandle first, bool from_resource) {
    static const char* const kName = "_ui_krn_setup_instance";
    if (first == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - invalid device handle", kName);
        return -1;
    }
    if ((from_resource && CompleteFromClass(instance, resource) != 0) ||
        _ui_krn_add_instance_attrs(instance) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to add attrs to instance: %s@%s", kName,
                      db_key_name(instance), db_key_name(first));
        return -1;
    }
    if (_ui_attr_modify(instance, uiattr::k_DeviceValue, static_cast<intptr_t>(first), 0) != 0 ||
        _ui_attr_modify(instance, uiattr::k_ResourceId, static_cast<intptr_t>(resource), 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to init attrs on instance: %s@%s", kName,
                      db_key_name(instance), db_key_name(first));
        return -1;
    }
    if (_ui_krn_get_inst_keyclass(instance) == UI_NO_KEYCLASS) {
        MakeInstanceKeyclass(instance);
    }
    const int status = _ui_krn_init_instance(instance);
    if (status != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: failed to initialize instance of component: %s", kName,
                      _ui_msg_component_path(instance));
        return status;
    }
    if (_ui_krn_is_virtual(instance) == 1) {
        return 0;
    }
    // A resource names its commands; the copy holds them once resolved.
    if (from_resource) {
        _ui_krn_resolve_commands(instance);
    }
    _ui_krn_each_command(instance, RegisterCommand, nullptr);
    RegisterItemCommands(instance);
    if (const ui_krn_component_set_hooks* sets = _ui_krn_component_set_hooks_for(instance)) {
        sets->created(instance);
    }
    return 0;
}

} // namespace

int _ui_krn_setup_instance(DBHandle instance, DBHandle resource, DBHandle first) {
    return SetupInstance(instance, resource, first, resource != DB_NULL_HANDLE);
}

void _ui_krn_forget_instance(DBHandle instance) {
    if (const ui_krn_component_set_hooks* sets = _ui_krn_get_component_set_hooks()) {
        sets->destroyed(instance);
    }
    if (_ui_krn_is_virtual(instance) != 1 && _ui_krn_get_device_value(instance) != DB_NULL_HANDLE) {
        _ui_krn_remove_comp_from_device_hash(instance);
    }
    if (_ui_krn_has_device_hash(instance) == 1) {
        _ui_krn_delete_device_hash(instance);
    }
}

DBHandle _ui_krn_create_new_instance(DBHandle parent, const char* name, int class_id, DBHandle node) {
    const DBHandle klass = _ui_krn_get_class_by_id(class_id);
    if (klass == DB_NULL_HANDLE || name == nullptr) {
        return DB_NULL_HANDLE;
    }
    // The node's values replace the class defaults; the rest of the list is applied after set-up.
    const DBHandle key = _ui_create_genclass_resource(klass, parent, name, node);
    if (key == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    if (_ui_krn_init_resource(key, node) != 0) {
        db_del_key(key);
        return DB_NULL_HANDLE;
    }
    // A command that cannot be resolved was reported; the component goes on without it.
    _ui_krn_resolve_commands(key);
    return key;
}

int _ui_krn_resolve_key_commands(DBHandle key) {
    return _ui_krn_resolve_commands(key);
}

DBHandle _ui_krn_create_dialog_component(const char* name, va_list list) {
    static const char* const kName = "_ui_krn_create_dialog_component";
    if (_ui_krn_global_device_hash_find(name) != DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Non unique device name <%s>", "UI_create_dialog_component_Op",
                      name);
        return DB_NULL_HANDLE;
    }
    va_list pairs;
    va_copy(pairs, list);
    const DBHandle node = _ui_krn_create_attr_node(DB_NULL_HANDLE, UI_CLASS_DIALOG, 0, pairs);
    va_end(pairs);
    if (node == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify resource attributes for %s", kName, name);
        return DB_NULL_HANDLE;
    }
    const DBHandle dialog = _ui_krn_create_new_instance(InstanceRoot(), name, UI_CLASS_DIALOG, node);
    const bool node_deleted = db_del_key(node) != 0;
    if (dialog == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create new Dialog instance for %s", kName, name);
        return DB_NULL_HANDLE;
    }
    if (!node_deleted) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to destroy attributes node for %s", kName, name);
        return DB_NULL_HANDLE;
    }
    if (_ui_krn_setup_instance(dialog, DB_NULL_HANDLE, dialog) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to setup the new Dialog instance %s", kName, name);
        _ui_krn_destroy_sub_tree(dialog);
        return DB_NULL_HANDLE;
    }
    va_copy(pairs, list);
    const int applied = _ui_krn_appl_vmodify(dialog, 0, pairs);
    va_end(pairs);
    if (applied == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify attributes of new Dialog %s", kName, name);
        _ui_krn_destroy_sub_tree(dialog);
        return DB_NULL_HANDLE;
    }
    return dialog;
}

DBHandle _ui_krn_vcreate_component(DBHandle parent, const char* name, uintptr_t class_arg, int check_child,
                                   DBHandle node_in, va_list list) {
    static const char* const kName = "_ui_krn_vcreate_component";
    (void)node_in;
    const int class_id = ClassOf(class_arg);
    const int parent_class = _ui_krn_get_class_id(parent);
    if (class_id < 0 ||
        (check_child && !_ui_krn_class_accepts_child(parent_class < 0 ? 255 : parent_class, class_id))) {
        const std::string path = _ui_msg_component_path(parent);
        _ui_msg_error(UI_MSG_APPLICATION, "AddComponent: %s is not a valid child type for component %s",
                      ClassText(class_arg), path.c_str());
        return DB_NULL_HANDLE;
    }
    if (parent == _ui_krn_get_desktop() && class_id == UI_CLASS_DIALOG) {
        return _ui_krn_create_dialog_component(name, list);
    }
    const DBHandle device = _ui_krn_get_device_value(parent);
    if (device == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get device handle for %s", kName,
                      _ui_msg_component_path(parent));
        return DB_NULL_HANDLE;
    }
    if (_ui_krn_find_instance(_ui_krn_get_real_device(parent), name) != DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "AddComponent: %s is not a unique name", name);
        return DB_NULL_HANDLE;
    }
    va_list pairs;
    va_copy(pairs, list);
    // The node holds only what the class keeps: grid placement and other private pairs are applied
    // to the new component afterwards.
    const DBHandle node = _ui_krn_create_attr_node(DB_NULL_HANDLE, class_id, 1, pairs);
    va_end(pairs);
    if (node == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify resource attributes for %s", kName, name);
        return DB_NULL_HANDLE;
    }
    const DBHandle component = _ui_krn_create_new_instance(parent, name, class_id, node);
    const bool node_deleted = db_del_key(node) != 0;
    if (component == DB_NULL_HANDLE) {
        const std::string path = _ui_msg_component_path(parent);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", kName,
                      _ui_krn_class_name(uintptr_t(class_id)), path.c_str(), name);
        return DB_NULL_HANDLE;
    }
    if (!node_deleted) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to destroy attributes node for %s", kName, name);
        return component;
    }
    if (_ui_krn_setup_instance(component, DB_NULL_HANDLE, device) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to setup the new %s instance %s", kName,
                      _ui_krn_class_name(uintptr_t(class_id)), name);
        _ui_krn_destroy_sub_tree(component);
        return DB_NULL_HANDLE;
    }
    va_copy(pairs, list);
    const int applied = _ui_krn_appl_vmodify(component, 0, pairs);
    va_end(pairs);
    if (applied == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify attributes of new %s %s", kName,
                      _ui_krn_class_name(uintptr_t(class_id)), name);
        _ui_krn_destroy_sub_tree(component);
        return DB_NULL_HANDLE;
    }
    const DBHandle created =
        class_id == UI_CLASS_PHOLDER ? SettlePlaceholder(component, parent, device, name) : component;
    if (_ui_krn_has_attr(created, uiattr::k_Redraw) == 1 &&
        _ui_attr_retrieve_int(created, uiattr::k_Redraw) == 0) {
        _ui_redraw_list_suspend(created);
    }
    return created;
}

DBHandle _ui_krn_create_component(DBHandle parent, const char* name, uintptr_t class_arg, ...) {
    va_list list;
    va_start(list, class_arg);
    const DBHandle component = _ui_krn_vcreate_component(parent, name, class_arg, 1, DB_NULL_HANDLE, list);
    va_end(list);
    return component;
}

DBHandle _ui_krn_vcreate_child(DBHandle parent, const char* name, uintptr_t class_arg, va_list list) {
    return _ui_krn_vcreate_component(parent, name, class_arg, 1, DB_NULL_HANDLE, list);
}

DBHandle _ui_krn_class_vcreate_component(DBHandle parent, const char* name, uintptr_t class_arg,
                                         va_list list) {
    return _ui_krn_vcreate_component(parent, name, class_arg, 0, DB_NULL_HANDLE, list);
}

DBHandle _ui_krn_create_virtual_dialog_component(const char* name, DBHandle component, ...) {
    static const char* const kName = "_ui_krn_create_virtual_dialog_component";
    if (name == nullptr || name[0] == '\0' || !db_key_is_valid(component)) {
        return DB_NULL_HANDLE;
    }
    va_list list;
    va_start(list, component);
    DBHandle dialog = _ui_krn_create_dialog_component(name, list);
    va_end(list);
    if (dialog == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    _ui_attr_modify(dialog, uiattr::k_Virtual, 1, 0);
    _ui_attr_modify(dialog, uiattr::k_Parent, intptr_t(_ui_krn_get_device_value(component)), 0);
    const char* failure = nullptr;
    void* const dialog_word = reinterpret_cast<void*>(uintptr_t(dialog));
    void* const component_word = reinterpret_cast<void*>(uintptr_t(component));
    if (WalkReal(component, JoinVirtualDevice, &dialog) != DB_NULL_HANDLE) {
        failure = "%s: Failed to register components in virtual device hash";
    } else if (_ui_krn_class_add_action_callback(dialog, UI_DESTROY_NOTIFY_ACTION,
                                                 reinterpret_cast<void*>(DestroyVirtualDevice), dialog_word,
                                                 component_word) != 0) {
        failure = "%s: Failed to register device cleanup action";
    } else if (_ui_krn_class_add_action_callback(component, UI_DESTROY_NOTIFY_ACTION,
                                                 reinterpret_cast<void*>(ClearComponentCleanup), dialog_word,
                                                 component_word) != 0) {
        failure = "%s: Failed to register component cleanup action";
    }
    if (failure != nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, failure, kName);
        _ui_krn_destroy_sub_tree(dialog);
        return DB_NULL_HANDLE;
    }
    return dialog;
}

DBHandle _ui_krn_create_sub_component(DBHandle owner, const char* name, int class_id, int32_t keyclass,
                                      int index, const intptr_t* pairs) {
    static const char* const kName = "_ui_krn_create_sub_component";
    const DBHandle klass = _ui_krn_get_class_by_id(class_id);
    if (klass == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to get class record for class id %d", kName, class_id);
        return DB_NULL_HANDLE;
    }
    const ui_class_methods* methods = _ui_krn_get_class_methods(klass);
    const DBHandle sub =
        methods != nullptr && methods->create_sub_component != nullptr
            ? methods->create_sub_component(owner, name, klass,
                                            keyclass == -1 ? _ui_krn_instance_keyclass(klass) : keyclass)
            : DB_NULL_HANDLE;
    if (sub == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to create sub-component '%s'", kName, name);
        return DB_NULL_HANDLE;
    }
    const char* failure = nullptr;
    if (_ui_attr_modify(sub, uiattr::k_ClassId, class_id | UI_CLASS_VIRTUAL, 0) != 0) {
        failure = "%s - failed to modify the class id for %s";
    } else if (methods->init_resource != nullptr && methods->init_resource(sub, DB_NULL_HANDLE) != 0) {
        db_del_key(sub);
        return DB_NULL_HANDLE;
    }
    if (failure == nullptr) {
        int32_t* slots = nullptr;
        const int count = _ui_attr_retrieve(owner, uiattr::k_SubComponents, &slots);
        std::vector<int32_t> kept(slots != nullptr && count > 0 ? slots : nullptr,
                                  slots != nullptr && count > 0 ? slots + count : nullptr);
        if (count < 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get the array of sub-components for %s", kName,
                          _ui_msg_component_path(owner));
        }
        if (index < int(kept.size())) {
            kept[size_t(index)] = int32_t(sub);
        } else {
            kept.resize(size_t(index), int32_t(DB_NULL_HANDLE));
            kept.push_back(int32_t(sub));
        }
        _ui_attr_modify(owner, uiattr::k_SubComponents, intptr_t(kept.data()), int(kept.size()));
        if (db_value_by_name(sub, uiattr::kModalOverride) != DB_NULL_HANDLE) {
            _ui_attr_modify(sub, uiattr::kModalOverride, 1, 0);
        }
        const DBHandle device = _ui_krn_get_device_value(owner);
        if (device == DB_NULL_HANDLE) {
            failure = "%s - failed to get device handle for %s";
        } else if (pairs != nullptr && _ui_krn_res_vmodify(sub, pairs) != 0) {
            failure = "%s - failed to setup the attributes of %s";
        } else if (_ui_krn_setup_instance(sub, DB_NULL_HANDLE, device) != 0) {
            failure = "%s - failed to setup the new instance %s";
        }
    }
    if (failure != nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, failure, kName, _ui_msg_component_path(sub));
        ui_krn_destroy(sub, nullptr);
        db_del_key(sub);
        return DB_NULL_HANDLE;
    }
    return sub;
}

DBHandle _ui_krn_copy_instance(DBHandle parent, const char* name, DBHandle source) {
    static const char* const kName = "_ui_krn_copy_instance";
    const int class_id = _ui_krn_get_class_id(source);
    if (class_id < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Cannot get type of source component", kName);
        return DB_NULL_HANDLE;
    }
    const char* class_name = _ui_krn_class_name(uintptr_t(class_id));
    const DBHandle instance = _ui_krn_create_new_instance(parent, name, class_id, DB_NULL_HANDLE);
    if (instance == DB_NULL_HANDLE) {
        const std::string path = _ui_msg_component_path(parent);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", kName,
                      class_name, path.c_str(), name);
        return DB_NULL_HANDLE;
    }
    const DBHandle device = _ui_krn_get_device_value(parent);
    if (device == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get device handle for %s", kName,
                      _ui_msg_component_path(parent));
        return instance;
    }
    const int32_t* application = nullptr;
    const int application_count = _ui_krn_get_appl_attrs(source, &application);
    for (int i = 0; i < db_num_values(instance); ++i) {
        const DBHandle target = db_value_by_index(instance, i);
        int attribute = 0;
        if (!db_value_info_name(target, &attribute) || attribute >= UI_ATTR_NONE) {
            continue;
        }
        const char* attribute_name = _ui_krn_attr_name(instance, attribute);
        bool copied = attribute_name != nullptr && attribute_name[0] != '_' &&
                      db_value_on_parent(instance, attribute) == 0;
        for (int k = 0; !copied && k < application_count; ++k) {
            copied = application[k] == attribute;
        }
        const DBHandle from = copied ? db_value_by_name(source, attribute) : DB_NULL_HANDLE;
        if (from != DB_NULL_HANDLE) {
            db_copy_value(target, from);
        }
    }
    const ui_creation_methods* creation = _ui_krn_get_creation_methods(instance);
    if (creation != nullptr && creation->copy_instance != nullptr &&
        creation->copy_instance(source, instance, name) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to copy the new %s instance %s", kName, class_name, name);
        _ui_krn_destroy_sub_tree(instance);
        return DB_NULL_HANDLE;
    }
    if (SetupInstance(instance, _ui_krn_get_resource(source), device, false) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to setup the new %s instance %s", kName, class_name,
                      name);
        _ui_krn_destroy_sub_tree(instance);
        return DB_NULL_HANDLE;
    }
    return instance;
}

DBHandle _ui_krn_create_sub_component_copy(DBHandle source, DBHandle owner, int index) {
    static const char* const kName = "_ui_krn_create_sub_component_copy";
    const int class_id = _ui_krn_get_class_id(source);
    const DBHandle klass = _ui_krn_get_class_by_id(class_id);
    if (klass == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to get class record for component '%s'", kName,
                      _ui_msg_component_path(source));
        return DB_NULL_HANDLE;
    }
    const DBHandle copy =
        _ui_krn_create_sub_component(owner, db_key_name(source), class_id, -1, index, nullptr);
    if (copy == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    const int32_t* application = nullptr;
    const int application_count = _ui_krn_get_appl_attrs(source, &application);
    for (int i = 0; i < db_num_values(copy); ++i) {
        const DBHandle target = db_value_by_index(copy, i);
        int attribute = 0;
        if (!db_value_info_name(target, &attribute) || attribute >= UI_ATTR_NONE ||
            attribute == uiattr::k_ClassId) {
            continue;
        }
        const char* attribute_name = _ui_krn_attr_name(copy, attribute);
        bool copied = attribute_name != nullptr && attribute_name[0] != '_';
        for (int k = 0; !copied && k < application_count; ++k) {
            copied = application[k] == attribute;
        }
        const DBHandle from = copied ? db_value_by_name(source, attribute) : DB_NULL_HANDLE;
        if (from != DB_NULL_HANDLE) {
            db_copy_value(target, from);
        }
    }
    if (_ui_attr_modify(copy, uiattr::k_SubCompCopy, intptr_t(source), 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify the original component for %s", kName,
                      _ui_msg_component_path(copy));
        ui_krn_destroy(copy, nullptr);
        db_del_key(copy);
        return DB_NULL_HANDLE;
    }
    return copy;
}

int _ui_krn_create_instance(DBHandle component) {
    const int class_id = _ui_krn_get_class_id(component);
    if (class_id >= 0 && (class_id & UI_CLASS_VIRTUAL) != 0) {
        return RealizeThroughClass(component);
    }
    // What the application does while the native instance is made belongs to its initialization.
    _ui_ghost_event(UI_GHOST_BEGIN, component, kCommandInitializeAction);
    const int result = RealizeThroughClass(component);
    _ui_ghost_event(UI_GHOST_END, component, kCommandInitializeAction);
    _ui_krn_each_command(component, InjectCommand, nullptr);
    if (_ui_krn_action_is_set(component, kCommandInitializeAction) == 1) {
        _ui_krn_call_action(component, kCommandInitializeAction);
    }
    return result;
}

int _ui_krn_init_group_sizes(DBHandle component) {
    const bool grouped = _ui_attr_int_or(component, uiattr::kWidthGroup, 0) != 0 ||
                         _ui_attr_int_or(component, uiattr::kHeightGroup, 0) != 0;
    if (!grouped || _ui_attr_int_or(component, uiattr::k_InitWidth, 0) > 0 ||
        _ui_attr_int_or(component, uiattr::k_InitHeight, 0) > 0) {
        return 0;
    }
    static constexpr int kKept[] = {uiattr::k_InitWidth, uiattr::k_InitHeight, uiattr::k_Width,
                                    uiattr::k_Height,    uiattr::k_MinWidth,   uiattr::k_MinHeight};
    int32_t kept[6];
    for (int i = 0; i < 6; ++i) {
        kept[i] = _ui_attr_int_or(component, kKept[i], 0);
    }
    // The size step registers the natural size with the Dialog's groups.
    ui_krn_size size{-1, -1};
    ui_krn_size minimum{-32768, -32768};
    if (_ui_krn_get_size(component, &size, &minimum) == -1) {
        return 0;
    }
    for (int i = 0; i < 6; ++i) {
        _ui_attr_modify(component, kKept[i], kept[i], 0);
    }
    return 0;
}

DBHandle _ui_krn_create_resource_key(DBHandle parent, const char* name, int class_id, DBHandle scratch) {
    const DBHandle key = db_copy_node(parent, name, DB_DIRECT_KEY, scratch);
    if (key == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    if (_ui_attr_modify(key, uiattr::k_ClassId, class_id, 0) != 0 || SetUpTextKey(key, scratch) == -1) {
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
    // A value below the class count is a class index, as for _ui_krn_class_index; null names no class.
    const uintptr_t word = uintptr_t(class_name);
    const DBHandle klass = class_name == nullptr                      ? DB_NULL_HANDLE
                           : word < uintptr_t(_ui_krn_class_count()) ? _ui_krn_get_class_by_id(int(word))
                                                                      : _ui_krn_get_class_handle(class_name);
    return klass != DB_NULL_HANDLE && db_value_by_name(klass, attribute) != DB_NULL_HANDLE ? 1 : 0;
}

int32_t _ui_krn_instance_keyclass(DBHandle resource) {
    const uint16_t keyclass = _ui_krn_get_inst_keyclass(resource);
    return keyclass == UI_NO_KEYCLASS ? DB_DIRECT_KEY : keyclass;
}
