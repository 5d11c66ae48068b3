// How a Shadow turns pointer, key and timer events into its actions: the events of its view, the
// component under the pointer, double clicks, the resize handles, the move gesture with its pointer
// hook and the rubber, outline and sizing bands, and the associate's help text.
#include "ui/surfaces/detail/shadow_internal.h"

#include "platform/win/user.h"
#include "ui/events/desktop_services.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/timers.h"
#include "ui/native/drag_drop.h"
#include "ui/native/events.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace shadow;

constexpr int kDelayCode = UI_DELAY_ACTION;
constexpr int kGetHelpTextOp = 2113;
constexpr int kGrabLostAction = 129;
constexpr uint32_t kEscapeKey = 1;

enum : int { kHelpEnter = 1, kHelpLeave = 2, kHelpMotion = 3, kHelpPress = 4 };

void Report(const char* format, const char* caller, DBHandle shadow) {
    _ui_msg_error(UI_MSG_INTERNAL, format, caller, Path(shadow).c_str());
}

int Store(DBHandle component, int attribute, intptr_t value) {
    return _ui_attr_modify(component, attribute, value, 0);
}

const char* Text(DBHandle component, int attribute) {
    return static_cast<const char*>(_ui_attr_retrieve_ptr(component, attribute));
}

intptr_t DependentData(DBHandle shadow) {
    void* value = nullptr;
    return _ui_attr_retrieve(shadow, k_DependentData, &value) >= 0 ? reinterpret_cast<intptr_t>(value) : 0;
}

int SysModify(DBHandle shadow, int attribute) {
    const SysdepOps& ops = sysdep();
    return ops.modify != nullptr ? ops.modify(shadow, attribute) : 0;
}

// A grab change is made with the popup auto-close flag set, which the view layer's grab asks for; the
// flag is given back after, so other components' grabs keep working.
void Grab(uiView* view, int on) {
    const ui_popup_autoclose_scope flag(1);
    _ui_view_set_grab(view, on);
}

bool HoldsGrab(const uiView* view) {
    return view != nullptr && _ui_view_get_grab() == view;
}

plat::win::Point Pointer() {
    plat::win::Point point{0, 0};
    if (_ui_get_mouse_position(&point) != 0) {
        point = plat::win::Point{0, 0};
    }
    return point;
}

// The pointer relative to the Shadow's top-left corner on the screen.
void PointerInShadow(DBHandle shadow, int* x, int* y) {
    const plat::win::Point point = Pointer();
    int cx = 0;
    int cy = 0;
    ScreenCorner(shadow, &cx, &cy);
    *x = point.x - cx;
    *y = point.y - cy;
}

void SetCursor(uiView* view, const char* name) {
    _ui_view_set_cursor(view, name != nullptr && *name != '\0' ? name : "UI arrow cursor image");
}

// ---------------------------------------------------------------- the target

void _ui_shadow_track_target(DBHandle shadow) {
    const plat::win::Point point = Pointer();
    // Whether its dialog takes input just now does not matter: a move is often ended from the
    // Shadow's own callback, while the dialog is busy with it. The Shadow's own view is left out of
    // the search, so one laid over a whole dialog finds the component below it.
    ShadowView* own = ViewOf(shadow);
    const uint32_t own_transparent = own != nullptr ? own->mouse_transparent : 0;
    if (own != nullptr) {
        own->mouse_transparent = 1;
    }
    DBHandle target = _ui_view_component_under_screen_point(point.x, point.y);
    if (own != nullptr) {
        own->mouse_transparent = own_transparent;
    }
    int x = point.x;
    int y = point.y;
    if (target != DB_NULL_HANDLE) {
        target = _ui_krn_get_real_component(target);
    }
    // A Shadow is an overlay: what lies under it is its associate.
    if (Live(target) && (_ui_krn_get_class_id(target) & UI_CLASS_ID_MASK) == UI_CLASS_SHADOW &&
        Live(Handle(target, uiattr::k_Associate))) {
        target = Handle(target, uiattr::k_Associate);
    }
    if (Live(target)) {
        int cx = 0;
        int cy = 0;
        ScreenCorner(target, &cx, &cy);
        x -= cx;
        y -= cy;
    } else {
        target = DB_NULL_HANDLE;
    }
    Store(shadow, k_Target, intptr_t(uint32_t(target)));
    Store(shadow, k_TargetX, x);
    Store(shadow, k_Targety, y);
}

// ---------------------------------------------------------------- help text

