/*
 * Finds components and devices by name through two levels of hash tables: a device holds a table
 * of its components in its _HashTable value, and the instance root holds one of the devices. The
 * global table has to be set up before devices register in it, and its release also frees the
 * tables of devices still listed there. A virtual device passes additions and removals on to the
 * real device behind it. The second half tracks which device a newly shown one is placed over:
 * _ui_krn_parent_device links it in, and _ui_krn_reset_device_parent undoes the link and hands its
 * children on. The rest answers questions by walking the component database.
 */
#include "ui/kernel/devices.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/detail/registries.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/name_hash.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Bucket counts, both prime: the first for a device's table of components, the second for the one
// table of devices.
constexpr int32_t kDeviceBuckets = 509;
constexpr int32_t kGlobalBuckets = 127;

// The instance root that the global hash was made in, for its release at close.
DBHandle global_root = DB_NULL_HANDLE;

DBHandle InstanceRoot() {
    const ui_krn_resource_hooks& hooks = ui_krn_resources();
    return hooks.instance_root != nullptr ? hooks.instance_root() : DB_NULL_HANDLE;
}

// The hash a key's _HashTable holds, or null; says nothing when the key has none.
ui_name_hash_t* HashOf(DBHandle key) {
    void* table = nullptr;
    int kind = 0;
    int count = 0;
    // The validity test comes first so that a handle whose key is gone reads as having no hash. A
    // stored null gives the same answer, so callers cannot tell a cleared value from a missing
    // one.
    if (!db_key_is_valid(key) || db_read_value(key, uiattr::k_HashTable, &table, &kind, &count) != 0) {
        return nullptr;
    }
    return static_cast<ui_name_hash_t*>(table);
}

// The global hash for one of the functions below, or null after its report.
ui_name_hash_t* GlobalHash(const char* reporter) {
    const DBHandle root = InstanceRoot();
    if (root == DB_NULL_HANDLE || !db_key_is_valid(root)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: No database!", reporter);
        return nullptr;
    }
    void* table = nullptr;
    int kind = 0;
    int count = 0;
    if (db_read_value(root, uiattr::k_HashTable, &table, &kind, &count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Could not inquire global hash table", reporter);
        return nullptr;
    }
    // The value can exist and still hold null: set-up adds it that way before storing a table, and
    // release writes null back.
    if (table == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to inquire global hash table", reporter);
        return nullptr;
    }
    return static_cast<ui_name_hash_t*>(table);
}

// The real device a virtual device took its sub-tree from, or the null handle.
DBHandle VirtualParent(DBHandle device) {
    int32_t is_virtual = 0;
    if (!_ui_attr_retrieve_int_cached(device, uiattr::k_Virtual, &is_virtual) || is_virtual == 0) {
        return DB_NULL_HANDLE;
    }
    const DBHandle parent = DBHandle(_ui_attr_retrieve_int(device, uiattr::k_Parent));
    // A device naming itself as parent is refused, because _ui_krn_device_hash_add and
    // _ui_krn_remove_from_device_hash recurse into the handle returned here.
    return parent != device && db_key_is_valid(parent) ? parent : DB_NULL_HANDLE;
}

// Asks by name alone: an entry counts even when it belongs to another component of the same name.
bool Knows(DBHandle device, const char* name) {
    ui_name_hash_t* table = HashOf(device);
    return table != nullptr && _ui_name_hash_find_entry(table, name, INT_MAX) != nullptr;
}

} // namespace

// Gives the device a fresh, empty table in place of any earlier one; names in the old table are
// not carried over.
int _ui_krn_init_device_hash(DBHandle device) {
    ui_name_hash_t* table = _ui_name_hash_create(kDeviceBuckets);
    int result = 0;
    if (table == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to create hash table for device <%s>",
                      "_ui_krn_init_device_hash", _ui_msg_component_path(device));
        result = -1;
    } else {
        // The old table is fetched before the modify overwrites the pointer, and deleted just
        // after the new one is stored. If the modify fails, the new table is dropped and the
        // device keeps the old one.
        ui_name_hash_t* old = HashOf(device);
        if (_ui_attr_modify(device, uiattr::k_HashTable, intptr_t(table), 0) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to create hash table for device <%s>",
                          "_ui_krn_init_device_hash", _ui_msg_component_path(device));
            _ui_name_hash_delete(&table, 0);
            result = -1;
        } else if (old != nullptr) {
            _ui_name_hash_delete(&old, 1);
        }
    }
    // The device is registered globally even when its own table could not be made. That outcome
    // does not reach the caller: the result speaks for the device's table alone.
    _add_dialog_to_global_hash(device);
    return result;
}

