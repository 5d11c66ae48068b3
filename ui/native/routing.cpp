// Routing of toolkit events through the view tree.
#include "ui/native/routing.h"

#include "ui/native/event_component.h"
#include "ui/native/paint.h"

#include "ui/events/settings/display.h"

#include <vector>

namespace {

struct Clicks {
    uint32_t button = 0;
    uiView* view = nullptr; // compared only, never followed
    uint32_t time = 0;
    int x = 0;
    int y = 0;
    int count = 0;
};
Clicks clicks;

uint32_t ButtonOf(uint32_t type) {
    if (type >= UI_EVENT_BUTTON1_PRESS && type <= UI_EVENT_BUTTON1_RELEASE) {
        return UI_BUTTON1;
    }
    if (type >= UI_EVENT_BUTTON2_PRESS && type <= UI_EVENT_BUTTON2_RELEASE) {
        return UI_BUTTON2;
    }
    if (type >= UI_EVENT_BUTTON3_PRESS && type <= UI_EVENT_BUTTON3_RELEASE) {
        return UI_BUTTON3;
    }
    return 0;
}

bool IsDefault(const uiView* view, uint32_t type) {
    const uiView* defaults = view->defaults;
    return defaults == nullptr ||
           view->handlers[type - UI_EVENT_ENTER] == defaults->handlers[type - UI_EVENT_ENTER];
}

// Moves the event's position from its window to the window, and names that window.
void ToWindow(uiEvent* event, uiNativeWindow* window) {
    if (window != nullptr && event->window != window) {
        if (event->window != nullptr) {
            _uint_window_map_coords(window, event->window, &event->x, &event->y);
        }
        event->window = window;
    }
}

bool SameTree(uiView* a, uiView* b) {
    return a != nullptr && b != nullptr && _ui_view_root(a) == _ui_view_root(b);
}

void Crossing(uiView* target, const uiEvent& copy) {
    uiView* hover = _ui_view_get_hover();
    if (target == hover) {
        return;
    }
    uiView* start = hover;
    uiView* common =
        hover != nullptr && target != nullptr ? _ui_view_common_ancestor(hover, target) : nullptr;
    int leave_detail = UI_CROSSING_NONLINEAR;
    int enter_detail = UI_CROSSING_NONLINEAR;
    int between = UI_CROSSING_NONLINEAR_VIRTUAL;
    if (common != nullptr && common == hover) {
        leave_detail = UI_CROSSING_INFERIOR;
        enter_detail = UI_CROSSING_ANCESTOR;
        between = UI_CROSSING_VIRTUAL;
    } else if (common != nullptr && common == target) {
        leave_detail = UI_CROSSING_ANCESTOR;
        enter_detail = UI_CROSSING_INFERIOR;
        between = UI_CROSSING_VIRTUAL;
    }
    if (hover != nullptr) {
        uiEvent leave = copy;
        leave.type = UI_EVENT_LEAVE;
        ToWindow(&leave, _ui_view_root_window(hover));
        leave.detail = leave_detail;
        _ui_view_ref(hover);
        _ui_view_call_handler(hover, &leave);
        if (_ui_view_get_hover() == hover && hover != common) {
            leave.detail = between;
            for (uiView* at = hover->parent; at != nullptr && at != common; at = at->parent) {
                _ui_view_call_handler(at, &leave);
            }
        }
        _ui_view_unref(hover);
        _ui_view_set_hover(nullptr);
    }
    if (target != nullptr) {
        _ui_view_set_hover(target);
        if (target != _ui_view_get_grab()) {
            uiEvent enter = copy;
            enter.type = UI_EVENT_ENTER;
            ToWindow(&enter, _ui_view_root_window(target));
            _ui_view_ref(target);
            std::vector<uiView*> above;
            for (uiView* at = target != common ? target->parent : nullptr; at != nullptr && at != common;
                 at = at->parent) {
                above.insert(above.begin(), _ui_view_ref(at));
            }
            enter.detail = between;
            size_t i = 0;
            for (; i < above.size(); ++i) {
                if (above[i]->ref_count <= 1) {
                    break;
                }
                _ui_view_call_handler(above[i], &enter);
            }
            for (uiView* view : above) {
                _ui_view_unref(view);
            }
            if (_ui_view_get_hover() == target && target->ref_count > 1) {
                enter.detail = enter_detail;
                _ui_view_call_handler(target, &enter);
            }
            _ui_view_unref(target);
        }
    }
    if (_ui_view_get_hover() != start) {
        _ui_view_update_cursor(_ui_view_get_hover());
    }
}

void CountClicks(uiView* target, uint32_t button, uiEvent* event) {
    if (button == clicks.button && target == clicks.view &&
        _ui_is_double_click(clicks.time, clicks.x, clicks.y, event->time, event->x, event->y) != 0) {
        clicks.time = event->time;
        event->count = ++clicks.count;
        return;
    }
    clicks = {button, target, event->time, event->x, event->y, 0};
    event->count = 0;
}

void CapturePointerFor(uiView* view) {
    uiNativeWindow* window = _ui_view_root_window(view);
    if (window == nullptr) {
        return;
    }
    _uint_window_set_cursor(window, _ui_view_get_cursor(view));
    _uint_window_grab(window, 1);
}

// A pan becomes wheel movement from where it started: the content follows the finger.
struct PanTrack {
    bool on = false;
    int origin_x = 0, origin_y = 0;
    int last_x = 0, last_y = 0;
};
PanTrack pan;

void Pan(uiEvent* copy) {
    if (copy->phase == 1) {
        pan = {true, copy->x, copy->y, copy->x, copy->y};
    } else if (copy->phase == 2 && pan.on) {
        uiEvent wheel = *copy;
        wheel.type = UI_EVENT_WHEEL;
        wheel.wheel_dx = copy->x - pan.last_x;
        wheel.wheel_dy = copy->y - pan.last_y;
        wheel.x = pan.origin_x;
        wheel.y = pan.origin_y;
        pan.last_x = copy->x;
        pan.last_y = copy->y;
        _ui_view_wheel_event(_ui_view_event_target(&wheel), &wheel);
    } else if (copy->phase == 3) {
        pan = PanTrack{};
    }
}

void ReleaseNativeCapture() {
    if (uiNativeWindow* holder = _uint_get_grab_window(); holder != nullptr) {
        _uint_window_grab(holder, 0);
    }
}

} // namespace

