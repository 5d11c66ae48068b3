// Lookups from a component to its parents, top device, resource, sub-components and children.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A component without the attribute reads as 0, so callers have to treat both 0 and DB_NULL_HANDLE
// as "no ancestor".
DBHandle PopupAncestorOf(DBHandle component) {
    return DBHandle(uint32_t(_ui_attr_int_or(component, uiattr::k_PopupAncestor, 0)));
}

// Reads a single link and does not climb. A popup that names itself as its ancestor therefore
// counts as lying in a popup.
bool LiesInPopup(DBHandle component) {
    const DBHandle ancestor = PopupAncestorOf(component);
    return ancestor != 0 && ancestor != DB_NULL_HANDLE;
}

// Step 4 of the top device: the popup chain from where the walk stopped.
DBHandle FollowPopupChain(DBHandle component, DBHandle device) {
    // The walk may have stopped at the device without meeting a popup. The chain then yields the
    // null handle and the device itself is the answer.
    const DBHandle top = _ui_krn_get_popup_ancestor(component);
    return top != DB_NULL_HANDLE ? top : device;
}

// A top-level component is its own logical parent. Walks up the logical parents must test for
// this, or they would stay on the same component forever.
bool IsTopLevel(DBHandle component) {
    return _ui_krn_logical_parent(component) == component;
}

// The names of the component's menus: its _MenuNames, or a MenuBar's Names.
int MenuNames(DBHandle component, int class_id, char*** names) {
    *names = nullptr;
    // _MenuNames wins whenever it is present, even on a MenuBar and even if it holds no names. A
    // negative result from the read passes through as the count, and the caller's loop then runs
    // zero times.
    if (db_value_by_name(component, uiattr::k_MenuNames) != DB_NULL_HANDLE) {
        return _ui_attr_retrieve(component, uiattr::k_MenuNames, names);
    }
    if (class_id == UI_CLASS_MENU_BAR && db_value_by_name(component, uiattr::kNames) != DB_NULL_HANDLE) {
        return _ui_attr_retrieve(component, uiattr::kNames, names);
    }
    return 0;
}

// Only a result of exactly 1 marks a child as a sub-component to leave out; any other result keeps
// it listed.
bool Listed(DBHandle child, bool with_sub_components) {
    return with_sub_components || _ui_krn_is_virtual(child) != 1;
}

} // namespace

// Callers must tell three results apart: a name, an empty string when no menu is set, and null
// when PopupMenu could not be read. An unreadable or empty _ChildMenu is no failure, it just moves
// on to PopupMenu.
const char* _ui_krn_cascade_menu_name(DBHandle button) {
    const char* name = nullptr;
    if (_ui_attr_retrieve(button, uiattr::k_ChildMenu, &name) >= 0 && name != nullptr && name[0] != '\0') {
        return name;
    }
    // Cleared so that nothing left by the first read can pass for the value of PopupMenu.
    name = nullptr;
    return _ui_attr_retrieve(button, uiattr::kPopupMenu, &name) >= 0 ? (name != nullptr ? name : "")
                                                                     : nullptr;
}

DBHandle _ui_krn_get_device(DBHandle component) {
    return IsTopLevel(component) ? component : db_parent_key(component);
}

DBHandle _ui_krn_get_dialog_parent(DBHandle component) {
    if (_ui_krn_get_class_id(component) == UI_CLASS_DIALOG) {
        const DBHandle docked = DBHandle(uint32_t(_ui_attr_retrieve_int(component, kDialogDockedParent)));
        // Both 0 and the null handle mean "not docked" and fall through to the structural parent.
        if (docked != 0 && docked != DB_NULL_HANDLE) {
            return docked;
        }
    }
    return db_parent_key(component);
}

DBHandle _ui_krn_get_resource(DBHandle component) {
    if (component == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Invalid instance handle argument", "_ui_krn_get_resource");
        return DB_NULL_HANDLE;
    }
    const DBHandle resource = DBHandle(uint32_t(_ui_attr_retrieve_int(component, uiattr::k_ResourceId)));
    // The stored id may be missing or name a key that is no longer valid. Both become the null
    // handle, so callers have one value to test.
    return resource != 0 && db_key_is_valid(resource) ? resource : DB_NULL_HANDLE;
}

