/*
 * Carries one drag from arming to its end. _ui_dnd_check_start turns pointer movement out of the
 * armed rectangle into a drag event, _ui_dnd_event drives the phases, and Notify delivers each to
 * the target or the source. While a window driver exists, a feedback view holds the grab and the
 * keyboard and feeds their events back in. The position arrives as a screen point and Notify makes
 * it relative to the target; position plus origin gives the screen point again. Work that needs
 * the plain screen point, such as the scroll indicator, must therefore come before Notify.
 */
#include "ui/native/drag_drop.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "pfa/pfa.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_name.h"
#include "ui/events/actions_queued.h"
#include "ui/events/desktop_services.h"
#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/images/image.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/operations.h"
#include "ui/native/base/window_services.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"
#include "ui/native/window.h"
#include "ui/resources/manager/resource_manager.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum : int {
    kActivateDialogOp = 2010,
    kScreenPositionOp = 2005,
    kDragBeginsOp = 2112,
    kDragEndedOp = 2125,
    kSourcePositionOp = 2170,
    kEnterOp = 2122,
    kOverOp = 2123,
    kLeaveOp = 2124,
    kDropComponentOp = 2192,
    kDragComponentOp = 2193,
    kIndicatorOp = 2387,
    kScrollStartOp = 2388,
    kScrollMoveOp = 2389,
    kScrollStopOp = 2390,
    kDependentInfoOp = 2092,
};
constexpr int kBlockedByModal = 2;
constexpr int kBlockingStateAction = 130;
// A coordinate of this value means that none is given; _ui_dnd_check_start then starts the drag
// without pointer tracking.
constexpr int kMissing = -32768;
constexpr uint32_t kEscapeKey = 1; // the key value of Escape in bits 16-23 of a key code
constexpr const char* kArrowCursor = "UI arrow cursor image";
constexpr const char* kIllegalCursor = "UI illegal cursor image";

// What the view layer keeps of a drag beside the state the kernel reads.
struct Drag {
    // The component a drag may start from once the pointer leaves arm_rect, which is in the
    // coordinates _ui_dnd_check_start is called with.
    DBHandle armed = DB_NULL_HANDLE;
    uiRect arm_rect{0, 0, 0, 0};
    // The component last told to start or move its scrolling; it is owed a stop operation before
    // another takes over.
    DBHandle indicator = DB_NULL_HANDLE;
    // The popup auto-close setting from before the drag, put back when the drag finishes.
    int saved_grab_permission = 0;
    // Set while Leave notifies, so that the leave step does not stop the indicator, which
    // IndicatorUpdate manages on that path.
    bool indicator_suspended = false;
    std::string drag_cursor, illegal_cursor, shown_cursor;
    bool has_drag_cursor = false, has_illegal_cursor = false, has_shown = false;
    // Not null exactly while the feedback view is up; null as well for a drag without a window
    // driver.
    uiView* feedback = nullptr;
};

Drag& D() {
    static Drag drag;
    return drag;
}

ui_dnd_state& S() {
    return _ui_dnd_state();
}

bool Live(DBHandle component) {
    return component != DB_NULL_HANDLE && db_key_is_valid(component) != 0;
}

int32_t IntOr(DBHandle component, int attribute, int32_t absent) {
    return _ui_attr_int_or(component, attribute, absent);
}

// Null when the component is not live or does not have the attribute.
const char* Text(DBHandle component, int attribute) {
    return Live(component) && _ui_krn_has_attr(component, attribute) == 1
               ? static_cast<const char*>(_ui_attr_retrieve_ptr(component, attribute))
               : nullptr;
}

// Runs the component's action before the drag goes on: queued like any other action, so that the
// actions queued before it run first, in their order.
void _ui_dnd_run_action(DBHandle component, int action) {
    if (!Live(component)) {
        return;
    }
    _ui_krn_callback(component, action);
    // Works the queue from its head until the wanted action has run. With two earlier actions
    // queued, three are processed here and later ones stay queued.
    while (_ui_krn_actions_pending() > 0) {
        DBHandle head = DB_NULL_HANDLE;
        int head_action = 0;
        // Read before processing, since the head may have left the queue afterwards.
        const bool ours = _ui_krn_queued_dialog_action(&head, &head_action) == 1 && head == component &&
                          head_action == action;
        // If processing answers 0 and the queue has not shrunk, the loop ends; it would otherwise
        // spin on the same head.
        const int before = _ui_krn_actions_pending();
        // A queue notification may keep the head queued; the drag does not wait on it.
        if (_ui_krn_process_queued_action() == 0 && _ui_krn_actions_pending() >= before) {
            break;
        }
        if (ours) {
            break;
        }
    }
}

bool HasAction(DBHandle component, int action) {
    return Live(component) && _ui_krn_action_is_set(component, action) == 1;
}

void ScreenPosition(DBHandle component, int* x, int* y) {
    *x = 0;
    *y = 0;
    if (Live(component)) {
        _ui_get_comp_screen_pos(component, x, y);
    }
}

// The name used for a cursor: the asked one when a cursor of that name exists, else the default.
std::string CursorName(const char* name, const char* fallback) {
    if (name != nullptr && name[0] != '\0' && _ui_cursor_by_name(name) != nullptr) {
        return name;
    }
    return fallback;
}

// Without a feedback view this does nothing; the name is kept and FeedbackStart applies it.
void ApplyShownCursor() {
    if (D().feedback != nullptr) {
        _ui_view_set_cursor(D().feedback, D().has_shown ? D().shown_cursor.c_str() : kArrowCursor);
    }
}

