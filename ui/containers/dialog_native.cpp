// A realized dialog's native window and main view: the operations that touch the window system, one
// table per display level, and the callbacks through which the window reports what the system did.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/containers/detail/dialog.h"
#include "ui/containers/detail/dialog_frame.h"
#include "ui/containers/dialog_placement.h"
#include "ui/containers/dialog_sizing.h"
#include "ui/containers/grid_layout.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/draw/layered.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/events/settings/display.h"
#include "ui/events/focus/focus_events.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/main_thread.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/native/drop_target.h"
#include "ui/native/events.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "platform/win/user.h"

#include <cstring>

#include <algorithm>
#include <vector>

namespace {

// The drawing layer's combination code for the intersection of two regions.
constexpr int kIntersectRegions = 2;

// The main view: a view with the window kept aside while docked, the Gravity saved during an
// interactive size loop and the resize zone under the pointer.
struct DialogView : uiView {
    // Null unless the dialog is docked. _ui_dialog_dock_view parks the window here, hidden, and
    // WindowOf asks this field first, so the window can still be reached while the view has none
    // attached.
    uiNativeWindow* kept_window = nullptr;
    // Zero means nothing is saved. _ui_dialog_end_size_CB puts back only a nonzero value and then
    // clears it, so an end report without a matching start leaves Gravity alone.
    int32_t saved_gravity = 0;
    // The zone whose cursor is showing, 0 for none. _ui_dialog_frame_cursor compares against it so
    // that pointer motion within one zone doesn't set the cursor again.
    int32_t zone = 0;
};

// The downcast holds because sysdep_dialog_create allocates the main view with sizeof(DialogView);
// a null view stays null through it.
DialogView* MainView(DBHandle dialog) {
    return static_cast<DialogView*>(_ui_dialog_main_view(dialog));
}

uiNativeWindow* WindowOf(DBHandle dialog) {
    DialogView* view = MainView(dialog);
    if (view == nullptr) {
        return nullptr;
    }
    // Docking detaches the window from the view, so view->window is null for a docked dialog and
    // the kept window has to win.
    return view->kept_window != nullptr ? view->kept_window : view->window;
}

// A window whose component was cleared, as sysdep_dialog_destroy does before releasing it, gives
// the null handle just as a null window does.
DBHandle DialogOf(uiNativeWindow* window) {
    return window != nullptr ? window->component : DB_NULL_HANDLE;
}

bool Playing() {
    return _ui_trail_playback_active() != 0;
}

// Does nothing when the action isn't set on the dialog. The callers here pass 1 as immediate for
// ENTER and EXIT and 0 for the rest.
void Run(DBHandle dialog, int action, int immediate) {
    if (_ui_krn_action_is_set(dialog, action) == 1) {
        _ui_krn_callback_with_data(dialog, action, immediate);
    }
}

bool _ui_dialog_has_system_buttons(DBHandle dialog) {
    // CloseButton counts only at exactly 1. Another nonzero value isn't enough to bring a system
    // menu by itself; TopLevelFlags honours it only beside a menu button.
    return dialog::Int(dialog, uiattr::kSystemMenuButton) != 0 ||
           dialog::Int(dialog, uiattr::kMinimizeButton) != 0 ||
           dialog::Int(dialog, uiattr::kMaximizeButton) != 0 ||
           dialog::Int(dialog, uiattr::kCloseButton) == 1;
}

// A dialog that isn't Resizeable has no direction at all; otherwise each Fixed attribute takes
// away just its own. Resizeable 1, FixedWidth 1 and FixedHeight 0 leave height alone, which
// ApplySizeBox turns into zone 8.
uint32_t ResizeFlags(DBHandle dialog) {
    if (dialog::Int(dialog, uiattr::kResizeable) == 0) {
        return 0;
    }
    return (dialog::Int(dialog, uiattr::kFixedWidth) == 0 ? uint32_t(UI_WIN_WIDTH_RESIZABLE) : 0u) |
           (dialog::Int(dialog, uiattr::kFixedHeight) == 0 ? uint32_t(UI_WIN_HEIGHT_RESIZABLE) : 0u);
}

// The window flags of a top-level dialog.
uint32_t TopLevelFlags(DBHandle dialog) {
    // The tests below read bits set further up: the close button looks at the menu button bit, the
    // task bar button at the caption and minimize bits. Keep that order when adding flags.
    uint32_t flags = UI_WIN_MOVABLE;
    if (dialog::Int(dialog, uiattr::kDecorated) != 0) {
        flags |= UI_WIN_DECORATED;
    }
    if (dialog::Int(dialog, uiattr::kSystemFrame) == 0) {
        flags |= UI_WIN_CUSTOM_FRAME;
    }
    if (dialog::Int(dialog, uiattr::kTitleBar) != 0) {
        flags |= UI_WIN_TITLE_BAR | UI_WIN_CAPTION;
    }
    if (dialog::Int(dialog, uiattr::kDropShadow) != 0) {
        flags |= UI_WIN_DROP_SHADOW;
    }
    // The menu button brings both the menu and its icon. Any other system button brings the menu
    // without the icon.
    if (dialog::Int(dialog, uiattr::kSystemMenuButton) != 0) {
        flags |= UI_WIN_SYSTEM_MENU | UI_WIN_MENU_BUTTON;
    } else if (_ui_dialog_has_system_buttons(dialog)) {
        flags |= UI_WIN_SYSTEM_MENU;
    }
    const int close = dialog::Int(dialog, uiattr::kCloseButton);
    // With CloseButton 2 the result depends on SystemMenuButton: set, the close flag goes in;
    // clear, it stays out. CloseButton 1 gives the flag either way.
    if (close == 1 || (close != 0 && (flags & UI_WIN_MENU_BUTTON) != 0)) {
        flags |= UI_WIN_CLOSE;
    }
    if (dialog::Int(dialog, uiattr::kMinimizeButton) != 0) {
        flags |= UI_WIN_MINIMIZE;
    }
    if (dialog::Int(dialog, uiattr::kMaximizeButton) != 0) {
        flags |= UI_WIN_MAXIMIZE;
    }
    flags |= ResizeFlags(dialog);
    const int taskbar = dialog::Int(dialog, uiattr::kTaskBarButton);
    // A window that can be minimized gets a task bar button even with TaskBarButton 0. A value
    // other than 0 and 1 gives one only when the window has a caption.
    if (taskbar == 1 || (flags & UI_WIN_MINIMIZE) != 0 || (taskbar != 0 && (flags & UI_WIN_CAPTION) != 0)) {
        flags |= UI_WIN_TASKBAR_BUTTON;
    }
    // Only 2 keeps the window from being activated. AutoFocus 0 leaves it activatable, but Show
    // gives focus by itself only for 1.
    if (dialog::Int(dialog, uiattr::kAutoFocus) != 2) {
        flags |= UI_WIN_ACTIVATABLE;
    }
    return flags;
}

// Starts from the window's current flags so that the other bits survive the change.
void SetFlag(uiNativeWindow* window, uint32_t flag, bool on) {
    _uint_window_set_flags(window, on ? (window->flags | flag) : (window->flags & ~flag));
}

void _ui_dialog_place_size_box(DBHandle dialog);

// The native rectangle the window reports, handed to the sizing of the dialog; a new size also
// moves the size box.
void ReportGeometry(uiNativeWindow* window, bool sized) {
    const DBHandle dialog = DialogOf(window);
    DialogView* view = MainView(dialog);
    // Reports from a hidden window are dropped here, so they don't reach the view or the dialog's
    // sizing.
    if (view == nullptr || window->hidden != 0) {
        return;
    }
    // The main view covers the client area; the window carries the position.
    const bool resized = view->width != window->width || view->height != window->height;
    const uiRect rect{0, 0, window->width, window->height};
    // Gives the view the window's size, which is why the old and new sizes had to be compared
    // before this call.
    _ui_view_set_geometry(view, &rect, 1, 0);
    // Plain moves skip this: neither the corner nor the outline changes when only the position
    // does.
    if (sized) {
        _ui_dialog_place_size_box(dialog);
        _ui_dialog_set_window_shape(dialog, window->hwnd, window->width, window->height);
    }
    // Unlike the view's rectangle, this one carries the window's position, since the dialog's
    // sizing deals with both place and size.
    const ui_krn_rect reported{window->x, window->y, window->width, window->height};
    _ui_dialog_resize_CB(dialog, &reported);
    // Tests the size difference rather than the kind of report, so a size report that repeats the
    // old size causes no repaint here.
    if (resized) {
        _ui_dialog_update_transparency(dialog);
    }
}

void _ui_dialog_moved_CB(uiNativeWindow* window) {
    ReportGeometry(window, false);
}

void _ui_dialog_sized_CB(uiNativeWindow* window) {
    ReportGeometry(window, true);
}

// k_SizingType 0 makes EndMoveOrSize finish with END_MOVE. k_Banding 1 marks the loop as running
// with bits 2 and 4 clear; at the end bit 2 calls for MOVE and bit 4 for RESIZE. Both are set
// before ENTER so that its callback already sees them.
void _ui_dialog_begin_move_CB(uiNativeWindow* window) {
    const DBHandle dialog = DialogOf(window);
    dialog::Set(dialog, uiattr::k_SizingType, 0);
    dialog::Set(dialog, uiattr::k_Banding, 1);
    Run(dialog, UI_ENTER_ACTION, 1);
    Run(dialog, UI_BEGIN_MOVE_ACTION, 0);
}

void _ui_dialog_begin_size_CB(uiNativeWindow* window) {
    const DBHandle dialog = DialogOf(window);
    if (DialogView* view = MainView(dialog); view != nullptr) {
        // Must be read before the assignment below replaces Gravity for the length of the loop.
        view->saved_gravity = dialog::Int(dialog, uiattr::kGravity);
    }
    // The keypad position opposite the edge that is dragged stays in place.
    const int edge = window->size_edge;
    if (edge >= 1 && edge <= 9) {
        // For edges 1 to 9 this mirrors the position through the centre. Edge 9, the lower right
        // corner, gives 9 - 6 - 2 = 1, the upper left; edge 6 gives 9 - 3 - 2 = 4. Other edge
        // values leave Gravity as it was.
        dialog::Set(dialog, uiattr::kGravity, 9 - ((edge - 1) / 3) * 3 - (edge - 1) % 3);
    }
    dialog::Set(dialog, uiattr::k_SizingType, 1);
    dialog::Set(dialog, uiattr::k_Banding, 1);
    Run(dialog, UI_ENTER_ACTION, 1);
    Run(dialog, UI_BEGIN_RESIZE_ACTION, 0);
}

// Shared end of both loops. With k_Banding 0 no loop was running and only an owed SELECT is looked
// at. Otherwise the order is RESIZE, MOVE, EXIT and then END_RESIZE or END_MOVE.
void EndMoveOrSize(DBHandle dialog) {
    const int banding = dialog::Int(dialog, uiattr::k_Banding);
    if (banding != 0) {
        if ((banding & 4) != 0) {
            dialog::Set(dialog, uiattr::k_UserResize, 1);
            Run(dialog, UI_RESIZE_ACTION, 0);
        }
        // k_UserResize is set again here rather than once for both, so MOVE finds it at 1 even if
        // a RESIZE callback changed it.
        if ((banding & 2) != 0) {
            dialog::Set(dialog, uiattr::k_UserResize, 1);
            Run(dialog, UI_MOVE_ACTION, 0);
        }
        // Cleared before EXIT and the END action run, so their callbacks see the loop as over.
        dialog::Set(dialog, uiattr::k_Banding, 0);
        Run(dialog, UI_EXIT_ACTION, 1);
        Run(dialog,
            dialog::Int(dialog, uiattr::k_SizingType) == 1 ? UI_END_RESIZE_ACTION : UI_END_MOVE_ACTION, 0);
    }
    _ui_dialog_issue_delayed_select(dialog);
}

void _ui_dialog_end_move_CB(uiNativeWindow* window) {
    EndMoveOrSize(DialogOf(window));
}

void _ui_dialog_end_size_CB(uiNativeWindow* window) {
    const DBHandle dialog = DialogOf(window);
    // Restored before EndMoveOrSize runs any action, so the RESIZE and END_RESIZE callbacks see
    // the dialog's own Gravity and not the one used for dragging.
    if (DialogView* view = MainView(dialog); view != nullptr && view->saved_gravity != 0) {
        dialog::Set(dialog, uiattr::kGravity, view->saved_gravity);
        view->saved_gravity = 0;
    }
    EndMoveOrSize(dialog);
}

void _ui_dialog_minimized_CB(uiNativeWindow* window) {
    const DBHandle dialog = DialogOf(window);
    // Read before the attribute is overwritten, because the old value decides whether the action
    // runs.
    const int before = dialog::Int(dialog, uiattr::k_Minimized);
    dialog::Set(dialog, uiattr::k_Minimized, 1);
    // Only a change from 0 fires MINIMIZE. A second report finds 1 already stored and runs
    // nothing.
    if (before == 0) {
        Run(dialog, UI_MINIMIZE_ACTION, 0);
    }
}

void _ui_dialog_restored_CB(uiNativeWindow* window) {
    const DBHandle dialog = DialogOf(window);
    const int before = dialog::Int(dialog, uiattr::k_Minimized);
    dialog::Set(dialog, uiattr::k_Minimized, 0);
    if (before == 1) {
        // _ui_dialog_activated_CB leaves a SELECT owed when the window is activated while
        // iconified. The restore is the moment to deliver it, provided the dialog still has the
        // focus.
        if (dialog::Int(dialog, dialog::k_Focused) != 0) {
            _ui_dialog_issue_delayed_select(dialog);
            // Comes after the issue call, which does nothing when this flag is 0. Clearing it then
            // keeps a later button release from asking for a second SELECT.
            dialog::Set(dialog, dialog::k_DelayedSelect, 0);
        }
        Run(dialog, UI_RESTORE_ACTION, 0);
    }
}

void MaximizeChanged(uiNativeWindow* window, int maximized) {
    const DBHandle dialog = DialogOf(window);
    // When a program sets k_Maximized, sysdep_dialog_modify maximizes the window after the
    // attribute is stored. The report that follows finds equal values and ends here.
    if (dialog::Int(dialog, uiattr::k_Maximized) == maximized) {
        return;
    }
    // The box goes by the window's own state: it is hidden while the window is maximized and
    // returns to its corner afterwards.
    _ui_dialog_place_size_box(dialog);
    // The next size counts as a change.
    dialog::Set(dialog, uiattr::k_Width, 0);
    // Should this change lead back to sysdep_dialog_modify, the window already has the state and
    // the comparison there stops a second request.
    dialog_modify(dialog, uiattr::k_Maximized, maximized, 0);
}

void _ui_dialog_maximized_CB(uiNativeWindow* window) {
    MaximizeChanged(window, 1);
}

void _ui_dialog_unmaximized_CB(uiNativeWindow* window) {
    MaximizeChanged(window, 0);
}

void _ui_dialog_help_CB(uiNativeWindow* window) {
    Run(DialogOf(window), UI_HELP_ACTION, 0);
}

// Closes nothing itself: the CLOSE action decides what happens to the dialog. A dialog that can't
// take input answers with a beep. The close button of a frame the dialog draws ends up here too,
// through PerformSystemFunction.
void _ui_dialog_close_CB(uiNativeWindow* window) {
    const DBHandle dialog = DialogOf(window);
    if (_ui_comp_can_get_input(dialog) == 1) {
        _ui_krn_callback_with_data(dialog, UI_CLOSE_ACTION, 0);
    } else {
        plat::win::MessageBeep(0);
    }
}

void _ui_dialog_display_flags_CB(uiNativeWindow* window) {
    const DBHandle dialog = DialogOf(window);
    const int before = dialog::Int(dialog, uiattr::k_DisplayFlags);
    int flags = before;
    // Bit 1 stands for accelerators and bit 4 for focus; turning one off also clears the bit above
    // it, hence the masks 3 and 12. From 7, a window that shows only focus gives 7 & ~3 = 4, then
    // 4 | 4 = 4, and since 4 differs from 7 the view is redrawn.
    flags = (window->flags & UI_WIN_SHOW_ACCELERATORS) != 0 ? (flags | 1) : (flags & ~3);
    flags = (window->flags & UI_WIN_SHOW_FOCUS) != 0 ? (flags | 4) : (flags & ~12);
    if (flags != before) {
        dialog::Set(dialog, uiattr::k_DisplayFlags, flags);
        if (DialogView* view = MainView(dialog); view != nullptr) {
            _ui_view_redraw(view);
        }
    }
}

void _ui_dialog_activated_CB(uiNativeWindow* window) {
    const DBHandle dialog = DialogOf(window);
    // The user can't see an iconified dialog yet, so SELECT is only noted as owed here;
    // _ui_dialog_restored_CB delivers it once the window is back.
    if (window->iconified_state != 0) {
        dialog::Set(dialog, dialog::k_DelayedSelect, 1);
        dialog::Set(dialog, dialog::k_IssuedSelect, 0);
    }
    // Stored before the restacking and the return of the keyboard focus, so that both work on a
    // dialog already marked as focused.
    dialog_modify(dialog, dialog::k_Focused, 1, 0);
    _ui_dialog_restack(dialog);
    _ui_restore_device_focus(dialog);
}

void _ui_dialog_deactivated_CB(uiNativeWindow* window) {
    const DBHandle dialog = DialogOf(window);
    // A menu of this dialog, or of a device nobody manages, takes the activation without taking
    // the dialog's focused look.
    if (const DBHandle menu = _ui_active_menu_top(); menu != DB_NULL_HANDLE && db_key_is_valid(menu) != 0) {
        const DBHandle owner = _ui_krn_get_device(menu);
        // A menu that belongs to another managed dialog doesn't return here, so in that case this
        // dialog does lose its focused look.
        if (owner == dialog || _ui_krn_is_managed(owner) != 1) {
            return;
        }
    }
    dialog_modify(dialog, dialog::k_Focused, 0, 0);
}

// Presses on a dialog that cannot take input are swallowed; the rest goes on.
// The query the window sends for Alt+Space: the menu key's value.
constexpr uint32_t kSystemMenuQueryKey = 0x1B0000;

int _ui_dialog_event_filter_CB(uiEvent* event) {
    const DBHandle dialog = DialogOf(event->window);
    // Pointer motion reports the frame zone through event->direction. Only a dialog that draws its
    // own frame has zones; for others -1 is stored.
    if (event->type == UI_EVENT_MOTION) {
        event->direction =
            _ui_dialog_has_own_frame(dialog) == 1 ? _ui_dialog_frame_cursor(event) : -1;
        return 0;
    }
    const bool press = event->type == UI_EVENT_BUTTON1_PRESS || event->type == UI_EVENT_BUTTON2_PRESS ||
                       event->type == UI_EVENT_BUTTON3_PRESS;
    // _ui_dialog_first_mouse stands last because it also writes the flags for an owed SELECT. It
    // may run only for a press on a window that isn't active yet.
    if (press && event->window != nullptr && event->window->active == 0 &&
        _ui_dialog_first_mouse(dialog, event) == 0) {
        // The type is wiped as well as 1 returned, so code that looks at the event afterwards
        // can't take it for a press.
        event->type = UI_EVENT_NONE;
        return 1;
    }
    // Alt+Space on a window whose frame the dialog draws opens the system menu from the keyboard, as
    // the menu icon does.
    if (event->type == UI_EVENT_KEY_PRESS && event->key == kSystemMenuQueryKey &&
        _ui_dialog_has_own_frame(dialog) == 1) {
        // 2 is the menu icon's code in PerformSystemFunction. UI_KEY_ACTION makes the menu open as
        // from a key press and skips the double-click count.
        _ui_krn_class_do_operation(dialog, dialog::kSystemFunctionOp, 2, UI_KEY_ACTION);
        return 1;
    }
    if (event->type == UI_EVENT_BUTTON1_RELEASE || event->type == UI_EVENT_BUTTON2_RELEASE ||
        event->type == UI_EVENT_BUTTON3_RELEASE) {
        // Returning 0 below lets the release travel on to ButtonReleased, where an owed SELECT is
        // issued.
        _ui_dialog_restack(dialog);
    }
    return 0;
}

// What an embedded dialog's window reports; a top-level one reports its moves and states as well.
uiWindowCallbacks EmbeddedCallbacks() {
    uiWindowCallbacks callbacks;
    callbacks.configured = _ui_dialog_sized_CB;
    callbacks.close = _ui_dialog_close_CB;
    callbacks.ui_state_changed = _ui_dialog_display_flags_CB;
    callbacks.activated = _ui_dialog_activated_CB;
    callbacks.deactivated = _ui_dialog_deactivated_CB;
    callbacks.query = _ui_dialog_event_filter_CB;
    return callbacks;
}

// Kept at namespace scope because sysdep_dialog_create hands the table's address to the window it
// makes.
const uiWindowCallbacks kEmbeddedCallbacks = EmbeddedCallbacks();

// Starts from the embedded set, so a callback added there reaches top-level windows as well. The
// two differ in moves, size loops, iconifying, maximizing and context help.
const uiWindowCallbacks kTopLevelCallbacks = [] {
    uiWindowCallbacks callbacks = EmbeddedCallbacks();
    callbacks.move_start = _ui_dialog_begin_move_CB;
    callbacks.move_end = _ui_dialog_end_move_CB;
    callbacks.moved = _ui_dialog_moved_CB;
    callbacks.size_start = _ui_dialog_begin_size_CB;
    callbacks.size_end = _ui_dialog_end_size_CB;
    callbacks.iconified = _ui_dialog_minimized_CB;
    callbacks.deiconified = _ui_dialog_restored_CB;
    callbacks.maximized = _ui_dialog_maximized_CB;
    callbacks.unmaximized = _ui_dialog_unmaximized_CB;
    callbacks.context_help = _ui_dialog_help_CB;
    return callbacks;
}();

void _ui_dialog_draw_CB(uiView* view, uiGC* gc) {
    const ui_krn_rect whole{0, 0, view->width, view->height};
    // Passes the whole view as the area, without child, region or offset: the view's origin is the
    // dialog's origin.
    dialog_draw_background(view->component, DB_NULL_HANDLE, &whole, nullptr, nullptr, gc);
}

// The press that activated the dialog by its frame ends on the dialog: its SELECT is owed now.
int ButtonReleased(uiView* view, uiEvent*) {
    // An ordinary release does nothing here, because _ui_dialog_issue_delayed_select returns at
    // once unless a SELECT is owed and not yet queued.
    _ui_dialog_issue_delayed_select(view->component);
    return 0;
}

// A key the window did not give to a component goes to the dialog's key handling, once.
int _ui_dialog_key_CB(uiView* view, uiEvent* event) {
    const uint32_t key = event->key;
    // Zeroed before the dispatch, with the value kept in a local, so that the same event seen
    // again carries no key to dispatch a second time.
    event->key = 0;
    if (key != 0) {
        _ui_dispatch_key(view->component, key);
    }
    return 0;
}

// Carries the dialog's stored position and size to the window and its view. This is the direction
// from attributes to system; ReportGeometry covers the opposite one.
void ApplyGeometry(DBHandle dialog) {
    DialogView* view = MainView(dialog);
    uiNativeWindow* window = WindowOf(dialog);
    if (view == nullptr || window == nullptr) {
        return;
    }
    const int32_t width = dialog::Int(dialog, uiattr::k_Width);
    const int32_t height = dialog::Int(dialog, uiattr::k_Height);
    // A negative width or height isn't a size the window can take, so the window keeps what it
    // has.
    if (width < 0 || height < 0) {
        return;
    }
    if (_ui_dialog_is_embedded(dialog) == 1) {
        _uint_window_set_size(window, width, height);
        // The window may settle on another size than the one asked for, so the attributes and the
        // view take what it really has. Position isn't applied to an embedded dialog here.
        dialog::Set(dialog, uiattr::k_Width, window->width);
        dialog::Set(dialog, uiattr::k_Height, window->height);
        _ui_view_resize(view, window->width, window->height, 1, 0);
        return;
    }
    const int32_t x = dialog::Int(dialog, uiattr::kX_Pos);
    const int32_t y = dialog::Int(dialog, uiattr::kY_Pos);
    // The window first, so that the view's repaint covers its new size.
    if (x != dialog::kUnsetPosition && y != dialog::kUnsetPosition) {
        const uiRect rect{x, y, width, height};
        _uint_window_set_rect(window, &rect);
    } else {
        // If either coordinate is unset, both are left out: with X_Pos given and Y_Pos unset the
        // window changes size and stays where it is.
        _uint_window_set_size(window, width, height);
    }
    _ui_view_resize(view, width, height, 1, 0);
    _ui_dialog_set_window_shape(dialog, window->hwnd, width, height);
    // Comes after the view has its new size, because without a client rectangle the box is placed
    // from the view's width and height.
    _ui_dialog_place_size_box(dialog);
}

void Show(DBHandle dialog) {
    uiNativeWindow* window = WindowOf(dialog);
    // A docked dialog lives in its dock's window, so only the view is shown and the kept window
    // stays hidden. The second argument of _ui_view_show hides: 0 shows, 1 hides.
    if (_ui_dialog_is_docked(dialog) == 1) {
        _ui_view_show(MainView(dialog), 0);
        return;
    }
    // Calling this for a window already on screen changes nothing, neither its stacking nor the
    // focus.
    if (window == nullptr || window->hidden == 0) {
        return;
    }
    // Brings the accelerator and focus marks up to date before the window's first paint.
    _ui_dialog_display_flags_CB(window);
    _ui_dialog_set_window_shape(dialog, window->hwnd, window->width, window->height);
    SetFlag(window, UI_WIN_CLOSE, (window->flags & UI_WIN_CLOSE) != 0);
    _uint_window_restack(&window, 1, 1, nullptr);
    _ui_dialog_restack(dialog);
    const DBHandle desktop = _ui_krn_get_desktop();
    // While the desktop has Redraw off, the window gets its shape and stacking but stays hidden.
    // Its hidden mark remains set, so a later call can still show it.
    if (desktop != DB_NULL_HANDLE && _ui_krn_has_attr(desktop, uiattr::k_Redraw) == 1 &&
        dialog::Int(desktop, uiattr::k_Redraw) == 0) {
        return;
    }
    // A cascading dialog slides in (or fades in) when the display animates menus.
    constexpr int kMenuAnimation = 2;
    const int cascade = dialog::Int(dialog, uiattr::kCascadeDirection);
    int slide = 0;
    int fade = 0;
    // The setting is asked last, only for a cascading dialog outside playback; the call fills
    // slide and fade.
    if (cascade != 0 && !Playing() && _ui_get_animation_setting(kMenuAnimation, &slide, &fade) != 0) {
        // Fading wins when both are on. Only sliding passes the cascade direction along.
        if (fade != 0) {
            _uint_window_show(window, 0, 200, 0);
        } else {
            _uint_window_show(window, 0, 100, cascade);
        }
    } else {
        _uint_window_show_many(&window, 1, 0, 1);
    }
    // Comes after the showing. Playback is left out so that a replayed session doesn't take the
    // keyboard focus.
    if (!Playing() && dialog::Int(dialog, uiattr::kAutoFocus) == 1) {
        _uint_window_set_focus(window);
    }
}

int sysdep_dialog_hide(DBHandle dialog) {
    // Hides the view alone, since the kept window is hidden already.
    if (_ui_dialog_is_docked(dialog) == 1) {
        _ui_view_show(MainView(dialog), 1);
        return 0;
    }
    uiNativeWindow* window = WindowOf(dialog);
    // Returning this early also leaves the exchanged state below untouched for the window that
    // needs it.
    if (window == nullptr || window->hidden != 0) {
        return 0;
    }
    // The dialog waiting to be activated next takes the focus back as this window goes.
    const DBHandle back = DBHandle(_ui_krn_exchange_state(0));
    // The handle counts only if it is another dialog, still valid and of the dialog class. In
    // every other case no window is chosen.
    uiNativeWindow* back_window = back != dialog && db_key_is_valid(back) != 0 &&
                                          (_ui_krn_get_class_id(back) & UI_CLASS_ID_MASK) == UI_CLASS_DIALOG
                                      ? WindowOf(back)
                                      : nullptr;
    if (back_window != nullptr) {
        _uint_window_set_focus_return(back_window);
    } else {
        // The exchange above left 0 in place of the handle. As it isn't used here it goes back, or
        // the dialog waiting for activation would be forgotten.
        _ui_krn_exchange_state(intptr_t(back));
    }
    _uint_window_show_many(&window, 1, 1, 0);
    // The return target is meant for this one hide; left set, it would also steer the focus when
    // some other window goes.
    _uint_window_set_focus_return(nullptr);
    return 0;
}

// The size box: a small view in the lower right corner of a resizable dialog, which starts the
// system's size loop from its zone.
constexpr int kSizeBoxPart = 199;
constexpr char kSizeBoxImage[] = "UI size box image";

struct SizeBoxView : uiView {
    // Numbered like the edges of a size loop: 9 is the lower right corner, 8 the bottom edge, 6
    // the right edge.
    int zone = 9;
    // Lets the press handler find the window to size from nothing but the box.
    DBHandle dialog = DB_NULL_HANDLE;
};

// k_DependentData is the one record of the box and is null when there is none. CreateSizeBox tests
// it to avoid a second box, and DestroySizeBox clears it.
SizeBoxView* SizeBoxOf(DBHandle dialog) {
    return static_cast<SizeBoxView*>(_ui_attr_retrieve_ptr(dialog, dialog::k_DependentData));
}

void _ui_dialog_draw_size_box(uiView* view, uiGC* gc) {
    uiImageDesc desc;
    desc.name = kSizeBoxImage;
    desc.gc = gc;
    _ui_image_draw(&desc, 0);
    (void)view;
}

int _ui_dialog_size_box_press(uiView* view, uiEvent*) {
    auto* box = static_cast<SizeBoxView*>(view);
    uiNativeWindow* window = WindowOf(box->dialog);
    if (window == nullptr) {
        return 0;
    }
    // The press gave the box the mouse grab. It is dropped first because the system's size loop
    // has to follow the mouse itself.
    _ui_view_set_grab_view(nullptr);
    _uint_window_begin_move_size(window, box->zone);
    return 1;
}

void _ui_dialog_place_size_box(DBHandle dialog) {
    SizeBoxView* box = SizeBoxOf(dialog);
    DialogView* view = MainView(dialog);
    uiNativeWindow* window = WindowOf(dialog);
    if (box == nullptr || view == nullptr) {
        return;
    }
    // There is no corner to drag on a window that is maximized or full screen, and an embedded
    // dialog isn't sized by the user. The box is hidden rather than destroyed, so a later call can
    // show it again.
    if (_ui_dialog_is_top_level(dialog) != 1 || window == nullptr || window->maximized_state != 0 ||
        window->fullscreen != 0) {
        _ui_view_show(box, 1);
        return;
    }
    // Four numbers: left, top, width, height. With fewer than four, or an empty width or height,
    // the whole view serves as the client area.
    int32_t* client = static_cast<int32_t*>(_ui_attr_retrieve_ptr(dialog, dialog::k_DialogClientRect));
    const bool has_client = client != nullptr && _ui_attr_count(dialog, dialog::k_DialogClientRect) >= 4 &&
                            client[2] > 0 && client[3] > 0;
    const int right = has_client ? client[0] + client[2] : view->width;
    const int bottom = has_client ? client[1] + client[3] : view->height;
    // Puts the box's lower right corner on that of the area. For a client rectangle of 4, 30, 300,
    // 200 and a box of 17 by 17, right is 304 and bottom 230, so the box goes to 287, 213.
    _ui_view_move(box, right - box->width, bottom - box->height, 1, 1);
    _ui_view_show(box, 0);
}

void DestroySizeBox(DBHandle dialog) {
    SizeBoxView* box = SizeBoxOf(dialog);
    if (box == nullptr) {
        return;
    }
    // The attribute is cleared before the view goes, so that SizeBoxOf can't return a box that is
    // being destroyed.
    _ui_attr_modify(dialog, dialog::k_DependentData, 0, 0);
    uiView* doomed = box;
    _ui_view_destroy(&doomed);
}

// Made when the dialog's look supplies the size box image; the zone follows the directions the
// window may be sized in.
void CreateSizeBox(DBHandle dialog, int zone) {
    DialogView* view = MainView(dialog);
    // An existing box is kept with its old zone and cursor. To change the zone, destroy the box
    // first, as the Resizeable case of sysdep_dialog_modify does.
    if (view == nullptr || SizeBoxOf(dialog) != nullptr) {
        return;
    }
    // A negative style number, such as -1, falls back to style 0.
    const int style = std::max(0, dialog::Int(dialog, uiattr::k_StyleID));
    const DBHandle image = _ui_style_part_image(style, kSizeBoxPart, 0);
    // Both conditions matter: the style must supply an image for the part, and it must be the very
    // image this box draws and takes its size from. Otherwise the dialog has no box.
    if (image == DB_NULL_HANDLE || image != _ui_image_find(kSizeBoxImage)) {
        return;
    }
    uiViewClass box_class;
    box_class.draw = _ui_dialog_draw_size_box;
    // The handler table begins at UI_EVENT_ENTER, so an event's slot is its type minus that value.
    box_class.handlers[UI_EVENT_BUTTON1_PRESS - UI_EVENT_ENTER] = _ui_dialog_size_box_press;
    // The view is allocated by byte count alone, so the member defaults of SizeBoxView don't
    // apply; zone and dialog are assigned by hand below.
    auto* box = static_cast<SizeBoxView*>(_ui_view_create(sizeof(SizeBoxView), &box_class));
    if (box == nullptr) {
        return;
    }
    box->zone = zone;
    box->dialog = dialog;
    box->component = dialog;
    // One pixel larger than the image each way: an image of 16 by 16 makes a box of 17 by 17.
    _ui_view_resize(box, _ui_image_width(kSizeBoxImage) + 1, _ui_image_height(kSizeBoxImage) + 1, 0, 0);
    _ui_view_set_cursor(box, zone == 6   ? "UI horz size cursor image"
                             : zone == 8 ? "UI vert size cursor image"
                                         : "UI NWSE size cursor image");
    _ui_view_reparent(view, box, 1, nullptr);
    // Stored before the placing call, because _ui_dialog_place_size_box finds the box through this
    // attribute.
    _ui_attr_modify(dialog, dialog::k_DependentData, intptr_t(static_cast<SizeBoxView*>(box)), 0);
    _ui_dialog_place_size_box(dialog);
}

// SizeBox on a window that may be sized: a box with the zone of its directions; off, none.
void ApplySizeBox(DBHandle dialog, uiNativeWindow* window) {
    // Taken from the window's flags and not from the attributes, so the flags must be up to date
    // before this function is called.
    const uint32_t directions = window->flags & (UI_WIN_WIDTH_RESIZABLE | UI_WIN_HEIGHT_RESIZABLE);
    if (directions == 0) {
        return;
    }
    if (dialog::Int(dialog, uiattr::kSizeBox) == 0) {
        DestroySizeBox(dialog);
        return;
    }
    // Zero was ruled out above, so whatever is neither both directions nor height alone is width
    // alone: zone 6.
    const int zone = directions == (UI_WIN_WIDTH_RESIZABLE | UI_WIN_HEIGHT_RESIZABLE) ? 9
                     : directions == UI_WIN_HEIGHT_RESIZABLE                             ? 8
                                                                                         : 6;
    CreateSizeBox(dialog, zone);
}

int sysdep_dialog_modify(DBHandle dialog, int attribute);

// The main view moves into the dock's view, its window kept aside hidden; out of the dock it takes its
// window back and shows as before.
void _ui_dialog_dock_view(DBHandle dialog, DialogView* view, DBHandle dock) {
    if (dock != DB_NULL_HANDLE && db_key_is_valid(dock) != 0) {
        void* nursery = nullptr;
        // Without a nursery in the dock there is nowhere to put the view, and the dialog stays
        // exactly as it was.
        if (_ui_krn_get_nursery(dock, dialog, &nursery) == -1 || nursery == nullptr) {
            return;
        }
        auto* into = static_cast<uiView*>(nursery);
        // No kept window means the dialog is being docked for the first time; otherwise it is
        // already docked and at most changes its parent.
        if (view->kept_window == nullptr) {
            uiNativeWindow* window = view->window;
            // Recorded before the window is detached, so that WindowOf finds it at every moment.
            // The alpha change further down depends on that.
            view->kept_window = window;
            _ui_view_set_native_window(view, nullptr);
            if (window != nullptr && window->hidden == 0) {
                _uint_window_show_many(&window, 1, 1, 0);
            } else {
                // The window was hidden, so the dialog wasn't showing, and its view must not
                // appear in the dock either.
                _ui_view_show(view, 1);
            }
            // Alpha belongs to the view's opacity while docked and to the window otherwise, so it
            // has to be applied again whenever the view changes sides.
            sysdep_dialog_modify(dialog, uiattr::kAlphaValue);
        } else if (view->parent != nullptr && view->parent != into) {
            // The former parent has to repaint the area the view leaves. A view already in the
            // right nursery skips this and isn't detached.
            _ui_view_redraw(view->parent);
            _ui_view_detach(view);
        }
        _ui_view_reparent(into, view, 1, nullptr);
        _ui_view_redraw(into);
        return;
    }
    // sysdep_dialog_create applies k_DockedParent to each new dialog. One that was never docked
    // has no kept window and leaves here unchanged.
    if (view->kept_window == nullptr) {
        return;
    }
    // The parent is held in a local because it is still needed for the repaint after the view has
    // been detached from it.
    if (uiView* old = view->parent; old != nullptr) {
        _ui_view_detach(view);
        _ui_view_redraw(old);
    }
    // Takes off the opacity used in the dock. From here on the window carries the alpha, and
    // keeping both would apply it twice.
    _ui_view_set_opacity(view, 255);
    uiNativeWindow* window = view->kept_window;
    // From here WindowOf answers with view->window again, which the next line supplies.
    view->kept_window = nullptr;
    _ui_view_set_native_window(view, window);
    _ui_view_redraw(view);
    sysdep_dialog_modify(dialog, uiattr::kAlphaValue);
    _ui_view_show(view, 0);
    // Docking hid the window whether or not the dialog showed; a dialog that shows takes it back shown.
    const bool shows = _ui_krn_is_managed(dialog) == 1 && dialog::Int(dialog, uiattr::kMapped) != 0;
    if (window->hidden == 0 || shows) {
        // Stacked first and shown second, so the window appears at its final place among the
        // others.
        _ui_dialog_raise(dialog, 1, 0, nullptr);
        _uint_window_show_many(&window, 1, 0, 1);
    }
}

// Brings the window in line with one attribute. The new value must already be stored: the argument
// only names the attribute, and the value is read back from the dialog. Attributes without a case,
// and dialogs without a window or view, give 0 and change nothing.
int sysdep_dialog_modify(DBHandle dialog, int attribute) {
    uiNativeWindow* window = WindowOf(dialog);
    DialogView* view = MainView(dialog);
    if (window == nullptr || view == nullptr) {
        return 0;
    }
    const bool embedded = _ui_dialog_is_embedded(dialog) == 1;
    switch (attribute) {
    case dialog::k_DockedParent:
        _ui_dialog_dock_view(dialog, view, DBHandle(dialog::Int(dialog, dialog::k_DockedParent)));
        return 0;
    case uiattr::kBitmap:
    case uiattr::kTitleBar:
        // An embedded dialog's window is made without a title bar or task bar button, so there is
        // nowhere to show icons.
        if (!embedded) {
            DBHandle large = DB_NULL_HANDLE;
            DBHandle small = DB_NULL_HANDLE;
            _ui_dialog_get_icons(dialog, &large, &small);
            _uint_window_set_icons(window, small, large, large);
        }
        return 0;
    case uiattr::kLabel: {
        const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(dialog, uiattr::kLabel));
        // A dialog without a label gets an empty title, so an earlier one doesn't stay behind.
        _uint_window_set_title(window, label != nullptr ? label : u"");
        return 0;
    }
    case uiattr::kX_Pos:
    case uiattr::kY_Pos:
    case uiattr::k_Width:
    case uiattr::k_Height:
        // Each of the four applies the whole rectangle, reading the other three from the dialog as
        // they stand.
        ApplyGeometry(dialog);
        return 0;
    case uiattr::k_UserInput: {
        // The dimmed look goes with the switch of the blocked look.
        const int value = dialog::Int(dialog, uiattr::k_UserInput);
        // Comparing with the window's own mark makes the dimming change only on a real switch into
        // or out of state 2.
        if (value == 2 && window->insensitive == 0) {
            _uint_window_set_insensitive(window, 1);
            _ui_dialog_dim_blocked(dialog, 1);
        } else if (value != 2 && window->insensitive != 0) {
            _uint_window_set_insensitive(window, 0);
            _ui_dialog_dim_blocked(dialog, 0);
        }
        if (_ui_dialog_is_docked(dialog) == 0) {
            // Blocked means any value except 0 and 2. Value 1 blocks and dims; value 2 leaves the
            // window unblocked, and the test below keeps the dimming that its insensitive state
            // has just put on.
            const int blocked = value != 0 && value != 2 ? 1 : 0;
            _uint_window_set_blocked(window, blocked);
            if (value != 2) {
                _ui_dialog_dim_blocked(dialog, blocked);
            }
        }
        return 0;
    }
    case uiattr::kMapped:
        if (dialog::Int(dialog, uiattr::kMapped) == 0) {
            return sysdep_dialog_hide(dialog);
        }
        Show(dialog);
        return 0;
    case uiattr::k_FullScreen:
        // Both sides are reduced to true or false before comparing, so a request for the state the
        // window already has does nothing.
        if (!embedded && (window->fullscreen != 0) != (dialog::Int(dialog, uiattr::k_FullScreen) != 0)) {
            // Marked before the window call, because size reports can arrive while that call is
            // still running.
            dialog::Set(dialog, dialog::k_ProgResize, 1);
            _uint_window_set_fullscreen(window, dialog::Int(dialog, uiattr::k_FullScreen) != 0);
        }
        return 0;
    case uiattr::k_Maximized:
        if (!embedded && (window->maximized_state != 0) != (dialog::Int(dialog, uiattr::k_Maximized) != 0)) {
            dialog::Set(dialog, dialog::k_ProgResize, 1);
            _uint_window_maximize(window, dialog::Int(dialog, uiattr::k_Maximized) != 0);
        }
        return 0;
    case uiattr::kResizeable:
    case uiattr::kFixedWidth:
    case uiattr::kFixedHeight:
        if (!embedded) {
            const uint32_t flags =
                (window->flags & ~(UI_WIN_WIDTH_RESIZABLE | UI_WIN_HEIGHT_RESIZABLE)) | ResizeFlags(dialog);
            if (flags != window->flags) {
                _uint_window_set_flags(window, flags);
                if (dialog::Int(dialog, uiattr::kSizeBox) != 0) {
                    // The old box carries the zone of the old directions, and CreateSizeBox would
                    // keep it. If no direction is left, ApplySizeBox returns at once and the
                    // dialog ends up without a box.
                    DestroySizeBox(dialog);
                    ApplySizeBox(dialog, window);
                }
            }
        }
        return 0;
    case uiattr::kSizeBox:
        ApplySizeBox(dialog, window);
        return 0;
    case uiattr::k_Minimized: {
        if (embedded) {
            return 0;
        }
        // The callbacks see the marks and turn them into 1 and 0 without firing MINIMIZE or RESTORE.
        const int value = dialog::Int(dialog, uiattr::k_Minimized);
        // The window is asked only when its state differs from the attribute. Without that test a
        // mark could be stored for which no report ever comes.
        if (value == 1 && window->iconified_state == 0) {
            dialog::Set(dialog, uiattr::k_Minimized, dialog::kMinimizingByProgram);
            _uint_window_iconify(window, 1);
        } else if (value == 0 && window->iconified_state != 0) {
            dialog::Set(dialog, uiattr::k_Minimized, dialog::kRestoringByProgram);
            _uint_window_iconify(window, 0);
        }
        return 0;
    }
    case uiattr::k_Action:
        if (!embedded) {
            // The window's close button follows the action: a dialog with no CLOSE action set
            // loses it, and setting one brings it back.
            SetFlag(window, UI_WIN_CLOSE, _ui_krn_action_is_set(dialog, UI_CLOSE_ACTION) == 1);
        }
        return 0;
    case uiattr::kAlphaValue: {
        // Only the low byte counts, so -1 becomes 255 and 256 becomes 0. An embedded dialog
        // outside a dock takes neither branch below.
        const int alpha = dialog::Int(dialog, uiattr::kAlphaValue) & 0xFF;
        if (_ui_dialog_is_docked(dialog) == 1) {
            _ui_view_set_opacity(view, alpha);
        } else if (_ui_dialog_is_top_level(dialog) == 1) {
            _ui_gfx_set_alpha(window->hwnd, alpha);
        }
        return 0;
    }
    case uiattr::kMouseInput:
        _ui_view_set_mouse_transparent(view, dialog::Int(dialog, uiattr::kMouseInput) == 0);
        return 0;
    case uiattr::kCursor: {
        // The toolkit's arrow is what the window shows for a view without a cursor of its own.
        const char* cursor = _ui_krn_get_cursor(dialog);
        _ui_view_set_cursor(view, cursor != nullptr && std::strcmp(cursor, "UI arrow cursor image") != 0 ? cursor
                                                                                                         : nullptr);
        return 0;
    }
    default:
        return 0;
    }
}

