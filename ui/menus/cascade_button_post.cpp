// The CascadeButton's menu: selecting and deselecting with the show and hide timers, posting it beside
// or below the button within the work area, closing and unposting it, the keys a cascade button
// takes in and outside menus, and the press, release and hover steps its view drives.
#include "ui/menus/detail/cascade_button.h"

#include "platform/win/types.h"
#include "ui/events/desktop/delay.h"
#include "ui/events/desktop_services.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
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
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/native/routing.h"
#include "ui/kernel/global_flags.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menu_actions.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/timers.h"
#include "ui/menus/context_menu.h"
#include "ui/menus/detail/menu_pane.h"
#include "ui/menus/detail/push_button.h"
#include "ui/native/drag_drop.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace cascade_button {
namespace {

// Operation numbers handed to _ui_krn_do_operation_v. The arguments that follow the number differ
// from operation to operation, so a call must be written to match the other calls with the same
// number. A result of -1 is treated as failure wherever the result is looked at.
enum : int32_t {
    kMenuItemSelectOp = 2014,
    kMenuItemActivateOp = 2015,
    kMenuItemKeyOp = 2016,
    kMenuPointerTrackOp = 2023,
    kMenuCloseOp = 2025,
    kMoveCursorOp = 2185,
};
// Key kinds, found in bits 16 to 23 of a key word and read with (key >> 16) & 0xFF. The low 16
// bits hold the character and the top byte holds modifier bits. Key builds such a word itself:
// kKeyRight << 16 is 0x50000, which reads back as kind 5.
enum : uint32_t { kKeyEscape = 1, kKeyLeft = 4, kKeyRight = 5, kKeyUp = 6, kKeyDown = 7, kKeyReturn = 13 };
constexpr int kMenuPart = 161;
constexpr int kMenuShowDelayAttr = 4008;
constexpr int32_t kUnset = -32768;

// The module's state: every cascade button of the process shares it, on the main thread only.
struct ModuleState {
    // The last press as a pair with press_time, compared by DoubleClick. A press_time of 0 means
    // there is no press to compare with, whatever handle is stored here.
    DBHandle last_pressed = DB_NULL_HANDLE;
    uint32_t press_time = 0;
    // Set when a press completes a double click and consumed later by Release or CloseEvent, which
    // raise the action. Move clears it once the pointer has left or a drag has begun.
    bool double_click = false;
    // The component a drag may start from. While a menu is open this can be the component under
    // the pointer instead of the button, because GrabbedPress arms what was pressed.
    DBHandle drag_armed = DB_NULL_HANDLE;
    // The button, or other component, that Move last opened by hovering. Remembering it keeps
    // repeated moves over the same target from opening it again and tells ForgetHoverOpened what
    // to deselect.
    DBHandle hover_opened = DB_NULL_HANDLE;
    // The timer, button and menu of the one pending post belong together: KillShowTimer clears all
    // three. A non-null timer is the test for a pending post, so the handles mean something only
    // while it is set.
    void* show_timer = nullptr;
    DBHandle show_button = DB_NULL_HANDLE;
    DBHandle show_menu = DB_NULL_HANDLE;
    // The one pending close. As there is a single slot for the process, a second button that wants
    // to wait must first have the earlier close carried out; MenuSelect does that through
    // CloseWaitingNow.
    void* hide_timer = nullptr;
    DBHandle hide_button = DB_NULL_HANDLE;
};
ModuleState state;

// True during trail playback or while a modal hook is active. Selections then act without the
// timers, and the select and collapse actions are not raised.
bool Quiet() {
    return _ui_trail_playback_active() != 0 || _ui_modal_hook_active() != 0;
}

// The pointer is cleared even when the kill fails. The rest of the code reads null as "nothing
// pending", so a stale value would block later timers from being started.
void KillTimer(void** timer) {
    if (*timer != nullptr && _ui_timer_kill(*timer) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "cascadebtn_timer_kill - error killing timer");
    }
    *timer = nullptr;
}

void KillShowTimer() {
    KillTimer(&state.show_timer);
    state.show_button = DB_NULL_HANDLE;
    state.show_menu = DB_NULL_HANDLE;
}

void KillHideTimer() {
    KillTimer(&state.hide_timer);
    state.hide_button = DB_NULL_HANDLE;
}

// A close that waits for its delay happens now.
int CloseWaitingNow(DBHandle except) {
    if (state.hide_timer == nullptr) {
        return 0;
    }
    // The handle is copied first because KillHideTimer clears it. The timer goes before Close
    // runs, so anything Close sets off finds no pending close.
    const DBHandle waiting = state.hide_button;
    KillHideTimer();
    // For the excepted button only the wait is cancelled and its menu stays up. A button destroyed
    // during the wait is passed over and counts as success.
    if (waiting != except && Valid(waiting)) {
        return Close(waiting, 0) == -1 ? -1 : 0;
    }
    return 0;
}

// Runs when the show delay expires. The handles are copied and the timer state is cleared before
// posting, so the timer fires once and PostMenu starts with no post pending. Both handles are
// checked again because either component may have been destroyed during the delay. Failures are
// logged and the result stays 0.
int TimerPostMenu(void*, void*) {
    static const char* const kName = "cascadebtn_timer_post_menu";
    const DBHandle button = state.show_button;
    const DBHandle menu = state.show_menu;
    KillShowTimer();
    if (!Valid(button)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - no CascadeButton to post a menu from", kName);
    } else if (!Valid(menu)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - no Menu to post from CascadeButton <%s>", kName, Path(button));
    } else if (PostMenu(button, menu) == -1) {
        // Path is called twice for one message. Keeping the first result in a string means it does
        // not depend on that text outliving the second call.
        const std::string menu_name = Path(menu);
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error posting Menu <%s> off CascadeButton <%s> after timer expiry", kName,
                      menu_name.c_str(), Path(button));
    }
    return 0;
}

// The counterpart of TimerPostMenu for the hide delay. It closes with notify 0, so
// UI_CLOSE_NOTIFY_ACTION is not raised and callbacks get no chance to keep the menu open.
int TimerCloseMenu(void*, void*) {
    static const char* const kName = "cascadebtn_timer_close_menu";
    const DBHandle button = state.hide_button;
    KillHideTimer();
    if (!Valid(button)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - no CascadeButton to close a menu from", kName);
    } else if (Close(button, 0) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error closing CascadeButton <%s> after timer expire", kName,
                      Path(button));
    }
    return 0;
}

// The toolkit's global menu show delay.
int Delay() {
    // A failed inquiry gives 0, which MenuSelect takes as "act at once", so a missing setting
    // never leaves a menu waiting on a timer.
    int delay = 0;
    return _ui_krn_global_inquire(kMenuShowDelayAttr, &delay, 0) == 0 ? delay : 0;
}

// Finds the work area of the monitor that holds the rectangle. The area is zeroed beforehand, so
// callers can recognise a failed look-up by a width or height of 0 and then skip clamping.
bool WorkArea(DBHandle button, const ui_monitor_rect& rect, ui_monitor_rect* area) {
    ui_monitor_rect monitor{};
    *area = ui_monitor_rect{};
    _ui_get_comp_screen_rect(DB_NULL_HANDLE, &rect, &monitor, area, nullptr, nullptr);
    (void)button;
    return area->width > 0 && area->height > 0;
}

// Moves the span into [start, start + size).
int Clamp(int at, int length, int start, int size) {
    // The near edge is tested first. With a range of 0 to 1000, a span of 200 at 900 would end at
    // 1100 and is moved to 800; at -50 it is moved to 0. The span is expected to fit in the range:
    // a length of 1200 at 0 gives -200.
    if (at < start) {
        return start;
    }
    if (at + length >= start + size) {
        return start + size - length;
    }
    return at;
}

bool OpensSideways(DBHandle button) {
    // Middle left and middle right are sideways whatever the orientation, top middle and bottom
    // middle are not. For the remaining directions, such as the corners, kOrientation decides,
    // with 0 meaning sideways.
    const int32_t direction = Int(button, uiattr::kCascadeDirection);
    return direction == kMiddleLeft || direction == kMiddleRight ||
           (direction != kTopMiddle && direction != kBottomMiddle && Int(button, uiattr::kOrientation) == 0);
}

int Direction(DBHandle button) {
    // Directions are laid out in three columns and rows: 1, 4 and 7 open to the left and 3, 6 and
    // 9 to the right, or, for a drop-down, 1 to 3 above and 7 to 9 below. Middle-middle leaves the
    // choice to the system's drop alignment, where 1 gives 7 and anything else gives 9.
    const int32_t direction = Int(button, uiattr::kCascadeDirection);
    if (direction == kMiddleMiddle) {
        return _ui_get_menu_drop_alignment() == 1 ? 7 : 9;
    }
    return direction;
}

bool HasFocus(DBHandle button) {
    // Asks the button's dialog which component it records as focused. A button without a dialog
    // parent has no focus by this test.
    const DBHandle dialog = _ui_krn_get_dialog_parent(button);
    return dialog != DB_NULL_HANDLE && _ui_krn_get_focus(dialog) == button;
}

// Whether the button lies within the top active menu (or no menu is active).
bool OnActiveChain(DBHandle button) {
    const DBHandle top = _ui_active_menu_top();
    if (top == DB_NULL_HANDLE) {
        return true;
    }
    // A button on another device than the top menu can still belong to it when the menu is its
    // popup ancestor. Otherwise it is outside the chain, and PostMenu quietly declines to post
    // from it.
    if (_ui_krn_get_device(top) != _ui_krn_get_device(button) &&
        _ui_krn_get_popup_ancestor(button) != top) {
        return false;
    }
    for (DBHandle at = button; at != DB_NULL_HANDLE && Valid(at); at = db_parent_key(at)) {
        if (at == top) {
            return true;
        }
        // The button's own device ends the walk: once it is passed without meeting the top menu,
        // the button is not inside that menu.
        if (at == _ui_krn_get_device(button)) {
            break;
        }
    }
    return false;
}

// The order test on the times keeps the unsigned subtraction from wrapping when the clock has gone
// back. With a last press at 1000, a press at 1300 and a double-click time of 500, the difference
// of 300 counts as a double click.
bool DoubleClick(DBHandle button, uint32_t time) {
    return state.last_pressed == button && state.press_time != 0 && time >= state.press_time &&
           time - state.press_time < uint32_t(_ui_get_double_click_time());
}

// A press: a double click when close enough to the last one on this button, else the new record.
bool NotePress(DBHandle button, uint32_t time, bool allowed) {
    // Without a double-click action on the button, a quick second press is an ordinary press. When
    // it does count, press_time is set to 0, so a third quick press begins a new pair instead of
    // making another double click.
    if (allowed && DoubleClick(button, time) && _ui_krn_action_is_set(button, UI_LBUTTON_DBLCLK_ACTION) == 1) {
        state.double_click = true;
        state.press_time = 0;
        return true;
    }
    state.double_click = false;
    state.last_pressed = button;
    state.press_time = time;
    return false;
}