// Adds the component under its key name, creating the device's table on first use. A null device
// is accepted as nothing to do and answers 0.
int _ui_krn_device_hash_add(DBHandle device, DBHandle component) {
    if (device == DB_NULL_HANDLE) {
        return 0;
    }
    if (HashOf(device) == nullptr && _ui_krn_init_device_hash(device) != 0) {
        return -1;
    }
    const char* name = db_key_name(component);
    // The table is read again here because the call above may just have created it.
    if (name == nullptr || _ui_name_hash_insert(HashOf(device), name, component) != 0) {
        return -1;
    }
    const DBHandle parent = VirtualParent(device);
    // A name the real device already knows keeps its entry there. For a virtual device V over P,
    // adding "ok" enters it in V, and in P as well if P has no "ok" yet; the recursion then
    // repeats this for P, should P be virtual too.
    if (parent != DB_NULL_HANDLE && !Knows(parent, name)) {
        return _ui_krn_device_hash_add(parent, component);
    }
    return 0;
}

int _ui_krn_add_to_device_hash(DBHandle component) {
    const DBHandle device = _ui_krn_get_device_value(component);
    if (device == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get device handle for %s",
                      "_ui_krn_add_to_device_hash", _ui_msg_component_path(component));
        return -1;
    }
    return _ui_krn_device_hash_add(device, component);
}

// Takes the component out of the device's table and then out of the real device's, if that one
// knows the name. The name is read from the component's key, so call this before the key is
// deleted.
int _ui_krn_remove_from_device_hash(DBHandle device, DBHandle component) {
    ui_name_hash_t* table = HashOf(device);
    if (table == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get hash table for device <%s>",
                      "_ui_krn_remove_from_device_hash", _ui_msg_component_path(device));
        return -1;
    }
    const char* name = db_key_name(component);
    int result = name != nullptr ? _ui_name_hash_remove(table, name, component) : -1;
    const DBHandle parent = VirtualParent(device);
    if (name != nullptr && parent != DB_NULL_HANDLE && Knows(parent, name)) {
        // From here on the answer is the real device's: its result replaces the one from the
        // virtual device's own table.
        result = _ui_krn_remove_from_device_hash(parent, component);
    }
    return result;
}

int _ui_krn_remove_comp_from_device_hash(DBHandle component) {
    const DBHandle device = _ui_krn_get_device_value(component);
    if (device == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get device handle for %s",
                      "_ui_krn_remove_from_device_hash", _ui_msg_component_path(component));
        return -1;
    }
    return _ui_krn_remove_from_device_hash(device, component);
}

int _ui_krn_has_device_hash(DBHandle device) {
    return HashOf(device) != nullptr ? 1 : 0;
}

void _ui_krn_delete_device_hash(DBHandle device) {
    ui_name_hash_t* table = HashOf(device);
    if (table != nullptr) {
        // The attribute is cleared before the table goes, so that no lookup can reach a deleted
        // table through it.
        _ui_attr_modify(device, uiattr::k_HashTable, 0, 0);
        _ui_name_hash_delete(&table, 1);
    }
    // Done even for a device without a table of its own. The global entry is found by the device's
    // key name, so the key must still exist.
    _remove_dialog_from_global_hash(device);
}

// Makes the table of devices on the instance root, replacing one left from an earlier call. Needs
// the resource layer's instance root; without it the result is -1 after a report.
int _ui_krn_global_device_hash_init() {
    static const char* const kName = "_ui_krn_global_device_hash_init";
    const DBHandle root = InstanceRoot();
    if (root == DB_NULL_HANDLE || !db_key_is_valid(root)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: No database!", kName);
        return -1;
    }
    void* none = nullptr;
    // The value is created holding null when the root has none, so that the write further down has
    // something to write to.
    if (db_value_by_name(root, uiattr::k_HashTable) == DB_NULL_HANDLE &&
        db_add_value(root, uiattr::k_HashTable, DB_Void, &none, 1) == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to create global device hash table value", kName);
        return -1;
    }
    ui_name_hash_t* table = _ui_name_hash_create(kGlobalBuckets);
    if (table == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to create global device hash table", kName);
        return -1;
    }
    ui_name_hash_t* old = HashOf(root);
    void* stored = table;
    // Success is 1 here, unlike db_read_value, which is tested against 0. On failure the new table
    // is deleted and the root keeps what it had.
    if (db_write_value(root, uiattr::k_HashTable, &stored) != 1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to create global hash table", kName);
        _ui_name_hash_delete(&table, 0);
        return -1;
    }
    _ui_name_hash_delete(&old, 0);
    // Remembered because the release works from this handle and does not ask the resource hook
    // again.
    global_root = root;
    return 0;
}

