// Dialog and command actions on the action queue and the processing of one action or command. A
// component that holds a command for an action queues the command instead of the action; the command
// runs through the command layer between the pre- and post-command steps. An action with its trail
// flag writes its trail line before it runs.
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/availability.h"

#include "ui/events/ghost.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/action_queue.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/callback_steps.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/component_set_hooks.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/key_hooks.h"
#include "ui/kernel/menu_actions.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/notifiers.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/timers.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/bind.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kTakeFocusOnActionOp = 2137;
// For a real component with callbacks, actions under 128 reach the action notifiers as they are,
// while those from 128 up to UI_COMMAND_HOVER_ACTION also need the component to have the
// _ComponentFlags attribute.
constexpr int kFirstNotifiedUserAction = 128;

// One queued action of a component. It is made with new and deleted by ProcessDialogActionCb or
// DiscardDialogAction, whichever takes it off the queue. A nonzero `write` asks for the
// availability tests and the trail line before the callbacks run, `flush_deferred` remembers that
// menu lines were being held back when it was queued, and `traced` allows the callback messages
// and the closing ghost event.
struct DialogAction {
    DBHandle component;
    int32_t action;
    int32_t call_data;
    int32_t write;
    int32_t flush_deferred;
    int32_t traced;
};

// One level of the actions and commands being run. The three command pointers stay null for an
// action. The names are filled when first asked for, with a flag each, since an empty name is a
// valid cached result.
struct ActionRecord {
    DBHandle device;
    std::string device_name;
    bool device_named;
    DBHandle component;
    std::string component_name;
    bool component_named;
    void* command;
    void* palette;
    void* context;
    int action;
    int written;
    DBHandle parent_device;
};

// The innermost action is at the back. A callback that runs another action adds a level, so every
// push needs its pop. A push may move the records in memory, so a reference to one must not be
// used after it.
std::vector<ActionRecord> processing;

bool Live(DBHandle key) {
    return key != DB_NULL_HANDLE && db_key_is_valid(key);
}

int DialogActionType();

int ProcessDialogActionCb(int, void* data);

// Processes the action with the records of it that the component held when asked.
int ProcessActPrepost(DBHandle component, int action, int call_data, int with_steps, int traced, int written,
                      std::vector<ui_action_record>& snapshot);

void DiscardDialogAction(int, void* data) {
    auto* entry = static_cast<DialogAction*>(data);
    // The undo needs a live component; the entry itself is freed in either case.
    if (Live(entry->component)) {
        _ui_krn_undo_callback(entry->component, entry->action);
    }
    delete entry;
}

int DialogActionType() {
    // Registered on the first call and kept, so the number tested by the queue visitors is the one
    // the entries were queued with.
    static const int type =
        aq_register_action_type("UI_DIALOG_ACTION", ProcessDialogActionCb, DiscardDialogAction);
    return type;
}

// Releases a command entry that leaves the queue without running: its own discard function first,
// while the command pointer can still be read from the entry, then the value, then the entry. An
// entry that does run is released by _ui_krn_process_cmd_action instead.
void DiscardCommandAction(int, void* data) {
    auto* entry = static_cast<ui_krn_command_entry*>(data);
    if (entry->discard != nullptr) {
        entry->discard(entry->command, entry->discard_data);
    }
    uicmd_free_value(&entry->value);
    delete entry;
}

int ProcessCmdActionCb(int type, void* data) {
    return _ui_krn_process_cmd_action(type, data);
}

int CommandActionType() {
    static const int type = aq_register_action_type("UI_CMD_ACTION", ProcessCmdActionCb, DiscardCommandAction);
    return type;
}

// The component's trail flag for the action: its bit of _TrailActionList.
int TrailFlag(DBHandle component, int action) {
    const int bit = _ui_krn_class_trail_bit(_ui_krn_get_class_id(component), action);
    // Actions without a usable bit count as not recorded. The test also keeps the shift below
    // within the range of the list.
    if (bit < 0 || bit >= UI_MAX_CLASS_ACTIONS) {
        return 0;
    }
    return int((_ui_krn_get_action_bits(component, uiattr::k_TrailActionList) >> bit) & 1u);
}

bool TakesFocus(DBHandle component, int action) {
    return _ui_krn_take_focus_on_action(component, action, "_ui_krn_callback_regardless") != 0;
}

// The component's answer to whether the action takes the focus: 1 or 0, -1 when the operation failed.
int TakeFocusAnswer(DBHandle component, int action) {
    // Starting at 1 means that an operation that succeeds without writing an answer counts as a
    // yes.
    int answer = 1;
    intptr_t words[] = {action, reinterpret_cast<intptr_t>(&answer), 0};
    ui_krn_args arguments(words);
    if (_ui_krn_do_operation_args(component, kTakeFocusOnActionOp, &arguments) == -1) {
        return -1;
    }
    return answer != 0 ? 1 : 0;
}

void NotifyFocusComponent(DBHandle component) {
    // A played trail moves no real focus: the acting dialog's own focus component is the one to tell.
    const DBHandle focus =
        _ui_trail_playback_active() != 0 ? _ui_device_focus_component(component) : _ui_get_focus_component();
    if (!Live(focus)) {
        return;
    }
    if (focus != component) {
        _ui_krn_action_notify(focus);
    }
    // A copy of a sub-component holds the focus for its source, whose resource it shows: the source
    // hears of the action too, unless the action is its own or that of another copy of it.
    const DBHandle source = _ui_krn_get_sub_comp_copy(focus);
    if (source == DB_NULL_HANDLE || source == 0 || source == focus || source == component || !Live(source)) {
        return;
    }
    const bool shared = Live(component) && _ui_attr_retrieve_int(source, uiattr::k_ResourceId) ==
                                               _ui_attr_retrieve_int(component, uiattr::k_ResourceId);
    if (!shared) {
        _ui_krn_action_notify(source);
    }
}

// A component whose action takes the focus gets it, unless it holds it already, cannot take it or
// lies in a menu, whose panes keep the focus where it was.
void FocusActingComponent(DBHandle component) {
    if (_ui_krn_get_focus(component) != component && _ui_krn_is_focusable(component) == 1 &&
        _ui_krn_in_menu(component, nullptr) == 0) {
        _ui_update_focus(component);
    }
}

// Focus, help, pointer-tracking and trail events leave a keyboard macro being entered alone.
bool KeepsKeyboardMacro(int action) {
    static constexpr int kKept[] = {12, 31, 32, 34, 39, 40, 43, 44, 45, 46, 47, 48, 49, 63,
                                    64, 68, 73, 77, 78, 79, 81, 82, 86, 87, 88, 89, 90, 91};
    for (const int kept : kKept) {
        if (kept == action) {
            return true;
        }
    }
    return false;
}