int Forward(DBHandle menu, uint32_t key, int* answer) {
    *answer = 0;
    // The result reports whether the operation ran, with -1 for failure. What the menu made of the
    // key comes back separately in *answer, which is zeroed first so that it is defined after a
    // failure too.
    return _ui_krn_do_operation_v(menu, kMenuItemKeyOp, int(key), answer);
}

} // namespace

bool InMainPart(DBHandle button, int x, int y) {
    const int32_t arrow = Int(button, k_CascadeArrowSize);
    if (!Split(button)) {
        return false;
    }
    // The size of the live view is preferred, and the attributes serve while there is no view.
    push_button::View* view = push_button::ViewOf(button);
    const int width = view != nullptr ? view->width : Int(button, uiattr::k_Width);
    const int height = view != nullptr ? view->height : Int(button, uiattr::k_Height);
    const int32_t alignment = Int(button, uiattr::kLabelAlignment);
    // The arrow strip lies at the bottom when the label is at the top or bottom, else at the
    // right. Only that axis is tested, so callers check the other one themselves. With a width of
    // 100 and an arrow of 16, x from 0 to 83 is the main part. Negative values, such as the -1
    // that Move passes, are outside it.
    if (alignment == kTop || alignment == kBottom) {
        return y >= 0 && y < height - arrow;
    }
    return x >= 0 && x < width - arrow;
}

// --- shared helpers

int Int(DBHandle button, int attribute) {
    return _ui_attr_retrieve_int(button, attribute);
}

void Set(DBHandle button, int attribute, intptr_t value) {
    _ui_attr_modify(button, attribute, value, 0);
}

const char* Path(DBHandle button) {
    return _ui_msg_component_path(button);
}

bool Valid(DBHandle component) {
    return component != DB_NULL_HANDLE && db_key_is_valid(component) != 0;
}

DBHandle Menu(DBHandle button) {
    // The attribute holds a handle as an integer. A handle whose menu has been destroyed is turned
    // into the null handle here, so callers need only one test.
    const auto menu = DBHandle(uint32_t(Int(button, uiattr::k_ChildMenuID)));
    return Valid(menu) ? menu : DB_NULL_HANDLE;
}

// Being managed is not enough. PostMenu makes the posting button the menu's parent, so the parent
// test tells whether the menu is up from this button or from another one that uses the same menu.
bool PostedFrom(DBHandle button) {
    const DBHandle menu = Menu(button);
    return menu != DB_NULL_HANDLE && _ui_krn_is_managed(menu) == 1 && _ui_krn_logical_parent(menu) == button;
}

bool InMenu(DBHandle button) {
    DBHandle at = button;
    const DBHandle parent = db_parent_key(button);
    // A button inside a drawing area is judged by that drawing area, since that is the component
    // which may itself stand in a menu.
    if (parent != DB_NULL_HANDLE && (_ui_krn_get_class_id(parent) & UI_CLASS_ID_MASK) == UI_CLASS_DRAWING_AREA) {
        at = parent;
    }
    return push_button::InMenu(at);
}

bool Realized(DBHandle button) {
    return push_button::ViewOf(button) != nullptr;
}

// A split button has a main part that activates and an arrow part that opens the menu. It needs
// kAllowActivate and an arrow size that is not negative; a size of 0 still counts as split.
bool Split(DBHandle button) {
    return Int(button, uiattr::kAllowActivate) != 0 && Int(button, k_CascadeArrowSize) >= 0;
}

int MenuSensitivity(DBHandle button) {
    // A button that activates has a separate sensitivity for its menu part, used when it is 0 or
    // 1; any other value falls back to kSensitive. With kAllowActivate 1, kCascadeSensitive 0 and
    // kSensitive 1 the main part works and the menu does not. A result of 0 is finally replaced by
    // k_CascadeForceOpen, which can open the menu of a disabled button.
    const int32_t cascade = Int(button, uiattr::kCascadeSensitive);
    const int value = Int(button, uiattr::kAllowActivate) != 0 && (cascade == 0 || cascade == 1)
                          ? cascade
                          : Int(button, uiattr::kSensitive);
    return value != 0 ? value : Int(button, k_CascadeForceOpen);
}

bool ScreenRect(DBHandle button, int* x, int* y, int* width, int* height) {
    return _ui_view_screen_rect(push_button::ViewOf(button), x, y, width, height);
}

bool ShowTimerFor(DBHandle button) {
    return state.show_timer != nullptr && state.show_button == button;
}

// Cancels the pending close when it belongs to this button. Another button's close keeps running.
void KeepPosted(DBHandle button) {
    if (state.hide_timer != nullptr && state.hide_button == button) {
        KillHideTimer();
    }
}

// Drops what the module state and the queue watch still hold of the button. Clearing the timers
// also clears show_menu, so no callback fires later for this button.
void Forget(DBHandle button) {
    if (state.show_button == button) {
        KillShowTimer();
    }
    if (state.hide_button == button) {
        KillHideTimer();
    }
    WatchQueue(button, 0);
    for (DBHandle* held : {&state.last_pressed, &state.drag_armed, &state.hover_opened}) {
        if (*held == button) {
            *held = DB_NULL_HANDLE;
        }
    }
}

// --- selection and posting

int MenuSelect(DBHandle button, int select, int* enabled, int x, int y, int use_point, int delay) {
    // Select 1 takes the selection and may post the menu, 0 gives it up and may close it. A y of
    // -1 marks a keyboard selection, which highlights without posting. A delay of 0 skips the
    // timers. A failure is remembered as -1 but the highlight is still updated, so the look
    // follows the selection.
    int status = 0;
    const DBHandle menu = Menu(button);
    const bool activates = Int(button, uiattr::kAllowActivate) != 0;
    if (activates && use_point != 0 && Int(button, uiattr::kSensitive) != 0) {
        const int32_t arrow = Int(button, k_CascadeArrowSize);
        Set(button, k_CascadeButtonPressed, x >= 0 && x < arrow ? 1 : 0);
    }
    const bool pressed = Int(button, k_CascadeButtonPressed) != 0;
    // While the main part is held down the menu is left alone; only the highlight below follows
    // the selection.
    if (MenuSensitivity(button) != 0 && !pressed) {
        if (menu != DB_NULL_HANDLE) {
            int accepted = 0;
            if (_ui_krn_do_operation_v(menu, kMenuItemSelectOp, 0, &accepted, -1, -1, 0) == -1) {
                status = -1;
            }
        }
        // A menu show delay of 0 (or less) is no delay: the timers cannot run for no time.
        const bool now = Int(button, k_CascadeAnimated) == 0 || delay == 0 || Quiet() || Delay() <= 0;
        // Deselecting while this button's post is still pending just cancels the post, as there is
        // no menu to close yet. While another button's post is pending, a menu that is already up
        // is not touched here.
        if (select == 0) {
            if (state.show_timer != nullptr) {
                if (state.show_button == button) {
                    KillShowTimer();
                }
            } else if (PostedFrom(button)) {
                // The hide timer has one slot. A different button's waiting close is carried out
                // now so that the slot becomes free for this one.
                if (state.hide_timer != nullptr && state.hide_button != button && Valid(state.hide_button)) {
                    CloseWaitingNow(button);
                }
                if (now) {
                    // k_CascadeAnimated at 0 asks for one step without delay. It is put back to 1
                    // here, and in PostMenu, so later selections use the timers again.
                    Set(button, k_CascadeAnimated, 1);
                    Close(button, 0);
                } else if (state.hide_timer == nullptr) {
                    state.hide_timer = _ui_timer_add(Delay(), TimerCloseMenu, nullptr, nullptr);
                    state.hide_button = button;
                    if (state.hide_timer == nullptr) {
                        status = -1;
                    }
                }
            }
        } else if (y == -1) {
            // A keyboard selection only highlights; inside a gallery popup not even that.
            if (!PostedFrom(button) && _ui_krn_in_popup(button) == 1 && !InMenu(button)) {
                select = 0;
            }
        } else {
            // The menu is already up, so the selection only has to cancel a close that may be
            // waiting, as when the pointer leaves and returns within the delay.
            if (PostedFrom(button)) {
                KeepPosted(button);
            } else if (menu != DB_NULL_HANDLE && now) {
                if (PostMenu(button, menu) == -1) {
                    status = -1;
                }
            } else if (menu != DB_NULL_HANDLE && state.show_timer == nullptr) {
                state.show_timer = _ui_timer_add(Delay(), TimerPostMenu, nullptr, nullptr);
                state.show_button = button;
                state.show_menu = menu;
                if (state.show_timer == nullptr) {
                    status = -1;
                }
            }
        }
    }
    // The highlight is modified only when it really changes, so a repeated selection does not run
    // the class's modify step again. The comparison uses select as adjusted above, so a selection
    // refused inside a popup also takes an existing highlight away.
    if (Int(button, uiattr::kAutoHighlight) != 0 && (select != 0) != (Int(button, uiattr::k_Highlight) != 0)) {
        if (_ui_krn_class_modify(button, uiattr::k_Highlight, intptr_t(select != 0), 0) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error modifying UI_highlight_Attr of CascadeButton: %s",
                          "cascadebtn_menu_select", Path(button));
            status = -1;
        }
    }
    // For a button that activates and a call that supplied a point, the caller learns the
    // sensitivity of the button itself; otherwise that of the menu part.
    if (enabled != nullptr) {
        *enabled = activates && use_point != 0 ? Int(button, uiattr::kSensitive) : MenuSensitivity(button);
    }
    return status;
}

