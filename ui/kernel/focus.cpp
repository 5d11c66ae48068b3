#include "ui/kernel/focus.h"

#include "ui/events/startup_services.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"

namespace {

constexpr int kActivateDialogOperation = 2010;
// Dialog styles that the input state tells apart.
constexpr int kModelessStyle = 1;
constexpr int kMessageModelessStyle = 4;
constexpr int kMenuModelessStyle = 5;
constexpr int kOwnedModelessStyle = 21;
// Tab in the key value's bits, with Shift for the backward move.
constexpr int kTabKey = 9 << 16;
constexpr int kShiftKey = 0x1000000;

struct FocusHolder {
    DBHandle component = DB_NULL_HANDLE;     // has the focus
    DBHandle device = DB_NULL_HANDLE;        // its component last received the focus
    DBHandle last_set = DB_NULL_HANDLE;      // last given the focus through the kernel
    DBHandle revert_focus = DB_NULL_HANDLE;  // takes the focus after the callback
    DBHandle revert_dialog = DB_NULL_HANDLE; // is activated after the callback
};

FocusHolder& Holder() {
    static FocusHolder holder;
    return holder;
}

bool LiveKey(DBHandle key) {
    return key != DB_NULL_HANDLE && db_key_is_valid(key);
}

// A non-empty text the device holds for the attribute, else null.
const char* DeviceText(DBHandle device, int attribute) {
    const char* text = device != DB_NULL_HANDLE && _ui_krn_has_attr(device, attribute) == 1
                           ? static_cast<const char*>(_ui_attr_retrieve_ptr(device, attribute))
                           : nullptr;
    return text != nullptr && text[0] != '\0' ? text : nullptr;
}

// The device's child named by the attribute's text, the null handle for none.
DBHandle DeviceChild(DBHandle device, int attribute) {
    const char* name = DeviceText(device, attribute);
    return name != nullptr ? _ui_krn_find_instance(device, name) : DB_NULL_HANDLE;
}

bool FocusFlag(DBHandle component, int attribute) {
    return _ui_krn_has_attr(component, attribute) == 1 && _ui_attr_retrieve_int(component, attribute) != 0;
}

// A dialog that takes the focus after the one it is parented to: managed, shown, willing, and a
// container whose _Parent is the given one.
bool FocusCompanion(DBHandle dialog, DBHandle parent) {
    return _ui_krn_is_managed(dialog) == 1 && FocusFlag(dialog, uiattr::kMapped) &&
           _ui_krn_is_container_class(dialog) == 1 && FocusFlag(dialog, uiattr::kAllowParentFocus) &&
           _ui_krn_has_attr(dialog, uiattr::k_Parent) == 1 &&
           DBHandle(_ui_attr_retrieve_int(dialog, uiattr::k_Parent)) == parent;
}

DBHandle Sibling(DBHandle key, bool forward) {
    const DBHandle parent = db_parent_key(key);
    DBHandle next = forward ? db_next_subkey(parent, key) : db_prev_subkey(parent, key);
    if (next == DB_NULL_HANDLE) {
        next = forward ? db_first_subkey(parent) : db_last_subkey(parent);
    }
    return next;
}

// The dialog whose focus order follows the top device's when the search leaves it: a companion
// dialog among the top device's siblings, else the top device or its own parent dialog.
DBHandle FocusBase(DBHandle top, bool forward) {
    for (DBHandle s = Sibling(top, forward); s != DB_NULL_HANDLE && s != top; s = Sibling(s, forward)) {
        if (FocusCompanion(s, top)) {
            return s;
        }
    }
    const DBHandle owner = _ui_krn_has_attr(top, uiattr::k_Parent) == 1
                               ? DBHandle(_ui_attr_retrieve_int(top, uiattr::k_Parent))
                               : DB_NULL_HANDLE;
    if (!FocusFlag(top, uiattr::kAllowParentFocus) || !LiveKey(owner)) {
        return top;
    }
    for (DBHandle s = Sibling(top, forward); s != DB_NULL_HANDLE && s != top; s = Sibling(s, forward)) {
        if (s == owner || FocusCompanion(s, owner)) {
            return s;
        }
    }
    return top;
}

DBHandle NextFocusCandidate(DBHandle component, bool forward) {
    const DBHandle next =
        forward ? _ui_krn_get_focus_target_in_parent(component) : _ui_krn_previous_focusable(component);
    if (next != DB_NULL_HANDLE) {
        return next;
    }
    DBHandle base = component;
    const DBHandle top = _ui_krn_get_top_device(component);
    if (_ui_trail_playback_active() == 0 && _ui_krn_get_device_value(component) == top) {
        base = FocusBase(top, forward);
    }
    const DBHandle answer = forward ? _ui_krn_get_focus_target(base) : _ui_krn_last_focusable(base);
    return answer != DB_NULL_HANDLE ? answer : component;
}

// Tab or Shift+Tab without offering the key to the key processing.
int FocusMove(DBHandle component, bool forward) {
    const DBHandle recorded = _ui_krn_get_focus(component);
    DBHandle start = recorded != DB_NULL_HANDLE ? recorded : component;
    if (component != start && _ui_krn_get_real_component(component) == start) {
        start = component;
    }
    const DBHandle candidate = NextFocusCandidate(start, forward);
    if (candidate == DB_NULL_HANDLE) {
        return 0;
    }
    if (_ui_krn_get_device_value(candidate) != _ui_krn_get_device_value(component)) {
        _ui_record_device_focus(_ui_krn_get_real_component(candidate));
        return _ui_krn_do_operation_v(_ui_krn_get_device_value(candidate), kActivateDialogOperation);
    }
    if (_ui_krn_is_focusable(candidate) == 1 &&
        _ui_krn_call_move_focus(candidate, DB_NULL_HANDLE, kTabKey | (forward ? 0 : kShiftKey)) == 0) {
        return 0;
    }
    return _ui_update_focus(candidate);
}

} // namespace

