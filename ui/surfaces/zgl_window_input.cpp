// The ZGLWindow's input: the views' pointer, touch, gesture, focus, key and text-input events turned
// into toolkit actions and queued records for the graphics window (_CursorPos as ten words), the
// shared press and touch memories, the wheel, and what runs after a callback.
#include "ui/surfaces/detail/zgl_window_parts.h"
#include "ui/surfaces/surface_children.h"

#include "platform/win/user.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/hidden_env.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"
#include "ui/native/drag_drop.h"
#include "ui/native/events.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zglwin {
namespace {

using namespace uiattr;

// One pointer for the process: the last press of any ZGLWindow.
struct Presses {
    // The ZGLWindow that took the press. Press and Release compare it with the current component,
    // so a press in one window never pairs with a release or second press in another.
    DBHandle component = DB_NULL_HANDLE;
    // The arm action of the pressed button, 0 when no press is remembered. It stays set after the
    // release, because the next press needs it to recognise a double click.
    int arm = 0;
    uint32_t time = 0;
    int32_t x = 0;
    int32_t y = 0;
    // Set by the second press of a double click and read by the release that follows, which then
    // picks the double-click activate action.
    bool double_click = false;
};
Presses presses;

// One gesture at a time.
struct Touch {
    // Position, finger distance and angle at the begin phase. Zoom and rotate are measured against
    // these values, not against the previous update.
    int32_t start_x = 0, start_y = 0;
    int32_t start_distance = 0;
    double start_angle = 0;
    // The last position handled, used to drop updates that do not move and to place the disarm at
    // the end.
    int32_t last_x = 0, last_y = 0;
    uint32_t state = 0;
    // Zero means no arm has been sent for the gesture, so its end has nothing to close.
    int pending = 0; // the disarm to send at the end
};
Touch touch;

// The methods given to set_input_slots, kept so that PostCallback can still run the inherited one.
ui_inst_methods super{};

// The phase travels in the second byte of phase_gesture and the gesture in the lowest byte.
enum : int { kPhaseBegin = 1, kPhaseUpdate = 2, kPhaseEnd = 3 };
enum : int { kPan = 1, kZoom = 2, kRotate = 3, kOneFinger = 4, kTwoFingerTap = 5, kPressAndTap = 6 };

bool Sensitive(DBHandle zgl) {
    return Int(zgl, kSensitive) != 0;
}

void Help(DBHandle zgl, int event) {
    _ui_help_bubble_event(uint32_t(zgl), event);
}

// Anything but the middle and right arm actions gives the left button, including 0, so callers
// test for an empty press themselves where it matters.
uint32_t ButtonOfArm(int arm) {
    return arm == UI_MBUTTON_ARM_ACTION ? uint32_t(kStateMiddle) : arm == UI_RBUTTON_ARM_ACTION ? uint32_t(kStateRight) : uint32_t(kStateLeft);
}

// The far edges are outside: with a width of 200, x may run from 0 to 199. Width and height are
// read anew, so a resize between press and release counts.
bool Inside(DBHandle zgl, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < Int(zgl, k_ZGLWidth) && y < Int(zgl, k_ZGLHeight);
}

// _CursorPos and _KeyPressed for an event; whether the point lies in the graphics area.
bool zglwin_set_cursor_pos(DBHandle zgl, int32_t x, int32_t y, uint32_t key, uint32_t state) {
    int32_t old[kCursorWords];
    const int count = cursor_words(zgl, old);
    // Fewer than ten words means there is no complete earlier record: nothing can be kept then,
    // and no change bits are set.
    if (count >= kCursorWords) {
        // The caller has no position of its own, as when a grab is lost, so the recorded point and
        // key are used again and also decide the returned inside test.
        if ((state & kStateKeep) != 0) {
            x = old[0];
            y = old[1];
            key = uint32_t(old[2]);
        } else {
            // From (10, 20) to (10, 25) only kStateYChanged is added; a repeat of the same point
            // adds neither bit.
            state |= (x != old[0] ? uint32_t(kStateXChanged) : 0u) | (y != old[1] ? uint32_t(kStateYChanged) : 0u);
        }
    }
    int screen_width = 0;
    int screen_height = 0;
    _ui_get_screen_size(&screen_width, &screen_height);
    const auto now = int32_t(plat::win::GetTickCount());
    // The order is fixed, as other code here reads words by index: x, y, key, state, area size,
    // screen size, then the same tick count twice.
    const int32_t words[kCursorWords] = {x, y, int32_t(key), int32_t(state), Int(zgl, k_ZGLWidth),
                                         Int(zgl, k_ZGLHeight), screen_width, screen_height, now, now};
    _ui_attr_modify(zgl, k_CursorPos, intptr_t(words), kCursorWords);
    Store(zgl, k_KeyPressed, int32_t(key));
    return Inside(zgl, x, y);
}

// Tells callers that no callback was run or queued, so they skip the steps that would follow one.
constexpr int kNotDelivered = -2;

// Delivers an action either through the graphics window's queue or by a direct callback. Callers
// write _CursorPos or the key attributes first, since the callback reads what is stored at that
// time.
int zglwin_dispatch(DBHandle zgl, int action, bool force) {
    // This holds even for a forced action; force only skips the check on whether the component can
    // get input.
    if (_ui_trail_playback_active() != 0 || _ui_modal_hook_active() != 0) {
        return kNotDelivered;
    }
    if (!force && Int(zgl, kAlwaysAllowEvents) == 0 && _ui_comp_can_get_input(zgl) != 1) {
        return kNotDelivered;
    }
    // A nonzero result from the queue counts as not delivered, so the caller can take back what it
    // stored.
    if (Int(zgl, kZGLCallbacks) != 0) {
        return zglwin_queue_action(zgl, action) == 0 ? 0 : kNotDelivered;
    }
    // The callback may destroy the component, which is why callers test db_key_is_valid before
    // they touch it again.
    _ui_krn_callback(zgl, action);
    return 0;
}

// Takes a key the application did not consume. Tab goes to focus handling, and any other key to
// the general key dispatch.
void PassKey(DBHandle zgl, uint32_t key) {
    if (ui_key_value(key) == UI_KEY_TAB) {
        Help(zgl, UI_HELP_INPUT);
        _ui_focus_key(zgl, key);
        return;
    }
    _ui_dispatch_key(zgl, key);
}

constexpr int kRaiseDialogOp = 2009;

// The component's dialog comes to the front and parents the dialogs shown next.
void RaiseDialog(DBHandle zgl) {
    const DBHandle dialog = _ui_krn_get_real_device(zgl);
    if (dialog != DB_NULL_HANDLE) {
        _ui_krn_do_operation_v(dialog, kRaiseDialogOp);
        _ui_krn_set_default_parent(dialog);
    }
}

// Asks for the frame in state 1, which zglwin_event uses to decide whether crossings should change
// _Highlight. A negative style counts as style 0.
bool HighlightPart(DBHandle zgl) {
    return _ui_style_has_part(std::max(0, Int(zgl, k_StyleID)), kFramePart, 1) != 0;
}

// Unlike HighlightPart, this asks for the frame in the component's current focus state, so call it
// after the focus has changed.
bool FocusPart(DBHandle zgl) {
    const int style = std::max(0, Int(zgl, k_StyleID));
    return _ui_style_has_part(style, kFramePart, _ui_focus_visual_state(zgl, style, kFramePart)) != 0;
}

// Handles a button press: dialog and focus first, then double-click detection, the chording rule,
// the record and the action. It returns 1 even when the press is dropped, so the event counts as
// handled.
int Press(DBHandle zgl, int action, uint32_t time, uint32_t key, uint32_t state, int32_t x, int32_t y) {
    RaiseDialog(zgl);
    Help(zgl, UI_HELP_INPUT);
    if (Int(zgl, kKeyboardInput) != 0) {
        if (uiView* outer = OuterView(zgl)) {
            _ui_view_set_focus(outer);
        }
    }
    bool double_click = false;
    // A double click needs the same window, the same button and a time and place that the toolkit
    // accepts as close enough.
    if (presses.component == zgl && presses.arm == action &&
        _ui_is_double_click(presses.time, presses.x, presses.y, time, x, y) != 0) {
        state |= kStateDoubleClick;
        double_click = true;
        presses.double_click = true;
        // The first press stays on record with its time cleared, so a third press is not compared
        // with the time of this one.
        presses.time = 0;
    }
    const uint32_t button = ButtonOfArm(action);
    // Without chording, a press while another button is down is swallowed. With left held, a right
    // press ends here and the remembered left press is not replaced.
    if (Int(zgl, k_AllowChording) == 0 && (state & kStateButtons & ~button) != 0) {
        return 1;
    }
    // The pressed button's own bit is added here, because the incoming state may not contain it
    // yet.
    state |= button;
    if (!double_click) {
        presses = Presses{zgl, action, time, x, y, false};
    }
    zglwin_set_cursor_pos(zgl, x, y, key, state);
    zglwin_dispatch(zgl, action, false);
    return 1;
}

// Handles a button release: it sends the disarm and, if the press began and ended in this window,
// the activate action after it.
int Release(DBHandle zgl, int action, uint32_t key, uint32_t state, int32_t x, int32_t y) {
    // Any release cancels a drag that was armed but not started, even a release that is ignored
    // below.
    _ui_dnd_arm(DB_NULL_HANDLE, 0, 0, nullptr);
    const int arm = surface_arm_of(action);
    // The recorded state describes the buttons after the release, so the released one is taken
    // out.
    state &= ~ButtonOfArm(arm);
    // Without chording, only the button of the remembered press may send a disarm. This also drops
    // the release belonging to a press that was swallowed for chording.
    if (Int(zgl, k_AllowChording) == 0 && presses.arm != arm) {
        presses.double_click = false;
        return 1;
    }
    const bool inside = zglwin_set_cursor_pos(zgl, x, y, key, state);
    const bool delivered = zglwin_dispatch(zgl, action, false) != kNotDelivered;
    // The disarm callback may have destroyed the window or changed the press memory, so both are
    // tested again. Moving out of the area before letting go gives a disarm but no activate.
    if (delivered && db_key_is_valid(zgl) && presses.component == zgl && inside && presses.arm == arm) {
        zglwin_dispatch(zgl, surface_activate_of(arm, presses.double_click), false);
    }
    if (db_key_is_valid(zgl)) {
        Help(zgl, UI_HELP_LEAVE);
        if (inside) {
            Help(zgl, UI_HELP_MOVE);
        }
    }
    // Only the double-click mark is cleared; window, button, time and place stay for the
    // comparison in the next Press.
    presses.double_click = false;
    return 1;
}

// Handles moves and the graphics area's enter and exit, which differ only in the action sent and
// the help event that follows.
int Motion(DBHandle zgl, int action, uint32_t key, uint32_t state, int32_t x, int32_t y) {
    // A zero result ends the motion here: _CursorPos is not updated and no action is sent.
    if (_ui_dnd_check_start(zgl, x, y) == 0) {
        return 1;
    }
    // Without chording, the application sees only the button whose press it was told about. With
    // left pressed first and right added, the state is reduced to left.
    if (Int(zgl, k_AllowChording) == 0 && presses.arm != 0 && (state & ButtonOfArm(presses.arm)) != 0) {
        state &= ~(kStateButtons & ~ButtonOfArm(presses.arm));
    }
    zglwin_set_cursor_pos(zgl, x, y, key, state);
    if (zglwin_dispatch(zgl, action, false) != kNotDelivered && db_key_is_valid(zgl)) {
        Help(zgl, action == UI_MOVE_ACTION ? UI_HELP_MOVE : action == UI_ENTER_ACTION ? UI_HELP_ENTER : UI_HELP_LEAVE);
    }
    return 1;
}

// Adds a key to the waiting list and asks for the key action. The result 0 means the key was not
// wanted, and KeyPress then dispatches it elsewhere.
int Key(DBHandle zgl, uint32_t key) {
    const bool keyboard = Int(zgl, kKeyboardInput) != 0;
    // With queued callbacks a key counts if it has a value in its low 24 bits; otherwise a key
    // action must be set on the component.
    const bool wanted = (Int(zgl, kZGLCallbacks) != 0 && (key & 0xFFFFFFu) != 0) ||
                        _ui_krn_action_is_set(zgl, UI_KEY_ACTION) == 1;
    if (!keyboard || !wanted) {
        if (ui_key_value(key) == UI_KEY_TAB) {
            Help(zgl, UI_HELP_INPUT);
            _ui_focus_key(zgl, key);
            return 1;
        }
        return 0;
    }
    RaiseDialog(zgl);
    int32_t* held = nullptr;
    const int count = _ui_attr_retrieve(zgl, k_ZGLKeysPressed, &held);
    // Keys can arrive faster than queued callbacks run, so they are kept in order of arrival. A
    // null pointer or negative count gives an empty list.
    std::vector<int32_t> keys(held, held != nullptr ? held + std::max(0, count) : held);
    keys.push_back(int32_t(key));
    _ui_attr_modify(zgl, k_ZGLKeysPressed, intptr_t(keys.data()), int(keys.size()));
    // Only a key that finds the list empty becomes current at once. Later ones wait until
    // zglwin_post_callback removes the one before them.
    if (keys.size() == 1) {
        Store(zgl, k_KeyPressed, int32_t(key));
        Store(zgl, k_ZGLLastKey, int32_t(key));
    }
    int32_t words[kCursorWords];
    // An existing record keeps its position and state, and only the key word changes. Without one,
    // the point (-1, -1) marks a key that came with no pointer position inside the area.
    if (cursor_words(zgl, words) >= kCursorWords) {
        words[2] = int32_t(key);
        _ui_attr_modify(zgl, k_CursorPos, intptr_t(words), kCursorWords);
    } else {
        zglwin_set_cursor_pos(zgl, -1, -1, key, 0);
    }
    // A key with nothing in its low 24 bits gets here only when a key action is set, and it runs
    // the callback directly instead of going through the queue.
    if ((key & 0xFFFFFFu) == 0) {
        _ui_krn_callback(zgl, UI_KEY_ACTION);
        return 1;
    }
    // No callback will come to remove this key, so it is taken off again; left in the list, it
    // would hold up the keys behind it.
    if (zglwin_dispatch(zgl, UI_KEY_ACTION, false) == kNotDelivered && db_key_is_valid(zgl)) {
        keys.pop_back();
        _ui_attr_modify(zgl, k_ZGLKeysPressed, keys.empty() ? 0 : intptr_t(keys.data()), int(keys.size()));
    }
    return 1;
}

// Ends a press whose release will not arrive, so the application is not left with a button that
// seems held down.
int GrabRemoved(DBHandle zgl, uint32_t time) {
    Store(zgl, k_ZGLGrabbed, 0);
    _ui_dnd_arm(DB_NULL_HANDLE, 0, 0, nullptr);
    int32_t words[kCursorWords];
    // Word 3 is the recorded state. If it no longer holds the pressed button, a disarm has been
    // recorded already and none is made up here.
    if (presses.arm != 0 && cursor_words(zgl, words) >= kCursorWords &&
        (uint32_t(words[3]) & ButtonOfArm(presses.arm)) != 0) {
        const bool inside = zglwin_set_cursor_pos(zgl, 0, 0, 0, kStateKeep);
        // Forced, because the arm was already delivered and needs its disarm even if the component
        // can no longer get input.
        zglwin_dispatch(zgl, surface_disarm_of(presses.arm), true);
        if (db_key_is_valid(zgl)) {
            Help(zgl, UI_HELP_LEAVE);
            if (inside && time == 0) {
                Help(zgl, UI_HELP_MOVE);
            }
        }
    }
    // With the whole press forgotten, the next press starts afresh and cannot count as a double
    // click.
    presses = Presses{};
    if (db_key_is_valid(zgl)) {
        // An end phase with gesture 0 matches no gesture, so it clears touch.pending without
        // sending anything.
        zglwin_touch_event(zgl, kPhaseEnd << 8, 0, 0, 0, 0, 0, 0);
    }
    return 1;
}

// ---------------------------------------------------------------- touch

void TouchSend(DBHandle zgl, int action, uint32_t key, uint32_t state, int32_t x, int32_t y) {
    // Touches become mouse actions. A move skips Motion, and with it the drag check and the help
    // bubble, while arms and disarms share Press and Release with the mouse.
    if (action == UI_MOVE_ACTION) {
        zglwin_set_cursor_pos(zgl, x, y, key, state);
        zglwin_dispatch(zgl, action, false);
    } else if (action == UI_LBUTTON_ARM_ACTION || action == UI_MBUTTON_ARM_ACTION || action == UI_RBUTTON_ARM_ACTION) {
        // The button bits are removed so that the chording rule in Press does not take the touch
        // for a second button; Press adds the right one itself.
        Press(zgl, action, 0, key, state & ~kStateButtons, x, y);
    } else {
        Release(zgl, action, key, state | ButtonOfArm(surface_arm_of(action)), x, y);
    }
}

} // namespace