// Takes the menu's size in rect[2] and rect[3] and fills in its screen position in rect[0] and
// rect[1]. The preferred direction is tried first, then the opposite side if that one fits, and at
// last the position is clamped into the work area. An unrealized button leaves the position at 0,
// 0.
int PlaceMenu(DBHandle button, DBHandle menu, int animate, int rect[4]) {
    const int mw = rect[2];
    const int mh = rect[3];
    int bx = 0;
    int by = 0;
    int bw = 0;
    int bh = 0;
    rect[0] = rect[1] = 0;
    if (!ScreenRect(button, &bx, &by, &bw, &bh)) {
        return 0;
    }
    ui_monitor_rect area{};
    WorkArea(button, ui_monitor_rect{bx, by, bw, bh}, &area);
    const int sx = area.x;
    const int sy = area.y;
    const int sw = area.width;
    const int sh = area.height;
    const int direction = Direction(button);
    int x = 0;
    int y = 0;
    int side = 0;
    const bool menu_like = InMenu(button) || (_ui_krn_in_popup(button) == 1);
    if (menu_like || OpensSideways(button)) {
        int32_t m[4] = {0, 0, 0, 0};
        if (menu_like) {
            // Inside menus and popups the new menu overlaps the button by the style's margins.
            // Other sideways menus keep margins of 0 and stand edge to edge with the button.
            _ui_style_get_margins(Int(menu, uiattr::k_StyleID), kMenuPart, m);
        }
        const int left = m[0];
        const int top = m[1];
        const int right = m[2];
        const int bottom = m[3];
        // With a button at x 100, 80 wide, a left margin of 3 and a menu 120 wide, opening to the
        // right puts the menu at 177. Opening to the left with a right margin of 3 puts it at 100
        // + 3 - 120 = -17. The side, 4 for left and 6 for right, is kept for the opening effect.
        switch (direction) {
        case 1: x = bx + right - mw; y = by + bh + bottom - mh; side = 4; break;
        case 3: x = bx + bw - left; y = by + bh + bottom - mh; side = 6; break;
        case 4: x = bx + right - mw; y = by + (bh - mh) / 2; side = 4; break;
        case 6: x = bx + bw - left; y = by + (bh - mh) / 2; side = 6; break;
        case 7: x = bx + right - mw; y = by - top; side = 4; break;
        default: x = bx + bw - left; y = by - top; side = direction == 0 ? 0 : 6; break;
        }
        // The menu changes sides only when the other side has room, else the clamp below decides.
        // In a work area from 0 to 1000, with a button at 900, 80 wide, no margins and a menu 120
        // wide, x is 980 and would end at 1100, so it becomes 900 - 120 = 780. A side of 0 stays
        // 0.
        if (x < sx && bx + bw - left + mw < sx + sw) {
            x = bx + bw - left;
            side = side != 0 ? 6 : 0;
        } else if (x + mw >= sx + sw && bx + right - mw >= sx) {
            x = bx + right - mw;
            side = side != 0 ? 4 : 0;
        }
        // Vertically the menu is lined up with the button's other edge when it would leave the
        // area: hanging from the top edge or standing on the bottom edge, whichever fits.
        if (y < sy && by - top + mh < sy + sh) {
            y = by - top;
        } else if (y + mh >= sy + sh && by + bh + bottom - mh >= sy) {
            y = by + bh + bottom - mh;
        }
    } else {
        // A drop-down keeps an edge or the centre in line with the button: 1 and 7 line up the
        // right edges, 2 and 8 the centres, 3 and 9 the left edges. Side 2 means above the button
        // and 8 below.
        switch (direction) {
        case 1: x = bx + bw - mw; y = by - mh; side = 2; break;
        case 2: x = bx + (bw - mw) / 2; y = by - mh; side = 2; break;
        case 3: x = bx; y = by - mh; side = 2; break;
        case 7: x = bx + bw - mw; y = by + bh; side = 8; break;
        case 8: x = bx + (bw - mw) / 2; y = by + bh; side = 8; break;
        default: x = bx; y = by + bh; side = direction == 0 ? 0 : 8; break;
        }
        if (x < sx && bx + mw < sx + sw) {
            x = bx;
        } else if (x + mw >= sx + sw && bx + bw - mw >= sx) {
            x = bx + bw - mw;
        }
        // Here the flip is vertical. With a button at y 700, 30 high, a menu 400 high and an area
        // from 0 to 768, the menu would run from 730 to 1130, so it goes above to 300 and the side
        // becomes 2.
        if (y < sy && by + bh + mh < sy + sh) {
            y = by + bh;
            side = side != 0 ? 8 : 0;
        } else if (y + mh >= sy + sh && by - mh >= sy) {
            y = by - mh;
            side = side != 0 ? 2 : 0;
        }
    }
    // The side reaches the menu only for an animated opening; 0 is stored for a post without
    // delay.
    Set(menu, uiattr::k_Resizing, animate != 0 ? side : 0);
    // With an empty work area there is nothing to clamp to, and doing so would push the menu to a
    // negative position.
    if (sw > 0 && sh > 0) {
        x = Clamp(x, mw, sx, sw);
        y = Clamp(y, mh, sy, sh);
    }
    rect[0] = x;
    rect[1] = y;
    return 0;
}

// The pane the button lies in stands in a ToolBar.
bool PopupInToolBar(DBHandle button) {
    const DBHandle popup = _ui_krn_get_popup_ancestor(button);
    const DBHandle parent = Valid(popup) ? db_parent_key(popup) : DB_NULL_HANDLE;
    return parent != DB_NULL_HANDLE && (_ui_krn_get_class_id(parent) & UI_CLASS_ID_MASK) == UI_CLASS_TOOL_BAR;
}

int PostMenu(DBHandle button, DBHandle menu) {
    int status = 0;
    // A menu still waiting to close goes first, so the old and the new one do not stay up together
    // and no hide timer fires into the new post.
    CloseWaitingNow(DB_NULL_HANDLE);
    // The flag is read before it is put back to 1, because it holds for a single post. It is used
    // up even when the post is declined just below.
    const int animate = Int(button, k_CascadeAnimated);
    Set(button, k_CascadeAnimated, 1);
    // Declining to post is no failure. A result of 0 therefore does not prove that the menu is up;
    // a caller that needs to know asks PostedFrom.
    if (!OnActiveChain(button)) {
        return 0;
    }
    int bx = 0;
    int by = 0;
    int bw = 0;
    int bh = 0;
    ui_monitor_rect area{};
    if (ScreenRect(button, &bx, &by, &bw, &bh)) {
        WorkArea(button, ui_monitor_rect{bx, by, bw, bh}, &area);
    }
    // The height limit, the unset position and the new parent are in place before the menu's width
    // and height are read further down, so the size used is the one that holds under this button.
    Set(menu, uiattr::k_MaxHeight, _ui_get_display_type() == UI_DISPLAY_NONE ? 0 : area.height);
    Set(menu, uiattr::k_X, kUnset);
    Set(menu, uiattr::k_Y, kUnset);
    if (_ui_krn_class_modify(menu, uiattr::k_Parent, intptr_t(button), 0) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error modifying UI_parent_Attr of menu: %s", "cascadebtn_post_menu",
                      Path(menu));
        status = -1;
    }
    int rect[4] = {0, 0, Int(menu, uiattr::k_Width), Int(menu, uiattr::k_Height)};
    // A menu without a size, for instance one with nothing to show, is not posted. The status from
    // the parent change is passed on.
    if (rect[2] <= 0 || rect[3] <= 0) {
        return status;
    }
    if (PlaceMenu(button, menu, animate, rect) == -1) {
        return -1;
    }
    if (area.width > 0 && area.height > 0) {
        rect[0] = Clamp(rect[0], rect[2], area.x, area.width);
        rect[1] = Clamp(rect[1], rect[3], area.y, area.height);
    }
    plat::win::Point mouse{0, 0};
    _ui_get_mouse_position(&mouse);
    // Notes whether the menu comes up under the pointer. Release turns the 1 into 2 when it is
    // called with -1, -1, and PostedRelease then swallows that one release, so the click that
    // opened the menu does not also choose the entry beneath it.
    const bool inside =
        mouse.x >= rect[0] && mouse.y >= rect[1] && mouse.x < rect[0] + rect[2] && mouse.y < rect[1] + rect[3];
    Set(button, k_CascadeStatus, inside ? 1 : 0);
    Set(button, uiattr::kAllowMouseWheel, 1);
    bool redraw = false;
    // The outermost button of a chain takes the grab. A button inside a menu does not, as the
    // chain already has a holder, except when its popup stands in a toolbar.
    if ((!InMenu(button) || PopupInToolBar(button)) && Realized(button)) {
        if (_ui_get_popup_autoclose() != 0) {
            SetGrab(button, 1);
        }
        redraw = true;
    }
    if (_ui_krn_resize(menu, rect[0], rect[1], rect[2], rect[3]) != 0) {
        return -1;
    }
    // The action is raised after the menu is up. Its failure is reported but does not take the
    // menu down again.
    if (!Quiet() && menu_pane::RaiseMenuAction(button, UI_SELECT_ACTION) != 0) {
        status = -1;
    }
    // A gallery posted at once from the focused button takes the keys.
    if (animate == 0 && menu_pane::IsGallery(menu) && HasFocus(button) && _ui_get_popup_autoclose() != 0) {
        _ui_krn_set_focus(menu);
    }
    if (redraw) {
        push_button::Redraw(button);
    }
    return status;
}

// Returns 1 when the close went through, 0 when the callbacks failed or dealt with it themselves,
// and -1 when unposting failed on the notifying path. A menu that was already closed is logged and
// also gives 1. With notify 0 no close callback runs.
int Close(DBHandle button, int notify) {
    // k_Closing is a handshake with the callbacks. If one of them closes the menu through Close,
    // that inner call ends by setting the flag to 0, and the outer call sees it and does not
    // unpost again. QueueNotification skips buttons whose flag is set.
    Set(button, uiattr::k_Closing, 1);
    int result = 1;
    if (!PostedFrom(button)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: menu already closed for cascade %s", "cascadebtn_close", Path(button));
    } else if (notify == 0) {
        Unpost(button, Menu(button));
        _ui_krn_menu_closed(button);
    } else {
        const bool called = _ui_krn_action_is_set(button, UI_CLOSE_NOTIFY_ACTION) == 1;
        if (called && _ui_krn_call_action(button, UI_CLOSE_NOTIFY_ACTION) < 0) {
            result = 0;
        } else if (!Valid(button) || Int(button, uiattr::k_Closing) == 0) {
            // The callback may have destroyed the button or cleared k_Closing. In both cases there
            // is nothing left to close here.
            result = 0;
        } else {
            // The callbacks left the close to the button.
            Set(button, k_InCallback, 1);
            // k_InCallback is 1 during this call so that Unpost does not raise the collapse action
            // on top of the close callbacks.
            const int unposted = Unpost(button, Menu(button));
            Set(button, k_InCallback, 0);
            if (Int(button, uiattr::k_Highlight) != 0) {
                _ui_krn_class_modify(button, uiattr::k_Highlight, intptr_t(0), 0);
            }
            Set(button, uiattr::kAllowMouseWheel, 0);
            _ui_krn_menu_closed(button);
            result = unposted == 0 ? 1 : -1;
        }
    }
    // The callbacks may have destroyed the button, so the flag is cleared only on a live one.
    if (Valid(button)) {
        Set(button, uiattr::k_Closing, 0);
    }
    return result;
}

// The focus back where it was before the post: the recorded item, else the focus target within the
// button's parent, else its device's.
void RestoreFocus(DBHandle button) {
    const auto item = DBHandle(uint32_t(Int(button, uiattr::k_FocusItem)));
    // The recorded item counts only if it still exists, is not the button itself and can take the
    // focus now; things may have changed while the menu was up.
    DBHandle target = Valid(item) && item != button && _ui_krn_is_focusable(item) == 1 ? item : DB_NULL_HANDLE;
    if (target == DB_NULL_HANDLE) {
        target = _ui_krn_get_focus_target_in_parent(button);
    }
    if (target == DB_NULL_HANDLE) {
        target = _ui_krn_get_focus_target(_ui_krn_get_device(button));
    }
    if (target != DB_NULL_HANDLE) {
        _ui_krn_set_focus(target);
    }
}