int _ui_view_call_handler(uiView* view, uiEvent* event) {
    if (view == nullptr || event->type < UI_EVENT_ENTER || event->type > UI_EVENT_ROTATE) {
        return 0;
    }
    _ui_view_ref(view);
    const int result = ui_view_handler(view, event->type)(view, event);
    _ui_view_unref(view);
    return result;
}

int _ui_view_window_event(uiEvent* event) {
    const uiCurrentEvent current(event);
    uiNativeWindow* window = event->window;
    uiView* view = window != nullptr ? window->view : nullptr;
    if (view == nullptr) {
        return 0;
    }
    const uint32_t type = event->type;
    if (type == UI_EVENT_EXPOSE) {
        if (_ui_view_queue_paint(event) != 0) {
            event->type = UI_EVENT_NONE;
        }
        _ui_view_dispatch_event(view, event);
    } else if ((type >= UI_EVENT_ENTER && type <= UI_EVENT_BUTTON3_RELEASE) || type == UI_EVENT_WHEEL ||
               type >= UI_EVENT_FLICK) {
        _ui_view_translate_coords(nullptr, view, &event->x, &event->y);
        uiView* root = _ui_view_root(view);
        event->window = root->window;
        _ui_view_dispatch_event(root, event);
    } else if (type == UI_EVENT_FOCUS_IN) {
        uiView* focus = _ui_view_get_focus();
        if (focus == view || SameTree(focus, view)) {
            return 0;
        }
        _ui_view_set_focus_view(view);
        _ui_view_dispatch_event(view, event);
    } else {
        _ui_view_dispatch_event(view, event);
    }
    return 0;
}