// Tests whether the action may go on and writes its trail line. -1 stops it: dead component, no
// device, unavailable or blocked. 0 lets it go on, which includes the cases where no line is due,
// and a failed trail write is reported but does not stop it either.
int ProcessDialogAction(DBHandle component, int action, int already_checked, int flush_deferred) {
    if (!Live(component)) {
        _ui_msg_info(UI_MSG_INTERNAL, "Discarded action (%d) for invalid component", action);
        return -1;
    }
    const DBHandle device = _ui_krn_get_real_device(component);
    if (device == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error getting device for component: %s", "process_dialog_action",
                      _ui_msg_component_path(component));
        return -1;
    }
    // This comes before the tests, so the held-back lines are written even when the action itself
    // is then ignored.
    if (flush_deferred != 0) {
        // The menu's kept-back lines come before this one.
        _ui_krn_output_deferred_menu_actions();
    }
    // A failed question tests neither availability nor blocking.
    if (already_checked == 0 && TakeFocusAnswer(component, action) == 1) {
        if (_ui_krn_is_active(component) == 0) {
            _ui_msg_info(UI_MSG_INTERNAL, "%s - component: ignoring action %d for unavailable component: %s",
                         "process_dialog_action", action, _ui_msg_component_path(component));
            return -1;
        }
        // Blocked, or a blocking stack that cannot be read (-1 has the bit too).
        if (_ui_krn_get_class_id(device) == UI_CLASS_DIALOG && (_ui_dlg_can_get_user_input(device) & 2) != 0) {
            _ui_msg_info(UI_MSG_INTERNAL, "%s - component: ignoring action %d for blocked component: %s",
                         "process_dialog_action", action, _ui_msg_component_path(component));
            return -1;
        }
    }
    if (_ui_krn_is_virtual(component)) {
        return 0;
    }
    // A working device (DialogStyle 6) records nothing of its own actions.
    if (_ui_attr_int_or_kept(device, uiattr::kDialogStyle, -1) == 6 || TrailFlag(component, action) != 1) {
        return 0;
    }
    if (_ui_trail_write_action(component, action) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error writing action: %d, to trail, for component: %s",
                      "process_dialog_action", action, _ui_msg_component_path(component));
    }
    return 0;
}

void PushRecord(DBHandle device, DBHandle component, int action, int written) {
    // A record without a device takes over the parent of the level beneath it. If the top has
    // parent D, pushing a null device gives a record whose device is null and whose parent is D;
    // on an empty stack the parent is null as well.
    const DBHandle parent = device != DB_NULL_HANDLE ? device
                            : processing.empty()     ? DB_NULL_HANDLE
                                                     : processing.back().parent_device;
    processing.push_back(
        {device, {}, false, component, {}, false, nullptr, nullptr, nullptr, action, written, parent});
}

void PopRecord() {
    if (processing.empty()) {
        return;
    }
    processing.pop_back();
    if (processing.empty()) {
        return;
    }
    ActionRecord& top = processing.back();
    // The parent of the level that is now on top may have been destroyed by what just ran. It
    // falls back to the level's own device, then to the parent of the level below, then to null,
    // by the same order PushRecord uses.
    if (!Live(top.parent_device)) {
        top.parent_device = top.device != DB_NULL_HANDLE ? top.device
                            : processing.size() > 1      ? processing[processing.size() - 2].parent_device
                                                         : DB_NULL_HANDLE;
    }
}

// Drops the later snapshot records whose function left the component's list.
void RecheckSnapshot(DBHandle component, int action, std::vector<ui_action_record>& snapshot, size_t from) {
    // Only the function is compared, not its data words. With A, B, C in the snapshot and A
    // removing B, `from` is 1, the kept list is A, C, and the loop in CallRecords goes on with C.
    // A function added meanwhile is not picked up; it is first called when the action is next
    // processed.
    std::vector<ui_action_record> current;
    ui_krn_action_records(component, action, current);
    std::vector<ui_action_record> kept(snapshot.begin(), snapshot.begin() + long(from));
    for (size_t i = from; i < snapshot.size(); ++i) {
        for (const ui_action_record& c : current) {
            if (c.function == snapshot[i].function) {
                kept.push_back(snapshot[i]);
                break;
            }
        }
    }
    snapshot.swap(kept);
}

// Calls the snapshot's functions in order. The component is passed by reference so that the caller
// sees it become null when a callback destroys it, and the remaining records are then dropped.
void CallRecords(DBHandle& component, int action, int pre_result, bool traced,
                 std::vector<ui_action_record>& snapshot) {
    const bool declared = _ui_krn_class_has_action(component, action);
    for (size_t i = 0; i < snapshot.size(); ++i) {
        const ui_action_record record = snapshot[i];
        // A pre-step result of 0 holds back the callbacks of actions the class declares; for an
        // action the class does not declare they are called all the same.
        if (record.function == nullptr || (pre_result == 0 && declared)) {
            continue;
        }
        // Looked up before the call and reused after it, so the entering and leaving messages come
        // as a pair.
        const char* name =
            traced && _ui_debug_functions_on() ? _ui_function_name_of(record.function) : nullptr;
        if (name != nullptr) {
            _ui_msg_info(UI_MSG_APPLICATION, "Entering %d callback %s()\n", action, name);
        }
        reinterpret_cast<ui_krn_action_fn>(record.function)(record.data1, record.data2);
        if (name != nullptr) {
            _ui_msg_info(UI_MSG_APPLICATION, "Leaving %d callback %s()\n", action, name);
        }
        if (!Live(component)) {
            component = DB_NULL_HANDLE;
            return;
        }
        // Rechecked after each call except the last, because a callback may remove one that has
        // not had its turn.
        if (i + 1 < snapshot.size()) {
            RecheckSnapshot(component, action, snapshot, i + 1);
        }
    }
}

// The command the component names for the action, when the command layer is there to run it.
uiCmdCommand* RunnableCommand(DBHandle component, int action) {
    const uicmd_hooks* hooks = _uicmd_get_hooks();
    return hooks != nullptr && hooks->execute_action != nullptr && Live(component)
               ? _ui_krn_comp_command(component, action)
               : nullptr;
}


int ProcessDialogActionCb(int, void* data) {
    // Copied and freed at once, so no return below has to release it and callbacks that change the
    // queue cannot affect the values used here.
    const DialogAction entry = *static_cast<DialogAction*>(data);
    delete static_cast<DialogAction*>(data);
    if (!Live(entry.component)) {
        _ui_msg_info(UI_MSG_INTERNAL, "Discarded action (%d) for invalid component", entry.action);
        return 1;
    }
    // The availability tests run at this point, not when the action was queued, so a component
    // that became unavailable in between has its action dropped. The return value is 1 all the
    // same, as the entry has been dealt with.
    if (entry.write != 0 &&
        ProcessDialogAction(entry.component, entry.action, 0, entry.flush_deferred) != 0) {
        return 1;
    }
    // The records read here are the ones processing calls: the list is read once.
    std::vector<ui_action_record> snapshot;
    ui_krn_action_records(entry.component, entry.action, snapshot);
    if (!snapshot.empty()) {
        return ProcessActPrepost(entry.component, entry.action, entry.call_data, 1, entry.traced, entry.write,
                                 snapshot);
    }
    // With no callbacks to run, the action still gets its pre- and post-action steps, but no level
    // on the stack.
    _ui_krn_pre_action(entry.component, entry.action);
    _ui_krn_post_action(entry.component, entry.action, 1);
    return 1;
}