DBHandle _ui_get_focus_component() {
    FocusHolder& holder = Holder();
    if (!LiveKey(holder.component)) {
        holder.component = DB_NULL_HANDLE;
    }
    return holder.component;
}

DBHandle _ui_get_focus_device() {
    FocusHolder& holder = Holder();
    if (!LiveKey(holder.device)) {
        holder.device = DB_NULL_HANDLE;
    }
    return holder.device;
}

void _ui_forget_focus_component() {
    Holder().component = DB_NULL_HANDLE;
}

int _ui_focus_in(DBHandle component) {
    if (!LiveKey(component) || _ui_krn_hidden_child_name(component) == 1) {
        return 0;
    }
    FocusHolder& holder = Holder();
    holder.component = component;
    const DBHandle real = _ui_krn_get_real_component(component);
    _ui_krn_set_focus(DB_NULL_HANDLE);
    const DBHandle device = _ui_krn_get_device_value(real);
    if (device == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get device of component: %s", "_ui_focus_in",
                      _ui_msg_component_path(component));
        return -1;
    }
    _ui_record_device_focus(real);
    // A change the application asked for counts once.
    if (FocusFlag(device, uiattr::k_ProgFocusChange)) {
        _ui_attr_modify(device, uiattr::k_ProgFocusChange, 0, 0);
    }
    holder.device = device;
    return 0;
}

DBHandle _ui_krn_get_focus(DBHandle component) {
    return DeviceChild(_ui_krn_get_device_value(component), uiattr::kFocus);
}

DBHandle _ui_device_focus_component(DBHandle component) {
    return _ui_krn_get_focus(component);
}

int _ui_krn_set_device_focus(DBHandle component) {
    const DBHandle device = _ui_krn_get_device_value(component);
    const char* name = LiveKey(component) ? db_key_name(component) : nullptr;
    if (device == DB_NULL_HANDLE || name == nullptr) {
        return -1;
    }
    return _ui_attr_modify(device, uiattr::kFocus, intptr_t(name), 0) == 0 ? 0 : -1;
}

void _ui_record_device_focus(DBHandle component) {
    const DBHandle device = _ui_krn_get_device_value(component);
    const DBHandle real = _ui_krn_get_real_component(component);
    if (device == DB_NULL_HANDLE || real == DB_NULL_HANDLE) {
        return;
    }
    if (_ui_krn_get_focus(real) != real && _ui_krn_set_device_focus(real) == 0) {
        _ui_msg_info(UI_MSG_INTERNAL, "Updating focus to component <%s> in device <%s>", db_key_name(real),
                     db_key_name(device));
    }
    // A dialog docked into a Dock has the Dock recorded in the Dock's own device as well.
    if (_ui_krn_has_attr(device, kDialogDockedParent) == 1) {
        const DBHandle dock = _ui_krn_get_dialog_parent(device);
        if (dock != device && LiveKey(dock) &&
            (_ui_krn_get_class_id(dock) & UI_CLASS_ID_MASK) == UI_CLASS_DOCK) {
            _ui_record_device_focus(dock);
        }
    }
}