void _ui_view_dispatch_event(uiView* view, uiEvent* event) {
    if (view == nullptr || event == nullptr) {
        return;
    }
    const uint32_t type = event->type;
    if (type == UI_EVENT_EXPOSE) {
        _ui_view_paint(view, event->gc, 1);
    } else if (type >= UI_EVENT_ENTER && type <= UI_EVENT_WHEEL) {
        _ui_view_dispatch_pointer(view, event);
    } else if (type >= UI_EVENT_FOCUS_IN && type <= UI_EVENT_TEXT) {
        _ui_view_dispatch_key(view, event);
    } else if (type >= UI_EVENT_FLICK && type <= UI_EVENT_ROTATE) {
        _ui_view_dispatch_gesture(view, event);
    }
}

uiView* _ui_view_event_target(const uiEvent* event) {
    uiNativeWindow* window = _uint_event_target(event);
    if (window == nullptr) {
        return nullptr;
    }
    const uint32_t type = event->type;
    const bool pointer =
        (type >= UI_EVENT_ENTER && type <= UI_EVENT_BUTTON3_RELEASE) || type == UI_EVENT_WHEEL;
    const bool gesture = type >= UI_EVENT_FLICK && type <= UI_EVENT_ROTATE;
    if (gesture && (event->phase == 2 || event->phase == 3) && _ui_view_get_touch() != nullptr) {
        return _ui_view_get_touch();
    }
    if (pointer || gesture) {
        if (_ui_view_get_grab() != nullptr) {
            return _ui_view_get_grab();
        }
        if (_ui_view_get_pressed() != nullptr && _ui_view_current_button() != 0) {
            return _ui_view_get_pressed();
        }
        if (window->view == nullptr) {
            return nullptr;
        }
        int x = event->x;
        int y = event->y;
        if (event->window != nullptr) {
            _uint_window_map_coords(window, event->window, &x, &y);
        }
        return _ui_view_at_point(window->view, x, y);
    }
    if (type == UI_EVENT_GRAB_LOST) {
        return _ui_view_get_grab();
    }
    if (type >= UI_EVENT_KEY_PRESS && type <= UI_EVENT_TEXT) {
        return _ui_view_get_focus();
    }
    return nullptr;
}

