// Managing and unmanaging devices: the blocking stack and the modeless list, the parent device, the
// native parts made on the first manage, the components managed and unmanaged, and the destruction of
// every device at exit.
#include "ui/resources/manager/device_manage.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/desktop_services.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/callback_steps.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/notifiers.h"
#include "ui/kernel/operations.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/display_ids.h"
#include "ui/resources/manager/resource_manager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kExitStyle = 5;
constexpr int kActivateDialogOp = 2010;

// The manager's own lists, used while the Dialog component installs none.
std::vector<DBHandle>& Stack() {
    static std::vector<DBHandle> stack;
    return stack;
}

std::vector<DBHandle>& Modeless() {
    static std::vector<DBHandle> modeless;
    return modeless;
}

int OwnCurrent(DBHandle* top) {
    if (top) {
        *top = Stack().empty() ? DB_NULL_HANDLE : Stack().back();
    }
    return static_cast<int>(Stack().size());
}

int OwnPop(DBHandle dialog) {
    auto& stack = Stack();
    if (dialog == DB_NULL_HANDLE) {
        if (!stack.empty()) {
            stack.pop_back();
        }
    } else {
        stack.erase(std::remove(stack.begin(), stack.end(), dialog), stack.end());
    }
    return static_cast<int>(stack.size());
}

int OwnIsStacked(DBHandle dialog) {
    return std::find(Stack().begin(), Stack().end(), dialog) != Stack().end() ? 1 : 0;
}

int OwnPush(DBHandle dialog) {
    if (!OwnIsStacked(dialog)) {
        Stack().push_back(dialog);
    }
    return 0;
}

int OwnStackCopy(DBHandle** dialogs) {
    const int count = static_cast<int>(Stack().size());
    if (dialogs) {
        *dialogs = static_cast<DBHandle*>(getmem(sizeof(DBHandle) * (count > 0 ? count : 1)));
        if (!*dialogs) {
            return -1;
        }
        std::copy(Stack().begin(), Stack().end(), *dialogs);
    }
    return count;
}

int OwnModelessRemove(DBHandle dialog) {
    auto& list = Modeless();
    list.erase(std::remove(list.begin(), list.end(), dialog), list.end());
    return 0;
}

int OwnModelessAdd(DBHandle dialog) {
    // Adding an open dialog again raises it to the end of the list.
    OwnModelessRemove(dialog);
    Modeless().push_back(dialog);
    return 0;
}

const ui_mgr_dialog_lists kOwnLists{OwnCurrent,   OwnPush,        OwnPop,           OwnIsStacked,
                                    OwnStackCopy, OwnModelessAdd, OwnModelessRemove, nullptr};

const ui_mgr_dialog_lists*& Lists() {
    static const ui_mgr_dialog_lists* lists = &kOwnLists;
    return lists;
}

DBHandle Device(const char* name) {
    return name != nullptr ? _ui_krn_global_device_hash_find(name) : DB_NULL_HANDLE;
}

bool Style(DBHandle device, const char* op, int32_t* style) {
    if (_ui_attr_retrieve(device, uiattr::kDialogStyle, style) < 0) {
        _ui_msg_error(4, "%s: Couldn't get dialog style for %s", op, _ui_msg_component_path(device));
        return false;
    }
    return true;
}

DBHandle ParentOf(DBHandle device) {
    int32_t parent = 0;
    if (_ui_attr_retrieve(device, uiattr::k_Parent, &parent) < 0 || parent == 0 ||
        !db_key_is_valid(static_cast<DBHandle>(parent))) {
        return DB_NULL_HANDLE;
    }
    return static_cast<DBHandle>(parent);
}

void ClearParent(DBHandle device) {
    (void)_ui_attr_modify(device, uiattr::k_Parent, intptr_t(0), 0);
}

// A placeholder's only subkey holds the values kept for the component that replaces it: no component.
bool KeptValues(DBHandle key) {
    const DBHandle parent = db_parent_key(key);
    return parent != DB_NULL_HANDLE && _ui_mgr_is_pholder(parent) == 1;
}

// The realize walk leaves out virtual components with their sub-trees.
int LeftOutOfCreate(DBHandle key) {
    return _ui_krn_is_virtual(key) == 1 || KeptValues(key) ? 1 : 0;
}

int CreateVisitor(DBHandle key, void*) {
    return _ui_krn_create_instance(key);
}

// The manage walk visits the children that are neither virtual nor menu panes (a menu pane is managed
// when it pops up).
int ManagedChild(DBHandle key) {
    return _ui_krn_is_virtual(key) != 1 && _ui_krn_get_class_id(key) != UI_CLASS_MENU_PANE && !KeptValues(key)
               ? 1
               : 0;
}