int SetCursorName(std::string* stored, bool* has, const char* name, const char* fallback) {
    const std::string chosen = CursorName(name, fallback);
    if (*has && *stored == chosen) {
        return 0;
    }
    // Tells by name whether the cursor being replaced is the one on show, so it must be worked out
    // before the stored name changes. If "a" is stored and shown, choosing "b" changes the view at
    // once; if the other kind is shown, just the stored name changes.
    const bool was_shown = D().has_shown && *has && D().shown_cursor == *stored;
    *stored = chosen;
    *has = true;
    if (was_shown) {
        D().shown_cursor = chosen;
        ApplyShownCursor();
    }
    return 0;
}

void Show(const std::string& name) {
    if (D().has_shown && D().shown_cursor == name) {
        return;
    }
    D().shown_cursor = name;
    D().has_shown = true;
    ApplyShownCursor();
}

// The component under the pointer that drags start from: the parent may name another (2193).
DBHandle DragComponentOf(DBHandle component) {
    if (!Live(component)) {
        return DB_NULL_HANDLE;
    }
    DBHandle named = component;
    // A device stands for itself; for other components the logical parent is asked, and an answer
    // that is not a live component is ignored.
    if (_ui_krn_get_device(component) != component) {
        const DBHandle parent = _ui_krn_logical_parent(component);
        DBHandle answer = DB_NULL_HANDLE;
        if (Live(parent) && parent != component &&
            _ui_krn_class_do_operation(parent, kDragComponentOp, component, &answer) == 0 && Live(answer)) {
            named = answer;
        }
    }
    return named;
}

// A file name made absolute against the current directory; unchanged when that cannot be done.
std::string Resolve(const std::string& name) {
    pfa* file = nullptr;
    if (pfa_alloc_ozm_file(&file) != 0 || file == nullptr) {
        return name;
    }
    std::vector<char> text(32768, '\0');
    std::string result;
    if (pfa_parse_name_rel(file, pfa_get_current_dir(), name.c_str()) >= 0) {
        const int32_t answer =
            pfa_get_obj_type(file) == PFA_TYPE_DIR
                ? pfa_get_dir_path_mb(file, text.data())
                : pfa_get_file_name_mixed_case_mb(file, PFA_P_LOCATION | PFA_P_NAME | PFA_P_EXT, text.data());
        if (answer >= 0) {
            result = text.data();
        }
    }
    pfa_free_ozm_file(&file);
    // A failure to parse or to build the path leaves the result empty, and the name is then
    // returned as given.
    return result.empty() ? name : result;
}

int IndicatorUpdate(DBHandle component);
int Notify(DBHandle component, int code);

// The defaults cover the time when the source has no cursor of that kind set.
void SetLegalCursor(bool legal) {
    if (legal) {
        Show(D().has_drag_cursor ? D().drag_cursor : kArrowCursor);
    } else {
        Show(D().has_illegal_cursor ? D().illegal_cursor : kIllegalCursor);
    }
}

// The feedback view's handlers: the pointer and the keyboard belong to the drag while it runs.
int FeedbackPointer(uiView* view, uiEvent* event) {
    // Without the grab the event is not part of a drag and is left unhandled.
    if (_ui_view_get_grab() != view) {
        return 0;
    }
    int x = event->x;
    int y = event->y;
    _uint_window_map_coords(nullptr, event->window, &x, &y);
    const bool release = event->type == UI_EVENT_BUTTON1_RELEASE;
    // Drops a motion that does not move the pointer. With origin 100, 50 and position 30, 40 the
    // last screen point was 130, 90. A release is let through even at the same point, as it has to
    // end the drag.
    if (!release && x == S().position[0] + S().origin[0] && y == S().position[1] + S().origin[1]) {
        return 1;
    }
    // The raw screen point is stored; Notify subtracts the origin later.
    S().position[0] = x;
    S().position[1] = y;
    S().key_state = int(event->key);
    _ui_dnd_event(_ui_view_component_at_screen_point(x, y), release ? UI_DROP_ACTION : UI_DRAG_OVER_ACTION);
    return 1;
}

// Losing the grab means the release would not arrive here, so the drag is cancelled.
int FeedbackGrabLost(uiView*, uiEvent*) {
    _ui_dnd_event(S().source, UI_DRAG_CANCELLED_ACTION);
    return 1;
}

int FeedbackKey(uiView*, uiEvent* event) {
    if (((event->key >> 16) & 0xFF) == kEscapeKey) {
        _ui_dnd_event(S().source, UI_DRAG_CANCELLED_ACTION);
    } else {
        // Other keys just update the key state; no drag event is raised for them.
        S().key_state = int(event->key);
    }
    return 1;
}