// Repeats a recorded action at a given point through a toolkit operation, raising the dialog first
// for buttons and keys as the live handlers do. The operation's result is returned.
int replay_at(DBHandle zgl, int action, int x, int y) {
    constexpr int kMoveCursorOp = 2185;
    const bool button = action >= UI_LBUTTON_ARM_ACTION && action <= UI_RBUTTON_DBLCLK_ACTION;
    if (button || action == UI_KEY_ACTION) {
        RaiseDialog(zgl);
    }
    const int result = _ui_krn_do_operation_v(zgl, kMoveCursorOp, x, y, 0);
    Help(zgl, UI_HELP_INPUT);
    if (button) {
        // A played press is no second click of one played before.
        presses = Presses{};
    }
    return result;
}

int zglwin_touch_event(DBHandle zgl, int phase_gesture, uint32_t time, uint32_t key, int32_t x, int32_t y,
                       int32_t distance, double angle) {
    (void)time;
    // For example, 0x204 is phase 2 and gesture 4: an update of a one-finger touch.
    const int phase = (phase_gesture >> 8) & 0xFF;
    const int gesture = phase_gesture & 0xFF;
    // The start is stored before the gesture is checked, so even a begin without a known gesture
    // sets the reference point.
    if (phase == kPhaseBegin) {
        touch.start_x = x;
        touch.start_y = y;
        touch.start_distance = distance;
        touch.start_angle = angle;
    }
    if (gesture < kPan || gesture > kPressAndTap) {
        if (phase == kPhaseEnd) {
            touch.pending = 0;
        }
        return 0;
    }
    const bool gestures = Int(zgl, k_AllowGestures) != 0;
    if (gesture == kOneFinger) {
        // With gestures off, or touch dragging allowed, one finger acts as the left button, and
        // each phase maps directly to arm, move or disarm.
        if (!gestures || Int(zgl, k_AllowTouchDrag) != 0) {
            if (phase == kPhaseBegin) {
                TouchSend(zgl, UI_LBUTTON_ARM_ACTION, key, 0x10001, x, y);
            } else if (phase == kPhaseUpdate) {
                TouchSend(zgl, UI_MOVE_ACTION, key, 0x10001, x, y);
            } else if (phase == kPhaseEnd) {
                TouchSend(zgl, UI_LBUTTON_DISARM_ACTION, key, 0x10000, x, y);
            }
            return 1;
        }
        // Otherwise nothing is sent yet, since a tap and a drag begin alike; movement or the end
        // of the touch decides.
        if (phase == kPhaseBegin) {
            touch.last_x = x;
            touch.last_y = y;
            touch.state = 0x10001;
            touch.pending = 0;
        } else if (phase == kPhaseUpdate) {
            if (x == touch.last_x && y == touch.last_y) {
                return 1;
            }
            touch.last_x = x;
            touch.last_y = y;
            if (touch.pending == 0) {
                // More than 2 pixels on either axis make it a drag: from x = 100, 102 is still a
                // tap and 103 starts a middle-button drag.
                if (std::abs(x - touch.start_x) > 2 || std::abs(y - touch.start_y) > 2) {
                    touch.state = 0x10002;
                    // The drag starts where the finger went down; the moves after it follow the finger.
                    TouchSend(zgl, UI_MBUTTON_ARM_ACTION, key, 0x10002, touch.start_x, touch.start_y);
                    touch.pending = UI_MBUTTON_DISARM_ACTION;
                }
            } else {
                TouchSend(zgl, UI_MOVE_ACTION, key, 0x10002, x, y);
            }
        } else if (phase == kPhaseEnd) {
            if (touch.pending != 0) {
                // Cleared before sending, so that an end arriving while the callback runs finds no
                // drag left to close.
                const int pending = touch.pending;
                touch.pending = 0;
                TouchSend(zgl, pending, key, 0x10000, touch.last_x, touch.last_y);
            } else {
                // The finger never moved far enough, so the touch is a tap: a left press where it
                // began and a release where it ended.
                TouchSend(zgl, UI_LBUTTON_ARM_ACTION, key, 0x10001, touch.start_x, touch.start_y);
                if (db_key_is_valid(zgl)) {
                    TouchSend(zgl, UI_LBUTTON_DISARM_ACTION, key, 0x10000, x, y);
                }
            }
        }
        return 1;
    }
    // One-finger touches are finished by now; without gestures the remaining kinds are reported as
    // not handled.
    if (!gestures) {
        return 0;
    }
    if (gesture == kTwoFingerTap || gesture == kPressAndTap) {
        // The whole right click is sent at the begin phase. Later phases are accepted but do
        // nothing.
        if (phase == kPhaseBegin) {
            touch.pending = 0;
            TouchSend(zgl, UI_RBUTTON_ARM_ACTION, key, 0x10004, x, y);
            if (db_key_is_valid(zgl)) {
                TouchSend(zgl, UI_RBUTTON_DISARM_ACTION, key, 0x10000, x, y);
            }
        }
        return 1;
    }
    // Pan, zoom and rotate all become middle-button drags, told apart by bits 24 to 27 of the key:
    // 1 for pan, 2 for the other two. A pan with key 0x05000041 sends 0x01000041.
    const uint32_t modifier = gesture == kPan ? 1u : 2u;
    const uint32_t gesture_key = (key & 0xF0FFFFFFu) | (modifier << 24);
    int32_t px = x;
    int32_t py = y;
    if (gesture == kZoom) {
        px = touch.start_x;
        // Zoom becomes a vertical drag of two thirds of the change in distance: from 90 to 150
        // apart moves y by 40.
        py = touch.start_y + (distance - touch.start_distance) * 2 / 3;
    } else if (gesture == kRotate) {
        // Rotation becomes a horizontal drag, scaled so that a change of pi covers half the
        // shorter side. In a 400 by 300 area, a change of pi/2 moves x by 75 to the left.
        const int half = std::min(Int(zgl, k_ZGLWidth), Int(zgl, k_ZGLHeight)) / 2;
        px = touch.start_x - int32_t(std::lround(half * (angle - touch.start_angle) / 3.14159265358979));
        py = touch.start_y;
    }
    if (phase == kPhaseBegin) {
        touch.last_x = px;
        touch.last_y = py;
        TouchSend(zgl, UI_MBUTTON_ARM_ACTION, gesture_key, 0x10002, px, py);
        touch.pending = UI_MBUTTON_DISARM_ACTION;
    } else if (phase == kPhaseUpdate) {
        // The comparison uses the derived point, so finger movement too small to shift it sends
        // nothing. Without a pending disarm no drag is open, and updates are ignored.
        if ((px != touch.last_x || py != touch.last_y) && touch.pending != 0) {
            touch.last_x = px;
            touch.last_y = py;
            TouchSend(zgl, UI_MOVE_ACTION, gesture_key, 0x10002, px, py);
        }
    } else if (phase == kPhaseEnd && touch.pending != 0) {
        const int pending = touch.pending;
        touch.pending = 0;
        TouchSend(zgl, pending, gesture_key, 0x10000, touch.last_x, touch.last_y);
    }
    return 1;
}

