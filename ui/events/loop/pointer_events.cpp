// Mouse enter and leave for nested windows, dropped repeat moves and the wheel action.
#include "ui/events/loop/native_events.h"

#include "platform/win/input.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/events/settings/window_services.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/native.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

namespace win = plat::win;

constexpr win::Uint kHorizontalWheelMessage = 0x020E;
constexpr win::Uint kGetWheelScrollChars = 0x006C;
constexpr win::Uint kSysKeyDownMessage = 0x0104;
constexpr win::Uint kSysKeyUpMessage = 0x0105;
// Set in a key-down message when the key was already down before it, as with auto-repeat.
constexpr win::Lparam kKeyRepeatBit = win::Lparam(1) << 30;
constexpr win::Wparam kKeyStateMask = 0xFFFF;
constexpr int kWheelDelta = 120;
constexpr int kDefaultWheelScroll = 3;
// Key values of wheel turns (Left, Right, Up and Down Arrow).
constexpr int kWheelLeft = 4;
constexpr int kWheelRight = 5;
constexpr int kWheelUp = 6;
constexpr int kWheelDown = 7;
// Key values sit in the high half: Up, 6, becomes 0x60000.
constexpr int kKeyValueShift = 16;

// What the mouse tracking remembers between messages. The chain belongs to the window and is
// replaced together with it.
struct Hover {
    win::Hwnd window = nullptr;
    std::vector<win::Hwnd> chain; // the hover window's chain, outermost first
    // True while a leave request is outstanding. The system answers a request once, so it must be
    // made again after each leave.
    bool leave_armed = false;
    bool have_last = false;
    win::Msg last; // the last mouse move, its time not compared
};
Hover hover;

// Client and screen point must both match: when a window moves under a resting pointer, the client
// point changes and the move counts as new.
bool SameMove(const win::Msg& a, const win::Msg& b) {
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
           a.pt.x == b.pt.x && a.pt.y == b.pt.y;
}

// Asks for one WM_MOUSELEAVE for the window, or withdraws that request.
void TrackLeave(win::Hwnd window, bool cancel) {
    win::TrackMouseEventInfo info;
    info.dwFlags = win::TME_LEAVE | (cancel ? win::TME_CANCEL : 0);
    info.hwndTrack = window;
    win::TrackMouseEvent(&info);
}

bool IsTopLevel(win::Hwnd window) {
    return (win::GetWindowLongPtrW(window, win::GWL_STYLE) & win::WS_CHILD) == 0;
}

// The window and its ancestors on this thread up to the first top-level window, outermost first.
void BuildChain(win::Hwnd window, std::vector<win::Hwnd>* chain) {
    chain->clear();
    const win::Dword thread = win::GetCurrentThreadId();
    for (win::Hwnd at = window; at != nullptr; at = win::GetParent(at)) {
        // The notifications are sent and waited for, so windows of other threads stay out of the
        // chain.
        if (win::GetWindowThreadProcessId(at, nullptr) != thread) {
            break;
        }
        chain->push_back(at);
        // For an owned popup GetParent returns the owner, so the walk must end here or the chain
        // would run on into another top-level window.
        if (IsTopLevel(at)) {
            break;
        }
    }
    // Collected from the inside out, for example button, panel, frame. Turned round, two chains
    // can be compared from their shared outer end.
    std::reverse(chain->begin(), chain->end());
}

// The message's window when it is a toolkit window, else its nearest toolkit ancestor.
win::Hwnd HoverWindowOf(win::Hwnd window) {
    // Unlike the chain, this walk does not end at a top-level window, so it can pass from an owned
    // popup to its owner.
    for (win::Hwnd at = window; at != nullptr && win::IsWindow(at); at = win::GetParent(at)) {
        if (_uint_is_toolkit_window(at)) {
            return at;
        }
    }
    return nullptr;
}

// Packs y into the high and x into the low 16 bits. Points left of or above the client area keep
// their sign in 16 bits: x -1 and y 5 give 0x0005FFFF.
win::Lparam PointIn(win::Hwnd window, win::Point screen) {
    win::ScreenToClient(window, &screen);
    return win::Lparam((uint32_t(uint16_t(screen.y)) << 16) | uint16_t(screen.x));
}

