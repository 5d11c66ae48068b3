// Posting a popup MenuPane: its native window and views, where it goes on the work area, the pointer
// grab and keyboard focus it takes while it is up, the events of its window, the grab watch, the
// queued actions that close it, and closing it again with grab and focus given back.
#include "ui/menus/detail/menu_pane.h"

#include "ui/events/desktop_services.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/action_queue.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/global_flags.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menu_actions.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/shortcut_display.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"
#include "ui/native/window.h"
#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "ui/graphics/draw/layered.h"

#include <algorithm>
#include <set>
#include <string>

namespace menu_pane {
namespace {

// The operation numbers go to _ui_krn_do_operation_v. Close and Unmanage use kMenuCloseOp to shut
// menus that they reach only as components, and ActionDismissesMenus sends kActionDismissesMenusOp
// to ask a component about an action.
enum : int32_t { kMenuCloseOp = 2025, kActionDismissesMenusOp = 2312 };
enum : int { kFramePart = 161 };
constexpr int kFadeOutMs = 250;
enum : uint32_t { kPopupWindowFlags = 0x10008, kDropShadowFlag = 0x4 };

// The pane of a view.
DBHandle PaneOf(uiView* view) {
    return view != nullptr ? view->component : DB_NULL_HANDLE;
}

bool Playing() {
    return _ui_trail_playback_active() != 0;
}

// The test for a null outer view matters. Without a display the pane has the shared placeholder,
// and a null outer compared with a null current grab would otherwise count as a grab held.
bool HoldsGrab(DBHandle pane) {
    const Parts* parts = PartsOf(pane);
    return parts != nullptr && parts->outer != nullptr && _ui_view_get_grab() == parts->outer;
}

// Null for an embedded pane, whose view sits in a window belonging to its parent. Callers take
// null to mean that there is no window of the pane's own to move, hide or hit-test.
uiNativeWindow* WindowOf(DBHandle pane) {
    const Parts* parts = PartsOf(pane);
    return parts != nullptr && parts->outer != nullptr && !Embedded(pane) ? parts->outer->window : nullptr;
}

// A pane counts as a gallery when it asks for it by attribute or when its first child is a layout.
// The answer decides the grab policy: an ordinary pane holds the grab while it is up, a gallery
// only while the pointer is outside it.
bool Gallery(DBHandle pane) {
    const DBHandle first = db_first_subkey(pane);
    return Int(pane, uiattr::kGalleryEventHandling) != 0 || ClassOf(first) == UI_CLASS_LAYOUT;
}

// The watch list: the last record is the one watched.
struct Watch {
    DBHandle pane;
    uiView* outer;
    bool gallery;
    bool managed;
};
std::vector<Watch> watched;
// True while QueueNotification is registered with the action queue. One registration serves all
// tracking panes: TrackOn adds it for the first and TrackOff removes it with the last.
bool notification_on = false;

int GrabWatch(const uiEvent* event, void*);
int QueueNotification(void*);

// Removing the last record also removes the event hook, so the hook is installed just while
// something is watched. When a submenu's record goes, the one before it becomes the last and is
// watched again.
void StopWatching(DBHandle pane) {
    watched.erase(std::remove_if(watched.begin(), watched.end(), [&](const Watch& w) { return w.pane == pane; }),
                  watched.end());
    if (watched.empty()) {
        _ui_event_hook_set(nullptr, nullptr);
    }
}

// Removing the pane first keeps it in the list once and moves it to the end, where GrabWatch
// looks. With [A, B] watched, starting A again gives [B, A], and A is the one that gets the
// events.
void StartWatching(DBHandle pane, uiView* outer) {
    StopWatching(pane);
    if (watched.empty()) {
        _ui_event_hook_set(GrabWatch, nullptr);
    }
    watched.push_back({pane, outer, Gallery(pane), true});
}

// The screen point of a pointer event: where the pointer is, since a grabbing view may get points
// pinned to its own window.
void ToScreen(uiView*, int* x, int* y) {
    plat::win::Point pointer{0, 0};
    // Zero means success. On failure x and y keep what the caller put there, so callers fill them
    // from the event beforehand.
    if (_ui_get_mouse_position(&pointer) == 0) {
        *x = int(pointer.x);
        *y = int(pointer.y);
    }
}

// The pane's k_MenuModalOverrides list names components the user may go on working in while the
// pane is up. A window matches by its own component or by the device that component belongs to, so
// listing a dialog covers its child windows too. A window without a component matches nothing.
bool OverrideWindowAt(DBHandle pane, int x, int y) {
    const uiNativeWindow* under = _uint_window_at(x, y, 0, 0);
    if (under == nullptr || under->component == DB_NULL_HANDLE) {
        return false;
    }
    const DBHandle device = _ui_krn_get_device_value(under->component);
    const std::vector<int32_t> overrides = IntArray(pane, k_MenuModalOverrides);
    return std::find(overrides.begin(), overrides.end(), int32_t(device)) != overrides.end() ||
           std::find(overrides.begin(), overrides.end(), int32_t(under->component)) != overrides.end();
}

// Sends a copy of the event to the view now under a screen point, with the coordinates made
// relative to that window: screen x 340 over a window at x 300 becomes 40. The closing pane should
// already be hidden, or it could itself be the window found.
void Replay(const uiEvent* event, int x, int y) {
    uiNativeWindow* under = _uint_window_at(x, y, 0, 0);
    if (under == nullptr || under->view == nullptr) {
        return;
    }
    uiEvent again = *event;
    again.window = under;
    again.x = x - under->x;
    again.y = y - under->y;
    _ui_view_dispatch_event(under->view, &again);
}

int Paint(uiView* view, uiGC* gc, bool outer) {
    PaintView(PaneOf(view), view, gc, outer);
    return 0;
}

void PaintOuter(uiView* view, uiGC* gc) {
    Paint(view, gc, true);
}

void PaintContent(uiView* view, uiGC* gc) {
    Paint(view, gc, false);
}

int Enter(uiView* view, uiEvent* event) {
    const DBHandle pane = PaneOf(view);
    if ((event->state & 0x4) == 0 && !HoldsGrab(pane)) {
        _ui_help_bubble_event(uint32_t(pane), 1);
    }
    return 0;
}

int Leave(uiView* view, uiEvent*) {
    _ui_help_bubble_event(uint32_t(PaneOf(view)), 2);
    return 0;
}

// Where the pointer of an event is for the pane: inside it, over an item, at which screen point.
struct Tracked {
    int status = 0;
    int inside = 0;
    int over = 0;
    int x = 0;
    int y = 0;
};

// Returns the result of PointerTrack by value, because the tracking can change or destroy the
// pane. The press argument is 1 only for the first pass of a left press; motion and release pass
// 0.
Tracked Track(uiView* view, const uiEvent* event, int press) {
    Tracked t;
    t.x = event->x;
    t.y = event->y;
    ToScreen(view, &t.x, &t.y);
    t.status = PointerTrack(PaneOf(view), t.x, t.y, &t.inside, &t.over, press);
    return t;
}

int Motion(uiView* view, uiEvent* event) {
    // Motion counts only under the grab. A gallery pane has none while the pointer is inside it,
    // and there GrabWatch moves the focus along with the pointer instead.
    if (HoldsGrab(PaneOf(view))) {
        Track(view, event, 0);
    }
    return 0;
}

int Press(uiView* view, uiEvent* event) {
    const DBHandle pane = PaneOf(view);
    if (HoldsGrab(pane)) {
        // A left press is first tracked as a press, then the point as the pointer stands.
        if (event->type == UI_EVENT_BUTTON1_PRESS) {
            Track(view, event, 1);
            // Tracking a press can run code that destroys the pane, so the handle is tested before
            // it is used again.
            if (db_key_is_valid(pane) == 0) {
                return 0;
            }
        }
        const Tracked at = Track(view, event, 0);
        if (at.inside == 0) {
            // The event is copied before the pane is closed, since the replay further down needs
            // it after the dismissal has run the pane's callbacks.
            const uiEvent press = *event;
            TrackOff(pane);
            Dismiss(pane);
            // Dismiss reports nothing, so the outcome is read from the pane. An invalid key means
            // a callback destroyed it, and a cleared k_Closing means the close-notify action
            // called the close off. The press is replayed only when the pane still exists and its
            // close went ahead.
            if (db_key_is_valid(pane) != 0 && Int(pane, uiattr::kReplayDismissEvent) != 0 &&
                Int(pane, uiattr::k_Closing) != 0) {
                // The pane must not hold the grab during the replay, as the press is meant for the
                // window beneath. TrackOff has released it already, but the callbacks run by
                // Dismiss may have led to its being taken again.
                if (const Parts* parts = PartsOf(pane); parts != nullptr && _ui_view_get_grab() == parts->outer) {
                    _ui_view_set_grab(parts->outer, 0);
                }
                Replay(&press, at.x, at.y);
            }
        }
    }
    _ui_help_bubble_event(uint32_t(pane), 4);
    return 0;
}

int ReleaseButton(uiView* view, uiEvent* event) {
    const DBHandle pane = PaneOf(view);
    if (HoldsGrab(pane)) {
        const Tracked at = Track(view, event, 0);
        // A release does something only inside the pane and with an item selected, so letting go
        // of the button that opened the pane, before anything is selected, does not close it. When
        // the pointer is over no item, the pane is closed here after Activate.
        if (at.status != -1 && at.inside != 0 && Int(pane, uiattr::k_MenuSelection) >= 0) {
            Activate(pane, uint32_t(at.over));
            if (at.over == 0) {
                CloseWithNotification(pane);
            }
        }
    }
    _ui_help_bubble_event(uint32_t(pane), 4);
    return 0;
}

int GrabLost(uiView* view, uiEvent*) {
    const DBHandle pane = PaneOf(view);
    // For an ordinary managed pane, losing the grab is treated as the Escape key, so it takes the
    // same way out through RouteKey. Gallery panes give the grab up in normal use and are left out
    // here; GrabWatch decides for them.
    if (!Gallery(pane) && Managed(pane)) {
        RouteKey(pane, ui_key_code(0, kKeyEscape));
    }
    return 0;
}

int KeyPress(uiView* view, uiEvent* event) {
    const uint32_t key = event->key;
    if (key != 0) {
        // The key is taken out of the event before it is routed, since RouteKey may close the pane
        // and the event should no longer offer a key that has been used.
        event->key = 0;
        RouteKey(PaneOf(view), key);
    }
    return 0;
}

// Builds one view of the pane. Only an outer view gets event handlers; a content view merely
// paints. Setting component is what lets PaneOf lead the handlers back to the pane. The result is
// null when the view cannot be created.
uiView* MakeView(DBHandle pane, bool outer) {
    uiViewClass view_class;
    view_class.draw = outer ? PaintOuter : PaintContent;
    if (outer) {
        // The handler table starts at UI_EVENT_ENTER, so a type is stored at its distance from
        // that value. A type below it would index before the table and cannot be registered this
        // way.
        auto handler = [&](uint32_t type, uiViewHandler fn) { view_class.handlers[type - UI_EVENT_ENTER] = fn; };
        handler(UI_EVENT_ENTER, Enter);
        handler(UI_EVENT_LEAVE, Leave);
        handler(UI_EVENT_MOTION, Motion);
        handler(UI_EVENT_BUTTON1_MOTION, Motion);
        handler(UI_EVENT_BUTTON3_MOTION, Motion);
        handler(UI_EVENT_BUTTON1_PRESS, Press);
        handler(UI_EVENT_BUTTON3_PRESS, Press);
        handler(UI_EVENT_BUTTON1_RELEASE, ReleaseButton);
        handler(UI_EVENT_BUTTON3_RELEASE, ReleaseButton);
        handler(UI_EVENT_GRAB_LOST, GrabLost);
        handler(UI_EVENT_KEY_PRESS, KeyPress);
    }
    uiView* view = _ui_view_create(sizeof(uiView), &view_class);
    if (view != nullptr) {
        view->component = pane;
    }
    return view;
}

// Without a display every pane shares one record of no views.
Parts placeholder;

// Undoes what TrackOn saved. Focus and activation move back only if the pane's window was the
// active one; otherwise the user has gone elsewhere and only the saved values are dropped.
void RestoreFocus(DBHandle pane, bool was_active) {
    if (const Parts* parts = PartsOf(pane);
        was_active && parts != nullptr && _ui_view_get_focus() == parts->outer) {
        uiEvent out;
        out.type = UI_EVENT_FOCUS_OUT;
        _ui_view_call_handler(parts->outer, &out);
    }
    // What the pane kept at its post is let go however it closes: each holds a reference.
    auto* parent = reinterpret_cast<uiNativeWindow*>(_ui_attr_retrieve_ptr(pane, k_MenuFocusParent));
    auto* focus = reinterpret_cast<uiView*>(_ui_attr_retrieve_ptr(pane, k_MenuFocus));
    auto* inside = static_cast<plat::win::Hwnd>(_ui_attr_retrieve_ptr(pane, k_MenuFocusEmbedded));
    // The attributes are cleared before any window is activated. From here on the local pointers
    // own the references, so a nested close set off by the activation finds nothing to release a
    // second time.
    Set(pane, k_MenuFocusParent, 0);
    Set(pane, k_MenuFocus, 0);
    Set(pane, k_MenuFocusEmbedded, 0);
    if (was_active) {
        // The window is activated before the focus is set within it, because activation can itself
        // move the focus. The native handle is only a fallback for when no view was saved, and
        // unlike the other two it carries no reference.
        if (parent != nullptr) {
            _uint_window_activate(parent);
        }
        if (focus != nullptr) {
            _ui_view_set_focus(focus);
        } else if (inside != nullptr) {
            plat::win::SetFocus(inside);
        }
    }
    if (parent != nullptr) {
        _uint_window_unref(parent);
    }
    _ui_view_unref(focus);
}

// The picked item's area of the closing pane fades out over the screen.
void FadeOut(uiNativeWindow* window, const uiRect& area) {
    namespace win = plat::win;
    const win::Hdc screen = win::GetDC(window->hwnd);
    if (screen == nullptr) {
        return;
    }
    const win::Hdc memory = win::CreateCompatibleDC(screen);
    // The bitmap is made from the window's DC and not from the memory DC. A new memory DC holds a
    // monochrome bitmap, and one made compatible with it would lose the colours.
    win::Hbitmap snapshot = memory != nullptr ? win::CreateCompatibleBitmap(screen, area.width, area.height) : nullptr;
    if (snapshot != nullptr) {
        const win::Hgdiobj before = win::SelectObject(memory, snapshot);
        // The area is in screen coordinates but the DC belongs to the window, so the window's
        // origin is subtracted: an area at x 320 in a window at x 300 is copied from x 20.
        win::BitBlt(memory, 0, 0, area.width, area.height, screen, area.x - window->x, area.y - window->y,
                    win::SRCCOPY);
        // The snapshot has to be selected out of the memory DC before that DC is deleted and
        // before the fade gets the bitmap.
        win::SelectObject(memory, before);
    }
    if (memory != nullptr) {
        win::DeleteDC(memory);
    }
    win::ReleaseDC(window->hwnd, screen);
    // The fade owns the bitmap once it runs.
    if (snapshot != nullptr && _ui_gfx_fade_window(snapshot, &area, kFadeOutMs) != 0) {
        win::DeleteObject(snapshot);
    }
}

// Takes the pane off the screen without destroying its views. Tracking ends first, so the grab is
// given back and the event hook no longer acts on a pane that is going away. An embedded pane only
// has its content view hidden: the second argument of _ui_view_show is 1 to hide and 0 to show.
void NativeHide(DBHandle pane) {
    TrackOff(pane);
    uiNativeWindow* window = WindowOf(pane);
    if (window == nullptr) {
        if (const Parts* parts = PartsOf(pane); parts != nullptr && parts->content != nullptr && Embedded(pane)) {
            _ui_view_show(parts->content, 1);
        }
        return;
    }
    // Read before the window is hidden, because hiding it takes the activation away and
    // RestoreFocus could then no longer tell that the pane had it.
    const bool was_active = _uint_get_active_window() == window;
    const auto* rect = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(pane, uiattr::k_Rectangle));
    if (Int(pane, uiattr::k_Resizing) != 0 && rect != nullptr) {
        // The four numbers are copied out before SetRectangle runs, so the fade does not depend on
        // what rect points to afterwards. The picture must also be taken before the window is
        // hidden below, while there is still something to copy.
        const uiRect area{rect[0], rect[1], rect[2], rect[3]};
        SetRectangle(pane, kUnplaced, kUnplaced, 0, 0);
        int slide = 0;
        int fade = 0;
        if (area.width > 0 && area.height > 0 && !Playing() && _ui_get_animation_setting(2, &slide, &fade) != 0 &&
            fade != 0) {
            FadeOut(window, area);
        }
    } else {
        SetRectangle(pane, kUnplaced, kUnplaced, 0, 0);
    }
    _uint_window_show(window, 1, 0, 0);
    RestoreFocus(pane, was_active);
}

// The main view of a realized component, through its system-dependent data; null when it has none.
uiView* DependentView(DBHandle component) {
    if (component == DB_NULL_HANDLE || db_key_is_valid(component) == 0) {
        return nullptr;
    }
    constexpr int kGetCompDepInfoOp = 2092;
    void* display = nullptr;
    plat::win::Hwnd handle = nullptr;
    void* view = nullptr;
    if (_ui_krn_do_operation_v(component, kGetCompDepInfoOp, &display, &handle, &view) != 0) {
        return nullptr;
    }
    return static_cast<uiView*>(view);
}

// The view that holds the focus for the pane's device: that of the real device, else of the pane's
// owner, else of the component whose action is running (its parent for the device itself), when
// managed and not the desktop.
uiView* FocusHolder(DBHandle pane) {
    if (uiView* view = DependentView(_ui_krn_get_real_device(pane))) {
        return view;
    }
    if (_ui_krn_has_attr(pane, uiattr::k_OwnerID) == 1) {
        if (uiView* view = DependentView(DBHandle(uint32_t(Int(pane, uiattr::k_OwnerID))))) {
            return view;
        }
    }
    DBHandle device = DB_NULL_HANDLE;
    DBHandle component = DB_NULL_HANDLE;
    if (_ui_krn_current_action(&device, &component, nullptr, nullptr, nullptr, nullptr) != 0 ||
        component == DB_NULL_HANDLE || db_key_is_valid(component) == 0) {
        return nullptr;
    }
    if (component == device) {
        component = db_parent_key(component);
    }
    if (component == DB_NULL_HANDLE || _ui_krn_is_managed(component) != 1 || ClassOf(component) == UI_CLASS_DESKTOP) {
        return nullptr;
    }
    return DependentView(component);
}

// Starts the modal part of a posted popup: it saves what must be given back, takes the focus if
// asked to, registers for queued actions, starts the watch and takes the grab. The saving has to
// come before the focus step, which changes the very things being saved. Panes without views and
// embedded panes are left alone.
void TrackOn(DBHandle pane) {
    Parts* parts = PartsOf(pane);
    if (parts == nullptr || parts->outer == nullptr || Embedded(pane)) {
        return;
    }
    // What gets the focus back once the pane closes: the focused view when the holder's window has
    // the system focus, else the focus inside that window.
    uiView* holder = FocusHolder(pane);
    uiNativeWindow* holder_window = holder != nullptr ? _ui_view_nearest_window(holder) : nullptr;
    if (holder_window != nullptr && holder_window == _uint_get_focus_window()) {
        // The focus is saved only if nothing is saved yet, and the same goes for the active window
        // and the grab below. Tracking a pane that is already tracked would otherwise overwrite a
        // pointer whose reference is still owed, and could record the pane's own state as the one
        // to go back to.
        if (uiView* focus = _ui_view_get_focus(); focus != nullptr && focus != parts->outer &&
                                                 _ui_attr_retrieve_ptr(pane, k_MenuFocus) == nullptr) {
            Set(pane, k_MenuFocus, intptr_t(_ui_view_ref(focus)));
        }
    } else if (holder_window != nullptr) {
        const uiNativeWindow* inside = _uint_window_focus_proxy(holder_window);
        Set(pane, k_MenuFocusEmbedded, intptr_t(inside != nullptr ? inside->hwnd : nullptr));
    }
    if (uiNativeWindow* active = _uint_get_active_window(); active != nullptr && active != parts->outer->window &&
                                                           _ui_attr_retrieve_ptr(pane, k_MenuFocusParent) == nullptr) {
        _uint_window_ref(active);
        Set(pane, k_MenuFocusParent, intptr_t(active));
    }
    if (uiView* grab = _ui_view_get_grab(); grab != nullptr && grab != parts->outer &&
                                           _ui_attr_retrieve_ptr(pane, k_MenuSavedGrab) == nullptr) {
        Set(pane, k_MenuSavedGrab, intptr_t(_ui_view_ref(grab)));
    }
    if (Int(pane, uiattr::kAutoFocus) != 0 && parts->outer->window != nullptr) {
        if (holder != nullptr) {
            _ui_view_set_focus(holder);
        }
        _uint_window_activate(parts->outer->window);
        _ui_view_set_focus(parts->outer);
    }
    // Despite its name, k_MenuGalleryGrab is set for ordinary panes as well. It marks a pane as
    // tracking: QueueNotification skips panes without it, and TrackOff uses it to find out whether
    // the queue registration is still needed.
    if (Int(pane, k_MenuGalleryGrab) == 0) {
        if (!notification_on) {
            aq_add_notification(QueueNotification, nullptr);
            notification_on = true;
        }
        Set(pane, k_MenuGalleryGrab, 1);
    }
    StartWatching(pane, parts->outer);
    // A gallery starts without the grab so that its components get pointer events directly.
    // GrabWatch takes the grab for it once the pointer is seen outside.
    if (!Gallery(pane)) {
        _ui_view_set_grab(parts->outer, 1);
    }
}

bool Inside(DBHandle component, DBHandle pane) {
    for (DBHandle at = component; at != DB_NULL_HANDLE && db_key_is_valid(at) != 0; at = db_parent_key(at)) {
        if (at == pane) {
            return true;
        }
    }
    return false;
}

// Asked before each queued action runs: an action of an item of a tracking pane closes the pane first.
int QueueNotification(void*) {
    DBHandle component = DB_NULL_HANDLE;
    int action = 0;
    if (_ui_krn_queued_dialog_action(&component, &action) != 1) {
        return 1;
    }
    // The loop works on a copy, because closing a pane removes its record from the watched list.
    // It runs from the last record to the first, so a submenu is closed before the menu that was
    // posted earlier.
    const std::vector<Watch> panes = watched;
    for (auto it = panes.rbegin(); it != panes.rend(); ++it) {
        const DBHandle pane = it->pane;
        if (db_key_is_valid(pane) == 0 || Int(pane, k_MenuGalleryGrab) == 0 || !Inside(component, pane)) {
            continue;
        }
        if (ActionDismissesMenus(component, action)) {
            Dismiss(pane);
            // If the pane survived its callbacks and the close was not called off, the grab and
            // the watch are given up here, before the queued action runs and possibly opens
            // something that needs the pointer.
            if (db_key_is_valid(pane) != 0 && Int(pane, uiattr::k_Closing) != 0 && Realized(pane)) {
                TrackOff(pane);
            }
        }
    }
    return 1;
}

// In a gallery pane the keyboard focus goes along with the pointer, onto each component under it
// that follows the pointer and can take the focus.
void FocusUnderPointer(int x, int y) {
    const DBHandle under = _ui_view_component_at_screen_point(x, y);
    if (under == DB_NULL_HANDLE || under == _ui_krn_get_focus(under) || _ui_krn_focus_follows_pointer(under) == 0 ||
        _ui_krn_is_focusable(under) != 1) {
        return;
    }
    _ui_krn_set_focus(under);
}

// Where the pointer was last seen by the watch, on the screen.
struct LastPointer {
    bool known = false;
    int x = 0;
    int y = 0;
} last_pointer;

// The event hook installed while panes are posted. It looks only at the last watched pane, ends
// tracking for one that is gone or unmanaged, turns a lost grab or focus into Escape, feeds keys
// to galleries and moves the grab as the pointer crosses window edges. It returns 1 on each path,
// whether or not it acted.
int GrabWatch(const uiEvent* event, void*) {
    const uint32_t type = event->type;
    if (watched.empty() || !((type >= 3 && type <= 15) || (type >= 18 && type <= 20))) {
        return 1;
    }
    // This is a reference into the list, and TrackOff or RouteKey can erase the record behind it.
    // That is why the branches that call them return at once and do not touch watch again.
    Watch& watch = watched.back();
    const DBHandle pane = watch.pane;
    if (db_key_is_valid(pane) == 0) {
        watched.pop_back();
        if (watched.empty()) {
            _ui_event_hook_set(nullptr, nullptr);
        }
        return 1;
    }
    watch.managed = Managed(pane);
    if (!watch.managed) {
        TrackOff(pane);
        return 1;
    }
    const uiView* grab = _ui_view_get_grab();
    if (type == UI_EVENT_GRAB_LOST && watch.gallery) {
        RouteKey(pane, ui_key_code(0, kKeyEscape));
        return 1;
    }
    // The focus going to a modal-override dialog the pointer is over leaves the pane posted.
    if (type == UI_EVENT_FOCUS_OUT && !watch.gallery && !HoldsGrab(pane) &&
        !(last_pointer.known && OverrideWindowAt(pane, last_pointer.x, last_pointer.y))) {
        // The grab is retaken before the Escape is routed, because TrackOff hands the saved grab
        // back only when it finds the pane holding the grab. An ordinary pane comes here without
        // it after the pointer has visited an override window.
        _ui_view_set_grab(watch.outer, 1);
        RouteKey(pane, ui_key_code(0, kKeyEscape));
        return 1;
    }
    // An ordinary pane gets its keys through the handler of its outer view. A gallery may not hold
    // the grab or focus, so the keys are picked up here, unless some other view has the grab and
    // with it the right to them.
    if (type == UI_EVENT_KEY_PRESS && watch.gallery && event->key != 0 && (grab == nullptr || grab == watch.outer)) {
        RouteKey(pane, event->key);
        return 1;
    }
    if (type < UI_EVENT_ENTER || type > UI_EVENT_BUTTON3_RELEASE || event->window == nullptr) {
        return 1;
    }
    // This point, worked out from the event's window, is the fallback if the pointer position
    // cannot be read: x 20 in a window at x 300 gives 320.
    int x = event->x + event->window->x;
    int y = event->y + event->window->y;
    ToScreen(nullptr, &x, &y);
    last_pointer = LastPointer{true, x, y};
    const bool inside = InsideWindow(pane, x, y);
    const bool override_window = !inside && OverrideWindowAt(pane, x, y);
    // An ordinary pane gives the grab up over an override window and takes it back anywhere else.
    // A gallery does the reverse at its own edge: moving out takes the grab, moving in releases
    // it, and the next event inside moves the focus. If another view holds the grab, nothing
    // changes.
    if (HoldsGrab(pane)) {
        if ((override_window && !watch.gallery) || (inside && watch.gallery)) {
            _ui_view_set_grab(watch.outer, 0);
        }
    } else if (_ui_view_get_grab() == nullptr) {
        if (!inside) {
            // Never over an override dialog, whatever the event: a leave or a press there would
            // take the pointer from the dialog the pane lets the user work in.
            if (!override_window) {
                _ui_view_set_grab(watch.outer, 1);
            }
        } else if (!watch.gallery) {
            _ui_view_set_grab(watch.outer, 1);
        } else {
            FocusUnderPointer(x, y);
        }
    }
    return 1;
}

// Panes whose popup waits as a DELAY action: one wait each, or two waits on one pane would each
// find the other still queued and queue themselves again for ever.
std::set<DBHandle>& PopupsWaiting() {
    static std::set<DBHandle> waiting;
    return waiting;
}

} // namespace