void _ui_view_dispatch_pointer(uiView* root, const uiEvent* event) {
    uiEvent copy = *event;
    uiView* target = nullptr;
    if (copy.type == UI_EVENT_GRAB_LOST) {
        target = _ui_view_get_grab();
        _ui_view_set_pressed(nullptr, 0);
        _ui_view_set_current_button(0);
        if (target == nullptr) {
            return;
        }
        _ui_view_ref(target);
        _ui_view_set_grab_view(nullptr);
        _ui_view_call_handler(target, &copy);
        _ui_view_unref(target);
        return;
    }
    if (copy.type == UI_EVENT_WHEEL) {
        _ui_view_call_handler(root, &copy);
        return;
    }
    target = _ui_view_event_target(&copy);
    ToWindow(&copy, target != nullptr ? _ui_view_root_window(target) : nullptr);
    const uint32_t type = copy.type;
    if (target != _ui_view_get_hover()) {
        const bool to_grab = target != nullptr && target == _ui_view_get_grab();
        Crossing(target, copy);
        if (to_grab && type == UI_EVENT_MOTION) {
            return;
        }
    }
    target = _ui_view_get_hover();
    const uint32_t b = ButtonOf(type);
    uint32_t mask = _ui_view_pressed_buttons();
    switch (type) {
    case UI_EVENT_ENTER:
    case UI_EVENT_LEAVE:
        return;
    case UI_EVENT_MOTION:
        break;
    case UI_EVENT_BUTTON1_MOTION:
    case UI_EVENT_BUTTON2_MOTION:
    case UI_EVENT_BUTTON3_MOTION:
        if ((mask & b) == 0) {
            _ui_view_set_pressed(_ui_view_get_pressed(), copy.state | b);
        }
        _ui_view_set_current_button(b);
        break;
    case UI_EVENT_BUTTON1_PRESS:
    case UI_EVENT_BUTTON2_PRESS:
    case UI_EVENT_BUTTON3_PRESS: {
        mask = ((copy.state | b) & mask) | b;
        if (mask == b) {
            _ui_view_set_current_button(b);
            _ui_view_set_pressed(target, mask);
            if (_ui_view_get_grab() == nullptr && target != nullptr) {
                CapturePointerFor(target);
            }
        } else {
            _ui_view_set_pressed(_ui_view_get_pressed(), mask);
            if (target == nullptr || target->chorded == 0) {
                clicks = Clicks{};
                return;
            }
        }
        CountClicks(target, b, &copy);
        break;
    }
    case UI_EVENT_BUTTON1_RELEASE:
    case UI_EVENT_BUTTON2_RELEASE:
    case UI_EVENT_BUTTON3_RELEASE:
        mask &= ~b;
        if (mask == 0) {
            if (_ui_view_get_grab() == nullptr) {
                ReleaseNativeCapture();
            }
            _ui_view_set_pressed(nullptr, 0);
        } else {
            _ui_view_set_pressed(_ui_view_get_pressed(), mask);
        }
        if (_ui_view_current_button() == b) {
            _ui_view_set_current_button(0);
        } else if (target == nullptr || target->chorded == 0) {
            return;
        }
        break;
    default:
        return;
    }
    if (copy.type != UI_EVENT_NONE) {
        _ui_view_call_handler(target, &copy);
    }
}

void _ui_view_dispatch_key(uiView* root, uiEvent* event) {
    uiView* focus = _ui_view_get_focus();
    if (event->type == UI_EVENT_FOCUS_IN || event->type == UI_EVENT_FOCUS_OUT) {
        uiView* target = focus != nullptr && (focus == root || SameTree(focus, root)) ? focus : root;
        if (event->type == UI_EVENT_FOCUS_IN) {
            _ui_view_set_text_input_view(target);
            target->caret = {};
            _ui_view_update_ime(target);
            _ui_view_call_handler(target, event);
            _ui_view_update_caret(_ui_view_get_text_input());
        } else {
            _ui_view_set_text_input_view(nullptr);
            if (target == focus) {
                _ui_view_set_focus_view(nullptr);
            }
            _ui_view_call_handler(target, event);
        }
        return;
    }
    _ui_view_call_handler(focus != nullptr ? focus : root, event);
}

void _ui_view_dispatch_gesture(uiView* root, const uiEvent* event) {
    uiEvent copy = *event;
    uiView* target = _ui_view_event_target(&copy);
    if (target == nullptr) {
        return;
    }
    if (copy.type == UI_EVENT_TOUCH && IsDefault(target, UI_EVENT_TOUCH)) {
        static constexpr uint32_t kAsButton[4] = {UI_EVENT_NONE, UI_EVENT_BUTTON1_PRESS,
                                                  UI_EVENT_BUTTON1_MOTION, UI_EVENT_BUTTON1_RELEASE};
        if (copy.phase >= 1 && copy.phase <= 3) {
            copy.type = kAsButton[copy.phase];
            _ui_view_dispatch_pointer(root, &copy);
        }
        return;
    }
    if ((copy.type == UI_EVENT_PRESS_AND_TAP || copy.type == UI_EVENT_TWO_FINGER_TAP) &&
        IsDefault(target, copy.type)) {
        if (copy.phase == 1 || copy.phase == 3) {
            copy.type = copy.phase == 1 ? UI_EVENT_BUTTON3_PRESS : UI_EVENT_BUTTON3_RELEASE;
            _ui_view_dispatch_pointer(root, &copy);
        }
        return;
    }
    if (copy.type == UI_EVENT_PAN && IsDefault(target, UI_EVENT_PAN)) {
        Pan(&copy);
        return;
    }
    if (copy.phase == 1) {
        _ui_view_set_touch_view(target);
    } else if (copy.phase == 3) {
        _ui_view_set_touch_view(nullptr);
    }
    ToWindow(&copy, _ui_view_root_window(target));
    _ui_view_call_handler(target, &copy);
}

