// The NakedWindow's window level: one view in the parent's nursery view that paints the background and
// takes the pointer and keys, the native window it hands out on demand, and the per-child views.
#include "ui/surfaces/detail/naked_window_native.h"
#include "ui/surfaces/surface_children.h"

#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/draw/gc.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/native/drag_drop.h"
#include "ui/native/events.h"
#include "ui/native/views.h"

namespace {

using namespace uiattr;

// A background equal to this makes Paint ask the parent to draw its own background here; -1 is a
// separate case that draws nothing.
constexpr int32_t kNoColour = 255;

int Int(DBHandle naked, int attribute) {
    return _ui_attr_retrieve_int(naked, attribute);
}

void Store(DBHandle naked, int attribute, intptr_t value) {
    _ui_attr_modify(naked, attribute, value, 0);
}

// Reads slot 0 of the parts array that Create stores. The result is null while there is no array,
// so most operations below test it before touching the view.
uiView* ViewOf(DBHandle naked) {
    void** parts = surface_parts(naked);
    return parts != nullptr ? static_cast<uiView*>(parts[0]) : nullptr;
}

bool Sensitive(DBHandle naked) {
    return Int(naked, kSensitive) != 0;
}

void Help(DBHandle naked, int event) {
    _ui_help_bubble_event(uint32_t(naked), event);
}

// The last argument, 2, is the number of elements in position; ClearCursorPos passes 0 for both
// value and count.
void StoreCursorPos(DBHandle naked, int x, int y) {
    int32_t position[2] = {x, y};
    _ui_attr_modify(naked, k_CursorPos, intptr_t(position), 2);
}

void ClearCursorPos(DBHandle naked) {
    _ui_attr_modify(naked, k_CursorPos, 0, 0);
}

// ---------------------------------------------------------------- painting

void Paint(uiView* view, uiGC* gc) {
    const DBHandle naked = view->component;
    const int32_t background = Int(naked, kBackgroundColor);
    if (background == kNoColour) {
        const ui_krn_rect whole{0, 0, view->width, view->height};
        _ui_krn_parent_draw_background(naked, &whole, nullptr, nullptr, gc);
    } else if (background != -1) {
        _ui_gfx_set_foreground(gc, background);
        _ui_gfx_fill_rect(gc, nullptr, 0, 0, view->width, view->height);
    }
    // Sent after the drawing in all three cases, even when the background is -1 and nothing was
    // painted.
    _ui_krn_child_overlap_notify(naked, 0);
}

// ---------------------------------------------------------------- input

int LeftPress(uiView* view, uiEvent* event) {
    const DBHandle naked = view->component;
    if (!Sensitive(naked)) {
        return 0;
    }
    StoreCursorPos(naked, event->x, event->y);
    const auto* block = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(naked, k_Rectangle));
    // Without a stored rectangle no drag is armed, but the help event below is still sent.
    if (block != nullptr) {
        const uiRect rect{block[0], block[1], block[2], block[3]};
        _ui_dnd_arm(naked, event->x, event->y, &rect);
    }
    Help(naked, UI_HELP_INPUT);
    return 0;
}

int LeftMotion(uiView* view, uiEvent* event) {
    const DBHandle naked = view->component;
    if (!Sensitive(naked)) {
        return 0;
    }
    _ui_dnd_check_start(naked, event->x, event->y);
    // The handle is tested again because starting a drag can leave the control gone; the help
    // event must not go to a dead handle.
    if (db_key_is_valid(naked)) {
        Help(naked, UI_HELP_MOVE);
    }
    return 0;
}

int OtherPress(uiView* view, uiEvent*) {
    if (Sensitive(view->component)) {
        Help(view->component, UI_HELP_INPUT);
        ClearCursorPos(view->component);
    }
    return 0;
}

// Serves all three buttons, so letting go of any of them clears the position that LeftPress
// stored.
int Release(uiView* view, uiEvent*) {
    if (Sensitive(view->component)) {
        Help(view->component, UI_HELP_LEAVE);
        ClearCursorPos(view->component);
    }
    return 0;
}

// Depends on kKeyboardInput alone; unlike the button handlers, focus changes do not look at
// kSensitive.
int FocusIn(uiView* view, uiEvent*) {
    if (Int(view->component, kKeyboardInput) != 0) {
        _ui_focus_in(view->component);
    }
    return 0;
}

int FocusOut(uiView* view, uiEvent*) {
    if (Int(view->component, kKeyboardInput) != 0) {
        _ui_focus_out(view->component);
    }
    return 0;
}

