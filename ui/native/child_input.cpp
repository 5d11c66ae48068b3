// Pointer input of foreign child windows handed to the toolkit window that embeds them.
#include "ui/native/window_driver.h"

#include "platform/win/gesture.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"

namespace win = plat::win;

namespace {

// Messages that concern the outermost toolkit window too: for moves and buttons it may borrow the
// capture, and cancel and capture changes are sent to it instead of the target.
bool TakenWithOuter(win::Uint message) {
    return message == win::WM_CANCELMODE ||
           (message >= win::WM_MOUSEMOVE && message <= win::WM_MBUTTONDBLCLK) ||
           message == win::WM_CAPTURECHANGED || message == UI_WM_POINTER_ENTER ||
           message == UI_WM_POINTER_LEAVE;
}

// Messages sent to the target with no part for the outer window. Those in neither group stay with
// the child's former procedure.
bool TakenAlone(win::Uint message) {
    return message == win::WM_SETCURSOR || message == win::WM_GESTURE || message == win::WM_GESTURENOTIFY ||
           message == win::WM_MOUSEWHEEL || message == win::WM_MOUSEHWHEEL || message == win::WM_TABLET_FLICK;
}

// While a child is subclassed, its GWLP_ID slot holds the procedure it had before and
// GWLP_USERDATA the toolkit window that gets its input.
win::WndProc FormerProc(win::Hwnd child) {
    return reinterpret_cast<win::WndProc>(win::GetWindowLongPtrW(child, win::GWLP_ID));
}

win::Lresult Former(win::Hwnd child, win::Uint message, win::Wparam wp, win::Lparam lp) {
    const win::WndProc former = FormerProc(child);
    return former != nullptr ? win::CallWindowProcW(former, child, message, wp, lp)
                             : win::DefWindowProcW(child, message, wp, lp);
}

// The outermost toolkit window with an object from the child up to the first top-level window.
uiNativeWindow* Outer(win::Hwnd child) {
    uiNativeWindow* outer = nullptr;
    for (win::Hwnd at = child; at != nullptr; at = win::GetParent(at)) {
        uiNativeWindow* object = nullptr;
        if (_uint_window_from_handle(at, &object) != 0 && object != nullptr) {
            outer = object;
        }
        // The climb ends at the first window without WS_CHILD, after looking at that window
        // itself. GetParent would go on to its owner, which does not embed the child.
        if ((win::Dword(win::GetWindowLongPtrW(at, win::GWL_STYLE)) & win::WS_CHILD) == 0) {
            break;
        }
    }
    return outer;
}

// SetCapture sends WM_CAPTURECHANGED to the window that loses the capture before it returns. The
// flag marks that message as part of a handover, so _uint_child_input_proc leaves it with the
// former procedure and does not report a lost capture.
void HandOverCapture(uiNativeWindow* target, uiNativeWindow* outer, win::Hwnd to) {
    target->flags |= UI_WIN_CAPTURE_HANDOVER;
    outer->flags |= UI_WIN_CAPTURE_HANDOVER;
    win::SetCapture(to);
    win::SetCursor(target->cursor);
    target->flags &= ~UI_WIN_CAPTURE_HANDOVER;
    outer->flags &= ~UI_WIN_CAPTURE_HANDOVER;
}

win::Bool _uint_subclass_child_proc(win::Hwnd child, win::Lparam data) {
    auto* window = reinterpret_cast<uiNativeWindow*>(data);
    uiNativeWindow* own = nullptr;
    // Toolkit windows are skipped, and so is a child that already runs this procedure: stored as
    // its own former procedure, it would call itself without end.
    if (_uint_window_from_handle(child, &own) != 0 ||
        _uint_window_get_proc(child) == _uint_child_input_proc) {
        return 1;
    }
    // Both slots are filled before the procedure is switched, because the new one reads them with
    // the first message it handles.
    win::SetWindowLongPtrW(child, win::GWLP_ID, reinterpret_cast<intptr_t>(_uint_window_get_proc(child)));
    win::SetWindowLongPtrW(child, win::GWLP_USERDATA, reinterpret_cast<intptr_t>(window));
    _uint_window_set_proc(child, _uint_child_input_proc);
    return 1;
}

win::Bool Unsubclass(win::Hwnd child, win::Lparam data) {
    _uint_unsubclass_child_proc(child, reinterpret_cast<uiNativeWindow*>(data));
    return 1;
}

} // namespace