// The right and bottom edges are outside: a window at x 100 with width 200 contains x 100 to 299.
// A pane without a window, or with a hidden one, contains no point.
bool InsideWindow(DBHandle pane, int x, int y) {
    const uiNativeWindow* window = WindowOf(pane);
    if (window == nullptr || window->hidden != 0) {
        return false;
    }
    const int lx = x - window->x;
    const int ly = y - window->y;
    if (lx < 0 || ly < 0 || lx >= window->width || ly >= window->height) {
        return false;
    }
    if (Int(pane, uiattr::kDecorated) == 0) {
        return true;
    }
    const uiRect rect{0, 0, window->width, window->height};
    const uiPoint point{lx, ly};
    // A decorated window need not fill its rectangle, so the style decides whether the point lies
    // on it. Style, part and state have to match those NativeResize uses to shape the window, or
    // clicks at the edge would be judged against a different outline.
    const int style = Int(pane, uiattr::k_StyleID);
    const int state = Int(pane, uiattr::k_OverlayPlane) != 0 ? 7 : 0;
    return _ui_style_hit_test(style, kFramePart, state, &rect, &point) != 0;
}

// Creates the native side of the pane, shown later by NativeResize. An embedded pane has a single
// view, which serves as both outer and content; a popup has an outer view filling its own window
// and a content view inside that. Returns 0 on success and -1 on failure. Unrealize is the
// counterpart.
int Realize(DBHandle pane) {
    if (_ui_get_display_type() == UI_DISPLAY_NONE || _uint_window_driver() == nullptr) {
        return _ui_attr_modify(pane, uiattr::k_ClassParts, intptr_t(&placeholder), 0);
    }
    auto* parts = new Parts;
    const bool embedded = Embedded(pane);
    parts->content = MakeView(pane, embedded);
    if (embedded) {
        // An embedded pane lives in the view its parent provides for children. If the parent has
        // none to give, the view just made is destroyed and the pane stays unrealized.
        void* nursery = nullptr;
        const auto parent = DBHandle(uint32_t(Int(pane, uiattr::k_Parent)));
        if (_ui_krn_get_nursery(parent, pane, &nursery) == -1 || nursery == nullptr) {
            _ui_view_destroy(&parts->content);
            delete parts;
            return -1;
        }
        _ui_view_reparent(static_cast<uiView*>(nursery), parts->content, 1, nullptr);
        parts->outer = parts->content;
    } else {
        uint32_t flags = kPopupWindowFlags;
        if (Int(pane, uiattr::kDropShadow) != 0 && _ui_get_drop_shadow() != 0) {
            flags |= kDropShadowFlag;
        }
        uiWindowCallbacks callbacks;
        uiNativeWindow* window = _uint_window_new(sizeof(uiNativeWindow), &callbacks, flags, nullptr);
        parts->outer = MakeView(pane, true);
        if (window == nullptr || parts->outer == nullptr) {
            // Either of the two may have been created when the other failed, so each is released
            // by itself. The record is not yet stored in the pane, which means nobody else would
            // free it.
            if (window != nullptr) {
                _uint_window_release(&window);
            }
            _ui_view_destroy(&parts->outer);
            _ui_view_destroy(&parts->content);
            delete parts;
            return -1;
        }
        window->component = pane;
        _ui_view_show(parts->outer, 0);
        _ui_view_set_native_window(parts->outer, window);
        _ui_view_reparent(parts->outer, parts->content, 1, nullptr);
        _ui_view_show(parts->content, 0);
    }
    for (uiView* view : {parts->outer, parts->content}) {
        view->component = pane;
    }
    _ui_view_set_mouse_transparent(parts->outer, Int(pane, uiattr::kMouseInput) == 0);
    _ui_view_set_cursor(parts->outer, static_cast<const char*>(_ui_attr_retrieve_ptr(pane, uiattr::kCursor)));
    if (_ui_attr_modify(pane, uiattr::k_ClassParts, intptr_t(parts), 0) != 0) {
        Unrealize(pane);
        return -1;
    }
    Set(pane, uiattr::k_NakedWindow, intptr_t(parts->outer));
    return 0;
}