void _ui_shadow_help_CB(DBHandle shadow, ShadowView* view, int x, int y, int event) {
    static const char* const kName = "_ui_shadow_help_CB";
    if (event == 0) {
        return;
    }
    view->in_help = event == kHelpLeave ? 0 : 1;
    const DBHandle associate = Handle(shadow, uiattr::k_Associate);
    if (Live(associate)) {
        ui_krn_point point{x, y};
        const char16_t* help = nullptr;
        if (_ui_krn_do_operation_v(associate, kGetHelpTextOp, &point, &help) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error getting help text for Component <%s>", kName,
                          Path(associate).c_str());
        } else {
            const std::u16string text = help != nullptr ? help : u"";
            const auto* before = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(shadow, uiattr::kHelpText));
            if (event == kHelpMotion && before != nullptr && *before != 0 && text != before) {
                // The bubble starts again with the new text.
                _ui_help_bubble_event(shadow, kHelpLeave);
                event = kHelpEnter;
            }
            Store(shadow, uiattr::kHelpText, intptr_t(text.c_str()));
            for (const int attribute :
                 {uiattr::k_HelpY, uiattr::k_HelpX, uiattr::kHelpTextColumns, uiattr::kHelpTextAlignment}) {
                Store(shadow, attribute, Int(associate, attribute));
            }
        }
    }
    _ui_help_bubble_event(shadow, event);
}

// ---------------------------------------------------------------- bands

// A band step: the drawn band is removed, `_Rectangle` changed, and the band drawn again.
struct BandMessages {
    const char* caller;
    const char* remove;
    const char* draw;
};

template <typename Change>
int BandStep(DBHandle shadow, const BandMessages& messages, Change change) {
    int result = 0;
    if (SysModify(shadow, uiattr::k_Rectangle) != 0) {
        Report(messages.remove, messages.caller, shadow);
        result = -1;
    }
    int32_t* rect = RectangleOf(shadow);
    if (rect == nullptr) {
        Report("%s - failed to inquire UI_rectangle_Attr of shadow: %s", messages.caller, shadow);
        return -1;
    }
    change(rect);
    if (SysModify(shadow, uiattr::k_Rectangle) != 0) {
        Report(messages.draw, messages.caller, shadow);
        result = -1;
    }
    return result;
}

int _ui_shadow_rubber_band(DBHandle shadow, int x, int y) {
    if (!Realized(shadow)) {
        return 0;
    }
    static const BandMessages kMessages = {"_ui_shadow_rubber_band", "%s - failed to remove rubber band from shadow: %s",
                                           "%s - failed to draw rubber band for shadow: %s"};
    return BandStep(shadow, kMessages, [&](int32_t* rect) {
        rect[2] = x - rect[0];
        rect[3] = y - rect[1];
    });
}

int _ui_shadow_move_band(DBHandle shadow, int x, int y, int previous_x, int previous_y) {
    if (Int(shadow, uiattr::kTracking) == 0 || !Realized(shadow)) {
        return 0;
    }
    static const BandMessages kMessages = {"_ui_shadow_move_band", "%s - failed to remove rubber band from shadow: %s",
                                           "%s - failed to draw move band for shadow: %s"};
    return BandStep(shadow, kMessages, [&](int32_t* rect) {
        if (rect[0] != kUnsetField) {
            rect[0] += x - previous_x;
        }
        if (rect[1] != kUnsetField) {
            rect[1] += y - previous_y;
        }
    });
}

int _ui_shadow_size_band(DBHandle shadow, int x, int y, int w, int h) {
    static const BandMessages kMessages = {"_ui_shadow_size_band", "%s - failed to remove sizing band from shadow: %s",
                                           "%s - failed to draw sizing band for shadow: %s"};
    const int mark = Int(shadow, k_ResizeMark);
    return BandStep(shadow, kMessages, [&](int32_t* rect) {
        if ((mark & 1) != 0) {
            rect[3] = std::min(y - h, -2);
        }
        if ((mark & 2) != 0) {
            rect[3] = std::max(y, 2);
        }
        if ((mark & 4) != 0) {
            rect[2] = std::min(x - w, -2);
        }
        if ((mark & 8) != 0) {
            rect[2] = std::max(x, 2);
        }
    });
}

// ---------------------------------------------------------------- motion