int FeedbackStart() {
    if (D().feedback != nullptr) {
        return -1;
    }
    // Without a window driver the drag goes on with no feedback view, and its events have to come
    // through _ui_dnd_event from elsewhere.
    if (_uint_window_driver() == nullptr) {
        return 0;
    }
    // Static because the view is given the address of this class. Handlers are indexed by event
    // type counted from UI_EVENT_ENTER.
    static const uiViewClass kFeedback = [] {
        uiViewClass c;
        c.handlers[UI_EVENT_BUTTON1_MOTION - UI_EVENT_ENTER] = FeedbackPointer;
        c.handlers[UI_EVENT_BUTTON1_RELEASE - UI_EVENT_ENTER] = FeedbackPointer;
        c.handlers[UI_EVENT_GRAB_LOST - UI_EVENT_ENTER] = FeedbackGrabLost;
        c.handlers[UI_EVENT_KEY_PRESS - UI_EVENT_ENTER] = FeedbackKey;
        return c;
    }();
    uiView* view = _ui_view_create(sizeof(uiView), &kFeedback);
    if (view == nullptr) {
        return -1;
    }
    // Set directly, because ApplyShownCursor reaches the view only once D().feedback is assigned
    // below.
    _ui_view_set_cursor(view, D().has_shown ? D().shown_cursor.c_str() : kArrowCursor);
    uiNativeWindow* window = _uint_window_new(sizeof(uiNativeWindow), nullptr, 0, nullptr);
    if (window == nullptr) {
        _ui_view_destroy(&view);
        return -1;
    }
    _ui_view_set_native_window(view, window);
    _ui_view_show(view, 0);
    _uint_window_show_many(&window, 1, 0, 1);
    _uint_window_grab_keyboard(window, 1);
    // Assigned before focus and grab are taken, so that events raised by those calls already find
    // the drag's view.
    D().feedback = view;
    _ui_view_set_focus(view);
    _ui_view_set_grab(view, 1);
    return 0;
}

int FeedbackEnd() {
    if (D().feedback == nullptr) {
        return -1;
    }
    uiView* view = D().feedback;
    uiNativeWindow* window = view->window;
    uiNativeWindow* focus = _uint_get_focus_window();
    // The feedback window is about to go, so the focus returns to the window that had it to give
    // back.
    if (focus == window) {
        focus = _uint_get_focus_return_window();
    }
    if (focus != nullptr) {
        // The reference keeps the window object valid through the teardown below, until the focus
        // has been set.
        _uint_window_ref(focus);
    }
    _ui_view_set_grab(view, 0);
    if (window != nullptr) {
        _uint_window_grab_keyboard(window, 0);
        _uint_window_show(window, 1, 0, 0);
        // The view lets go of the window before the window is released, so it does not hold a
        // pointer to it.
        _ui_view_set_native_window(view, nullptr);
        _uint_window_release(&window);
    }
    // Cleared before the view is destroyed, so that a cursor change in between does not touch it.
    D().feedback = nullptr;
    _ui_view_destroy(&view);
    if (focus != nullptr) {
        if (focus->view != nullptr) {
            _ui_view_set_focus(focus->view);
        }
        _uint_window_set_focus(focus);
        _uint_window_unref(focus);
    }
    return 0;
}

// Called when the blocking state of the source's device changes; the source travels as the
// pointer-sized user value given at registration.
int BlockCallback(void* component, void*) {
    return _ui_dnd_event(DBHandle(uintptr_t(component)), UI_BLOCK_ACTION);
}

// The null handle resolves to no indicator, so the current one is told to stop and is forgotten.
void StopIndicator() {
    IndicatorUpdate(DB_NULL_HANDLE);
}

// Finds the scroll indicator for the drop component and sends it a start, or a move if it is the
// same one as before. A former, different indicator is stopped first.
int IndicatorUpdate(DBHandle component) {
    DBHandle indicator = DB_NULL_HANDLE;
    const DBHandle drop = _ui_dnd_drop_component(component);
    if (Live(drop)) {
        DBHandle answer = DB_NULL_HANDLE;
        if (_ui_krn_class_do_operation(drop, kIndicatorOp, &answer) == 0 && Live(answer)) {
            indicator = answer;
        }
    }
    if (indicator != D().indicator && Live(D().indicator)) {
        _ui_krn_class_do_operation(D().indicator, kScrollStopOp);
    }
    if (!Live(indicator)) {
        D().indicator = DB_NULL_HANDLE;
        return 0;
    }
    int x = 0;
    int y = 0;
    ScreenPosition(indicator, &x, &y);
    // The position must still be the screen point here: with the pointer at 130, 90 and the
    // indicator at 100, 50 the operation gets 30, 40.
    const int px = S().position[0] - x;
    const int py = S().position[1] - y;
    const int operation = indicator != D().indicator ? kScrollStartOp : kScrollMoveOp;
    D().indicator = indicator;
    _ui_krn_class_do_operation(indicator, operation, px, py);
    return 0;
}

void ReduceByOrigin() {
    S().position[0] -= S().origin[0];
    S().position[1] -= S().origin[1];
}

void RestoreOrigin() {
    S().position[0] += S().origin[0];
    S().position[1] += S().origin[1];
}

