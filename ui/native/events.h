// Toolkit events made from window messages, and their dispatch to the native windows: the pointer
// rules (implicit and explicit grab, no repeated motion, keyboard grab), the layer-wide references,
// the event hook, the filter stack and re-delivery after a menu closes. Main thread only.
#pragma once

#include "platform/win/types.h"
#include "ui/native/window.h"

#include <cstdint>

enum : uint32_t {
    UI_EVENT_NONE = 1,
    UI_EVENT_EXPOSE = 2,
    UI_EVENT_ENTER = 3,
    UI_EVENT_MOTION = 4,
    UI_EVENT_LEAVE = 5,
    UI_EVENT_BUTTON1_PRESS = 6,
    UI_EVENT_BUTTON1_MOTION = 7,
    UI_EVENT_BUTTON1_RELEASE = 8,
    UI_EVENT_BUTTON2_PRESS = 9,
    UI_EVENT_BUTTON2_MOTION = 10,
    UI_EVENT_BUTTON2_RELEASE = 11,
    UI_EVENT_BUTTON3_PRESS = 12,
    UI_EVENT_BUTTON3_MOTION = 13,
    UI_EVENT_BUTTON3_RELEASE = 14,
    UI_EVENT_GRAB_LOST = 15,
    UI_EVENT_WHEEL = 16,
    UI_EVENT_FOCUS_IN = 17,
    UI_EVENT_FOCUS_OUT = 18,
    UI_EVENT_KEY_PRESS = 19,
    UI_EVENT_KEY_RELEASE = 20,
    UI_EVENT_TEXT = 21,
    UI_EVENT_FLICK = 22,
    UI_EVENT_TOUCH = 23,
    UI_EVENT_PRESS_AND_TAP = 24,
    UI_EVENT_TWO_FINGER_TAP = 25,
    UI_EVENT_PAN = 26,
    UI_EVENT_ZOOM = 27,
    UI_EVENT_ROTATE = 28,
};

// Kinds of text events.
enum : int32_t {
    UI_TEXT_CARET_QUESTION = 1,
    UI_TEXT_AREA_QUESTION = 2,
    UI_TEXT_FONT_QUESTION = 6,
    UI_TEXT_CTRL_SHIFT = 7,
    UI_TEXT_LANGUAGE = 8,
    UI_TEXT_COMPOSITION_START = 9,
    UI_TEXT_COMPOSITION_END = 10,
    UI_TEXT_INTERIM_CHAR = 11,
    UI_TEXT_CHAR = 12,
};

// Button bits of `state`.
enum : uint32_t { UI_BUTTON1 = 1, UI_BUTTON2 = 2, UI_BUTTON3 = 4 };

// The private messages of the layer.
inline constexpr plat::win::Uint UI_WM_POINTER_ENTER = 0x7400;
inline constexpr plat::win::Uint UI_WM_POINTER_LEAVE = 0x7401;
inline constexpr plat::win::Uint UI_WM_INTERIM_CHAR = 0x7402;
inline constexpr plat::win::Uint UI_WM_ACTIVATION_NOTICE = 0x036E;

struct uiGC;

struct uiEvent {
    uint32_t type = UI_EVENT_NONE;
    uiNativeWindow* window = nullptr;
    uiGC* gc = nullptr;
    uint32_t time = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t detail = 0;
    uint32_t state = 0;
    int32_t wheel_dx = 0;
    int32_t wheel_dy = 0;
    uint32_t key = 0;
    int32_t count = 0;
    int32_t kind = 0;
    // A one-character text (with its terminator), a flag, a rectangle or a font handle.
    union {
        char16_t text[2];
        int32_t flag;
        uiRect rect;
        void* font;
    } data{};
    int32_t phase = 0;
    int32_t direction = 0;
    int32_t argument = 0;
    double angle = 0;
};

// Sets the event to none, then translates the message when one is given.
void _uint_event_input_source(const plat::win::Msg* message, uiEvent* event);
// The result of the window's event callback, or 0.
int _uint_dispatch_event(uiEvent* event);

// The global event hook: one function with a data word; non-zero lets the event through.
using uiEventHook = int (*)(const uiEvent* event, void* data);
void _ui_event_hook_set(uiEventHook hook, void* data);
int _ui_event_hook_accepts(const uiEvent* event);

using uiEventFilter = int (*)(const uiEvent* event, void* data);
int _uint_event_passes_filters(const uiEvent* event);
void _uint_event_filter(uiEventFilter filter, void* data, int push);
void _uint_event_filter_push(uiEventFilter filter, void* data);
void _uint_event_filter_pop(uiEventFilter filter, void* data);

// Delivers a copy of the pointer event, after the current dispatch, to the window then under its
// position.
void _uint_event_redeliver(const uiEvent* event);
uiNativeWindow* _uint_event_target(const uiEvent* event);
uint32_t _uint_last_event_time();
// The held button (0, 1, 2 or 4).
uint32_t _uint_event_held_button();
// Forgets the pointer record, the held button, the filters and the hook (tests).
void _uint_events_reset();
