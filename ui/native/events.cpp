// Window messages turned into toolkit events, and the dispatch of those events to native windows.
#include "ui/native/events.h"

#include "platform/win/gesture.h"
#include "platform/win/ime.h"
#include "platform/win/input.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/native/window_driver.h"

#include <vector>

namespace win = plat::win;

namespace {

constexpr int kUnknown = -32768;
constexpr win::Dword kTouchMark = win::kPenSignature | win::kTouchBit;

struct PointerRecord {
    uiNativeWindow* window = nullptr;
    uint32_t state = 0;
    uint32_t key = 0;
    int x = kUnknown;
    int y = kUnknown;
};

uint32_t held_button = 0;
PointerRecord last_pointer;
uiEvent last_event;
uiEvent redelivery;

struct FilterEntry {
    uiEventFilter filter;
    void* data;
};
std::vector<FilterEntry> filters;

uiEventHook hook = nullptr;
void* hook_data = nullptr;

bool IsPointerType(uint32_t type) {
    return type >= UI_EVENT_ENTER && type <= UI_EVENT_BUTTON3_RELEASE;
}

bool FromTouch() {
    return (win::Dword(win::GetMessageExtraInfo()) & ~win::Dword(0x7F)) == kTouchMark;
}

uint32_t ButtonState(win::Wparam wp) {
    uint32_t state = 0;
    state |= (wp & win::MK_LBUTTON) != 0 ? uint32_t(UI_BUTTON1) : 0u;
    state |= (wp & win::MK_MBUTTON) != 0 ? uint32_t(UI_BUTTON2) : 0u;
    state |= (wp & win::MK_RBUTTON) != 0 ? uint32_t(UI_BUTTON3) : 0u;
    return state;
}

void ToScreen(const uiNativeWindow* window, int* x, int* y) {
    win::Point point{*x, *y};
    win::ClientToScreen(window->hwnd, &point);
    *x = point.x;
    *y = point.y;
}

void ToClient(const uiNativeWindow* window, int* x, int* y) {
    win::Point point{*x, *y};
    win::ScreenToClient(window->hwnd, &point);
    *x = point.x;
    *y = point.y;
}

void Pointer(const win::Msg& message, uiEvent* event, uint32_t type) {
    event->type = type;
    event->time = uint32_t(win::GetMessageTime());
    event->x = win::get_x_lparam(message.lParam);
    event->y = win::get_y_lparam(message.lParam);
    event->state = ButtonState(message.wParam);
    event->key = _uint_event_to_key_code(&message);
}

void Text(uiEvent* event, int32_t kind) {
    event->type = UI_EVENT_TEXT;
    event->kind = kind;
    event->time = uint32_t(win::GetMessageTime());
}

// The key code's character byte is a space and of Ctrl, Alt and the next bit only Alt is set.
bool AltSpace(uint32_t key) {
    return ((key >> 16) & 0xFF) == 0x20 && ((key >> 25) & 0x7) == 0x2;
}

void Gesture(const win::Msg& message, uiEvent* event) {
    const auto handle = reinterpret_cast<win::Hgestureinfo>(message.lParam);
    win::GestureInfo info;
    if (win::GetGestureInfo(handle, &info) == 0) {
        event->type = UI_EVENT_NONE;
        event->phase = 0;
        return;
    }
    event->type = UI_EVENT_NONE;
    switch (info.dwID) {
    case win::GID_BEGIN:
        event->phase = 1;
        break;
    case win::GID_END:
        event->phase = 3;
        break;
    case win::GID_ZOOM:
        event->type = UI_EVENT_ZOOM;
        break;
    case win::GID_PAN:
        event->type = UI_EVENT_PAN;
        break;
    case win::GID_ROTATE:
        event->type = UI_EVENT_ROTATE;
        event->angle = double(info.ullArguments & 0xFFFFFFFF) / 65535.0 * 4.0 * 3.14159265 - 6.2831853;
        break;
    case win::GID_TWOFINGERTAP:
        event->type = UI_EVENT_TWO_FINGER_TAP;
        break;
    case win::GID_PRESSANDTAP:
        event->type = UI_EVENT_PRESS_AND_TAP;
        break;
    default:
        break;
    }
    if (event->type == UI_EVENT_ZOOM || event->type == UI_EVENT_PAN) {
        event->argument = int32_t(uint32_t(info.ullArguments & 0xFFFFFFFF));
    }
    event->time = uint32_t(win::GetMessageTime());
    event->state = 0;
    event->key = _uint_event_to_key_code(nullptr);
    event->x = info.ptsLocation.x;
    event->y = info.ptsLocation.y;
    ToClient(event->window, &event->x, &event->y);
    if (info.dwID == win::GID_BEGIN || info.dwID == win::GID_END) {
        return;
    }
    event->phase = (info.dwFlags & win::GF_BEGIN) != 0 ? 1 : (info.dwFlags & win::GF_END) != 0 ? 3 : 2;
    win::CloseGestureInfoHandle(handle);
}

void Flick(const win::Msg& message, uiEvent* event) {
    static constexpr int kDirections[8] = {6, 3, 2, 1, 4, 7, 8, 9};
    event->type = UI_EVENT_FLICK;
    event->time = uint32_t(win::GetMessageTime());
    event->x = win::get_x_lparam(message.lParam);
    event->y = win::get_y_lparam(message.lParam);
    event->state = 0;
    event->phase = 0;
    const auto wp = uint32_t(message.wParam);
    event->key = ((wp & 0x1000) != 0 ? 0x1000000u : 0) | ((wp & 0x100) != 0 ? 0x2000000u : 0) |
                 ((wp & 0x200) != 0 ? 0x4000000u : 0);
    event->direction = kDirections[(wp >> 5) & 0x7];
}

int Deliver(uiEvent* event) {
    uiNativeWindow* window = event->window;
    _uint_window_ref(window);
    const int result = _uint_event_passes_filters(event) != 0 ? window->callbacks.event(event) : 0;
    _uint_window_unref(window);
    return result;
}

} // namespace