int Key(uiView* view, uiEvent* event) {
    const DBHandle naked = view->component;
    const uint32_t key = event->key;
    if (key == 0) {
        return 0;
    }
    // Zero marks the key as used, so a later pass of the same event through this handler stops at
    // the test above. The value was copied first because the rest of the function still needs it.
    event->key = 0;
    if (Int(naked, kKeyboardInput) != 0 && _ui_krn_action_is_set(naked, UI_KEY_ACTION) == 1) {
        // Both key attributes are stored before the callback runs, so the callback can read the
        // key that caused it.
        Store(naked, k_KeyPressed, intptr_t(key));
        Store(naked, k_LastKeyPressed, intptr_t(key));
        _ui_krn_callback(naked, UI_KEY_ACTION);
        return 0;
    }
    // Reached when keyboard input is off or no key action is set; the key then takes the shared
    // Tab or dispatch route.
    naked_window_pass_key(naked, key);
    return 0;
}

// ---------------------------------------------------------------- the level-4 operations

void ApplyCursor(DBHandle naked) {
    surface_apply_cursor(naked, ViewOf(naked));
}

// Both failures return -1 before k_ClassParts is stored, so ViewOf does not find a half-built
// view.
int Create(DBHandle naked) {
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(_ui_krn_logical_parent(naked), naked, &nursery) == -1 || nursery == nullptr) {
        return -1;
    }
    uiViewClass view_class;
    view_class.draw = Paint;
    const struct {
        uint32_t type;
        uiViewHandler handler;
    } handlers[] = {
        {UI_EVENT_ENTER, surface_view_enter},
        {UI_EVENT_MOTION, surface_view_motion},
        {UI_EVENT_LEAVE, surface_view_leave},
        {UI_EVENT_BUTTON1_PRESS, LeftPress},
        {UI_EVENT_BUTTON1_MOTION, LeftMotion},
        {UI_EVENT_BUTTON2_PRESS, OtherPress},
        {UI_EVENT_BUTTON3_PRESS, OtherPress},
        {UI_EVENT_BUTTON1_RELEASE, Release},
        {UI_EVENT_BUTTON2_RELEASE, Release},
        {UI_EVENT_BUTTON3_RELEASE, Release},
        {UI_EVENT_FOCUS_IN, FocusIn},
        {UI_EVENT_FOCUS_OUT, FocusOut},
        {UI_EVENT_KEY_PRESS, Key},
    };
    for (const auto& h : handlers) {
        // Slots are offsets from UI_EVENT_ENTER, so the enter handler lands in slot 0. An added
        // event must not lie below that value and must fit the handlers array.
        view_class.handlers[h.type - UI_EVENT_ENTER] = h.handler;
    }
    uiView* view = _ui_view_create(sizeof(uiView), &view_class);
    if (view == nullptr) {
        return -1;
    }
    // Set before the view joins the nursery, because Paint and the input handlers find their
    // control through this field.
    view->component = naked;
    _ui_view_reparent(static_cast<uiView*>(nursery), view, 1, nullptr);
    // Slots 0 and 1 both hold the same view and slot 2 is null. The array must be stored before
    // ApplyCursor below, which gets the view through ViewOf.
    void** parts = new void* [3] { view, view, nullptr };
    Store(naked, k_ClassParts, intptr_t(parts));
    // Where the display asks for it, each child gets a native window of its own.
    if (_ui_get_display_type() == 23) {
        Store(naked, k_NakedChildWindows, 1);
    }
    Store(naked, k_NakedWindow, 0);
    // The sense is inverted: kMouseInput 0 passes 1, making the view transparent to the mouse.
    _ui_view_set_mouse_transparent(view, Int(naked, kMouseInput) == 0 ? 1 : 0);
    ApplyCursor(naked);
    return 0;
}

// The native window is a child window of the dialog's window; the display value has no meaning here.
void GiveNativeWindow(DBHandle naked, uiView* view) {
    // A view that already has a window keeps it, so repeated requests give the same handle. If
    // there is still no window afterwards, null is stored in both handle attributes.
    if (view->window == nullptr) {
        _ui_view_add_window(view);
    }
    const plat::win::Hwnd hwnd = view->window != nullptr ? view->window->hwnd : nullptr;
    Store(naked, k_NakedDisplay, 0);
    Store(naked, k_NakedWindow, intptr_t(hwnd));
    Store(naked, k_NakedHandle, intptr_t(hwnd));
}