int _ui_shadow_move_CB(DBHandle shadow, int x, int y, int w, int h) {
    static const char* const kName = "_ui_shadow_move_CB";
    int result = 0;
    const int previous_x = Int(shadow, uiattr::k_X);
    const int previous_y = Int(shadow, uiattr::k_Y);
    const int banding = Int(shadow, uiattr::k_Banding);
    if (banding != kBandSizing && _ui_shadow_set_resize_mark(shadow, x, y, w, h) != 0) {
        result = -1;
    }
    if (banding == kBandRubber && _ui_shadow_rubber_band(shadow, x, y) != 0) {
        Report("%s - failed to move rubber band for shadow: %s", kName, shadow);
        result = -1;
    } else if (banding == kBandMove && _ui_shadow_move_band(shadow, x, y, previous_x, previous_y) != 0) {
        Report("%s - failed to move outline band for shadow: %s", kName, shadow);
        result = -1;
    } else if (banding == kBandSizing && _ui_shadow_size_band(shadow, x, y, w, h) != 0) {
        Report("%s - failed to size outline band for shadow: %s", kName, shadow);
        result = -1;
    }
    if (Store(shadow, uiattr::k_X, x) != 0) {
        Report("%s - failed to modify UI_x_Attr of shadow: %s", kName, shadow);
        result = -1;
    }
    if (Store(shadow, uiattr::k_Y, y) != 0) {
        Report("%s - failed to modify UI_y_Attr of shadow: %s", kName, shadow);
        result = -1;
    }
    Shared& state = shared();
    const DBHandle target = Handle(shadow, k_Target);
    if (target != state.last_target) {
        const DBHandle last = state.last_target;
        if (Live(last) && _ui_krn_action_is_set(shadow, UI_EXIT_ACTION) == 1) {
            int lx = 0;
            int ly = 0;
            int nx = 0;
            int ny = 0;
            ScreenCorner(last, &lx, &ly);
            ScreenCorner(target, &nx, &ny);
            const int tx = Int(shadow, k_TargetX);
            const int ty = Int(shadow, k_Targety);
            Store(shadow, k_Target, intptr_t(uint32_t(last)));
            Store(shadow, k_TargetX, tx + nx - lx);
            Store(shadow, k_Targety, ty + ny - ly);
            _ui_krn_process_action(shadow, UI_EXIT_ACTION);
            if (!Live(shadow)) {
                return result;
            }
            Store(shadow, k_Target, intptr_t(uint32_t(target)));
            Store(shadow, k_TargetX, tx);
            Store(shadow, k_Targety, ty);
        }
        state.last_target = target;
        if (Live(target) && _ui_krn_action_is_set(shadow, UI_ENTER_ACTION) == 1) {
            _ui_krn_process_action(shadow, UI_ENTER_ACTION);
        }
    }
    if (Live(shadow) && _ui_krn_action_is_set(shadow, UI_MOVE_ACTION) == 1) {
        _ui_krn_process_action(shadow, UI_MOVE_ACTION);
    }
    return result;
}

// ---------------------------------------------------------------- keys, clicks and their delivery

int _ui_shadow_key_action(DBHandle shadow, int key) {
    if (_ui_krn_action_is_set(shadow, UI_KEY_ACTION) != 1) {
        return -1;
    }
    Store(shadow, uiattr::k_KeyPressed, key);
    if (Int(shadow, uiattr::kAlwaysAllowEvents) != 0) {
        _ui_krn_process_action(shadow, UI_KEY_ACTION);
    } else {
        _ui_krn_callback_with_data(shadow, UI_KEY_ACTION, 0);
    }
    return 0;
}

int _ui_shadow_input_CB(DBHandle shadow, int code, int x, int y, int w, int h);

int _ui_shadow_timer(void* data, void*) {
    const auto shadow = DBHandle(reinterpret_cast<uintptr_t>(data));
    if (_ui_shadow_input_CB(shadow, kDelayCode, 0, 0, 0, 0) != 0) {
        Report("%s - error occurred terminating double click timer for shadow: %s", "_ui_shadow_timer", shadow);
    }
    return 0;
}

int _ui_shadow_double_click(DBHandle shadow, int code, std::vector<int>* actions) {
    static const char* const kName = "_ui_shadow_double_click";
    Shared& state = shared();
    if (state.click_timer != nullptr) {
        if (_ui_timer_kill(state.click_timer) == -1) {
            Report("%s - failed to kill double click timer for shadow: %s", kName, shadow);
            return -1;
        }
        state.click_timer = nullptr;
    }
    if (code == state.last_action && shadow == state.last_shadow) {
        state.last_action = 0;
        state.last_shadow = DB_NULL_HANDLE;
        actions->push_back(UI_LBUTTON_DBLCLK_ACTION);
        return 0;
    }
    const int time = _ui_get_double_click_time();
    if (time < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to get double click time", kName);
        return -1;
    }
    void* timer = _ui_timer_add(time, _ui_shadow_timer, reinterpret_cast<void*>(uintptr_t(shadow)), nullptr);
    if (timer == nullptr) {
        Report("%s - failed to set double click timer for shadow: %s", kName, shadow);
        return -1;
    }
    state.click_timer = timer;
    actions->push_back(UI_LBUTTON_ACTIVATE_ACTION);
    state.last_action = code;
    state.last_shadow = shadow;
    return 0;
}

int EndBandFully(DBHandle shadow, bool move, int32_t* rectangle_out);