void _ui_krn_global_device_hash_release() {
    const DBHandle root = global_root;
    // Cleared before anything else, so a second release no longer starts from the old root.
    global_root = DB_NULL_HANDLE;
    ui_name_hash_t* table = HashOf(root);
    if (table == nullptr) {
        return;
    }
    // The devices still standing (the desktop among them) end with the store: their hashes go first.
    void* none = nullptr;
    for (int32_t bucket = 0; bucket < table->bucket_count; ++bucket) {
        for (const ui_name_hash_entry_t* entry = table->buckets[bucket]; entry != nullptr; entry = entry->next) {
            const DBHandle device = DBHandle(entry->value);
            // HashOf checks the key, so an entry whose device is already gone is skipped. The
            // global table itself must stay until the loop ends, since the loop walks its chains.
            if (ui_name_hash_t* names = HashOf(device)) {
                // Written straight to the store rather than through _ui_attr_modify, and before
                // the delete, so the device is not left pointing at a freed table.
                db_write_value(device, uiattr::k_HashTable, &none);
                _ui_name_hash_delete(&names, 0);
            }
        }
    }
    db_write_value(root, uiattr::k_HashTable, &none);
    _ui_name_hash_delete(&table, 0);
}

// Enters the device under its key name; 0, or -1 when the global table or the name is missing or
// the insert fails.
int _add_dialog_to_global_hash(DBHandle device) {
    ui_name_hash_t* table = GlobalHash("_add_dialog_to_global_hash");
    const char* name = table != nullptr ? db_key_name(device) : nullptr;
    if (name == nullptr) {
        return -1;
    }
    return _ui_name_hash_insert(table, name, device) == 0 ? 0 : -1;
}

int _remove_dialog_from_global_hash(DBHandle device) {
    ui_name_hash_t* table = GlobalHash("_remove_dialog_from_global_hash");
    const char* name = table != nullptr ? db_key_name(device) : nullptr;
    if (name == nullptr) {
        return -1;
    }
    return _ui_name_hash_remove(table, name, device) == 0 ? 0 : -1;
}

// Reports an error when there is no global table, so it is not a silent test before set-up. For a
// null name it answers the null handle without a report of its own.
DBHandle _ui_krn_global_device_hash_find(const char* name) {
    ui_name_hash_t* table = GlobalHash("_ui_krn_global_device_hash_find");
    if (table == nullptr || name == nullptr) {
        return DB_NULL_HANDLE;
    }
    return DBHandle(_ui_name_hash_get(table, name, INT_MAX));
}

// Looks in this one device's table and does not go on to the real device of a virtual one. A
// device without a table gives the null handle with no report, unlike the global lookup.
DBHandle _ui_krn_find_instance(DBHandle device, const char* name) {
    ui_name_hash_t* table = HashOf(device);
    if (table == nullptr || name == nullptr) {
        return DB_NULL_HANDLE;
    }
    return DBHandle(_ui_name_hash_get(table, name, INT_MAX));
}

// For callers that expect the device to exist: a miss is reported as an error. Use
// _ui_krn_global_device_hash_find where a miss is normal.
DBHandle _ui_krn_device_by_name(const char* name) {
    const DBHandle device = _ui_krn_global_device_hash_find(name);
    if (device == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error finding device: %s", "_ui_krn_device_by_name",
                      name ? name : "");
    }
    return device;
}

DBHandle _ui_krn_get_device_value(DBHandle component) {
    if (!db_key_is_valid(component)) {
        return DB_NULL_HANDLE;
    }
    // The desktop is its own device and is answered before its attributes are read.
    if (component == _ui_krn_get_desktop()) {
        return component;
    }
    int32_t device = int32_t(DB_NULL_HANDLE);
    // The stored handle is checked too, so a component whose device key is gone gets the null
    // handle instead of a stale one.
    if (!_ui_attr_retrieve_int_cached(component, uiattr::k_DeviceValue, &device) ||
        !db_key_is_valid(DBHandle(device))) {
        return DB_NULL_HANDLE;
    }
    return DBHandle(device);
}