// The focus back on the button, its dialog made the active one when the button is in no popup; then
// the focus returns as after a callback.
void GiveFocusBack(DBHandle button) {
    // The device's focus record is made before the dialog is activated and the focus moves, since
    // both steps can change it.
    _ui_record_device_focus(button);
    if (_ui_krn_in_popup(button) != 1) {
        constexpr int kActivateDialogOp = 2010;
        _ui_krn_do_operation_v(_ui_krn_get_device_value(button), kActivateDialogOp);
    }
    _ui_krn_set_focus(button);
    _ui_krn_revert_focus(button);
}

// The popup the button lies in shows the button's new look.
void RepaintEnclosingPopup(DBHandle button) {
    const DBHandle popup = _ui_krn_get_popup_ancestor(button);
    if (const menu_pane::Parts* parts = Valid(popup) ? menu_pane::PartsOf(popup) : nullptr;
        parts != nullptr && parts->outer != nullptr) {
        _ui_view_invalidate(parts->outer, nullptr);
    }
}

int Unpost(DBHandle button, DBHandle menu) {
    if (menu == DB_NULL_HANDLE) {
        return 0;
    }
    const DBHandle* menus = nullptr;
    // A menu that is not among the active ones needs no closing, so a second Unpost for the same
    // menu returns 0 without raising actions or moving the focus.
    const int count = _ui_get_active_menus(&menus);
    if (count <= 0 || std::find(menus, menus + count, menu) == menus + count) {
        return 0;
    }
    const bool in_menu = InMenu(button);
    // The focus after the close: a focus inside the button's gallery comes back to the button when
    // it takes keys, else is restored; so is the focus of a button that takes none.
    bool restore = false;
    bool give_back = false;
    // The focus is examined before the menu closes, because afterwards the gallery's entries no
    // longer tell where the keys were. At most one of the two flags can be set: give_back needs a
    // button that takes keys, restore one that does not.
    if (_ui_get_popup_autoclose() != 0) {
        const bool takes_keys = _ui_krn_accepts_keyboard_input(button) == 1;
        // The keys may have gone to an entry's view without its window taking the focus.
        const uiView* keys_view = _ui_view_get_focus();
        const bool in_gallery = menu_pane::IsGallery(menu) &&
                                (menu_pane::Contains(menu, _ui_get_focus_component()) ||
                                 (keys_view != nullptr && menu_pane::Contains(menu, keys_view->component)));
        give_back = in_gallery && takes_keys;
        restore = !takes_keys && (in_gallery || HasFocus(button));
    }
    if (_ui_krn_do_operation_v(menu, kMenuCloseOp) == -1) {
        // The recorded focus item is dropped on failure too, so it cannot be taken for the record
        // of a later opening.
        Set(button, uiattr::k_FocusItem, intptr_t(DB_NULL_HANDLE));
        return -1;
    }
    bool redraw = false;
    // The grab is given up when the button holds one for a gallery, or when it stands outside
    // menus and so may have taken one in PostMenu. The redraw waits until the callback and the
    // focus moves are done.
    if (Int(button, k_CascadeGalleryGrab) != 0 || (!in_menu && Realized(button))) {
        SetGrab(button, 0);
        redraw = true;
    }
    Set(button, uiattr::kAllowMouseWheel, 0);
    if (in_menu) {
        RepaintEnclosingPopup(button);
    }
    // k_InCallback suppresses the collapse action while Close is in its callback path or while an
    // entry is being activated through CompletePost.
    if (!Quiet() && Int(button, k_InCallback) == 0 && ui_global_flag_b_get() != 0) {
        _ui_krn_callback_with_data(button, UI_COLLAPSE_ACTION, 1);
    }
    // The collapse callback may have destroyed the button, hence the repeated validity checks from
    // here on.
    if (restore && Valid(button)) {
        RestoreFocus(button);
    } else if (give_back && !Quiet() && Valid(button)) {
        GiveFocusBack(button);
    }
    if (!Valid(button)) {
        return 0;
    }
    Set(button, k_InCallback, 0);
    if (redraw) {
        push_button::Redraw(button);
    }
    // Cleared for the next opening: the code that records the focus writes it only while this
    // attribute is the null handle.
    Set(button, uiattr::k_FocusItem, intptr_t(DB_NULL_HANDLE));
    return 0;
}

// Finishes a press or key on the button. A press on the main part activates; otherwise the menu is
// opened at once or its selected entry is activated. A key of 0 asks for the activation even when
// the menu has no selection.
int CompletePost(DBHandle button, uint32_t key) {
    const bool pressed = Int(button, k_CascadeButtonPressed) != 0;
    // The flag is cleared before activation, because ActivateHighlighted runs callbacks that may
    // destroy the button.
    Set(button, k_CascadeButtonPressed, 0);
    if (pressed) {
        return ActivateHighlighted(button);
    }
    if (MenuSensitivity(button) == 0) {
        return 0;
    }
    const DBHandle menu = Menu(button);
    if (menu == DB_NULL_HANDLE) {
        return -1;
    }
    // Nothing is selected in the menu, so a non-zero key only hurries the timers: a waiting close
    // happens first, then a pending post. In PressPost, MenuSelect may start the show timer and
    // this step then posts immediately, so a click does not wait for the hover delay.
    if (Int(menu, uiattr::k_MenuSelection) == -1 && key != 0) {
        if (CloseWaitingNow(DB_NULL_HANDLE) == -1) {
            return -1;
        }
        if (state.show_timer != nullptr) {
            // Both handles are copied because KillShowTimer clears them. The timer is killed
            // before posting so that it cannot post the menu a second time.
            const DBHandle waiting = state.show_button;
            const DBHandle waiting_menu = state.show_menu;
            KillShowTimer();
            if (Valid(waiting) && Valid(waiting_menu) && PostMenu(waiting, waiting_menu) == -1) {
                return -1;
            }
        }
        return 0;
    }
    // The entry's activation closes the menu as a consequence of a choice, and the flag keeps
    // Unpost from raising the collapse action for it.
    if (key == 0) {
        Set(button, k_InCallback, 1);
    }
    return _ui_krn_do_operation_v(menu, kMenuItemActivateOp, int(key)) == -1 ? -1 : 0;
}

// A y of 0 selects the pointer path of MenuSelect, and the delay of 1 lets the timers run. With
// complete set, CompletePost cuts the wait short; without it the menu appears after the delay, as
// for hovering.
int PressPost(DBHandle button, int complete) {
    if (MenuSelect(button, 1, nullptr, 0, 0, 0, 1) == -1) {
        return -1;
    }
    return complete != 0 ? CompletePost(button, 1) : 0;
}

namespace {
int OpenFromPopup(DBHandle button);
} // namespace

int MenuPopup(DBHandle button) {
    if (PostedFrom(button)) {
        return -1;
    }
    // Tutorial playback shows the opening: the pointer goes onto the button, a pause follows.
    if (_ui_trail_tutorial_mode() != 0) {
        _ui_krn_do_operation_v(button, kMoveCursorOp, -32768, -32768, 1);
        const int result = OpenFromPopup(button);
        _ui_delay(-32768);
        return result;
    }
    return OpenFromPopup(button);
}

// Returns true for a gallery even if it has no entries. OpenFromPopup then leaves the focus alone;
// false tells it to focus the button instead.
bool FocusGalleryEntry(DBHandle button) {
    const DBHandle menu = Menu(button);
    if (menu == DB_NULL_HANDLE || !menu_pane::IsGallery(menu)) {
        return false;
    }
    if (const std::vector<DBHandle> items = menu_pane::Items(menu); !items.empty()) {
        // The popup window is never the active one: it takes the keyboard focus first.
        if (const menu_pane::Parts* parts = menu_pane::PartsOf(menu);
            parts != nullptr && parts->outer != nullptr && parts->outer->window != nullptr) {
            _uint_window_set_focus(parts->outer->window);
        }
        _ui_krn_set_focus(items.front());
    }
    return true;
}

namespace {

int OpenFromPopup(DBHandle button) {
    // Zero makes MenuSelect post without the timer, and clearing the pressed flag keeps
    // CompletePost from activating the main part instead of opening the menu.
    Set(button, k_CascadeAnimated, 0);
    Set(button, k_CascadeButtonPressed, 0);
    if (Realized(button) && InMenu(button)) {
        DBHandle pane = DB_NULL_HANDLE;
        _ui_krn_in_menu(button, &pane);
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        ScreenRect(button, &x, &y, &w, &h);
        int inside = 0;
        int over = 0;
        // In a menu, the enclosing pane is told of a press at the button's right edge, halfway
        // down, and opens the submenu by its own rules. For a button at 200, 100 of size 150 by 20
        // the point is 349, 110.
        return _ui_krn_do_operation_v(pane, kMenuPointerTrackOp, x + w - 1, y + h / 2, &inside, &over, 1);
    }
    const DBHandle dialog = _ui_krn_get_dialog_parent(button);
    // A button that takes no keys remembers who had the focus before the line below moves it, so
    // RestoreFocus can return it. An existing record is kept, because it dates from before the
    // first change.
    if (_ui_krn_accepts_keyboard_input(button) != 1 && Menu(button) != DB_NULL_HANDLE &&
        DBHandle(uint32_t(Int(button, uiattr::k_FocusItem))) == DB_NULL_HANDLE && dialog != DB_NULL_HANDLE) {
        const DBHandle focus = _ui_krn_get_focus(dialog);
        if (focus != button) {
            Set(button, uiattr::k_FocusItem, intptr_t(focus));
        }
    }
    if (_ui_get_popup_autoclose() != 0 && !FocusGalleryEntry(button)) {
        _ui_krn_set_focus(button);
    }
    if (MenuSelect(button, 1, nullptr, 0, 0, 0, 1) == -1) {
        return -1;
    }
    if (CompletePost(button, 1) == -1) {
        return -1;
    }
    if (_ui_get_popup_autoclose() != 0 && Realized(button)) {
        SetGrab(button, 1);
    }
    return 0;
}

} // namespace

// The check state is toggled before the action is raised, so the callback already sees the new
// value of kSet.
void Activate(DBHandle button) {
    if (Int(button, uiattr::kAllowCheck) != 0) {
        _ui_krn_class_modify(button, uiattr::kSet, intptr_t(Int(button, uiattr::kSet) == 0 ? 1 : 0), 0);
    }
    _ui_krn_callback_with_data(button, UI_ACTIVATE_ACTION, 0);
}

int ActivateHighlighted(DBHandle button) {
    // -1 means that there is no main action to run. MenuKeypress relies on it: Return on such an
    // entry goes on to open the submenu.
    if (Int(button, uiattr::kSensitive) == 0 || Int(button, uiattr::kAllowActivate) == 0) {
        return -1;
    }
    if (Int(button, uiattr::k_Highlight) != 0) {
        _ui_krn_class_modify(button, uiattr::k_Highlight, intptr_t(0), 0);
    }
    if (Realized(button)) {
        push_button::Redraw(button);
        DBHandle pane = DB_NULL_HANDLE;
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        if (_ui_krn_in_menu(button, &pane) == 1 && pane != DB_NULL_HANDLE && ScreenRect(button, &x, &y, &w, &h)) {
            menu_pane::SetRectangle(pane, x, y, w, h);
        }
        _ui_play_menu_sound(2);
    }
    // Comes last, because the callback may destroy the button; nothing after it touches the
    // handle.
    Activate(button);
    return 0;
}