// The left button held and kind 8 give the word 0x00080001.
void Notify(win::Hwnd window, win::Uint message, win::Wparam keys, int kind, win::Lparam where) {
    win::SendMessageW(window, message, (keys & kKeyStateMask) | (win::Wparam(kind) << 16), where);
}

// Moves the hover from the old window to the next, null for none: compares both chains, sends
// leaves from the inside out, then enters from the outside in, and asks for the next leave
// message.
void MoveHover(const win::Msg& message, win::Hwnd next) {
    const win::Hwnd old = hover.window;
    // Static so that the vectors keep their storage between calls; the swaps hand chains over
    // without copying.
    static std::vector<win::Hwnd> old_chain;
    static std::vector<win::Hwnd> new_chain;
    old_chain.swap(hover.chain);
    // No leave is told to a window that holds the capture. With its chain emptied nothing counts
    // as shared, so each window of the new chain gets an enter.
    if (old == nullptr || win::GetCapture() == old) {
        old_chain.clear();
    } else {
        if (hover.leave_armed) {
            TrackLeave(old, true);
            hover.leave_armed = false;
        }
        if (!win::IsWindow(old)) {
            old_chain.clear();
        }
    }
    if (next != nullptr) {
        BuildChain(next, &new_chain);
    } else {
        new_chain.clear();
    }
    // Counts the outer windows that both chains share. The mouse stays inside them, so they get no
    // message unless one is the innermost window of a chain.
    size_t common = 0;
    while (common < old_chain.size() && common < new_chain.size() && old_chain[common] == new_chain[common]) {
        ++common;
    }
    // From a frame into a button in its panel: the frame gets leave 4, the panel enter 2, the
    // button enter 1. Back out: button leave 1, panel leave 2, frame enter 4. Between two buttons
    // of one panel, each gets 8 and the panel nothing.
    int old_kind = 8;
    int new_kind = 8;
    int chain_kind = 10;
    if (old != nullptr && std::find(new_chain.begin(), new_chain.end(), old) != new_chain.end()) {
        old_kind = 4;
        new_kind = 1;
        chain_kind = 2;
    } else if (next != nullptr && std::find(old_chain.begin(), old_chain.end(), next) != old_chain.end()) {
        old_kind = 1;
        new_kind = 4;
        chain_kind = 2;
    }
    if (!old_chain.empty()) {
        Notify(old_chain.back(), UI_MOUSE_LEAVE_MESSAGE, message.wParam, old_kind,
               PointIn(old_chain.back(), message.pt));
        // Begins one above the innermost window, which was told already, and stops before the
        // shared part. Testing before the decrement keeps the unsigned index usable when nothing
        // is shared.
        for (size_t i = old_chain.size() - 1; i-- > common;) {
            Notify(old_chain[i], UI_MOUSE_LEAVE_MESSAGE, message.wParam, chain_kind, 0);
        }
    }
    if (!new_chain.empty()) {
        for (size_t i = common; i + 1 < new_chain.size(); ++i) {
            Notify(new_chain[i], UI_MOUSE_ENTER_MESSAGE, message.wParam, chain_kind, 0);
        }
        Notify(new_chain.back(), UI_MOUSE_ENTER_MESSAGE, message.wParam, new_kind,
               PointIn(new_chain.back(), message.pt));
    }
    hover.window = next;
    hover.chain.swap(new_chain);
    // Lets the next identical move be recognised as a repeat. After a leave the stored message is
    // a WM_MOUSELEAVE, which equals no move.
    hover.last = message;
    hover.have_last = true;
    if (next != nullptr) {
        TrackLeave(next, false);
        hover.leave_armed = true;
    }
}

// Falls back to 3 when the setting cannot be read or is not above zero, which includes the
// system's whole-page value, -1 when read as an int.
int WheelScroll(win::Uint action) {
    int value = 0;
    return win::SystemParametersInfoW(action, 0, &value, 0) && value > 0 ? value : kDefaultWheelScroll;
}

} // namespace

