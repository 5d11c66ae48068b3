/*
 * Builds live component trees in a device, either from a resource tree or as a suffixed copy of a
 * tree that is already live, and rewrites the names that components hold of one another to match.
 * Both builders make one instance, recurse over the non-virtual children, and last make the menu
 * panes that the component names. Those panes go back through the resource builder with the device
 * as parent, whichever component named them. A separate visitor renames components after a
 * placeholder's prefix, name and suffix. The code keeps no state of its own: results live in the
 * values of the DB keys, and a builder that fails returns null with the parts made so far still in
 * place.
 */
#include "ui/resources/manager/sub_trees.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/resource_manager.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Bound for copying values between instances: the test is >=, so attribute 598 can still be copied
// and 599 cannot.
constexpr int kFirstResourceAttr = 599;

std::string Joined(const std::string& first, char separator, const std::string& second) {
    return first + separator + second;
}

// Null and "" both count as not given, so callers may pass either one for "no suffix" or "no
// prefix".
bool Given(const char* text) {
    return text && *text;
}

// Gives "" in place of null, so the result can go straight into a %s or a std::string.
const char* NameOf(DBHandle key) {
    const char* name = db_key_name(key);
    return name ? name : "";
}

// The error is caught before masking, because a negative id masked with UI_CLASS_ID_MASK would
// look like a real class.
int ClassOf(DBHandle key) {
    const int id = _ui_krn_get_class_id(key);
    return id < 0 ? -1 : id & UI_CLASS_ID_MASK;
}

// The text of an Ascii attribute; false when the key has none.
bool Text(DBHandle key, int attribute, std::string* out) {
    const char* text = nullptr;
    // On failure *out keeps what it had. The menu lookup for a CascadeButton relies on that: a
    // missing child menu leaves its string empty, and the popup menu is tried next.
    if (_ui_attr_retrieve(key, attribute, &text) < 0) {
        return false;
    }
    *out = text ? text : "";
    return true;
}

// The kernel gets a pointer into text, and callers pass temporaries, so that pointer is good only
// until the call returns.
bool StoreText(DBHandle key, int attribute, const std::string& text) {
    return _ui_attr_modify(key, attribute, reinterpret_cast<intptr_t>(text.c_str()), 0) == 0;
}

// The names of an AsciiArray attribute; false when the key has none.
bool Names(DBHandle key, int attribute, std::vector<std::string>* out) {
    char** names = nullptr;
    const int count = _ui_attr_retrieve(key, attribute, &names);
    if (count < 0) {
        return false;
    }
    // Cleared only after the read has succeeded, so a failure leaves the caller's list alone. A
    // null entry becomes "" instead of being dropped, which keeps count and positions the same as
    // in the attribute.
    out->clear();
    for (int i = 0; i < count; ++i) {
        out->emplace_back(names && names[i] ? names[i] : "");
    }
    return true;
}

// The pointers refer to the strings in names, which must stay unchanged until the modify call
// returns. The length travels as the last argument.
bool StoreNames(DBHandle key, int attribute, const std::vector<std::string>& names) {
    std::vector<const char*> pointers;
    for (const std::string& name : names) {
        pointers.push_back(name.c_str());
    }
    return _ui_attr_modify(key, attribute, reinterpret_cast<intptr_t>(pointers.data()),
                           int(pointers.size())) == 0;
}

// The grid of the key's Layout; ok is false when the key has no Layout value.
Grid* GridOf(DBHandle key, bool* ok) {
    // A null result has two meanings, which is why ok exists: with ok true the Layout value is
    // there but holds no grid, with ok false there is no value to read. The grid returned is the
    // one the key holds, not a copy.
    Grid* grid = nullptr;
    *ok = db_value_by_name(key, uiattr::kLayout) != DB_NULL_HANDLE &&
          db_inquire_value_by_name(key, uiattr::kLayout, &grid, 0) != nullptr;
    return grid;
}

// The value is the pointer itself, hence &grid. This call reports success as non-zero, while the
// attribute calls above report it as 0.
bool StoreGrid(DBHandle key, Grid* grid) {
    return db_modify_value_by_name(key, uiattr::kLayout, &grid, 0) != 0;
}

// Any result other than -1 becomes 1, so the walk goes on; -1 is the status that ReuseMenuPane
// checks for.
int UnmanageMenuItem(DBHandle component, void*) {
    return _ui_krn_unmanage(component) == -1 ? -1 : 1;
}