// Goes up one step at most: a virtual device gives its parent, even if that parent is virtual
// itself, and any other device gives itself.
DBHandle _ui_krn_get_real_device(DBHandle component) {
    const DBHandle device = _ui_krn_get_device_value(component);
    const DBHandle parent = device != DB_NULL_HANDLE ? VirtualParent(device) : DB_NULL_HANDLE;
    return parent != DB_NULL_HANDLE ? parent : device;
}

DBHandle _ui_krn_get_sub_component(DBHandle component, int index) {
    int32_t* slots = nullptr;
    const int count = _ui_attr_retrieve(component, uiattr::k_SubComponents, &slots);
    // Covers a failed read as well as a bad index: `slots` then stays null. With three slots, 0 to
    // 2 are accepted and 3 gives the null handle.
    if (index < 0 || slots == nullptr || index >= count) {
        return DB_NULL_HANDLE;
    }
    return DBHandle(slots[index]);
}

// Three answers share the handle type: 1 below the instance root, 0 below another root of the
// component database, and the null handle when the key is invalid or the walk reaches neither.
// Compare the result with 1 instead of testing it for non-zero.
DBHandle _ui_krn_in_instance_db(DBHandle key) {
    const ui_krn_resource_hooks& hooks = ui_krn_resources();
    const DBHandle instances = hooks.instance_root != nullptr ? hooks.instance_root() : DB_NULL_HANDLE;
    for (DBHandle at = key; at != DB_NULL_HANDLE && db_key_is_valid(at); at = db_parent_key(at)) {
        // Has to come before the name test below: the instance root also lies straight under
        // UI_COMPONENT_DB, and that test would answer 0 for it.
        if (at == instances) {
            return 1;
        }
        // The other keys straight under the component database are the resource and place-holder roots.
        const DBHandle above = db_parent_key(at);
        const char* above_name = above != DB_NULL_HANDLE ? db_key_name(above) : nullptr;
        if (above_name != nullptr && std::strcmp(above_name, "UI_COMPONENT_DB") == 0) {
            return 0;
        }
    }
    return DB_NULL_HANDLE;
}

// Takes the first non-empty cursor name going from the component up through its parents, or the
// arrow when there is none.
const char* _ui_krn_get_cursor(DBHandle component) {
    static const char* const kArrow = "UI arrow cursor image";
    for (DBHandle at = component; db_key_is_valid(at);) {
        // A component without the attribute counts as sensitive. An insensitive one is passed
        // over, so its own cursor is ignored and its parent's shows.
        const bool sensitive = db_value_by_name(at, uiattr::kSensitive) == DB_NULL_HANDLE ||
                               _ui_attr_retrieve_int(at, uiattr::kSensitive) != 0;
        if (sensitive) {
            const char* cursor = nullptr;
            // A failed read ends the search with the arrow; an empty name, in contrast, sends it
            // on to the parent.
            if (_ui_attr_retrieve(at, uiattr::kCursor, &cursor) < 0) {
                break;
            }
            if (cursor != nullptr && cursor[0] != '\0') {
                return cursor;
            }
        }
        const DBHandle above = db_parent_key(at);
        // A key without a class is no component, so the walk stops before it leaves the component
        // tree for the database's own keys.
        if (above == DB_NULL_HANDLE || _ui_krn_get_class_id(above) < 0) {
            break;
        }
        at = above;
    }
    return kArrow;
}

namespace {

// One bit of the _UserInput word, carried by the device that a parent-modal one is shown over, not
// by the modal device itself.
constexpr int32_t kParentModalInput = 2;

// The device that the next one shown is placed over; null when there is none. Showing a modal
// device moves it to that device, and resetting the device moves it back or clears it.
DBHandle default_parent = DB_NULL_HANDLE;

// Sets or clears the parent-modal bit of a device's input word through the modify path; false on failure.
bool SetParentModalInput(DBHandle device, bool on, const char* reporter) {
    int32_t input = 0;
    if (_ui_attr_retrieve(device, uiattr::k_UserInput, &input) < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire UI_user_input_Attr of device: %s", reporter,
                      _ui_msg_component_path(device));
        return false;
    }
    // The other bits survive: an input word of 5 becomes 7 when switched on, and 7 becomes 5 again
    // when switched off.
    const int32_t changed = on ? (input | kParentModalInput) : (input & ~kParentModalInput);
    if (_ui_attr_modify(device, uiattr::k_UserInput, changed, 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify UI_user_input_Attr of device: %s", reporter,
                      _ui_msg_component_path(device));
        return false;
    }
    return true;
}

} // namespace