int _ui_shadow_input_CB(DBHandle shadow, int code, int x, int y, int w, int h) {
    static const char* const kName = "_ui_shadow_input_CB";
    Shared& state = shared();
    if (code == kDelayCode) {
        const int result = state.click_timer == nullptr ? -1 : 0;
        if (result != 0) {
            Report("%s - timer expired even though it wasn't set, for shadow: %s", kName, shadow);
        }
        state.click_timer = nullptr;
        state.last_shadow = DB_NULL_HANDLE;
        state.last_action = 0;
        return result;
    }
    if (!Live(shadow)) {
        return -1;
    }
    if (code == UI_KEY_ACTION) {
        return _ui_shadow_key_action(shadow, x);
    }
    int result = 0;
    _ui_shadow_set_target_info(shadow);
    std::vector<int> actions{code};
    if (x >= 0 && x <= w && y >= 0 && y <= h) {
        if (_ui_shadow_set_resize_mark(shadow, x, y, w, h) != 0) {
            result = -1;
        }
        if (code == UI_LBUTTON_DISARM_ACTION && _ui_shadow_double_click(shadow, code, &actions) != 0) {
            Report("%s - failed to check for double click on shadow: %s", kName, shadow);
            result = -1;
        }
    }
    // A lost grab ends the band wherever the pointer is, so that no band outlives its grab.
    if (code == UI_GRAB_REMOVED_ACTION) {
        const int banding = Int(shadow, uiattr::k_Banding);
        if ((banding == kBandRubber || banding == kBandMove) && EndBandFully(shadow, banding == kBandMove, nullptr) != 0) {
            result = -1;
        }
    }
    const int always = Int(shadow, uiattr::kAlwaysAllowEvents) != 0 ? 1 : 0;
    for (const int action : actions) {
        if (!Live(shadow)) {
            break;
        }
        if (_ui_krn_action_is_set(shadow, action) == 1 && _ui_krn_callback_with_data(shadow, action, always) != 0) {
            Report("%s - failed to add action for shadow: %s", kName, shadow);
            result = -1;
        }
    }
    return result;
}

// ---------------------------------------------------------------- the pointer hook

struct HookState {
    bool installed = false;
    uiView* view = nullptr;
    DBHandle shadow = DB_NULL_HANDLE;
    DBHandle dialog = DB_NULL_HANDLE;
};

HookState& Hook() {
    static HookState state;
    return state;
}

int _ui_shadow_pointer_hook(const uiEvent* event, HookState* state);

int EventHook(const uiEvent* event, void* data) {
    return _ui_shadow_pointer_hook(event, static_cast<HookState*>(data));
}

int GrabLostCallback(void*, void* data) {
    _ui_shadow_pointer_hook(nullptr, static_cast<HookState*>(data));
    return 0;
}

void _ui_shadow_set_pointer_hook(uiView* view, bool on) {
    HookState& state = Hook();
    if (on && !state.installed) {
        state.view = view;
        state.shadow = view->component;
        state.dialog = DB_NULL_HANDLE;
        const DBHandle focus = _ui_get_focus_component();
        const DBHandle dialog = Live(focus) ? _ui_krn_get_real_device(focus) : DB_NULL_HANDLE;
        if (Live(dialog) && _ui_krn_class_add_action_callback(dialog, kGrabLostAction,
                                                              reinterpret_cast<void*>(&GrabLostCallback),
                                                              nullptr, &state) == 0) {
            state.dialog = dialog;
        }
        _ui_event_hook_set(EventHook, &state);
        state.installed = true;
    } else if (!on && state.installed) {
        _ui_event_hook_set(nullptr, nullptr);
        if (Live(state.dialog)) {
            _ui_krn_class_remove_action(state.dialog, kGrabLostAction, reinterpret_cast<void*>(&GrabLostCallback),
                                        nullptr, &state);
        }
        state = HookState{};
    }
}