void _ui_view_set_focus(uiView* view) {
    if (view == nullptr || view == _ui_view_get_focus()) {
        return;
    }
    uiNativeWindow* window = _ui_view_root_window(view);
    if (window == nullptr) {
        return;
    }
    uiView* focus = _ui_view_get_focus();
    if (window != _uint_get_active_window() && (focus == nullptr || !SameTree(focus, view)) &&
        window != _uint_get_focus_window() && window != _uint_get_keyboard_grab_window()) {
        return;
    }
    _ui_view_ref(view);
    _uint_window_ref(window);
    if (focus != nullptr) {
        uiEvent out;
        out.type = UI_EVENT_FOCUS_OUT;
        _ui_view_dispatch_event(focus, &out);
        if (_ui_view_get_focus() != nullptr) {
            _ui_view_set_focus_view(nullptr);
        }
    }
    if (window != _uint_get_keyboard_grab_window()) {
        _uint_window_set_focus(window);
    }
    _ui_view_set_focus_view(view);
    if (view->ref_count > 1) {
        uiEvent in;
        in.type = UI_EVENT_FOCUS_IN;
        _ui_view_dispatch_event(view, &in);
    }
    _uint_window_unref(window);
    _ui_view_unref(view);
}

void _ui_view_set_grab(uiView* view, int grab) {
    uiView* holder = _ui_view_get_grab();
    if ((grab != 0 && view == holder) || (grab == 0 && view != nullptr && view != holder)) {
        return;
    }
    if (_ui_get_popup_autoclose() == 0) {
        return;
    }
    if (grab != 0) {
        if (holder != nullptr) {
            uiEvent lost;
            lost.type = UI_EVENT_GRAB_LOST;
            lost.window = _ui_view_nearest_window(holder);
            _ui_view_ref(holder);
            _ui_view_set_grab_view(nullptr);
            _ui_view_call_handler(holder, &lost);
            _ui_view_unref(holder);
        }
        if (view != nullptr && _ui_view_root_window(view) != nullptr) {
            _ui_view_set_grab_view(view);
            _ui_view_update_cursor(view);
            _ui_view_capture_pointer(view, 1);
        }
        return;
    }
    _ui_view_set_grab_view(nullptr);
    if (_ui_view_get_pressed() != nullptr) {
        if (view != nullptr) {
            _ui_view_capture_pointer(_ui_view_get_pressed(), 1);
        } else {
            _ui_view_set_pressed(nullptr, 0);
            _ui_view_set_current_button(0);
            ReleaseNativeCapture();
        }
    } else {
        ReleaseNativeCapture();
    }
}

void _ui_view_capture_pointer(uiView* view, int on) {
    if (on == 0) {
        ReleaseNativeCapture();
        return;
    }
    if (view != nullptr) {
        CapturePointerFor(view);
    }
}

void _ui_view_routing_reset() {
    clicks = Clicks{};
    pan = PanTrack{};
    _ui_view_set_text_input_view(nullptr);
    _ui_view_set_touch_view(nullptr);
    _ui_view_wheel_reset();
    _ui_view_set_current_button(0);
    _ui_view_set_hover(nullptr);
    _ui_view_set_grab_view(nullptr);
    _ui_view_set_pressed(nullptr, 0);
    _ui_view_set_focus_view(nullptr);
}