// Builds the window and its main view, ties them to the dialog and applies the attributes that
// needed them. It returns -1 when either can't be made or the parts can't be stored. The window
// stays hidden; position, size, icons and showing are left to sysdep_dialog_update.
int sysdep_dialog_create(DBHandle dialog) {
    const bool embedded = _ui_dialog_is_embedded(dialog) == 1;
    plat::win::Hwnd parent = nullptr;
    if (embedded) {
        void* host = nullptr;
        const DBHandle container = DBHandle(dialog::Int(dialog, uiattr::k_Container));
        // The parent is the native window nearest to the container's nursery. If there is none,
        // the parent stays null.
        if (_ui_krn_get_nursery(container, dialog, &host) != -1 && host != nullptr) {
            if (uiNativeWindow* host_window = _ui_view_nearest_window(static_cast<uiView*>(host))) {
                parent = host_window->hwnd;
            }
        }
    }
    uiNativeWindow* window =
        _uint_window_new(sizeof(uiNativeWindow), embedded ? &kEmbeddedCallbacks : &kTopLevelCallbacks,
                         embedded ? 0 : TopLevelFlags(dialog), parent);
    if (window == nullptr) {
        return -1;
    }
    uiViewClass view_class;
    view_class.draw = _ui_dialog_draw_CB;
    view_class.handlers[UI_EVENT_KEY_PRESS - UI_EVENT_ENTER] = _ui_dialog_key_CB;
    view_class.handlers[UI_EVENT_BUTTON1_RELEASE - UI_EVENT_ENTER] = ButtonReleased;
    // The size must be that of DialogView, because MainView casts to it.
    auto* view = static_cast<DialogView*>(_ui_view_create(sizeof(DialogView), &view_class));
    if (view == nullptr) {
        // Nothing else owns the window yet, so it is released here before giving up.
        _uint_window_release(&window);
        return -1;
    }
    // The view comes from a byte count, so the members' default values are assigned by hand.
    view->kept_window = nullptr;
    view->saved_gravity = 0;
    view->zone = 0;
    view->component = dialog;
    _ui_view_show(view, 0);
    // From this point DialogOf can lead the window's callbacks to the dialog.
    window->component = dialog;
    _ui_view_set_native_window(view, window);
    // With the system's frame the decoration widths are whatever the new window reports.
    // _ui_dialog_system_decor writes the same four and sets them to 0 for other dialogs.
    if (dialog::Int(dialog, uiattr::kSystemFrame) != 0) {
        dialog::Set(dialog, uiattr::k_LeftDecorDim, window->inset_left);
        dialog::Set(dialog, uiattr::k_TopDecorDim, window->inset_top);
        dialog::Set(dialog, uiattr::k_RightDecorDim, window->inset_right);
        dialog::Set(dialog, uiattr::k_BottomDecorDim, window->inset_bottom);
    }
    if (!embedded) {
        // The window follows the dialog's blocked state.
        _ui_krn_class_add_action(dialog, UI_BLOCKED_STATE_ACTION,
                                 reinterpret_cast<void*>(_ui_dialog_blocked_CB),
                                 reinterpret_cast<void*>(uintptr_t(dialog)), nullptr);
        // Other programs may drop on it; without a target the dialog works all the same.
        _ui_dnd_register_drop_target(window->hwnd);
    }
    // Three slots that all name the same view. The array is owned through k_ClassParts;
    // sysdep_dialog_destroy reads slot 0 and frees it.
    void** parts = new void* [3] { view, view, view };
    if (_ui_attr_modify(dialog, uiattr::k_ClassParts, intptr_t(parts), 0) != 0) {
        delete[] parts;
        _ui_view_destroy(reinterpret_cast<uiView**>(&view));
        _uint_window_release(&window);
        return -1;
    }
    for (const int attribute :
         {int(dialog::k_DockedParent), int(uiattr::kMouseInput), int(uiattr::kLabel), int(uiattr::kCursor),
          int(uiattr::kSizeBox)}) {
        // Has to follow the storing of k_ClassParts, the only step here that records the view on
        // the dialog, because sysdep_dialog_modify begins by looking up window and view.
        sysdep_dialog_modify(dialog, attribute);
    }
    return 0;
}