int _ui_krn_set_focus(DBHandle component) {
    static const char* const kName = "_ui_krn_set_focus";
    Holder().last_set = component;
    if (component == DB_NULL_HANDLE) {
        return 0;
    }
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(component);
    if (methods == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get instance methods from component: %s", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    if (methods->set_focus != nullptr && methods->set_focus(component) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to set focus onto component: %s", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    return 0;
}

int _ui_krn_call_move_focus(DBHandle component, DBHandle from, int key) {
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(component);
    if (methods == nullptr || methods->move_focus == nullptr || _ui_comp_can_get_input(component) == 0) {
        return -1;
    }
    return methods->move_focus(component, from, key);
}

int _ui_krn_move_focus(DBHandle component, int key) {
    const DBHandle limit = _ui_krn_has_popup_ancestor(component) ? _ui_krn_get_top_device(component)
                                                                 : _ui_krn_logical_parent(component);
    DBHandle from = component;
    // The guard ends a walk whose _Parent links form a loop.
    for (int guard = 0; guard < 4096; ++guard) {
        const DBHandle ancestor = _ui_krn_logical_parent(from);
        if (ancestor == from || ancestor == DB_NULL_HANDLE) {
            break;
        }
        if (_ui_krn_call_move_focus(ancestor, from, key) == 0) {
            return 0;
        }
        if (ancestor == limit) {
            break;
        }
        from = ancestor;
    }
    return -1;
}

int _ui_update_focus(DBHandle component) {
    const DBHandle device = _ui_krn_get_device_value(component);
    if (device == DB_NULL_HANDLE) {
        _ui_msg_info(UI_MSG_INTERNAL, "Could not update focus for component <%s> without a device",
                     _ui_msg_component_path(component));
        return 0;
    }
    const DBHandle real = _ui_krn_get_real_component(component);
    if (_ui_krn_is_managed(device) != 1 || !FocusFlag(device, uiattr::kMapped)) {
        if (_ui_krn_set_device_focus(real) != 0) {
            _ui_msg_info(UI_MSG_INTERNAL, "Could not update focus for component <%s>",
                         _ui_msg_component_path(component));
        }
        return 0;
    }
    const bool playback = _ui_trail_playback_active() != 0;
    const DBHandle target = !playback && _ui_krn_has_component_flags(real) == 1 ? component : real;
    const int result = _ui_krn_set_focus(target);
    if (result == -1) {
        _ui_msg_info(UI_MSG_INTERNAL, "Could not set focus onto component <%s>",
                     _ui_msg_component_path(target));
    }
    if (playback) {
        _ui_record_device_focus(real);
        if (FocusFlag(device, uiattr::k_ProgFocusChange)) {
            _ui_attr_modify(device, uiattr::k_ProgFocusChange, 0, 0);
        }
    }
    return result;
}

int _ui_focus_previous_component(DBHandle component) {
    return FocusMove(component, false);
}

int _ui_krn_move_focus_from_sub_tree(DBHandle root) {
    FocusHolder& holder = Holder();
    DBHandle focus = DB_NULL_HANDLE;
    if (_ui_trail_playback_active() != 0) {
        if (_ui_device_focus_component(root) != root) {
            return 0;
        }
        focus = root;
    } else {
        focus = _ui_get_focus_component();
        if (focus == DB_NULL_HANDLE) {
            focus = holder.last_set;
        }
        if (!LiveKey(focus)) {
            holder.last_set = DB_NULL_HANDLE;
            return 0;
        }
    }
    const DBHandle real_device = _ui_krn_get_real_device(root);
    if (_ui_krn_get_real_device(focus) != real_device) {
        return 0;
    }
    // Inside when the walk up from the focus meets the root before the real device.
    for (DBHandle key = _ui_krn_get_real_component(focus); key != root;) {
        const DBHandle up = _ui_krn_get_device(key);
        if (key == real_device || up == DB_NULL_HANDLE || up == key) {
            return 0;
        }
        key = up;
    }
    _ui_forget_focus_component();
    if (root != real_device) {
        for (DBHandle key = _ui_krn_get_device(root); key != DB_NULL_HANDLE && key != real_device;) {
            if (_ui_krn_is_focusable(key) == 1) {
                _ui_update_focus(key);
                return 0;
            }
            const DBHandle up = _ui_krn_get_device(key);
            if (up == key) {
                break;
            }
            key = up;
        }
    }
    _ui_focus_previous_component(root);
    return 0;
}

namespace {

constexpr int kInputFree = 0;
constexpr int kOnlyModalOverride = 1;
constexpr int kInputBlocked = 2;
constexpr int kBlockedBit = 2;

ui_krn_blocking_dialog_fn blocking_dialog_hook = nullptr;

int Int(DBHandle key, int attribute) {
    return _ui_krn_has_attr(key, attribute) == 1 ? _ui_attr_retrieve_int(key, attribute) : 0;
}

// An owner dialog blocks the owned one while it is managed and blocked itself.
int StateOfOwner(DBHandle dialog) {
    const auto owner = DBHandle(uint32_t(Int(dialog, uiattr::k_OwnerID)));
    if (owner == 0 || owner == DB_NULL_HANDLE) {
        return kInputFree;
    }
    if (!LiveKey(owner)) {
        _ui_attr_modify(dialog, uiattr::k_OwnerID, 0, 0);
        return kInputFree;
    }
    return _ui_krn_is_managed(owner) == 1 && (_ui_dlg_can_get_user_input(owner) & kBlockedBit) != 0
               ? kInputBlocked
               : kInputFree;
}

} // namespace

void _ui_krn_set_blocking_dialog_hook(ui_krn_blocking_dialog_fn hook) {
    blocking_dialog_hook = hook;
}

int _ui_dlg_can_get_user_input(DBHandle component) {
    static const char* const kName = "_ui_dlg_can_get_user_input";
    if (!LiveKey(component)) {
        return -1;
    }
    const DBHandle device = _ui_krn_get_real_device(component);
    if (!LiveKey(device)) {
        return -1;
    }
    if (device == _ui_krn_get_desktop()) {
        return kInputFree;
    }
    // A device whose class has no dialog styles blocks nothing of its own.
    const int style = _ui_krn_has_attr(device, uiattr::kDialogStyle) == 1 ? Int(device, uiattr::kDialogStyle)
                                                                          : kModelessStyle;
    const int level = Int(device, uiattr::k_BlockingLevel);
    const bool owned_modeless = style == kMenuModelessStyle || style == kOwnedModelessStyle;
    if (level < 0 || (level > 0 && !owned_modeless)) {
        return kInputBlocked;
    }
    DBHandle top = DB_NULL_HANDLE;
    if (blocking_dialog_hook != nullptr && blocking_dialog_hook(&top) != 0) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s - could not get current blocking dialog", kName);
        return -1;
    }
    if (style == kModelessStyle || style == kMessageModelessStyle || owned_modeless || device == top) {
        const int input = Int(device, uiattr::k_UserInput);
        if (input == -1) {
            return -1;
        }
        if ((input & kBlockedBit) != 0) {
            return kInputBlocked;
        }
        return input == 0 ? StateOfOwner(device) : input;
    }
    if (top == DB_NULL_HANDLE || Int(top, uiattr::kDialogStyle) != 0) {
        return kInputBlocked;
    }
    return kOnlyModalOverride;
}