win::Lresult _uint_child_input_proc(win::Hwnd child, win::Uint message, win::Wparam wp, win::Lparam lp) {
    const bool with_outer = TakenWithOuter(message);
    if (!with_outer && !TakenAlone(message)) {
        return Former(child, message, wp, lp);
    }
    auto* target = reinterpret_cast<uiNativeWindow*>(win::GetWindowLongPtrW(child, win::GWLP_USERDATA));
    if (target == nullptr || target->hwnd == nullptr ||
        (message == win::WM_CAPTURECHANGED && (target->flags & UI_WIN_CAPTURE_HANDOVER) != 0)) {
        return Former(child, message, wp, lp);
    }
    uiNativeWindow* outer = with_outer ? Outer(child) : nullptr;
    if (message == win::WM_CANCELMODE || message == win::WM_CAPTURECHANGED) {
        if (outer == nullptr) {
            return Former(child, message, wp, lp);
        }
        if (message == win::WM_CANCELMODE) {
            win::DefWindowProcW(child, message, wp, lp);
        }
        _uint_window_ref(outer);
        const win::Lresult result = _uint_send_to_window(outer->hwnd, message, wp, lp);
        _uint_window_unref(outer);
        return result;
    }
    const bool outer_takes_part = outer != nullptr && win::GetCapture() != outer->hwnd;
    // The references keep both objects valid while the handler runs, even if it destroys their
    // windows.
    _uint_window_ref(target);
    if (outer != nullptr) {
        _uint_window_ref(outer);
    }
    // A capture held by the child moves to the outer window for the time the target handles the
    // message.
    if (outer_takes_part && win::GetCapture() == child) {
        HandOverCapture(target, outer, outer->hwnd);
    }
    const win::Lresult result = _uint_send_to_window(target->hwnd, message, wp, lp);
    // The handler may have closed a window or moved the capture, so both handles and the capture
    // are checked again before the child gets it.
    if (outer_takes_part && target->hwnd != nullptr && outer->hwnd != nullptr &&
        win::GetCapture() == outer->hwnd) {
        HandOverCapture(target, outer, child);
    }
    if (outer != nullptr) {
        _uint_window_unref(outer);
    }
    _uint_window_unref(target);
    return result;
}

void _uint_unsubclass_child_proc(win::Hwnd child, uiNativeWindow* window) {
    // A child bound to another window, or running a procedure installed later, is left alone;
    // restoring the former procedure would cut that later one out.
    if (reinterpret_cast<uiNativeWindow*>(win::GetWindowLongPtrW(child, win::GWLP_USERDATA)) != window ||
        _uint_window_get_proc(child) != _uint_child_input_proc) {
        return;
    }
    _uint_window_set_proc(child, FormerProc(child));
    win::SetWindowLongPtrW(child, win::GWLP_ID, 0);
    win::SetWindowLongPtrW(child, win::GWLP_USERDATA, 0);
}

void _uint_windows_forward_child_input(uiNativeWindow* window) {
    if (window->hwnd == nullptr) {
        return;
    }
    // EnumChildWindows also visits deeper descendants, but only those that exist at this call.
    win::EnumChildWindows(window->hwnd,
                          window->forward_child_input != 0 ? _uint_subclass_child_proc : Unsubclass,
                          reinterpret_cast<win::Lparam>(window));
}