// Brings the realized window up to date with the dialog. A nonzero geometry_only stops after size,
// repaint and minimum size; zero also applies icons and alpha and shows a mapped dialog.
int sysdep_dialog_update(DBHandle dialog, int geometry_only) {
    if (_ui_dialog_is_realized(dialog) != 1) {
        return 0;
    }
    ApplyGeometry(dialog);
    // The children may have moved: what they uncovered shows the dialog's background again.
    if (DialogView* view = MainView(dialog); view != nullptr) {
        _ui_view_invalidate(view, nullptr);
    }
    _ui_dialog_sysdep_display().set_min_size(dialog);
    if (geometry_only == 0) {
        sysdep_dialog_modify(dialog, uiattr::kBitmap);
        sysdep_dialog_modify(dialog, uiattr::kAlphaValue);
    }
    // Showing comes last so that the window appears with its size, icons and alpha in place. For a
    // window already on screen Show returns without doing anything.
    if (geometry_only == 0 && dialog::Int(dialog, uiattr::kMapped) != 0) {
        Show(dialog);
    }
    return 0;
}

int sysdep_dialog_destroy(DBHandle dialog) {
    void** parts = nullptr;
    // A dialog that was never realized has no parts. A second call also ends here, because the
    // first sets the attribute to 0.
    if (_ui_attr_retrieve(dialog, uiattr::k_ClassParts, &parts) < 0 || parts == nullptr) {
        return 0;
    }
    if (_ui_dialog_is_embedded(dialog) == 0) {
        _ui_krn_class_remove_action_func(dialog, UI_BLOCKED_STATE_ACTION,
                                         reinterpret_cast<void*>(_ui_dialog_blocked_CB));
    }
    auto* view = static_cast<uiView*>(parts[0]);
    // A docked dialog's window is already detached and waits in kept_window. Otherwise it is still
    // on the view and must come off before it is released.
    uiNativeWindow* window = static_cast<DialogView*>(view)->kept_window;
    if (window == nullptr) {
        window = view->window;
        _ui_view_set_native_window(view, nullptr);
    }
    if (window != nullptr) {
        if (_ui_dialog_is_embedded(dialog) == 0) {
            // The drop target and the layering are tied to the window handle, so both are undone
            // while the handle still exists.
            _ui_dnd_revoke_drop_target(window->hwnd);
            _ui_gfx_set_layered(window->hwnd, 0, 0);
        }
        // Callbacks that arrive during the release get the null handle from DialogOf and not a
        // dialog that is being taken apart.
        window->component = DB_NULL_HANDLE;
        _uint_window_release(&window);
    }
    // The box is a child of the main view and has its own record on the dialog, so it goes first.
    DestroySizeBox(dialog);
    _ui_view_destroy(&view);
    delete[] parts;
    _ui_attr_modify(dialog, uiattr::k_ClassParts, 0, 0);
    return 0;
}