// Takes apart what Realize built; with no parts it does nothing. The watch and the grab go first
// because both refer to the outer view. The shared placeholder is a static object and must never
// be deleted, so for it only the attributes are cleared.
void Unrealize(DBHandle pane) {
    Parts* parts = PartsOf(pane);
    if (parts == nullptr) {
        return;
    }
    if (parts != &placeholder) {
        StopWatching(pane);
        if (_ui_view_get_grab() == parts->outer) {
            _ui_view_set_grab(parts->outer, 0);
        }
        uiNativeWindow* window = Embedded(pane) || parts->outer == nullptr ? nullptr : parts->outer->window;
        // The window is detached from the view and loses its component before it is released, so
        // that neither the view's destruction nor a late lookup by window leads back to the other.
        if (window != nullptr) {
            _ui_view_set_native_window(parts->outer, nullptr);
            window->component = DB_NULL_HANDLE;
            _uint_window_release(&window);
        }
        // Worked out before anything is destroyed, since the destroy call gets the address of the
        // pointer. An embedded pane has one view under both names, and it must be destroyed only
        // once.
        const bool shared = parts->outer == parts->content;
        _ui_view_destroy(&parts->content);
        if (!shared) {
            _ui_view_destroy(&parts->outer);
        }
        delete parts;
    }
    _ui_attr_modify(pane, uiattr::k_ClassParts, 0, 0);
    Set(pane, uiattr::k_NakedWindow, 0);
}

