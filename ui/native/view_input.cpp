// What views carry for input besides routing: cursors by image name, the caret and input area of the
// text-input view, the component under a screen point, and wheel movement turned into scroll
// requests of a view's component.
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include "ui/graphics/text/fonts.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/images.h"
#include "ui/resources/db/db.h"

#include <cstdlib>

namespace {

constexpr intptr_t kWheelForward = 0x60000;
constexpr intptr_t kWheelBackward = 0x70000;
constexpr intptr_t kTiltLeft = 0x40000;
constexpr intptr_t kTiltRight = 0x50000;

// The wheel movement not yet turned into steps, and the step sizes in pixels (0 until measured).
int wheel_amount_x = 0;
int wheel_amount_y = 0;
int wheel_step_x = -1;
int wheel_step_y = -1;

bool Positive(const uiRect& r) {
    return r.width > 0 && r.height > 0;
}

// Whole steps of the amount, leaving the remainder with its sign.
int TakeSteps(int* amount, int step) {
    if (std::abs(*amount) < step) {
        return 0;
    }
    const int steps = std::abs(*amount) / step;
    *amount = *amount < 0 ? -(std::abs(*amount) % step) : *amount % step;
    return steps;
}

bool HandlerIsDefault(const uiView* view, uint32_t type) {
    return view->defaults == nullptr || ui_view_handler(const_cast<uiView*>(view), type) ==
                                            view->defaults->handlers[type - UI_EVENT_ENTER];
}

} // namespace

DBHandle _ui_view_get_cursor(const uiView* view) {
    for (const uiView* at = view; at != nullptr; at = at->parent) {
        if (at->cursor != DB_NULL_HANDLE) {
            return at->cursor;
        }
    }
    return DB_NULL_HANDLE;
}

void _ui_view_update_cursor(uiView* view) {
    if (view == nullptr) {
        return;
    }
    uiView* owner = view;
    while (owner != nullptr && !(owner->window != nullptr && (owner == view || owner->foreign == 0))) {
        owner = owner->parent;
    }
    if (owner != nullptr) {
        _uint_window_set_cursor(owner->window, _ui_view_get_cursor(view));
    }
}

void _ui_view_set_cursor(uiView* view, const char* name) {
    if (view == nullptr) {
        return;
    }
    const DBHandle cursor = name != nullptr && name[0] != 0 ? _ui_krn_image_handle(name) : DB_NULL_HANDLE;
    if (cursor == view->cursor) {
        return;
    }
    view->cursor = cursor;
    uiView* hover = _ui_view_get_hover();
    if (view == hover || view == _ui_view_get_grab() || view == _ui_view_get_pressed()) {
        _ui_view_update_cursor(view);
        return;
    }
    for (const uiView* at = hover != nullptr ? hover->parent : nullptr; at != nullptr; at = at->parent) {
        if (at == view) {
            _ui_view_update_cursor(hover);
            return;
        }
    }
}

void _ui_view_update_ime(uiView* view) {
    uiNativeWindow* window = view != nullptr ? _ui_view_root_window(view) : nullptr;
    if (window == nullptr) {
        return;
    }
    const uint32_t flags =
        view->text_input != 0 ? window->flags | UI_WIN_TEXT_INPUT : window->flags & ~UI_WIN_TEXT_INPUT;
    _uint_window_set_flags(window, flags);
}

void _ui_view_update_caret(uiView* view) {
    uiNativeWindow* window = view != nullptr ? _ui_view_root_window(view) : nullptr;
    if (window == nullptr) {
        return;
    }
    _ui_view_set_text_input_view(view);
    int ox = 0;
    int oy = 0;
    _ui_view_translate_coords(window->view, view, &ox, &oy);
    const uiRect caret = Positive(view->caret)
                             ? uiRect{view->caret.x + ox, view->caret.y + oy, view->caret.width, view->caret.height}
                             : uiRect{ox, oy, view->width, view->height};
    const uiRect area = Positive(view->input_area) ? uiRect{view->input_area.x + ox, view->input_area.y + oy,
                                                            view->input_area.width, view->input_area.height}
                                                   : uiRect{ox, oy, 0, 0};
    _uint_window_set_caret(window, &caret, &area);
}

