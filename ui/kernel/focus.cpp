#include "ui/kernel/focus.h"

#include "ui/events/startup_services.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/key_hooks.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/timers.h"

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
constexpr int kFocusInAction = 31;
constexpr int kFocusOutAction = 32;

struct FocusHolder {
    DBHandle component = DB_NULL_HANDLE;     // has the focus
    DBHandle device = DB_NULL_HANDLE;        // its component last received the focus
    DBHandle last_set = DB_NULL_HANDLE;      // last given the focus through the kernel
    DBHandle revert_focus = DB_NULL_HANDLE;  // takes the focus after the callback
    DBHandle revert_dialog = DB_NULL_HANDLE; // is activated after the callback
    DBHandle out_device = DB_NULL_HANDLE;    // the last focus-out's device
    DBHandle out_component = DB_NULL_HANDLE; // and component
    void* out_timer = nullptr;               // runs the focus-out actions when the focus left us
    DBHandle pending = DB_NULL_HANDLE;       // takes the focus once its dialog takes input
    DBHandle deferred = DB_NULL_HANDLE;      // waits for its busy dialog
    int deferred_flag = 0;                   // the device's _ProgFocusChange at the time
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
    // One read: every action's focus step asks.
    void* stored = nullptr;
    if (device == DB_NULL_HANDLE || !db_key_is_valid(device) ||
        _ui_attr_probe(device, attribute, &stored) < 0) {
        return nullptr;
    }
    const char* text = static_cast<const char*>(stored);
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
    return LiveKey(dialog) && FocusFlag(dialog, uiattr::kAllowParentFocus) &&
           FocusFlag(dialog, uiattr::kMapped) && _ui_krn_is_container_class(dialog) == 1 &&
           _ui_krn_is_managed(dialog) == 1 && _ui_krn_has_attr(dialog, uiattr::k_Parent) == 1 &&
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
    if (_ui_trail_playback_active() == 0 && _ui_modal_hook_active() == 0 &&
        _ui_krn_get_device_value(component) == top) {
        base = FocusBase(top, forward);
    }
    const DBHandle answer = forward ? _ui_krn_get_focus_target(base) : _ui_krn_last_focusable(base);
    return answer != DB_NULL_HANDLE ? answer : component;
}

// Tab or Shift+Tab; with from_key the key processing may take the key first.
int FocusMove(DBHandle component, bool forward, bool from_key) {
    const DBHandle recorded = _ui_krn_get_focus(component);
    DBHandle start = recorded != DB_NULL_HANDLE ? recorded : component;
    if (component != start && _ui_krn_get_real_component(component) == start) {
        start = component;
    }
    if (from_key && _ui_krn_key_process(component, uint32_t(kTabKey | (forward ? 0 : kShiftKey))) == 1) {
        return 0;
    }
    DBHandle candidate = NextFocusCandidate(start, forward);
    // A part's owner comes before the part in the walk: leaving the part backward must not stop there.
    if (const DBHandle owner = _ui_krn_get_real_component(start); owner != start && candidate == owner) {
        candidate = NextFocusCandidate(owner, forward);
    }
    if (candidate == DB_NULL_HANDLE) {
        return 0;
    }
    if (_ui_krn_get_device_value(candidate) != _ui_krn_get_device_value(component)) {
        _ui_record_device_focus(_ui_krn_get_real_component(candidate));
        return _ui_krn_do_operation_v(_ui_krn_get_device_value(candidate), kActivateDialogOperation);
    }
    if (_ui_krn_is_focusable(candidate) == 1) {
        _ui_krn_notify_ancestors(candidate, 0);
        if (_ui_krn_call_move_focus(candidate, DB_NULL_HANDLE, kTabKey | (forward ? 0 : kShiftKey)) == 0) {
            return 0;
        }
    }
    return _ui_update_focus(candidate);
}

bool Internal(DBHandle key) {
    return _ui_krn_hidden_child_name(key) == 1;
}

// A trail playing back and an active modal hook both replace the focus timer with direct actions.
bool PlaybackOrModal() {
    return _ui_trail_playback_active() != 0 || _ui_modal_hook_active() != 0;
}