// Returns -1 when a step fails. What became of the key goes to *answer, whose meaning Key works
// out together with the kind of key. Both output pointers may be null, and *answer is set to 0
// first, so each return leaves a defined value.
int MenuKeypress(DBHandle button, DBHandle menu, uint32_t key, int* answer_out, int* posted_out) {
    int scratch = 0;
    int* answer = answer_out != nullptr ? answer_out : &scratch;
    *answer = 0;
    const uint32_t kind = (key >> 16) & 0xFF;
    const bool posted = PostedFrom(button);
    const bool in_menu = InMenu(button);
    int got = 0;
    switch (kind) {
    case kKeyUp:
    case kKeyDown:
        // Up and Down have three cases: with the menu open and the button highlighted they go to
        // the menu, a button without highlight takes it, and a highlighted button whose menu is
        // closed gives it up and leaves the answer at 0.
        if (posted && Int(button, uiattr::k_Highlight) != 0) {
            if (Forward(menu, key, &got) == -1) {
                return -1;
            }
            *answer = 1;
            return 0;
        }
        if (Int(button, uiattr::k_Highlight) == 0) {
            // The -1 for y makes this a keyboard selection, so the button is highlighted without
            // its menu being posted.
            if (MenuSelect(button, 1, nullptr, -1, -1, 0, 1) == -1) {
                _ui_msg_error(UI_MSG_INTERNAL, "%s - error performing operation: %d on CascadeButton: %s",
                              "cascadebtn_menu_keypress", kMenuItemKeyOp, Path(button));
                return -1;
            }
            *answer = 1;
            // A disabled menu part passes the highlight on, unless the menu's look can show it.
            if (MenuSensitivity(button) == 0 &&
                !(in_menu && menu_pane::InsensitiveItemTakesHighlight(Int(button, uiattr::k_StyleID)))) {
                _ui_krn_class_modify(button, uiattr::k_Highlight, intptr_t(0), 0);
                *answer = 0;
            }
            return 0;
        }
        MenuSelect(button, 0, nullptr, -1, -1, 0, 1);
        return 0;
    case kKeyRight:
    case kKeyReturn:
        if (posted) {
            if (Forward(menu, key, answer) == -1) {
                return -1;
            }
            return 0;
        }
        // Inside a menu, Return prefers the button's own action. If the button has none or is
        // disabled, ActivateHighlighted returns -1 and the key opens the submenu like Right.
        if (kind == kKeyReturn && in_menu && ActivateHighlighted(button) == 0) {
            return 0;
        }
        // A menu opened by key appears at once, without the show delay.
        Set(button, k_CascadeAnimated, 0);
        if (MenuSelect(button, 1, nullptr, 0, 0, 0, 1) == -1 || CompletePost(button, 1) == -1) {
            return -1;
        }
        // The steps above can succeed without a menu on the screen, since PostMenu may decline, so
        // the menu is told of the selection only if it is really posted from this button.
        if (menu != DB_NULL_HANDLE && PostedFrom(button)) {
            int accepted = 0;
            _ui_krn_do_operation_v(menu, kMenuItemSelectOp, 1, &accepted, -1, -1, 0);
        }
        *answer = MenuSensitivity(button) == 0 ? 1 : 0;
        return 0;
    case kKeyEscape:
    case kKeyLeft:
        if (!posted) {
            *answer = 1;
            return 0;
        }
        if (Forward(menu, key, &got) == -1) {
            return -1;
        }
        if (in_menu) {
            // An answer of 1 from the submenu means this level is the one to close. The button
            // gets the highlight back only if the close went through and it still lies in the same
            // pane, as callbacks may have moved or destroyed things. The answer of 0 then stops
            // the caller from closing another level for the same key.
            if (got == 1) {
                DBHandle pane = DB_NULL_HANDLE;
                _ui_krn_in_menu(button, &pane);
                if (Close(button, 1) == 1 && _ui_krn_get_popup_ancestor(button) == pane) {
                    MenuSelect(button, 1, nullptr, -1, -1, 0, 1);
                }
            }
            *answer = 0;
            return 0;
        }
        *answer = kind == kKeyLeft && _ui_krn_in_popup(button) != 1 ? 0 : got;
        return 0;
    default:
        // Any other key goes to an open menu. With no menu up it is answered with 1, and
        // *posted_out lets the caller tell the two cases apart.
        if (posted) {
            if (Forward(menu, key, answer) == -1) {
                return -1;
            }
            if (posted_out != nullptr) {
                *posted_out = 1;
            }
            return 0;
        }
        *answer = 1;
        if (posted_out != nullptr) {
            *posted_out = 0;
        }
        return 0;
    }
}

namespace {

// A key the button's own accelerator takes (accelerators compare the key and its modifiers).
bool OwnAccelerator(DBHandle button, uint32_t key) {
    // The low 16 bits, which hold the character, are left out of the comparison. A code of 0 means
    // the button has no accelerator.
    const auto code = uint32_t(Int(button, uiattr::kAcceleratorCode));
    return code != 0 && (code >> 16) == (key >> 16);
}

// A key that types a printable character rather than naming one of the keys a menu walks with.
bool TypesCharacter(uint32_t key) {
    const uint32_t kind = (key >> 16) & 0xFF;
    // A key word of 0x00410061 has kind 0x41 and character 0x61, so it types. The walking keys are
    // excluded by kind even if their low bits hold a printable value.
    return (key & 0xFFFF) >= 0x20 && kind != kKeyEscape && kind != kKeyLeft && kind != kKeyRight &&
           kind != kKeyUp && kind != kKeyDown && kind != kKeyReturn;
}

// A shortcut that stays with its owner although the button is selected: one of the desktop's or of
// an entry of the button's gallery.
bool PassesShortcut(DBHandle button, uint32_t key) {
    DBHandle owner = DB_NULL_HANDLE;
    int several = 0;
    // A shortcut that is not found, or whose owner no longer exists, does not pass, so Key keeps
    // such a key for itself.
    if (_ui_krn_find_shortcut(button, key, &owner, &several) != 1 || !Valid(owner)) {
        return false;
    }
    if (owner == _ui_krn_get_desktop() || _ui_krn_get_device(owner) == _ui_krn_get_desktop()) {
        return true;
    }
    const DBHandle menu = Menu(button);
    return menu != DB_NULL_HANDLE && menu_pane::IsGallery(menu) && menu_pane::Contains(menu, owner);
}

// A key nothing else took: Escape while the menu is up, Tab's focus move.
int UnhandledKey(DBHandle button, uint32_t key) {
    // Escape counts as taken while the menu is up, so it does not also reach whatever lies behind
    // the menu.
    if (((key >> 16) & 0xFF) == kKeyEscape) {
        return PostedFrom(button) ? 1 : 0;
    }
    if (ui_key_value(key) == UI_KEY_TAB) {
        _ui_focus_key(button, key);
        _ui_help_bubble_event(uint32_t(button), UI_HELP_INPUT);
        return 1;
    }
    return 0;
}

} // namespace

// Returns 1 when the key was taken and 0 when it may go on to others. A highlighted button treats
// keys as belonging to its menu; one without highlight only decides whether the key opens the
// menu, activates the main part or goes to the key action.
int Key(DBHandle button, uint32_t key) {
    if (Int(button, uiattr::kSensitive) == 0 && MenuSensitivity(button) == 0) {
        return 0;
    }
    const uint32_t kind = (key >> 16) & 0xFF;
    if (Int(button, uiattr::k_Highlight) != 0) {
        const DBHandle menu = Menu(button);
        // The arrows of a focused button walk the entries of its open gallery, all but Up forwards.
        if ((kind == kKeyUp || kind == kKeyDown || kind == kKeyLeft || kind == kKeyRight) &&
            _ui_get_popup_autoclose() != 0 && HasFocus(button) && menu != DB_NULL_HANDLE &&
            menu_pane::IsGallery(menu) && _ui_krn_is_managed(menu) == 1) {
            // Only the kind byte is replaced, the modifiers and the character stay. A Right key of
            // 0x50000 becomes 0x70000, the same as Down, and Up passes unchanged.
            const uint32_t walk = kind == kKeyUp ? key : (key & ~(0xFFu << 16)) | (kKeyDown << 16);
            // The entry that has the keys, also when its window did not take the focus.
            DBHandle from = _ui_get_focus_component();
            if (const uiView* keys = _ui_view_get_focus();
                keys != nullptr && menu_pane::Contains(menu, keys->component)) {
                from = keys->component;
            }
            _ui_krn_call_move_focus(menu, from, int(walk));
            return 1;
        }
        int answer = 0;
        if (MenuKeypress(button, menu, key, &answer, nullptr) == -1) {
            return 1;
        }
        // These keys end the menu when it answers non-zero: Return, Left inside a popup, and typed
        // characters. Return activates the selected entry before the close, because the selection
        // is needed for it.
        if (answer != 0 && (kind == kKeyReturn || (kind == kKeyLeft && _ui_krn_in_popup(button) == 1) ||
                            TypesCharacter(key))) {
            if (kind == kKeyReturn) {
                CompletePost(button, 0);
            }
            Close(button, 1);
        } else if (answer != 0 && kind == kKeyEscape) {
            CloseEvent(button, 0, -1, -1);
        }
        if (!Valid(button)) {
            return 1;
        }
        // Once the highlight is gone the button is out of menu mode and must not go on holding the
        // input.
        if (Int(button, uiattr::k_Highlight) == 0) {
            SetGrab(button, 0);
        }
        return PassesShortcut(button, key) ? UnhandledKey(button, key) : 1;
    }
    const int direction = Direction(button);
    const bool sideways = OpensSideways(button);
    const bool popup = _ui_krn_in_popup(button) == 1;
    const bool split = Split(button);
    bool post = false;
    // An arrow opens the menu only if it points to where the menu will appear. With direction 9,
    // Right opens a sideways menu and Down a drop-down. Plain buttons outside popups ignore the
    // arrows, except Right on a button in a menu.
    switch (kind) {
    case kKeyLeft:
        post = (direction == 1 || direction == 4 || direction == 7) && sideways && (popup || split);
        break;
    case kKeyRight:
        post = (direction == 3 || direction == 6 || direction == 9) && sideways && (popup || InMenu(button) || split);
        break;
    case kKeyUp:
        post = (direction == 1 || direction == 2 || direction == 3) && !sideways && (popup || split);
        break;
    case kKeyDown:
        post = (direction == 7 || direction == 8 || direction == 9) && !sideways && (popup || split);
        break;
    case kKeyReturn:
    case 0x20:
        if ((key & (0x4u << 24)) == 0 && (kind == 0x20 || popup || InMenu(button)) &&
            !OwnAccelerator(button, key)) {
            // On a split button Return and Space run the main action. The exception is Space
            // inside a popup, which opens the menu and leaves Return for the action.
            if (split && !(kind == 0x20 && popup)) {
                if (Int(button, uiattr::kSensitive) == 0) {
                    return 0;
                }
                Activate(button);
                return 1;
            }
            post = true;
        }
        break;
    default:
        break;
    }
    if (post) {
        // A disabled menu part leaves the key untaken, so others may still use it.
        if (MenuSensitivity(button) == 0) {
            return 0;
        }
        if (_ui_get_popup_autoclose() != 0) {
            SetGrab(button, 1);
        }
        int answer = 0;
        // Whatever key asked for it, the opening runs as a Right key, so the arrows, Return and
        // Space share one path and post without delay.
        MenuKeypress(button, Menu(button), kKeyRight << 16, &answer, nullptr);
        return 1;
    }
    if (Int(button, uiattr::kKeyboardInput) != 0 && _ui_krn_action_is_set(button, UI_KEY_ACTION) == 1) {
        // Both attributes are written before the action is raised, so the callback can read which
        // key it was.
        Set(button, uiattr::k_KeyPressed, intptr_t(key));
        Set(button, uiattr::k_LastKeyPressed, intptr_t(key));
        _ui_krn_callback_with_data(button, UI_KEY_ACTION, 0);
        return 1;
    }
    return UnhandledKey(button, key);
}