DialogAction* NewEntry(DBHandle component, int action, int write, int traced) {
    // The third value, the call data, is 0 for queued actions. The deferred menu lines are looked
    // at now because the menu may have changed by the time the entry runs.
    return new DialogAction{component, action, 0, write, _ui_krn_deferred_menu_actions() > 0 ? 1 : 0, traced};
}

// A virtual component whose ModalOverride is absent or 1 runs its actions at once.
bool RunsAtOnce(DBHandle component) {
    return _ui_krn_is_virtual(component) && _ui_attr_int_or(component, uiattr::kModalOverride, 1) == 1;
}

// A null component or an action of 0 matches anything, so a query with both counts every queued
// dialog action.
struct CountQuery {
    DBHandle component;
    int action;
    int found;
};

int CountVisitor(int type, void* data, void* user_data) {
    auto* query = static_cast<CountQuery*>(user_data);
    const auto* entry = static_cast<const DialogAction*>(data);
    // The type is tested first: entries of other types hold a different structure, and their
    // fields must not be read as a DialogAction.
    if (type == DialogActionType() &&
        (query->component == DB_NULL_HANDLE || entry->component == query->component) &&
        (query->action == 0 || entry->action == query->action)) {
        ++query->found;
    }
    return 0;
}

int DiscardVisitor(int type, void* data, void* user_data) {
    const DBHandle device = *static_cast<const DBHandle*>(user_data);
    const auto* entry = static_cast<const DialogAction*>(data);
    if (type != DialogActionType()) {
        return 0;
    }
    // Picks the entries of the given device and also those whose component is dead, whatever
    // device they had. The dead ones are tested first, so the device lookup is made for live
    // components only.
    return !Live(entry->component) || _ui_krn_get_real_device(entry->component) == device ? 2 : 0;
}

} // namespace

int _ui_krn_get_trail_flag(DBHandle component, int action) {
    return TrailFlag(component, action);
}

int _ui_krn_set_trail_flag(DBHandle component, int action, int on) {
    const int bit = _ui_krn_class_trail_bit(_ui_krn_get_class_id(component), action);
    if (bit < 0 || bit >= UI_MAX_CLASS_ACTIONS) {
        return -1;
    }
    // With bit 3 the mask is 8: a list of 5 becomes 13 when switched on, and 13 goes back to 5
    // when switched off. The other bits are written back as they were read.
    const uint64_t mask = uint64_t(1) << bit;
    const uint64_t bits = _ui_krn_get_action_bits(component, uiattr::k_TrailActionList);
    return _ui_krn_set_action_bits(component, uiattr::k_TrailActionList, on != 0 ? bits | mask : bits & ~mask);
}

// Gives up a keyboard macro being entered when another action comes in. A high priority action
// does so only if the live component has it set or records it in the trail; an action of lower
// priority does so in any case, apart from the kept list.
extern "C" void _ui_krn_keyboard_macro_rule(DBHandle component, int action) {
    if (_ui_krn_key_macro_input() == 0 || KeepsKeyboardMacro(action)) {
        return;
    }
    if (_ui_krn_action_priority(component, action) != kUiActionPriorityHigh ||
        (Live(component) &&
         (_ui_krn_action_is_set(component, action) == 1 || TrailFlag(component, action) == 1))) {
        _ui_krn_key_macro_clear();
    }
}

extern "C" void _ui_krn_notify_focus_of_action(DBHandle component) {
    NotifyFocusComponent(component);
}

// Mirrors _ui_krn_post_action: callback step, component set, ghost event here, and the ghost event
// first there. The ghost pair thus lies closest around the callbacks. The result is that of the
// pre-callback step alone.
extern "C" int _ui_krn_pre_action(DBHandle component, int action) {
    const int result = _ui_krn_pre_callback(component, action);
    if (const ui_krn_component_set_hooks* sets = _ui_krn_component_set_hooks_for(component)) {
        sets->pre_action(component, action);
    }
    _ui_ghost_event(UI_GHOST_BEGIN, component, action);
    return result;
}

extern "C" int _ui_krn_post_action(DBHandle component, int action, int result) {
    _ui_ghost_event(UI_GHOST_END, component, action);
    const int status = _ui_krn_post_callback(component, action, result);
    if (const ui_krn_component_set_hooks* sets = _ui_krn_component_set_hooks_for(component)) {
        sets->post_action(component, action, result);
    }
    return status;
}

extern "C" int _ui_krn_callback(DBHandle component, int action) {
    // In tutorial mode the trail shows each action; a real component's own raises would repeat it.
    if (Live(component) && !_ui_krn_is_virtual(component) && _ui_trail_tutorial_mode() != 0) {
        return 0;
    }
    return _ui_krn_callback_regardless(component, action, nullptr, nullptr, nullptr, 0);
}

extern "C" int _ui_krn_take_focus_on_action(DBHandle component, int action, const char* caller) {
    const int answer = TakeFocusAnswer(component, action);
    // A failed question is reported and counts as a yes here. ProcessDialogAction asks
    // TakeFocusAnswer directly, where the same failure skips its tests.
    if (answer == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error doing %s for component %s", caller, "ui_take_focus_on_action_Op",
                      _ui_msg_component_path(component));
        return 1;
    }
    return answer;
}

extern "C" int _ui_krn_callback_with_data(DBHandle component, int action, int immediate) {
    return _ui_krn_callback_regardless(component, action, nullptr, nullptr, nullptr, immediate);
}

extern "C" int _ui_trail_execute_action(DBHandle component, int action, void* context, void* command,
                                        void* value) {
    return _ui_krn_callback_regardless(component, action, context, command, value, 0);
}

