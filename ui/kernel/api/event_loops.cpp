// Activation and the blocking loops. Loops nest through one level counter: a loop runs while the
// level equals the value it took on entry, and any leave lowers it, so leaving an outer dialog also
// ends the loops inside it (the public exit call refuses that case).
#include "ui/kernel/api/event_loops.h"

#include "ui/containers/blocking_dialogs.h"
#include "ui/events/loop/loop.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/api/api_task.h"
#include "ui/kernel/api/builtin_hooks.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/timers.h"
#include "ui/resources/manager/device_manage.h"

namespace {

enum : int { kOpenSpy = 6084, kOpenSpyTextSearch = 6089 };

int nesting_level = 0;
int loop_result = 0;

using loop_fn = int (*)(DBHandle);
using alien_get_fn = int (*)();
using alien_set_fn = void (*)(int);

int Style(DBHandle device) {
    return _ui_attr_retrieve_int(device, uiattr::kDialogStyle);
}

bool InLoop(DBHandle device) {
    return _ui_attr_retrieve_int(device, uiattr::k_InEventloop) != 0;
}

void SetInLoop(DBHandle device, int on) {
    // The flag is the kernel's own; a device key takes it whatever its class.
    _ui_attr_modify(device, uiattr::k_InEventloop, on, 0);
}

const char* Name(DBHandle device) {
    return db_key_name(device);
}

loop_fn LoopFunction() {
    static const loop_fn chosen = ui_bound_or<loop_fn>("_ui_event_loop", _ui_event_loop);
    return chosen;
}

} // namespace

extern "C" int _ui_normalize_dialog_style(DBHandle device) {
    const int style = Style(device);
    if (style == UI_MENU_MODAL) {
        _ui_attr_modify(device, uiattr::kDialogStyle, UI_PARENT_MODAL, 0);
    } else if (style == UI_MENU_MODELESS) {
        _ui_attr_modify(device, uiattr::kDialogStyle, UI_MODELESS, 0);
    }
    return 0;
}

extern "C" int _ui_activate_device(DBHandle device) {
    ui_trap_hold hold;
    const loop_fn loop = LoopFunction();
    _ui_normalize_dialog_style(device);
    const char* name = Name(device);
    if (name == nullptr) {
        _ui_msg_error(UI_API_INTERNAL, "%s - failed to get name of device for activate",
                      "_ui_activate_device");
        return 0;
    }
    const int managed = _ui_mgr_manage(name);
    if (managed == -1) {
        _ui_msg_error(UI_API_INTERNAL, "%s - failed to manage device: %s", "_ui_activate_device", name);
        return -1;
    }
    switch (Style(device)) {
    case UI_MENU_MODAL:
    case UI_PARENT_MODAL:
    case UI_APPLICATION_MODAL:
        _ui_end_callback_processing();
        return loop(device);
    case UI_WORKING:
        return _ui_trail_playback_active() ? managed : loop(device);
    default:
        return managed;
    }
}

extern "C" int _ui_event_loop(DBHandle device) {
    if (InLoop(device)) {
        _ui_msg_error(UI_API_MISUSE, "Dialog %s is already in an event loop", Name(device));
        loop_result = -1;
        return -1;
    }
    const int level = ++nesting_level;
    SetInLoop(device, 1);
    if (_ui_blocking_dialog_count() < 1) {
        _ui_msg_error(UI_MSG_INTERNAL, "No blocking dialog for which to process events");
        _ui_event_loop_leave(device, -1);
    }
    if (Style(device) == UI_WORKING) {
        _ui_set_working_device_hook(device);
    }
    _ui_run_event_loop(level, &nesting_level);
    if (nesting_level >= level) {
        _ui_msg_error(UI_MSG_APPLICATION, "Unexpected exit from dialog loop, dialog was destroyed");
    }
    return loop_result;
}

extern "C" int _ui_event_loop_leave(DBHandle device, int value) {
    if (!InLoop(device)) {
        _ui_msg_error(UI_API_MISUSE, "Dialog %s is not in an event loop", Name(device));
        return -1;
    }
    _ui_forget_pending_focus(device);
    _ui_end_event_loop_hook();
    SetInLoop(device, 0);
    --nesting_level;
    loop_result = value;
    return 0;
}

extern "C" int _ui_exit_device(DBHandle device, int value) {
    ui_trap_hold hold;
    return _ui_event_loop_leave(device, value);
}

extern "C" int _ui_global_do_voperation(int operation, va_list arguments) {
    _ui_msg_reset();
    ui_trap_hold hold;
    // The spy lives in the built-in layer above this one; without it the kernel reports the
    // operation as not available.
    const ui_builtin_hooks* hooks = _ui_get_builtin_hooks();
    if ((operation == kOpenSpy || operation == kOpenSpyTextSearch) && hooks != nullptr &&
        hooks->open_spy != nullptr) {
        return hooks->open_spy(operation == kOpenSpyTextSearch ? 1 : 0);
    }
    va_list copy;
    va_copy(copy, arguments);
    const int result = _ui_krn_global_do_voperation(operation, &copy);
    va_end(copy);
    return result;
}

extern "C" int _dui_get_alien_eventloop_flag(void) {
    static const alien_get_fn bound = ui_bound_or<alien_get_fn>("_dui_get_alien_eventloop_flag", nullptr);
    return bound != nullptr ? bound() : 0;
}

extern "C" void _dui_set_alien_eventloop_flag(int on) {
    static const alien_set_fn bound = ui_bound_or<alien_set_fn>("_dui_set_alien_eventloop_flag", nullptr);
    if (bound != nullptr) {
        bound(on);
    }
}

extern "C" int _ui_event_loop_level(void) {
    return nesting_level;
}
