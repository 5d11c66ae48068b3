// The component behind the event being delivered: the router keeps the event it is delivering, so
// that code it calls, and the loop for a message it is about to deliver, can ask which component's
// view receives it. Main thread only.
#pragma once

#include "platform/win/types.h"
#include "ui/native/events.h"
#include "ui/native/window.h"
#include "ui/resources/db/db.h"

// Makes the event the current one for the scope's life; nested deliveries restore the outer one.
class uiCurrentEvent {
public:
    explicit uiCurrentEvent(const uiEvent* event);
    ~uiCurrentEvent();
    uiCurrentEvent(const uiCurrentEvent&) = delete;
    uiCurrentEvent& operator=(const uiCurrentEvent&) = delete;

private:
    const uiEvent* outer_;
};

// The event being delivered now, or null.
const uiEvent* _ui_view_current_event();
// The component of the nearest view at or above the one that receives the event; the null handle
// when no view receives it or none above it belongs to a component.
DBHandle _ui_view_event_component(const uiEvent* event);
// The component the event services take a native message to address: for a pointer message the
// component of the deepest view under its point, else the component recorded on the nearest toolkit
// window at or above the message's window; the null handle for none.
DBHandle _ui_msg_component(const plat::win::Msg* message);