namespace {

uiCmdPaletteId StoredPaletteOf(DBHandle component) {
    // The palette number is stored as a pointer-sized word. 0 stands for no palette throughout the
    // lookups below.
    return _ui_krn_has_attr(component, uiattr::k_PaletteID) == 1
               ? uiCmdPaletteId(reinterpret_cast<uintptr_t>(_ui_attr_retrieve_ptr(component, uiattr::k_PaletteID)))
               : 0;
}

void* PaletteContext(uiCmdPaletteId palette) {
    const uicmd_hooks* hooks = _uicmd_get_hooks();
    return palette != 0 && hooks != nullptr && hooks->palette_context != nullptr ? hooks->palette_context(palette)
                                                                                  : nullptr;
}

// The context a component's commands run in: its palette's, else the one the program's hook names for
// its device, else its device's palette's.
void* FindContextFor(DBHandle component) {
    if (void* context = PaletteContext(StoredPaletteOf(component))) {
        return context;
    }
    const DBHandle device = _ui_krn_get_real_device(component);
    if (const ui_krn_find_context_fn hook = _ui_krn_find_context_hook()) {
        const char* name = device != DB_NULL_HANDLE ? db_key_name(device) : nullptr;
        if (void* context = name != nullptr ? hook(name) : nullptr) {
            return context;
        }
    }
    return device != DB_NULL_HANDLE ? PaletteContext(StoredPaletteOf(device)) : nullptr;
}

const char* ContextName(const void* context) {
    const uicmd_hooks* hooks = _uicmd_get_hooks();
    return context != nullptr && hooks != nullptr && hooks->context_name != nullptr ? hooks->context_name(context)
                                                                                    : nullptr;
}

uiCmdPaletteId BuiltInFindPalette(void* context, uiCmdCommand* command) {
    const uicmd_hooks* hooks = _uicmd_get_hooks();
    return context != nullptr && hooks != nullptr && hooks->find_palette != nullptr
               ? hooks->find_palette(context, command)
               : 0;
}

// The palette the command runs in: the one the finder gives for the context; without a context (and
// nothing from an application's finder) the component's own palette (or its device's), else the
// default one.
uiCmdPaletteId FindPalette(void* context, uiCmdCommand* command, DBHandle component) {
    if (context != nullptr || _dui_find_palette_func() != BuiltInFindPalette) {
        const uiCmdPaletteId found = _dui_find_palette_hook(context, command);
        // With a context the finder's answer is final, even when it is 0, and PushCommandEntry
        // then reports the missing palette. Without one, a 0 moves on to the palettes of the
        // component and its device.
        if (found != 0 || context != nullptr) {
            return found;
        }
    }
    uiCmdPaletteId palette = Live(component) ? StoredPaletteOf(component) : 0;
    if (palette == 0 && Live(component)) {
        const DBHandle device = _ui_krn_get_device_value(component);
        palette = device != DB_NULL_HANDLE ? StoredPaletteOf(device) : 0;
    }
    return palette != 0 ? palette : _uicmd_default_palette();
}

// Resolves context and palette and queues the command with its own copy of the value. For a live,
// real component the context argument is ignored and looked up from the component; other callers
// have theirs used as given.
int PushCommandEntry(uiCmdCommand* command, void* context, const uiCmdValue* value, DBHandle component, int action,
                     int write) {
    const bool real = Live(component) && !_ui_krn_is_virtual(component);
    if (real) {
        context = FindContextFor(component);
        // Only reported: the command goes on with a null context, for which FindPalette can still
        // answer from the component, its device or the default.
        if (context == nullptr && _ui_krn_find_context_hook() != nullptr) {
            _ui_msg_info(UI_MSG_INTERNAL, "%s - Failed to find context for command '%s' on component '%s'",
                         "_ui_krn_callback_regardless", command->name, _ui_msg_component_path(component));
        }
    }
    const uiCmdPaletteId palette = FindPalette(context, command, component);
    // The entry is not made yet, so this return has nothing to free.
    if (palette == 0) {
        const char* name = ContextName(context);
        _ui_msg_error(UI_MSG_USER | UI_MSG_API, "%s : No palette found for command '%s' in context '%s'",
                      "Invalid trail file line", command->name, name != nullptr ? name : "<NULL>");
        return -1;
    }
    auto* entry = new ui_krn_command_entry{command, palette, context, {}, 0, nullptr, component, action, 0, write,
                                           _ui_krn_deferred_menu_actions() > 0 ? 1 : 0, -1};
    // The value is initialised before anything is copied into it. The entry then holds its own
    // value, so the caller frees its own, as _ui_krn_callback_regardless does right after this
    // returns.
    uicmd_init_value(&entry->value, UI_CMD_VAL_NONE);
    if (value != nullptr) {
        uicmd_copy_value(&entry->value, value);
    }
    aq_enqueue_action(CommandActionType(), entry);
    return 0;
}

} // namespace

extern "C" ui_find_palette_fn _dui_find_palette_func() {
    // The lookup is made once and its result kept. Since the built-in finder takes the place of a
    // missing one, the pointer is never null, and FindPalette can compare it with
    // BuiltInFindPalette to learn whether an application supplied its own.
    static const ui_find_palette_fn finder = [] {
        const auto bound = ozm_bound_or_null<ui_find_palette_fn>("_dui_find_palette");
        return bound != nullptr ? bound : BuiltInFindPalette;
    }();
    return finder;
}

extern "C" uiCmdPaletteId _dui_find_palette_hook(void* context, uiCmdCommand* command) {
    return _dui_find_palette_func()(context, command);
}

// Entry point for raising an action. It decides between a command entry, a dialog entry and
// running at once. The context, command and value arguments count only when the component is null;
// with a component, the command comes from what the component holds for the action and the value
// from the component itself.
extern "C" int _ui_krn_callback_regardless(DBHandle component, int action, void* context, void* command_word,
                                           void* value_word, int immediate) {
    const bool trail_output = _ui_trail_output_on() != 0;
    // Runs before every return below, so an action that is ignored in the end can still clear a
    // macro.
    _ui_krn_keyboard_macro_rule(component, action);
    auto* command = static_cast<uiCmdCommand*>(command_word);
    if (component == DB_NULL_HANDLE) {
        if (command == nullptr) {
            // Without a command an action for no component has nothing to run.
            return 0;
        }
        return PushCommandEntry(command, context != nullptr ? context : _ui_krn_default_context(),
                                static_cast<const uiCmdValue*>(value_word), DB_NULL_HANDLE, action,
                                trail_output ? 1 : 0);
    }
    if (!_ui_krn_is_virtual(component)) {
        NotifyFocusComponent(component);
        // Asked once, before the command branch, since both the command and the plain action use
        // the answer.
        const bool takes_focus = TakesFocus(component, action);
        if (uiCmdCommand* held = RunnableCommand(component, action)) {
            // Owned by this block: initialised before it is filled and freed on the single way
            // out, whether or not the command was queued.
            uiCmdValue value;
            uicmd_init_value(&value, UI_CMD_VAL_NONE);
            int result = 0;
            if (_uicmd_command_get_component_value(held, component, &value) != 0) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s - error getting command value for comopnent <%s>",
                              "_ui_krn_callback_regardless", _ui_msg_component_path(component));
                result = -1;
            }
            // The focus moves even when the value could not be read and the command is not queued.
            if (takes_focus) {
                FocusActingComponent(component);
            }
            if (result == 0) {
                result = PushCommandEntry(held, nullptr, &value, component, action, trail_output ? 1 : 0);
            }
            uicmd_free_value(&value);
            return result;
        }
        // Actions that do not take the focus go on for an unavailable component too.
        if (takes_focus && _ui_krn_is_active(component) == 0) {
            _ui_msg_info(UI_MSG_INTERNAL, "%s - component: ignoring action %d for unavailable component: %s",
                         "_ui_krn_callback_regardless", action, _ui_msg_component_path(component));
            // An ignored action decides the invisible pick mode at the latest.
            _ui_get_invisible_pick_mode();
            return 0;
        }
        if (takes_focus) {
            FocusActingComponent(component);
        }
    }
    // A component's own action line is written unless a command line of its stands for it.
    const bool line_of_its_own = _ui_krn_action_is_set(component, action) == 1 ||
                                 (!_ui_krn_is_virtual(component) &&
                                  (_ui_krn_comp_has_command(component, action) == 0 ||
                                   _ui_trail_command_output_on(component) != 1));
    const int write = trail_output && TrailFlag(component, action) == 1 && line_of_its_own ? 1 : 0;
    if (immediate == 1) {
        // `written` becomes 1 only when a line was due and ProcessDialogAction returned 0. It ends
        // up in the stack record, where _ui_krn_write_current_action refuses an action marked as
        // written.
        const int written = write == 1 && ProcessDialogAction(component, action, 0, 1) == 0 ? 1 : 0;
        _ui_krn_process_act_prepost(component, action, 0, 0, 0, written);
        return 0;
    }
    return _ui_krn_push_action(component, action, write, 0);
}