extern "C" void _uint_mouse_tracking(win::Msg* message) {
    if (message->message == win::WM_MOUSELEAVE) {
        // The hover window is gone, so nobody is left to tell and the state is just cleared.
        if (hover.window == nullptr || !win::IsWindow(hover.window)) {
            hover.window = nullptr;
            hover.chain.clear();
            hover.leave_armed = false;
            return;
        }
        // A late leave of a window the hover has already moved on from.
        if (message->hwnd != hover.window) {
            return;
        }
        hover.leave_armed = false;
        // With a mouse move waiting (the pointer went on into a child window, say), the leave is left
        // to that move, which tells both chains in one step.
        win::Msg waiting;
        if (win::PeekMessageW(&waiting, nullptr, win::WM_MOUSEMOVE, win::WM_MOUSEMOVE, win::PM_NOREMOVE)) {
            return;
        }
        MoveHover(*message, nullptr);
        return;
    }
    if (message->message != win::WM_MOUSEMOVE) {
        return;
    }
    // Moves between foreign children of one toolkit window resolve to the same hover window and
    // cause no enter or leave.
    const win::Hwnd next = HoverWindowOf(message->hwnd);
    if (next != hover.window) {
        MoveHover(*message, next);
        return;
    }
    // Under capture the window goes on receiving moves when the pointer is outside it, so the
    // leave request is withdrawn. The request is made again by a later new move once nothing holds
    // the capture.
    if (hover.leave_armed && win::GetCapture() == hover.window) {
        TrackLeave(hover.window, true);
        hover.leave_armed = false;
        return;
    }
    if (hover.have_last && SameMove(hover.last, *message)) {
        // Turned into a null message here in place, so whoever handles it next sees no move.
        message->message = win::WM_NULL;
        return;
    }
    hover.last = *message;
    hover.have_last = true;
    if (!hover.leave_armed && win::GetCapture() == nullptr && hover.window != nullptr) {
        TrackLeave(hover.window, false);
        hover.leave_armed = true;
    }
}

extern "C" int _uint_wheel_key_code(const win::Msg* message) {
    // The turn is a signed number in the word's high half, so it must pass through a signed 16-bit
    // type: 0xFF88 becomes -120, a turn down. Without that step each turn would look positive.
    const int delta = int(int16_t(uint16_t(message->wParam >> 16)));
    int value = 0;
    if (message->message == win::WM_MOUSEWHEEL) {
        value = delta > 0 ? kWheelUp : kWheelDown;
    } else if (message->message == kHorizontalWheelMessage) {
        value = delta > 0 ? kWheelRight : kWheelLeft;
    }
    return value << kKeyValueShift;
}

extern "C" int _uint_wheel_amount(const win::Msg* message) {
    const int delta = int(int16_t(uint16_t(message->wParam >> 16)));
    // A turn of -240 is 2 notches, which at 3 lines each gives 6. Division drops the remainder, so
    // a turn of 60 gives 0.
    const int notches = (delta < 0 ? -delta : delta) / kWheelDelta;
    switch ((_uint_wheel_key_code(message) >> kKeyValueShift) & 0xFF) {
    case kWheelLeft:
    case kWheelRight:
        return WheelScroll(kGetWheelScrollChars) * notches;
    case kWheelUp:
    case kWheelDown:
        return WheelScroll(win::SPI_GETWHEELSCROLLLINES) * notches;
    default:
        return 0;
    }
}

// The window layer's direct call of a toolkit window's own procedure (its header's class names clash
// with the kernel's class ids).
plat::win::Lresult _uint_send_to_window(plat::win::Hwnd hwnd, plat::win::Uint message, plat::win::Wparam wp,
                                        plat::win::Lparam lp);