// With no view yet, a change is accepted with 0 and nothing is done. Cases that break go on to the
// overlap notification, such as kBackgroundColor; cases that return, such as kMouseInput, skip it.
int Modify(DBHandle naked, int attribute) {
    uiView* view = ViewOf(naked);
    if (view == nullptr) {
        return 0;
    }
    switch (attribute) {
    case kVisible:
        _ui_view_show(view, Int(naked, kVisible) == 0 ? 1 : 0);
        break;
    case kSensitive:
    case kCursor:
        ApplyCursor(naked);
        return 0;
    case k_NakedWindow:
        GiveNativeWindow(naked, view);
        return 0;
    case kForegroundColor:
    case kBackgroundColor:
        _ui_view_invalidate(view, nullptr);
        break;
    case kMouseInput:
        _ui_view_set_mouse_transparent(view, Int(naked, kMouseInput) == 0 ? 1 : 0);
        return 0;
    default:
        return 0;
    }
    _ui_krn_child_overlap_notify(naked, 0);
    return 0;
}

int SetGeometry(DBHandle naked, const uiRect& rect) {
    uiView* view = ViewOf(naked);
    if (view == nullptr) {
        // Unlike Modify, a missing view counts as a failure here.
        return -1;
    }
    surface_place_view(naked, view, rect);
    _ui_krn_child_overlap_notify(naked, 0);
    return 0;
}

// Nothing to do, since drawing happens in Paint when the view is drawn; a colour change
// invalidates the view in Modify.
int Repaint(DBHandle) {
    return 0;
}

uiView* CreateChildView(DBHandle naked, const char*) {
    uiView* view = ViewOf(naked);
    if (view == nullptr) {
        return nullptr;
    }
    // When children get windows of their own, the parent view is given one first, before the child
    // is made.
    if (Int(naked, k_NakedChildWindows) != 0 && view->window == nullptr) {
        GiveNativeWindow(naked, view);
    }
    uiView* child = surface_make_child_view(naked, view);
    if (child != nullptr && Int(naked, k_NakedChildWindows) != 0) {
        _ui_view_add_window(child);
    }
    return child;
}

void DestroyChildView(DBHandle, uiView* view) {
    // The address is that of the local parameter, so the caller's own pointer is not changed and
    // must not be used afterwards.
    _ui_view_destroy(&view);
}

void RestackChildView(DBHandle naked, uiView* view, uiView* sibling, const uiRect* rect) {
    surface_restack_view(ViewOf(naked), view, sibling, rect);
}

int Nothing(DBHandle) {
    return 0;
}
int NothingModified(DBHandle, int) {
    return 0;
}
int NoGeometry(DBHandle, const uiRect&) {
    return 0;
}
uiView* NoChildView(DBHandle, const char*) {
    return nullptr;
}
void NoDestroyChildView(DBHandle, uiView*) {}
void NoRestack(DBHandle, uiView*, uiView*, const uiRect*) {}

const NakedSysdepOps kLevel0 = {};
// Every slot has a callable stub: the int operations report 0 and the child view request gives
// null. kLevel0 names no functions at all.
const NakedSysdepOps kIdle = {Nothing,  NothingModified, Nothing,            NoGeometry,
                              Nothing,  NoChildView,     NoDestroyChildView, NoRestack};
// Entries are matched by position, so their order must follow the fields of NakedSysdepOps.
const NakedSysdepOps kWindowLevel = {Create,  Modify,          surface_destroy_view_parts, SetGeometry,
                                     Repaint, CreateChildView, DestroyChildView, RestackChildView};

} // namespace

// Tab goes to focus handling and never reaches _ui_dispatch_key; if the focus code returns 0, an
// input help event is sent instead. Other keys are dispatched from this control.
void naked_window_pass_key(DBHandle naked, uint32_t key) {
    if (ui_key_value(key) == UI_KEY_TAB) {
        if (_ui_focus_key(naked, key) == 0) {
            Help(naked, UI_HELP_INPUT);
        }
        return;
    }
    _ui_dispatch_key(naked, key);
}

// Levels 0 and below give kLevel0, 4 gives the window table, and the rest, such as 1 or 5, give
// the idle stubs.
const NakedSysdepOps& naked_sysdep_level(int level) {
    if (level <= 0) {
        return kLevel0;
    }
    return level == 4 ? kWindowLevel : kIdle;
}

// The class level is asked for on each call; the returned reference stays valid because the tables
// are static constants.
const NakedSysdepOps& naked_sysdep() {
    return naked_sysdep_level(_ui_sysdep_class_level());
}