// A blocked dialog with its own frame can still be moved by it.
int sysdep_dialog_allow_event(DBHandle dialog, void* event) {
    const auto* record = static_cast<const uiEvent*>(event);
    // Takes in the event types from the button 1 press through its release, relying on their
    // numbers being in that order. A null event gives 0.
    const bool button1 = record != nullptr && record->type >= UI_EVENT_BUTTON1_PRESS &&
                         record->type <= UI_EVENT_BUTTON1_RELEASE;
    return button1 && dialog::Int(dialog, uiattr::kSystemFrame) == 0 ? 1 : 0;
}

int sysdep_dialog_set_min_size(DBHandle dialog) {
    uiNativeWindow* window = WindowOf(dialog);
    // Only a top-level window can be sized by the user, so others get no lower limit.
    if (window != nullptr && _ui_dialog_is_top_level(dialog) == 1) {
        _uint_window_set_min_size(window, dialog::Int(dialog, uiattr::k_MinWidth),
                                  dialog::Int(dialog, uiattr::k_MinHeight));
    }
    return 0;
}

int sysdep_dialog_refresh_colors(DBHandle dialog) {
    if (DialogView* view = MainView(dialog); view != nullptr) {
        _ui_view_redraw(view);
    }
    return 0;
}

int sysdep_dialog_set_focus(DBHandle dialog) {
    // Inside a dock the focus goes to the view, since the dialog's own window is hidden and can't
    // hold it.
    if (_ui_dialog_is_docked(dialog) == 1) {
        _ui_view_set_focus_view(MainView(dialog));
    } else if (uiNativeWindow* window = WindowOf(dialog); window != nullptr) {
        _uint_window_set_focus(window);
    }
    return 0;
}