int _uint_windows_translate_event(const win::Msg* message, uiEvent* event) {
    if (message->hwnd == nullptr || win::IsWindow(message->hwnd) == 0) {
        return 0;
    }
    uiNativeWindow* window = nullptr;
    if (_uint_window_from_handle(message->hwnd, &window) == 0) {
        return 0;
    }
    event->window = window;
    const win::Msg& m = *message;
    switch (m.message) {
    case win::WM_SETFOCUS:
        if (reinterpret_cast<win::Hwnd>(m.wParam) != m.hwnd) {
            event->type = UI_EVENT_FOCUS_IN;
        }
        break;
    case win::WM_KILLFOCUS:
        if (reinterpret_cast<win::Hwnd>(m.wParam) != m.hwnd) {
            event->type = UI_EVENT_FOCUS_OUT;
        }
        break;
    case win::WM_CANCELMODE:
        event->type = UI_EVENT_GRAB_LOST;
        break;
    case win::WM_INPUTLANGCHANGE:
        Text(event, UI_TEXT_LANGUAGE);
        break;
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
    case win::WM_APPCOMMAND: {
        const uint32_t key = _uint_event_to_key_code(message);
        if ((window->flags & UI_WIN_SYSTEM_MENU) != 0 && (key == 0 || AltSpace(key))) {
            break;
        }
        event->type = UI_EVENT_KEY_PRESS;
        event->key = key;
        event->time = uint32_t(win::GetMessageTime());
        event->count = (uint32_t(m.lParam) >> 30) & 1;
        break;
    }
    case win::WM_KEYUP:
    case win::WM_SYSKEYUP:
        if (const uint32_t key = _uint_event_to_key_code(message); key != 0) {
            event->type = UI_EVENT_KEY_RELEASE;
            event->key = key;
            event->time = uint32_t(win::GetMessageTime());
        }
        break;
    case win::WM_CHAR:
    case UI_WM_INTERIM_CHAR:
        if ((m.wParam & 0xFFFF) >= 0x20) {
            Text(event, m.message == win::WM_CHAR ? UI_TEXT_CHAR : UI_TEXT_INTERIM_CHAR);
            event->data.text[0] = char16_t(m.wParam & 0xFFFF);
            event->data.text[1] = 0;
        }
        break;
    case win::WM_IME_STARTCOMPOSITION:
        Text(event, UI_TEXT_COMPOSITION_START);
        break;
    case win::WM_IME_ENDCOMPOSITION:
        Text(event, UI_TEXT_COMPOSITION_END);
        break;
    case win::WM_MOUSEMOVE:
        Pointer(m, event, UI_EVENT_MOTION);
        if (event->state == UI_BUTTON1 && FromTouch()) {
            event->type = UI_EVENT_TOUCH;
            event->phase = 2;
        }
        break;
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_LBUTTONUP: {
        const bool up = m.message == win::WM_LBUTTONUP;
        Pointer(m, event, up ? UI_EVENT_BUTTON1_RELEASE : UI_EVENT_BUTTON1_PRESS);
        if ((event->state & (UI_BUTTON2 | UI_BUTTON3)) == 0 && FromTouch()) {
            event->type = UI_EVENT_TOUCH;
            event->phase = up ? 3 : 1;
        }
        break;
    }
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONDBLCLK:
        Pointer(m, event, UI_EVENT_BUTTON2_PRESS);
        break;
    case win::WM_MBUTTONUP:
        Pointer(m, event, UI_EVENT_BUTTON2_RELEASE);
        break;
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONDBLCLK:
        Pointer(m, event, UI_EVENT_BUTTON3_PRESS);
        break;
    case win::WM_RBUTTONUP:
        Pointer(m, event, UI_EVENT_BUTTON3_RELEASE);
        break;
    case win::WM_MOUSEWHEEL:
    case win::WM_MOUSEHWHEEL:
        Pointer(m, event, UI_EVENT_WHEEL);
        ToClient(window, &event->x, &event->y);
        break;
    case UI_WM_POINTER_ENTER:
    case UI_WM_POINTER_LEAVE:
        if ((m.wParam & 0x20000) == 0) {
            Pointer(m, event, m.message == UI_WM_POINTER_ENTER ? UI_EVENT_ENTER : UI_EVENT_LEAVE);
        }
        break;
    case win::WM_GESTURE:
        Gesture(m, event);
        break;
    case win::WM_TABLET_FLICK:
        Flick(m, event);
        break;
    default:
        break;
    }
    return 1;
}