namespace {

// True for a live window of this thread that was created with the toolkit's own module instance.
bool OwnModuleWindow(win::Hwnd window) {
    return window != nullptr && win::IsWindow(window) &&
           win::GetWindowThreadProcessId(window, nullptr) == win::GetCurrentThreadId() &&
           win::GetWindowLongPtrW(window, win::GWLP_HINSTANCE) == reinterpret_cast<intptr_t>(_uint_instance());
}

// The handle alone is not enough, as its component may no longer exist.
bool HasFocusComponent() {
    const DBHandle focus = _ui_get_focus_component();
    return focus != DB_NULL_HANDLE && db_key_is_valid(focus) != 0;
}

// The deepest visible, enabled window under the screen point, from its top-level window down; the
// deepest toolkit window of this thread and module met on the way, null for none.
win::Hwnd DeepestUnder(win::Point point, win::Hwnd* toolkit) {
    *toolkit = nullptr;
    win::Hwnd at = win::WindowFromPoint(point);
    // WindowFromPoint may return a child, so the search climbs to the top-level window first and
    // meets the toolkit windows on its way down.
    while (at != nullptr && (win::Dword(win::GetWindowLongPtrW(at, win::GWL_STYLE)) & win::WS_CHILD) != 0 &&
           win::GetParent(at) != nullptr) {
        at = win::GetParent(at);
    }
    for (win::Hwnd next = at; next != nullptr;) {
        at = next;
        // Overwritten at each level, so the deepest match remains.
        if (OwnModuleWindow(at) && _uint_is_toolkit_window(at)) {
            *toolkit = at;
        }
        win::Point local = point;
        win::ScreenToClient(at, &local);
        next = win::ChildWindowFromPointEx(at, local, win::CWP_SKIPINVISIBLE | win::CWP_SKIPDISABLED);
        // The parent itself comes back when no child is at the point, and null when the point is
        // outside its client area. Either way the last window visited is the result.
        if (next == at) {
            break;
        }
    }
    return at;
}

} // namespace

// First picks the three windows, by capture or by the point, then the component, then passes the
// message on and changes its window. The caller still has to deliver the message.
extern "C" int _uint_mouse_wheel(win::Msg* message) {
    // The window found, the target whose component takes the wheel action, and the window the
    // message is delivered to.
    win::Hwnd found = win::GetCapture();
    win::Hwnd target = nullptr;
    win::Hwnd delivery = nullptr;
    if (found != nullptr) {
        if (OwnModuleWindow(found)) {
            target = _uint_is_toolkit_window(found) ? found : nullptr;
            // The capture belongs to a foreign window. With a focus component there is no target,
            // so the action goes to that component and the application window gets the message.
            delivery = found;
        } else if (HasFocusComponent()) {
            delivery = _uint_app_window();
        } else {
            target = delivery = message->hwnd;
        }
    } else {
        win::Hwnd toolkit = nullptr;
        found = DeepestUnder(message->pt, &toolkit);
        if (toolkit != nullptr) {
            target = toolkit;
        } else if (!HasFocusComponent()) {
            target = message->hwnd;
        }
        // A window of this module gets the message itself; for a foreign one, or none at all, the
        // application window stands in.
        if (toolkit != nullptr || target == nullptr) {
            delivery = OwnModuleWindow(found) ? found : _uint_app_window();
        } else {
            delivery = message->hwnd;
        }
    }
    DBHandle component = DB_NULL_HANDLE;
    bool wheel_action = true;
    if (target != nullptr) {
        component = _uint_window_component(target);
        // Components drawn as views share their window: the one under the point takes the wheel.
        if (component != DB_NULL_HANDLE && win::GetCapture() == nullptr) {
            if (const DBHandle under = _ui_view_point_component(target, message->pt.x, message->pt.y);
                under != DB_NULL_HANDLE) {
                component = under;
            }
        }
        if (component != DB_NULL_HANDLE && _ui_comp_can_get_input(component) == 0) {
            // Its dialog is blocked: the wheel goes to the focus component and the message to the
            // application window.
            component = DB_NULL_HANDLE;
            delivery = _uint_app_window();
        } else if (component != DB_NULL_HANDLE) {
            if (delivery == found) {
                // The deepest window is a plain control inside a toolkit window. The control keeps
                // the message, and the toolkit window is called directly.
                if (target != found) {
                    _uint_send_to_window(target, message->message, message->wParam, message->lParam);
                }
            } else if (found != nullptr) {
                // Delivery goes elsewhere, so the window found is told here. When it belongs to
                // another thread this call does not wait for it.
                win::SendNotifyMessageW(found, message->message, message->wParam, message->lParam);
            }
        }
    } else if (delivery == found) {
        // A plain window of this module with no toolkit window to answer for it gets the message
        // alone, and the focus component does not scroll as well.
        wheel_action = false;
    }
    if (delivery != nullptr) {
        message->hwnd = delivery;
    }
    if (wheel_action) {
        _ui_krn_mousewheel(component, message->pt.x, message->pt.y, _uint_wheel_key_code(message),
                           _uint_wheel_amount(message), nullptr);
    }
    return wheel_action ? 0 : 1;
}

