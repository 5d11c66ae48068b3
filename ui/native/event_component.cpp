// The component behind the event being delivered.
#include "ui/native/event_component.h"

#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/events/settings/window_services.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

namespace win = plat::win;

namespace {

const uiEvent* current = nullptr;

} // namespace

uiCurrentEvent::uiCurrentEvent(const uiEvent* event) : outer_(current) {
    current = event;
}

uiCurrentEvent::~uiCurrentEvent() {
    current = outer_;
}

const uiEvent* _ui_view_current_event() {
    return current;
}

DBHandle _ui_view_event_component(const uiEvent* event) {
    if (event == nullptr) {
        return DB_NULL_HANDLE;
    }
    uiView* view = _ui_view_event_target(event);
    // Without a focus view the router hands keys to the window's own view.
    const bool key = event->type >= UI_EVENT_KEY_PRESS && event->type <= UI_EVENT_TEXT;
    if (view == nullptr && key && event->window != nullptr) {
        view = event->window->view;
    }
    for (; view != nullptr; view = view->parent) {
        if (view->component != DB_NULL_HANDLE) {
            return view->component;
        }
    }
    return DB_NULL_HANDLE;
}

DBHandle _ui_msg_component(const win::Msg* message) {
    if (message == nullptr || message->hwnd == nullptr || win::IsWindow(message->hwnd) == 0) {
        return DB_NULL_HANDLE;
    }
    const win::Uint id = message->message;
    if (id >= win::WM_MOUSEFIRST && id <= win::WM_MOUSELAST) {
        // Wheel messages carry a screen point, the other pointer messages a client one.
        win::Point point{int16_t(message->lParam & 0xFFFF), int16_t((message->lParam >> 16) & 0xFFFF)};
        if (id != win::WM_MOUSEWHEEL && id != win::WM_MOUSEHWHEEL) {
            win::ClientToScreen(message->hwnd, &point);
        }
        for (win::Hwnd at = message->hwnd; at != nullptr; at = win::GetAncestor(at, win::GA_PARENT)) {
            if (_ui_view_window_lookup(at, nullptr) != 0) {
                if (const DBHandle under = _ui_view_point_component(at, point.x, point.y);
                    under != DB_NULL_HANDLE) {
                    return under;
                }
                break;
            }
        }
    }
    for (win::Hwnd at = message->hwnd; at != nullptr; at = win::GetAncestor(at, win::GA_PARENT)) {
        DBHandle owner = DB_NULL_HANDLE;
        if (_ui_view_window_lookup(at, &owner) != 0 && owner != DB_NULL_HANDLE) {
            return owner;
        }
        if ((win::GetWindowLongPtrW(at, win::GWL_STYLE) & win::WS_CHILD) == 0) {
            break;
        }
    }
    return DB_NULL_HANDLE;
}