// The common entry for the view handlers below. It returns 0 for an action it does not handle or a
// key nobody wanted, and otherwise 1.
int zglwin_event(DBHandle zgl, int action, uint32_t time, uint32_t key, uint32_t state, int32_t x, int32_t y) {
    switch (action) {
    case UI_LBUTTON_ARM_ACTION:
    case UI_MBUTTON_ARM_ACTION:
    case UI_RBUTTON_ARM_ACTION:
        return Press(zgl, action, time, key, state, x, y);
    case UI_LBUTTON_DISARM_ACTION:
    case UI_MBUTTON_DISARM_ACTION:
    case UI_RBUTTON_DISARM_ACTION:
        return Release(zgl, action, key, state, x, y);
    case UI_FOCUSIN_ACTION:
    case UI_FOCUSOUT_ACTION:
        if (action == UI_FOCUSIN_ACTION) {
            Help(zgl, UI_HELP_INPUT);
            _ui_focus_in(zgl);
        } else {
            _ui_focus_out(zgl);
        }
        // Only a look with a focused frame changes with the focus.
        if (uiView* outer = OuterView(zgl); outer != nullptr && db_key_is_valid(zgl) && FocusPart(zgl)) {
            _ui_view_redraw(outer);
        }
        return 1;
    case UI_KEY_ACTION:
        return Key(zgl, key);
    case UI_ENTER_ACTION:
    case UI_EXIT_ACTION:
        // For crossings, time is a marker and not a clock: OuterCrossing passes 1 for the outer
        // view, which only affects the highlight, and GraphicsCrossing passes 0 to get a real
        // action.
        if (time != 0) {
            // _Highlight is changed only when the style draws a highlighted frame and the value
            // really differs, which avoids needless updates.
            if (HighlightPart(zgl) && (Int(zgl, k_Highlight) != 0) != (action == UI_ENTER_ACTION)) {
                _ui_krn_class_modify(zgl, k_Highlight, action == UI_ENTER_ACTION ? 1 : 0, 0);
            }
            return 1;
        }
        return Motion(zgl, action, key, state, x, y);
    case UI_MOVE_ACTION:
        return Motion(zgl, action, key, state, x, y);
    case UI_GRAB_REMOVED_ACTION:
        return GrabRemoved(zgl, time);
    default:
        return 0;
    }
}

