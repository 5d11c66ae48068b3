// Events routed through the view tree: crossings with their details, the implicit press grab, click
// counts, the explicit grab and the keyboard focus. Main thread only.
#pragma once

#include "ui/native/events.h"
#include "ui/native/views.h"

// Crossing details of enter and leave events.
enum : int32_t {
    UI_CROSSING_ANCESTOR = 1,
    UI_CROSSING_VIRTUAL = 2,
    UI_CROSSING_INFERIOR = 4,
    UI_CROSSING_NONLINEAR = 8,
    UI_CROSSING_NONLINEAR_VIRTUAL = 10,
};

// The event callback of every native window that belongs to a view.
int _ui_view_window_event(uiEvent* event);
void _ui_view_dispatch_event(uiView* view, uiEvent* event);
uiView* _ui_view_event_target(const uiEvent* event);
void _ui_view_dispatch_pointer(uiView* view, const uiEvent* event);
void _ui_view_dispatch_key(uiView* view, uiEvent* event);
void _ui_view_dispatch_gesture(uiView* view, const uiEvent* event);
int _ui_view_call_handler(uiView* view, uiEvent* event);
void _ui_view_set_focus(uiView* view);
void _ui_view_set_grab(uiView* view, int grab);
void _ui_view_capture_pointer(uiView* view, int on);
// Forgets the click tracking (tests).
void _ui_view_routing_reset();
