// The Alt key: a lone Alt press over a toolkit component activates the accelerator for Alt alone;
// with a menu open, Alt closes the menus instead. An application command (a keyboard's media or
// browser key) goes to the focus component's accelerator when one owns it.
#include "ui/events/loop/native_events.h"

#include "platform/win/input.h"
#include "platform/win/user.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/native.h"
#include "ui/kernel/operations.h"

#include <initializer_list>

namespace {

namespace win = plat::win;

constexpr win::Uint kSysKeyDown = 0x0104;
constexpr win::Uint kSysKeyUp = 0x0105;
constexpr win::Lparam kRepeatBit = win::Lparam(1) << 30;
// The menu's own close operation, which takes it off the active menu stack.
constexpr int kMenuCloseOp = 2025;
// The key code of Alt alone: the Alt modifier (bits 24-27) with no key value or character.
constexpr int kAltAlone = 4 << 24;

// Set by a lone Alt press over a toolkit component, cleared by the next press of any key or button.
bool alt_pending = false;
// Whether Alt closes open menus: the toolkit's setting, on from the start.
bool alt_closes_menus = true;

bool ButtonHeld() {
    for (const win::Uint button : {win::VK_LBUTTON, win::VK_RBUTTON, win::VK_MBUTTON}) {
        if ((win::GetKeyState(int(button)) & 0x8000) != 0) {
            return true;
        }
    }
    return false;
}

// The component of the message's window when the window is one of this thread's, else none.
DBHandle ComponentOf(const win::Msg& message) {
    if (message.hwnd == nullptr ||
        win::GetWindowThreadProcessId(message.hwnd, nullptr) != win::GetCurrentThreadId()) {
        return DB_NULL_HANDLE;
    }
    return _uint_window_component(message.hwnd);
}

// Every open menu closes, the most recent first.
void DismissActiveMenus() {
    for (DBHandle top = _ui_active_menu_top(); top != DB_NULL_HANDLE; top = _ui_active_menu_top()) {
        _ui_krn_do_operation_v(top, kMenuCloseOp);
        if (_ui_active_menu_top() == top) {
            _ui_pop_active_menu();
        }
    }
}

void AltDown(win::Msg* message) {
    if (_ui_active_menu_top() != DB_NULL_HANDLE && alt_closes_menus) {
        if (const win::Hwnd capture = win::GetCapture(); capture != nullptr) {
            win::SendMessageW(capture, win::WM_CANCELMODE, 0, 0);
            win::ReleaseCapture();
        }
        const bool had_focus = win::GetFocus() == message->hwnd;
        DismissActiveMenus();
        if (!win::IsWindow(message->hwnd) && had_focus) {
            win::Hwnd to = win::GetFocus();
            if (to == nullptr) {
                to = win::GetActiveWindow();
            }
            message->hwnd = to != nullptr ? to : _uint_app_window();
        }
        return;
    }
    const DBHandle focus = _ui_get_focus_component();
    const bool menu_bar = focus != DB_NULL_HANDLE && db_key_is_valid(focus) != 0 &&
                          _ui_krn_get_class_id(focus) == UI_CLASS_MENU_BAR;
    if (!menu_bar) {
        alt_pending = true;
    }
}

} // namespace

extern "C" void _uint_alt_key_rules(win::Msg* message) {
    const bool alt = message->wParam == win::VK_MENU;
    if (message->message == kSysKeyDown && alt) {
        if ((message->lParam & kRepeatBit) == 0 && !ButtonHeld()) {
            const DBHandle component = ComponentOf(*message);
            if (component != DB_NULL_HANDLE) {
                AltDown(message);
                // Alt shows the mnemonics and the focus of the dialog it went to.
                if (db_key_is_valid(component) != 0) {
                    _ui_comp_show_accel_cues(component, 1);
                    _ui_comp_show_focus_cues(component, 1);
                }
            }
        }
        return;
    }
    if (!alt_pending) {
        return;
    }
    if (message->message == kSysKeyUp && alt) {
        const DBHandle component = ComponentOf(*message);
        if (component != DB_NULL_HANDLE) {
            alt_pending = false;
            _ui_krn_accelerator_activate(component, kAltAlone);
        }
        return;
    }
    if (_uint_is_press_message(message->message)) {
        alt_pending = false;
    }
}

extern "C" void _uint_check_accelerator(win::Msg* message) {
    const uint32_t key = _uint_msg_to_key_code(message);
    const DBHandle focus = _ui_get_focus_component();
    if (ui_key_value(key) == 0 || focus == DB_NULL_HANDLE || db_key_is_valid(focus) == 0 ||
        (_ui_krn_get_class_id(focus) & UI_CLASS_ID_MASK) == UI_CLASS_TEXT_AREA ||
        _ui_krn_handles_key(focus, key) != 1) {
        return;
    }
    message->message = win::WM_NULL;
    _ui_krn_accelerator_activate(focus, key);
}

extern "C" int _uint_alt_pending(void) {
    return alt_pending ? 1 : 0;
}