namespace {

// ---------------------------------------------------------------- the views' events

void ViewPoint(uiView* view, const uiEvent* event, int32_t* x, int32_t* y) {
    // The translation works on copies, so the event keeps its own coordinates for whoever reads it
    // next.
    int px = event->x;
    int py = event->y;
    _ui_view_translate_coords(view, nullptr, &px, &py);
    *x = px;
    *y = py;
}

// When this holds, GraphicsCrossing ignores the view's crossings and moves. The press and release
// handlers do not ask it.
bool GraphicsWindowDelivers(DBHandle zgl) {
    return own_input() && Window(zgl) != nullptr;
}

int GraphicsCrossing(uiView* view, uiEvent* event, int action) {
    const DBHandle zgl = view->component;
    if ((event->detail & 2) != 0 || GraphicsWindowDelivers(zgl) || !Sensitive(zgl)) {
        return 0;
    }
    int32_t x = 0;
    int32_t y = 0;
    ViewPoint(view, event, &x, &y);
    zglwin_event(zgl, action, 0, event->key, event->state & kStateButtons, x, y);
    return 0;
}

int GraphicsEnter(uiView* view, uiEvent* event) {
    return GraphicsCrossing(view, event, UI_ENTER_ACTION);
}

int GraphicsLeave(uiView* view, uiEvent* event) {
    return GraphicsCrossing(view, event, UI_EXIT_ACTION);
}

int GraphicsMotion(uiView* view, uiEvent* event) {
    return GraphicsCrossing(view, event, UI_MOVE_ACTION);
}

int GraphicsPress(uiView* view, uiEvent* event, int action) {
    const DBHandle zgl = view->component;
    if (!Sensitive(zgl)) {
        return 0;
    }
    // The grab is taken before the action is sent and only by the first button, so later moves and
    // the release still reach this view when the pointer leaves it.
    if (_ui_view_get_grab() != view) {
        _ui_view_set_grab(view, 1);
        Store(zgl, k_ZGLGrabbed, 1);
    }
    int32_t x = 0;
    int32_t y = 0;
    ViewPoint(view, event, &x, &y);
    zglwin_event(zgl, action, event->time, event->key, event->state & kStateButtons, x, y);
    return 0;
}

int GraphicsRelease(uiView* view, uiEvent* event, int action) {
    const DBHandle zgl = view->component;
    // Without the grab, this view did not take the press, so the release is not its own.
    if (_ui_view_get_grab() != view || !Sensitive(zgl)) {
        return 0;
    }
    // The event may still list the released button, so only the others count. With left and right
    // down, letting go of left keeps the grab until right is released too.
    const uint32_t others = kStateButtons & ~ButtonOfArm(surface_arm_of(action));
    if ((event->state & others) == 0) {
        _ui_view_set_grab(view, 0);
    }
    int32_t x = 0;
    int32_t y = 0;
    ViewPoint(view, event, &x, &y);
    zglwin_event(zgl, action, 0, event->key, (event->state & kStateButtons) | ButtonOfArm(surface_arm_of(action)), x, y);
    return 0;
}

int Press1(uiView* v, uiEvent* e) {
    return GraphicsPress(v, e, UI_LBUTTON_ARM_ACTION);
}
int Press2(uiView* v, uiEvent* e) {
    return GraphicsPress(v, e, UI_MBUTTON_ARM_ACTION);
}
int Press3(uiView* v, uiEvent* e) {
    return GraphicsPress(v, e, UI_RBUTTON_ARM_ACTION);
}
int Release1(uiView* v, uiEvent* e) {
    return GraphicsRelease(v, e, UI_LBUTTON_DISARM_ACTION);
}
int Release2(uiView* v, uiEvent* e) {
    return GraphicsRelease(v, e, UI_MBUTTON_DISARM_ACTION);
}
int Release3(uiView* v, uiEvent* e) {
    return GraphicsRelease(v, e, UI_RBUTTON_DISARM_ACTION);
}

int GrabLost(uiView* view, uiEvent* event) {
    // The event's time is passed on because GrabRemoved shows help again only when it is 0.
    zglwin_event(view->component, UI_GRAB_REMOVED_ACTION, event->time, 0, 0, 0, 0);
    return 0;
}

int TouchOf(uiView* view, uiEvent* event, int gesture) {
    const DBHandle zgl = view->component;
    int32_t x = 0;
    int32_t y = 0;
    ViewPoint(view, event, &x, &y);
    // The event's argument serves as the finger distance, which only the zoom gesture uses.
    zglwin_touch_event(zgl, (event->phase << 8) | gesture, event->time, event->key, x, y, event->argument,
                       event->angle);
    return 0;
}

int Touch1(uiView* v, uiEvent* e) {
    return TouchOf(v, e, kOneFinger);
}
int TouchPressAndTap(uiView* v, uiEvent* e) {
    return TouchOf(v, e, kPressAndTap);
}
int TouchTwoFingerTap(uiView* v, uiEvent* e) {
    return TouchOf(v, e, kTwoFingerTap);
}
int TouchPan(uiView* v, uiEvent* e) {
    return TouchOf(v, e, kPan);
}
int TouchZoom(uiView* v, uiEvent* e) {
    return TouchOf(v, e, kZoom);
}
int TouchRotate(uiView* v, uiEvent* e) {
    return TouchOf(v, e, kRotate);
}

int OuterCrossing(uiView* view, uiEvent* event, int action) {
    if ((event->detail & 2) == 0 && Sensitive(view->component)) {
        // The time of 1 marks this as an outer crossing for zglwin_event; position, key and state
        // are not used on that path.
        zglwin_event(view->component, action, 1, 0, 0, 0, 0);
    }
    return 0;
}

int OuterEnter(uiView* v, uiEvent* e) {
    return OuterCrossing(v, e, UI_ENTER_ACTION);
}
int OuterLeave(uiView* v, uiEvent* e) {
    return OuterCrossing(v, e, UI_EXIT_ACTION);
}

int FocusIn(uiView* view, uiEvent* event) {
    zglwin_event(view->component, UI_FOCUSIN_ACTION, event->time, 0, 0, 0, 0);
    return 0;
}

int FocusOut(uiView* view, uiEvent* event) {
    zglwin_event(view->component, UI_FOCUSOUT_ACTION, event->time, 0, 0, 0, 0);
    return 0;
}

int KeyPress(uiView* view, uiEvent* event) {
    const DBHandle zgl = view->component;
    const uint32_t key = event->key;
    if (key == 0) {
        return 0;
    }
    // A key of 0 marks the event as used, and the test above then skips it if it comes round
    // again. The real key lives on in the local copy.
    event->key = 0;
    // Zero means the component had no use for the key, so it goes on to the general dispatch as
    // long as the component still exists.
    if (zglwin_event(zgl, UI_KEY_ACTION, event->time, key, 0, 0, 0) == 0 && db_key_is_valid(zgl)) {
        _ui_dispatch_key(zgl, key);
    }
    return 0;
}

// The input method's questions and the committed text.
int TextInput(uiView* view, uiEvent* event) {
    const DBHandle zgl = view->component;
    switch (event->kind) {
    case UI_TEXT_CARET_QUESTION: {
        int32_t* block = nullptr;
        // The position block has six words: a point, then the caret's x, y, width and height. An
        // incomplete block or an empty caret leaves the question unanswered.
        if (_ui_attr_retrieve(zgl, k_ZGLIMEPosition, &block) == 6 && block != nullptr && block[4] > 0 &&
            block[5] > 0) {
            event->data.rect = uiRect{block[2], block[3], block[4], block[5]};
            return 1;
        }
        return 0;
    }
    case UI_TEXT_AREA_QUESTION: {
        int32_t* block = nullptr;
        // The first two words are enough here, and the point is returned as a rectangle of 1 by 1.
        if (_ui_attr_retrieve(zgl, k_ZGLIMEPosition, &block) >= 2 && block != nullptr) {
            event->data.rect = uiRect{block[0], block[1], 1, 1};
            return 1;
        }
        return 0;
    }
    case UI_TEXT_FONT_QUESTION:
        event->data.font = _ui_attr_retrieve_ptr(zgl, k_Font);
        return 1;
    case UI_TEXT_INTERIM_CHAR:
    case UI_TEXT_CHAR:
        // Each UTF-16 unit becomes a key of its own, so a character outside the basic plane
        // arrives as two. A callback may destroy the component, hence the test on every round.
        for (const char16_t* c = event->data.text; *c != 0 && db_key_is_valid(zgl); ++c) {
            zglwin_event(zgl, UI_KEY_ACTION, event->time, uint32_t(*c), 0, 0, 0);
        }
        if (event->kind == UI_TEXT_INTERIM_CHAR && db_key_is_valid(zgl)) {
            zglwin_event(zgl, UI_KEY_ACTION, event->time, 0x40000, 0, 0, 0);
            zglwin_event(zgl, UI_KEY_ACTION, event->time, 0x1050000, 0, 0, 0);
        }
        return 1;
    default:
        return 0;
    }
}

// Whether the wheel turns the other way (UI_ZGL_REVERSE_WHEEL), asked once.
bool ReversedWheel() {
    // The static keeps the first answer for the life of the process, so a later change of the
    // variable has no effect.
    static const bool reversed = [] {
        const char* value = _ui_getenv_hidden(ui_hide("UI_ZGL_REVERSE_WHEEL"));
        // Only the first letter counts, so "true" and "Yes" reverse the wheel but "1" does not.
        // The empty test is needed because strchr also finds the terminating zero.
        return value != nullptr && value[0] != '\0' && std::strchr("TtYy", value[0]) != nullptr;
    }();
    return reversed;
}

// This class's work comes first, then the inherited method, whose result is returned if there is
// one.
int PostCallback(DBHandle zgl, int action, int ran) {
    zglwin_post_callback(zgl, action, ran);
    return super.post_callback != nullptr ? super.post_callback(zgl, action, ran) : 0;
}

} // namespace