void NativeAttributeChanged(DBHandle pane, int attribute) {
    Parts* parts = PartsOf(pane);
    if (parts == nullptr || parts->outer == nullptr) {
        return;
    }
    switch (attribute) {
    case uiattr::kVisible:
        // Only an embedded pane follows the visible attribute directly. A popup's window is shown
        // by NativeResize and hidden by NativeHide, which also deal with grab and focus.
        if (Embedded(pane)) {
            _ui_view_show(parts->content, Int(pane, uiattr::kVisible) == 0);
        }
        break;
    case uiattr::kCursor:
        _ui_view_set_cursor(parts->outer, static_cast<const char*>(_ui_attr_retrieve_ptr(pane, uiattr::kCursor)));
        break;
    case uiattr::kMouseInput:
        _ui_view_set_mouse_transparent(parts->outer, Int(pane, uiattr::kMouseInput) == 0);
        break;
    default:
        break;
    }
}

// Applies a new rectangle and shows the pane. For a popup three coordinate systems meet: the
// window is placed on the screen, the outer view fills the window from 0,0, and the content view
// sits inside at ContentRect. Without views the call succeeds and does nothing.
int NativeResize(DBHandle pane, const ui_krn_rect& rect, int) {
    Parts* parts = PartsOf(pane);
    if (parts == nullptr || parts->outer == nullptr) {
        return 0;
    }
    const ui_krn_rect content = ContentRect(pane);
    if (Embedded(pane)) {
        const uiRect at{rect.x, rect.y, rect.width, rect.height};
        _ui_view_set_geometry(parts->content, &at, 1, 1);
        if (Int(pane, uiattr::kVisible) != 0) {
            _ui_view_show(parts->content, 0);
        }
        return 0;
    }
    uiNativeWindow* window = parts->outer->window;
    const uiRect inner{content.x, content.y, content.width, content.height};
    _ui_view_set_geometry(parts->content, &inner, 1, 1);
    const uiRect whole{0, 0, rect.width, rect.height};
    _ui_view_set_geometry(parts->outer, &whole, 1, 1);
    const uiRect screen{rect.x, rect.y, rect.width, rect.height};
    _uint_window_set_rect(window, &screen);
    const int state = Int(pane, uiattr::k_OverlayPlane) != 0 ? 7 : 0;
    if (Int(pane, uiattr::kDecorated) != 0) {
        _ui_style_set_window_shape(window->hwnd, Int(pane, uiattr::k_StyleID), kFramePart, state, &whole);
    }
    _ui_view_invalidate(parts->outer, nullptr);
    const int direction = Int(pane, uiattr::k_Resizing);
    int slide = 0;
    int fade = 0;
    // The direction is the code Popup left in k_Resizing, and 0 means showing at once. With fading
    // on, the window is shown with 200 and no direction; otherwise with 100 and the direction, for
    // example 7 for a pane opened to the left.
    if (direction != 0 && !Playing() && _ui_get_animation_setting(2, &slide, &fade) != 0) {
        _uint_window_show(window, 0, fade != 0 ? 200 : 100, fade != 0 ? 0 : direction);
    } else {
        _uint_window_show(window, 0, 0, 0);
    }
    return 0;
}