// --- the view's steps

int Press(DBHandle button, int x, int y, uint32_t time) {
    if (Int(button, uiattr::kSensitive) == 0 && MenuSensitivity(button) == 0) {
        return 0;
    }
    // On a closed split button a press on the main part only marks it as pressed; the action waits
    // for Release. Once the menu is open, a press there goes to the menu branch instead.
    if (Split(button) && !PostedFrom(button) && InMainPart(button, x, y)) {
        if (Int(button, uiattr::kSensitive) != 0) {
            Set(button, k_CascadeButtonPressed, 1);
            Set(button, uiattr::k_ValueChanged, 1);
            NotePress(button, time, true);
        }
    } else if (MenuSensitivity(button) != 0) {
        // A second press counts towards a double click only if the menu is not up. When it
        // completes one, the menu is not posted and Release raises the action.
        const bool twice = NotePress(button, time, !PostedFrom(button));
        if (!twice && Menu(button) != DB_NULL_HANDLE) {
            PressPost(button, 1);
        }
    }
    // A drag of the button may start from the press point.
    state.drag_armed = button;
    uiRect rect{};
    // Posting runs callbacks that may destroy the button. The press point is turned from button
    // coordinates into screen coordinates for the drag.
    if (Valid(button) && ScreenRect(button, &rect.x, &rect.y, &rect.width, &rect.height)) {
        _ui_dnd_arm(button, rect.x + x, rect.y + y, &rect);
    }
    return 1;
}

int Release(DBHandle button, int x, int y) {
    state.drag_armed = DB_NULL_HANDLE;
    // Read before it is cleared: the main action runs only if the press began on the main part and
    // the release falls within the view, so moving off the button before letting go cancels it.
    const bool pressed = Int(button, k_CascadeButtonPressed) != 0;
    Set(button, k_CascadeButtonPressed, 0);
    Set(button, uiattr::k_ValueChanged, 0);
    push_button::View* view = push_button::ViewOf(button);
    const bool inside = view != nullptr && x >= 0 && y >= 0 && x < view->width && y < view->height;
    if (pressed && Int(button, uiattr::k_UserInput) == 0 && inside) {
        Activate(button);
        if (!Valid(button)) {
            return 1;
        }
        // A finished activation must not leave a mark that makes PostedRelease swallow a later
        // release.
        Set(button, k_CascadeStatus, 0);
    } else if (x == -1 && y == -1 && Int(button, k_CascadeStatus) == 1) {
        // State 1 says that the menu appeared under the pointer. The call with -1, -1 moves it to
        // 2, and PostedRelease then ignores one release and resets it to 0.
        Set(button, k_CascadeStatus, 2);
    }
    if (state.double_click && _ui_krn_action_is_set(button, UI_LBUTTON_DBLCLK_ACTION) == 1) {
        state.double_click = false;
        _ui_krn_callback_with_data(button, UI_LBUTTON_DBLCLK_ACTION, 0);
    }
    // With no menu up the press is over and the highlight goes; an open menu keeps its button
    // highlighted.
    if (!PostedFrom(button) && Int(button, uiattr::k_Highlight) != 0) {
        _ui_krn_class_modify(button, uiattr::k_Highlight, intptr_t(0), 0);
    }
    return 1;
}

void SwitchHelp(DBHandle button, int part) {
    const char16_t* text = push_button::Text(button, part == 7 ? uiattr::kCascadeHelpText : uiattr::kDefaultHelpText);
    if (text != nullptr && *text != u'\0') {
        // The text is copied so that changing kHelpText does not depend on the storage of the
        // attribute it came from. A null or empty text leaves the present help text in place.
        const std::u16string copy = text;
        _ui_attr_modify(button, uiattr::kHelpText, intptr_t(copy.c_str()), 0);
        _ui_help_bubble_event(uint32_t(button), UI_HELP_TEXT_CHANGED);
    }
}

int TriggerHighlight(DBHandle button, int x, int y) {
    if (!Split(button) || Int(button, uiattr::k_UserInput) != 0 ||
        (Int(button, uiattr::kSensitive) == 0 && MenuSensitivity(button) == 0)) {
        return 0;
    }
    // Part 1 is the main part and 7 the arrow. On a button 100 wide with an arrow of 16, x 90
    // gives 7, and so does the -1, -1 that Move passes for a pointer off the button. An unchanged
    // part returns early, which avoids redrawing and switching the help on each move.
    const int part = InMainPart(button, x, y) ? 1 : 7;
    if (Int(button, uiattr::k_DisplayFlags) == part) {
        return 0;
    }
    Set(button, uiattr::k_DisplayFlags, part);
    SwitchHelp(button, part);
    return RedrawDecision(button, part);
}

int Hover(DBHandle button, int enter, int x, int y) {
    if (Int(button, uiattr::k_UserInput) != 0 ||
        (Int(button, uiattr::kSensitive) == 0 && MenuSensitivity(button) == 0)) {
        return 0;
    }
    // Inside a gallery the items behave as they do in a dialog.
    if (InMenu(button) && _ui_krn_menu_gallery_handling() == 0) {
        if ((Int(button, uiattr::k_Highlight) != 0) != (enter != 0)) {
            _ui_krn_class_modify(button, uiattr::k_Highlight, intptr_t(enter != 0), 0);
        }
        return 1;
    }
    if (enter != 0) {
        if (_ui_krn_action_is_set(button, UI_ENTER_ACTION) == 1 && _ui_comp_can_get_input(button) == 1) {
            _ui_krn_callback_with_data(button, UI_ENTER_ACTION, 0);
        }
        const int part = Split(button) && !InMainPart(button, x, y) ? 7 : 1;
        // With kMenuOpen, entering the button is enough to select it. The delay of 1 lets the show
        // timer run, so passing quickly over the button does not open the menu.
        if (Int(button, uiattr::kMenuOpen) != 0) {
            MenuSelect(button, 1, nullptr, 0, 0, 0, 1);
        }
        Set(button, uiattr::k_DisplayFlags, part);
        if (!PostedFrom(button)) {
            _ui_help_bubble_event(uint32_t(button), UI_HELP_ENTER);
        }
        SwitchHelp(button, part);
        return RedrawDecision(button, part);
    }
    if (_ui_krn_action_is_set(button, UI_EXIT_ACTION) == 1 && _ui_comp_can_get_input(button) == 1) {
        _ui_krn_callback_with_data(button, UI_EXIT_ACTION, 0);
    }
    if (Int(button, uiattr::kMenuOpen) != 0) {
        // Leaving before the delay has run out cancels this button's pending post; another
        // button's timer is left alone.
        if (ShowTimerFor(button)) {
            KillShowTimer();
        }
        if (Int(button, uiattr::k_Highlight) != 0) {
            _ui_krn_class_modify(button, uiattr::k_Highlight, intptr_t(0), 0);
        }
        Set(button, k_InCallback, 0);
    }
    // The old part is read before it is cleared, because RedrawDecision needs to know which part
    // loses its look.
    const int part = Int(button, uiattr::k_DisplayFlags);
    Set(button, uiattr::k_DisplayFlags, 0);
    return RedrawDecision(button, part);
}

int SetHidden(DBHandle button) {
    DBHandle pane = DB_NULL_HANDLE;
    const int in_menu = _ui_krn_in_menu(button, &pane);
    if (in_menu == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error determining if CascadeButton <%s> is in a menu",
                      "cascadebtn_set_hidden", Path(button));
        return -1;
    }
    // Buttons in menus are always handled. Outside menus only a button with a menu, in a popup
    // whose kCmdUpdateMode is 0, goes on; the others keep their visibility and sensitivity.
    if (in_menu != 1) {
        const DBHandle popup = _ui_krn_get_popup_ancestor(button);
        if (popup == DB_NULL_HANDLE || Int(popup, uiattr::kCmdUpdateMode) != 0 || Menu(button) == DB_NULL_HANDLE) {
            return 0;
        }
    }
    const DBHandle menu = Menu(button);
    if (menu == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "No menu associated with CascadeButton <%s>", Path(button));
        return -1;
    }
    // Called before the two reads below, so they see the menu's state as it is after the update.
    menu_pane::SetSensitive(menu);
    const bool sensitive = Int(menu, uiattr::k_MenuSensitive) != 0;
    const bool shown = Int(menu, uiattr::k_Shown) != 0;
    int visible = 0;
    int value = 1;
    // A menu that shows nothing hides its button, and with kCascadeUpdateMode 1 so does a menu
    // with nothing sensitive. With another mode and an insensitive menu the button keeps its own
    // k_Shown value and is disabled with 0.
    if (shown && !(Int(button, uiattr::kCascadeUpdateMode) == 1 && !sensitive)) {
        visible = Int(button, uiattr::k_Shown);
        value = sensitive ? Int(button, uiattr::k_MenuSensitive) : 0;
    }
    const bool was_visible = Int(button, uiattr::kVisible) != 0;
    Set(button, uiattr::kVisible, visible);
    // On a button that activates, only the menu part is enabled or disabled, so the main action
    // keeps its own sensitivity.
    Set(button, Int(button, uiattr::kAllowActivate) != 0 ? uiattr::kCascadeSensitive : uiattr::kSensitive, value);
    if (was_visible && visible == 0 && Realized(button)) {
        AttributeChanged(button, uiattr::kVisible);
    }
    return 0;
}

// --- events while the button holds the grab