// A menu pane that stays in the device is hidden again before it is handed out once more.
DBHandle ReuseMenuPane(const char* op, DBHandle menu) {
    if (_ui_krn_ascend_menu(menu, UnmanageMenuItem, nullptr) == -1) {
        _ui_msg_error(4, "%s - error unmanaging old instance of MenuPane: %s", op, NameOf(menu));
        return DB_NULL_HANDLE;
    }
    return menu;
}

// The references of a new instance follow its suffixed name, by its class.
void SuffixReferences(DBHandle instance, int class_id, char separator, const char* suffix) {
    // A reference that cannot be suffixed was reported; the copy keeps the old name there.
    switch (class_id) {
    // With separator '.' and suffix "2", a button's child menu "file" becomes "file.2", the name
    // under which the pane itself is created. The null source means that the instance's own values
    // are read and written back.
    case UI_CLASS_CASCADE_BUTTON:
        (void)add_suffix_to_submenu_name(instance, separator, suffix, DB_NULL_HANDLE);
        break;
    case UI_CLASS_DIALOG:
    case UI_CLASS_LAYOUT:
        (void)add_suffix_to_menu_names(instance, separator, suffix, DB_NULL_HANDLE);
        (void)add_suffix_to_grid_names(instance, separator, suffix, DB_NULL_HANDLE);
        break;
    case UI_CLASS_SCROLLED_LAYOUT:
        (void)add_suffix_to_menu_names(instance, separator, suffix, DB_NULL_HANDLE);
        break;
    case UI_CLASS_TAB:
        (void)add_suffix_to_tab_names(instance, separator, suffix, DB_NULL_HANDLE);
        break;
    default:
        break;
    }
}

// The placeholder file that the resource comes from: its ancestor right below the placeholder root,
// when the walk up meets that root first.
DBHandle PlaceholderFileOf(DBHandle resource, DBHandle device_resource) {
    // For root > form > box > ok, a walk from ok sets last to ok, box and form in turn, then meets
    // the root and returns form. A walk that reaches device_resource or the top first returns
    // null, and so does one that starts at the root itself.
    const DBHandle root = _ui_mgr_pholder_root();
    DBHandle last = DB_NULL_HANDLE;
    for (DBHandle key = resource; key != DB_NULL_HANDLE && key != device_resource; key = db_parent_key(key)) {
        if (key == root) {
            return last;
        }
        last = key;
    }
    return DB_NULL_HANDLE;
}

std::string SuffixedName(const char* name, char separator, const char* suffix) {
    return Given(suffix) ? Joined(name, separator, suffix) : std::string(name);
}

// Wraps _ui_mgr_pholder_names for callers that need just the full name; both blocks are allocated
// on each call, so both are freed here.
std::string FullName(const char* component, const ui_pholder_names_t* names) {
    char* base = nullptr;
    char* full = nullptr;
    _ui_mgr_pholder_names(component, names, &base, &full);
    const std::string out = full ? full : component;
    freemem(base);
    freemem(full);
    return out;
}

// Makes one pane, or reuses one, since reuse_off is passed as 0. Returns 0 or -1.
int MenuPane(DBHandle device, char separator, const ui_pholder_names_t* names, const char* suffix,
             DBHandle menu, DBHandle scope, std::vector<DBHandle>* created_menus) {
    int created = 0;
    const DBHandle instance =
        _ui_mgr_create_sub_tree(device, separator, names, suffix, menu, 0, scope, created_menus, &created);
    if (instance == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s - failed to create instance tree beneath: %s", "_ui_mgr_create_menus",
                      NameOf(menu));
        return -1;
    }
    // Only a pane that was newly made, without a suffix, is recorded, and the find keeps it from
    // being listed twice. Panes nested below were recorded during the call above, so inserting at
    // the front puts the outer one ahead: if "file" leads to "recent", the list ends as file,
    // recent.
    if (created == 1 && created_menus && !Given(suffix) &&
        std::find(created_menus->begin(), created_menus->end(), instance) == created_menus->end()) {
        created_menus->insert(created_menus->begin(), instance);
    }
    return 0;
}

} // namespace