DBHandle _ui_krn_get_resource_dialog(DBHandle key) {
    // Only a result of 0 goes on. This turns away instance keys (1) and also keys outside the
    // known databases, whose result is the null handle.
    if (_ui_krn_in_instance_db(key) != 0) {
        return DB_NULL_HANDLE;
    }
    // The resource dialog is the key two levels below the component database (under the resource root).
    DBHandle at = key;
    // Each step looks at the grandparent's name. For UI_COMPONENT_DB / root / dialog / button,
    // starting at the button, the first grandparent is root, so the walk moves to the dialog; its
    // grandparent is UI_COMPONENT_DB and the dialog is returned. If no grandparent has that name,
    // the walk runs out at the null handle.
    while (at != DB_NULL_HANDLE) {
        const DBHandle root = db_parent_key(at);
        const DBHandle above = root != DB_NULL_HANDLE ? db_parent_key(root) : DB_NULL_HANDLE;
        const char* above_name = above != DB_NULL_HANDLE ? db_key_name(above) : nullptr;
        if (above_name != nullptr && std::strcmp(above_name, "UI_COMPONENT_DB") == 0) {
            return at;
        }
        at = root;
    }
    return DB_NULL_HANDLE;
}

int _ui_krn_get_search_id(DBHandle component) {
    return _ui_attr_retrieve_int(_ui_krn_get_device_value(component), uiattr::k_ResSearchId);
}

const char* _ui_krn_component_name(DBHandle component) {
    return db_key_is_valid(component) ? db_key_name(component) : nullptr;
}

int _ui_krn_get_sub_components(DBHandle component, const int32_t** slots) {
    *slots = nullptr;
    int32_t* stored = nullptr;
    // The attribute is looked up before it is read, so a component without sub-components counts
    // as 0 and no read is attempted.
    const int count = db_value_by_name(component, uiattr::k_SubComponents) != DB_NULL_HANDLE
                          ? _ui_attr_retrieve(component, uiattr::k_SubComponents, &stored)
                          : 0;
    if (count <= 0) {
        return 0;
    }
    *slots = stored;
    return count;
}

DBHandle _ui_krn_get_sub_comp_copy(DBHandle component) {
    return DBHandle(uint32_t(_ui_attr_retrieve_int(component, uiattr::k_SubCompCopy)));
}

bool _ui_krn_has_popup_ancestor(DBHandle component) {
    return LiesInPopup(component);
}

// Follows the links until a popup refers to itself. With item -> A, A -> B and B -> B the result
// is B. A chain that ends in a component with no ancestor gives the null handle, not the last
// popup reached.
DBHandle _ui_krn_get_popup_ancestor(DBHandle component) {
    DBHandle at = component;
    // The chain is short; the bound only keeps a damaged chain from spinning.
    for (int guard = 0; guard < 4096; ++guard) {
        const DBHandle next = PopupAncestorOf(at);
        if (next == 0 || next == DB_NULL_HANDLE) {
            return DB_NULL_HANDLE;
        }
        if (next == at) {
            return at;
        }
        at = next;
    }
    return DB_NULL_HANDLE;
}

int _ui_krn_in_popup(DBHandle component) {
    return LiesInPopup(component) ? 1 : 0;
}

DBHandle _ui_krn_get_top_device(DBHandle component) {
    const DBHandle device = _ui_krn_get_device_value(component);
    if (!db_key_is_valid(device)) {
        return device;
    }
    DBHandle at = component;
    // Inside a virtual dialog the climb also ends on leaving the device, and "last" keeps the
    // outermost component still in it. If a field lies in a group of virtual dialog V, and the
    // group's logical parent belongs to dialog D, "last" goes from field to group, the climb stops
    // at the parent in D, and the group is returned.
    if (_ui_krn_is_virtual_dialog(device) == 1) {
        DBHandle last = DB_NULL_HANDLE;
        while (at != DB_NULL_HANDLE && at != device && _ui_krn_get_device_value(at) == device &&
               !LiesInPopup(at)) {
            last = at;
            const DBHandle parent = _ui_krn_logical_parent(at);
            // A component that is its own parent is turned into the null handle, which ends the
            // loop and gives the device.
            at = parent == at ? DB_NULL_HANDLE : parent;
        }
        if (at == DB_NULL_HANDLE) {
            return device;
        }
        if (at != device && _ui_krn_get_device_value(at) != device) {
            return last != DB_NULL_HANDLE ? last : _ui_krn_get_real_device(at);
        }
    } else {
        // In an ordinary device the climb ends at the device or at the first component with a
        // popup ancestor, from which the popup chain is then followed.
        while (at != device && !LiesInPopup(at)) {
            const DBHandle parent = _ui_krn_logical_parent(at);
            if (parent == at || parent == DB_NULL_HANDLE) {
                return device;
            }
            at = parent;
        }
    }
    return FollowPopupChain(at, device);
}

