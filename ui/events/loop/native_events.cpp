// Native event processing of one message: the pre-filter, input blocking under modal devices with the
// error beep, the keyboard and mouse rules (Alt, the wheel, enter and leave tracking, input below a
// toolkit window, the middle and right buttons), the idle timer and the global button actions.
#include "ui/events/loop/native_events.h"

#include "ui/events/trail_files.h"

#include "platform/win/input.h"
#include "platform/win/user.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/events/button_switches.h"
#include "ui/events/desktop_services.h"
#include "ui/events/loop/loop.h"
#include "ui/events/settings/window_services.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/main_thread.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/native.h"
#include "ui/kernel/timers.h"
#include "ui/native/event_component.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

namespace {

namespace win = plat::win;

constexpr win::Uint kWmSysKeyUp = 0x0105;
constexpr win::Uint kWmEnterIdle = 0x0121;
constexpr win::Uint kVkF10 = 121;
constexpr win::Uint kMouseHWheel = 0x020E;
constexpr int kBlockedInput = 2;

int event_processing = 0;

// The flag for one message, restored on every way out.
class ProcessingScope {
public:
    ProcessingScope() : saved_(event_processing) { event_processing = 1; }
    ~ProcessingScope() { event_processing = saved_; }
    ProcessingScope(const ProcessingScope&) = delete;
    ProcessingScope& operator=(const ProcessingScope&) = delete;

private:
    int saved_;
};

bool ButtonHeld(const win::Msg& message) {
    return (message.wParam & 0x13) != 0;
}

bool IsBlockableInput(const win::Msg& message) {
    return _uint_is_blockable_input(&message) != 0;
}

constexpr win::Wparam kLeftHeld = 0x0001;
constexpr win::Wparam kRightHeld = 0x0002;
constexpr win::Wparam kMiddleHeld = 0x0010;

DBHandle OwnComponent(const win::Msg& message) {
    if (message.hwnd == nullptr ||
        win::GetWindowThreadProcessId(message.hwnd, nullptr) != win::GetCurrentThreadId()) {
        return DB_NULL_HANDLE;
    }
    return _uint_window_component(message.hwnd);
}

// The middle button's release (or double click) alone gives its component the middle-button step.
void MiddleButton(const win::Msg& message) {
    if (_ui_button2_enabled_get() == 0 ||
        (message.message != win::WM_MBUTTONUP && message.message != win::WM_MBUTTONDBLCLK) ||
        (message.wParam & (kLeftHeld | kRightHeld)) != 0) {
        return;
    }
    if (const DBHandle component = OwnComponent(message); component != DB_NULL_HANDLE) {
        _ui_krn_process_button2(component);
    }
}

// The component whose right-button step follows the delivery: the right button pressed alone.
DBHandle RightButtonComponent(const win::Msg& message) {
    if (_ui_button3_enabled_get() == 0 ||
        (message.message != win::WM_RBUTTONDOWN && message.message != win::WM_RBUTTONDBLCLK) ||
        (message.wParam & (kLeftHeld | kMiddleHeld)) != 0) {
        return DB_NULL_HANDLE;
    }
    // A window stands for its whole dialog: the menu is that of the component under the pointer in it.
    const DBHandle window_component = OwnComponent(message);
    const DBHandle under = window_component != DB_NULL_HANDLE ? _ui_get_pointer_component(0) : DB_NULL_HANDLE;
    if (under != DB_NULL_HANDLE && db_key_is_valid(under) != 0 &&
        _ui_krn_get_real_device(under) == _ui_krn_get_real_device(window_component)) {
        return under;
    }
    return window_component;
}

bool IsWheel(const win::Msg& message) {
    return message.message == win::WM_MOUSEWHEEL || message.message == kMouseHWheel;
}

void Deliver(const win::Msg& message, win::WndProc previous, win::Lresult* result) {
    if (previous != nullptr) {
        const win::Lresult answer =
            win::CallWindowProcW(previous, message.hwnd, message.message, message.wParam, message.lParam);
        if (result != nullptr) {
            *result = answer;
        }
        return;
    }
    win::TranslateMessage(&message);
    win::DispatchMessageW(&message);
}

// Whether the input may reach the window's device: free, or let through by the component.
bool InputAllowed(const win::Msg& message, DBHandle device) {
    const int state = _uint_dlg_can_get_user_input(device);
    if (state == 0) {
        return true;
    }
    const DBHandle component = _uint_window_component(message.hwnd);
    if (component == DB_NULL_HANDLE) {
        return false;
    }
    if (state != kBlockedInput && _ui_attr_retrieve_int(component, uiattr::kModalOverride) != 0) {
        return true;
    }
    if (_ui_krn_allow_event(component, const_cast<win::Msg*>(&message)) > 0) {
        return true;
    }
    // In a window of views a pointer message is the component's under the point (a title-bar button).
    if (message.message >= win::WM_MOUSEMOVE && message.message <= win::WM_MOUSEHWHEEL) {
        const DBHandle under = _ui_view_component_under_screen_point(message.pt.x, message.pt.y);
        return under != DB_NULL_HANDLE && under != component && _ui_krn_get_device_value(under) == device &&
               _ui_krn_allow_event(under, const_cast<win::Msg*>(&message)) > 0;
    }
    return false;
}

// The idle step before a message: callbacks from other threads when nothing but timers waits. False
// when they queued actions, which must run first.
bool IdleStep() {
    win::Msg waiting;
    if (win::PeekMessageW(&waiting, nullptr, 0, 0, win::PM_NOREMOVE) && waiting.message != win::WM_TIMER &&
        waiting.message != kWmEnterIdle) {
        _ui_idle_timer_kill();
        return true;
    }
    const int queued = _ui_krn_actions_pending();
    // A callback may also have left the loop, which must then see its level before anything waits.
    if (_main_thread_call_callbacks() != 0 ||
        (_ui_krn_actions_pending() != queued && _ui_krn_actions_pending() > 0)) {
        return false;
    }
    _ui_idle_timer_arm();
    return true;
}

} // namespace