int ManageVisitor(DBHandle key, void*) {
    return _ui_krn_manage(key);
}

// The unmanage walk leaves out keys of no known class and menu panes, with their sub-trees.
int LeftOutOfUnmanage(DBHandle key) {
    const int class_id = _ui_krn_get_class_id(key);
    return class_id < 0 || class_id == UI_CLASS_MENU_PANE ? 1 : 0;
}

// The kernel answers 0 when a class refused to unmanage: the walk stops there as failed.
int UnmanageVisitor(DBHandle key, void*) {
    return _ui_krn_unmanage(key) == 1 ? 1 : -1;
}

// The owner of a device: a Dialog's owner when it has a live one, else its parent unless that is
// one of the roots.
DBHandle DeviceOwner(DBHandle device) {
    if (_ui_krn_get_class_id(device) == UI_CLASS_DIALOG) {
        const auto owner = static_cast<DBHandle>(_ui_attr_int_or(device, uiattr::k_OwnerID, 0));
        if (owner != 0 && db_key_is_valid(owner)) {
            return owner;
        }
    }
    const DBHandle parent = ParentOf(device);
    const bool root = parent == _ui_mgr_instance_root() || parent == _ui_mgr_resource_root() ||
                      parent == _ui_mgr_pholder_root() ||
                      (parent != DB_NULL_HANDLE && db_parent_key(parent) == DB_NULL_HANDLE);
    return root ? DB_NULL_HANDLE : parent;
}

// A shown dialog with AutoFocus is activated, or the blocking dialog over it is, so that input goes
// where the user can give it. A played trail sets the focus itself.
void AutoFocus(DBHandle device) {
    if (_ui_trail_playback_active()) {
        return;
    }
    const ui_mgr_dialog_lists* lists = Lists();
    DBHandle target = lists->which_blocking != nullptr ? lists->which_blocking(device) : DB_NULL_HANDLE;
    if (target == DB_NULL_HANDLE || !db_key_is_valid(target)) {
        target = device;
    }
    if (_ui_attr_int_or(target, uiattr::kAutoFocus, 0) == 1) {
        (void)_ui_krn_class_do_operation(target, kActivateDialogOp);
    }
}

void RestoreCursor() {
    (void)_ui_set_cursor_image(_ui_default_cursor_name(), 0);
}

// Takes a device off the lists again after managing failed.
void Undo(DBHandle device, bool pushed) {
    if (pushed) {
        Lists()->pop(device);
    } else {
        Lists()->modeless_remove(device);
    }
    (void)_ui_krn_reset_device_parent(device);
    ClearParent(device);
}

// The device first, then its components; 0 or -1.
int UnmanageWalk(DBHandle device) {
    return _ui_mgr_descend_database(device, nullptr, LeftOutOfUnmanage, UnmanageVisitor, nullptr) == -1 ? -1 : 0;
}

// Unmanages a device with the exit style and no parent, then destroys it; false when it stays.
bool UnmanageAndDestroy(DBHandle device) {
    if (_ui_krn_is_container_class(device)) {
        (void)_ui_attr_modify(device, uiattr::kDialogStyle, kExitStyle, 0);
        ClearParent(device);
        if (UnmanageWalk(device) != 0) {
            _ui_msg_error(4, "_ui_krn_unmanage failed for key <%08x>", device);
        }
    }
    if (!db_key_is_valid(device)) {
        return true;
    }
    if (_ui_mgr_destroy(device) != 0) {
        _ui_msg_error(4, "_ui_mgr_destroy failed for key <%08x>", device);
        return !db_key_is_valid(device);
    }
    return true;
}

} // namespace

void _ui_mgr_set_dialog_lists(const ui_mgr_dialog_lists* lists) {
    Lists() = lists ? lists : &kOwnLists;
}

int _ui_mgr_style_is_stacked(int style) {
    return style == 0 || style == 2 || style == 3 || style == 6 ? 1 : 0;
}

int _ui_mgr_modeless_count() {
    return static_cast<int>(Modeless().size());
}

DBHandle _ui_mgr_modeless_at(int index) {
    return index >= 0 && index < _ui_mgr_modeless_count() ? Modeless()[index] : DB_NULL_HANDLE;
}