// Posts the pane, but puts it off while the kernel still has actions pending. The DELAY action
// then calls this function again with the same arguments. Returning 0 therefore means that the
// pane was posted, is waiting or had nothing to show; -1 is kept for failures. Playback and
// virtual panes do not wait.
int DelayedPopup(DBHandle pane, int with_actions) {
    static const char* const kName = "delayed_menu_popup";
    if (!Playing() && !_ui_krn_is_virtual(pane) && _ui_krn_actions_pending() != 0) {
        if (!PopupsWaiting().insert(pane).second) {
            return 0;
        }
        _ui_krn_class_set_action(pane, UI_DELAY_ACTION,
                                 reinterpret_cast<void*>(+[](void* data, void* with) {
                                     // The pane is taken off the waiting set before the new
                                     // attempt. If actions are still pending then, the insert
                                     // above has to succeed, or the popup would be dropped without
                                     // being queued again.
                                     PopupsWaiting().erase(DBHandle(uintptr_t(data)));
                                     DelayedPopup(DBHandle(uintptr_t(data)), int(intptr_t(with)));
                                     return 0;
                                 }),
                                 reinterpret_cast<void*>(uintptr_t(pane)), reinterpret_cast<void*>(intptr_t(with_actions)));
        _ui_krn_push_action(pane, UI_DELAY_ACTION, 0, 0);
        return 0;
    }
    if (with_actions != 0) {
        if (RaiseMenuAction(pane, UI_POPUP_OVER_ACTION) < 0) {
            return Message(UI_MSG_INTERNAL, "%s - error calling UI_POPUP_OVER_ACTION action for Menu: %s", kName,
                           Path(pane));
        }
        if (RaiseMenuAction(pane, UI_OPEN_ACTION) < 0) {
            return Message(UI_MSG_INTERNAL, "%s - error calling UI_OPEN_ACTION action for Menu: %s", kName,
                           Path(pane));
        }
    }
    const int posted = Popup(pane);
    if (posted == -1) {
        return -1;
    }
    // Popup returned 0, so nothing was shown although UI_OPEN_ACTION has been raised. The kernel
    // is told that the menu closed, since no later close of this pane will report it.
    if (posted == 0 && with_actions != 0) {
        _ui_krn_menu_closed(pane);
    }
    return 0;
}