extern "C" int _uint_event_processing(void) {
    return event_processing;
}

extern "C" int _uint_is_input_message(win::Uint message) {
    return (message >= win::WM_KEYFIRST && message <= win::WM_KEYLAST) ||
                   (message >= win::WM_MOUSEFIRST && message <= win::WM_MOUSELAST) ||
                   message == win::WM_SETFOCUS
               ? 1
               : 0;
}

extern "C" int _uint_is_blockable_input(const win::Msg* message) {
    if (message->message == win::WM_MOUSEMOVE) {
        return ButtonHeld(*message) ? 1 : 0;
    }
    return _uint_is_input_message(message->message);
}

extern "C" int _uint_is_press_message(win::Uint message) {
    switch (message) {
    case 256:
    case 260:
    case 513:
    case 515:
    case 516:
    case 518:
    case 519:
    case 521:
        return 1;
    default:
        return 0;
    }
}

extern "C" void _uint_filter_message(win::Msg* message) {
    if (message->message == kWmSysKeyUp && message->wParam == kVkF10) {
        message->message = win::WM_NULL;
    }
}

extern "C" void _uint_global_button_actions(const win::Msg* message) {
    const win::Wparam held = message->wParam & 0xFF;
    win::Wparam others = 0;
    bool press = false;
    switch (message->message) {
    case 161:
    case 513:
    case 515:
        press = true;
        [[fallthrough]];
    case 162:
    case 514:
        others = 18;
        break;
    case 164:
    case 516:
    case 518:
        press = true;
        [[fallthrough]];
    case 165:
    case 517:
        others = 17;
        break;
    case 167:
    case 519:
    case 521:
        press = true;
        [[fallthrough]];
    case 168:
    case 520:
        others = 3;
        break;
    default:
        return;
    }
    if ((held & others) == 0) {
        _ui_krn_global_call_action(press ? UI_ARM_ACTION : UI_DISARM_ACTION);
    }
}