bool MenuActive() {
    return _ui_active_menu_top() != DB_NULL_HANDLE;
}

bool HasAction(DBHandle component, int action) {
    return LiveKey(component) && _ui_krn_action_is_set(component, action) == 1;
}

// The device's input state lets the component in: free, or only for components with ModalOverride.
bool CanTakeInput(DBHandle component) {
    return _ui_dlg_can_get_user_input(component) == 0 || _ui_comp_has_modal_override(component) == 1;
}

void StopOutTimer() {
    FocusHolder& holder = Holder();
    if (holder.out_timer != nullptr) {
        _ui_timer_kill(holder.out_timer);
        holder.out_timer = nullptr;
    }
}

int OutTimerFired(void*, void*) {
    FocusHolder& holder = Holder();
    if (holder.out_timer == nullptr) {
        return 0;
    }
    holder.out_timer = nullptr;
    holder.device = DB_NULL_HANDLE;
    _ui_focus_out_actions(holder.out_device, holder.out_component, DB_NULL_HANDLE, 0, 1, 1);
    return 0;
}

// A FocusIn at the head of the action queue keeps a focus-out from running ahead of it.
bool FocusInQueuedNext() {
    int action = 0;
    return _ui_krn_queued_dialog_action(nullptr, &action) == 1 && action == kFocusInAction;
}

// Runs a FocusIn action of the component: with an application change queued unless a trail plays or
// the modal hook answers.
void FocusInAction(DBHandle component, int changed) {
    if (changed == 0) {
        if (!MenuActive()) {
            _ui_krn_callback(component, kFocusInAction);
        } else {
            _ui_krn_push_action_simple(component, kFocusInAction);
        }
    } else if (PlaybackOrModal()) {
        _ui_krn_process_action(component, kFocusInAction);
    } else {
        _ui_krn_push_action_simple(component, kFocusInAction);
    }
}

} // namespace

DBHandle _ui_get_focus_component() {
    FocusHolder& holder = Holder();
    if (LiveKey(holder.deferred)) {
        return holder.deferred;
    }
    if (!LiveKey(holder.component)) {
        holder.component = DB_NULL_HANDLE;
    }
    return holder.component;
}

DBHandle _ui_get_focus_device() {
    FocusHolder& holder = Holder();
    if (LiveKey(holder.pending) && CanTakeInput(holder.pending)) {
        return _ui_krn_get_device_value(holder.pending);
    }
    if (!LiveKey(holder.device)) {
        holder.device = DB_NULL_HANDLE;
    }
    return holder.device;
}

void _ui_forget_focus_component() {
    Holder().component = DB_NULL_HANDLE;
    StopOutTimer();
}

void _ui_focus_out_actions(DBHandle device, DBHandle component, DBHandle new_device, int data, int do_device,
                           int do_component) {
    if (!LiveKey(device) || Internal(device)) {
        return;
    }
    if (do_device != 0 && device != new_device && HasAction(device, kFocusOutAction)) {
        _ui_krn_push_action_simple(device, kFocusOutAction);
    }
    if (do_component == 0 || !LiveKey(component) || Internal(component)) {
        return;
    }
    const DBHandle real = _ui_krn_get_real_component(component);
    if (real != component && HasAction(component, kFocusOutAction)) {
        if (!MenuActive()) {
            _ui_krn_callback(component, kFocusOutAction);
        } else {
            _ui_krn_push_action_simple(component, kFocusOutAction);
        }
    }
    if (!LiveKey(real) || _ui_comp_can_get_input(real) == 0 || !HasAction(real, kFocusOutAction)) {
        return;
    }
    if (!MenuActive()) {
        _ui_krn_callback_with_data(real, kFocusOutAction, data);
    } else if (data == 1) {
        _ui_krn_process_action(real, kFocusOutAction);
    } else {
        _ui_krn_push_action_simple(real, kFocusOutAction);
    }
}