// The system menu of a dialog's window: the window system's own when the window has one, else the
// dialog's own menu; below the rectangle when one is given, else at the pointer.
void OpenSystemMenu(DBHandle dialog, uiNativeWindow* window, const ui_krn_rect* below, int opened_by) {
    if ((window->flags & UI_WIN_SYSTEM_MENU) != 0) {
        const uiRect anchor = below != nullptr ? uiRect{below->x, below->y, below->width, below->height} : uiRect{};
        _uint_window_system_menu(window, below != nullptr ? &anchor : nullptr, opened_by);
        return;
    }
    // The dialog's own menu needs to know only whether a key opened it.
    _ui_dialog_system_menu(dialog, below, opened_by == UI_EVENT_KEY_PRESS ? 1 : 0);
}

// A frame part's system function: the buttons close, minimize, maximize, restore and ask for help; the
// menu icon, or a right press on the title, opens the system menu.
int PerformSystemFunction(DBHandle dialog, uiNativeWindow* window, int code, int action) {
    constexpr int kTitleBar = 1;
    constexpr int kMenuIcon = 2;
    constexpr int kTitle = 3;
    constexpr int kTitleArea = 33;
    constexpr int kClose = 4;
    constexpr int kRestore = 38;
    // A second press on the same part within the double-click time counts as a double click.
    static DBHandle pressed_dialog = DB_NULL_HANDLE;
    // Kept across calls and shared by all dialogs, so a press on another dialog or another part
    // starts a new count.
    static int pressed_code = 0;
    static uint64_t pressed_at = 0;
    // Records the press as well as judging it, and only left presses count. With a double-click
    // time of 500 ms, presses at 1000, 1300 and 1400 give first, double, first: a double click
    // clears the stored dialog, so the third press can't pair with the second.
    const auto pressed_twice = [&] {
        const uint64_t now = plat::win::GetTickCount64();
        const bool twice = action == UI_LBUTTON_ARM_ACTION && pressed_dialog == dialog && pressed_code == code &&
                           now - pressed_at <= plat::win::GetDoubleClickTime();
        if (twice) {
            pressed_dialog = DB_NULL_HANDLE;
        } else if (action == UI_LBUTTON_ARM_ACTION) {
            pressed_dialog = dialog;
            pressed_code = code;
            pressed_at = now;
        }
        return twice;
    };
    if ((code >= kTitleBar && code <= kTitle) || code == kTitleArea) {
        // The grab from the press is dropped here because the move loop or the menu needs the
        // mouse.
        _ui_view_set_grab_view(nullptr);
    }
    const bool full_screen = dialog::Int(dialog, uiattr::k_FullScreen) != 0;
    if (code == kMenuIcon && action != UI_RBUTTON_ARM_ACTION) {
        if (!_ui_dialog_has_system_buttons(dialog)) {
            return 0;
        }
        // A double click on the menu icon closes the dialog, by the same path as the close button.
        if (pressed_twice()) {
            return PerformSystemFunction(dialog, window, kClose, UI_ACTIVATE_ACTION);
        }
        // Below the menu icon, kept on the work area.
        ui_krn_rect below{};
        _ui_dialog_frame_rect(dialog, &below);
        ui_monitor_rect work{};
        _ui_get_comp_screen_rect(dialog, nullptr, nullptr, &work, nullptr, nullptr);
        // An empty work area leaves the rectangle as it is. Otherwise it is cut to the overlap:
        // top -5 and height 30 against a work area starting at 0 become top 0 and height 25. Sizes
        // stop at 0 when nothing overlaps.
        if (work.width > 0 && work.height > 0) {
            const int32_t left = std::max(below.x, work.x);
            const int32_t top = std::max(below.y, work.y);
            const int32_t right = std::min(below.x + below.width, work.x + work.width);
            const int32_t bottom = std::min(below.y + below.height, work.y + work.height);
            below = {left, top, std::max(0, right - left), std::max(0, bottom - top)};
        }
        OpenSystemMenu(dialog, window, &below, action == UI_KEY_ACTION ? UI_EVENT_KEY_PRESS : UI_EVENT_BUTTON1_PRESS);
        return 0;
    }
    // The menu icon reaches this test only with a right press; its other actions were handled
    // above.
    if (code == kTitleBar || code == kTitle || code == kTitleArea || code == kMenuIcon) {
        if (action == UI_RBUTTON_ARM_ACTION) {
            if (_ui_dialog_has_system_buttons(dialog)) {
                OpenSystemMenu(dialog, window, nullptr, UI_EVENT_BUTTON3_PRESS);
            }
            return 0;
        }
        // A dialog in full screen can be neither moved nor maximized by its title.
        if (full_screen) {
            return 0;
        }
        // pressed_twice stands first so that the press is recorded even on a dialog without a
        // maximize button. On such a dialog a double click goes on to start a move.
        if (pressed_twice() && dialog::Int(dialog, uiattr::kMaximizeButton) != 0) {
            return PerformSystemFunction(dialog, window,
                                         dialog::Int(dialog, uiattr::k_Maximized) != 0 ? kRestore : 6,
                                         UI_ACTIVATE_ACTION);
        }
        // Edge 0 asks for a move; the size box passes 6, 8 or 9 for sizing.
        _uint_window_begin_move_size(window, 0);
        return 0;
    }
    switch (code) {
    case kClose:
        _ui_dialog_close_CB(window);
        return 0;
    case 5:
        _uint_window_iconify(window, 1);
        return 0;
    case 6:
        if (!full_screen) {
            _uint_window_maximize(window, 1);
        }
        return 0;
    case 7:
        _ui_dialog_help_CB(window);
        return 0;
    case kRestore:
        // Restore leaves full screen first and the maximized state only on a further call. Full
        // screen goes through the attribute, so the stored value changes too, while the window's
        // maximize report updates k_Maximized.
        if (full_screen) {
            _ui_krn_class_modify(dialog, uiattr::k_FullScreen, intptr_t(0), 0);
        } else {
            _uint_window_maximize(window, 0);
        }
        return 0;
    default:
        return 0;
    }
}