// Delivers one phase and answers 1, except that enter and over answer 0 when the target does not
// take the drag. Except for a refused enter or over, the target phases leave the position relative
// to the target; Leave puts the screen point back.
int Notify(DBHandle component, int code) {
    ui_dnd_state& s = S();
    int result = 1;
    switch (code) {
    case UI_DRAG_ACTION:
        // Run to its end here, not just queued, because _ui_dnd_event checks afterwards whether
        // the handler ended the drag.
        _ui_dnd_run_action(component, UI_DRAG_ACTION);
        break;
    case UI_DRAG_ENTER_ACTION:
    case UI_DRAG_OVER_ACTION: {
        DBHandle target = DB_NULL_HANDLE;
        if (code == UI_DRAG_ENTER_ACTION) {
            s.last_component = component;
            // Over no component the origin is 0, 0, so positions are screen positions.
            if (component == DB_NULL_HANDLE) {
                s.origin[0] = s.origin[1] = 0;
                s.target = DB_NULL_HANDLE;
            } else {
                target = _ui_dnd_drop_component(component);
                s.target = target;
                const DBHandle asked = _ui_krn_is_virtual(component) == 1 &&
                                               target != _ui_krn_get_real_component(component)
                                           ? component
                                           : target;
                int32_t ox = 0;
                int32_t oy = 0;
                if (Live(asked) && _ui_krn_class_do_operation(asked, kScreenPositionOp, &ox, &oy) == 0) {
                    s.origin[0] = ox;
                    s.origin[1] = oy;
                }
            }
        } else {
            // Over the component last entered, the target found on entering is used again and the
            // parent is not asked anew.
            target = component == s.last_component ? s.target : _ui_dnd_drop_component(component);
        }
        ReduceByOrigin();
        const int permission = _ui_get_popup_autoclose();
        // Popup auto-close is held at 0 while the handlers run and put back below if it was on.
        _ui_set_popup_autoclose(0);
        result = _ui_dnd_accepts(target);
        if (result == 1) {
            if (_ui_active_menu_top() == DB_NULL_HANDLE) {
                _ui_krn_do_operation_v(_ui_krn_get_device(target), kActivateDialogOp);
            }
            // Starts at 1, so a class that does not answer the operation accepts; a class refuses
            // by writing 0.
            int accepted = 1;
            _ui_krn_class_do_operation(target, code == UI_DRAG_ENTER_ACTION ? kEnterOp : kOverOp, s.position[0],
                                       s.position[1], &accepted);
            // Reduced to 0 or 1, because callers compare the result with 1.
            result = accepted != 0 ? 1 : 0;
            // Must follow the change to target coordinates and precede the action, whose handler
            // may read the corner.
            _ui_dnd_update_corner(target);
            if (HasAction(target, code)) {
                _ui_dnd_run_action(target, code);
            }
        } else {
            // The point is turned back to the screen before the origin is cleared. In the other
            // order the offset would be lost and position plus origin would no longer give the
            // pointer.
            RestoreOrigin();
            s.origin[0] = s.origin[1] = 0;
            _ui_dnd_find_drag_menu(target);
            ApplyShownCursor();
            if (HasAction(s.source, UI_DRAG_OVER_NOTHING_ACTION)) {
                _ui_dnd_run_action(s.source, UI_DRAG_OVER_NOTHING_ACTION);
            }
        }
        if (permission != 0) {
            _ui_set_popup_autoclose(permission);
        }
        break;
    }
    case UI_DRAG_LEAVE_ACTION: {
        const DBHandle target = component == s.last_component ? s.target : _ui_dnd_drop_component(component);
        ReduceByOrigin();
        if (_ui_dnd_accepts(target) == 1) {
            _ui_krn_class_do_operation(target, kLeaveOp, s.position[0], s.position[1]);
            _ui_dnd_update_corner(target);
            if (HasAction(target, UI_DRAG_LEAVE_ACTION)) {
                _ui_dnd_run_action(target, UI_DRAG_LEAVE_ACTION);
            }
        }
        // Reached with the flag clear when the leave comes through _ui_dnd_notify and not through
        // Leave.
        if (!D().indicator_suspended && Live(D().indicator)) {
            _ui_krn_class_do_operation(D().indicator, kScrollStopOp);
        }
        break;
    }
    case UI_DROP_ACTION:
        s.last_component = component;
        // Resolved again at the drop, so that a leave action that changed the component's drop
        // component is taken into account.
        s.target = _ui_dnd_drop_component(component);
        ReduceByOrigin();
        _ui_dnd_update_corner(s.target);
        {
            // Read before the callback adds its action: the hook is told whether other actions
            // were already waiting. Unlike enter and over, the drop action is not run to its end
            // here.
            const int pending = _ui_krn_actions_pending() > 0 ? 1 : 0;
            _ui_krn_callback(s.target, UI_DROP_ACTION);
            _ui_actions_queued_hook(pending);
        }
        break;
    case UI_DROP_OVER_NOTHING_ACTION:
        // The position is a screen point here, so the origin it is measured from must be 0, 0.
        s.origin[0] = s.origin[1] = 0;
        if (HasAction(component, UI_DROP_OVER_NOTHING_ACTION)) {
            _ui_krn_callback(component, UI_DROP_OVER_NOTHING_ACTION);
        }
        break;
    case UI_DRAG_FINISHED_ACTION:
    case UI_DRAG_CANCELLED_ACTION:
        if (HasAction(component, code)) {
            _ui_krn_callback(component, code);
        }
        break;
    case UI_DND_INDICATOR_UPDATE:
        IndicatorUpdate(component);
        break;
    default:
        break;
    }
    return result;
}

// Tells the last component that the drag leaves it. last_component and target stay set, as the
// drop that may follow reads them.
void Leave() {
    const int32_t kept[2] = {S().position[0], S().position[1]};
    D().indicator_suspended = true;
    Notify(S().last_component, UI_DRAG_LEAVE_ACTION);
    D().indicator_suspended = false;
    // The notification made the position relative to the old target; the screen point is put back
    // so the next step can subtract its own origin.
    S().position[0] = kept[0];
    S().position[1] = kept[1];
    const std::string drag = D().drag_cursor;
    const std::string illegal = D().illegal_cursor;
    // Choosing each cursor again by name checks that it still exists after the leave action; if
    // not, or if none was set, the default takes its place.
    _ui_dnd_set_drag_cursor(D().has_drag_cursor ? drag.c_str() : nullptr);
    _ui_dnd_set_illegal_cursor(D().has_illegal_cursor ? illegal.c_str() : nullptr);
}