// Manages the pane as an application popup, finds its place in the work area, shows it and starts
// tracking. Returns 1 when posted, 0 when the pane is invisible or has no height, and -1 on
// failure.
int Popup(DBHandle pane) {
    // Asked before the pane is managed, as the pane itself would then be on the stack of active
    // menus and the answer would always be yes.
    const bool others = _ui_active_menu_top() != DB_NULL_HANDLE;
    if (Managed(pane)) {
        _ui_msg_error(UI_MSG_APPLICATION, "MenuPopup: MenuPane %s is already displayed", Path(pane));
    }
    // A postponed popup of the same pane is cancelled, or it would run later and post the pane
    // again. The waiting entry goes with it; left behind, it would make DelayedPopup ignore the
    // pane's next request.
    _ui_krn_class_remove_action(pane, UI_DELAY_ACTION, nullptr, reinterpret_cast<void*>(uintptr_t(pane)), nullptr);
    PopupsWaiting().erase(pane);
    const std::vector<int32_t> position = IntArray(pane, k_MenuPosition);
    const std::vector<int32_t> exclude = IntArray(pane, k_MenuExcludeRect);
    plat::win::Point mouse{0, 0};
    _ui_get_mouse_position(&mouse);
    int px = position.size() >= 2 ? position[0] : int(mouse.x);
    int py = position.size() >= 2 ? position[1] : int(mouse.y);
    // Without an exclusion rectangle a 1 by 1 one at the wanted point is used to look up the
    // monitor. Its size is set to zero afterwards, so the placement below works with the bare
    // point.
    ui_monitor_rect r = exclude.size() >= 4 ? ui_monitor_rect{exclude[0], exclude[1], exclude[2], exclude[3]}
                                            : ui_monitor_rect{px, py, 1, 1};
    ui_monitor_rect monitor{};
    ui_monitor_rect area{};
    _ui_get_comp_screen_rect(DB_NULL_HANDLE, &r, &monitor, &area, nullptr, nullptr);
    if (exclude.size() < 4) {
        r.width = r.height = 0;
    }
    // The height limit is set before the parent is, so that any sizing the parent change brings
    // about already knows the work area. The pane's width and height are read only after that.
    Set(pane, uiattr::k_MaxHeight, _ui_get_display_type() == UI_DISPLAY_NONE ? 0 : area.height);
    // Making the pane its own parent is what marks it as an application popup. Close and
    // CloseWithNotification test for exactly this to decide on returning the focus and reporting
    // the close.
    if (_ui_krn_class_modify(pane, uiattr::k_Parent, intptr_t(pane), 0) != 0) {
        return -1;
    }
    if (Int(pane, uiattr::kVisible) == 0 || Int(pane, uiattr::k_Height) < 1) {
        return 0;
    }
    if (position.size() >= 2) {
        px = Int(pane, uiattr::k_X);
        py = Int(pane, uiattr::k_Y);
    }
    const int w = Int(pane, uiattr::k_Width);
    const int h = Int(pane, uiattr::k_Height);
    // Position and exclusion apply to one posting. They are cleared here so that the next one
    // without its own values goes to the pointer instead of the old place.
    SetIntArray(pane, k_MenuPosition, {});
    SetIntArray(pane, k_MenuExcludeRect, {});
    const int right = area.x + area.width;
    const int bottom = area.y + area.height;
    // The code starts at 9, becomes 7 when the pane is laid out to the left, and loses 6 when it
    // opens upwards, so the four outcomes are 9, 7, 3 and 1. NativeResize uses it as the direction
    // of the animation.
    int code = 9;
    int x = px;
    if (_ui_get_menu_drop_alignment() == 1 && r.x + r.width - w >= area.x) {
        x = r.x + r.width - w;
        code = 7;
    } else if (x + w > right) {
        // Example: the work area ends at x 1000, the point is x 950 and the pane is 200 wide. 1150
        // is too far, the limit is min(1000, 950) = 950, and the pane goes to x 750 with code 7.
        // If it did not fit on the left either, x would stay.
        const int limit = std::min(right, int(r.x + r.width));
        if (limit - w >= area.x) {
            x = limit - w;
            code = 7;
        }
    }
    // Applied last, so the left edge wins over the right one: a pane wider than the work area
    // starts at its left side and runs over on the right. The same holds for the top below.
    x = std::max(x, int(area.x));
    int y = py;
    if (y + h > bottom) {
        // With a work area ending at y 800, a point at y 700 and a height of 150, the pane would
        // end at 850. It opens upwards instead, at 700 - 150 = 550. With an exclusion rectangle
        // its bottom edge lies on that rectangle's top.
        const int above = r.y <= bottom ? r.y - h : py - h;
        if (above >= area.y) {
            y = above;
            code -= 6;
        }
    }
    y = std::max(y, int(area.y));
    // While the flag is 0 the pane opens without animation, whatever side was chosen, and the flag
    // is then set for later postings. AcceleratorSlot resets it, so a pane opened by key appears
    // at once.
    if (Int(pane, k_MenuAnimated) == 0) {
        code = 0;
        Set(pane, k_MenuAnimated, 1);
    }
    Set(pane, uiattr::k_Resizing, code);
    if (MenuResize(pane, x, y, w, h, 1) != 0) {
        return -1;
    }
    // A pane tracks also while a trail plays back with right-button popups on: the close at the
    // trail's pick comes with the tracking's queue notification.
    if (const Parts* parts = PartsOf(pane); parts != nullptr && parts->outer != nullptr) {
        TrackOn(pane);
        // The earlier grab is worth going back to only if it belongs to another menu that is still
        // up. For the first menu it is forgotten, and its reference has to be released before the
        // attribute is cleared.
        if (!others) {
            if (auto* saved = reinterpret_cast<uiView*>(_ui_attr_retrieve_ptr(pane, k_MenuSavedGrab)); saved != nullptr) {
                _ui_view_unref(saved);
            }
            Set(pane, k_MenuSavedGrab, 0);
        }
    }
    return 1;
}