int sysdep_dialog_do_operation(DBHandle dialog, int operation, ui_krn_args* arguments) {
    uiNativeWindow* window = WindowOf(dialog);
    if (window == nullptr) {
        return 0;
    }
    const bool top_level = _ui_dialog_is_top_level(dialog) == 1;
    switch (operation) {
    case dialog::kActivateDialogOp:
    case dialog::kActivateAppOp:
        // Playback doesn't move the real focus between windows.
        if (Playing()) {
            return 0;
        }
        if (_ui_dialog_is_docked(dialog) == 1) {
            // The dock's window takes the keys; the dialog's own component gets them back.
            _ui_restore_device_focus(dialog);
            if (uiNativeWindow* root = _ui_view_nearest_window(_ui_view_root(MainView(dialog)))) {
                _uint_window_set_focus(root);
            }
        } else if (!top_level) {
            // The view becomes the focus view before its window takes the focus, so that the keys
            // find it there.
            _ui_view_set_focus_view(MainView(dialog));
            _uint_window_set_focus(window);
            _ui_dialog_restack(dialog);
        } else if (operation == dialog::kActivateAppOp) {
            _uint_window_activate(window);
        } else {
            _uint_window_set_focus(window);
        }
        return 0;
    case dialog::kRaiseDialogOp:
    case dialog::kRaiseDialogAfterOp:
        // Embedded dialogs can be raised at any time outside playback. A top-level one needs
        // AllowBackgroundRaise or some active window, which keeps it from coming forward while the
        // program is in the background.
        if (!Playing() && (!top_level || dialog::Int(dialog, uiattr::kAllowBackgroundRaise) != 0 ||
                           _uint_get_active_window() != nullptr)) {
            // Raising after a named dialog moves the window only, never the dialog's stacking place.
            if (operation == dialog::kRaiseDialogAfterOp && top_level) {
                _uint_window_restack(&window, 1, 1, nullptr);
            } else {
                _ui_dialog_restack(dialog);
            }
        }
        return 0;
    case dialog::kIconifyDialogOp:
        if (top_level) {
            // Hides the window with the same call as sysdep_dialog_hide instead of minimizing it.
            // Mapped isn't touched, so the restore operation can use it to decide whether the
            // window comes back.
            _uint_window_show_many(&window, 1, 1, 0);
        }
        return 0;
    case dialog::kRestoreDialogOp:
        if (top_level && dialog::Int(dialog, uiattr::kMapped) != 0 && _ui_krn_is_managed(dialog) == 1) {
            _uint_window_show_many(&window, 1, 0, 1);
        }
        return 0;
    case dialog::kDependentInfoOp: {
        // The first pointer argument isn't used but has to be taken to get at the two behind it.
        // Those receive the window handle and the main view, and either may be null when it isn't
        // wanted.
        arguments->next_pointer();
        auto* handle = static_cast<plat::win::Hwnd*>(arguments->next_pointer());
        auto* view = static_cast<void**>(arguments->next_pointer());
        if (handle != nullptr) {
            *handle = window->hwnd;
        }
        if (view != nullptr) {
            *view = MainView(dialog);
        }
        return 0;
    }
    case dialog::kSystemFunctionOp: {
        // The order is fixed by the callers: the part's code first, then the action, as
        // _ui_dialog_event_filter_CB passes them.
        const int code = arguments->next_int();
        const int action = arguments->next_int();
        return PerformSystemFunction(dialog, window, code, action);
    }
    default:
        return 0;
    }
}