void _uint_event_input_source(const win::Msg* message, uiEvent* event) {
    *event = uiEvent{};
    if (message != nullptr) {
        _uint_window_driver()->translate_event(message, event);
    }
}

int _uint_dispatch_event(uiEvent* event) {
    const uint32_t type = event->type;
    if (type >= UI_EVENT_ENTER && type <= UI_EVENT_FOCUS_OUT) {
        switch (type) {
        case UI_EVENT_BUTTON1_PRESS:
        case UI_EVENT_BUTTON2_PRESS:
        case UI_EVENT_BUTTON3_PRESS: {
            const uint32_t bit = type == UI_EVENT_BUTTON1_PRESS   ? UI_BUTTON1
                                 : type == UI_EVENT_BUTTON2_PRESS ? UI_BUTTON2
                                                                  : UI_BUTTON3;
            event->state &= ~bit;
            if (event->state == 0) {
                held_button = bit;
            }
            break;
        }
        case UI_EVENT_BUTTON1_RELEASE:
        case UI_EVENT_BUTTON2_RELEASE:
        case UI_EVENT_BUTTON3_RELEASE: {
            const uint32_t bit = type == UI_EVENT_BUTTON1_RELEASE   ? UI_BUTTON1
                                 : type == UI_EVENT_BUTTON2_RELEASE ? UI_BUTTON2
                                                                    : UI_BUTTON3;
            event->state |= bit;
            if (held_button == bit) {
                held_button = 0;
            }
            break;
        }
        case UI_EVENT_FOCUS_IN:
            if (event->window == _uint_get_focus_window()) {
                event->type = UI_EVENT_NONE;
            }
            break;
        case UI_EVENT_FOCUS_OUT:
            if (event->window != _uint_get_focus_window()) {
                event->type = UI_EVENT_NONE;
            }
            break;
        case UI_EVENT_GRAB_LOST:
        case UI_EVENT_WHEEL:
            break;
        default:
            if (held_button != 0 && (event->state & held_button) == 0) {
                held_button = 0;
            }
            break;
        }
    }
    switch (event->type) {
    case UI_EVENT_ENTER:
    case UI_EVENT_MOTION:
    case UI_EVENT_LEAVE:
    case UI_EVENT_BUTTON1_MOTION:
    case UI_EVENT_BUTTON2_MOTION:
    case UI_EVENT_BUTTON3_MOTION:
        if (held_button != 0) {
            event->type = held_button == UI_BUTTON1   ? UI_EVENT_BUTTON1_MOTION
                          : held_button == UI_BUTTON2 ? UI_EVENT_BUTTON2_MOTION
                                                      : UI_EVENT_BUTTON3_MOTION;
            event->state |= held_button;
        } else if ((event->type != UI_EVENT_ENTER && event->type != UI_EVENT_LEAVE) ||
                   _uint_get_grab_window() != nullptr) {
            event->type = UI_EVENT_MOTION;
        }
        break;
    default:
        break;
    }
    if (IsPointerType(event->type) && event->window != nullptr) {
        if (event->type == UI_EVENT_ENTER || event->type == UI_EVENT_LEAVE) {
            last_pointer.x = last_pointer.y = kUnknown;
            last_pointer.window = nullptr;
        } else {
            int sx = event->x;
            int sy = event->y;
            ToScreen(event->window, &sx, &sy);
            uiNativeWindow* under = _uint_window_at(sx, sy, 0, 1);
            if (event->type == UI_EVENT_MOTION && under == last_pointer.window && sx == last_pointer.x &&
                sy == last_pointer.y && event->state == last_pointer.state &&
                event->key == last_pointer.key) {
                event->type = UI_EVENT_NONE;
            }
            last_pointer = {under, event->state, event->key, sx, sy};
            uiNativeWindow* grab = _uint_get_grab_window();
            if (grab != nullptr && event->window != grab) {
                event->x = sx;
                event->y = sy;
                ToClient(grab, &event->x, &event->y);
                event->window = grab;
            }
        }
    }
    if (event->type >= UI_EVENT_FOCUS_IN && event->type <= UI_EVENT_KEY_RELEASE) {
        if (uiNativeWindow* grab = _uint_get_keyboard_grab_window(); grab != nullptr) {
            event->window = grab;
        }
    }
    if (event->type == UI_EVENT_NONE || event->window == nullptr) {
        return 0;
    }
    if (event->type >= UI_EVENT_ENTER && event->type <= UI_EVENT_FOCUS_OUT) {
        switch (event->type) {
        case UI_EVENT_LEAVE:
            _uint_set_pointer_window(nullptr);
            break;
        case UI_EVENT_GRAB_LOST:
            _uint_clear_grab_window();
            break;
        case UI_EVENT_FOCUS_IN:
            _uint_window_caret_focus_in(event->window);
            break;
        case UI_EVENT_FOCUS_OUT:
            _uint_window_caret_focus_out();
            break;
        case UI_EVENT_WHEEL:
            break;
        default:
            _uint_set_pointer_window(event->window);
            break;
        }
    }
    last_event = *event;
    redelivery.type = UI_EVENT_NONE;
    const int result = Deliver(event);
    if (redelivery.type != UI_EVENT_NONE) {
        uiEvent again = redelivery;
        redelivery.type = UI_EVENT_NONE;
        last_event = again;
        uiNativeWindow* under = nullptr;
        _uint_window_driver()->window_at_point(nullptr, again.x, again.y, &under);
        if (under != nullptr) {
            again.window = under;
            ToClient(under, &again.x, &again.y);
            Deliver(&again);
        }
    }
    return result;
}

