// Steps both forms of native event processing share: the language-change request and the
// composition character, the raise of a pending focus's dialog, and input that arrives at a window
// below a toolkit window which is not the toolkit's own (a host's child window): the toolkit window
// hears of its keys and mouse input, and the device above becomes the parent of dialogs it opens.
#include "ui/events/loop/native_events.h"

#include "platform/win/ime.h"
#include "platform/win/user.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/key_hooks.h"
#include "ui/kernel/native.h"
#include "ui/kernel/operations.h"
#include "ui/native/event_component.h"
#include "ui/native/window.h"

namespace {
namespace message_steps {

namespace win = plat::win;

// The key message of a foreign child window, told to the toolkit window above it (lParam: the MSG).
constexpr win::Uint kForeignKeyNotice = 29699;
constexpr win::Uint kImeComposition = 0x010F;
constexpr int kBlockedInput = 2;
constexpr int kRaisePendingDialogOp = 2009;
constexpr int kActivatePendingDialogOp = 2010;

bool IsKey(win::Uint id) {
    return id >= win::WM_KEYFIRST && id <= win::WM_KEYLAST;
}

bool IsMouse(win::Uint id) {
    return id >= win::WM_MOUSEFIRST && id <= win::WM_MOUSELAST;
}

bool IsButtonUp(win::Uint id) {
    return id == win::WM_LBUTTONUP || id == win::WM_RBUTTONUP || id == win::WM_MBUTTONUP;
}

bool Live(DBHandle key) {
    return key != DB_NULL_HANDLE && db_key_is_valid(key) != 0;
}

uint32_t KeyEventType(win::Uint id) {
    switch (id) {
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
        return UI_EVENT_KEY_PRESS;
    case win::WM_KEYUP:
    case win::WM_SYSKEYUP:
        return UI_EVENT_KEY_RELEASE;
    default:
        return UI_EVENT_TEXT;
    }
}

// The component that receives a key message: for a window of views, the component whose view gets
// the message's key, asked while that key is the event being delivered; else the window's own.
DBHandle KeyReceiver(const win::Msg* message, DBHandle window_component) {
    uiNativeWindow* window = nullptr;
    if (_uint_window_from_handle(message->hwnd, &window) == 0 || window == nullptr) {
        return window_component;
    }
    // Only the type and the window decide who receives a key, so the message is not translated here
    // (that would use up a dead key's state before its delivery).
    uiEvent key;
    key.type = KeyEventType(message->message);
    key.window = window;
    const uiCurrentEvent current(&key);
    return _ui_window_component(window);
}

} // namespace message_steps
} // namespace

extern "C" plat::win::Hwnd _uint_nearest_toolkit_window(plat::win::Hwnd window) {
    namespace win = plat::win;
    for (win::Hwnd at = window; at != nullptr; at = win::GetAncestor(at, win::GA_PARENT)) {
        if (_uint_is_toolkit_window(at) != 0) {
            return at;
        }
    }
    return nullptr;
}

extern "C" plat::win::Lresult _uint_send_direct(plat::win::Hwnd window, plat::win::Uint message,
                                                plat::win::Wparam wp, plat::win::Lparam lp) {
    const plat::win::WndProc procedure = _uint_get_window_proc(window);
    return procedure != nullptr ? plat::win::CallWindowProcW(procedure, window, message, wp, lp) : 0;
}

extern "C" void _uint_resend_mapped(const plat::win::Msg* message, plat::win::Hwnd toolkit) {
    namespace win = plat::win;
    win::Point at{int16_t(message->lParam & 0xFFFF), int16_t((message->lParam >> 16) & 0xFFFF)};
    win::MapWindowPoints(message->hwnd, toolkit, &at, 1);
    _uint_send_direct(toolkit, message->message, message->wParam,
                      win::Lparam((uint32_t(uint16_t(at.y)) << 16) | uint16_t(at.x)));
}