int _ui_focus_out_begin(DBHandle component, int keep_unfocusable) {
    static const char* const kName = "_ui_focus_out";
    FocusHolder& holder = Holder();
    if (component != holder.component) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s - %s is not the current focus component", kName,
                     _ui_msg_component_path(component));
        return 1;
    }
    holder.component = DB_NULL_HANDLE;
    holder.out_component = component;
    if (PlaybackOrModal()) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s - No timer in trail file mode", kName);
        return 1;
    }
    if (_ui_krn_is_focusable(component) != 1) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s - %s is not available", kName, _ui_msg_component_path(component));
        if (keep_unfocusable != 0) {
            holder.component = component;
        }
        holder.out_component = DB_NULL_HANDLE;
        return 1;
    }
    holder.out_device = _ui_krn_get_device_value(component);
    if (holder.out_device == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get device for component: %s", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    return 0;
}

int _ui_focus_out_start_timer(int milliseconds) {
    FocusHolder& holder = Holder();
    StopOutTimer();
    holder.out_timer = _ui_timer_add_ui(milliseconds, OutTimerFired, nullptr, nullptr);
    if (holder.out_timer == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to set focus timer for component: %s", "_ui_focus_out",
                      _ui_msg_component_path(holder.out_component));
        return -1;
    }
    return 0;
}

void _ui_focus_out_run_now(DBHandle component) {
    FocusHolder& holder = Holder();
    StopOutTimer();
    _ui_focus_out_actions(holder.out_device, holder.out_component, _ui_krn_get_device_value(component), 0, 1,
                          1);
}

void _ui_cancel_focus_out(DBHandle device) {
    FocusHolder& holder = Holder();
    if (holder.out_timer != nullptr && holder.out_device == device) {
        holder.device = DB_NULL_HANDLE;
        holder.out_device = DB_NULL_HANDLE;
        StopOutTimer();
    }
}

int _ui_focus_out_pending() {
    return Holder().out_timer != nullptr ? 1 : 0;
}

DBHandle _ui_get_pending_focus() {
    return Holder().pending;
}

void _ui_set_pending_focus_component(DBHandle component) {
    Holder().pending = component;
}

void _ui_clear_pending_focus() {
    Holder().pending = DB_NULL_HANDLE;
}

DBHandle _ui_swap_deferred_focus(DBHandle component, int flag, int* old_flag) {
    FocusHolder& holder = Holder();
    const DBHandle old = holder.deferred;
    if (old_flag != nullptr) {
        *old_flag = holder.deferred_flag;
    }
    holder.deferred = component;
    holder.deferred_flag = flag;
    return old;
}

void _ui_discard_deferred_focus_of(DBHandle device) {
    FocusHolder& holder = Holder();
    if (LiveKey(holder.deferred) &&
        _ui_krn_get_device_value(holder.deferred) == _ui_krn_get_device_value(device)) {
        holder.deferred = DB_NULL_HANDLE;
        holder.deferred_flag = 0;
    }
}

int _ui_apply_deferred_focus() {
    int flag = 0;
    const DBHandle target = _ui_swap_deferred_focus(DB_NULL_HANDLE, 0, &flag);
    if (!LiveKey(target)) {
        return 0;
    }
    const DBHandle device = _ui_krn_get_device_value(target);
    if (device == DB_NULL_HANDLE || _ui_krn_is_focusable(target) != 1) {
        return 0;
    }
    _ui_attr_modify(device, uiattr::kFocus, reinterpret_cast<intptr_t>(""), 0);
    _ui_attr_modify(device, uiattr::k_ProgFocusChange, flag, 0);
    if (_ui_krn_set_focus(target) == -1) {
        _ui_msg_info(UI_MSG_INTERNAL, "Could not set focus onto component <%s>",
                     _ui_msg_component_path(target));
        return -1;
    }
    const DBHandle current = Holder().component;
    if (PlaybackOrModal()) {
        _ui_focus_in(LiveKey(current) && _ui_krn_get_real_component(current) == target ? current : target);
    } else if (!(device == Holder().device && _ui_krn_get_focus(device) != DB_NULL_HANDLE)) {
        _ui_record_device_focus(target);
    }
    return 0;
}