void _ui_event_hook_set(uiEventHook function, void* data) {
    hook = function;
    hook_data = data;
}

int _ui_event_hook_accepts(const uiEvent* event) {
    return hook == nullptr || hook(event, hook_data) != 0 ? 1 : 0;
}

int _uint_event_passes_filters(const uiEvent* event) {
    if (_ui_event_hook_accepts(event) == 0) {
        return 0;
    }
    return filters.empty() || filters.back().filter(event, filters.back().data) != 0 ? 1 : 0;
}

void _uint_event_filter(uiEventFilter filter, void* data, int push) {
    if (push != 0) {
        filters.push_back({filter, data});
        return;
    }
    if (filter == nullptr) {
        filters.clear();
        return;
    }
    for (size_t i = filters.size(); i-- > 0;) {
        if (filters[i].filter == filter && filters[i].data == data) {
            filters.erase(filters.begin() + std::ptrdiff_t(i));
            return;
        }
    }
}

void _uint_event_filter_push(uiEventFilter filter, void* data) {
    _uint_event_filter(filter, data, 1);
}

void _uint_event_filter_pop(uiEventFilter filter, void* data) {
    _uint_event_filter(filter, data, 0);
}

void _uint_event_redeliver(const uiEvent* event) {
    if (event->type < UI_EVENT_ENTER || event->type > UI_EVENT_WHEEL || event->window == nullptr) {
        return;
    }
    redelivery = *event;
    ToScreen(event->window, &redelivery.x, &redelivery.y);
    redelivery.window = nullptr;
}