namespace {

bool AnyInput(DBHandle button) {
    return Int(button, uiattr::kSensitive) != 0 || MenuSensitivity(button) != 0;
}

// Turns a screen point into button coordinates and tells whether it lies on the button. The
// coordinates are filled in for outside points as well; without a screen rectangle they are -1,
// -1.
bool OnButton(DBHandle button, int sx, int sy, int* lx, int* ly) {
    int bx = 0;
    int by = 0;
    int bw = 0;
    int bh = 0;
    if (!ScreenRect(button, &bx, &by, &bw, &bh)) {
        *lx = -1;
        *ly = -1;
        return false;
    }
    *lx = sx - bx;
    *ly = sy - by;
    return *lx >= 0 && *ly >= 0 && *lx < bw && *ly < bh;
}

bool IsCascade(DBHandle component) {
    return Valid(component) && menu_pane::ClassOf(component) == UI_CLASS_CASCADE_BUTTON;
}

// Accepts a null or stale handle. The delay of 1 means an open menu normally gets the hide timer,
// so the pointer can still come back to it.
void Deselect(DBHandle button) {
    if (Valid(button)) {
        MenuSelect(button, 0, nullptr, 0, 0, 0, 1);
    }
}

void ForgetHoverOpened() {
    Deselect(state.hover_opened);
    state.hover_opened = DB_NULL_HANDLE;
}

// Arms a drag of the pressed component with the button's screen rectangle.
void ArmDrag(DBHandle button, DBHandle component, int sx, int sy) {
    state.drag_armed = component;
    uiRect rect{};
    if (ScreenRect(button, &rect.x, &rect.y, &rect.width, &rect.height)) {
        _ui_dnd_arm(component, sx, sy, &rect);
    }
}

} // namespace

// Finds what the pointer has reached and whether to leave the present menu for it. *target can be
// set although the result is 0, and the result can be 1 without a target, which means leaving
// without opening anything. CloseEvent uses the target alone, Move uses both.
int HoverTarget(DBHandle button, DBHandle* target, int click, int sx, int sy) {
    *target = DB_NULL_HANDLE;
    const DBHandle under = _ui_view_component_at_screen_point(sx, sy);
    if (click != 0) {
        if (Int(button, uiattr::kClickOpen) == 0 || !IsCascade(under)) {
            return 0;
        }
        *target = under;
        // The button itself is also reported as the target, with a result of 0. CloseEvent
        // recognises by this a click on the button whose menu is open.
        return under != button ? Int(under, uiattr::kClickOpen) : 0;
    }
    const bool menu_open = Int(button, uiattr::kMenuOpen) != 0;
    if (Int(button, uiattr::kAutoOpen) == 0 && !menu_open) {
        return 0;
    }
    if (!Valid(under)) {
        return 0;
    }
    if (under == button) {
        // The pointer has returned to the button while its menu waited to close. The pending post
        // of the other button and the waiting close are both dropped, and the button is selected
        // again.
        if (state.hide_timer != nullptr && state.hide_button == button && state.show_button != button) {
            const DBHandle waiting = state.show_button;
            KillShowTimer();
            Deselect(waiting);
            KillHideTimer();
            MenuSelect(button, 1, nullptr, 0, 0, 0, 1);
        }
        return 0;
    }
    if (IsCascade(under)) {
        *target = under;
        return Int(under, uiattr::kAutoOpen) != 0 || Int(under, uiattr::kMenuOpen) != 0 ? 1 : 0;
    }
    if (!menu_open) {
        return 0;
    }
    // For a button in a popup, only other components in popups draw the pointer away from its
    // menu.
    if (_ui_krn_get_popup_ancestor(button) != DB_NULL_HANDLE) {
        return _ui_krn_get_popup_ancestor(under) != DB_NULL_HANDLE ? 1 : 0;
    }
    return 1;
}

int GrabbedPress(DBHandle button, DBHandle under, int sx, int sy, uint32_t time) {
    if (!AnyInput(button)) {
        return 0;
    }
    int lx = 0;
    int ly = 0;
    const bool own_main = under == button && OnButton(button, sx, sy, &lx, &ly) && InMainPart(button, lx, ly);
    // Marks the main part as pressed; any other point goes to the menu's pointer tracking as a
    // press, with a last argument of 1 where moves and releases pass 0.
    if (own_main) {
        if (Int(button, uiattr::kSensitive) != 0) {
            Set(button, k_CascadeButtonPressed, 1);
        }
    } else if (const DBHandle menu = Menu(button); menu != DB_NULL_HANDLE) {
        int inside = 0;
        int over = 0;
        _ui_krn_do_operation_v(menu, kMenuPointerTrackOp, sx, sy, &inside, &over, 1);
    }
    ArmDrag(button, under, sx, sy);
    Set(button, uiattr::k_ValueChanged, Int(button, k_CascadeButtonPressed) != 0 ? 1 : 0);
    Set(button, k_CascadeStatus, 0);
    // The first press on the button was recorded by Press. If this one makes no pair with it, it
    // becomes the new record only while the menu is still up, as the tracking may just have closed
    // it.
    if (DoubleClick(button, time)) {
        state.double_click = true;
        state.press_time = 0;
    } else {
        state.double_click = false;
        const bool posted = PostedFrom(button);
        state.last_pressed = posted ? button : DB_NULL_HANDLE;
        state.press_time = posted ? time : 0;
    }
    return 0;
}

// Follows the pointer while the button holds the grab. A result of 1 means that a drag has begun
// and the press is abandoned. *over_out is 1 while the pointer counts as being on the menu or on
// the part of the button that opens it.
int Move(DBHandle button, int sx, int sy, int* over_out) {
    *over_out = 0;
    if (!AnyInput(button)) {
        return 0;
    }
    if (state.drag_armed != DB_NULL_HANDLE && _ui_dnd_check_start(state.drag_armed, sx, sy) == 0) {
        state.drag_armed = DB_NULL_HANDLE;
        Set(button, k_CascadeButtonPressed, 0);
        state.double_click = false;
        return 1;
    }
    int lx = 0;
    int ly = 0;
    const bool on_button = OnButton(button, sx, sy, &lx, &ly);
    const int part_before = Int(button, uiattr::k_DisplayFlags);
    bool over = false;
    bool skipped = true;
    // With the main part held down, the button looks pressed only while the pointer is on it. The
    // menu is not tracked and hovering opens nothing.
    if (Int(button, k_CascadeButtonPressed) != 0) {
        if ((Int(button, uiattr::k_ValueChanged) != 0) != on_button) {
            Set(button, uiattr::k_ValueChanged, on_button ? 1 : 0);
            push_button::Redraw(button);
        }
    } else if (Menu(button) == DB_NULL_HANDLE) {
        over = InMenu(button);
    } else {
        skipped = false;
        int inside = 0;
        int item = 0;
        _ui_krn_do_operation_v(Menu(button), kMenuPointerTrackOp, sx, sy, &inside, &item, 0);
        over = inside != 0;
        // The bubble follows the button only inside a popup, the open menu otherwise; elsewhere it goes.
        if (on_button && _ui_krn_get_popup_ancestor(button) != DB_NULL_HANDLE) {
            _ui_help_bubble_event(uint32_t(button), UI_HELP_MOVE);
        } else {
            _ui_help_bubble_event(0u, over && !on_button ? UI_HELP_MOVE : UI_HELP_LEAVE);
        }
        if (on_button) {
            TriggerHighlight(button, lx, ly);
        } else {
            TriggerHighlight(button, -1, -1);
        }
    }
    bool redraw = true;
    int answer = 0;
    if (!skipped) {
        DBHandle target = DB_NULL_HANDLE;
        answer = HoverTarget(button, &target, 0, sx, sy);
        if (answer == 0) {
            ForgetHoverOpened();
        } else if (!over && !on_button) {
            redraw = false;
            if (Int(button, uiattr::kAutoOpen) == 0) {
                const DBHandle waiting = state.show_button;
                // If a third button's post is still pending, that one is cancelled instead, so
                // quickly crossing several buttons does not open those in between.
                Deselect(state.show_timer != nullptr && Valid(waiting) && waiting != target ? waiting : button);
            } else {
                Set(button, k_CascadeButtonPressed, 0);
                SetGrab(button, 0);
                CloseEvent(button, 0, sx, sy);
                push_button::Redraw(button);
            }
            // The target is opened once, on arrival; further moves over it find it recorded. With
            // kAutoOpen it is posted immediately, otherwise after the show delay.
            if (state.hover_opened != target) {
                ForgetHoverOpened();
                if (Valid(target)) {
                    state.hover_opened = target;
                    const int auto_open = Int(button, uiattr::kAutoOpen);
                    if (auto_open != 0 && _ui_get_popup_autoclose() != 0) {
                        SetGrab(target, 1);
                    }
                    PressPost(target, auto_open);
                }
            }
        } else if (state.hide_timer != nullptr && state.hide_button == button) {
            redraw = false;
            KillHideTimer();
            if (Valid(target)) {
                MenuSelect(target, 1, nullptr, 0, 0, 0, 1);
            }
        }
    }
    if (redraw && Valid(button) && Int(button, uiattr::k_DisplayFlags) != part_before) {
        push_button::Redraw(button);
    }
    bool out = over;
    // The opening part of a button that opens by click or by hover counts as part of the menu, so
    // crossing it does not look like leaving. The main part of a split button does not count.
    if ((answer == 0 || skipped) && on_button &&
        (Int(button, uiattr::kClickOpen) != 0 || Int(button, uiattr::kMenuOpen) != 0) &&
        !(Split(button) && InMainPart(button, lx, ly))) {
        out = true;
    }
    if (!out && (!on_button || answer == 1)) {
        state.double_click = false;
    }
    *over_out = out ? 1 : 0;
    return 0;
}

int PostedRelease(DBHandle button, int sx, int sy, int* taken) {
    *taken = 0;
    if (!AnyInput(button)) {
        return 0;
    }
    state.drag_armed = DB_NULL_HANDLE;
    // This is the release belonging to the click that opened the menu under the pointer. It is
    // reported as taken without choosing anything, and the next one works normally.
    if (Int(button, k_CascadeStatus) == 2) {
        *taken = 1;
        Set(button, k_CascadeStatus, 0);
        return 0;
    }
    const DBHandle menu = Menu(button);
    if (menu == DB_NULL_HANDLE) {
        return -1;
    }
    int inside = 0;
    int over = 0;
    if (_ui_krn_do_operation_v(menu, kMenuPointerTrackOp, sx, sy, &inside, &over, 0) == -1) {
        return -1;
    }
    *taken = inside;
    if (inside == 0) {
        return 0;
    }
    // With over set, the release is completed with key 1 and no close follows here. Otherwise the
    // entry is activated with key 0 first and the menu is closed afterwards, because the
    // activation needs the selection.
    if (over != 0) {
        return CompletePost(button, 1);
    }
    if (CompletePost(button, 0) == -1) {
        return -1;
    }
    return Close(button, 1) == -1 ? -1 : 0;
}