// The outer view takes focus, keys, text and the highlight crossings, while pointer buttons and
// touches belong to the graphics view.
void install_outer_handlers(uiView* outer) {
    ui_view_handler(outer, UI_EVENT_ENTER) = OuterEnter;
    ui_view_handler(outer, UI_EVENT_LEAVE) = OuterLeave;
    ui_view_handler(outer, UI_EVENT_FOCUS_IN) = FocusIn;
    ui_view_handler(outer, UI_EVENT_FOCUS_OUT) = FocusOut;
    ui_view_handler(outer, UI_EVENT_KEY_PRESS) = KeyPress;
    ui_view_handler(outer, UI_EVENT_TEXT) = TextInput;
}

void install_graphics_handlers(uiView* graphics) {
    ui_view_handler(graphics, UI_EVENT_ENTER) = GraphicsEnter;
    ui_view_handler(graphics, UI_EVENT_LEAVE) = GraphicsLeave;
    // Motion with a button held arrives as a separate event type for each button, so all four
    // types need the handler.
    for (const uint32_t type : {UI_EVENT_MOTION, UI_EVENT_BUTTON1_MOTION, UI_EVENT_BUTTON2_MOTION, UI_EVENT_BUTTON3_MOTION}) {
        ui_view_handler(graphics, type) = GraphicsMotion;
    }
    ui_view_handler(graphics, UI_EVENT_BUTTON1_PRESS) = Press1;
    ui_view_handler(graphics, UI_EVENT_BUTTON2_PRESS) = Press2;
    ui_view_handler(graphics, UI_EVENT_BUTTON3_PRESS) = Press3;
    ui_view_handler(graphics, UI_EVENT_BUTTON1_RELEASE) = Release1;
    ui_view_handler(graphics, UI_EVENT_BUTTON2_RELEASE) = Release2;
    ui_view_handler(graphics, UI_EVENT_BUTTON3_RELEASE) = Release3;
    ui_view_handler(graphics, UI_EVENT_GRAB_LOST) = GrabLost;
    ui_view_handler(graphics, UI_EVENT_TOUCH) = Touch1;
    ui_view_handler(graphics, UI_EVENT_PRESS_AND_TAP) = TouchPressAndTap;
    ui_view_handler(graphics, UI_EVENT_TWO_FINGER_TAP) = TouchTwoFingerTap;
    ui_view_handler(graphics, UI_EVENT_PAN) = TouchPan;
    ui_view_handler(graphics, UI_EVENT_ZOOM) = TouchZoom;
    ui_view_handler(graphics, UI_EVENT_ROTATE) = TouchRotate;
}