extern "C" void _uint_modifier_mouse_move(const win::Msg* message) {
    const win::Uint id = message->message;
    const bool down = id == win::WM_KEYDOWN || id == kSysKeyDownMessage;
    const bool up = id == win::WM_KEYUP || id == kSysKeyUpMessage;
    if ((!down && !up) || (message->wParam != win::VK_SHIFT && message->wParam != win::VK_CONTROL &&
                           message->wParam != win::VK_MENU)) {
        return;
    }
    // A held key repeats its key-down message; only the first press changes the key state.
    if (down && (message->lParam & kKeyRepeatBit) != 0) {
        return;
    }
    win::Point cursor;
    if (!win::GetCursorPos(&cursor)) {
        return;
    }
    win::Hwnd window = win::GetCapture();
    if (window == nullptr) {
        window = win::WindowFromPoint(cursor);
    }
    if (window == nullptr || _uint_is_toolkit_window(window)) {
        return;
    }
    // Builds the key word of a genuine mouse move, whose bits cover buttons, Shift and Control but
    // not Alt. Shift held with the left button gives 0x0005.
    win::Wparam keys = 0;
    const std::pair<int, win::Wparam> held[] = {{win::VK_LBUTTON, 0x0001},
                                                {win::VK_RBUTTON, 0x0002},
                                                {win::VK_SHIFT, 0x0004},
                                                {win::VK_CONTROL, 0x0008},
                                                {win::VK_MBUTTON, 0x0010}};
    for (const auto& [key, bit] : held) {
        if ((win::GetKeyState(key) & 0x8000) != 0) {
            keys |= bit;
        }
    }
    const win::Lparam where = PointIn(window, cursor);
    // On this thread the procedure is called at once, past the message queue and so past the
    // tracking of repeated moves.
    if (win::GetWindowThreadProcessId(window, nullptr) == win::GetCurrentThreadId()) {
        const win::WndProc procedure = _uint_get_window_proc(window);
        if (procedure != nullptr) {
            win::CallWindowProcW(procedure, window, win::WM_MOUSEMOVE, keys, where);
        }
    } else if (HoverWindowOf(win::GetParent(window)) != nullptr) {
        win::SendNotifyMessageW(window, win::WM_MOUSEMOVE, keys, where);
    }
}

extern "C" int _uint_window_may_get_input(const win::Msg* message) {
    // The foreground window is a top-level window, so a move over a child must be judged by the
    // frame around it.
    win::Hwnd top = message->hwnd;
    while (top != nullptr && !IsTopLevel(top)) {
        top = win::GetParent(top);
    }
    if (top == nullptr || top == win::GetForegroundWindow()) {
        return 1;
    }
    const DBHandle component = _uint_window_component(top);
    DBHandle device = DB_NULL_HANDLE;
    if (component == DB_NULL_HANDLE || _uint_window_device(top, &device) == 0 || device == DB_NULL_HANDLE) {
        return 1;
    }
    // Presence is checked before the value is read, since a device need not carry this attribute.
    // Without it, or with a value other than 1, the component decides.
    if (_ui_krn_has_attr(device, uiattr::kAcceptFirstMouse) &&
        _ui_attr_retrieve_int(device, uiattr::kAcceptFirstMouse) == 1) {
        return 1;
    }
    return _ui_krn_accepts_first_mouse(component);
}
