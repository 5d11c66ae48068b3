// The component behind the event being delivered.
#include "ui/native/event_component.h"

#include "ui/native/routing.h"
#include "ui/native/views.h"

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