int _ui_shadow_pointer_hook(const uiEvent* event, HookState* state) {
    if (state == nullptr || !state->installed) {
        return 1;
    }
    int code = UI_GRAB_REMOVED_ACTION;
    if (event != nullptr) {
        if (event->type < UI_EVENT_ENTER || event->type > UI_EVENT_KEY_PRESS) {
            return 1;
        }
        switch (event->type) {
        case UI_EVENT_BUTTON1_PRESS:
            code = UI_LBUTTON_ARM_ACTION;
            break;
        case UI_EVENT_BUTTON1_RELEASE:
            code = UI_LBUTTON_DISARM_ACTION;
            break;
        case UI_EVENT_BUTTON2_PRESS:
            code = UI_MBUTTON_ARM_ACTION;
            break;
        case UI_EVENT_BUTTON2_RELEASE:
            code = UI_MBUTTON_DISARM_ACTION;
            break;
        case UI_EVENT_BUTTON3_PRESS:
            code = UI_RBUTTON_ARM_ACTION;
            break;
        case UI_EVENT_BUTTON3_RELEASE:
            code = UI_RBUTTON_DISARM_ACTION;
            break;
        case UI_EVENT_GRAB_LOST:
        case UI_EVENT_WHEEL:
        case UI_EVENT_FOCUS_IN:
        case UI_EVENT_FOCUS_OUT:
            return 1;
        case UI_EVENT_KEY_PRESS:
            code = UI_KEY_ACTION;
            break;
        default:
            code = UI_MOVE_ACTION;
            break;
        }
    }
    const DBHandle shadow = state->shadow;
    uiView* view = state->view;
    if (!Live(shadow)) {
        _ui_shadow_set_pointer_hook(view, false);
        return 1;
    }
    int x = 0;
    int y = 0;
    if (code == UI_KEY_ACTION) {
        x = int(event->key);
    } else if (event == nullptr || event->window == nullptr) {
        if (event == nullptr) {
            _ui_shadow_set_pointer_hook(view, false);
        }
        PointerInShadow(shadow, &x, &y);
    } else {
        plat::win::Point point{event->x, event->y};
        plat::win::ClientToScreen(event->window->hwnd, &point);
        int cx = 0;
        int cy = 0;
        ScreenCorner(shadow, &cx, &cy);
        x = point.x - cx;
        y = point.y - cy;
    }
    const int32_t key_state = event != nullptr ? int32_t(event->state) : 0;
    Store(shadow, uiattr::k_KeyPressed, key_state);
    _ui_shadow_track_target(shadow);
    const int w = view->width;
    const int h = view->height;
    if (code == UI_MOVE_ACTION) {
        _ui_shadow_move_CB(shadow, x, y, w, h);
        return 1;
    }
    _ui_shadow_input_CB(shadow, code, x, y, w, h);
    if (code == UI_KEY_ACTION && (!Live(shadow) || Int(shadow, uiattr::k_KeyPressed) != key_state)) {
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------- ending a band

int _ui_shadow_end_band(DBHandle shadow, bool move, int32_t* rectangle_out) {
    Shared& state = shared();
    int result = 0;
    const char* const kName = move ? "_ui_shadow_end_move" : "_ui_shadow_end_band";
    if (!Live(state.banding)) {
        state.banding = DB_NULL_HANDLE;
        _ui_msg_error(UI_MSG_USER, "Attempt to end rubber banding for shadow: %s, but there is no banding",
                      Path(shadow).c_str());
        result = -1;
    } else if (state.banding != shadow) {
        const std::string other = Path(state.banding);
        _ui_msg_error(UI_MSG_USER, "Attempt to end rubber banding for shadow: %s, when actually banding for: %s",
                      Path(shadow).c_str(), other.c_str());
        result = -1;
    } else {
        if (Realized(shadow) && SysModify(shadow, uiattr::k_Rectangle) != 0) {
            Report(move ? "%s - failed to remove move band from shadow: %s"
                        : "%s - failed to remove rubber band from shadow: %s",
                   kName, shadow);
            result = -1;
        }
        if (ClassModify(shadow, uiattr::k_Banding, kBandNone) != 0) {
            Report(move ? "%s - failed to end move for shadow: %s" : "%s - failed to end rubber banding for shadow: %s",
                   kName, shadow);
            result = -1;
        }
        _ui_set_popup_autoclose(int(DependentData(shadow)));
    }
    if (!move) {
        const int32_t* rect = RectangleOf(shadow);
        if (rect == nullptr) {
            Report("%s - failed to inquire UI_rectangle_Attr for shadow: %s", kName, shadow);
            result = -1;
        } else if (rectangle_out != nullptr) {
            std::memcpy(rectangle_out, rect, 4 * sizeof(int32_t));
        }
    }
    return result;
}

void AfterBand(DBHandle shadow) {
    Shared& state = shared();
    if (state.banding == shadow) {
        state.banding = DB_NULL_HANDLE;
        state.last_target = DB_NULL_HANDLE;
    }
    if (Int(shadow, uiattr::kAlwaysAllowEvents) == 0) {
        _ui_focus_first_component(_ui_krn_get_real_device(shadow));
    }
}

int EndBandFully(DBHandle shadow, bool move, int32_t* rectangle_out) {
    const int result = _ui_shadow_end_band(shadow, move, rectangle_out);
    AfterBand(shadow);
    return result;
}

// ---------------------------------------------------------------- the view's events

// An event of the Shadow's view, with its position in the view's own coordinates.
struct Event {
    DBHandle shadow;
    ShadowView* view;
    int x, y;
};

Event Of(uiView* base, const uiEvent* event) {
    auto* view = static_cast<ShadowView*>(base);
    const DBHandle shadow = view->component;
    int x = event->x;
    int y = event->y;
    _ui_view_translate_coords(view, nullptr, &x, &y);
    return Event{Live(shadow) ? shadow : DB_NULL_HANDLE, view, x, y};
}

int _uint_shadow_enter(uiView* base, uiEvent* event) {
    const Event e = Of(base, event);
    if (e.shadow != DB_NULL_HANDLE && event->detail != UI_CROSSING_VIRTUAL && e.view->embedded == 0) {
        _ui_shadow_help_CB(e.shadow, e.view, e.x, e.y, kHelpEnter);
    }
    return 0;
}

int _uint_shadow_leave(uiView* base, uiEvent* event) {
    const Event e = Of(base, event);
    if (e.shadow != DB_NULL_HANDLE && event->detail != UI_CROSSING_VIRTUAL && e.view->embedded == 0) {
        _ui_shadow_help_CB(e.shadow, e.view, e.x, e.y, kHelpLeave);
    }
    return 0;
}

int _uint_shadow_motion(uiView* base, uiEvent* event) {
    const Event e = Of(base, event);
    if (e.shadow == DB_NULL_HANDLE) {
        return 0;
    }
    if (e.view->embedded == 0) {
        _ui_shadow_help_CB(e.shadow, e.view, e.x, e.y, kHelpMotion);
    }
    if (event->type == UI_EVENT_BUTTON1_MOTION && HoldsGrab(e.view) &&
        _ui_dnd_check_start(e.shadow, e.x, e.y) == 0) {
        return 0;
    }
    _ui_shadow_track_target(e.shadow);
    if (Int(e.shadow, uiattr::k_Banding) == kBandMove) {
        const bool over = Handle(e.shadow, k_Target) != DB_NULL_HANDLE;
        SetCursor(e.view, Text(e.shadow, over ? uiattr::kDragCursor : uiattr::kIllegalDragCursor));
    }
    Store(e.shadow, uiattr::k_KeyPressed, int32_t(event->state));
    _ui_shadow_move_CB(e.shadow, e.x, e.y, e.view->width, e.view->height);
    return 0;
}

int Button(const Event& e, uiEvent* event, int code) {
    if (e.view->embedded == 0) {
        _ui_shadow_help_CB(e.shadow, e.view, e.x, e.y, kHelpPress);
    }
    _ui_shadow_track_target(e.shadow);
    Store(e.shadow, uiattr::k_KeyPressed, int32_t(event->state));
    return _ui_shadow_input_CB(e.shadow, code, e.x, e.y, e.view->width, e.view->height);
}

int _uint_shadow_press(uiView* base, uiEvent* event) {
    const Event e = Of(base, event);
    if (e.shadow == DB_NULL_HANDLE) {
        return 0;
    }
    if (Int(e.shadow, uiattr::k_Banding) == kBandNone) {
        Grab(e.view, 1);
        _ui_view_set_focus(e.view);
    }
    int code = UI_LBUTTON_ARM_ACTION;
    if (event->type == UI_EVENT_BUTTON2_PRESS) {
        code = UI_MBUTTON_ARM_ACTION;
    } else if (event->type == UI_EVENT_BUTTON3_PRESS) {
        code = UI_RBUTTON_ARM_ACTION;
    } else if (Int(e.shadow, uiattr::kValidDragSite) != 0) {
        _ui_dnd_arm(e.shadow, e.x, e.y, nullptr);
    }
    Button(e, event, code);
    return 0;
}

int _uint_shadow_release(uiView* base, uiEvent* event) {
    const Event e = Of(base, event);
    if (e.shadow == DB_NULL_HANDLE) {
        return 0;
    }
    if (Int(e.shadow, uiattr::k_Banding) == kBandNone) {
        Grab(e.view, 0);
    }
    int code = UI_LBUTTON_DISARM_ACTION;
    if (event->type == UI_EVENT_BUTTON2_RELEASE) {
        code = UI_MBUTTON_DISARM_ACTION;
    } else if (event->type == UI_EVENT_BUTTON3_RELEASE) {
        code = UI_RBUTTON_DISARM_ACTION;
    }
    Button(e, event, code);
    return 0;
}

void GrabLost(const Event& e) {
    if (Int(e.shadow, uiattr::k_Banding) == kBandNone) {
        return;
    }
    int x = 0;
    int y = 0;
    PointerInShadow(e.shadow, &x, &y);
    _ui_shadow_track_target(e.shadow);
    _ui_shadow_input_CB(e.shadow, UI_GRAB_REMOVED_ACTION, x, y, e.view->width, e.view->height);
}

int _uint_shadow_grab_lost(uiView* base, uiEvent* event) {
    const Event e = Of(base, event);
    if (e.shadow != DB_NULL_HANDLE) {
        GrabLost(e);
    }
    return 0;
}

int _uint_shadow_focus_out(uiView* base, uiEvent* event) {
    const Event e = Of(base, event);
    if (e.shadow != DB_NULL_HANDLE && Int(e.shadow, uiattr::k_Banding) != kBandNone && HoldsGrab(e.view)) {
        GrabLost(e);
    }
    return 0;
}

int _uint_shadow_key(uiView* base, uiEvent* event) {
    const Event e = Of(base, event);
    if (e.shadow == DB_NULL_HANDLE || Int(e.shadow, uiattr::k_Banding) == kBandNone || !HoldsGrab(e.view)) {
        return 0;
    }
    if (_ui_shadow_key_action(e.shadow, int(event->key)) != 0 && ((event->key >> 16) & 0xFF) == kEscapeKey &&
        Live(e.shadow) && Int(e.shadow, uiattr::k_Banding) != kBandNone) {
        GrabLost(e);
    }
    return 0;
}

} // namespace

namespace shadow {

// ---------------------------------------------------------------- resize handles

int _ui_shadow_set_resize_mark(DBHandle shadow, int x, int y, int32_t w, int32_t h) {
    // Widened so that no size wraps.
    const int64_t mid_x = (int64_t(w) + 1) / 2 - 2;
    const int64_t mid_y = (int64_t(h) + 1) / 2 - 2;
    const int64_t right = int64_t(w) - 4;
    const int64_t bottom = int64_t(h) - 4;
    const struct {
        int64_t left, top;
        int32_t mark;
    } handles[] = {
        {0, 0, 1 + 4},          {mid_x, 0, 1},           {right, 0, 1 + 8},      {0, mid_y, 4},
        {right, mid_y, 8},      {0, bottom, 2 + 4},      {mid_x, bottom, 2},     {right, bottom, 2 + 8},
    };
    int32_t mark = 0;
    for (const auto& handle : handles) {
        if (x >= handle.left && x <= handle.left + 4 && y >= handle.top && y <= handle.top + 4) {
            mark = handle.mark;
            break;
        }
    }
    if (Store(shadow, k_ResizeMark, mark) != 0) {
        Report("%s - failed to set resize mark for shadow: %s", "_ui_shadow_set_resize_mark", shadow);
        return -1;
    }
    return 0;
}

void _ui_shadow_view_handlers(uiViewClass* view_class) {
    auto set = [&](uint32_t type, uiViewHandler handler) { view_class->handlers[type - UI_EVENT_ENTER] = handler; };
    set(UI_EVENT_ENTER, _uint_shadow_enter);
    set(UI_EVENT_LEAVE, _uint_shadow_leave);
    for (const uint32_t type : {UI_EVENT_MOTION, UI_EVENT_BUTTON1_MOTION, UI_EVENT_BUTTON2_MOTION, UI_EVENT_BUTTON3_MOTION}) {
        set(type, _uint_shadow_motion);
    }
    for (const uint32_t type : {UI_EVENT_BUTTON1_PRESS, UI_EVENT_BUTTON2_PRESS, UI_EVENT_BUTTON3_PRESS}) {
        set(type, _uint_shadow_press);
    }
    for (const uint32_t type : {UI_EVENT_BUTTON1_RELEASE, UI_EVENT_BUTTON2_RELEASE, UI_EVENT_BUTTON3_RELEASE}) {
        set(type, _uint_shadow_release);
    }
    set(UI_EVENT_GRAB_LOST, _uint_shadow_grab_lost);
    set(UI_EVENT_FOCUS_OUT, _uint_shadow_focus_out);
    set(UI_EVENT_KEY_PRESS, _uint_shadow_key);
}

int _ui_shadow_banding_changed(DBHandle shadow) {
    ShadowView* view = ViewOf(shadow);
    if (view == nullptr) {
        return 0;
    }
    int x = 0;
    int y = 0;
    PointerInShadow(shadow, &x, &y);
    Store(shadow, uiattr::k_X, x);
    Store(shadow, uiattr::k_Y, y);
    const bool dependent = DependentData(shadow) != 0;
    const bool always = Int(shadow, uiattr::kAlwaysAllowEvents) != 0;
    switch (Int(shadow, uiattr::k_Banding)) {
    case kBandNone:
        if (dependent) {
            if (always) {
                _ui_shadow_set_pointer_hook(view, false);
            } else {
                Grab(view, 0);
            }
        }
        if (_ui_trail_playback_active() == 0) {
            _ui_shadow_track_target(shadow);
        }
        _ui_view_set_cursor(view, Text(shadow, uiattr::kCursor));
        break;
    case kBandMove: {
        if (dependent) {
            if (always) {
                _ui_shadow_set_pointer_hook(view, true);
            } else {
                Grab(view, 1);
            }
        }
        if (!always) {
            _ui_view_set_focus(view);
        }
        SetCursor(view, Text(shadow, uiattr::kDragCursor));
        int32_t* rect = RectangleOf(shadow);
        if (Int(shadow, uiattr::kTracking) != 0 && rect != nullptr) {
            int cx = 0;
            int cy = 0;
            ScreenCorner(shadow, &cx, &cy);
            if (rect[0] != kUnsetField) {
                rect[0] = cx;
            }
            if (rect[1] != kUnsetField) {
                rect[1] = cy;
            }
            rect[2] = view->width;
            rect[3] = view->height;
        }
        break;
    }
    default:
        if (dependent) {
            Grab(view, 1);
        }
        if (!always) {
            _ui_view_set_focus(view);
        }
        SetCursor(view, Text(shadow, uiattr::kDragCursor));
        break;
    }
    return 0;
}

int _ui_shadow_start_move(DBHandle shadow) {
    static const char* const kName = "_ui_shadow_start_move";
    Shared& state = shared();
    if (Live(state.banding)) {
        const std::string other = Path(state.banding);
        _ui_msg_error(UI_MSG_USER, "Attempt to start move for shadow: %s, when already banding for: %s",
                      Path(shadow).c_str(), other.c_str());
        return -1;
    }
    _ui_attr_modify(shadow, k_DependentData, intptr_t(_ui_get_popup_autoclose()), 0);
    if (ClassModify(shadow, uiattr::k_Banding, kBandMove) != 0) {
        Report("%s - failed to start move for shadow: %s", kName, shadow);
        return -1;
    }
    if (Realized(shadow) && SysModify(shadow, uiattr::k_Rectangle) != 0) {
        Report("%s - failed to draw moving band for shadow: %s", kName, shadow);
        return -1;
    }
    state.banding = shadow;
    state.last_target = DB_NULL_HANDLE;
    return 0;
}

int _ui_shadow_end_move(DBHandle shadow, char** dialog_name, char** component_name, int32_t* rectangle,
                        int32_t* point) {
    static const char* const kName = "_ui_shadow_end_move";
    if (dialog_name != nullptr) {
        *dialog_name = nullptr;
    }
    if (component_name != nullptr) {
        *component_name = nullptr;
    }
    if (rectangle != nullptr) {
        std::memset(rectangle, 0, 4 * sizeof(int32_t));
    }
    if (point != nullptr) {
        point[0] = 0;
        point[1] = 0;
    }
    int result = _ui_shadow_end_band(shadow, true, nullptr);
    const DBHandle target = Handle(shadow, k_Target);
    if (Live(target)) {
        const char* name = db_key_name(target);
        const DBHandle dialog = _ui_krn_get_real_device(target);
        const char* device_name = Live(dialog) ? db_key_name(dialog) : nullptr;
        const int32_t* rect = RectangleOf(shadow);
        if (name == nullptr) {
            Report("%s - failed to get name of target for shadow: %s", kName, shadow);
            result = -1;
        } else if (!Live(dialog)) {
            Report("%s - failed to get device of target for shadow: %s", kName, shadow);
            result = -1;
        } else if (device_name == nullptr) {
            Report("%s - failed to get device name of target for shadow: %s", kName, shadow);
            result = -1;
        } else if (rect == nullptr) {
            Report("%s - failed to inquire UI_rectangle_Attr for shadow: %s", kName, shadow);
            result = -1;
        } else {
            if (dialog_name != nullptr) {
                *dialog_name = _ui_attr_copy_text(device_name);
            }
            if (component_name != nullptr) {
                *component_name = _ui_attr_copy_text(name);
            }
            if (rectangle != nullptr) {
                std::memcpy(rectangle, rect, 4 * sizeof(int32_t));
            }
            if (point != nullptr) {
                point[0] = Int(shadow, k_TargetX);
                point[1] = Int(shadow, k_Targety);
            }
        }
    }
    AfterBand(shadow);
    return result;
}

void _ui_shadow_forget(DBHandle shadow) {
    Shared& state = shared();
    if (state.last_shadow == shadow) {
        if (state.click_timer != nullptr) {
            // A timer already gone has nothing left to stop.
            (void)_ui_timer_kill(state.click_timer);
        }
        state.click_timer = nullptr;
        state.last_shadow = DB_NULL_HANDLE;
        state.last_action = 0;
    }
    if (Hook().installed && Hook().shadow == shadow) {
        _ui_shadow_set_pointer_hook(Hook().view, false);
    }
}

} // namespace shadow