// Ends what TrackOn started, apart from the focus, which RestoreFocus returns. It can run several
// times during one close, for instance from Press and again from NativeHide. The attributes are
// cleared as they are used, so a later call finds nothing left to give back.
void TrackOff(DBHandle pane) {
    StopWatching(pane);
    Parts* parts = PartsOf(pane);
    // The grab goes back only from the pane; the saved view's reference goes in any case, or a
    // grab taken elsewhere meanwhile would keep that view alive past its component.
    auto* saved = reinterpret_cast<uiView*>(_ui_attr_retrieve_ptr(pane, k_MenuSavedGrab));
    if (saved != nullptr) {
        Set(pane, k_MenuSavedGrab, 0);
    }
    if (parts != nullptr && parts->outer != nullptr && _ui_view_get_grab() == parts->outer) {
        _ui_view_set_grab(parts->outer, 0);
        if (saved != nullptr) {
            _ui_view_set_grab(saved, 1);
        }
    }
    // The reference is dropped only after the grab has been handed over, so the view stays alive
    // through that call.
    _ui_view_unref(saved);
    if (Int(pane, k_MenuGalleryGrab) != 0) {
        Set(pane, k_MenuGalleryGrab, 0);
        // The pane's own record is already out of the list, so this asks about the other panes.
        // The queue registration stays as long as one of them is still tracking.
        const bool any = std::any_of(watched.begin(), watched.end(),
                                     [](const Watch& w) { return Int(w.pane, k_MenuGalleryGrab) != 0; });
        if (!any && notification_on) {
            aq_remove_notification(QueueNotification);
            notification_on = false;
        }
    }
}

// Closes the pane without asking anyone: first a submenu opened from it, then the pane and its
// items, and last the focus. A failed unmanage is remembered as -1, but the remaining steps are
// still done.
int Close(DBHandle pane) {
    int status = 0;
    // The list is taken now, as it is needed again after the pane has been unmanaged.
    const std::vector<DBHandle> items = Items(pane);
    const int selection = Int(pane, uiattr::k_MenuSelection);
    if (selection >= 0 && selection < int(items.size())) {
        if (IsContainerItem(items[size_t(selection)])) {
            _ui_krn_do_operation_v(items[size_t(selection)], kMenuCloseOp);
        }
        if (_ui_krn_has_attr(items[size_t(selection)], uiattr::k_Highlight) == 1) {
            _ui_krn_class_modify(items[size_t(selection)], uiattr::k_Highlight, intptr_t(0), 0);
        }
    } else {
        // With no item selected, an open submenu is found through the stack of active menus. The
        // menu just after this pane belongs to it if the component that posted it is a direct
        // child of the pane. The loop stops right after the close, which may change the array it
        // was reading.
        const DBHandle* menus = nullptr;
        const int count = _ui_get_active_menus(&menus);
        for (int i = 0; i + 1 < count; ++i) {
            if (menus[i] == pane) {
                const DBHandle poster = _ui_krn_logical_parent(menus[i + 1]);
                if (poster != DB_NULL_HANDLE && db_parent_key(poster) == pane) {
                    _ui_krn_do_operation_v(poster, kMenuCloseOp);
                }
                break;
            }
        }
    }
    Set(pane, uiattr::k_MenuSelection, -1);
    if (Managed(pane)) {
        if (_ui_krn_unmanage(pane) != 1) {
            status = -1;
        }
        for (const DBHandle item : items) {
            if (!_ui_krn_is_virtual(item) && Managed(item)) {
                _ui_krn_unmanage(item);
            }
        }
    }
    Set(pane, uiattr::kAllowMouseWheel, 0);
    const DBHandle dialog = _ui_krn_get_dialog_parent(pane);
    if (dialog != DB_NULL_HANDLE && dialog != pane) {
        const DBHandle focus = _ui_krn_get_focus(dialog);
        // If the dialog's focus lies within the closing pane, it is cleared, so the dialog does
        // not go on naming a component that is no longer on the screen.
        if (focus != DB_NULL_HANDLE && _ui_krn_get_popup_ancestor(focus) == pane) {
            _ui_krn_class_modify(dialog, uiattr::kFocus, intptr_t(""), 0);
        }
    }
    if (DBHandle(uint32_t(Int(pane, uiattr::k_Parent))) == pane) {
        // An application popup gives the focus back to the component its dialog names for that.
        const DBHandle device = _ui_krn_get_device_value(pane);
        void* stored = nullptr;
        if (device != DB_NULL_HANDLE && _ui_attr_retrieve(device, uiattr::kRevertFocus, &stored) >= 0 &&
            stored != nullptr && static_cast<const char*>(stored)[0] != '\0') {
            const DBHandle target = _ui_krn_find_instance(device, static_cast<const char*>(stored));
            if (target != DB_NULL_HANDLE && target != pane && db_key_is_valid(target) != 0) {
                _ui_update_focus(target);
            }
        }
    }
    return status;
}

// Closes the pane after giving the application a say. k_Closing is set to 1 first, and the
// close-notify action can call the close off by setting it to 0. Both outcomes return 0, so
// callers that need to know test k_Closing and the key; -1 means that the action failed and the
// pane was not closed.
int CloseWithNotification(DBHandle pane) {
    Set(pane, uiattr::k_Closing, 1);
    if (_ui_krn_action_is_set(pane, UI_CLOSE_NOTIFY_ACTION) == 1 &&
        _ui_krn_call_action(pane, UI_CLOSE_NOTIFY_ACTION) < 0) {
        return -1;
    }
    if (db_key_is_valid(pane) == 0 || Int(pane, uiattr::k_Closing) == 0) {
        return 0;
    }
    Close(pane);
    if (DBHandle(uint32_t(Int(pane, uiattr::k_Parent))) == pane) {
        _ui_krn_menu_closed(pane);
    }
    Set(pane, uiattr::k_Changed, 0);
    return 0;
}

// With the kernel's global input flag set the application hears of the dismissal as EXIT.
void Dismiss(DBHandle pane) {
    CloseWithNotification(pane);
    if (db_key_is_valid(pane) != 0 && ui_global_flag_b_get() != 0) {
        _ui_krn_callback_with_data(pane, UI_EXIT_ACTION, 0);
    }
}

// Removes a managed pane from the screen and from the stack of active menus. Calling it for a pane
// that is not managed does nothing and returns 0.
int Unmanage(DBHandle pane) {
    if (Int(pane, uiattr::k_Managed) == 0 && Int(pane, k_MenuManaged) == 0) {
        return 0;
    }
    const bool popup = !Embedded(pane);
    if (const DBHandle top = _ui_active_menu_top(); popup && top != DB_NULL_HANDLE && top != pane) {
        const std::string top_path = Path(top);
        Message(UI_MSG_INTERNAL, "%s - menu '%s' is top of stack when unmanaging '%s'", "menu_unmanage",
                top_path.c_str(), db_key_name(pane));
        // The menus above this one close first; one that does not leave the stack is taken off it, so
        // that this pane's own unmanaging never comes back here.
        for (DBHandle above = _ui_active_menu_top(); above != DB_NULL_HANDLE && above != pane;
             above = _ui_active_menu_top()) {
            if (db_key_is_valid(above) != 0 && ClassOf(above) == UI_CLASS_MENU_PANE) {
                Close(above);
            } else if (db_key_is_valid(above) != 0) {
                _ui_krn_do_operation_v(above, kMenuCloseOp);
            }
            if (_ui_active_menu_top() == above) {
                _ui_pop_active_menu();
            }
        }
    }
    // Both flags are cleared before the stack and the window are touched, so a nested call caused
    // by hiding the pane returns at the first test.
    Set(pane, uiattr::k_Managed, 0);
    Set(pane, k_MenuManaged, 0);
    if (popup && _ui_active_menu_top() == pane) {
        _ui_pop_active_menu();
    }
    if (PartsOf(pane) != nullptr) {
        NativeHide(pane);
    }
    const int32_t* slots = nullptr;
    const int count = _ui_krn_get_sub_components(pane, &slots);
    // The components from kScrollBarSlot upwards are destroyed with each unmanage; lower slots are
    // kept. Going backwards means that removing one cannot shift those still to be visited.
    for (int i = count - 1; i >= kScrollBarSlot; --i) {
        const DBHandle sub = _ui_krn_get_sub_component(pane, i);
        if (sub != DB_NULL_HANDLE && db_key_is_valid(sub) != 0) {
            _ui_krn_destroy_notify(sub);
            if (Managed(sub)) {
                // The position is read before and written back after, so whatever unmanaging does
                // to it is undone before the component is destroyed.
                const int32_t x = Int(sub, uiattr::k_X);
                const int32_t y = Int(sub, uiattr::k_Y);
                _ui_krn_unmanage(sub);
                Set(sub, uiattr::k_X, x);
                Set(sub, uiattr::k_Y, y);
            }
            _ui_krn_destroy_sub_tree(sub);
        }
    }
    Set(pane, uiattr::k_Resized, 0);
    return 0;
}