int _ui_mgr_manage(const char* name) {
    static const char* const op = "_ui_mgr_manage";
    const DBHandle device = Device(name);
    if (device == DB_NULL_HANDLE) {
        return -1;
    }
    if (_ui_krn_is_realized(device) != 1) {
        // The application hears of a dialog about to be shown for the first time.
        _ui_krn_call_dialog_notifiers(UI_DIALOG_MANAGED, name);
    }
    const ui_mgr_dialog_lists* lists = Lists();
    int result = 0;
    int32_t style = 0;
    bool pushed = false;
    bool placed = false;
    if (!Style(device, op, &style)) {
        result = -1;
    } else {
        DBHandle top = DB_NULL_HANDLE;
        if (lists->is_stacked(device)) {
            const int count = lists->current_blocking(&top);
            if (count < 0) {
                result = -1;
            } else if (top != device) {
                _ui_msg_error(2, "Trying to re-manage a dialog (%s) blocked by another blocking dialog (%s)",
                              name, _ui_msg_component_path(top));
                result = -1;
            } else if (!_ui_mgr_style_is_stacked(style)) {
                lists->pop(device);
                lists->modeless_add(device);
            }
        } else if (_ui_mgr_style_is_stacked(style)) {
            lists->modeless_remove(device);
            lists->push(device);
            pushed = true;
            placed = true;
        } else {
            lists->modeless_add(device);
            placed = true;
        }
    }
    if (result == 0 && _ui_krn_is_managed(device) != 1) {
        DBHandle candidate = _ui_krn_current_action_device();
        if (candidate == device) {
            candidate = ParentOf(device);
        }
        const DBHandle desktop = _ui_krn_get_desktop();
        if (candidate != DB_NULL_HANDLE && db_key_is_valid(candidate) && candidate != desktop) {
            int32_t candidate_style = 1;
            if (_ui_attr_retrieve(candidate, uiattr::kDialogStyle, &candidate_style) >= 0 &&
                _ui_mgr_style_is_stacked(candidate_style) && !lists->is_stacked(candidate)) {
                candidate = DB_NULL_HANDLE;
            }
            (void)_ui_krn_set_default_parent(candidate);
        }
        if (pushed) {
            (void)_ui_krn_dismiss_active_menus(DB_NULL_HANDLE);
        }
        int32_t parent_before = 0;
        (void)_ui_attr_retrieve(device, uiattr::k_Parent, &parent_before);
        const DBHandle default_before = _ui_krn_default_parent();
        if (_ui_krn_parent_device(device) != 0) {
            // Nothing is changed when the parent cannot be set: the lists, the device's parent and the
            // parent of new devices go back as they were.
            _ui_msg_error(4, "%s - failed to set parent of device: %s", op, _ui_msg_component_path(device));
            (void)_ui_attr_modify(device, uiattr::k_Parent, intptr_t(parent_before), 0);
            (void)_ui_krn_set_default_parent(default_before);
            if (placed) {
                if (pushed) {
                    lists->pop(device);
                } else {
                    lists->modeless_remove(device);
                }
            }
            result = -1;
        } else {
            DBHandle stop = DB_NULL_HANDLE;
            if (_ui_krn_is_realized(device) != 1 &&
                _ui_mgr_descend_database(device, &stop, LeftOutOfCreate, CreateVisitor, nullptr) == -1) {
                _ui_msg_error(4, "%s - failed to create device: %s. Stopped at: %s", op, name,
                              _ui_msg_component_path(stop));
                Undo(device, pushed);
                return -1;
            }
            // The components first, the device last.
            if (_ui_find_in_tree(device, &stop, ManagedChild, ManageVisitor, nullptr) == -1) {
                const std::string path = _ui_msg_component_path(device);
                _ui_msg_error(4, "%s - failed to manage device: %s. Stopped at: %s", op, path.c_str(),
                              _ui_msg_component_path(stop));
                Undo(device, pushed);
                result = -1;
            } else if (db_value_by_name(device, uiattr::k_Managed) != DB_NULL_HANDLE &&
                       _ui_attr_int_or(device, uiattr::k_Managed, 0) == 0) {
                // A device whose class keeps no mark of its own counts as managed from here on.
                (void)_ui_attr_modify(device, uiattr::k_Managed, 1, 0);
            }
        }
    }
    if (result == 0) {
        AutoFocus(device);
    }
    if (result == 0 && _ui_attr_int_or(device, uiattr::kMapped, 0) != 0) {
        dbg_show_image(device);
    }
    RestoreCursor();
    if (_ui_trans_display_ids() && !_ui_trans_id_dialog_open()) {
        (void)_ui_trans_open_id_dialog();
    }
    return result;
}