extern "C" int _uint_krn_process_event(const win::Msg* given, win::WndProc previous, win::Lresult* result) {
    ProcessingScope scope;
    if (!IdleStep()) {
        return 0;
    }
    win::Msg message;
    if (given != nullptr) {
        message = *given;
    } else if (_uint_next_message(&message) == 0) {
        return 1;
    }
    _uint_filter_message(&message);
    _uint_trace_event_activity(&message);
    _uint_prepare_message(&message);
    if (message.message == win::WM_MOUSEMOVE && _uint_window_may_get_input(&message) == 0) {
        message.message = win::WM_NULL;
    } else if (message.message == win::WM_MOUSEMOVE || message.message == win::WM_MOUSELEAVE) {
        _uint_mouse_tracking(&message);
    } else if (message.message >= win::WM_KEYDOWN && message.message <= kWmSysKeyUp) {
        _uint_modifier_mouse_move(&message);
    } else if (message.message == win::WM_APPCOMMAND) {
        _uint_check_accelerator(&message);
    }
    _uint_raise_pending_focus(&message);
    DBHandle device = DB_NULL_HANDLE;
    if (_uint_window_device(message.hwnd, &device) == 1 && device != DB_NULL_HANDLE &&
        IsBlockableInput(message) && !InputAllowed(message, device)) {
        if (!_uint_is_toolkit_window(message.hwnd) && _ui_allow_blocked_input_hook(&message) != 0) {
            Deliver(message, previous, result);
        } else if (_uint_is_press_message(message.message)) {
            _ui_sound_beep(1);
        }
    } else {
        MiddleButton(message);
        _uint_alt_key_rules(&message);
        if (IsWheel(message)) {
            _uint_mouse_wheel(&message);
        }
        _uint_input_below_toolkit_window(&message);
        const DBHandle right = RightButtonComponent(message);
        Deliver(message, previous, result);
        if (right != DB_NULL_HANDLE && _ui_krn_process_button3(right, DB_NULL_HANDLE) == -1) {
            _ui_msg_info(4, "%s - error processing Button3 Down for: %s", "_uint_krn_process_event",
                         _ui_msg_component_path(right));
        }
    }
    _uint_global_button_actions(&message);
    if (message.message == UI_STOP_WORKING_MESSAGE && message.hwnd == _uint_app_window()) {
        const DBHandle working = _uint_working_device();
        if (working != DB_NULL_HANDLE) {
            _uint_clear_working_device();
            _ui_krn_stop_working(working);
        }
    }
    return 0;
}

extern "C" int _uint_process_hosted_event(const win::Msg* message, int* queued) {
    ProcessingScope scope;
    return _uint_process_ozme_event(message, queued);
}

extern "C" win::WndProc _uint_get_window_proc(win::Hwnd window) {
    return _uint_window_get_proc(window);
}

extern "C" void _uint_set_window_proc(win::Hwnd window, win::WndProc procedure) {
    _uint_window_set_proc(window, procedure);
}

extern "C" DBHandle _uint_window_component(win::Hwnd window) {
    // The nearest toolkit window at or above the window that holds a component: a child window of
    // the toolkit's own without user data stands for its toolkit ancestor.
    for (win::Hwnd at = window; at != nullptr && win::IsWindow(at);
         at = win::GetAncestor(at, win::GA_PARENT)) {
        if (DBHandle owner = DB_NULL_HANDLE; _ui_view_window_lookup(at, &owner) != 0) {
            // A native window object names its component itself.
            if (owner != DB_NULL_HANDLE) {
                return owner;
            }
        } else if (_uint_is_toolkit_window(at) != 0) {
            // A window's user data starts at 0, which is no component (the store's first key is its root).
            const intptr_t data = win::GetWindowLongPtrW(at, win::GWLP_USERDATA);
            const auto key = DBHandle(uint32_t(data));
            if (data != 0 && db_key_is_valid(key) != 0) {
                return key;
            }
        }
        if ((win::Dword(win::GetWindowLongPtrW(at, win::GWL_STYLE)) & win::WS_CHILD) == 0) {
            break;
        }
    }
    return DB_NULL_HANDLE;
}

DBHandle _ui_window_component(uiNativeWindow* window) {
    // The class level at which components draw into views.
    constexpr int kViewLayer = 4;
    if (_ui_sysdep_class_level() == kViewLayer) {
        return _ui_view_event_component(_ui_view_current_event());
    }
    return window != nullptr ? _uint_window_component(window->hwnd) : DB_NULL_HANDLE;
}

namespace {

// The atom of the window's class, 0 when it cannot be had.
win::Atom ClassAtom(win::Hwnd window) {
    char16_t name[256] = {};
    win::WndClassExW details{};
    if (win::GetClassNameW(window, name, int(std::size(name))) <= 0) {
        return 0;
    }
    return win::Atom(win::GetClassInfoExW(nullptr, name, &details));
}

} // namespace

extern "C" int _uint_is_toolkit_window(win::Hwnd window) {
    return window != nullptr && win::IsWindow(window) &&
                   (_ui_view_window_lookup(window, nullptr) != 0 || _ui_is_toolkit_window_class(ClassAtom(window)) != 0 ||
                    _ui_is_toolkit_window_proc(_uint_get_window_proc(window)) != 0)
               ? 1
               : 0;
}