// Queues an action only if something has to happen later: a trail line, a callback or a popup
// ancestor. Otherwise the pre- and post-action steps run here and the queue stays untouched. It
// returns 0 in every case, also after reporting that the action could not be looked up.
extern "C" int _ui_krn_push_action(DBHandle component, int action, int write, int traced) {
    if (RunsAtOnce(component)) {
        _ui_krn_process_act_prepost(component, action, 0, 0, traced, write);
        return 0;
    }
    const int set = _ui_krn_action_is_set(component, action);
    if (set == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error determining if action <%d> set for component <%s>",
                      "_ui_krn_push_action", action, _ui_msg_component_path(component));
        return 0;
    }
    if (write != 0 || set == 1 || _ui_krn_has_popup_ancestor(component)) {
        aq_enqueue_action(DialogActionType(), NewEntry(component, action, write, traced));
        return 0;
    }
    _ui_krn_pre_action(component, action);
    _ui_krn_post_action(component, action, 1);
    return 0;
}

extern "C" int _ui_krn_push_action_simple(DBHandle component, int action) {
    return _ui_krn_push_action(component, action, 0, 0);
}

// Unlike _ui_krn_push_action, this queues the action without asking whether it is set, and hands
// it to aq_insert_action instead of aq_enqueue_action.
extern "C" int _ui_krn_insert_action(DBHandle component, int action, int write) {
    if (RunsAtOnce(component)) {
        _ui_krn_process_act_prepost(component, action, 0, 0, 0, write);
        return 0;
    }
    aq_insert_action(DialogActionType(), NewEntry(component, action, write, 0));
    return 0;
}

extern "C" int _ui_krn_process_action(DBHandle component, int action) {
    // The trail flag is passed as `written`, so a flagged action run this way counts as recorded
    // although no line is written here.
    return _ui_krn_process_act_prepost(component, action, 0, 0, 0, TrailFlag(component, action));
}

extern "C" int _ui_krn_process_act_prepost(DBHandle component, int action, int call_data, int with_steps,
                                           int traced, int written) {
    // Reads the callbacks now. ProcessDialogActionCb has read them already and calls
    // ProcessActPrepost directly, which spares a second read.
    std::vector<ui_action_record> snapshot;
    ui_krn_action_records(component, action, snapshot);
    return ProcessActPrepost(component, action, call_data, with_steps, traced, written, snapshot);
}

namespace {

// Runs one action: stack level, notifiers, pre step, callbacks, post step, then the stack level
// off again. Anything called on the way may destroy the component or its device, so both are
// tested again after each stage, and null from then on means gone. Without a device nothing is run
// and the result is 1.
int ProcessActPrepost(DBHandle component, int action, int call_data, int with_steps, int traced, int written,
                      std::vector<ui_action_record>& snapshot) {
    DBHandle device = _ui_krn_get_real_device(component);
    if (device == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get device of component: %s",
                      "_ui_krn_process_act_prepost", _ui_msg_component_path(component));
        return 1;
    }
    // Remembered because the snapshot can shrink while the callbacks run. The pushes here and the
    // pops near the end must depend on the same answer, or the stack would get out of step.
    const bool any = !snapshot.empty();
    if (any) {
        PushRecord(device, component, action, written);
        _ui_krn_push_retrieve_frame();
    }
    const bool is_virtual = _ui_krn_is_virtual(component);
    int result = 1;
    int flags = 0;
    if (is_virtual) {
        _ui_krn_pre_action(component, action);
    } else {
        if (any && action < UI_COMMAND_HOVER_ACTION &&
            (action < kFirstNotifiedUserAction ||
             _ui_krn_has_attr(component, uiattr::k_ComponentFlags) == 1)) {
            _ui_krn_call_action_notifiers(action);
            _ui_krn_global_call_action(UI_UPDATE_ACTION);
        }
        // The notifiers may have destroyed the component. A result of 0 then reaches the post step
        // and skips the deferred focus at the end.
        if (!Live(component)) {
            component = DB_NULL_HANDLE;
            result = 0;
        } else if (with_steps != 0) {
            // `flags` is filled by the pre step and handed back unchanged to the post step.
            // Without steps only the ghost events mark the start and end of the action.
            result = _ui_pre_CB_func(component, device, action, call_data, &flags);
        } else {
            _ui_ghost_event(UI_GHOST_BEGIN, component, action);
        }
    }
    if (Live(component) && any) {
        // The usage trace counts the actions the class declares and a trail would show.
        if (!is_virtual && _ui_krn_class_has_action(component, action) &&
            (traced != 0 || _ui_krn_class_trail_bit(_ui_krn_get_class_id(component), action) != 255)) {
            _ui_trace_activity(UI_ACTIVITY_ACTION, _ui_msg_component_path(component));
        }
        CallRecords(component, action, result, traced != 0, snapshot);
    }
    if (is_virtual) {
        if (Live(component)) {
            _ui_krn_post_action(component, action, 1);
        }
    } else {
        // A component is not used once its device has gone, so both are cleared together; the next
        // test covers a component that died alone.
        if (!Live(device)) {
            device = DB_NULL_HANDLE;
            component = DB_NULL_HANDLE;
        }
        if (!Live(component)) {
            component = DB_NULL_HANDLE;
        }
        // The post step runs even with a null component, which lets it finish what the pre step
        // began. The ghost event, by contrast, needs a live one.
        if (with_steps != 0) {
            _ui_post_CB_func(component, device, action, call_data, result, flags);
        } else if (component != DB_NULL_HANDLE) {
            _ui_ghost_event(UI_GHOST_END, component, action);
        }
        if (traced != 0 && component != DB_NULL_HANDLE) {
            _ui_ghost_event(UI_GHOST_PERFORM, component, action);
        }
    }
    if (any) {
        _ui_krn_pop_retrieve_frame();
        PopRecord();
    }
    if (with_steps != 0) {
        _ui_end_callback_processing();
    }
    // A focus change the callbacks asked for while the dialog was busy takes effect now.
    if (result != 0) {
        _ui_apply_deferred_focus();
    }
    return result;
}

} // namespace

