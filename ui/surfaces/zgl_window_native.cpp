// The native child windows a graphics window makes inside a ZGLWindow's graphics area: taken over when
// the graphics window is made (their procedure kept in the window's identifier slot, the component in
// its user-data slot) and given back before it goes. With the component's own input handling on, their
// pointer, capture and gesture messages become its events; otherwise they are handed to the toolkit's
// procedure of the graphics area.
#include "ui/surfaces/detail/zgl_window_parts.h"
#include "ui/surfaces/surface_children.h"

#include "platform/win/gesture.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/settings/window_services.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_store.h"
#include "ui/native/events.h"
#include "ui/native/views.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <vector>

namespace zglwin {
namespace {

namespace win = plat::win;

// Subclasses the child windows under a component's graphics area and routes their messages through
// one of two window procedures. take_native_windows collects the children and then installs or
// removes the procedure, with own_input() choosing which one at the time of taking. Both
// procedures find the component and the previous procedure in two slots of the window itself, and
// fall back to the previous procedure once the component is no longer valid. InputProc turns
// presses, moves, releases and gestures into component events, using the mouse capture as the sign
// of a press in progress. ForwardProc moves points into area coordinates and calls the area's own
// procedure.
constexpr win::Uint kMessage715 = 715;
// The pen signature with the touch bit in the top 25 bits of a message's extra information.
constexpr uint32_t kTouchMask = 0xFFFFFF80u;
constexpr uint32_t kTouchSignature = 0xFF515780u;
// Shares the low byte of the touch code with the numbers Gesture hands out (1, 2, 3, 5 and 6), so
// it must stay distinct from them.
constexpr int kOneFinger = 4;
// The phase goes into the bits above the gesture number: a one-finger update is (2 << 8) | 4 =
// 0x204.
enum : int { kBegin = 1, kUpdate = 2, kEnd = 3 };

// The slot is pointer-sized but a handle has 32 bits, so the value is narrowed here. A window that
// was not taken over may hold an unrelated value, which is why callers compare or validate the
// result.
DBHandle ComponentOf(win::Hwnd hwnd) {
    return DBHandle(uint32_t(win::GetWindowLongPtrW(hwnd, win::GWLP_USERDATA)));
}

win::WndProc PreviousOf(win::Hwnd hwnd) {
    return reinterpret_cast<win::WndProc>(win::GetWindowLongPtrW(hwnd, win::GWLP_ID));
}

// A procedure read from a window may be a conversion handle instead of a plain address, so it has
// to be run through CallWindowProcW and not called directly. An empty slot leads to the system
// default.
win::Lresult CallPrevious(win::Hwnd hwnd, win::Uint msg, win::Wparam wp, win::Lparam lp) {
    const win::WndProc previous = PreviousOf(hwnd);
    return previous != nullptr ? win::CallWindowProcW(previous, hwnd, msg, wp, lp) : win::DefWindowProcW(hwnd, msg, wp, lp);
}

// The wParam of a mouse message lists the buttons down after the event: a press includes its own
// button, a release does not. Down and Up correct for that in opposite directions.
uint32_t Held(win::Wparam wp) {
    return ((wp & win::MK_LBUTTON) != 0 ? uint32_t(kStateLeft) : 0u) |
           ((wp & win::MK_MBUTTON) != 0 ? uint32_t(kStateMiddle) : 0u) |
           ((wp & win::MK_RBUTTON) != 0 ? uint32_t(kStateRight) : 0u);
}

uint32_t KeyWord(win::Hwnd hwnd, win::Uint msg, win::Wparam wp, win::Lparam lp) {
    win::Msg message;
    message.hwnd = hwnd;
    message.message = msg;
    message.wParam = wp;
    message.lParam = lp;
    return _uint_event_to_key_code(&message);
}

// The extra information belongs to the message the thread retrieved last, so the question has
// meaning only while that message is being handled. The low seven bits are ignored: 0xFF515783
// matches, while 0xFF515703, without bit 0x80, does not.
bool FromTouch() {
    return (uint32_t(win::GetMessageExtraInfo()) & kTouchMask) == kTouchSignature;
}

win::Hwnd AreaWindow(DBHandle zgl) {
    return static_cast<win::Hwnd>(_ui_attr_retrieve_ptr(zgl, k_ZGLParent));
}

// A point of the child window in the graphics area's client coordinates.
win::Point InArea(DBHandle zgl, win::Hwnd hwnd, win::Lparam lp) {
    win::Point point{win::get_x_lparam(lp), win::get_y_lparam(lp)};
    win::ClientToScreen(hwnd, &point);
    win::ScreenToClient(AreaWindow(zgl), &point);
    return point;
}

// Reads the gesture but leaves its handle open; InputProc closes it after this returns, on the
// early exit too.
void Gesture(DBHandle zgl, win::Hwnd hwnd, win::Lparam lp) {
    const auto handle = reinterpret_cast<win::Hgestureinfo>(lp);
    win::GestureInfo info;
    if (win::GetGestureInfo(handle, &info) == 0) {
        return;
    }
    int gesture = 0;
    int32_t distance = 0;
    double angle = 0;
    switch (info.dwID) {
    case win::GID_ZOOM:
        gesture = 2;
        distance = int32_t(info.ullArguments & 0xFFFFFFFF);
        break;
    case win::GID_PAN:
        gesture = 1;
        distance = int32_t(info.ullArguments & 0xFFFFFFFF);
        break;
    case win::GID_ROTATE:
        gesture = 3;
        // The 16-bit argument spans -2π to 2π: 0 gives -2π, 65535 gives 2π, and 49152 gives about
        // π.
        angle = double(info.ullArguments & 0xFFFF) / 65535.0 * 4.0 * 3.14159265358979 - 2.0 * 3.14159265358979;
        break;
    case win::GID_TWOFINGERTAP:
        gesture = 5;
        break;
    case win::GID_PRESSANDTAP:
        gesture = 6;
        break;
    default:
        break;
    }
    // Gesture locations are in screen coordinates, while the component's events use the child
    // window's client coordinates.
    win::Point point{info.ptsLocation.x, info.ptsLocation.y};
    win::ScreenToClient(hwnd, &point);
    // Begin is tested before end, so a gesture that carries both flags is reported as a begin.
    const int phase = (info.dwFlags & win::GF_BEGIN) != 0 ? kBegin : (info.dwFlags & win::GF_END) != 0 ? kEnd : kUpdate;
    // Down takes the capture, so a gesture that arrives during a press is dropped and does not mix
    // with the press's own events. Identifiers without a case above keep gesture 0 and raise
    // nothing.
    if (gesture != 0 && win::GetCapture() == nullptr) {
        zglwin_touch_event(zgl, (phase << 8) | gesture, uint32_t(win::GetMessageTime()), _uint_event_to_key_code(nullptr),
                           point.x, point.y, distance, angle);
    }
}

int ArmOfDown(win::Uint msg) {
    switch (msg) {
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONDBLCLK:
        return UI_RBUTTON_ARM_ACTION;
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONDBLCLK:
        return UI_MBUTTON_ARM_ACTION;
    default:
        return UI_LBUTTON_ARM_ACTION;
    }
}

win::Lresult Down(DBHandle zgl, win::Hwnd hwnd, win::Uint msg, win::Wparam wp, win::Lparam lp) {
    // The system sends the second press of a double click under its own message number; mapping it
    // back lets the peek below look for a plain press of the same button.
    const win::Uint down = msg == win::WM_LBUTTONDBLCLK   ? win::WM_LBUTTONDOWN
                           : msg == win::WM_RBUTTONDBLCLK ? win::WM_RBUTTONDOWN
                           : msg == win::WM_MBUTTONDBLCLK ? win::WM_MBUTTONDOWN
                                                          : msg;
    // A second press already queued is the same press.
    win::Msg next;
    win::PeekMessageW(&next, hwnd, down, down, win::PM_REMOVE);
    // With the capture held, moves and the release still arrive here when the pointer leaves the
    // window. Up ignores a release without it.
    win::SetCapture(hwnd);
    const int arm = ArmOfDown(msg);
    const uint32_t held = Held(wp);
    const uint32_t key = KeyWord(hwnd, msg, wp, lp);
    const int x = win::get_x_lparam(lp);
    const int y = win::get_y_lparam(lp);
    // Only a lone left press can be a finger: with middle or right also down, or without the touch
    // signature, it is reported as a mouse press.
    if (arm != UI_LBUTTON_ARM_ACTION || (held & (kStateMiddle | kStateRight)) != 0 || !FromTouch()) {
        // The pressed button is taken out of the held set, so the event names just the buttons
        // that were down before. A left press with right already down passes kStateRight alone.
        zglwin_event(zgl, arm, uint32_t(win::GetMessageTime()), key, held & ~(arm == UI_LBUTTON_ARM_ACTION ? uint32_t(kStateLeft) : arm == UI_MBUTTON_ARM_ACTION ? uint32_t(kStateMiddle) : uint32_t(kStateRight)), x, y);
    } else {
        zglwin_touch_event(zgl, (kBegin << 8) | kOneFinger, uint32_t(win::GetMessageTime()), key, x, y, 0, 0);
    }
    return 0;
}

win::Lresult Up(DBHandle zgl, win::Hwnd hwnd, win::Uint msg, win::Wparam wp, win::Lparam lp) {
    if (win::GetCapture() != hwnd) {
        // The press was not taken here or the capture has since moved, so no disarm is reported.
        // Middle and right releases still reach the system default, which makes the context menu
        // message from a right release.
        return msg == win::WM_LBUTTONUP ? 0 : win::DefWindowProcW(hwnd, msg, wp, lp);
    }
    const uint32_t held = Held(wp);
    const uint32_t button = msg == win::WM_LBUTTONUP   ? uint32_t(kStateLeft)
                            : msg == win::WM_MBUTTONUP ? uint32_t(kStateMiddle)
                                                       : uint32_t(kStateRight);
    // The capture lasts until the last of the three buttons is up: after left and right are
    // pressed, releasing left keeps it and releasing right gives it up.
    if ((held & kStateButtons & ~button) == 0) {
        win::ReleaseCapture();
    }
    const uint32_t key = KeyWord(hwnd, msg, wp, lp);
    const int x = win::get_x_lparam(lp);
    const int y = win::get_y_lparam(lp);
    const int disarm = msg == win::WM_LBUTTONUP   ? UI_LBUTTON_DISARM_ACTION
                       : msg == win::WM_MBUTTONUP ? UI_MBUTTON_DISARM_ACTION
                                                  : UI_RBUTTON_DISARM_ACTION;
    if (msg == win::WM_LBUTTONUP && (held & (kStateMiddle | kStateRight)) == 0 && FromTouch()) {
        zglwin_touch_event(zgl, (kEnd << 8) | kOneFinger, uint32_t(win::GetMessageTime()), key, x, y, 0, 0);
        return 0;
    }
    // wParam no longer contains the released button, so it is added back for the disarm event.
    zglwin_event(zgl, disarm, 0, key, held | button, x, y);
    return msg == win::WM_LBUTTONUP ? 0 : win::DefWindowProcW(hwnd, msg, wp, lp);
}

// Own input handling: the messages become the component's events.
win::Lresult InputProc(win::Hwnd hwnd, win::Uint msg, win::Wparam wp, win::Lparam lp) {
    const DBHandle zgl = ComponentOf(hwnd);
    if (zgl == DB_NULL_HANDLE || !db_key_is_valid(zgl)) {
        return CallPrevious(hwnd, msg, wp, lp);
    }
    switch (msg) {
    case win::WM_CANCELMODE:
        if (win::GetCapture() == hwnd) {
            zglwin_event(zgl, UI_GRAB_REMOVED_ACTION, 0, 0, 0, 0, 0);
        }
        return 0;
    case win::WM_SETCURSOR:
        surface_apply_cursor(zgl, GraphicsView(zgl));
        // A nonzero answer ends the cursor handling, so no parent or default procedure sets
        // another cursor over this one.
        return 1;
    case win::WM_GESTURENOTIFY: {
        const win::GestureConfig configs[] = {
            {win::GID_ZOOM, 1, 0},
            {win::GID_ROTATE, 1, 0},
            {win::GID_TWOFINGERTAP, 1, 0},
            {win::GID_PRESSANDTAP, 1, 0},
            // Pan without single-finger vertical or horizontal pan, gutter and inertia.
            {win::GID_PAN, 1, 0x2 | 0x4 | 0x8 | 0x10},
        };
        // The count 5 must match the entries of configs. One-finger pan is blocked, so a single
        // finger arrives as mouse messages, which the press, move and release cases recognise by
        // FromTouch.
        win::SetGestureConfig(hwnd, 0, 5, configs, sizeof(win::GestureConfig));
        return 0;
    }
    case win::WM_GESTURE:
        Gesture(zgl, hwnd, lp);
        // A procedure that handles WM_GESTURE itself, without the system default, has to close the
        // handle or it leaks.
        win::CloseGestureInfoHandle(reinterpret_cast<win::Hgestureinfo>(lp));
        return 0;
    case win::WM_MOUSEMOVE: {
        const uint32_t held = Held(wp);
        const int x = win::get_x_lparam(lp);
        const int y = win::get_y_lparam(lp);
        const uint32_t key = KeyWord(hwnd, msg, wp, lp);
        // Counts as a finger's drag only between a press and release that hold the capture here;
        // every other move, a touch without capture included, is a plain move.
        if (held == kStateLeft && FromTouch() && win::GetCapture() == hwnd) {
            zglwin_touch_event(zgl, (kUpdate << 8) | kOneFinger, uint32_t(win::GetMessageTime()), key, x, y, 0, 0);
        } else {
            zglwin_event(zgl, UI_MOVE_ACTION, 0, key, held, x, y);
        }
        return 0;
    }
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONDBLCLK:
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONDBLCLK:
        return Down(zgl, hwnd, msg, wp, lp);
    case win::WM_LBUTTONUP:
    case win::WM_RBUTTONUP:
    case win::WM_MBUTTONUP:
        return Up(zgl, hwnd, msg, wp, lp);
    case win::WM_CAPTURECHANGED:
        // Released by this window's own button-up, the capture went nowhere: nothing was lost.
        if (reinterpret_cast<win::Hwnd>(lp) != nullptr && reinterpret_cast<win::Hwnd>(lp) != hwnd) {
            zglwin_event(zgl, UI_GRAB_REMOVED_ACTION, 1, 0, 0, 0, 0);
        }
        return 0;
    case UI_WM_POINTER_ENTER:
    case UI_WM_POINTER_LEAVE:
        // Bit 0x20000 of wParam suppresses the component's event, but the message still goes on to
        // the system default.
        if ((wp & 0x20000) == 0) {
            zglwin_event(zgl, msg == UI_WM_POINTER_ENTER ? UI_ENTER_ACTION : UI_EXIT_ACTION, 0,
                         KeyWord(hwnd, msg, wp, lp), Held(wp), win::get_x_lparam(lp), win::get_y_lparam(lp));
        }
        return win::DefWindowProcW(hwnd, msg, wp, lp);
    case win::WM_MOUSEWHEEL:
    case win::WM_MOUSEHWHEEL:
        // The system default passes an unhandled wheel message up to the parent window, so it
        // travels towards the graphics area instead of the graphics window's own procedure.
        return win::DefWindowProcW(hwnd, msg, wp, lp);
    default:
        return CallPrevious(hwnd, msg, wp, lp);
    }
}

bool PointerMessage(win::Uint msg) {
    // The vertical wheel lies inside this numeric range but carries a screen point, so converting
    // it as a client point would shift it. The horizontal wheel lies just past the range.
    return (msg >= win::WM_MOUSEMOVE && msg <= win::WM_XBUTTONDBLCLK && msg != win::WM_MOUSEWHEEL) ||
           msg == UI_WM_POINTER_ENTER || msg == UI_WM_POINTER_LEAVE;
}

bool PassedUnchanged(win::Uint msg) {
    // Their lParam is no client point of the child, so ForwardProc hands it over as it came.
    return msg == win::WM_CANCELMODE || msg == win::WM_SETCURSOR || msg == win::WM_GESTURE ||
           msg == win::WM_GESTURENOTIFY || msg == win::WM_MOUSEWHEEL || msg == win::WM_MOUSEHWHEEL ||
           msg == win::WM_CAPTURECHANGED || msg == kMessage715;
}

// The nearest window above that is no child window.
win::Hwnd TopAncestor(win::Hwnd hwnd) {
    win::Hwnd at = hwnd;
    // The style is checked before each step because GetParent on a window that is no child returns
    // its owner, which would lead into another window tree.
    while (at != nullptr && (win::GetWindowLongPtrW(at, win::GWL_STYLE) & intptr_t(win::WS_CHILD)) != 0) {
        win::Hwnd parent = win::GetParent(at);
        if (parent == nullptr) {
            break;
        }
        at = parent;
    }
    return at;
}

// Without own input handling: the toolkit's procedure of the graphics area hears the messages.
win::Lresult ForwardProc(win::Hwnd hwnd, win::Uint msg, win::Wparam wp, win::Lparam lp) {
    const DBHandle zgl = ComponentOf(hwnd);
    const win::Hwnd area = zgl != DB_NULL_HANDLE && db_key_is_valid(zgl) ? AreaWindow(zgl) : nullptr;
    // Read afresh for each message, so a procedure installed on the area later is honoured.
    const auto toolkit =
        area != nullptr ? reinterpret_cast<win::WndProc>(win::GetWindowLongPtrW(area, win::GWLP_WNDPROC)) : nullptr;
    if (toolkit == nullptr) {
        return CallPrevious(hwnd, msg, wp, lp);
    }
    if (PointerMessage(msg)) {
        const win::Point point = InArea(zgl, hwnd, lp);
        const bool captured = win::GetCapture() == hwnd;
        const win::Hwnd ancestor = TopAncestor(hwnd);
        if (captured && ancestor != nullptr) {
            // The toolkit's procedure runs while the top window holds the capture, not this child.
            // The change itself sends WM_CAPTURECHANGED to this child, which comes back through
            // this procedure and is passed on.
            win::SetCapture(ancestor);
        }
        const win::Lresult result = win::CallWindowProcW(toolkit, area, msg, wp, win::make_lparam(point.x, point.y));
        // The capture returns to the child only if it is still where it was put; if the toolkit
        // released or moved it meanwhile, that choice stands.
        if (captured && win::GetCapture() == ancestor) {
            win::SetCapture(hwnd);
        }
        return result;
    }
    if (PassedUnchanged(msg)) {
        return win::CallWindowProcW(toolkit, area, msg, wp, lp);
    }
    return CallPrevious(hwnd, msg, wp, lp);
}

struct Walk {
    DBHandle zgl;
    int flag;
    std::vector<win::Hwnd> windows;
};

// Only gathers handles, so no window is altered during the enumeration, which also descends into
// children of children. Returning 1 keeps it going.
win::Bool Collect(win::Hwnd hwnd, win::Lparam lp) {
    reinterpret_cast<Walk*>(lp)->windows.push_back(hwnd);
    return 1;
}

} // namespace

void take_native_windows(DBHandle zgl, int flag) {
    const win::Hwnd area = AreaWindow(zgl);
    if (area == nullptr) {
        return;
    }
    Walk walk{zgl, flag, {}};
    win::EnumChildWindows(area, Collect, reinterpret_cast<win::Lparam>(&walk));
    const win::WndProc procedure = own_input() ? InputProc : ForwardProc;
    // A window taken over runs the toolkit's procedure, so the event loop counts it as the toolkit's
    // own and does not pass its input to the area a second time.
    static const bool registered = [] {
        _ui_register_window_class_proc(InputProc, 0);
        _ui_register_window_class_proc(ForwardProc, 0);
        return true;
    }();
    (void)registered;
    for (const win::Hwnd hwnd : walk.windows) {
        // Both slots must agree. Without this test a second take would save our own procedure as
        // the previous one, and CallPrevious would then call itself without end.
        const bool taken = ComponentOf(hwnd) == zgl && PreviousOf(hwnd) != nullptr;
        if (flag != 0 && !taken) {
            const intptr_t previous = win::GetWindowLongPtrW(hwnd, win::GWLP_WNDPROC);
            // The two slots are filled before the procedure is switched, so the first message
            // through the new procedure already finds its component and predecessor.
            win::SetWindowLongPtrW(hwnd, win::GWLP_ID, previous);
            win::SetWindowLongPtrW(hwnd, win::GWLP_USERDATA, intptr_t(zgl));
            win::SetWindowLongPtrW(hwnd, win::GWLP_WNDPROC, reinterpret_cast<intptr_t>(procedure));
        } else if (flag == 0 && taken) {
            // The reverse order: the old procedure is back before the slots are cleared.
            // Afterwards the window no longer counts as taken, so a repeated give-back does
            // nothing.
            win::SetWindowLongPtrW(hwnd, win::GWLP_WNDPROC, win::GetWindowLongPtrW(hwnd, win::GWLP_ID));
            win::SetWindowLongPtrW(hwnd, win::GWLP_ID, 0);
            win::SetWindowLongPtrW(hwnd, win::GWLP_USERDATA, 0);
        }
    }
}

} // namespace zglwin