extern "C" int _uint_window_device(win::Hwnd window, DBHandle* device) {
    const win::Dword thread = win::GetCurrentThreadId();
    for (win::Hwnd at = window; at != nullptr && win::IsWindow(at); at = win::GetParent(at)) {
        if (win::GetWindowThreadProcessId(at, nullptr) != thread) {
            continue;
        }
        DBHandle component = DB_NULL_HANDLE;
        if (_ui_view_window_lookup(at, &component) == 0) {
            if (_uint_is_toolkit_window(at) == 0) {
                continue;
            }
            // The toolkit's own window, whether or not it holds a component yet.
            const auto key = DBHandle(uint32_t(win::GetWindowLongPtrW(at, win::GWLP_USERDATA)));
            component = key != 0 && db_key_is_valid(key) != 0 ? key : DB_NULL_HANDLE;
        }
        if (device != nullptr) {
            *device = component != DB_NULL_HANDLE ? _ui_krn_get_real_device(component) : DB_NULL_HANDLE;
        }
        return 1;
    }
    return 0;
}

extern "C" int _uint_dlg_can_get_user_input(DBHandle dialog) {
    if (dialog == DB_NULL_HANDLE) {
        return 0;
    }
    // The kernel's answer for the dialog's real device; one it cannot give lets input through.
    const int state = _ui_dlg_can_get_user_input(dialog);
    if (state == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get user input state for dialog: %s",
                      "_uint_dlg_can_get_user_input", _ui_msg_component_path(dialog));
        return 0;
    }
    return state;
}

extern "C" void _uint_trace_event_activity(const win::Msg* message) {
    constexpr win::Uint kKeyUp = 0x0101;
    constexpr win::Uint kSysKeyUp = 0x0105;
    constexpr win::Uint kWheel = 0x020A;
    constexpr win::Uint kHorizontalWheel = 0x020E;
    constexpr uintptr_t kButtons = 0x0001 | 0x0002 | 0x0010; // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON
    constexpr intptr_t kRepeat = intptr_t(1) << 30;
    if (message == nullptr) {
        return;
    }
    const win::Uint id = message->message;
    const uintptr_t held = uintptr_t(message->wParam) & kButtons;
    if (id == win::WM_KEYDOWN || id == win::WM_SYSKEYDOWN) {
        if ((intptr_t(message->lParam) & kRepeat) == 0) {
            _ui_trace_activity(UI_ACTIVITY_KEYDOWN, nullptr);
        }
    } else if (id == kKeyUp || id == kSysKeyUp) {
        _ui_trace_activity(UI_ACTIVITY_KEYUP, nullptr);
    } else if (id == win::WM_MOUSEMOVE) {
        _ui_trace_activity(held != 0 ? UI_ACTIVITY_MOUSEDRAG : UI_ACTIVITY_MOUSEMOVE, nullptr);
    } else if (id == kWheel || id == kHorizontalWheel) {
        _ui_trace_activity(UI_ACTIVITY_MOUSEWHEEL, nullptr);
    } else if (id >= win::WM_LBUTTONDOWN && id <= 0x0209) {
        // Downs and double clicks are 0x201, 0x203 (left) and so on in threes; ups the middle one.
        const int phase = int(id - win::WM_LBUTTONDOWN) % 3;
        static const uintptr_t kOwnButton[] = {0x0001, 0x0002, 0x0010};
        const uintptr_t own = kOwnButton[(id - win::WM_LBUTTONDOWN) / 3];
        if (phase != 1 && (held & ~own) == 0) {
            _ui_trace_activity(UI_ACTIVITY_MOUSEDOWN, nullptr);
        } else if (phase == 1 && held == 0) {
            _ui_trace_activity(UI_ACTIVITY_MOUSEUP, nullptr);
        }
    }
}

extern "C" int _uint_run_pending_work(void) {
    bool ran = _main_thread_call_callbacks() > 0;
    while (_ui_krn_actions_pending() > 0) {
        _ui_krn_process_queued_action();
        ran = true;
    }
    win::Msg message;
    while (win::PeekMessageW(&message, nullptr, 0, 0, win::PM_REMOVE)) {
        _uint_krn_process_event(&message, nullptr, nullptr);
        ran = true;
        while (_ui_krn_actions_pending() > 0) {
            _ui_krn_process_queued_action();
        }
    }
    return ran ? 1 : 0;
}