// Processes the next entry of the queue: 0 when it is empty. For entries of other types the
// handler's result is ignored and 1 returned; for dialog and command entries the result is passed
// on, and a 0 also leaves out the deferred focus and the palette update.
extern "C" int _ui_krn_process_queued_action(void) {
    const int type = aq_peek_type();
    if (type < 0) {
        return 0;
    }
    if (type != DialogActionType() && type != CommandActionType()) {
        aq_process_next();
        _ui_apply_deferred_focus();
        _ui_krn_set_palette_auto_update(1);
        return 1;
    }
    const int result = aq_process_next();
    if (result != 0) {
        _ui_apply_deferred_focus();
        _ui_krn_set_palette_auto_update(1);
    }
    return result;
}

extern "C" int _ui_krn_actions_pending(void) {
    return aq_queue_length();
}

extern "C" int _ui_krn_action_priority(DBHandle component, int action) {
    static constexpr int kAlwaysHigh[] = {6,  9,  12, 25, 26, 27, 31, 32, 39, 40, 44, 54, 66,
                                          68, 70, 78, 79, 81, 82, 86, 87, 88, 89, 90, 91};
    // The list as bits, tested once an action.
    static constexpr std::array<uint64_t, 2> kAlwaysHighBits = [] {
        std::array<uint64_t, 2> bits{};
        for (int id : kAlwaysHigh) {
            bits[size_t(id) / 64] |= uint64_t(1) << (id % 64);
        }
        return bits;
    }();
    // The tests that need no component come first, so these actions are high priority even for a
    // null or dead one. Any other action of a dead component gets 0.
    if (action >= UI_COMMAND_HOVER_ACTION) {
        return kUiActionPriorityHigh;
    }
    if (action >= 0 && action < 128 && ((kAlwaysHighBits[size_t(action) / 64] >> (action % 64)) & 1) != 0) {
        return kUiActionPriorityHigh;
    }
    if (!Live(component)) {
        return 0;
    }
    const int class_id = _ui_krn_get_class_id(component);
    if ((class_id == UI_CLASS_TEXT_AREA && action == UI_ARM_ACTION) ||
        (class_id == UI_CLASS_DIALOG && action == UI_ACTIVATE_ACTION) ||
        ((class_id == UI_CLASS_MENU_PANE || class_id == UI_CLASS_CASCADE_BUTTON) &&
         action == UI_CLOSE_ACTION) ||
        (class_id == UI_CLASS_DESKTOP && action == UI_TRAIL_ACTION)) {
        return kUiActionPriorityHigh;
    }
    const DBHandle device = _ui_krn_get_real_device(component);
    if (device == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error getting device for component: %s",
                      "_ui_krn_action_priority", _ui_msg_component_path(component));
        return kUiActionPriorityHigh;
    }
    int32_t style = 0;
    // When the device or its style cannot be read the answer is high priority rather than 0.
    if (!_ui_attr_read_int(device, uiattr::kDialogStyle, &style)) {
        return kUiActionPriorityHigh;
    }
    const int modal_override = _ui_attr_int_or(component, uiattr::kModalOverride, 0);
    // The result is 0 only when both conditions hold. Style 0 with no override gives 0; style 1
    // with no override is high; style 1 with override 4 gives 0, as 4 satisfies both; style 0 with
    // override 1 is high.
    const bool blocking_style = style == 0 || style == 2 || style == 3 || style == 6 || modal_override == 4;
    const bool plain_override = modal_override == 0 || modal_override == 2 || modal_override == 4;
    return blocking_style && plain_override ? 0 : kUiActionPriorityHigh;
}

// Each output may be null if the caller does not want it. With nothing being processed the others
// are set to null or 0 and the result is -1, so they are never left unset.
extern "C" int _ui_krn_current_action(DBHandle* device, DBHandle* component, void** command, void** palette,
                                      void** context, int* action) {
    const ActionRecord* top = processing.empty() ? nullptr : &processing.back();
    if (device != nullptr) {
        *device = top != nullptr ? top->device : DB_NULL_HANDLE;
    }
    if (component != nullptr) {
        *component = top != nullptr ? top->component : DB_NULL_HANDLE;
    }
    if (command != nullptr) {
        *command = top != nullptr ? top->command : nullptr;
    }
    if (palette != nullptr) {
        *palette = top != nullptr ? top->palette : nullptr;
    }
    if (context != nullptr) {
        *context = top != nullptr ? top->context : nullptr;
    }
    if (action != nullptr) {
        *action = top != nullptr ? top->action : 0;
    }
    return top != nullptr ? 0 : -1;
}

extern "C" DBHandle _ui_krn_current_action_device(void) {
    return processing.empty() ? DB_NULL_HANDLE : processing.back().device;
}

namespace {

// The cached copy of the record's name for the key; null for none.
const char* CachedName(DBHandle key, std::string& name, bool& named) {
    // The key is tested on each call, so a name is not given out once its device or component is
    // gone, even if it is cached. The pointer returned points into the stack record and must not
    // be kept past the next push or pop.
    if (key == DB_NULL_HANDLE || !db_key_is_valid(key)) {
        return nullptr;
    }
    if (!named) {
        const char* text = db_key_name(key);
        name = text != nullptr ? text : "";
        // Set after the first lookup, whatever it gave: later calls return the same text even if
        // the key has been renamed since.
        named = true;
    }
    return name.c_str();
}

} // namespace

extern "C" const char* _ui_krn_current_action_device_name(void) {
    if (processing.empty()) {
        return nullptr;
    }
    ActionRecord& top = processing.back();
    return CachedName(top.device, top.device_name, top.device_named);
}

extern "C" const char* _ui_krn_current_action_component_name(void) {
    if (processing.empty()) {
        return nullptr;
    }
    ActionRecord& top = processing.back();
    return CachedName(top.component, top.component_name, top.component_named);
}