void _ui_view_set_caret_rect(uiView* view, const uiRect* caret, const uiRect* input_area) {
    if (view == nullptr) {
        return;
    }
    const uiRect new_caret = caret != nullptr ? *caret : uiRect{};
    const uiRect new_area = input_area != nullptr ? *input_area : uiRect{};
    const auto same = [](const uiRect& a, const uiRect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    if (view == _ui_view_get_text_input() && same(new_caret, view->caret) && same(new_area, view->input_area)) {
        return;
    }
    view->caret = new_caret;
    view->input_area = new_area;
    _ui_view_update_caret(view);
}

DBHandle _ui_view_component_under_screen_point(int x, int y) {
    uiNativeWindow* window = _uint_window_at_screen_point(nullptr, x, y);
    if (window == nullptr || window->view == nullptr) {
        return DB_NULL_HANDLE;
    }
    _uint_window_map_coords(window, nullptr, &x, &y);
    const uiView* hit = _ui_view_at_point(window->view, x, y);
    return hit != nullptr ? hit->component : DB_NULL_HANDLE;
}

DBHandle _ui_view_component_at_screen_point(int x, int y) {
    const DBHandle component = _ui_view_component_under_screen_point(x, y);
    if (component == DB_NULL_HANDLE || _ui_comp_can_get_input(component) == 0) {
        return DB_NULL_HANDLE;
    }
    return component;
}

void _ui_view_wheel_event(uiView* view, const uiEvent* event) {
    if (view == nullptr || event == nullptr || event->type != UI_EVENT_WHEEL) {
        return;
    }
    if (wheel_step_y < 0) {
        ui_font_metrics metrics{0, 0};
        _ui_font_get_metrics(_ui_krn_font_by_index(0), &metrics);
        wheel_step_x = metrics.average_width;
        wheel_step_y = metrics.line_height;
    }
    if (wheel_step_x <= 0 || wheel_step_y <= 0 || !HandlerIsDefault(view, UI_EVENT_WHEEL) ||
        view->component == DB_NULL_HANDLE || db_key_is_valid(view->component) == 0) {
        _ui_view_dispatch_pointer(view, event);
        return;
    }
    int x = event->x;
    int y = event->y;
    _uint_window_map_coords(nullptr, event->window, &x, &y);
    wheel_amount_y += event->wheel_dy;
    const int up = wheel_amount_y;
    if (const int steps = TakeSteps(&wheel_amount_y, wheel_step_y); steps > 0) {
        _ui_krn_mousewheel(view->component, x, y, up > 0 ? kWheelForward : kWheelBackward, steps, nullptr);
    }
    wheel_amount_x += event->wheel_dx;
    const int left = wheel_amount_x;
    if (const int steps = TakeSteps(&wheel_amount_x, wheel_step_x); steps > 0) {
        _ui_krn_mousewheel(view->component, x, y, left > 0 ? kTiltLeft : kTiltRight, steps, nullptr);
    }
}

void _ui_view_wheel_reset() {
    wheel_amount_x = wheel_amount_y = 0;
    wheel_step_x = wheel_step_y = -1;
}

uint32_t _ui_view_update_button_state(uiView* view, uint32_t type) {
    switch (type) {
    case UI_EVENT_ENTER:
        if (view->component != DB_NULL_HANDLE && db_key_is_valid(view->component) != 0 &&
            _ui_comp_can_get_input(view->component) != 0) {
            view->button_state |= UI_VIEW_HOVER;
        }
        break;
    case UI_EVENT_LEAVE:
        view->button_state &= ~UI_VIEW_HOVER;
        break;
    case UI_EVENT_BUTTON1_PRESS:
        view->button_state |= UI_VIEW_PRESSED;
        break;
    case UI_EVENT_BUTTON1_RELEASE:
        view->button_state &= ~UI_VIEW_PRESSED;
        break;
    default:
        break;
    }
    return view->button_state;
}

uint32_t _ui_view_button_event(uiView* view, const uiEvent* event) {
    switch (event->type) {
    case UI_EVENT_MOTION:
    case UI_EVENT_BUTTON1_MOTION:
    case UI_EVENT_BUTTON2_MOTION:
    case UI_EVENT_BUTTON3_MOTION: {
        int x = event->x;
        int y = event->y;
        _ui_view_translate_coords(view, nullptr, &x, &y);
        if (x >= 0 && x < view->width && y >= 0 && y < view->height) {
            view->button_state |= UI_VIEW_HOVER;
        } else {
            view->button_state &= ~UI_VIEW_HOVER;
        }
        return view->button_state;
    }
    default:
        return _ui_view_update_button_state(view, event->type);
    }
}