void Enter(DBHandle component) {
    // Comes before Notify, which replaces the screen point the indicator needs.
    IndicatorUpdate(component);
    // Notify sets the target, so the drop site check must stand to its right. The type may be
    // accepted and the cursor still be the illegal one, when kValidDropSite is 0.
    const bool legal = Notify(component, UI_DRAG_ENTER_ACTION) == 1 && _ui_dnd_valid_drop_site(S().target) == 1;
    SetLegalCursor(legal);
}

void Cancel() {
    StopIndicator();
    // Without a target there is nobody to tell that the drag leaves.
    if (S().target != DB_NULL_HANDLE) {
        Leave();
    }
    _ui_krn_dismiss_menu_chain(DB_NULL_HANDLE, DB_NULL_HANDLE);
    const DBHandle source = S().source;
    // The source hears of the cancellation first; the finished event then clears the state. With
    // no source neither is sent, so a repeated cancel does not notify twice.
    if (source != DB_NULL_HANDLE) {
        Notify(source, UI_DRAG_CANCELLED_ACTION);
        _ui_dnd_event(source, UI_DRAG_FINISHED_ACTION);
    }
}

int CursorHook(int cursor, const char* name) {
    return cursor == UI_DND_DRAG_CURSOR ? _ui_dnd_set_drag_cursor(name) : _ui_dnd_set_illegal_cursor(name);
}

// The kernel's cursor changes on the source reach the running drag.
const bool kHooked = [] {
    _ui_dnd_set_cursor_hook(CursorHook);
    return true;
}();

} // namespace

// The arguments after the type depend on it: a wide text; an image frame; a count, an array of
// names and a resolve flag; a device name and a component name; or a component handle for a drop
// site. The data is reset first, so an image or file list that is refused leaves the type none,
// and the answer is still 0.
int _ui_dnd_set_data(int type, ...) {
    (void)kHooked;
    _ui_dnd_reset_data();
    ui_dnd_state& s = S();
    va_list list;
    va_start(list, type);
    switch (type) {
    case UI_DND_TEXT: {
        const auto* text = va_arg(list, const char16_t*);
        s.text = text != nullptr ? text : u"";
        s.type = UI_DND_TEXT;
        break;
    }
    case UI_DND_IMAGE:
        if (_ui_dnd_store_image(va_arg(list, const uiImageFrame*)) == 0) {
            s.type = UI_DND_IMAGE;
        }
        break;
    case UI_DND_FILES: {
        const int count = va_arg(list, int);
        const auto* names = va_arg(list, const char* const*);
        const int resolve = va_arg(list, int);
        if (count < 1 || names == nullptr) {
            break;
        }
        std::vector<std::string> copies;
        for (int i = 0; i < count; ++i) {
            // A null entry becomes an empty name, so the count and the order of the list are kept.
            // Empty names are not resolved, as that would give a directory.
            const std::string name = names[i] != nullptr ? names[i] : "";
            copies.push_back(resolve != 0 && !name.empty() ? Resolve(name) : name);
        }
        _ui_dnd_store_files(copies);
        s.type = UI_DND_FILES;
        break;
    }
    case UI_DND_COMPONENT: {
        const char* device = va_arg(list, const char*);
        const char* name = va_arg(list, const char*);
        // The lookup needs both names. Without them the handle is null, but the type and the given
        // names are still stored.
        s.component_data = device != nullptr && device[0] != '\0' && name != nullptr && name[0] != '\0'
                               ? _ui_mgr_find_component(device, name)
                               : DB_NULL_HANDLE;
        s.names[0] = device != nullptr ? device : "";
        s.names[1] = name != nullptr ? name : "";
        s.type = UI_DND_COMPONENT;
        break;
    }
    case UI_DND_DROP_SITE:
        _ui_dnd_register_drop_site(UI_DND_DROP_SITE, va_arg(list, DBHandle));
        break;
    default:
        s.type = type;
        break;
    }
    va_end(list);
    return 0;
}

// Hands out copies that belong to the caller; the type asked for must be the type being dragged.
// The arguments after it are addresses: for a text, for an image frame, for a count and a name
// list, or for a device and a component name.
int _ui_dnd_get_data(int type, ...) {
    const ui_dnd_state& s = S();
    if (type == UI_DND_NONE || type != s.type) {
        return -1;
    }
    va_list list;
    va_start(list, type);
    int result = 0;
    switch (type) {
    case UI_DND_TEXT: {
        char16_t** out = va_arg(list, char16_t**);
        // One unit more than the text holds the closing zero: a text of 2 units takes 6 bytes.
        auto* copy = static_cast<char16_t*>(getmem(int32_t((s.text.size() + 1) * sizeof(char16_t))));
        if (copy != nullptr) {
            std::memcpy(copy, s.text.c_str(), (s.text.size() + 1) * sizeof(char16_t));
        }
        *out = copy;
        break;
    }
    case UI_DND_IMAGE: {
        uiImageFrame* out = va_arg(list, uiImageFrame*);
        if (s.pixels.empty()) {
            result = -1;
            break;
        }
        *out = s.image;
        // Replaces the pixel pointer copied with the frame, so the caller does not share memory
        // with the drag.
        out->pixels = getmem(int32_t(s.pixels.size()));
        if (out->pixels != nullptr) {
            std::memcpy(out->pixels, s.pixels.data(), s.pixels.size());
        }
        break;
    }
    case UI_DND_FILES: {
        int* count = va_arg(list, int*);
        char*** names = va_arg(list, char***);
        *count = int(s.files.size());
        *names = static_cast<char**>(getmem(int32_t(sizeof(char*) * (s.files.size() + 1))));
        // The list is ended by its count; the extra slot in the array is not filled.
        for (size_t i = 0; *names != nullptr && i < s.files.size(); ++i) {
            (*names)[i] = _ui_attr_copy_text(s.files[i].c_str());
        }
        break;
    }
    case UI_DND_COMPONENT: {
        char** device = va_arg(list, char**);
        char** name = va_arg(list, char**);
        // A component destroyed since the drag began gives two empty names.
        const bool live = Live(s.component_data);
        const DBHandle owner = live ? _ui_krn_get_device(s.component_data) : DB_NULL_HANDLE;
        *device = _ui_attr_copy_text(live && Live(owner) ? db_key_name(owner) : "");
        *name = _ui_attr_copy_text(live ? db_key_name(s.component_data) : "");
        break;
    }
    default:
        result = -1;
        break;
    }
    va_end(list);
    return result;
}