// Null clears the default parent. A component that is not a container is ignored, and the answer
// is 0 in that case too, so the result does not show whether the parent changed.
int _ui_krn_set_default_parent(DBHandle component) {
    if (component == DB_NULL_HANDLE || _ui_krn_is_container_class(component) == 1) {
        default_parent = component;
    }
    return 0;
}

DBHandle _ui_krn_default_parent() {
    return default_parent;
}

// Places a device that is being shown over the default parent. With P as default, a parent-modal D
// gets P as _Parent, P gets the parent-modal input bit, and D becomes the default, so a device
// shown next lands over D. A modeless device is linked to P but leaves the default alone.
int _ui_krn_parent_device(DBHandle device) {
    static const char* const kName = "_ui_krn_parent_device";
    const DBHandle parent = default_parent;
    // Nothing is linked in these cases, and the current action parent stays as it was. The second
    // test keeps a device from becoming its own parent.
    if (parent == DB_NULL_HANDLE || parent == device) {
        return 0;
    }
    int result = 0;
    int32_t style = kDialogModeless;
    if (_ui_attr_retrieve(device, uiattr::kDialogStyle, &style) < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire UI_dialog_style_Attr of device: %s", kName,
                      _ui_msg_component_path(device));
        result = -1;
    }
    // A failure is kept in the result, but the steps after it still run.
    if (_ui_attr_modify(device, uiattr::k_Parent, intptr_t(parent), 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify UI_parent_Attr of: %s", kName,
                      _ui_msg_component_path(device));
        result = -1;
    }
    if (style == kDialogApplicationModal) {
        default_parent = device;
    } else if (style == kDialogParentModal) {
        // Marks the parent, so `parent` has to be the value read at the start: default_parent
        // moves to the new device on the next step.
        if (!SetParentModalInput(parent, true, kName)) {
            result = -1;
        }
        default_parent = device;
    }
    _ui_krn_set_current_action_parent(device);
    return result;
}

// Undoes _ui_krn_parent_device for a device that is going away: clears input bits, moves the
// default parent back and passes on the devices shown over it. Errors are collected in the result
// and do not stop the remaining steps.
int _ui_krn_reset_device_parent(DBHandle device) {
    static const char* const kName = "_ui_krn_reset_device_parent";
    int result = 0;
    int32_t parent_word = int32_t(DB_NULL_HANDLE);
    // A device without a _Parent value is no error; it goes on as one without a parent.
    if (db_value_by_name(device, uiattr::k_Parent) != DB_NULL_HANDLE &&
        _ui_attr_retrieve(device, uiattr::k_Parent, &parent_word) < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire UI_parent_Attr of device: %s", kName,
                      _ui_msg_component_path(device));
        result = -1;
    }
    const DBHandle stored = DBHandle(parent_word);
    // Set-up leaves the instance root in a device's _Parent until the device is shown over another.
    const DBHandle parent =
        db_key_is_valid(stored) && _ui_krn_get_class_id(stored) >= 0 ? stored : DB_NULL_HANDLE;
    int32_t input = 0;
    if (_ui_attr_retrieve(device, uiattr::k_UserInput, &input) < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire UI_user_input_Attr of device: %s", kName,
                      _ui_msg_component_path(device));
        result = -1;
    } else if ((input & kParentModalInput) != 0 && !SetParentModalInput(device, false, kName)) {
        result = -1;
    }
    int32_t style = kDialogModeless;
    if (_ui_attr_retrieve(device, uiattr::kDialogStyle, &style) < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire UI_dialog_style_Attr of device: %s", kName,
                      _ui_msg_component_path(device));
        // With an unreadable style the device is handled as modeless: its parent's input word is
        // left alone, and the default parent is cleared if it was this device.
        style = kDialogModeless;
        result = -1;
    }
    if (style == kDialogParentModal) {
        // Tests the raw handle, since `parent` is already null for both a deleted parent and the
        // harmless instance root. Just the deleted one is reported.
        if (stored != DB_NULL_HANDLE && stored != 0 && !db_key_is_valid(stored)) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - parent is missing for UI_PARENT_MODAL device: %s", kName,
                          _ui_msg_component_path(device));
            result = -1;
        } else if (parent != DB_NULL_HANDLE && !SetParentModalInput(parent, false, kName)) {
            result = -1;
        }
        // Moves back only if this device is still the default; when another was shown over it
        // since, that one stays the default.
        if (default_parent == device) {
            default_parent = parent;
        }
    } else if (style == kDialogApplicationModal) {
        if (default_parent == device) {
            // Falls back to the parent only if that is application modal itself. Over a modeless
            // parent the default becomes null, whereas a parent-modal device above hands it back
            // to a parent of any style.
            default_parent = parent != DB_NULL_HANDLE &&
                                     _ui_attr_retrieve_int(parent, uiattr::kDialogStyle) == kDialogApplicationModal
                                 ? parent
                                 : DB_NULL_HANDLE;
        }
    } else if (default_parent == device) {
        default_parent = DB_NULL_HANDLE;
    }
    // Devices shown over this one move to its parent.
    std::vector<DBHandle> shown_over;
    // The children are collected first and modified afterwards, so that no modify call runs while
    // the chains are being walked. Without a global table the list stays empty and the children
    // keep their _Parent.
    if (ui_name_hash_t* devices = GlobalHash(kName)) {
        for (int32_t bucket = 0; bucket < devices->bucket_count; ++bucket) {
            for (const ui_name_hash_entry_t* entry = devices->buckets[bucket]; entry != nullptr; entry = entry->next) {
                const DBHandle other = DBHandle(entry->value);
                if (other != device && db_key_is_valid(other) &&
                    DBHandle(_ui_attr_int_or(other, uiattr::k_Parent, 0)) == device) {
                    shown_over.push_back(other);
                }
            }
        }
    }
    for (const DBHandle other : shown_over) {
        // With E over D over A, resetting D puts E over A. When D has no usable parent, E gets the
        // null handle.
        _ui_attr_modify(other, uiattr::k_Parent, intptr_t(parent), 0);
    }
    // Later actions must not be tied to a device that is gone; its parent takes over, or null.
    if (_ui_krn_current_action_parent() == device) {
        _ui_krn_set_current_action_parent(parent);
    }
    return result;
}