// Turns a wheel turn into a key code in _CursorPos and _KeyPressed plus a queued wheel action.
// Without queued callbacks it returns 0, leaving the wheel unhandled.
int zglwin_mousewheel(DBHandle zgl, intptr_t x, intptr_t y, intptr_t key, intptr_t flag) {
    Help(zgl, UI_HELP_INPUT);
    if (Int(zgl, kZGLCallbacks) == 0) {
        return 0;
    }
    int px = int(x);
    int py = int(y);
    // The point comes in screen coordinates and is converted first to the native window and then
    // to the graphics view. Without a graphics view it is recorded unconverted.
    if (uiView* graphics = GraphicsView(zgl)) {
        uiNativeWindow* window = _ui_view_root_window(graphics);
        if (window != nullptr && window->hwnd != nullptr) {
            plat::win::Point point{px, py};
            plat::win::ScreenToClient(window->hwnd, &point);
            px = point.x;
            py = point.y;
        }
        _ui_view_translate_coords(graphics, nullptr, &px, &py);
    }
    auto code = uint32_t(key);
    // The wheel's code sits in bits 16 to 23 of the key. For 6 and 7, a flag of 1 also sets bit
    // 25.
    uint32_t value = (code >> 16) & 0xFF;
    if ((value == 6 || value == 7) && flag == 1) {
        code |= 2u << 24;
    }
    if (ReversedWheel()) {
        // Reversal swaps 6 with 7 and 10 with 11 and leaves the other bits alone: 0x60000 becomes
        // 0x70000.
        const uint32_t swapped = value == 6 ? 7 : value == 7 ? 6 : value == 10 ? 11 : value == 11 ? 10 : value;
        code = (code & ~0xFF0000u) | (swapped << 16);
        value = swapped;
    }
    zglwin_set_cursor_pos(zgl, px, py, code, 0);
    // The same conditions as in zglwin_dispatch, but here the wheel still counts as handled and
    // the new position stays recorded.
    if (_ui_trail_playback_active() != 0 || _ui_modal_hook_active() != 0 ||
        (_ui_comp_can_get_input(zgl) != 1 && Int(zgl, kAlwaysAllowEvents) == 0)) {
        return 1;
    }
    zglwin_queue_action(zgl, UI_WHEEL_ACTION);
    return 1;
}

