// The loop body, the event-driver table and the services around it: the non-blocking update, the
// flush slots, the working device and its stopping, the hooks bound by name and the message trace.
#include "ui/events/loop/loop.h"

#include "coretools/bind.h"
#include "coretools/dbg_err.h"
#include "platform/win/user.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/events/event_driver.h"
#include "ui/events/hidden_env.h"
#include "ui/events/loop/native_events.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/refresh.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/playback.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/main_thread.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/native.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/redraw_list.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

namespace win = plat::win;

constexpr int kRaiseDialogOp = 2009;
constexpr int kActivateDialogOp = 2010;
constexpr int kRestartAction = 130;
constexpr int kExitAction = 131;
constexpr int kNativeLevel = 2;
constexpr ui_hidden_name kTraceSwitch = ui_hide("UI_TRACE_MESSAGES");

// One event driver: its eight slots in their fixed order.
struct EventDriver {
    int (*wake)();
    int (*step)(const win::Msg* message, intptr_t, intptr_t, int* queued);
    int (*pending)();
    int (*set_working_device)(DBHandle device);
    int (*flush)();
    int (*watch_handle)(ui_watch_record* record, int add);
    int (*init)(void* host_step, int exit_message, char** command_line);
    int (*exit)();
};

int Zero() {
    return 0;
}
int MinusOne() {
    return -1;
}
int ZeroDevice(DBHandle) {
    return 0;
}
int MinusOneDevice(DBHandle) {
    return -1;
}
int MinusOneStep(const win::Msg*, intptr_t, intptr_t, int*) {
    return -1;
}
int MinusOneWatch(ui_watch_record*, int) {
    return -1;
}


// Start-up never calls the init slot, so the toolkit runs stand-alone; an application that runs it
// inside a host's message loop calls the native one (embedded mode).
const EventDriver kDrivers[] = {
    {nullptr, nullptr, Zero, ZeroDevice, _uisg_flush, nullptr, nullptr, nullptr},
    {MinusOne, MinusOneStep, Zero, MinusOneDevice, Zero, MinusOneWatch, nullptr, nullptr},
    {_uint_wake_event_loop, _uint_process_next_event, _uint_events_pending, _uint_set_working_device,
     _uint_flush_events, _uint_watch_handle, _uint_event_init, _uint_exit_event_loop},
    {MinusOne, MinusOneStep, Zero, MinusOneDevice, MinusOne, MinusOneWatch, nullptr, nullptr},
};

const EventDriver& Current() {
    const int level = _ui_sysdep_level();
    return kDrivers[level >= 0 && level < 4 ? level : 0];
}

const EventDriver& Native() {
    return kDrivers[kNativeLevel];
}

void DrainActions() {
    while (_ui_krn_actions_pending() > 0) {
        _ui_krn_process_queued_action();
    }
}

// The command layer brings every active or marked palette's components up to date.
void PaletteUpdate() {
    const uicmd_hooks* hooks = _uicmd_get_hooks();
    if (hooks != nullptr && hooks->update_interface != nullptr) {
        hooks->update_interface();
    }
}

void NativeStep() {
    Native().step(nullptr, 0, 0, nullptr);
}

void TrailStep() {
    if (_ui_krn_actions_pending() == 0 && _ui_trail_playback_active() != 0) {
        _ui_trail_play_step();
    }
}

using message_hook_fn = int (*)(win::Msg*);

// The function bound under the name, or null; each caller keeps its own answer.
message_hook_fn LookUp(const char* name) {
    return ozm_is_bound(name) ? reinterpret_cast<message_hook_fn>(ozm_call(name)) : nullptr;
}
using exit_device_fn = int (*)(DBHandle, int);

// The message ids of the trace switch, read once; empty switches tracing off.
const std::vector<unsigned long>& TracedMessages() {
    static const std::vector<unsigned long> ids = [] {
        std::vector<unsigned long> list;
        const char* text = _ui_getenv_hidden(kTraceSwitch);
        while (text != nullptr && *text != 0) {
            char* end = nullptr;
            const long id = std::strtol(text, &end, 0);
            if (end == text || id < 0) {
                break;
            }
            list.push_back(static_cast<unsigned long>(id));
            text = end;
        }
        std::sort(list.begin(), list.end());
        return list;
    }();
    return ids;
}

} // namespace

extern "C" int _uisg_flush(void) {
    _ui_redraw_list_flush_all();
    _ui_process_pending_raise();
    return 0;
}

extern "C" void _ui_process_pending_raise(void) {
    // The word holds 0 when nothing waits; key 0 is the store's root, never a dialog.
    const auto device = DBHandle(_ui_krn_exchange_state(intptr_t(DB_NULL_HANDLE)));
    if (device == 0 || db_key_is_valid(device) == 0) {
        return;
    }
    DBHandle target = device;
    const DBHandle blocking = _ui_which_blocking_dialog(device);
    _ui_krn_do_operation_v(device, kRaiseDialogOp);
    if (db_key_is_valid(blocking) != 0) {
        _ui_krn_do_operation_v(blocking, kRaiseDialogOp);
        target = blocking;
    }
    _ui_krn_do_operation_v(target, kActivateDialogOp);
}

extern "C" void _ui_run_event_loop(int level, const int* counter) {
    while (*counter == level) {
        DrainActions();
        if (*counter != level) {
            break;
        }
        _ui_apply_settings_refresh();
        _ui_redraw_list_flush_all();
        _ui_process_pending_raise();
        if (_ui_krn_palette_auto_update() != 0) {
            PaletteUpdate();
        }
        NativeStep();
        if (*counter != level) {
            break;
        }
        TrailStep();
    }
}