int _ui_mgr_unmanage(const char* name) {
    static const char* const op = "_ui_mgr_unmanage";
    const DBHandle device = Device(name);
    if (device == DB_NULL_HANDLE) {
        return -1;
    }
    if (_ui_krn_is_managed(device) != 1) {
        return 0;
    }
    const ui_mgr_dialog_lists* lists = Lists();
    int result = 0;
    int32_t style = 1;
    // A stacked dialog out of order is reported; it still leaves the stack, and the unmanage (and a
    // destroy that follows it) goes on: failing here would fail the destroy for good, since off the
    // stack such a dialog reads as blocked and every later unmanage would be refused the same way.
    const auto check_stack = [&]() {
        DBHandle top = DB_NULL_HANDLE;
        if (lists->current_blocking(&top) < 0) {
            result = -1;
        } else if (!lists->is_stacked(device)) {
            _ui_msg_error(2, "Trying to unmanage a non stacked blocking dialog %s",
                          _ui_msg_component_path(device));
        } else if (top != device) {
            _ui_msg_error(2, "Trying to unmanage a dialog (%s) blocked by another blocking dialog (%s)", name,
                          _ui_msg_component_path(top));
        }
    };
    bool stacked = false;
    if (!Style(device, op, &style)) {
        result = -1;
    } else if (_ui_mgr_style_is_stacked(style)) {
        stacked = true;
        check_stack();
    }
    const DBHandle parent = ParentOf(device);
    bool walk = true;
    if (stacked && _ui_dlg_can_get_user_input(device) == 2) {
        _ui_msg_error(2, "Trying to unmanage a dialog (%s) that is currently inactive.", name);
        walk = false;
    }
    if (_ui_krn_reset_device_parent(device) != 0) {
        _ui_msg_error(4, "%s - failed to set active, parent of device: %s", "_ui_mgr_manage",
                      _ui_msg_component_path(device));
        result = -1;
    }
    if (!Style(device, op, &style)) {
        result = -1;
    } else if (!_ui_mgr_style_is_stacked(style)) {
        lists->modeless_remove(device);
    } else {
        check_stack();
        // A stacked dialog leaves the stack in every case.
        lists->pop(device);
    }
    const intptr_t before =
        _ui_krn_exchange_state(static_cast<intptr_t>(parent == DB_NULL_HANDLE ? 0 : parent));
    if (before != 0) {
        (void)_ui_krn_exchange_state(before);
    } else {
        int32_t activated = 1;
        const DBHandle owner = DeviceOwner(device);
        const bool keep =
            parent != DB_NULL_HANDLE &&
            (owner == DB_NULL_HANDLE || _ui_krn_get_class_id(owner) != UI_CLASS_DOCK) &&
            _ui_attr_retrieve_int(device, uiattr::kMapped) != 0 &&
            !_ui_trail_playback_active() &&
            (_ui_krn_class_inquire(device, uiattr::k_Activated, &activated, 0) != 0 || activated != 0);
        if (!keep) {
            (void)_ui_krn_exchange_state(0);
        }
    }
    // Its pending focus-out would otherwise end the focus later, on a dialog no longer shown.
    _ui_cancel_focus_out(device);
    if (walk && UnmanageWalk(device) != 0) {
        result = -1;
    }
    RestoreCursor();
    return result;
}

int _ui_mgr_destroy_notify(const char* name) {
    const DBHandle device = Device(name);
    if (device == DB_NULL_HANDLE) {
        return -1;
    }
    // Children before their parents, as the destroy walk goes, so each part hears it before its container.
    int status = 1;
    _ui_mgr_walk_destroy(
        device, nullptr, [](DBHandle key, void*) { return _ui_krn_destroy_notify(key); }, nullptr, &status);
    if (status == -1) {
        _ui_msg_error(4, "Unable to notify destroy to all parts of dialog <%s>",
                      _ui_msg_component_path(device));
        return -1;
    }
    return 0;
}

void _ui_mgr_destroy_all() {
    // A focus still to be given would otherwise go to a component that is gone.
    _ui_clear_pending_focus();
    const ui_mgr_dialog_lists* lists = Lists();
    DBHandle* stacked = nullptr;
    const int count = lists->stack_copy(&stacked);
    DBHandle top = DB_NULL_HANDLE;
    for (int guard = 0; lists->current_blocking(&top) > 0 && guard <= count; ++guard) {
        lists->pop(DB_NULL_HANDLE);
    }
    for (int i = count - 1; i >= 0 && stacked; --i) {
        if (db_key_is_valid(stacked[i])) {
            (void)UnmanageAndDestroy(stacked[i]);
        }
    }
    freemem(stacked);
    Modeless().clear();
    // Then the other devices, last first; one that cannot be destroyed is passed by, not tried again.
    const DBHandle root = _ui_mgr_instance_root();
    int position = db_num_subkeys(root) - 1;
    while (position >= 0) {
        const DBHandle device = db_subkey_by_index(root, position);
        if (device == DB_NULL_HANDLE || !UnmanageAndDestroy(device)) {
            --position;
            continue;
        }
        position = std::min(position - 1, db_num_subkeys(root) - 1);
    }
}

void _ui_mgr_exit() {
    _ui_mgr_destroy_all();
    // The loaded resources' grids are theirs alone; the database that ends next would drop only the
    // pointers.
    _ui_mgr_free_resource_grids();
}