// Lets a callback have the line of its own action written after all. It refuses with -1 unless the
// innermost record is a plain action of exactly this live, real component, has not been written
// yet and has a trail bit in its class.
extern "C" int _ui_krn_write_current_action(DBHandle component) {
    if (processing.empty()) {
        return -1;
    }
    ActionRecord& top = processing.back();
    if (top.component != component || top.action == 0 || top.command != nullptr || !Live(component) ||
        _ui_krn_is_virtual(component) || top.written != 0 ||
        _ui_krn_class_trail_bit(_ui_krn_get_class_id(component), top.action) == 255) {
        return -1;
    }
    // Marked before anything else runs, so a second request for the same action is refused.
    top.written = 1;
    NotifyFocusComponent(component);
    return _ui_trail_write_action(component, top.action);
}

extern "C" int _ui_krn_current_action_written(void) {
    return processing.empty() ? -1 : processing.back().written;
}

// Changes the innermost level only. Levels pushed later without a device of their own inherit it,
// and PopRecord replaces it if the device has died.
extern "C" void _ui_krn_set_current_action_parent(DBHandle device) {
    if (!processing.empty()) {
        processing.back().parent_device = device;
    }
}

extern "C" DBHandle _ui_krn_current_action_parent(void) {
    return processing.empty() ? DB_NULL_HANDLE : processing.back().parent_device;
}

extern "C" void _ui_krn_push_action_record(DBHandle device, DBHandle component, int action) {
    PushRecord(device, component, action, 0);
}

// The pointers are added straight after the push, while the record is sure to be the last one. The
// caller has to match this with _ui_krn_pop_action_record, as for a plain action record.
extern "C" void _ui_krn_push_command_record(DBHandle device, DBHandle component, void* command, void* palette,
                                           void* context, int action) {
    PushRecord(device, component, action, 0);
    ActionRecord& top = processing.back();
    top.command = command;
    top.palette = palette;
    top.context = context;
}

extern "C" void _ui_krn_pop_action_record(void) {
    PopRecord();
}

extern "C" int _ui_krn_action_record_depth(void) {
    return int(processing.size());
}

// Looks at the next entry without taking it off the queue. Gives 1 only for a dialog action whose
// component is alive; after a 0 the outputs are unchanged.
extern "C" int _ui_krn_queued_dialog_action(DBHandle* component, int* action) {
    int type = -1;
    void* data = nullptr;
    if (aq_peek_action(&type, &data) == 0 || type != DialogActionType()) {
        return 0;
    }
    const auto* entry = static_cast<const DialogAction*>(data);
    if (!Live(entry->component)) {
        return 0;
    }
    if (component != nullptr) {
        *component = entry->component;
    }
    if (action != nullptr) {
        *action = entry->action;
    }
    return 1;
}

extern "C" int _ui_krn_queued_action_write_flag(void) {
    int type = -1;
    void* data = nullptr;
    if (aq_peek_action(&type, &data) == 0 || (type != DialogActionType() && type != CommandActionType())) {
        return -1;
    }
    // The type decides which structure the data is read as, since both kinds of entry carry a
    // write flag at their own place.
    return type == DialogActionType() ? static_cast<const DialogAction*>(data)->write
                                      : static_cast<const ui_krn_command_entry*>(data)->write;
}

// Counts dialog actions only. A component whose action is queued as a command is not found by
// this.
extern "C" int _ui_krn_count_queued_actions(DBHandle component, int action) {
    CountQuery query{component, action, 0};
    aq_for_each(CountVisitor, &query);
    return query.found;
}

extern "C" void _ui_krn_discard_device_actions(DBHandle device) {
    aq_for_each(DiscardVisitor, &device);
}

namespace {

struct CommandQuery {
    void* command;
    void* context;
    int found;
};

int CommandVisitor(int type, void* data, void* user_data) {
    auto* query = static_cast<CommandQuery*>(user_data);
    const auto* entry = static_cast<const ui_krn_command_entry*>(data);
    // Hover and later actions are passed over, so a command queued merely for one of them does not
    // count as queued. A null context in the query matches a command in any context.
    if (type != CommandActionType() || entry->action >= UI_COMMAND_HOVER_ACTION || entry->command != query->command ||
        (query->context != nullptr && entry->context != query->context)) {
        return 0;
    }
    query->found = 1;
    return 1;
}

// For a command that no component, palette or context places: the newest managed, mapped device of
// the context that can take input.
DBHandle InputDeviceOfContext(void* context) {
    DBHandle* list = nullptr;
    const int count = _ui_krn_get_device_list(&list);
    DBHandle found = DB_NULL_HANDLE;
    // Goes from the end of the list to the start and stops at the first match. A null list skips
    // the loop, and the list is freed below in any other case.
    for (int i = count - 1; list != nullptr && i >= 0; --i) {
        const DBHandle device = list[i];
        // A device without the Mapped attribute counts as mapped. The last test looks up the
        // device's own context, so a null `context` matches a device that has none.
        if (Live(device) && _ui_krn_is_managed(device) == 1 && _ui_attr_int_or(device, uiattr::kMapped, 1) != 0 &&
            _ui_dlg_can_get_user_input(device) == 0 && FindContextFor(device) == context) {
            found = device;
            break;
        }
    }
    if (list != nullptr) {
        freemem(list);
    }
    return found;
}

// A tool of a bar that a FlyOutButton copies shows as the button's item before its command runs.
void ShowInAutoCopyFlyOut(DBHandle component) {
    const DBHandle bar = _ui_krn_logical_parent(component);
    if (!Live(bar) || _ui_krn_get_class_id(bar) != UI_CLASS_TOOL_BAR) {
        return;
    }
    const DBHandle button = _ui_krn_logical_parent(bar);
    // Both parents must fit: a tool bar around the component and a FlyOutButton with AutoCopy
    // around the bar. For any other component nothing is changed.
    if (!Live(button) || _ui_krn_get_class_id(button) != UI_CLASS_FLYOUT_BUTTON ||
        _ui_attr_int_or(button, uiattr::kAutoCopy, 0) == 0) {
        return;
    }
    const std::string name = db_key_name(component) != nullptr ? db_key_name(component) : "";
    _ui_krn_class_modify(bar, uiattr::kItemVisible, name.c_str(), 0);
}

int LinkedComponent(uiCmdCommand*, _uiCmdComponent* link, void* user) {
    auto* linked = static_cast<std::vector<DBHandle>*>(user);
    // A component linked more than once is kept once, so its pre- and post-action steps in
    // _ui_krn_process_command run a single time per command.
    if (Live(link->component) && std::find(linked->begin(), linked->end(), link->component) == linked->end()) {
        linked->push_back(link->component);
    }
    return 1;
}

} // namespace