DBHandle _ui_krn_find_menu(DBHandle component, const char* name) {
    static const char* const kName = "_ui_krn_find_menu";
    const DBHandle device = _ui_krn_get_device_value(component);
    if (device == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error getting device of component: %s", kName,
                      _ui_msg_component_path(component));
        return DB_NULL_HANDLE;
    }
    // A null name is treated as a menu that was not found. The class check rejects a subkey that
    // has the right name but is no MenuPane.
    const DBHandle menu = name != nullptr ? db_subkey_by_name(device, name) : DB_NULL_HANDLE;
    if (menu == DB_NULL_HANDLE || _ui_krn_get_class_id(menu) != UI_CLASS_MENU_PANE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error finding MenuPane: %s, in device: %s", kName,
                      name != nullptr ? name : "", db_key_name(device));
        return DB_NULL_HANDLE;
    }
    return menu;
}

int _ui_krn_in_menu(DBHandle component, DBHandle* menu) {
    static const char* const kName = "_ui_krn_in_menu";
    if (menu != nullptr) {
        *menu = DB_NULL_HANDLE;
    }
    const DBHandle parent = _ui_krn_logical_parent(component);
    if (parent == DB_NULL_HANDLE || !db_key_is_valid(parent)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get parent of component: %s", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    const int parent_class = _ui_krn_get_class_id(parent);
    // This test has to come before the masking below, which could make a negative error value look
    // like a class.
    if (parent_class < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get class of parent: %s", kName,
                      _ui_msg_component_path(parent));
        return -1;
    }
    switch (parent_class & UI_CLASS_ID_MASK) {
    case UI_CLASS_MENU_PANE:
        if (menu != nullptr) {
            *menu = parent;
        }
        return 1;
    case UI_CLASS_FLYOUT_BUTTON:
        // A fly-out button inside a menu puts its tool bar in that menu too.
        if (parent != component && _ui_krn_in_menu(parent, menu) != 0) {
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

int _ui_krn_build_complete_child_list(DBHandle component, int with_sub_components, DBHandle** children) {
    static const char* const kName = "_ui_krn_build_complete_child_list";
    *children = nullptr;
    // The desktop's children come from the device list, and with_sub_components plays no part
    // there.
    if (component == _ui_krn_get_desktop()) {
        return _ui_krn_get_device_list(children);
    }
    const int class_id = _ui_krn_get_class_id(component);
    if (class_id < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error getting type of component: %s", kName,
                      _ui_msg_component_path(component));
        return 0;
    }
    std::vector<DBHandle> found;
    for (int i = 0; i < db_num_subkeys(component); ++i) {
        const DBHandle child = db_subkey_by_index(component, i);
        // A bad child is reported and skipped, so the rest of the list is still built.
        if (!db_key_is_valid(child)) {
            _ui_msg_info(UI_MSG_INTERNAL, "Invalid component id for child #%d", i);
            continue;
        }
        const int child_class = _ui_krn_get_class_id(child);
        if (child_class < 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "Failed to get type of child #%d", i);
            continue;
        }
        // A Dialog's MenuPanes are its direct subkeys, because menus are looked up by name in the
        // device. They are listed under the component that names them, so a Dialog gets back only
        // those in its own _MenuNames.
        if (Listed(child, with_sub_components != 0) &&
            !(class_id == UI_CLASS_DIALOG && child_class == UI_CLASS_MENU_PANE)) {
            found.push_back(child);
        }
    }
    char** menu_names = nullptr;
    const int menu_count = MenuNames(component, class_id, &menu_names);
    for (int i = 0; i < menu_count; ++i) {
        const DBHandle menu = _ui_krn_find_menu(component, menu_names[i]);
        // A name that matches no pane has already been reported by the lookup and is simply left
        // out.
        if (menu != DB_NULL_HANDLE && Listed(menu, with_sub_components != 0)) {
            found.push_back(menu);
        }
    }
    if (class_id == UI_CLASS_CASCADE_BUTTON) {
        const char* menu_name = _ui_krn_cascade_menu_name(component);
        if (menu_name == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error inquiring UI_popup_menu_Attr of component <%s>", kName,
                          _ui_msg_component_path(component));
        } else if (menu_name[0] != '\0') {
            const DBHandle menu = _ui_krn_find_menu(component, menu_name);
            if (menu != DB_NULL_HANDLE) {
                found.push_back(menu);
            }
        }
    }
    // With nothing found the array stays null, so the caller has nothing to free.
    if (found.empty()) {
        return 0;
    }
    *children = static_cast<DBHandle*>(getmem(int32_t(sizeof(DBHandle) * found.size())));
    // A failed allocation looks the same to the caller as having no children: a count of 0 and a
    // null array.
    if (*children == nullptr) {
        return 0;
    }
    std::memcpy(*children, found.data(), sizeof(DBHandle) * found.size());
    return int(found.size());
}

int _ui_krn_build_child_list(DBHandle component, DBHandle** children) {
    return _ui_krn_build_complete_child_list(component, 0, children);
}