// Copies a live tree, so that run-time changes to the template's values carry over and not just
// what its resource says. The first failure anywhere below ends the whole copy with null. A parent
// without a device gives null without a message.
DBHandle _ui_mgr_copy_sub_tree(DBHandle parent, char separator, const char* suffix,
                               DBHandle template_instance) {
    static const char* const op = "_ui_mgr_copy_sub_tree";
    const DBHandle device = _ui_krn_get_device_value(parent);
    if (device == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    const int class_id = ClassOf(template_instance);
    if (class_id < 0) {
        _ui_msg_error(4, "%s - error getting class_id of resource: %s", op, NameOf(template_instance));
        return DB_NULL_HANDLE;
    }
    const DBHandle resource = _ui_krn_get_resource(template_instance);
    const std::string name = Joined(NameOf(template_instance), separator, suffix ? suffix : "");
    // Panes are looked up under the device, not under parent. Two buttons that name the same menu
    // and are copied with the same suffix thus share one pane: the second request finds what the
    // first one made.
    if (class_id == UI_CLASS_MENU_PANE) {
        const DBHandle existing = db_subkey_by_name(device, name.c_str());
        if (existing != DB_NULL_HANDLE) {
            return ReuseMenuPane(op, existing);
        }
    }
    DBHandle first = device;
    // With a resource, the instance is built from it and overlaid with the template's values
    // below. A component without one is copied by the kernel from the template directly.
    const DBHandle instance = resource != DB_NULL_HANDLE
                                  ? _ui_mgr_create_instance(parent, name.c_str(), resource, &first)
                                  : _ui_krn_copy_instance(parent, name.c_str(), template_instance);
    if (instance == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s - failed to create instance: %s", op, name.c_str());
        return DB_NULL_HANDLE;
    }
    // Must come before SuffixReferences: it overwrites menu names, tab names and grid with the
    // template's, and would wipe out suffixes that had already been added.
    if (_ui_mgr_copy_info_from_instance(instance, template_instance) != 0) {
        _ui_msg_error(4, "%s - failed to copy instance info: %s", op, name.c_str());
        return DB_NULL_HANDLE;
    }
    for (DBHandle child = db_first_subkey(template_instance); child != DB_NULL_HANDLE;
         child = db_next_subkey(template_instance, child)) {
        if (_ui_krn_is_virtual(child)) {
            continue;
        }
        if (_ui_mgr_copy_sub_tree(instance, separator, suffix, child) == DB_NULL_HANDLE) {
            _ui_msg_error(4, "%s - failed to create instance tree beneath: %s", op, NameOf(child));
            return DB_NULL_HANDLE;
        }
    }
    SuffixReferences(instance, class_id, separator, suffix);
    // Menu names are read from the template because the new instance's names already carry the
    // suffix, and panes are looked up among resources. With null names and null scope, an existing
    // pane is found by its suffixed name.
    if (_ui_mgr_create_menus(device, separator, nullptr, suffix, class_id, template_instance, DB_NULL_HANDLE,
                             nullptr) == -1) {
        _ui_msg_error(4, "%s - error copying menus referenced by %s: %s", op,
                      _ui_krn_class_name(uintptr_t(class_id)), name.c_str());
        return DB_NULL_HANDLE;
    }
    return instance;
}

// Builds the tree for resource under parent. If given, *created becomes 0 for a reused pane and 1
// otherwise; it is set before the instance is made, so 1 does not prove success, and the earliest
// errors leave it untouched.
DBHandle _ui_mgr_create_sub_tree(DBHandle parent, char separator, const ui_pholder_names_t* names,
                                 const char* suffix, DBHandle resource, int reuse_off, DBHandle scope,
                                 std::vector<DBHandle>* created_menus, int* created) {
    static const char* const op = "_ui_mgr_create_sub_tree";
    const DBHandle device = _ui_krn_get_device_value(parent);
    if (device == DB_NULL_HANDLE || resource == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    const int class_id = ClassOf(resource);
    if (class_id < 0) {
        _ui_msg_error(4, "%s - error getting type of resource: %s", op, NameOf(resource));
        return DB_NULL_HANDLE;
    }
    const std::string name = SuffixedName(NameOf(resource), separator, suffix);
    // reuse_off holds for the top component only, as the recursion below passes 0.
    if (class_id == UI_CLASS_MENU_PANE && !reuse_off) {
        DBHandle existing = DB_NULL_HANDLE;
        // With a null scope, the pane is looked for under its suffixed resource name. With a
        // scope, the placeholder's full name is used instead: placeholder name "form" and pane
        // "menu" give "form.menu", which matches a pane that was already renamed. A scope without
        // names looks up nothing, and a new pane is made.
        if (scope == DB_NULL_HANDLE) {
            existing = db_subkey_by_name(device, name.c_str());
        } else if (names) {
            existing = db_subkey_by_name(device, FullName(NameOf(resource), names).c_str());
        }
        if (existing != DB_NULL_HANDLE) {
            if (created) {
                *created = 0;
            }
            // A pane with the same name but from another resource is reported and still reused, so
            // the caller sees success.
            if (_ui_mgr_get_resource(existing) != resource) {
                _ui_msg_error(1, "MenuPane named '%s' is not unique", _ui_msg_component_path(existing));
            }
            return ReuseMenuPane(op, existing);
        }
    }
    if (created) {
        *created = 1;
    }
    DBHandle first = device;
    // Made before its children and menus, so with a null scope a menu that is reached again
    // further down is found by name and not built once more.
    const DBHandle instance = _ui_mgr_create_instance(parent, name.c_str(), resource, &first);
    if (instance == DB_NULL_HANDLE) {
        _ui_msg_error(4, "%s - failed to create instance: %s", op, name.c_str());
        return DB_NULL_HANDLE;
    }
    if (Given(suffix)) {
        SuffixReferences(instance, class_id, separator, suffix);
    }
    // The walk is over the resource's children, while the new components go under instance, so
    // building does not change the list being walked.
    for (DBHandle child = db_first_subkey(resource); child != DB_NULL_HANDLE;
         child = db_next_subkey(resource, child)) {
        if (_ui_krn_is_virtual(child)) {
            continue;
        }
        // Null for created keeps the caller's flag about the top component; children would
        // otherwise overwrite it.
        if (_ui_mgr_create_sub_tree(instance, separator, names, suffix, child, 0, scope, created_menus,
                                    nullptr) == DB_NULL_HANDLE) {
            _ui_msg_error(4, "%s - failed to create instance tree beneath: %s", op, NameOf(child));
            return DB_NULL_HANDLE;
        }
    }
    // Takes the names from the resource, where they are still without suffix, because the
    // instance's own may have been suffixed above.
    if (_ui_mgr_create_menus(device, separator, names, suffix, class_id, resource, scope, created_menus) ==
        -1) {
        _ui_msg_error(4, "%s - error copying menus referenced by %s: %s", op,
                      _ui_krn_class_name(uintptr_t(class_id)), name.c_str());
        return DB_NULL_HANDLE;
    }
    return instance;
}

// Makes the panes that a component of class_id names; resource is where the names are read, and
// may be a live instance. Other classes, and components that name no menu, give 0. One bad name in
// a menu list does not stop the others: the rest are still built and the result is -1.
int _ui_mgr_create_menus(DBHandle device, char separator, const ui_pholder_names_t* names, const char* suffix,
                         int class_id, DBHandle resource, DBHandle scope,
                         std::vector<DBHandle>* created_menus) {
    static const char* const op = "_ui_mgr_create_menus";
    int result = 0;
    // A device made at run time has no resource; only a menu to copy needs it.
    const DBHandle device_resource = _ui_mgr_get_resource(device);
    // Called only once a menu is known to be needed, so a component without menus succeeds even in
    // a device that has no resource.
    const auto no_device_resource = [&] {
        if (device_resource == DB_NULL_HANDLE) {
            _ui_msg_error(4, "_ui_mgr_create_menus - error getting name of device");
            return true;
        }
        return false;
    };
    // Null for a resource that does not lie below the placeholder root.
    const DBHandle file = PlaceholderFileOf(resource, device_resource);
    if (class_id == UI_CLASS_CASCADE_BUTTON) {
        // The child menu wins: the popup menu is read only when the child menu is missing or
        // empty. With neither, there is nothing to make.
        std::string menu;
        if (!Text(resource, uiattr::k_ChildMenu, &menu) || menu.empty()) {
            Text(resource, uiattr::kPopupMenu, &menu);
        }
        if (menu.empty()) {
            return result;
        }
        if (no_device_resource()) {
            return -1;
        }
        const DBHandle pane = _ui_mgr_find_menu_resource(file, device_resource, menu.c_str());
        if (pane == DB_NULL_HANDLE) {
            _ui_msg_error(4, "%s - error finding MenuPane: %s, for CascadeButton: %s", op, menu.c_str(),
                          NameOf(resource));
            return -1;
        }
        return MenuPane(device, separator, names, suffix, pane, scope, created_menus) == 0 ? result : -1;
    }
    if (class_id != UI_CLASS_DIALOG && class_id != UI_CLASS_LAYOUT && class_id != UI_CLASS_SCROLLED_LAYOUT) {
        return result;
    }
    std::vector<std::string> menus;
    // A missing list is normal and ends here with success, so a failed read further down is a real
    // error.
    if (db_value_by_name(resource, uiattr::k_MenuNames) == DB_NULL_HANDLE) {
        return result;
    }
    if (no_device_resource()) {
        return -1;
    }
    if (!Names(resource, uiattr::k_MenuNames, &menus)) {
        _ui_msg_error(4, "%s - error inquiring UI_menu_names_Attr of %s: %s", op,
                      _ui_krn_class_name(uintptr_t(class_id)), NameOf(resource));
        return -1;
    }
    for (const std::string& menu : menus) {
        const DBHandle pane = _ui_mgr_find_menu_resource(file, device_resource, menu.c_str());
        if (pane == DB_NULL_HANDLE) {
            _ui_msg_error(4, "%s - error finding MenuPane: %s, for %s: %s", op, menu.c_str(),
                          _ui_krn_class_name(uintptr_t(class_id)), NameOf(resource));
            result = -1;
            continue;
        }
        if (MenuPane(device, separator, names, suffix, pane, scope, created_menus) != 0) {
            result = -1;
        }
    }
    return result;
}

int _ui_mgr_copy_info_from_instance(DBHandle new_instance, DBHandle template_instance) {
    static const char* const op = "_ui_mgr_copy_info_from_instance";
    // The loop runs over the new instance's values, so it replaces what is already there; a value
    // that only the template has is not added.
    for (int i = 0; i < db_num_values(new_instance); ++i) {
        const DBHandle value = db_value_by_index(new_instance, i);
        int name = -1;
        // k_Managed is left out so that the copy keeps its own managed state instead of taking
        // over the template's.
        if (!db_value_info_name(value, &name) || name == uiattr::k_Managed || name >= kFirstResourceAttr ||
            !_ui_krn_appl_attr_allowed(new_instance, name)) {
            continue;
        }
        const DBHandle source = db_value_by_name(template_instance, name);
        // A value the template lacks keeps the resource's.
        if (source != DB_NULL_HANDLE) {
            (void)db_copy_value(value, source);
        }
    }
    const int class_id = ClassOf(template_instance);
    bool ok = true;
    // Names and grids are copied separately by class after the plain values. A class that cannot
    // be read returns -1 without the message below.
    switch (class_id) {
    case UI_CLASS_CASCADE_BUTTON:
        ok = _ui_mgr_copy_popup_from_inst(new_instance, template_instance) == 0;
        break;
    case UI_CLASS_DIALOG:
    case UI_CLASS_LAYOUT:
        ok = _ui_mgr_copy_names_from_inst(new_instance, template_instance, uiattr::k_MenuNames) == 0 &&
             _ui_mgr_copy_grid_from_inst(new_instance, template_instance) == 0;
        break;
    case UI_CLASS_SCROLLED_LAYOUT:
        ok = _ui_mgr_copy_names_from_inst(new_instance, template_instance, uiattr::k_MenuNames) == 0;
        break;
    case UI_CLASS_TAB:
        ok = _ui_mgr_copy_names_from_inst(new_instance, template_instance, uiattr::kNames) == 0 &&
             _ui_mgr_copy_names_from_inst(new_instance, template_instance, uiattr::k_SelectedNames) == 0;
        break;
    case -1:
        return -1;
    default:
        break;
    }
    if (!ok) {
        _ui_msg_error(4, "%s - error copying info from template instance: %s to %s", op,
                      NameOf(template_instance), NameOf(new_instance));
        return -1;
    }
    return 0;
}

// Replaces the whole list, with no merging. When the template has none, the new instance keeps the
// list it got from its resource and the result is 0.
int _ui_mgr_copy_names_from_inst(DBHandle new_instance, DBHandle template_instance, int attribute) {
    static const char* const op = "_ui_mgr_copy_names_from_inst";
    // A template without the list (a Layout that names no menus) has nothing to copy.
    if (_ui_krn_has_attr(template_instance, attribute) != 1) {
        return 0;
    }
    std::vector<std::string> names;
    if (!Names(template_instance, attribute, &names)) {
        _ui_msg_error(4, "%s - error inquiring names: %s", op, NameOf(template_instance));
        return -1;
    }
    if (!StoreNames(new_instance, attribute, names)) {
        _ui_msg_error(4, "%s - error modifying names: %s", op, NameOf(new_instance));
        return -1;
    }
    return 0;
}

// Both attributes must be readable on the template, otherwise the copy fails. An empty name is
// copied too, which clears a menu that the resource had set. If the child menu fails, the popup
// menu has already been replaced.
int _ui_mgr_copy_popup_from_inst(DBHandle new_instance, DBHandle template_instance) {
    struct Copy {
        int attribute;
        const char* inquiring;
        const char* modifying;
    };
    for (const Copy copy : {Copy{uiattr::kPopupMenu, "%s - error inquiring UI_popup_menu_Attr: %s",
                                 "%s - error modifying UI_popup_menu_Attr: %s"},
                            Copy{uiattr::k_ChildMenu, "%s - error inquiring UI_child_menu_Attr: %s",
                                 "%s - error modifying UI_child_menu_Attr: %s"}}) {
        std::string text;
        if (!Text(template_instance, copy.attribute, &text)) {
            _ui_msg_error(4, copy.inquiring, "_ui_mgr_copy_popup_from_inst", NameOf(template_instance));
            return -1;
        }
        if (!StoreText(new_instance, copy.attribute, text)) {
            _ui_msg_error(4, copy.modifying, "_ui_mgr_copy_poup_from_inst", NameOf(new_instance));
            return -1;
        }
    }
    return 0;
}

// Gives the new instance a grid of its own, tied to its own device. Sharing the template's pointer
// would not do, since each instance's grid is freed separately, as happens to the old one here.
int _ui_mgr_copy_grid_from_inst(DBHandle new_instance, DBHandle template_instance) {
    static const char* const op = "_ui_mgr_copy_grid_from_inst";
    bool own_ok = false;
    if (Grid* own = GridOf(new_instance, &own_ok)) {
        _ui_free_grid(own);
        // The value is replaced just below; it must not point at the freed grid meanwhile.
        (void)StoreGrid(new_instance, nullptr);
    }
    // A new instance without a Layout value is reported, but the copy still goes on; own_ok turns
    // the final result into -1.
    if (!own_ok) {
        _ui_msg_error(4, "%s - error inquiring UI_grid_Attr: %s", op, NameOf(new_instance));
    }
    // A template whose Layout holds no grid is fine: null is stored and the copy counts as done.
    // Only a missing value is an error.
    bool ok = false;
    Grid* grid = GridOf(template_instance, &ok);
    if (!ok) {
        _ui_msg_error(4, "%s - error inquiring UI_grid_Attr: %s", op, NameOf(template_instance));
        return -1;
    }
    Grid* copy =
        grid ? _ui_copy_grid(grid, reinterpret_cast<void*>(uintptr_t(_ui_krn_get_device_value(new_instance))))
             : nullptr;
    // Until the store succeeds, no key holds the copy, so it has to be freed here.
    if (!StoreGrid(new_instance, copy)) {
        _ui_free_grid(copy);
        _ui_msg_error(4, "%s - error modifying UI_grid_Attr: %s", op, NameOf(new_instance));
        return -1;
    }
    return own_ok ? 0 : -1;
}

// Prefix "main", name "form" and suffix "2" turn component "ok" into base "main.form" and full
// "main.form.ok.2". The component "form" is the placeholder itself, so its name is not repeated:
// full is "main.form.2". base never contains the suffix. Both results are new blocks that the
// caller releases with freemem.
int _ui_mgr_pholder_names(const char* component, const ui_pholder_names_t* names, char** base, char** full) {
    const std::string own = names && names->name ? names->name : "";
    const std::string b = names && Given(names->prefix) ? Joined(names->prefix, '.', own) : own;
    std::string f = component && own == component ? b : Joined(b, '.', component ? component : "");
    if (names && Given(names->suffix)) {
        f = Joined(f, '.', names->suffix);
    }
    *base = static_cast<char*>(getmem(int32_t(b.size() + 1)));
    std::memcpy(*base, b.c_str(), b.size() + 1);
    *full = static_cast<char*>(getmem(int32_t(f.size() + 1)));
    std::memcpy(*full, f.c_str(), f.size() + 1);
    return 0;
}

// Expects user to be a ui_pholder_names_t. Returns 1 to continue and -1 when the key cannot be
// renamed; virtual keys are passed over.
int _ui_mgr_pholder_rename_visitor(DBHandle key, void* user) {
    const auto* names = static_cast<const ui_pholder_names_t*>(user);
    if (_ui_krn_is_virtual(key)) {
        return 1;
    }
    const char* name = db_key_name(key);
    if (!name || !names) {
        return -1;
    }
    char* base_block = nullptr;
    char* full_block = nullptr;
    _ui_mgr_pholder_names(name, names, &base_block, &full_block);
    // Copied into strings first so that the blocks can be freed before the returns below.
    const std::string base = base_block;
    const std::string full = full_block;
    freemem(base_block);
    freemem(full_block);
    // The new name is built from the current one, so a key must be visited once per renaming: with
    // name "form", a second visit would turn "form.ok" into "form.form.ok".
    if (_ui_krn_rename_component(key, full.c_str()) != 0) {
        return -1;
    }
    const char* suffix = names->suffix;
    // A reference that cannot be renamed was reported and keeps its old name.
    switch (ClassOf(key)) {
    // Prefix and suffix together turn the tab name "page" into "main.form.page.2", the same form
    // that _ui_mgr_pholder_names gives the component of that name.
    case UI_CLASS_TAB:
        (void)add_prefix_to_names(key, uiattr::kNames, '.', base.c_str());
        (void)add_prefix_to_names(key, uiattr::k_SelectedNames, '.', base.c_str());
        if (Given(suffix)) {
            (void)add_suffix_to_tab_names(key, '.', suffix, DB_NULL_HANDLE);
            return 1;
        }
        break;
    case UI_CLASS_LAYOUT:
        (void)add_prefix_to_grid_names(key, '.', base.c_str());
        (void)add_suffix_to_grid_names(key, '.', suffix, DB_NULL_HANDLE);
        (void)add_prefix_to_names(key, uiattr::k_MenuNames, '.', base.c_str());
        (void)add_suffix_to_menu_names(key, '.', suffix, DB_NULL_HANDLE);
        break;
    case UI_CLASS_SCROLLED_LAYOUT:
        (void)add_prefix_to_names(key, uiattr::k_MenuNames, '.', base.c_str());
        (void)add_suffix_to_menu_names(key, '.', suffix, DB_NULL_HANDLE);
        break;
    case UI_CLASS_CASCADE_BUTTON:
        (void)add_suffix_to_submenu_name(key, '.', suffix, DB_NULL_HANDLE);
        break;
    default:
        break;
    }
    // Child menu, popup menu and focus get the prefix only for a placeholder without suffix, which
    // is also why the Tab case returns early.
    if (Given(suffix)) {
        return 1;
    }
    for (const int attribute : {int(uiattr::k_ChildMenu), int(uiattr::kPopupMenu), int(uiattr::kFocus)}) {
        (void)add_prefix_to_attr(key, attribute, '.', base.c_str(), names->force);
    }
    return 1;
}

// Reads the names from source, or from key when source is null, and writes them to key. Without a
// source, a second call adds the suffix again: "file", "file.2", "file.2.2". A failure on one
// attribute does not keep the other from being done.
int add_suffix_to_submenu_name(DBHandle key, char separator, const char* suffix, DBHandle source) {
    static const char* const op = "add_suffix_to_submenu_name";
    if (!Given(suffix)) {
        return 0;
    }
    const DBHandle from = source != DB_NULL_HANDLE ? source : key;
    int result = 0;
    struct Menu {
        int attribute;
        const char* inquiring;
        const char* modifying;
    };
    for (const Menu menu :
         {Menu{uiattr::kPopupMenu, "%s - error inquiring UI_popup_menu_Attr of cascade button: %s",
               "%s - error modifying UI_popup_menu_Attr of cascade button: %s"},
          Menu{uiattr::k_ChildMenu, "%s - error inquiring UI_child_menu_Attr of cascade button: %s",
               "%s - error modifying UI_child_menu_Attr of cascade button: %s"}}) {
        std::string name;
        if (!Text(from, menu.attribute, &name)) {
            _ui_msg_error(4, menu.inquiring, op, NameOf(key));
            result = -1;
            continue;
        }
        // An empty name means no menu and must stay empty; suffixed, it would become ".2" and look
        // like a reference.
        if (!name.empty() && !StoreText(key, menu.attribute, Joined(name, separator, suffix))) {
            _ui_msg_error(4, menu.modifying, op, NameOf(key));
            result = -1;
        }
    }
    return result;
}

namespace {

// Needs a non-empty suffix, which the callers check; an empty one would turn "file" into "file.".
// Reports nothing itself.
int SuffixNames(DBHandle key, int attribute, char separator, const char* suffix, DBHandle source) {
    std::vector<std::string> names;
    if (!Names(source != DB_NULL_HANDLE ? source : key, attribute, &names)) {
        return -1;
    }
    for (std::string& name : names) {
        name = Joined(name, separator, suffix);
    }
    return StoreNames(key, attribute, names) ? 0 : -1;
}

} // namespace

int add_suffix_to_menu_names(DBHandle key, char separator, const char* suffix, DBHandle source) {
    static const char* const op = "add_suffix_to_menu_names";
    if (!Given(suffix)) {
        return 0;
    }
    const DBHandle from = source != DB_NULL_HANDLE ? source : key;
    if (_ui_krn_has_attr(from, uiattr::k_MenuNames) != 1) {
        return 0;
    }
    // Read here just to give a failed read its own message; SuffixNames reads the list again
    // before changing it.
    std::vector<std::string> names;
    if (!Names(from, uiattr::k_MenuNames, &names)) {
        _ui_msg_error(4, "%s - error inquiring UI_menu_names_Attr of layout: %s", op, NameOf(key));
        return -1;
    }
    if (SuffixNames(key, uiattr::k_MenuNames, separator, suffix, source) != 0) {
        _ui_msg_error(4, "%s - error modiying UI_menu_names_Attr of layout: %s", op, NameOf(key));
        return -1;
    }
    return 0;
}

int add_suffix_to_grid_names(DBHandle key, char separator, const char* suffix, DBHandle source) {
    if (!Given(suffix)) {
        return 0;
    }
    bool ok = false;
    Grid* grid = GridOf(source != DB_NULL_HANDLE ? source : key, &ok);
    if (!ok) {
        _ui_msg_error(4, "%s - error inquiring UI_grid_Attr of comp: %s", "add_suffix_to_grid_names",
                      NameOf(key));
        return -1;
    }
    // A Layout value without a grid has no names to change and counts as success, unlike a missing
    // value. Nothing is stored back for key, as grid is the pointer its Layout already holds when
    // source is null.
    return grid ? _ui_grid_suffix_names(_ui_krn_get_device_value(key), grid, separator, suffix) : 0;
}

int add_suffix_to_tab_names(DBHandle key, char separator, const char* suffix, DBHandle source) {
    if (!Given(suffix)) {
        return 0;
    }
    // Both lists are handled before the results are combined, so a failure on the first does not
    // skip the second. A missing list gives -1 here, without a message.
    const int names = SuffixNames(key, uiattr::kNames, separator, suffix, source);
    const int selected = SuffixNames(key, uiattr::k_SelectedNames, separator, suffix, source);
    return names == 0 && selected == 0 ? 0 : -1;
}

// An empty prefix, a missing attribute and an empty name all give 0, since there is nothing to
// prefix.
int add_prefix_to_attr(DBHandle key, int attribute, char separator, const char* prefix, int force) {
    std::string name;
    if (!Given(prefix) || !Text(key, attribute, &name) || name.empty()) {
        return 0;
    }
    const std::string prefixed = Joined(prefix, separator, name);
    // Without force, "menu" becomes "form.menu" only if the device has a component of that name at
    // this moment. A reference to something outside the placeholder thus keeps its name, and the
    // outcome depends on which components were renamed before.
    if (!force && _ui_krn_find_instance(_ui_krn_get_device_value(key), prefixed.c_str()) == DB_NULL_HANDLE) {
        return 0;
    }
    return StoreText(key, attribute, prefixed) ? 0 : -1;
}

// Unlike the single-name version, this does not check that the prefixed components exist. A key
// without the list gives 0, so the rename visitor can call it for layouts that name no menus.
int add_prefix_to_names(DBHandle key, int attribute, char separator, const char* prefix) {
    std::vector<std::string> names;
    if (!Given(prefix) || !Names(key, attribute, &names)) {
        return 0;
    }
    for (std::string& name : names) {
        name = Joined(prefix, separator, name);
    }
    return StoreNames(key, attribute, names) ? 0 : -1;
}

int add_prefix_to_grid_names(DBHandle key, char separator, const char* prefix) {
    bool ok = false;
    Grid* grid = GridOf(key, &ok);
    // Checked before the prefix, so a key without a Layout value gives -1 even when there is no
    // prefix to add.
    if (!ok) {
        _ui_msg_error(4, "%s - error inquiring UI_grid_Attr of comp: %s", "add_suffix_to_grid_names",
                      NameOf(key));
        return -1;
    }
    if (grid && Given(prefix)) {
        _ui_grid_prefix_names(_ui_krn_get_device_value(key), grid, separator, prefix);
    }
    return 0;
}