int _ui_comp_has_modal_override(DBHandle component) {
    const DBHandle real = _ui_krn_get_real_component(component);
    return LiveKey(real) && Int(real, uiattr::kModalOverride) != 0 ? 1 : 0;
}

int _ui_comp_can_get_input(DBHandle component) {
    if (!LiveKey(component) || _ui_krn_get_device_value(component) == DB_NULL_HANDLE) {
        return 0;
    }
    switch (_ui_dlg_can_get_user_input(component)) {
    case kInputFree:
        return 1;
    case kInputBlocked:
        return 0;
    default:
        return _ui_comp_has_modal_override(component);
    }
}

int _ui_comp_accepts_text_input(DBHandle component) {
    switch (_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) {
    case UI_CLASS_INPUT_PANEL:
    case UI_CLASS_OPTION_MENU:
        return 1;
    case UI_CLASS_TEXT_AREA:
        return Int(component, uiattr::kEditable) != 0 ? 1 : 0;
    default:
        return 0;
    }
}

void _ui_krn_revert_focus(DBHandle component) {
    if (_ui_krn_get_real_component(_ui_get_focus_component()) == component) {
        _ui_krn_revert_focus_in_dialog(component);
    } else {
        _ui_krn_revert_dialog_focus(component);
    }
}

void _ui_krn_revert_focus_in_dialog(DBHandle component) {
    const DBHandle target = DeviceChild(_ui_krn_get_device_value(component), uiattr::kRevertFocus);
    if (target != DB_NULL_HANDLE && target != component) {
        Holder().revert_focus = target;
    } else {
        _ui_krn_revert_dialog_focus(component);
    }
}

void _ui_krn_revert_dialog_focus(DBHandle component) {
    const char* name = DeviceText(_ui_krn_get_device_value(component), uiattr::kRevertDialogFocus);
    const DBHandle dialog = name != nullptr ? _ui_krn_global_device_hash_find(name) : DB_NULL_HANDLE;
    if (dialog != DB_NULL_HANDLE && _ui_dlg_can_get_user_input(dialog) == 0) {
        Holder().revert_dialog = dialog;
    }
}

void _ui_krn_apply_revert_focus() {
    FocusHolder& holder = Holder();
    const DBHandle focus = holder.revert_focus;
    const DBHandle dialog = holder.revert_dialog;
    holder.revert_focus = DB_NULL_HANDLE;
    holder.revert_dialog = DB_NULL_HANDLE;
    if (_ui_krn_revert_focus_enabled() == 1) {
        return;
    }
    if (LiveKey(focus)) {
        _ui_update_focus(focus);
    }
    if (LiveKey(dialog)) {
        _ui_krn_do_operation_v(dialog, kActivateDialogOperation);
    }
}