// Prepares a possible drag from the recorded pointer position. It runs after the arm callback, so
// it reads the drag site and _Rectangle as that callback left them.
void arm_drag(DBHandle zgl) {
    int32_t words[kCursorWords];
    if (Int(zgl, kValidDragSite) == 0 || cursor_words(zgl, words) < 2) {
        return;
    }
    const auto* rect = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(zgl, k_Rectangle));
    // A rectangle without a positive width and height is treated as none, and the drag is armed
    // with a null rectangle.
    if (rect != nullptr && rect[2] > 0 && rect[3] > 0) {
        const uiRect armed{rect[0], rect[1], rect[2], rect[3]};
        _ui_dnd_arm(zgl, words[0], words[1], &armed);
    } else {
        _ui_dnd_arm(zgl, words[0], words[1], nullptr);
    }
}

// Runs after a callback to arm a drag or to move on to the next waiting key. It does nothing if no
// callback ran, during trail playback, or when the component is gone.
int zglwin_post_callback(DBHandle zgl, int action, int ran) {
    if (_ui_trail_playback_active() != 0 || ran == 0 || !db_key_is_valid(zgl)) {
        return 0;
    }
    if (action == UI_LBUTTON_ARM_ACTION) {
        arm_drag(zgl);
    } else if (action == UI_KEY_ACTION) {
        int32_t* held = nullptr;
        const int count = _ui_attr_retrieve(zgl, k_ZGLKeysPressed, &held);
        std::vector<int32_t> keys(held, held != nullptr ? held + std::max(0, count) : held);
        // The application consumes a key by clearing _KeyPressed.
        const auto delivered = uint32_t(Int(zgl, k_ZGLLastKey));
        // This must be worked out before the list moves on, because the stores below overwrite
        // both attributes compared here.
        const bool passed_on = delivered != 0 && uint32_t(Int(zgl, k_KeyPressed)) == delivered;
        // With 65 and 66 waiting and 65 as the last key, 65 is removed and 66 becomes current for
        // the next callback. An empty list sets both attributes to 0.
        if (!keys.empty() && keys.front() == Int(zgl, k_ZGLLastKey)) {
            keys.erase(keys.begin());
            _ui_attr_modify(zgl, k_ZGLKeysPressed, keys.empty() ? 0 : intptr_t(keys.data()), int(keys.size()));
            const int32_t next = keys.empty() ? 0 : keys.front();
            Store(zgl, k_KeyPressed, next);
            Store(zgl, k_ZGLLastKey, next);
        }
        // Passing the key on comes last, since it may move the focus or run other code, and by
        // then the list is already up to date.
        if (passed_on) {
            PassKey(zgl, delivered);
        }
    }
    return 0;
}

// The inherited methods are saved before the slots are replaced. The post-callback chains to them;
// the wheel method replaces the inherited one outright.
void set_input_slots(ui_inst_methods* methods, const ui_inst_methods& inherited) {
    super = inherited;
    methods->post_callback = PostCallback;
    methods->mousewheel = zglwin_mousewheel;
}

void forget_input(DBHandle zgl) {
    // The press memory is shared by all ZGLWindows, so it is cleared only if it belongs to this
    // one. Otherwise a stale handle could be matched with a later press.
    if (presses.component == zgl) {
        presses = Presses{};
    }
    Help(zgl, UI_HELP_LEAVE);
}

} // namespace zglwin