int _ui_dnd_set_drag_component(DBHandle component) {
    // The reset must come first, as it would wipe the component and the type set below. The source
    // is not touched.
    _ui_dnd_reset_data();
    if (Live(component)) {
        S().component_data = component;
        S().last_drag_component = component;
        S().type = UI_DND_COMPONENT;
    } else {
        S().last_drag_component = DB_NULL_HANDLE;
    }
    return 0;
}

int _ui_dnd_set_drag_cursor(const char* name) {
    return SetCursorName(&D().drag_cursor, &D().has_drag_cursor, name, kArrowCursor);
}

int _ui_dnd_set_illegal_cursor(const char* name) {
    return SetCursorName(&D().illegal_cursor, &D().has_illegal_cursor, name, kIllegalCursor);
}

// The text belongs to the drag and holds until the shown cursor changes.
const char* _ui_dnd_shown_cursor() {
    return D().has_shown ? D().shown_cursor.c_str() : nullptr;
}

// Finds the component that takes drops for the one under the pointer: its live k_SubCompCopy
// first, then the one its logical parent names, then its real component, and last the component
// itself.
DBHandle _ui_dnd_drop_component(DBHandle component) {
    if (!Live(component)) {
        return DB_NULL_HANDLE;
    }
    if (_ui_krn_has_attr(component, uiattr::k_SubCompCopy) == 1) {
        const DBHandle copy = DBHandle(uint32_t(IntOr(component, uiattr::k_SubCompCopy, int32_t(DB_NULL_HANDLE))));
        if (Live(copy)) {
            return copy;
        }
    }
    DBHandle real = _ui_krn_get_real_component(component);
    if (!Live(real)) {
        real = component;
    }
    const DBHandle parent = _ui_krn_logical_parent(component);
    DBHandle answer = DB_NULL_HANDLE;
    if (Live(parent) && parent != component &&
        _ui_krn_class_do_operation(parent, kDropComponentOp, component, &answer) == 0 && Live(answer)) {
        return answer;
    }
    return real;
}

// The attribute is a mask of the type bits: 5 accepts text (1) and files (4), while an image (2)
// gives 5 & 2 = 0. A component without the attribute accepts nothing.
int _ui_dnd_accepts(DBHandle component) {
    return S().type != UI_DND_NONE && Live(component) && _ui_krn_has_attr(component, uiattr::kValidDropTypes) == 1 &&
                   (IntOr(component, uiattr::kValidDropTypes, 0) & S().type) != 0
               ? 1
               : 0;
}

int _ui_dnd_valid_drop_site(DBHandle component) {
    // Absent counts as valid here, unlike kValidDropTypes and kValidDragSite, which must be set.
    return Live(component) && IntOr(component, uiattr::kValidDropSite, 1) != 0 ? 1 : 0;
}

void _ui_dnd_update_corner(DBHandle component) {
    if (!Live(component)) {
        return;
    }
    const int64_t w = IntOr(component, uiattr::k_Width, 0);
    const int64_t h = IntOr(component, uiattr::k_Height, 0);
    const int64_t x = S().position[0];
    const int64_t y = S().position[1];
    // The position must already be relative to the component. The result is 1, 3, 7 or 9 for upper
    // left, upper right, lower left and lower right: at 60, 10 in a 100 by 40 component, 120 >=
    // 100 gives 3 and 20 < 40 adds 0, so 3. 64-bit values keep the doubling from overflowing.
    S().corner = (2 * y >= h ? 6 : 0) + (2 * x >= w ? 3 : 1);
}

// Remembers where a drag may start; the two coordinates are ignored. A null component disarms, a
// null rectangle means the component's whole area, and while a drag has a source nothing changes.
int _ui_dnd_arm(DBHandle component, int, int, const uiRect* rect) {
    if (S().source != DB_NULL_HANDLE) {
        return 0;
    }
    if (component == DB_NULL_HANDLE) {
        D().armed = DB_NULL_HANDLE;
        return 0;
    }
    const DBHandle armed = DragComponentOf(component);
    D().armed = armed;
    D().arm_rect = rect != nullptr ? *rect
                                   : uiRect{0, 0, IntOr(armed, uiattr::k_Width, 0), IntOr(armed, uiattr::k_Height, 0)};
    return 0;
}