extern "C" void _ui_main_loop_body(void) {
    static const int kMainLevel = 0;
    _ui_run_event_loop(kMainLevel, &kMainLevel);
}

extern "C" void _ui_update(void) {
    // Held-back input is not worked through here: only colours and what the driver flushes move on.
    if (_ui_trail_playback_active() != 0 || _ui_modal_hook_active() != 0) {
        _ui_color_apply_changes();
        Current().flush();
        return;
    }
    // Without a display no events are ever pending: what other threads and callbacks queued runs here.
    if (_ui_sysdep_level() == 0) {
        _main_thread_call_callbacks();
    }
    DrainActions();
    while (Current().pending() != 0) {
        DrainActions();
        _ui_redraw_list_flush_all();
        _ui_process_pending_raise();
        if (_ui_krn_palette_auto_update() != 0) {
            PaletteUpdate();
        }
        NativeStep();
    }
}

extern "C" void _uint_flush(void) {
    Current().flush();
}

extern "C" void _ui_end_event_loop_hook(void) {
    if (Current().exit != nullptr) {
        Current().exit();
    }
}

extern "C" int _ui_set_working_device_hook(DBHandle device) {
    return Current().set_working_device(device);
}

extern "C" void _ui_forget_pending_focus(uint32_t) {
    // No pending focus is kept before the focus layer exists.
}

extern "C" int _uint_wake_event_loop(void) {
    _ui_event_wake();
    return 0;
}

extern "C" void _uint_main_thread_wake(void) {
    Native().wake();
}

namespace {
win::Hwnd flushed_capture = nullptr;
} // namespace

extern "C" int _uint_flush_events(void) {
    if (_ui_modal_hook_active() != 0 || _ui_trail_playback_active() != 0) {
        flushed_capture = win::GetCapture();
    }
    _uint_process_external_msgs(nullptr, 0);
    return 0;
}

extern "C" win::Hwnd _uint_take_flushed_capture(void) {
    return std::exchange(flushed_capture, nullptr);
}

extern "C" int _ui_krn_stop_working(DBHandle device) {
    const DBHandle blocking = _ui_current_blocking_dialog();
    const char* blocking_name = db_key_is_valid(blocking) != 0 ? db_key_name(blocking) : "";
    if (db_key_is_valid(device) == 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot stop device %08x, stopping %08x (%s)", unsigned(device),
                      unsigned(blocking), blocking_name);
        dbg_err_crash("_ui_krn_stop_working", "Cannot stop device %08x, stopping %08x (%s)", unsigned(device),
                      unsigned(blocking), blocking_name);
        device = blocking;
        if (db_key_is_valid(device) == 0) {
            return 0;
        }
    }
    const auto data = reinterpret_cast<void*>(uintptr_t(device));
    if (device == blocking) {
        _ui_krn_class_set_action(device, kExitAction, reinterpret_cast<void*>(_ui_exit_device_cb), data,
                                 nullptr);
        _ui_krn_push_action(device, kExitAction, 0, 0);
    } else {
        _ui_msg_info(UI_MSG_APPLICATION, "Cannot stop device: %s, blocked by %08x (%s)", db_key_name(device),
                     unsigned(blocking), blocking_name);
        _ui_krn_class_add_action(device, kRestartAction, reinterpret_cast<void*>(_ui_restart_working_device),
                                 data, nullptr);
    }
    return 0;
}

extern "C" int _ui_exit_device_cb(void* data, void*) {
    const auto device = DBHandle(reinterpret_cast<uintptr_t>(data));
    _ui_krn_class_remove_action_func(device, kExitAction, reinterpret_cast<void*>(_ui_exit_device_cb));
    static exit_device_fn exit_device = nullptr;
    if (exit_device == nullptr && ozm_is_bound("_ui_exit_device")) {
        exit_device = reinterpret_cast<exit_device_fn>(ozm_call("_ui_exit_device"));
    }
    return exit_device != nullptr ? exit_device(device, 0) : 0;
}

extern "C" int _ui_restart_working_device(void* data, void*) {
    const auto device = DBHandle(reinterpret_cast<uintptr_t>(data));
    if (db_key_is_valid(device) != 0 && device == _ui_current_blocking_dialog()) {
        _ui_krn_class_remove_action_func(device, kRestartAction,
                                         reinterpret_cast<void*>(_ui_restart_working_device));
        _ui_msg_info(UI_MSG_APPLICATION, "Restarting working device: %s", db_key_name(device));
        Current().set_working_device(device);
    }
    return 0;
}

extern "C" int _ui_process_external_msgs_hook(win::Msg* message) {
    static const message_hook_fn hook = LookUp("_ui_process_external_msgs");
    return hook != nullptr ? hook(message) : 0;
}

extern "C" int _ui_allow_blocked_input_hook(win::Msg* message) {
    static const message_hook_fn hook = LookUp("_ui_allow_blocked_input");
    return hook != nullptr ? hook(message) : 0;
}

extern "C" void _uint_trace_message(const win::Msg* message, const char* what, const char* where) {
    const std::vector<unsigned long>& ids = TracedMessages();
    if (ids.empty() || message == nullptr || !std::binary_search(ids.begin(), ids.end(), message->message)) {
        return;
    }
    _ui_msg_info(UI_MSG_APPLICATION, "%s: About to %s msg id %x; Window is %x\n",
                 where != nullptr ? where : "<Unknown>", what != nullptr ? what : "<Unknown>",
                 unsigned(message->message), unsigned(reinterpret_cast<uintptr_t>(message->hwnd)));
}
