// A message that a host application's own loop hands to the toolkit: the toolkit's rules for input
// (Alt, the wheel, blocking under modal devices, keys for focus and shortcuts, the middle and right
// buttons) are applied, and the toolkit delivers what belongs to its devices; what it leaves
// undelivered the host delivers itself.
#include "ui/events/loop/native_events.h"

#include "platform/win/input.h"
#include "platform/win/user.h"
#include "ui/events/button_switches.h"
#include "ui/events/desktop_services.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/loop/loop.h"
#include "ui/events/settings/window_services.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/key_hooks.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/native.h"
#include "ui/kernel/operations.h"

namespace {
namespace hosted {

namespace win = plat::win;

constexpr const char* kWhere = "_uint_process_ozme_event";
constexpr const char* kStepName = "_uint_krn_process_event";
constexpr win::Uint kSysKeyDown = 0x0104;
constexpr win::Uint kSysKeyUp = 0x0105;
constexpr win::Uint kSysChar = 0x0106;
constexpr win::Uint kMouseHWheel = 0x020E;
constexpr win::Uint kMouseLeave = 0x02A3;
constexpr int kBlockedInput = 2;
constexpr int kWheelToWindowUnderMouse = 2;

bool IsKey(win::Uint id) {
    return id >= win::WM_KEYFIRST && id <= win::WM_KEYLAST;
}

bool IsMouse(win::Uint id) {
    return id >= win::WM_MOUSEFIRST && id <= win::WM_MOUSELAST;
}

bool IsKeyDown(win::Uint id) {
    return id == win::WM_KEYDOWN || id == kSysKeyDown;
}

bool IsBlockable(const win::Msg& m) {
    return _uint_is_blockable_input(&m) != 0;
}

bool OwnWindow(win::Hwnd hwnd) {
    return hwnd != nullptr && win::GetWindowThreadProcessId(hwnd, nullptr) == win::GetCurrentThreadId() &&
           win::GetWindowLongPtrW(hwnd, win::GWLP_HINSTANCE) == reinterpret_cast<intptr_t>(_uint_instance());
}

void NotifyFocusOfPress(const win::Msg& m) {
    if (_uint_is_press_message(m.message) != 0 && IsMouse(m.message)) {
        const DBHandle focus = _ui_get_focus_component();
        if (focus != DB_NULL_HANDLE && db_key_is_valid(focus) != 0) {
            _ui_krn_action_notify(focus);
        }
    }
}

// The middle button released alone while its switch is on.
bool MiddleButtonAlone(const win::Msg& m) {
    return _ui_button2_enabled_get() != 0 &&
           (m.message == win::WM_MBUTTONUP || m.message == win::WM_MBUTTONDBLCLK) && (m.wParam & 0x3) == 0;
}

// The middle button's step; true when it queued actions, which end the message.
bool MiddleButtonQueued(DBHandle component) {
    const int before = _ui_krn_actions_pending();
    _ui_krn_process_button2(component);
    return _ui_krn_actions_pending() > before;
}

// The step's rules for a message the toolkit would otherwise block: allowed or not.
bool Allowed(const win::Msg& m, DBHandle device) {
    if (IsMouse(m.message) && m.hwnd == win::GetCapture()) {
        _ui_msg_info(4, "%s - processed event for grab widget", kStepName);
        return true;
    }
    const int state = _uint_dlg_can_get_user_input(device);
    if (state == 0) {
        return true;
    }
    const DBHandle component = _uint_window_component(m.hwnd);
    if (component == DB_NULL_HANDLE) {
        _ui_msg_info(4, "%s - failed to get component from window", kStepName);
        return true;
    }
    if (state != kBlockedInput && _ui_attr_retrieve_int(component, uiattr::kModalOverride) != 0) {
        return true;
    }
    return _ui_krn_allow_event(component, const_cast<win::Msg*>(&m)) > 0;
}

// A result with the global button actions run first.
int End(const win::Msg& m, int result) {
    _uint_global_button_actions(&m);
    return result;
}

// Junked input: the application may still take it for a window of its own; presses beep.
int Junk(const win::Msg& m, int result) {
    if (_uint_is_toolkit_window(m.hwnd) == 0 && _ui_allow_blocked_input_hook(const_cast<win::Msg*>(&m)) != 0) {
        return End(m, 0);
    }
    if (_uint_is_press_message(m.message) != 0) {
        _ui_sound_beep(1);
    }
    return End(m, result);
}

// A key the toolkit's own key processing gets: 1 when it took the key.
bool KeyTaken(const win::Msg& m, DBHandle component) {
    return _ui_process_key(component, _uint_event_to_key_code(&m), 0) != 0;
}

int BlockedKeyNotTaken(const win::Msg& m, int result) {
    _uint_trace_message(&m, "redirect", kWhere);
    _uint_trace_message(&m, "junk 2", kWhere);
    return Junk(m, result);
}

// The wheel goes to the focus window when the system routes it there and the window it names is
// gone or a view of the toolkit's.
void RouteWheel(win::Msg* m) {
    int routing = 0;
    if (win::SystemParametersInfoW(win::SPI_GETMOUSEWHEELROUTING, 0, &routing, 0) == 0 ||
        routing != kWheelToWindowUnderMouse) {
        return;
    }
    const win::Hwnd focus = win::GetFocus();
    if (focus == m->hwnd) {
        return;
    }
    const bool gone = m->hwnd == nullptr || win::IsWindow(m->hwnd) == 0;
    DBHandle component = DB_NULL_HANDLE;
    if (gone || (OwnWindow(m->hwnd) && _ui_view_window_lookup(m->hwnd, &component) != 0)) {
        m->hwnd = focus != nullptr ? focus : _uint_nearest_toolkit_window(m->hwnd);
    }
}

// Steps 5 of the normal form, for the host's message.
void PerMessage(win::Msg* m) {
    _uint_prepare_message(m);
    switch (m->message) {
    case win::WM_KEYDOWN:
    case win::WM_KEYUP:
    case kSysKeyDown:
    case kSysKeyUp:
        _uint_modifier_mouse_move(m);
        break;
    case win::WM_MOUSEMOVE:
        if (_uint_window_may_get_input(m) == 0) {
            m->message = win::WM_NULL;
        } else {
            _uint_mouse_tracking(m);
        }
        break;
    case kMouseLeave:
        _uint_mouse_tracking(m);
        break;
    case win::WM_APPCOMMAND:
        _uint_check_accelerator(m);
        break;
    case win::WM_MOUSEWHEEL:
    case kMouseHWheel:
        RouteWheel(m);
        break;
    default:
        break;
    }
}

int WithDevice(win::Msg m, DBHandle device, int* queued, int result) {
    _uint_forward_foreign_key(&m);
    _uint_filter_message(&m);
    const DBHandle own = OwnWindow(m.hwnd) ? _uint_window_component(m.hwnd) : DB_NULL_HANDLE;
    if (MiddleButtonAlone(m) && own != DB_NULL_HANDLE) {
        if (MiddleButtonQueued(own)) {
            if (win::GetCapture() == m.hwnd) {
                win::SendMessageW(m.hwnd, win::WM_CANCELMODE, 0, 0);
            }
            *queued = 1;
            return End(m, 0);
        }
    } else if ((m.message == win::WM_MOUSEWHEEL || m.message == kMouseHWheel) && _uint_mouse_wheel(&m) != 0) {
        // The wheel went to a component as its wheel action.
        return End(m, 0);
    }
    if (IsBlockable(m) && !Allowed(m, device)) {
        const DBHandle component = _uint_window_component(m.hwnd);
        const uint32_t key = IsKey(m.message) ? _uint_event_to_key_code(&m) : 0;
        const uint32_t modifiers = ui_key_modifiers(key);
        if (m.message == win::WM_KEYDOWN && m.wParam == win::VK_TAB && (modifiers & ~UI_KEY_SHIFT) == 0) {
            _ui_focus_key(component, key);
            _uint_trace_message(&m, "redirect junked", kWhere);
            return End(m, 1);
        }
        if (IsKeyDown(m.message)) {
            if (KeyTaken(m, component)) {
                _uint_trace_message(&m, "redirect junked", kWhere);
                if (_ui_krn_actions_pending() > 0) {
                    *queued = 1;
                    return End(m, 0);
                }
                return End(m, 1);
            }
            return BlockedKeyNotTaken(m, result);
        }
        _uint_trace_message(&m, "junk 1", kWhere);
        return Junk(m, result);
    }
    const DBHandle component = _uint_window_component(m.hwnd);
    // Input let through under a modal device (ModalOverride, the class's own rule) is no macro's.
    if (_ui_krn_key_macro_input() != 0 && component != DB_NULL_HANDLE && _uint_dlg_can_get_user_input(device) == 0 &&
        _ui_comp_accepts_text_input(component) == 0) {
        if (IsKeyDown(m.message)) {
            win::TranslateMessage(&m);
            if (KeyTaken(m, component)) {
                *queued = 1;
                return End(m, 0);
            }
            return BlockedKeyNotTaken(m, result);
        }
        if (m.message == win::WM_CHAR || m.message == kSysChar) {
            m.message = win::WM_NULL;
        }
    }
    _uint_raise_pending_focus(&m);
    DBHandle right = DB_NULL_HANDLE;
    if (_ui_button3_enabled_get() != 0 &&
        (m.message == win::WM_RBUTTONDOWN || m.message == win::WM_RBUTTONDBLCLK) && (m.wParam & 0x11) == 0) {
        right = own;
    }
    win::TranslateMessage(&m);
    win::DispatchMessageW(&m);
    if (right != DB_NULL_HANDLE && _ui_krn_process_button3(right, DB_NULL_HANDLE) == -1) {
        _ui_msg_info(4, "%s - error processing Button3 Down for: %s", kStepName, _ui_msg_component_path(right));
    }
    if (_ui_krn_actions_pending() > 0) {
        *queued = 1;
        result = 0;
    }
    return End(m, result);
}

int WithoutDevice(const win::Msg& m, int* queued) {
    if (IsKeyDown(m.message) && OwnWindow(m.hwnd)) {
        const DBHandle component = _uint_window_component(m.hwnd);
        if (component == DB_NULL_HANDLE) {
            _ui_msg_info(4, "%s - failed to get component from window", kStepName);
        } else if (const DBHandle device = _ui_krn_get_real_device(component); device == DB_NULL_HANDLE) {
            _ui_msg_info(4, "%s - failed to get device from component <%s>", kStepName,
                         _ui_msg_component_path(component));
        } else if (_uint_dlg_can_get_user_input(device) != kBlockedInput && KeyTaken(m, component)) {
            *queued = 1;
        }
        return End(m, 0);
    }
    const win::Hwnd toolkit = _uint_nearest_toolkit_window(m.hwnd);
    if (!IsBlockable(m)) {
        if (m.message == win::WM_MOUSEMOVE && toolkit != nullptr) {
            _uint_resend_mapped(&m, toolkit);
        }
        return End(m, 0);
    }
    NotifyFocusOfPress(m);
    DBHandle component = OwnWindow(m.hwnd) ? _uint_window_component(m.hwnd) : DB_NULL_HANDLE;
    if (component == DB_NULL_HANDLE && toolkit != nullptr) {
        component = _uint_window_component(toolkit);
    }
    const DBHandle device = component != DB_NULL_HANDLE ? _ui_krn_get_real_device(component) : DB_NULL_HANDLE;
    if (toolkit == nullptr) {
        // Input of the host's own windows is the host's.
        return End(m, 0);
    }
    // Below a toolkit window whose device is not known, nothing says the input may pass.
    if (device != DB_NULL_HANDLE && Allowed(m, device)) {
        _ui_krn_set_default_parent(device);
        if (IsMouse(m.message)) {
            _uint_resend_mapped(&m, toolkit);
        }
        return End(m, 0);
    }
    if (_ui_allow_blocked_input_hook(const_cast<win::Msg*>(&m)) != 0) {
        return End(m, 0);
    }
    if (MiddleButtonAlone(m) && component != DB_NULL_HANDLE && MiddleButtonQueued(component)) {
        *queued = 1;
        return End(m, 0);
    }
    if (_uint_is_press_message(m.message) != 0) {
        _ui_sound_beep(1);
    }
    _uint_trace_message(&m, "junk 3", kWhere);
    return End(m, 1);
}

} // namespace hosted
} // namespace

extern "C" int _uint_process_ozme_event(const plat::win::Msg* given, int* queued) {
    using namespace hosted;
    int unused = 0;
    if (queued == nullptr) {
        queued = &unused;
    }
    if (given == nullptr) {
        return 0;
    }
    win::Msg m = *given;
    int result = 1;
    if (m.message == UI_STOP_WORKING_MESSAGE && m.hwnd == _uint_app_window() &&
        _uint_working_device() != DB_NULL_HANDLE) {
        const DBHandle working = _uint_working_device();
        _uint_clear_working_device();
        _ui_krn_stop_working(working);
        *queued = 1;
        result = 0;
    }
    _uint_trace_event_activity(&m);
    PerMessage(&m);
    _uint_alt_key_rules(&m);
    if (m.hwnd != nullptr && win::IsWindow(m.hwnd) == 0) {
        _uint_trace_message(&m, "junk non window", kWhere);
        return 0;
    }
    DBHandle device = DB_NULL_HANDLE;
    if (_uint_window_device(m.hwnd, &device) == 1 && device != DB_NULL_HANDLE) {
        return WithDevice(m, device, queued, result);
    }
    const int answer = WithoutDevice(m, queued);
    return result == 0 ? 0 : answer;
}