namespace {

DBHandle InstanceDatabase() {
    const ui_krn_resource_hooks& hooks = ui_krn_resources();
    return hooks.instance_root != nullptr ? hooks.instance_root() : DB_NULL_HANDLE;
}

// Dialogs count as devices here; the desktop is left out by its handle.
bool IsListedDevice(DBHandle key) {
    return key != _ui_krn_get_desktop() && _ui_krn_get_class_id(key) == UI_CLASS_DIALOG;
}

} // namespace

// Answers the number of devices straight under the instance root, in subkey order. Pass null to
// get just the count; otherwise the caller receives an array from getmem and has to release it.
int _ui_krn_get_device_list(DBHandle** devices) {
    const DBHandle root = InstanceDatabase();
    std::vector<DBHandle> found;
    for (int i = 0; root != DB_NULL_HANDLE && i < db_num_subkeys(root); ++i) {
        const DBHandle key = db_subkey_by_index(root, i);
        if (IsListedDevice(key)) {
            found.push_back(key);
        }
    }
    if (devices != nullptr) {
        *devices = nullptr;
        // With no devices the caller's pointer stays null and nothing is allocated, so there is
        // nothing to release.
        if (!found.empty()) {
            *devices = static_cast<DBHandle*>(getmem(int32_t(sizeof(DBHandle) * found.size())));
            std::copy(found.begin(), found.end(), *devices);
        }
    }
    return int(found.size());
}

// The same order and test as _ui_krn_get_device_list, stopping at the first match. Finding none is
// noted as information, not as an error.
DBHandle _ui_krn_first_device() {
    const DBHandle root = InstanceDatabase();
    for (int i = 0; root != DB_NULL_HANDLE && i < db_num_subkeys(root); ++i) {
        const DBHandle key = db_subkey_by_index(root, i);
        if (IsListedDevice(key)) {
            return key;
        }
    }
    _ui_msg_info(UI_MSG_INTERNAL, "_ui_krn_first_device - could not find any UI devices");
    return DB_NULL_HANDLE;
}

// Accepts a device or any component in it. The answer is null, after a report, when no valid
// device is found.
const char* _ui_krn_get_device_name(DBHandle component, char* buffer) {
    const DBHandle device = _ui_krn_get_device_value(component);
    const char* name = device != DB_NULL_HANDLE ? db_key_name(device) : nullptr;
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get device for component: %s",
                      "_ui_krn_get_device_name", _ui_msg_component_path(component));
        return nullptr;
    }
    // The buffer must have room for the whole name and its closing zero. Without a buffer the
    // caller gets the pointer from db_key_name itself, not a copy, and must not change the text.
    if (buffer != nullptr) {
        std::strcpy(buffer, name);
        return buffer;
    }
    return name;
}