extern "C" void _uint_forward_foreign_key(const plat::win::Msg* message) {
    using namespace message_steps;
    const win::Hwnd toolkit = _uint_nearest_toolkit_window(message->hwnd);
    if (!IsKey(message->message) || toolkit == nullptr || toolkit == message->hwnd) {
        return;
    }
    win::Msg copy = *message;
    _uint_send_direct(toolkit, kForeignKeyNotice, 0, reinterpret_cast<win::Lparam>(&copy));
    _uint_send_direct(toolkit, message->message, message->wParam, message->lParam);
}

extern "C" void _uint_prepare_message(plat::win::Msg* message) {
    using namespace message_steps;
    if (message->message == win::WM_INPUTLANGCHANGEREQUEST) {
        message->hwnd = _uint_app_window();
        return;
    }
    if (message->message != kImeComposition) {
        return;
    }
    const win::Himc context = win::ImmGetContext(message->hwnd);
    if (context == nullptr) {
        return;
    }
    char16_t first[2] = {};
    if (win::ImmGetCompositionStringW(context, win::GCS_COMPSTR, first, sizeof first) > 0) {
        message->wParam = first[0];
    }
    win::ImmReleaseContext(message->hwnd, context);
}

extern "C" void _uint_raise_pending_focus(const plat::win::Msg* message) {
    using namespace message_steps;
    if (!IsKey(message->message)) {
        return;
    }
    const DBHandle pending = _ui_get_pending_focus();
    const DBHandle focus_device = _ui_get_focus_device();
    if (!Live(pending) || focus_device == DB_NULL_HANDLE) {
        return;
    }
    const DBHandle device = _ui_krn_get_real_device(pending);
    if (device != DB_NULL_HANDLE && device != focus_device &&
        (_uint_dlg_can_get_user_input(device) & kBlockedInput) == 0) {
        _ui_krn_do_operation_v(device, kRaisePendingDialogOp);
        _ui_krn_do_operation_v(device, kActivatePendingDialogOp);
    }
}

extern "C" void _uint_input_below_toolkit_window(plat::win::Msg* message) {
    using namespace message_steps;
    const win::Uint id = message->message;
    if (!IsKey(id) && !IsMouse(id) && id != win::WM_SETFOCUS) {
        return;
    }
    const win::Hwnd toolkit = _uint_nearest_toolkit_window(message->hwnd);
    if (toolkit == nullptr) {
        return;
    }
    const DBHandle component = _uint_window_component(message->hwnd);
    if (toolkit == message->hwnd) {
        // A key typed into a keyboard macro goes to the macro unless the component takes text. In a
        // window of views that component is the one whose view receives the key, not the window's.
        if (IsKey(id) && _ui_krn_key_macro_input() != 0) {
            const DBHandle receiver = KeyReceiver(message, component);
            if (receiver != DB_NULL_HANDLE && _ui_comp_accepts_text_input(receiver) == 0) {
                _ui_krn_key_dispatch(receiver, _uint_event_to_key_code(message));
                message->message = win::WM_NULL;
            }
        }
        return;
    }
    if (IsKey(id)) {
        _uint_forward_foreign_key(message);
        return;
    }
    if (!IsMouse(id)) {
        return;
    }
    if (_uint_is_press_message(id) != 0) {
        const DBHandle focus = _ui_get_focus_component();
        if (Live(focus)) {
            _ui_krn_action_notify(focus);
        }
    }
    if (_uint_is_blockable_input(message) != 0) {
        const DBHandle owner = component != DB_NULL_HANDLE ? component : _uint_window_component(toolkit);
        const DBHandle device = owner != DB_NULL_HANDLE ? _ui_krn_get_real_device(owner) : DB_NULL_HANDLE;
        if (device != DB_NULL_HANDLE) {
            _ui_krn_set_default_parent(device);
        }
    }
    if (component != DB_NULL_HANDLE || IsButtonUp(id)) {
        _uint_resend_mapped(message, toolkit);
    }
}