// Answers -1 unless a drag really starts.
int _ui_dnd_check_start(DBHandle component, int x, int y) {
    if (S().source != DB_NULL_HANDLE) {
        return -1;
    }
    const DBHandle drag = DragComponentOf(component);
    if (drag == DB_NULL_HANDLE) {
        return -1;
    }
    const uiRect& r = D().arm_rect;
    const bool armed = drag == D().armed;
    // The right and lower edges are outside: with x 0 and width 50, 49 is inside and 50 starts the
    // drag. For a component other than the armed one both tests are false, so just a missing
    // coordinate can start it.
    const bool outside_x = armed && (int64_t(x) < r.x || int64_t(x) >= int64_t(r.x) + r.width);
    const bool outside_y = armed && (int64_t(y) < r.y || int64_t(y) >= int64_t(r.y) + r.height);
    if (!(x == kMissing || outside_x || y == kMissing || outside_y)) {
        return -1;
    }
    const DBHandle device = _ui_krn_get_device(drag);
    // The component must allow dragging, and its device must be realized and mapped.
    if (IntOr(drag, uiattr::kValidDragSite, 0) == 0 || !Live(device) || _ui_krn_is_realized(device) != 1 ||
        IntOr(device, uiattr::kMapped, 0) == 0) {
        return -1;
    }
    // Disarmed before the event, so the next drag needs a new call of _ui_dnd_arm.
    D().armed = DB_NULL_HANDLE;
    return _ui_dnd_event(drag, UI_DRAG_ACTION);
}

// Sends a single phase without the cursor changes and the position restoring that _ui_dnd_event
// adds around it.
int _ui_dnd_notify(DBHandle component, int code) {
    return Notify(component, code);
}

int _ui_dnd_event(DBHandle component, int action) {
    ui_dnd_state& s = S();
    switch (action) {
    case UI_DRAG_ACTION: {
        // The reset clears the type and the component data, so it must precede the lines that set
        // them.
        _ui_dnd_reset_data();
        s.component_data = component;
        s.last_drag_component = component;
        s.source = component;
        s.type = UI_DND_COMPONENT;
        const DBHandle device = _ui_krn_get_device(component);
        // The finished event removes this callback with the same action, function and two values;
        // they have to be changed together.
        _ui_krn_class_add_action(device, kBlockingStateAction, reinterpret_cast<void*>(BlockCallback),
                                          reinterpret_cast<void*>(uintptr_t(component)),
                                          reinterpret_cast<void*>(intptr_t(UI_BLOCK_ACTION)));
        _ui_krn_class_do_operation(component, kDragBeginsOp);
        Notify(component, UI_DRAG_ACTION);
        // The drag action may itself have ended this drag or started another; nothing more is set
        // up in that case.
        if (s.source != component) {
            return -1;
        }
        // The handler can also refuse the drag by setting kValidDragSite to 0. The finished event
        // then undoes the registration above.
        if (IntOr(component, uiattr::kValidDragSite, 0) == 0) {
            _ui_dnd_event(component, UI_DRAG_FINISHED_ACTION);
            return -1;
        }
        // Cleared first, so that setting the two cursors does not take a name left from an earlier
        // drag for the shown one.
        D().has_shown = false;
        D().has_drag_cursor = D().has_illegal_cursor = false;
        _ui_dnd_set_drag_cursor(Text(component, uiattr::kDragCursor));
        _ui_dnd_set_illegal_cursor(Text(component, uiattr::kIllegalDragCursor));
        // The drag cursor is made the shown one before FeedbackStart, which gives it to the new
        // view.
        D().shown_cursor = D().drag_cursor;
        D().has_shown = true;
        FeedbackStart();
        D().saved_grab_permission = _ui_get_popup_autoclose();
        _ui_set_popup_autoclose(0);
        _ui_help_bubble_event(uint32_t(component), 4);
        plat::win::Point mouse{0, 0};
        _ui_get_mouse_position(&mouse);
        s.position[0] = mouse.x;
        s.position[1] = mouse.y;
        s.key_state = 0;
        // The first over event uses the current mouse position. The reset left no last component,
        // so it takes the enter path with the source itself as the component.
        _ui_dnd_event(component, UI_DRAG_OVER_ACTION);
        return 0;
    }
    case UI_DRAG_ENTER_ACTION:
        Enter(component);
        return 0;
    case UI_DRAG_OVER_ACTION:
        IndicatorUpdate(component);
        // On a new component the old one is left before the new one is entered, as Enter
        // overwrites the last component, the target and the origin.
        if (component != s.last_component) {
            Leave();
            Enter(component);
        } else {
            const bool legal =
                Notify(component, UI_DRAG_OVER_ACTION) == 1 && _ui_dnd_valid_drop_site(s.target) == 1;
            SetLegalCursor(legal);
        }
        if (Live(s.source)) {
            // The sum is the screen point whether the target accepted, which left a relative
            // position, or refused, which left the origin 0, 0.
            _ui_krn_class_do_operation(s.source, kSourcePositionOp, s.position[0] + s.origin[0],
                                       s.position[1] + s.origin[1]);
        }
        return 0;
    case UI_DRAG_LEAVE_ACTION:
        Leave();
        return 0;
    // The drop goes to the component last entered, not to the one given with this event.
    case UI_DROP_ACTION: {
        StopIndicator();
        // The target hears a leave before the drop; the position is a screen point again
        // afterwards.
        Leave();
        _ui_krn_dismiss_menu_chain(DB_NULL_HANDLE, DB_NULL_HANDLE);
        const DBHandle source = s.source;
        if (_ui_dnd_accepts(s.target) == 1) {
            Notify(s.last_component, UI_DROP_ACTION);
        } else if (Live(source)) {
            Notify(source, UI_DROP_OVER_NOTHING_ACTION);
        }
        // The data is not reset here, so a drop action still waiting in the queue can fetch the
        // type and the data after the drag has finished.
        _ui_dnd_event(source, UI_DRAG_FINISHED_ACTION);
        return 0;
    }
    case UI_EXIT_ACTION:
    case UI_DRAG_CANCELLED_ACTION:
        Cancel();
        return 0;
    case UI_DRAG_FINISHED_ACTION: {
        if (!Live(component)) {
            return 0;
        }
        // Cleared before the calls below. If ending the feedback view raises a grab loss, the
        // cancel it causes finds neither target nor source and sends no further notifications.
        s.last_component = DB_NULL_HANDLE;
        s.target = DB_NULL_HANDLE;
        s.source = DB_NULL_HANDLE;
        _ui_krn_class_do_operation(component, kDragEndedOp);
        _ui_krn_class_remove_action(_ui_krn_get_device(component), kBlockingStateAction,
                                    reinterpret_cast<void*>(BlockCallback),
                                    reinterpret_cast<void*>(uintptr_t(component)),
                                    reinterpret_cast<void*>(intptr_t(UI_BLOCK_ACTION)));
        // A saved 0 needs no call, since the drag itself set the value to 0.
        if (D().saved_grab_permission != 0) {
            _ui_set_popup_autoclose(D().saved_grab_permission);
        }
        D().drag_cursor.clear();
        D().illegal_cursor.clear();
        D().has_drag_cursor = D().has_illegal_cursor = D().has_shown = false;
        D().shown_cursor.clear();
        FeedbackEnd();
        // Comes last, so the source's finished action meets a drag that is fully taken down.
        Notify(component, UI_DRAG_FINISHED_ACTION);
        return 0;
    }
    case UI_BLOCK_ACTION:
        // Other blocking states let the drag go on; a modal dialog would keep the source's device
        // from getting input, so the drag is cancelled.
        if (Live(component) && _ui_dlg_can_get_user_input(_ui_krn_get_device(component)) == kBlockedByModal) {
            _ui_dnd_event(component, UI_DRAG_CANCELLED_ACTION);
        }
        return 0;
    default:
        return 0;
    }
}