// Without a display a dialog has no window; activating it only moves the focus into it.
int NoDisplayDoOperation(DBHandle dialog, int operation, ui_krn_args*) {
    if (operation == dialog::kActivateDialogOp || operation == dialog::kActivateAppOp) {
        // Asks for the component inside the dialog that has its focus, and sets it only if it is
        // still valid and can take input.
        const DBHandle focus = _ui_krn_get_focus(dialog);
        if (focus != DB_NULL_HANDLE && db_key_is_valid(focus) != 0 && _ui_comp_can_get_input(focus) == 1) {
            _ui_krn_set_focus(focus);
        }
    }
    return 0;
}

int Nothing(DBHandle) {
    return 0;
}
int NothingWith(DBHandle, int) {
    return 0;
}
int NothingFor(DBHandle, void*) {
    return 0;
}

// The initializers go by position, so this table and the next must list their functions in the
// same order. Every entry here answers 0, which for the event question means the event isn't
// allowed.
const ui_dialog_sysdep kNoDisplay{NothingWith, Nothing, NoDisplayDoOperation, NothingWith,
                                  Nothing,     Nothing, NothingFor,           Nothing,
                                  Nothing,     Nothing};
const ui_dialog_sysdep sysdep_dialog_table{sysdep_dialog_modify,         sysdep_dialog_create,
                                           sysdep_dialog_do_operation,   sysdep_dialog_update,
                                           sysdep_dialog_hide,           sysdep_dialog_destroy,
                                           sysdep_dialog_allow_event,    sysdep_dialog_set_min_size,
                                           sysdep_dialog_refresh_colors, sysdep_dialog_set_focus};

} // namespace

namespace {
// Null means no replacement. Only the pointer is kept, so the replacing table must live as long as
// it is in place.
const ui_dialog_sysdep* replaced_sysdep = nullptr;
} // namespace

// A replacement wins over both tables; without one, class level 0 selects the table that touches
// no window.
const ui_dialog_sysdep& _ui_dialog_sysdep() {
    if (replaced_sysdep != nullptr) {
        return *replaced_sysdep;
    }
    return _ui_sysdep_class_level() == 0 ? kNoDisplay : sysdep_dialog_table;
}

// Returns the table that was in place so that the caller can put it back. Null takes the
// replacement off.
const ui_dialog_sysdep* _ui_dialog_replace_sysdep(const ui_dialog_sysdep* table) {
    const ui_dialog_sysdep* before = replaced_sysdep;
    replaced_sysdep = table;
    return before;
}

// Pays no heed to a replacement or to the class level. sysdep_dialog_update uses it to reach
// sysdep_dialog_set_min_size, which is defined after it.
const ui_dialog_sysdep& _ui_dialog_sysdep_display() {
    return sysdep_dialog_table;
}

// Inside its frame the dialog shows the superclass's background (a docked dialog its dock's), unless
// its own style part paints all of it; then the frame it draws itself and its own part. Only the asked
// rectangle (and region) is painted: under a child drawn on its own, the child's neighbours may
// already stand in the context.
int dialog_draw_background(DBHandle dialog, DBHandle child, const ui_krn_rect* area, void* region,
                           const ui_krn_point* offset, void* paint) {
    auto* gc = static_cast<uiGC*>(paint);
    if (gc == nullptr) {
        return -1;
    }
    // The offset is where the dialog's upper left corner lies in the context; without one the
    // dialog starts at 0, 0.
    const uiRect whole{offset != nullptr ? offset->x : 0, offset != nullptr ? offset->y : 0,
                       dialog::Int(dialog, uiattr::k_Width), dialog::Int(dialog, uiattr::k_Height)};
    // SaveDC gives 0 when it fails. Clipping is then left out, as it is without a device context,
    // because it couldn't be undone at the end.
    const int saved = gc->dc != nullptr ? plat::win::SaveDC(gc->dc) : 0;
    if (saved != 0 && area != nullptr) {
        const uiRect asked{area->x, area->y, area->width, area->height};
        plat::win::Hrgn clip = _ui_gfx_create_rect_region(&asked);
        if (region != nullptr) {
            _ui_gfx_combine_region(&clip, clip, static_cast<plat::win::Hrgn>(region), kIntersectRegions);
        }
        _ui_gfx_and_logical_clip(gc, clip);
        // This region was made here and is destroyed here. The caller's region only takes part in
        // the intersection and remains the caller's.
        _ui_gfx_destroy_region(&clip);
    }
    uiRect inner = whole;
    const bool paints_whole = _ui_dialog_background_layers(dialog, &whole, &inner);
    if (!paints_whole) {
        const ui_krn_rect asked =
            area != nullptr ? *area : ui_krn_rect{whole.x, whole.y, whole.width, whole.height};
        // The background is limited to the overlap of the asked area and the inside of the frame.
        // Asked 0, 0, 50, 50 with inner 4, 24, 192, 72 gives left 4, top 24, right 50, bottom 50,
        // so 46 by 26. Areas that don't meet give a size of 0 or less, which the test below
        // rejects.
        const int32_t left = std::max(asked.x, inner.x);
        const int32_t top = std::max(asked.y, inner.y);
        const int32_t right = std::min(asked.x + asked.width, inner.x + inner.width);
        const int32_t bottom = std::min(asked.y + asked.height, inner.y + inner.height);
        const ui_krn_rect under{left, top, right - left, bottom - top};
        if (under.width > 0 && under.height > 0) {
            if (_ui_dialog_is_docked(dialog) == 1) {
                _ui_krn_parent_draw_background(dialog, &under, region, offset, paint);
            } else if (_ui_dialog_super().draw_background != nullptr) {
                _ui_dialog_super().draw_background(dialog, child, &under, region, offset, paint);
            }
        }
    }
    // Drawn after the background so that it lies on top. Its result is the function's result.
    const int result = _ui_dialog_draw_frame(dialog, gc, &whole, &inner, paints_whole);
    if (saved != 0) {
        // Going back to the saved level removes the clip set above, so the caller's context is as
        // it was.
        plat::win::RestoreDC(gc->dc, saved);
    }
    return result;
}

// The dialog and its shown children drawn into one context (snapshots and prints).
int dialog_draw_foreground(DBHandle dialog, void* target, void* paint) {
    ui_krn_rect area{};
    uiGC* gc = nullptr;
    if (!_ui_krn_foreground_args(target, paint, &area, &gc)) {
        return -1;
    }
    // The area's corner is the dialog's origin in the target context, for the background as well
    // as for the children below.
    const ui_krn_point origin{area.x, area.y};
    dialog_draw_background(dialog, DB_NULL_HANDLE, &area, nullptr, &origin, gc);
    DBHandle* children = nullptr;
    const int count = _ui_krn_build_child_list(dialog, &children);
    int result = 0;
    for (int i = 0; i < count && children != nullptr; ++i) {
        const DBHandle child = children[i];
        // A child without a Visible attribute is drawn; only one that has it at 0 is skipped.
        if (_ui_krn_has_attr(child, uiattr::kVisible) == 1 && dialog::Int(child, uiattr::kVisible) == 0) {
            continue;
        }
        // Children's positions are relative to the dialog: with the area at x 10, a child whose
        // k_X is 5 is drawn at 15.
        ui_krn_rect at{area.x + dialog::Int(child, uiattr::k_X), area.y + dialog::Int(child, uiattr::k_Y),
                       dialog::Int(child, uiattr::k_Width), dialog::Int(child, uiattr::k_Height)};
        if (_ui_krn_draw_foreground(child, &at, gc) != 0) {
            // One child that fails doesn't stop the rest; the failure only shows in the final
            // result.
            result = -1;
        }
    }
    // The list was built for this call and is freed here, whatever the children returned.
    if (children != nullptr) {
        freemem(children);
    }
    return result;
}

int _ui_dialog_system_decor(DBHandle dialog) {
    // The frame the system draws around the client area, as the window was made with it; the window
    // places its client area at the dialog's position, so there is no client offset.
    int32_t decor[4] = {0, 0, 0, 0};
    const uiNativeWindow* window = WindowOf(dialog);
    // For other dialogs the zeros above are written, so widths from an earlier system frame don't
    // linger.
    if (_ui_dialog_is_top_level(dialog) == 1 && dialog::Int(dialog, uiattr::kSystemFrame) != 0 &&
        window != nullptr) {
        decor[0] = window->inset_left;
        decor[1] = window->inset_top;
        decor[2] = window->inset_right;
        decor[3] = window->inset_bottom;
    }
    dialog::Set(dialog, uiattr::k_LeftDecorDim, decor[0]);
    dialog::Set(dialog, uiattr::k_TopDecorDim, decor[1]);
    dialog::Set(dialog, uiattr::k_RightDecorDim, decor[2]);
    dialog::Set(dialog, uiattr::k_BottomDecorDim, decor[3]);
    dialog::Set(dialog, dialog::k_DialogXOffset, 0);
    dialog::Set(dialog, dialog::k_DialogYOffset, 0);
    return 0;
}