int _ui_focus_in(DBHandle component) {
    if (!LiveKey(component) || Internal(component) ||
        (_ui_krn_in_menu(component, nullptr) == 1 && _ui_krn_has_popup_ancestor(component))) {
        return 0;
    }
    FocusHolder& holder = Holder();
    const DBHandle old = holder.component;
    holder.component = component;
    DBHandle real = _ui_krn_get_real_component(component);
    _ui_krn_set_focus(DB_NULL_HANDLE);
    int result = 0;
    bool out_flag = false;
    bool focus_in_due = false;
    DBHandle device = DB_NULL_HANDLE;
    const DBHandle pending = holder.pending;
    if (LiveKey(pending) && pending != real &&
        _ui_krn_get_device_value(pending) != _ui_krn_get_device_value(real) && CanTakeInput(pending) &&
        FocusFlag(_ui_krn_get_device_value(pending), uiattr::kAutoRaise)) {
        _ui_krn_do_operation_v(_ui_krn_get_device_value(pending), kActivateDialogOperation);
        _ui_update_focus(pending);
        real = pending;
        device = _ui_krn_get_device_value(real);
    } else {
        device = _ui_krn_get_device_value(real);
        if (device == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get device of component: %s", "_ui_focus_in",
                          _ui_msg_component_path(component));
            result = -1;
        } else {
            const int changed = FocusFlag(device, uiattr::k_ProgFocusChange) ? 1 : 0;
            const bool part = component != old && component != real && _ui_krn_has_component_flags(real) == 1;
            const bool settled = device == holder.device && changed == 0 && _ui_krn_get_focus(device) == real;
            if (!settled || part) {
                if (_ui_comp_can_get_input(real) == 0) {
                    out_flag = true;
                } else {
                    if (holder.out_timer != nullptr) {
                        StopOutTimer();
                        const bool has_focus_in =
                            HasAction(device != holder.device ? device : real, kFocusInAction);
                        const bool at_once =
                            changed == 0 && !PlaybackOrModal() && has_focus_in && !FocusInQueuedNext();
                        _ui_focus_out_actions(holder.out_device, holder.out_component, device,
                                              at_once ? 1 : 0, 1, 1);
                    }
                    focus_in_due = true;
                    int flag = 0;
                    const DBHandle deferred = _ui_swap_deferred_focus(DB_NULL_HANDLE, 0, &flag);
                    if (LiveKey(deferred) && _ui_krn_get_device_value(deferred) != device) {
                        _ui_swap_deferred_focus(deferred, flag, nullptr);
                    }
                }
            }
        }
    }
    if (holder.out_timer != nullptr) {
        StopOutTimer();
        const DBHandle out = holder.out_device;
        if (out_flag && LiveKey(out) && !Internal(out) && out != device && HasAction(out, kFocusOutAction)) {
            _ui_krn_push_action_simple(out, kFocusOutAction);
        }
    }
    if (!LiveKey(real) || device == DB_NULL_HANDLE) {
        return result;
    }
    if (!(LiveKey(holder.component) && _ui_krn_get_real_component(holder.component) == real)) {
        holder.component = real;
    }
    _ui_record_device_focus(real);
    const int changed = FocusFlag(device, uiattr::k_ProgFocusChange) ? 1 : 0;
    if (changed != 0) {
        _ui_attr_modify(device, uiattr::k_ProgFocusChange, 0, 0);
    }
    if (!focus_in_due || (changed == 0 && PlaybackOrModal())) {
        holder.device = device;
        return result;
    }
    bool device_has = false;
    if (device != holder.device) {
        device_has = HasAction(device, kFocusInAction);
        if (device_has) {
            _ui_krn_push_action_simple(device, kFocusInAction);
        }
    }
    holder.device = device;
    const DBHandle current = holder.component;
    if (device_has || HasAction(current, kFocusInAction)) {
        FocusInAction(current, changed);
    }
    if (real != current && LiveKey(real) && (device_has || HasAction(real, kFocusInAction))) {
        if (changed == 0 && !MenuActive()) {
            _ui_krn_callback(real, kFocusInAction);
        } else {
            _ui_krn_push_action_simple(real, kFocusInAction);
        }
    }
    return result;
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
    int earlier_flag = 0;
    const DBHandle earlier = _ui_swap_deferred_focus(DB_NULL_HANDLE, 0, &earlier_flag);
    if (_ui_krn_is_managed(device) != 1 || !FocusFlag(device, uiattr::kMapped)) {
        if (_ui_krn_set_device_focus(real) != 0) {
            _ui_msg_info(UI_MSG_INTERNAL, "Could not update focus for component <%s>",
                         _ui_msg_component_path(component));
        }
        return 0;
    }
    const int changed = _ui_krn_has_attr(device, uiattr::k_ProgFocusChange) == 1
                            ? _ui_attr_retrieve_int(device, uiattr::k_ProgFocusChange)
                            : 0;
    if ((changed != 0 || device != Holder().device || _ui_krn_get_focus(device) != real) &&
        _ui_krn_event_processing() == 0 && _ui_dlg_can_get_user_input(device) == 1 &&
        _ui_attr_retrieve_int(device, uiattr::k_UserInput) == 1) {
        _ui_msg_info(UI_MSG_INTERNAL, "Deferring setting focus onto component <%s>",
                     _ui_msg_component_path(real));
        _ui_swap_deferred_focus(real, changed, nullptr);
        return 0;
    }
    const bool playback = PlaybackOrModal();
    if (!playback) {
        const DBHandle target = _ui_krn_has_component_flags(real) == 1 ? component : real;
        const int result = _ui_krn_set_focus(target);
        if (result == -1) {
            _ui_msg_info(UI_MSG_INTERNAL, "Could not set focus onto component <%s>",
                         _ui_msg_component_path(target));
        }
        return result;
    }
    if ((!HasAction(real, kFocusInAction) || changed == 0) && (real != earlier || earlier_flag == -1)) {
        const int result = _ui_krn_set_focus(real);
        if (result == -1) {
            _ui_msg_info(UI_MSG_INTERNAL, "Could not set focus onto component <%s>",
                         _ui_msg_component_path(real));
        }
        _ui_record_device_focus(real);
        if (changed != 0) {
            _ui_attr_modify(device, uiattr::k_ProgFocusChange, 0, 0);
        }
        return result;
    }
    _ui_swap_deferred_focus(real, real == earlier ? earlier_flag : changed, nullptr);
    _ui_attr_modify(device, uiattr::k_ProgFocusChange, 0, 0);
    return 0;
}