int GetScreenRect(DBHandle pane, ui_krn_rect* rect) {
    if (rect == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "GetScreenRect: NULL rectangle specified for %s", Path(pane));
        return -1;
    }
    // While the pane is up, its window is the authority. Otherwise the stored position is used,
    // and if either coordinate is unplaced both are replaced by the pointer, which is where Popup
    // would put it.
    if (const uiNativeWindow* window = WindowOf(pane); window != nullptr && Managed(pane)) {
        *rect = {window->x, window->y, window->width, window->height};
        return 0;
    }
    int x = Int(pane, uiattr::k_X);
    int y = Int(pane, uiattr::k_Y);
    if (x == kUnplaced || y == kUnplaced) {
        plat::win::Point mouse{0, 0};
        _ui_get_mouse_position(&mouse);
        x = int(mouse.x);
        y = int(mouse.y);
    }
    *rect = {x, y, std::max(0, Int(pane, uiattr::k_Width)), std::max(0, Int(pane, uiattr::k_Height))};
    return 0;
}

int SetPosition(DBHandle pane, int x, int y, int anchor) {
    SetIntArray(pane, k_MenuPosition, {x, y, anchor});
    // An exclusion rectangle left from an earlier SetLocation would still steer the flipping in
    // Popup, so a plain position clears it.
    SetIntArray(pane, k_MenuExcludeRect, {});
    Set(pane, uiattr::k_X, x);
    Set(pane, uiattr::k_Y, y);
    return 0;
}

// The two arguments are treated differently when null: without a point the earlier position stays,
// without a rectangle the earlier exclusion is removed.
int SetLocation(DBHandle pane, const ui_krn_point* point, const ui_krn_rect* rect) {
    if (point != nullptr) {
        SetIntArray(pane, k_MenuPosition, {point->x, point->y, 1});
        Set(pane, uiattr::k_X, point->x);
        Set(pane, uiattr::k_Y, point->y);
    }
    if (rect != nullptr) {
        SetIntArray(pane, k_MenuExcludeRect, {rect->x, rect->y, rect->width, rect->height});
    } else {
        SetIntArray(pane, k_MenuExcludeRect, {});
    }
    return 0;
}

int AcceleratorSlot(DBHandle pane, int) {
    const DBHandle focus = _ui_get_focus_component();
    if (focus == DB_NULL_HANDLE) {
        // Nothing to pop up under: the key is not taken.
        return -1;
    }
    // The dialog the pane opens over shows its shortcuts.
    _ui_set_shortcut_display(focus, 1);
    // Three entries mean that a position was set explicitly and is kept. Otherwise the pane goes
    // below the focused component: one at 100,200 with size 80 by 20 gives the position 100,220.
    // Excluding its rectangle makes a pane that must open upwards end at y 200, above the
    // component and not over it.
    if (IntArray(pane, k_MenuPosition).size() < 3) {
        ui_monitor_rect monitor{};
        ui_krn_rect at{0, 0, 0, 0};
        _ui_krn_do_operation_v(focus, 2268, &at);
        (void)monitor;
        SetIntArray(pane, k_MenuExcludeRect, {at.x, at.y, at.width, at.height});
        SetIntArray(pane, k_MenuPosition, {at.x, at.y + at.height, 1});
    }
    Set(pane, k_MenuAnimated, 0);
    if (_ui_krn_is_virtual(pane)) {
        return DelayedPopup(pane, 0);
    }
    return _ui_krn_popup_menu_over(focus, pane);
}

// The common way for keys into a pane, real ones and the Escape made up for a lost grab. Keypress
// handles the key first, and its consumed flag then says whether the pane should close. Escape
// without the flag closes nothing, and up and down never close.
void RouteKey(DBHandle pane, uint32_t key) {
    int consumed = 0;
    if (Keypress(pane, key, &consumed) == -1) {
        return;
    }
    const uint32_t kind = ui_key_value(key);
    if (kind == kKeyEscape) {
        if (consumed != 0) {
            CloseWithNotification(pane);
        }
        return;
    }
    if (kind == kKeyReturn) {
        if (consumed != 0) {
            Activate(pane, 1);
            CloseWithNotification(pane);
        }
        return;
    }
    if (kind == kKeyLeft || kind == kKeyRight || kind == kKeyUp || kind == kKeyDown) {
        if ((kind == kKeyLeft || kind == kKeyRight) && consumed != 0) {
            CloseWithNotification(pane);
        }
        return;
    }
    DBHandle owner = DB_NULL_HANDLE;
    // A shortcut runs only if its owner belongs to the desktop or lies in this pane, so one of the
    // dialog behind does not fire while the menu is up.
    if (_ui_krn_find_accelerator(pane, key, &owner) == 1 && owner != DB_NULL_HANDLE &&
        (_ui_krn_get_device_value(owner) == _ui_krn_get_desktop() || _ui_krn_get_popup_ancestor(owner) == pane)) {
        _ui_process_key(pane, key, 0);
    }
    // The shortcut may have destroyed the pane, so the key is checked again before closing.
    if (consumed != 0 && db_key_is_valid(pane) != 0) {
        CloseWithNotification(pane);
    }
}

void ReplayPress(const uiEvent* event, int x, int y) {
    Replay(event, x, y);
}

bool ActionDismissesMenus(DBHandle component, int action) {
    // Selecting a cascade button opens its submenu, so the menus have to stay up.
    if (action == UI_SELECT_ACTION && ClassOf(component) == UI_CLASS_CASCADE_BUTTON) {
        return false;
    }
    if (action == UI_NO_ACTION) {
        return true;
    }
    int dismisses = 0;
    if (_ui_krn_do_operation_v(component, kActionDismissesMenusOp, action, &dismisses) != 0) {
        // Used when the component does not answer the question: then selecting and the two
        // activate actions dismiss the menus and other actions do not.
        return action == UI_SELECT_ACTION || action == UI_ACTIVATE_ACTION || action == UI_LBUTTON_ACTIVATE_ACTION;
    }
    return dismisses != 0;
}

// A component contains itself, and a null component is contained in nothing.
bool Contains(DBHandle ancestor, DBHandle component) {
    for (DBHandle at = component; at != DB_NULL_HANDLE; at = db_parent_key(at)) {
        if (at == ancestor) {
            return true;
        }
    }
    return false;
}

bool IsGallery(DBHandle pane) {
    return Gallery(pane);
}

} // namespace menu_pane