// Looks for a k_DragMenuID on the component and then on its dialog, and hands the menu, with the
// component that opens it, to the menu chain. The answer is 0 whether or not a menu was found.
int _ui_dnd_find_drag_menu(DBHandle component) {
    if (!Live(component)) {
        return 0;
    }
    const DBHandle own_dialog = _ui_krn_get_device(component);
    const DBHandle stop = Live(own_dialog) ? _ui_krn_get_device(_ui_krn_logical_parent(own_dialog)) : DB_NULL_HANDLE;
    DBHandle menu = DB_NULL_HANDLE;
    DBHandle found_on = DB_NULL_HANDLE;
    for (DBHandle at = component; Live(at) && menu == DB_NULL_HANDLE;) {
        // The device above the component's own dialog ends the climb; a menu set there does not
        // count.
        if (at == stop && at != component) {
            break;
        }
        const int32_t id = IntOr(at, uiattr::k_DragMenuID, int32_t(DB_NULL_HANDLE));
        if (DBHandle(uint32_t(id)) != DB_NULL_HANDLE) {
            menu = DBHandle(uint32_t(id));
            found_on = at;
            break;
        }
        const DBHandle next = at == _ui_krn_get_device(at) ? _ui_krn_get_device(_ui_krn_logical_parent(at))
                                                           : _ui_krn_get_device(at);
        if (next == at) {
            break;
        }
        at = next;
    }
    // The component itself stays the starting point if no menu or no opener turns up.
    DBHandle from = component;
    if (Live(menu)) {
        // The callbacks are plain function pointers and cannot capture, so the menu searched for
        // and the opener found travel through this struct.
        struct Search {
            DBHandle menu;
            DBHandle opener;
        } search{menu, DB_NULL_HANDLE};
        DBHandle stopped = DB_NULL_HANDLE;
        _ui_mgr_descend_database(
            found_on, &stopped,
            [](DBHandle key) { return _ui_krn_has_attr(key, uiattr::kVisible) == 1 &&
                                      _ui_attr_retrieve_int(key, uiattr::kVisible) == 0 ? 1 : 0; },
            [](DBHandle key, void* user) {
                auto* s = static_cast<Search*>(user);
                if (DBHandle(uint32_t(_ui_attr_int_or(key, uiattr::k_ChildMenuID, int32_t(DB_NULL_HANDLE)))) ==
                    s->menu) {
                    s->opener = key;
                    // 0 ends the walk at the first component whose child menu is the one searched
                    // for; 1 goes on.
                    return 0;
                }
                return 1;
            },
            &search);
        if (Live(search.opener)) {
            from = search.opener;
        }
    }
    _ui_krn_dismiss_menu_chain(from, Live(menu) ? menu : DB_NULL_HANDLE);
    return 0;
}

int _ui_dnd_feedback_running() {
    return D().feedback != nullptr ? 1 : 0;
}

// The window still belongs to the feedback view; FeedbackEnd releases it, so the pointer must not
// be kept beyond the drag.
uiNativeWindow* _ui_dnd_feedback_window() {
    return D().feedback != nullptr ? D().feedback->window : nullptr;
}