uiNativeWindow* _uint_event_target(const uiEvent* event) {
    const uint32_t type = event->type;
    uiNativeWindow* window = event->window;
    auto usable = [](const uiNativeWindow* w) {
        return w != nullptr && w->hidden == 0 && w->insensitive == 0;
    };
    if ((type >= UI_EVENT_ENTER && type <= UI_EVENT_BUTTON3_RELEASE) || type == UI_EVENT_WHEEL) {
        if (uiNativeWindow* grab = _uint_get_grab_window(); grab != nullptr) {
            return grab;
        }
        if (usable(window)) {
            return window;
        }
        if (window == nullptr) {
            return nullptr;
        }
        int sx = event->x;
        int sy = event->y;
        ToScreen(window, &sx, &sy);
        uiNativeWindow* listed = _uint_window_at(sx, sy, 0, 0);
        uiNativeWindow* system = nullptr;
        _uint_window_driver()->window_at_point(nullptr, sx, sy, &system);
        return usable(listed) && listed == system ? listed : nullptr;
    }
    if (type == UI_EVENT_GRAB_LOST) {
        return _uint_get_grab_window();
    }
    if (type == UI_EVENT_KEY_PRESS || type == UI_EVENT_KEY_RELEASE) {
        return usable(window) ? window : nullptr;
    }
    return window;
}

uint32_t _uint_last_event_time() {
    return last_event.time;
}

uint32_t _uint_event_held_button() {
    return held_button;
}

void _uint_events_reset() {
    held_button = 0;
    last_pointer = PointerRecord{};
    last_event = uiEvent{};
    redelivery = uiEvent{};
    filters.clear();
    hook = nullptr;
    hook_data = nullptr;
}