extern "C" int _ui_krn_command_is_queued(void* command, void* context) {
    CommandQuery query{command, context, 0};
    aq_for_each(CommandVisitor, &query);
    return query.found;
}

extern "C" int _ui_krn_queued_command_action(uiCmdCommand** command, uiCmdPaletteId* palette, void** context) {
    int type = -1;
    void* data = nullptr;
    if (aq_peek_action(&type, &data) == 0 || type != CommandActionType()) {
        return 0;
    }
    const auto* entry = static_cast<const ui_krn_command_entry*>(data);
    if (entry->action >= UI_COMMAND_HOVER_ACTION) {
        return 0;
    }
    if (command != nullptr) {
        *command = entry->command;
    }
    if (palette != nullptr) {
        *palette = entry->palette;
    }
    if (context != nullptr) {
        *context = entry->context;
    }
    return 1;
}

namespace {

// Writes the entry's trail line and runs its command; the result stays -1 when it was refused.
void RunCmdAction(ui_krn_command_entry& entry) {
    // The trail gets one of two lines. A command line is written when there is no live component
    // or command output is on for it; otherwise the component's action line goes through
    // ProcessDialogAction, which may refuse. A failed command line is only reported and the
    // command still runs.
    if (entry.write != 0) {
        if (!Live(entry.component) || _ui_trail_command_output_on(entry.component) == 1) {
            _ui_krn_discard_deferred_menu_actions();
            // The default context goes without saying: a line without one plays in it.
            const char* context = entry.context != _ui_krn_default_context() ? ContextName(entry.context) : nullptr;
            if (_ui_trail_record_command(context, entry.command, &entry.value, entry.action,
                                         Live(entry.component) ? entry.component : 0) != 0) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s - Failed to write command to trail file",
                              "_ui_krn_callback_regardless");
            }
        } else if (ProcessDialogAction(entry.component, entry.action, 0, entry.flush_deferred) != 0) {
            // Refused as unavailable or blocked: the command is ignored with its action.
            return;
        }
    }
    // Filled in after the trail line, which is written with the context the entry was queued with.
    if (entry.context == nullptr) {
        entry.context = PaletteContext(entry.palette);
    }
    const uicmd_hooks* hooks = _uicmd_get_hooks();
    if (hooks != nullptr && hooks->execute_action != nullptr) {
        hooks->execute_action(&entry);
    }
}

} // namespace

extern "C" int _ui_krn_process_cmd_action(int, void* data) {
    // A plain copy, so the value inside is now shared by both. The queued entry is deleted without
    // freeing it, and the copy's value is freed once below, also when the command was refused.
    ui_krn_command_entry entry = *static_cast<ui_krn_command_entry*>(data);
    delete static_cast<ui_krn_command_entry*>(data);
    RunCmdAction(entry);
    uicmd_free_value(&entry.value);
    return 1;
}

// Runs a command between its pre and post steps and leaves the outcome of the execute hook in
// entry->result. The return value tells something else: 0 when the pre step declined the command,
// 1 in all other cases, including an invalid palette, for which nothing is run.
extern "C" int _ui_krn_process_command(ui_krn_command_entry* entry) {
    const int priority = uicmd_cmd_get_priority(entry->command);
    if (_uicmd_palette_is_valid(entry->palette) != 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Cannot execute command, palette is invalid", "_ui_krn_process_command");
        return 1;
    }
    DBHandle component = Live(entry->component) ? entry->component : DB_NULL_HANDLE;
    int flags = 0;
    // This return comes before the record and the retrieve frame are pushed, so there is nothing
    // to take back.
    if (_ui_pre_command_func(entry->command, reinterpret_cast<void*>(uintptr_t(entry->palette)), entry->context,
                             &entry->value, entry->call_data, priority, component, &flags) == 0) {
        return 0;
    }
    const uicmd_hooks* hooks = _uicmd_get_hooks();
    DBHandle device = component != DB_NULL_HANDLE ? _ui_krn_get_real_device(component) : DB_NULL_HANDLE;
    // The device is searched from the nearest source outwards: the component's, the palette's, the
    // one the context hook names, and last an open device that can take input. Each step is tried
    // only if the one before gave no live device.
    if (!Live(device)) {
        device = _uicmd_palette_get_device(entry->palette);
    }
    if (!Live(device) && hooks != nullptr && hooks->context_device != nullptr) {
        device = hooks->context_device(entry->context);
    }
    if (!Live(device)) {
        device = InputDeviceOfContext(PaletteContext(entry->palette));
    }
    PushRecord(device, component, 0, entry->write);
    // The reference is used up before any other code runs, since a nested action could push a
    // record and move this one.
    ActionRecord& top = processing.back();
    top.command = entry->command;
    top.palette = reinterpret_cast<void*>(uintptr_t(entry->palette));
    top.context = entry->context;
    _ui_krn_push_retrieve_frame();
    if (component != DB_NULL_HANDLE) {
        _ui_trace_activity(UI_ACTIVITY_ACTION, _ui_msg_component_path(component));
    }
    _ui_trace_activity(UI_ACTIVITY_COMMAND, entry->command->name);
    _ui_krn_call_action_notifiers(0);
    _ui_krn_global_call_action(UI_UPDATE_ACTION);
    // The links are gathered before any component is touched, and the same list serves both loops,
    // so the post step goes to the components that had the pre step and are still alive.
    std::vector<DBHandle> linked;
    if (hooks != nullptr && hooks->enum_links != nullptr) {
        hooks->enum_links(entry->command, entry->palette, LinkedComponent, &linked);
    }
    for (const DBHandle each : linked) {
        // Tested for each component in turn, because the steps run for an earlier one may have
        // destroyed it.
        if (Live(each)) {
            ShowInAutoCopyFlyOut(each);
            _ui_krn_pre_action(each, _ui_krn_comp_command_action(each, entry->command));
        }
    }
    if (hooks != nullptr && hooks->execute != nullptr) {
        entry->result = hooks->execute(entry->command, entry->palette, entry->context, &entry->value);
    }
    // The command may have closed its own dialog. The post step then gets nulls instead of dead
    // handles, and a component is dropped together with its device.
    if (!Live(device)) {
        device = DB_NULL_HANDLE;
        component = DB_NULL_HANDLE;
    }
    if (!Live(component)) {
        component = DB_NULL_HANDLE;
    }
    _ui_post_command_func(priority, entry->call_data, component, device, flags);
    for (const DBHandle each : linked) {
        if (Live(each)) {
            _ui_krn_post_action(each, _ui_krn_comp_command_action(each, entry->command), 1);
        }
    }
    // Undone in reverse order of the pushes above. The deferred focus is applied last, when the
    // command is no longer on the stack.
    _ui_krn_pop_retrieve_frame();
    PopRecord();
    _ui_end_callback_processing();
    _ui_apply_deferred_focus();
    return 1;
}