DBHandle _ui_next_focus_candidate(DBHandle component, int forward) {
    return NextFocusCandidate(component, forward != 0);
}

int _ui_focus_move(DBHandle component, int forward, int from_key) {
    return FocusMove(component, forward != 0, from_key != 0);
}

int _ui_focus_next_component(DBHandle component) {
    return FocusMove(component, true, false);
}

int _ui_focus_previous_component(DBHandle component) {
    return FocusMove(component, false, false);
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
    return _ui_attr_int_or(key, attribute, 0);
}

// An owner dialog blocks the owned one while it is managed and blocked itself.
int StateOfOwner(DBHandle dialog) {
    const auto owner = DBHandle(uint32_t(_ui_attr_int_or_kept(dialog, uiattr::k_OwnerID, 0)));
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

DBHandle _ui_krn_blocking_dialog() {
    DBHandle top = DB_NULL_HANDLE;
    return blocking_dialog_hook != nullptr && blocking_dialog_hook(&top) == 0 ? top : DB_NULL_HANDLE;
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
    const int style = _ui_attr_int_or_kept(device, uiattr::kDialogStyle, kModelessStyle);
    const int level = _ui_attr_int_or_kept(device, uiattr::k_BlockingLevel, 0);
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

DBHandle _ui_krn_revert_focus_target(DBHandle component) {
    if (_ui_krn_revert_focus_enabled() != 1) {
        return DB_NULL_HANDLE;
    }
    const char* name = DeviceText(_ui_krn_get_device_value(component), uiattr::kRevertDialogFocus);
    const DBHandle dialog = name != nullptr ? _ui_krn_global_device_hash_find(name) : DB_NULL_HANDLE;
    const DBHandle base = LiveKey(dialog) ? dialog : component;
    return DeviceChild(_ui_krn_get_device_value(base), uiattr::kRevertFocus);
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