int CloseEvent(DBHandle button, int dismissed, int sx, int sy) {
    if (!AnyInput(button)) {
        return 0;
    }
    DBHandle target = DB_NULL_HANDLE;
    if (dismissed != 0) {
        HoverTarget(button, &target, 1, sx, sy);
    }
    int result = 0;
    // A click on the button whose menu is open does not close it here, and replaying the click is
    // ruled out. Otherwise replay is allowed only if the close really went through with 1.
    if (target == button) {
        Set(button, k_CascadeAllowReplay, 0);
    } else {
        result = Close(button, 1);
        if (Valid(button)) {
            Set(button, k_CascadeAllowReplay, result == 1 ? 1 : 0);
        }
    }
    if (!Valid(button)) {
        return result;
    }
    if (Int(button, k_CascadeButtonPressed) == 0) {
        state.drag_armed = DB_NULL_HANDLE;
    }
    if (dismissed != 0 && state.double_click) {
        // Cleared before the action is raised, so an event handled inside the callback cannot
        // raise it again. When it runs, no other button is opened by the same click.
        state.double_click = false;
        _ui_krn_callback_with_data(button, UI_LBUTTON_DBLCLK_ACTION, 0);
    } else if (Valid(target) && target != button) {
        // The dismissing click landed on another cascade button, so that one takes the grab and
        // opens at once; one click moves from menu to menu.
        if (_ui_get_popup_autoclose() != 0) {
            SetGrab(target, 1);
        }
        PressPost(target, 1);
    }
    return result;
}

// Compares the screen point with the window rectangles of the active menus. Menus without a window
// are passed over, and right and bottom edges are exclusive.
bool OnActiveMenu(int sx, int sy) {
    const DBHandle* menus = nullptr;
    const int count = _ui_get_active_menus(&menus);
    for (int i = 0; i < count; ++i) {
        const menu_pane::Parts* parts = Valid(menus[i]) ? menu_pane::PartsOf(menus[i]) : nullptr;
        const uiNativeWindow* window = parts != nullptr && parts->outer != nullptr ? parts->outer->window : nullptr;
        if (window != nullptr && sx >= window->x && sy >= window->y && sx < window->x + window->width &&
            sy < window->y + window->height) {
            return true;
        }
    }
    return false;
}

void DragOver(DBHandle button, int sx, int sy) {
    // During a drag over an open menu, the waiting close of this button is cancelled so that the
    // entries can still be reached.
    if (state.hide_timer != nullptr && state.hide_button == button && OnActiveMenu(sx, sy)) {
        KillHideTimer();
    }
}

void GrabRemoved(DBHandle) {
    state.drag_armed = DB_NULL_HANDLE;
}

int GalleryArm(DBHandle button, int x, int y, uint32_t time) {
    if (!AnyInput(button)) {
        return 0;
    }
    int lx = 0;
    int ly = 0;
    const bool inside = OnButton(button, x, y, &lx, &ly);
    // Evaluated before the press record is cleared below, since DoubleClick reads it. The record
    // goes in either case, so the same press cannot count towards another double click.
    const bool twice = DoubleClick(button, time) && inside &&
                       _ui_krn_action_is_set(button, UI_LBUTTON_DBLCLK_ACTION) == 1;
    state.last_pressed = DB_NULL_HANDLE;
    state.press_time = 0;
    if (twice) {
        state.double_click = true;
        return CloseEvent(button, 1, x, y);
    }
    return 0;
}

// --- the right button

namespace {

int ContextClosed(void* data, void* menu_word);

// The context menu's CLOSE comes back to the button that opened it (RBUTTON_DISARM).
int ContextClosed(void* data, void* menu_word) {
    const auto button = DBHandle(uintptr_t(data));
    const auto menu = DBHandle(uintptr_t(menu_word));
    // The watch ends before the button is checked, so it is removed even if the button was
    // destroyed while the context menu was open.
    context_menu::StopWatching(button, menu, ContextClosed);
    if (Valid(button)) {
        RightDisarm(button);
    }
    return 0;
}

// While the component's PopupMenu names the menu it cascades to (or it cascades to none), that
// menu is no context menu: the PopupMenu is emptied while the context menu is looked up and opened,
// so the look-up goes on as for a component without one.
class PopupMenuSetAside {
public:
    explicit PopupMenuSetAside(DBHandle component) : component_(component) {
        if (_ui_krn_has_attr(component, uiattr::k_ChildMenuID) != 1 ||
            _ui_krn_has_attr(component, uiattr::kPopupMenu) != 1) {
            return;
        }
        const auto child = DBHandle(uint32_t(Int(component, uiattr::k_ChildMenuID)));
        const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(component, uiattr::kPopupMenu));
        // Nothing is set aside when the PopupMenu names a menu other than the cascade menu, since
        // that one is a real context menu.
        if (name == nullptr || *name == 0 || (child != DB_NULL_HANDLE && child != _ui_krn_get_popup_menu(component))) {
            return;
        }
        // The name is copied before the attribute is changed, because the pointer leads into the
        // attribute being replaced, and the destructor needs the text to put it back.
        saved_ = name;
        _ui_attr_modify(component, uiattr::kPopupMenu, intptr_t(""), 0);
        set_aside_ = true;
    }
    ~PopupMenuSetAside() {
        // A component destroyed while the menu was open is not written to.
        if (set_aside_ && Valid(component_)) {
            _ui_attr_modify(component_, uiattr::kPopupMenu, intptr_t(saved_.c_str()), 0);
        }
    }
    PopupMenuSetAside(const PopupMenuSetAside&) = delete;
    PopupMenuSetAside& operator=(const PopupMenuSetAside&) = delete;

private:
    DBHandle component_;
    std::string saved_;
    bool set_aside_ = false;
};

} // namespace

int RightArm(DBHandle button, DBHandle component) {
    if (!AnyInput(button)) {
        return 0;
    }
    Set(button, k_CascadeButtonPressed, 0);
    if (!PostedFrom(button)) {
        // A named object, so that it lives until the return expression has run. As an unnamed
        // temporary it would restore the attribute before the look-up.
        const PopupMenuSetAside aside(button);
        const DBHandle menu = _ui_krn_get_popup_menu(button);
        return menu != DB_NULL_HANDLE ? _ui_krn_popup_menu_over(button, menu) : 0;
    }
    if (!Valid(component)) {
        return -1;
    }
    // With the button's menu open, the context menu belongs to the entry under the pointer.
    // ContextClosed later brings control back to the button through RightDisarm.
    const PopupMenuSetAside aside(component);
    const DBHandle menu = _ui_krn_get_popup_menu(component);
    if (menu == DB_NULL_HANDLE) {
        return -1;
    }
    return context_menu::Show(button, component, menu, ContextClosed);
}

void RightDisarm(DBHandle button) {
    if (!AnyInput(button)) {
        return;
    }
    // An entry chosen from the context menu acts next, without the button's menu around it.
    if (_ui_krn_actions_pending() != 0 || PostedFrom(button)) {
        // The final 0 closes the menu without the hide delay.
        MenuSelect(button, 0, nullptr, 0, 0, 0, 0);
    }
}

// --- the queued actions while a button holds the grab

// A component inside the button's posted menu: the walk up its logical parents meets the menu before
// the button (a popup shown over the button itself is not inside it).
bool InsideMenuOf(DBHandle component, DBHandle button) {
    const DBHandle menu = Menu(button);
    if (menu == DB_NULL_HANDLE || !PostedFrom(button)) {
        return false;
    }
    int depth = 0;
    // The depth limit of 256 ends the walk even if the logical parents should form a circle.
    for (DBHandle at = component; Valid(at) && depth < 256; at = _ui_krn_logical_parent(at), ++depth) {
        if (at == menu) {
            return true;
        }
        if (at == button) {
            return false;
        }
    }
    return false;
}

namespace {

// The buttons watched through WatchQueue, without duplicates. While it is not empty, exactly one
// queue notification is registered for all of them.
std::vector<DBHandle> holders;

int QueueNotification(void*) {
    DBHandle component = DB_NULL_HANDLE;
    int action = 0;
    if (_ui_krn_queued_dialog_action(&component, &action) != 1) {
        return 1;
    }
    // Works on a copy, because closing a menu and releasing the grab can lead back to WatchQueue,
    // which erases from the list during the loop.
    const std::vector<DBHandle> held = holders;
    for (const DBHandle button : held) {
        if (!Valid(button) || Int(button, uiattr::k_Closing) != 0 || !InsideMenuOf(component, button) ||
            !menu_pane::ActionDismissesMenus(component, action)) {
            continue;
        }
        // The grab is released only after a completed close. If the callbacks kept the menu open,
        // the button goes on holding it.
        if (Close(button, 1) == 1 && Valid(button)) {
            SetGrab(button, 0);
        }
    }
    return 1;
}

} // namespace

// Adding a button twice or removing one that is not listed changes nothing. The first button
// registers the notification and the last one removes it, so it is not called while no button
// needs it.
void WatchQueue(DBHandle button, int on) {
    const auto at = std::find(holders.begin(), holders.end(), button);
    if (on != 0) {
        if (at == holders.end()) {
            if (holders.empty()) {
                aq_add_notification(QueueNotification, nullptr);
            }
            holders.push_back(button);
        }
        return;
    }
    if (at != holders.end()) {
        holders.erase(at);
        if (holders.empty()) {
            aq_remove_notification(QueueNotification);
        }
    }
}

// --- focus

int FocusMoved(DBHandle button, int in) {
    if (!AnyInput(button)) {
        return 0;
    }
    const bool keyboard = _ui_krn_accepts_keyboard_input(button) == 1;
    const DBHandle dialog = _ui_krn_get_dialog_parent(button);
    const DBHandle focus = dialog != DB_NULL_HANDLE ? _ui_krn_get_focus(dialog) : DB_NULL_HANDLE;
    if (in != 0) {
        // A button that takes no keys records who had the focus, so that RestoreFocus can return
        // it after the menu closes. An earlier record and the button itself are not written over
        // it.
        if (!keyboard && DBHandle(uint32_t(Int(button, uiattr::k_FocusItem))) == DB_NULL_HANDLE && Valid(focus) &&
            focus != button) {
            Set(button, uiattr::k_FocusItem, intptr_t(focus));
        }
        _ui_focus_in(button);
    } else if (keyboard) {
        if (state.hover_opened == button) {
            ForgetHoverOpened();
        }
        _ui_focus_out(button);
    } else if (focus == button) {
        _ui_clear_pending_focus();
        _ui_cancel_focus_out(_ui_krn_get_device(button));
    }
    // The focus calls above can run callbacks that destroy the button.
    if (!Valid(button)) {
        return 0;
    }
    const DBHandle device = _ui_krn_get_device(button);
    if ((Int(device, uiattr::k_DisplayFlags) & 0xC) != 0 || _ui_krn_in_popup(button) == 1) {
        return 1;
    }
    return RedrawDecision(button, 3);
}

} // namespace cascade_button