// Returns the resize zone under the pointer, or -1 when there is none, which the event filter
// stores as the event's direction. The cursor is changed along the way.
int _ui_dialog_frame_cursor(const uiEvent* event) {
    const DBHandle dialog = DialogOf(event->window);
    DialogView* view = MainView(dialog);
    if (view == nullptr) {
        return -1;
    }
    const bool can_input = _ui_comp_can_get_input(dialog) == 1 || Playing();
    const char* cursor = nullptr;
    // A dialog that can't take input gets zone 0, so no sizing cursor appears and one already
    // showing is taken off.
    const int zone = can_input ? _ui_dialog_resize_hit(dialog, event->x, event->y, &cursor) : 0;
    // Zone 5 is the middle of the keypad and has no edge to drag, so it counts as none.
    const int shown = zone == 5 ? 0 : zone;
    if (shown != view->zone) {
        view->zone = shown;
        // Back inside the edges the dialog's own Cursor attribute applies again.
        _ui_view_set_cursor(view, shown != 0 ? cursor : dialog::Text(dialog, uiattr::kCursor));
        _ui_view_update_cursor(view);
    }
    return shown != 0 ? shown : -1;
}

// Returns 1 when the whole view was marked for repainting and 0 when the background doesn't call
// for it.
int _ui_dialog_update_transparency(DBHandle dialog) {
    DialogView* view = MainView(dialog);
    if (view == nullptr) {
        return 0;
    }
    // A background that is not flat stretches with the window: all of it is painted again.
    const int32_t own = dialog::Int(dialog, uiattr::k_StylePartID);
    // -1 means no part was chosen, and 193 stands in as the default.
    const int part = own == -1 ? 193 : own;
    const int style = dialog::Int(dialog, uiattr::k_StyleID);
    const int state = dialog::Int(dialog, uiattr::k_OverlayPlane) != 0 ? 7 : 0;
    if (_ui_style_has_part(style, part, state) == 1 && _ui_style_part_is_flat(style, part, state) != 1) {
        _ui_view_redraw(view);
        return 1;
    }
    return 0;
}

// Returns 1 when the activating press may go on and 0 when the event filter should swallow it. It
// also notes whether a SELECT is owed, so call it once per press.
int _ui_dialog_first_mouse(DBHandle dialog, const uiEvent* event) {
    if (_ui_comp_can_get_input(dialog) != 1 && !Playing()) {
        return 0;
    }
    const int32_t accept = dialog::Int(dialog, uiattr::kAcceptFirstMouse);
    // Buttons other than the first follow AcceptFirstMouse alone and leave the SELECT flags as
    // they are.
    if (event->type != UI_EVENT_BUTTON1_PRESS) {
        return accept != 0 ? 1 : 0;
    }
    const uiView* target = _ui_view_event_target(event);
    // A press on no view, or on a view without a component, counts as a press on the dialog
    // itself.
    const DBHandle under = target != nullptr && target->component != DB_NULL_HANDLE ? target->component : dialog;
    bool frame_press = under == dialog;
    if (!frame_press && _ui_krn_has_attr(under, uiattr::kSystemFunction) == 1) {
        // The part's code without the maximized and inactive bits: an inactive dialog's parts carry one.
        const int32_t function = dialog::Int(under, uiattr::kSystemFunction) & ~(UI_PART_MAXIMIZED_BIT | UI_PART_INACTIVE_BIT);
        // Codes 1 to 12 except 8 count as frame parts, provided the component can take input. A
        // close button, code 4, that carries the inactive bit is masked back to 4 and counts.
        frame_press = function >= 1 && function <= 12 && function != 8 && _ui_comp_can_get_input(under) == 1;
    }
    // A press on the frame owes a SELECT for later; a press elsewhere clears one left from before.
    // With AcceptFirstMouse set, nothing is noted.
    if (accept == 0) {
        dialog::Set(dialog, dialog::k_DelayedSelect, frame_press ? 1 : 0);
        dialog::Set(dialog, dialog::k_IssuedSelect, 0);
    }
    // With AcceptFirstMouse 0, a press on an ordinary component gives 0 and serves only to
    // activate the dialog. A press on the frame still gives 1, so the same press can start a move
    // or work a frame button.
    return accept != 0 || frame_press ? 1 : 0;
}

// Runs later from the main thread's callbacks. The data is the dialog's handle and not a pointer
// to it, so a dialog destroyed in the meantime is caught by the validity test.
int _ui_dialog_delayed_select(void* data, void*) {
    const DBHandle dialog = DBHandle(uintptr_t(data));
    if (db_key_is_valid(dialog) == 0) {
        return 0;
    }
    dialog::Set(dialog, dialog::k_RegisteredSelect, 0);
    // Set before the action runs, so that a release or a move ending inside its callback doesn't
    // queue another SELECT.
    dialog::Set(dialog, dialog::k_IssuedSelect, 1);
    Run(dialog, UI_SELECT_ACTION, 0);
    return 0;
}

void _ui_dialog_issue_delayed_select(DBHandle dialog) {
    // Three conditions hold it back: nothing owed, already delivered, or already queued. A button
    // release and the end of a move can both ask after one press, and only the first queues the
    // callback.
    if (dialog::Int(dialog, dialog::k_DelayedSelect) == 0 || dialog::Int(dialog, dialog::k_IssuedSelect) != 0 ||
        dialog::Int(dialog, dialog::k_RegisteredSelect) != 0) {
        return;
    }
    dialog::Set(dialog, dialog::k_RegisteredSelect, 1);
    _main_thread_add_callback(_ui_dialog_delayed_select, reinterpret_cast<void*>(uintptr_t(dialog)), nullptr);
}

void _ui_dialog_cancel_delayed_select(DBHandle dialog) {
    if (dialog::Int(dialog, dialog::k_RegisteredSelect) != 0) {
        // The function and data must match those used when adding, since they identify the entry.
        _main_thread_remove_callback(_ui_dialog_delayed_select, reinterpret_cast<void*>(uintptr_t(dialog)),
                                     nullptr);
        // Only the queue mark is cleared. The SELECT stays owed, and a later issue call can queue
        // it again.
        dialog::Set(dialog, dialog::k_RegisteredSelect, 0);
    }
}

// Still 1 while the callback is queued, because k_IssuedSelect is set only when it runs.
int _ui_dialog_select_owed(DBHandle dialog) {
    return dialog::Int(dialog, dialog::k_DelayedSelect) != 0 && dialog::Int(dialog, dialog::k_IssuedSelect) == 0
               ? 1
               : 0;
}

namespace {

// The named image when it loads, else none.
DBHandle LoadedImage(const char* name, int search_id) {
    // _ui_image_load gives 0 on success. A null name, as ClassText may return, and an empty one
    // count as no image without trying to load.
    if (name == nullptr || *name == '\0' || _ui_image_load(name, search_id) != 0) {
        return DB_NULL_HANDLE;
    }
    return _ui_image_find(name);
}

// The first image of the attribute that loads along the dialog and its _Parent chain; a dialog met
// twice ends the walk.
DBHandle ChainImage(DBHandle dialog, int attribute) {
    std::vector<DBHandle> seen;
    for (DBHandle at = dialog; at != DB_NULL_HANDLE && db_key_is_valid(at) != 0;
         at = DBHandle(dialog::Int(at, uiattr::k_Parent))) {
        // The loop is reported and the walk ends without an image; without this test it would go
        // round forever.
        if (std::find(seen.begin(), seen.end(), at) != seen.end()) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: Loop in parent list for dialog '%s' at '%s'", "_ui_dialog_get_icons",
                          _ui_dialog_name(dialog), _ui_dialog_name(at));
            break;
        }
        seen.push_back(at);
        if (_ui_krn_has_attr(at, attribute) == 1) {
            // A name that doesn't load isn't an error: the walk goes on to the parent. Each name
            // is looked up with the search id of the dialog that carries it.
            if (const DBHandle image = LoadedImage(dialog::Text(at, attribute), _ui_krn_get_search_id(at));
                image != DB_NULL_HANDLE) {
                return image;
            }
        }
    }
    return DB_NULL_HANDLE;
}

const char* ClassText(int attribute) {
    const DBHandle klass = _ui_krn_get_class_by_id(UI_CLASS_DIALOG);
    // Null covers both a missing class and a class without the attribute, and LoadedImage accepts
    // it.
    return klass != DB_NULL_HANDLE && _ui_krn_has_attr(klass, attribute) == 1 ? dialog::Text(klass, attribute)
                                                                              : nullptr;
}

} // namespace

void _ui_dialog_get_icons(DBHandle dialog, DBHandle* large, DBHandle* small) {
    const int search_id = _ui_krn_get_search_id(dialog);
    *large = ChainImage(dialog, uiattr::kBitmap);
    // The large icon is tried in order: the dialog and its parents, the dialog class's default,
    // then the built-in logo. It can still be null if none of them loads.
    if (*large == DB_NULL_HANDLE) {
        *large = LoadedImage(ClassText(uiattr::kBitmap), search_id);
    }
    if (*large == DB_NULL_HANDLE) {
        *large = LoadedImage("Ulmar logo image", search_id);
    }
    *small = ChainImage(dialog, uiattr::kTitleBarImage);
    if (*small == DB_NULL_HANDLE && *large != DB_NULL_HANDLE) {
        // The built-in large images have small partners.
        static const char* const kPartners[][2] = {{"Ulmar logo image", "Ulmar small logo image"},
                                                   {"UI error image", "UI small error image"},
                                                   {"UI warning image", "UI small warning image"},
                                                   {"UI info image", "UI small info image"},
                                                   {"UI question image", "UI small question image"}};
        for (const auto& pair : kPartners) {
            // Compares handles, so a partner is used only when the large icon is that very
            // built-in image. A dialog whose Bitmap is "UI error image" and that has no title bar
            // image gets "UI small error image".
            if (_ui_image_find(pair[0]) == *large) {
                *small = LoadedImage(pair[1], search_id);
                // Stops at the match even if the partner didn't load; the class's title bar image
                // below then gets its turn.
                break;
            }
        }
    }
    // The class default comes after the partner here, so a small icon that belongs to the chosen
    // large one is preferred to a general one.
    if (*small == DB_NULL_HANDLE) {
        *small = LoadedImage(ClassText(uiattr::kTitleBarImage), search_id);
    }
}
