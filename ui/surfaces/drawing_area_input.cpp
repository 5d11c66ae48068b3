// The DrawingArea's input: the content view's pointer, key and focus events turned into the
// application's actions (arm, disarm, activate and double click of three buttons, ENTER, EXIT, MOVE,
// KEY, WHEEL, GRAB_REMOVED), their trail data and replay, and the operations a menu pane sends an
// area that is one of its items.
#include "ui/surfaces/drawing_area_parts.h"
#include "ui/surfaces/surface_children.h"

#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail/readers.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/kernel/menus.h"
#include "ui/native/drag_drop.h"
#include "ui/native/events.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"

#include "platform/win/user.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace drawarea {
namespace {

using namespace uiattr;

// The press state all DrawingAreas share (one pointer, the main thread): the last arm, its time and
// place, and whether it made a double click. It outlives its disarm; only GRAB_REMOVED clears it.
struct Presses {
    // Compared with the area in hand before a release, a second press or a lost grab counts, so
    // the press of one area never activates another.
    DBHandle component = DB_NULL_HANDLE;
    // The arm action of the pressed button, 0 when there is no press on record.
    int arm = 0;
    uint32_t time = 0;
    int32_t x = 0;
    int32_t y = 0;
    bool double_click = false;
};
Presses presses;
// The last point handed to drawarea_input, kept because the lost-grab handler passes it on in
// place of a point from its event.
int32_t current_x = 0;
int32_t current_y = 0;

// The operations a menu pane sends its items.
enum : int { kMenuSelect = 2014, kMenuArgument = 2015, kMenuKey = 2016, kMenuMotion = 2023, kMenuMnemonic = 2196 };

// The inherited slots, filled by set_input_slots. Any of them may be null, so each use tests the
// slot first and falls back to a fixed result.
ui_inst_methods super{};

bool Sensitive(DBHandle area) {
    return Int(area, kSensitive) != 0;
}

void Help(DBHandle area, int event) {
    _ui_help_bubble_event(uint32_t(area), event);
}

// Nothing is queued unless the application handles the action or the trail wants it. The last
// argument is 0 here, where DeliverMenuAction passes 1.
void Queue(DBHandle area, int action) {
    if (_ui_krn_action_or_trail_is_set(area, action) == 1) {
        _ui_krn_callback_with_data(area, action, 0);
    }
}

// Stores the point as an array attribute of two integers. Readers check for a count of exactly 2
// before they use it.
void SetCursorPos(DBHandle area, int32_t x, int32_t y) {
    const int32_t point[2] = {x, y};
    _ui_attr_modify(area, k_CursorPos, intptr_t(point), 2);
}

// Records what the application may ask for during the action, so it has to run before Queue. The
// cast through int32_t keeps the 32 bits of the state: 0x80000001 is stored as a negative number
// and turns back into 0x80000001 when read as uint32_t.
void Note(DBHandle area, uint32_t key_state, int32_t x, int32_t y) {
    Store(area, k_KeyPressed, intptr_t(int32_t(key_state)));
    SetCursorPos(area, x, y);
}

void Current(int32_t x, int32_t y) {
    current_x = x;
    current_y = y;
}

// The event's point in the content view's space.
void ViewPoint(uiView* view, const uiEvent* event, int32_t* x, int32_t* y) {
    int px = event->x;
    int py = event->y;
    _ui_view_translate_coords(view, nullptr, &px, &py);
    *x = px;
    *y = py;
}

bool IsTab(uint32_t key) {
    return ui_key_value(key) == UI_KEY_TAB;
}

// A key nobody took: Tab moves the focus, anything else goes to the toolkit's key dispatch.
void PassKey(DBHandle area, uint32_t key) {
    if (IsTab(key)) {
        Help(area, UI_HELP_INPUT);
        _ui_focus_key(area, key);
        return;
    }
    _ui_dispatch_key(area, key);
}

// Decides whether this press is the second of a double click: same area, same button, and close
// enough in time and place to the press on record. Any other press replaces the record and clears
// the flag.
void DoubleClickBookkeeping(DBHandle area, int arm, uint32_t time, int32_t x, int32_t y) {
    if (presses.component == area && presses.arm == arm &&
        _ui_is_double_click(presses.time, presses.x, presses.y, time, x, y) != 0) {
        presses.double_click = true;
        // The time is dropped but the area and button stay, because ActivateStep still needs them
        // at the release. With presses at 1000 and 1200 making a double click, a third at 1400 is
        // measured against time 0, not against 1000.
        presses.time = 0;
        return;
    }
    presses = Presses{area, arm, time, x, y, false};
}

// Ends a press. The activate or double click action goes out only when the release is inside the
// drawing and belongs to the area and button of the last arm; pressing, sliding off and letting go
// gives a disarm alone.
void ActivateStep(DBHandle area, int arm, int32_t x, int32_t y) {
    // The far edges are outside: in a drawing 100 wide, x = 99 counts and x = 100 does not.
    const bool inside =
        x >= 0 && y >= 0 && x < Int(area, k_DrawingAreaWidth) && y < Int(area, k_DrawingAreaHeight);
    if (presses.component == area && inside && presses.arm == arm) {
        Queue(area, surface_activate_of(arm, presses.double_click));
    }
    // Only the flag is cleared. The rest of the press stays on record, since the next press is
    // compared with it.
    presses.double_click = false;
    Help(area, UI_HELP_LEAVE);
    if (inside) {
        Help(area, UI_HELP_MOVE);
    }
}

bool HighlightPart(DBHandle area) {
    // A negative style ID is looked up as style 0.
    return _ui_style_has_part(std::max(0, Int(area, k_StyleID)), kFramePart, 1) != 0;
}

void SetHighlight(DBHandle area, bool on) {
    // Writes only on a real change, and only for a style that has the part, so repeated ENTER
    // events do not modify the attribute again.
    if (HighlightPart(area) && (Int(area, k_Highlight) != 0) != on) {
        _ui_krn_class_modify(area, k_Highlight, on ? 1 : 0, 0);
    }
}

void RepaintFrame(DBHandle area) {
    // The area may have no views yet, or no frame view; there is then nothing to redraw.
    void** parts = surface_parts(area);
    if (parts != nullptr && parts[0] != nullptr) {
        _ui_view_redraw(static_cast<uiView*>(parts[0]));
    }
}

int drawarea_input(DBHandle area, int action, uint32_t time, uint32_t key_state, int32_t x, int32_t y);

// MOVE and what ENTER and EXIT share with it: nothing while a drag starts here.
int Motion(DBHandle area, int action, uint32_t key_state, int32_t x, int32_t y) {
    if (_ui_dnd_check_start(area, x, y) == 0) {
        return 0;
    }
    // The application hears of the motion only when the area tracks the pointer and can take
    // input. The help bubble is told either way.
    if (Int(area, kTracking) != 0 && _ui_comp_can_get_input(area) == 1) {
        Note(area, key_state, x, y);
        Queue(area, action);
    }
    Help(area, action == UI_MOVE_ACTION ? UI_HELP_MOVE : action == UI_ENTER_ACTION ? UI_HELP_ENTER : UI_HELP_LEAVE);
    return 1;
}

// The common path for the view's events. Returns 1 when the event was dealt with and 0 when it was
// not; the view handlers in this file ignore the answer.
int drawarea_input(DBHandle area, int action, uint32_t time, uint32_t key_state, int32_t x, int32_t y) {
    Current(x, y);
    switch (action) {
    case UI_LBUTTON_ARM_ACTION:
    case UI_MBUTTON_ARM_ACTION:
    case UI_RBUTTON_ARM_ACTION:
        // Without an application arm action the drag is armed at once. With one,
        // drawarea_post_callback arms it after the action, so that a drag rectangle set by the
        // application can be used.
        if (action == UI_LBUTTON_ARM_ACTION && Int(area, kValidDragSite) != 0 &&
            _ui_krn_action_is_set(area, UI_LBUTTON_ARM_ACTION) != 1) {
            _ui_dnd_arm(area, x, y, nullptr);
        }
        // The key state and point are stored first because the action queued next may read them.
        Note(area, key_state, x, y);
        Queue(area, action);
        Help(area, UI_HELP_INPUT);
        // The press is recorded after the arm action is queued; ActivateStep reads this record at
        // the release.
        DoubleClickBookkeeping(area, action, time, x, y);
        return 1;
    case UI_LBUTTON_DISARM_ACTION:
    case UI_MBUTTON_DISARM_ACTION:
    case UI_RBUTTON_DISARM_ACTION:
        // A release ends the wait for a drag: the null handle disarms whatever the press had
        // armed.
        _ui_dnd_arm(DB_NULL_HANDLE, 0, 0, nullptr);
        Note(area, key_state, x, y);
        Queue(area, action);
        // Comes after the disarm is queued, so the application gets DISARM before ACTIVATE or the
        // double click.
        ActivateStep(area, surface_arm_of(action), x, y);
        return 1;
    case UI_FOCUSIN_ACTION:
    case UI_FOCUSOUT_ACTION:
        // Focus events bring no pointer position, so the remembered point goes back to the origin.
        Current(0, 0);
        if (action == UI_FOCUSIN_ACTION) {
            _ui_focus_in(area);
        } else {
            _ui_focus_out(area);
        }
        // Redrawn after the focus has changed hands, not before, so the frame can show the new
        // state.
        RepaintFrame(area);
        return 1;
    case UI_KEY_ACTION:
        if (Int(area, kKeyboardInput) != 0 && _ui_krn_action_is_set(area, UI_KEY_ACTION) == 1) {
            Store(area, k_KeyPressed, intptr_t(int32_t(key_state)));
            // Both attributes start out equal. drawarea_post_callback compares them to see whether
            // the action changed k_KeyPressed and so took the key.
            Store(area, k_LastKeyPressed, intptr_t(int32_t(key_state)));
            Queue(area, UI_KEY_ACTION);
            return 1;
        }
        // Unlike _uint_drawarea_key, only Tab is passed on from here. For other unhandled keys the
        // 0 leaves the choice to the caller.
        if (IsTab(key_state)) {
            PassKey(area, key_state);
            return 1;
        }
        return 0;
    case UI_ENTER_ACTION:
    case UI_EXIT_ACTION:
        // The highlight follows the pointer even when Motion then stops because a drag is
        // starting.
        SetHighlight(area, action == UI_ENTER_ACTION);
        return Motion(area, action, key_state, x, y);
    case UI_MOVE_ACTION:
        return Motion(area, action, key_state, x, y);
    case UI_GRAB_REMOVED_ACTION: {
        _ui_dnd_arm(DB_NULL_HANDLE, 0, 0, nullptr);
        // Only this area's own press ends here.
        if (presses.arm == 0 || presses.component != area) {
            return 1;
        }
        // An area that was sent an arm gets a closing action too: GRAB_REMOVED if the application
        // handles it, otherwise the disarm of the pressed button. No activate follows in either
        // case.
        if (_ui_krn_action_is_set(area, UI_GRAB_REMOVED_ACTION) == 1) {
            Queue(area, UI_GRAB_REMOVED_ACTION);
        } else {
            Queue(area, surface_disarm_of(presses.arm));
        }
        // Clearing the whole record keeps the next press from pairing with the interrupted one as
        // a double click.
        presses = Presses{};
        Help(area, UI_HELP_LEAVE);
        return 1;
    }
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- the content view's events

int Crossing(uiView* view, uiEvent* event, bool enter) {
    const DBHandle area = view->component;
    // Virtual crossings are skipped, as are all crossings of an insensitive area, so neither the
    // highlight nor the application sees them.
    if (event->detail == UI_CROSSING_VIRTUAL || !Sensitive(area)) {
        return 0;
    }
    int32_t x = 0;
    int32_t y = 0;
    ViewPoint(view, event, &x, &y);
    drawarea_input(area, enter ? UI_ENTER_ACTION : UI_EXIT_ACTION, event->time, event->state, x, y);
    return 0;
}

int _uint_drawarea_enter(uiView* view, uiEvent* event) {
    return Crossing(view, event, true);
}

int _uint_drawarea_leave(uiView* view, uiEvent* event) {
    return Crossing(view, event, false);
}

int _uint_drawarea_motion(uiView* view, uiEvent* event) {
    const DBHandle area = view->component;
    if (Sensitive(area)) {
        int32_t x = 0;
        int32_t y = 0;
        ViewPoint(view, event, &x, &y);
        // The time is 0 because the MOVE path does not use it.
        drawarea_input(area, UI_MOVE_ACTION, 0, event->state, x, y);
    }
    return 0;
}

// Takes the focus and the grab before it sends the arm action, so both are in place when the
// application's action is queued.
int Press(uiView* view, uiEvent* event, int arm) {
    const DBHandle area = view->component;
    if (!Sensitive(area)) {
        return 0;
    }
    if (Int(area, kKeyboardInput) != 0) {
        _ui_view_set_focus(view);
    }
    // A second button pressed during the first finds the grab already held and leaves it alone.
    if (_ui_view_get_grab() != view) {
        _ui_view_set_grab(view, 1);
    }
    int32_t x = 0;
    int32_t y = 0;
    ViewPoint(view, event, &x, &y);
    drawarea_input(area, arm, event->time, event->state, x, y);
    return 0;
}

int _uint_drawarea_press1(uiView* view, uiEvent* event) {
    return Press(view, event, UI_LBUTTON_ARM_ACTION);
}
int _uint_drawarea_press2(uiView* view, uiEvent* event) {
    return Press(view, event, UI_MBUTTON_ARM_ACTION);
}
int _uint_drawarea_press3(uiView* view, uiEvent* event) {
    return Press(view, event, UI_RBUTTON_ARM_ACTION);
}

uint32_t ButtonOf(int arm) {
    return arm == UI_MBUTTON_ARM_ACTION ? UI_BUTTON2 : arm == UI_RBUTTON_ARM_ACTION ? UI_BUTTON3 : UI_BUTTON1;
}

int Release(uiView* view, uiEvent* event, int arm) {
    const DBHandle area = view->component;
    // Only a release that ends a press held by this view counts. Without the grab there is no
    // disarm and no activate.
    if (_ui_view_get_grab() != view || !Sensitive(area)) {
        return 0;
    }
    // The grab stays while another button is down.
    const uint32_t others = (UI_BUTTON1 | UI_BUTTON2 | UI_BUTTON3) & ~ButtonOf(arm);
    // Letting go of button 1 while button 3 is down leaves the button 3 bit in the masked state,
    // so the grab is kept until button 3 is released too.
    if ((event->state & others) == 0) {
        _ui_view_set_grab(view, 0);
    }
    int32_t x = 0;
    int32_t y = 0;
    ViewPoint(view, event, &x, &y);
    drawarea_input(area, surface_disarm_of(arm), event->time, event->state, x, y);
    return 0;
}

int _uint_drawarea_release1(uiView* view, uiEvent* event) {
    return Release(view, event, UI_LBUTTON_ARM_ACTION);
}
int _uint_drawarea_release2(uiView* view, uiEvent* event) {
    return Release(view, event, UI_MBUTTON_ARM_ACTION);
}
int _uint_drawarea_release3(uiView* view, uiEvent* event) {
    return Release(view, event, UI_RBUTTON_ARM_ACTION);
}

int _uint_drawarea_grab_lost(uiView* view, uiEvent* event) {
    // The remembered point is passed in, so drawarea_input writes back the same values and the
    // point does not move.
    drawarea_input(view->component, UI_GRAB_REMOVED_ACTION, event->time, event->state, current_x, current_y);
    return 0;
}

int _uint_drawarea_focus_in(uiView* view, uiEvent* event) {
    drawarea_input(view->component, UI_FOCUSIN_ACTION, event->time, 0, 0, 0);
    return 0;
}

int _uint_drawarea_focus_out(uiView* view, uiEvent* event) {
    drawarea_input(view->component, UI_FOCUSOUT_ACTION, event->time, 0, 0, 0);
    return 0;
}

int _uint_drawarea_key(uiView* view, uiEvent* event) {
    const DBHandle area = view->component;
    const uint32_t key = event->key;
    // A key of 0 has already been taken by another handler, which marks it the way the code below
    // does.
    if (key == 0) {
        return 0;
    }
    // The key is the area's: the dialog does not see it again.
    event->key = 0;
    if (Int(area, kKeyboardInput) != 0 && _ui_krn_action_is_set(area, UI_KEY_ACTION) == 1) {
        Store(area, k_KeyPressed, intptr_t(int32_t(key)));
        Store(area, k_LastKeyPressed, intptr_t(int32_t(key)));
        // The key is not passed on here. drawarea_post_callback does that later if the action
        // leaves k_KeyPressed as it was.
        Queue(area, UI_KEY_ACTION);
        return 0;
    }
    PassKey(area, key);
    return 0;
}

// ---------------------------------------------------------------- slots

int drawarea_pre_callback(DBHandle area, int action) {
    switch (action) {
    case UI_ACTIVATE_ACTION:
    case UI_LBUTTON_DISARM_ACTION:
    case UI_MBUTTON_DISARM_ACTION:
    case UI_RBUTTON_DISARM_ACTION:
        // The focus is reverted before the application's disarm or activate action runs, and the
        // inherited slot is called after that.
        _ui_krn_revert_focus(area);
        break;
    default:
        break;
    }
    return super.pre_callback != nullptr ? super.pre_callback(area, action) : 0;
}

// The drag rectangle when it has a size, else the system's drag-start rectangle around the point.
uiRect DragRectangle(DBHandle area, int32_t x, int32_t y) {
    const auto* kept = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(area, k_Rectangle));
    if (kept != nullptr && kept[2] > 0 && kept[3] > 0) {
        // A rectangle set on the area is used as it stands, in the drawing's own coordinates. The
        // system rectangle below is an offset that has to be added to the point: {-2, -2, 4, 4}
        // around (50, 40) gives {48, 38, 4, 4}.
        return uiRect{kept[0], kept[1], kept[2], kept[3]};
    }
    ui_monitor_rect start{};
    _ui_get_drag_rect(&start);
    return uiRect{x + start.x, y + start.y, start.width, start.height};
}

int drawarea_post_callback(DBHandle area, int action, int flag) {
    // With a zero flag, or while a trail is played back, no drag is armed and no key passed on;
    // only the inherited slot runs.
    if (flag != 0 && _ui_trail_playback_active() == 0) {
        if (action == UI_LBUTTON_ARM_ACTION && Int(area, kValidDragSite) != 0) {
            int32_t* position = nullptr;
            // The point is the one Note stored before the arm action was queued. A count other
            // than 2 means there is no point, and then no drag is armed.
            if (_ui_attr_retrieve(area, k_CursorPos, &position) == 2 && position != nullptr) {
                const uiRect rect = DragRectangle(area, position[0], position[1]);
                _ui_dnd_arm(area, position[0], position[1], &rect);
            }
        }
        // Equal values mean the action did not touch k_KeyPressed, so the key was not wanted and
        // goes on to Tab handling or key dispatch. An application that changes the attribute keeps
        // the key.
        if (action == UI_KEY_ACTION && Int(area, k_LastKeyPressed) == Int(area, k_KeyPressed)) {
            PassKey(area, uint32_t(Int(area, k_KeyPressed)));
        }
    }
    return super.post_callback != nullptr ? super.post_callback(area, action, flag) : 0;
}

// The wheel at a screen point: the point made relative to the drawing, Up and Down with Ctrl.
int drawarea_mousewheel(DBHandle area, intptr_t x, intptr_t y, intptr_t key, intptr_t flag) {
    if (_ui_comp_can_get_input(area) != 1) {
        return 0;
    }
    Help(area, UI_HELP_INPUT);
    uiView* content = surface_content_view(area);
    int px = int(x);
    int py = int(y);
    // Two steps: from the screen to the native window's client area, then from there to the
    // content view. With no content view the screen point is used unchanged.
    if (content != nullptr) {
        uiNativeWindow* window = _ui_view_nearest_window(content);
        if (window != nullptr && window->hwnd != nullptr) {
            plat::win::Point point{px, py};
            plat::win::ScreenToClient(window->hwnd, &point);
            px = point.x;
            py = point.y;
        }
        _ui_view_translate_coords(content, nullptr, &px, &py);
    }
    uint32_t code = uint32_t(key);
    const uint32_t special = ui_key_value(code);
    if ((special == 6 || special == UI_KEY_DOWN) && flag == 1) {
        // Adds the Ctrl bit and clears the top four bits of the code, so flags held in bits 28 to
        // 31 do not reach the application.
        code = (code | 0x2000000) & 0x0FFFFFFF;
    }
    // The wheel's direction reaches the application as a key code in k_KeyPressed.
    Note(area, code, px, py);
    Queue(area, UI_WHEEL_ACTION);
    return 1;
}

// Tells which actions carry a point. Writing, reading and replaying trail lines all ask this
// function, so a change here affects all three together.
bool PositionAction(int action) {
    switch (action) {
    case UI_MOVE_ACTION:
    case UI_ENTER_ACTION:
    case UI_EXIT_ACTION:
    case UI_WHEEL_ACTION:
        return true;
    default:
        // Relies on the button actions having consecutive values, from the left arm to the right
        // double click.
        return action >= UI_LBUTTON_ARM_ACTION && action <= UI_RBUTTON_DBLCLK_ACTION;
    }
}

// The pointer, key and drag lines go through the trail's shared rows; the rest is the superclass's.
int drawarea_write_trail_data(DBHandle area, void* data) {
    // The pointer argument holds the action number itself and must not be dereferenced.
    const int action = int(intptr_t(data));
    if (PositionAction(action)) {
        return _ui_trail_write_cursor_pos(area, action);
    }
    if (action == UI_DRAG_ACTION) {
        return _ui_trail_write_drag_item(area, action);
    }
    if (action == UI_KEY_ACTION) {
        return _ui_trail_write_key_pressed(area, action);
    }
    return super.write_trail_data != nullptr ? super.write_trail_data(area, data) : 0;
}

// The counterpart of drawarea_write_trail_data: the tests must pick the same reader for an action
// as that method picks the writer. word1 is the action and word2 points to the UTF-16 text.
int drawarea_read_trail_data(DBHandle area, intptr_t word1, intptr_t word2) {
    const int action = int(word1);
    const auto* text = reinterpret_cast<const char16_t*>(word2);
    if (PositionAction(action)) {
        return _ui_trl_get_cursor_pos(area, action, text);
    }
    if (action == UI_DRAG_ACTION) {
        return _ui_trl_get_drag_item(area, action, text);
    }
    if (action == UI_KEY_ACTION) {
        return _ui_trl_get_key_pressed(area, action, text);
    }
    return super.read_trail_data != nullptr ? super.read_trail_data(area, word1, word2) : 0;
}

// ---------------------------------------------------------------- operations

DBHandle SelectedChild(DBHandle area) {
    // The selection is a child index that the application may set during an action. A negative
    // value means no child is selected.
    const int selection = Int(area, k_MenuSelection);
    return selection >= 0 ? db_subkey_by_index(area, selection) : DB_NULL_HANDLE;
}

void Deselect(DBHandle child) {
    if (child != DB_NULL_HANDLE) {
        int answer = 0;
        // The arguments follow the order MenuSelect reads them in: off, the answer, no point (-1,
        // -1), no activation. A child that is itself a DrawingArea goes through that same code.
        _ui_krn_do_operation_v(child, kMenuSelect, 0, &answer, -1, -1, 0);
    }
}

void DeliverMenuAction(DBHandle area, int action) {
    // The callers read k_MenuSelection and k_KeyPressed directly after this call and depend on the
    // application's changes being there by then.
    _ui_krn_callback_with_data(area, action, 1);
}

bool InsideDrawing(DBHandle area, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < Int(area, k_DrawingAreaWidth) && y < Int(area, k_DrawingAreaHeight);
}

// The selected child of a changed selection takes the point made relative to it.
int SelectChild(DBHandle area, DBHandle before, int32_t x, int32_t y, int activate, int* answer) {
    // Read after the application's action, while the caller fetched "before" ahead of it. A
    // difference means the action moved the selection, and the old child is switched off before
    // the new one is switched on.
    const DBHandle now = SelectedChild(area);
    if (before != now) {
        Deselect(before);
    }
    if (now == DB_NULL_HANDLE) {
        *answer = 0;
        return 0;
    }
    // A negative coordinate means no point and is passed as -1, not shifted. For a child at k_X
    // 30, x = 45 becomes 15, but x = -1 stays -1 and does not become -31.
    const int32_t cx = x < 0 ? -1 : x - Int(now, k_X);
    const int32_t cy = y < 0 ? -1 : y - Int(now, k_Y);
    const int result = _ui_krn_do_operation_v(now, kMenuSelect, 1, answer, cx, cy, activate);
    Help(area, UI_HELP_MOVE);
    return result;
}

int MenuSelect(DBHandle area, ui_krn_args* a) {
    // The arguments can only be taken in sequence, so these reads must keep the order in which
    // senders such as SelectChild pass them.
    const int on = a->next_int();
    auto* answer = static_cast<int*>(a->next_pointer());
    int32_t x = a->next_int();
    int32_t y = a->next_int();
    const int activate = a->next_int();
    int ignored = 0;
    int* out = answer != nullptr ? answer : &ignored;
    // Fetched before the action is delivered, because the action may change the selection.
    const DBHandle before = SelectedChild(area);
    if (on == 0) {
        Deselect(before);
        // Switching off drops the selection without telling the application; no EXIT is sent on
        // this path.
        Store(area, k_MenuSelection, -1);
        return 0;
    }
    const Margins m = MarginsOf(area);
    // The pane's point counts from the area's edge, while the drawing begins inside the margins.
    // With a left margin of 4, x = 10 becomes 6, and x = 3 becomes -1, which is outside.
    x -= m.left;
    y -= m.top;
    const bool inside = InsideDrawing(area, x, y);
    if (!inside) {
        x = -1;
        y = -1;
    }
    SetCursorPos(area, x, y);
    // Cleared so that the action does not find the key of an earlier event.
    Store(area, k_KeyPressed, 0);
    DeliverMenuAction(area, !inside ? UI_EXIT_ACTION : activate != 0 ? UI_LBUTTON_ACTIVATE_ACTION : UI_MOVE_ACTION);
    if (!inside) {
        // Done after EXIT, so a selection the application makes in that action does not last.
        // SelectChild then finds no child, switches off the old one and answers 0.
        Store(area, k_MenuSelection, -1);
    }
    return SelectChild(area, before, x, y, activate, out);
}

bool IsContainer(DBHandle child) {
    return _ui_krn_is_container_class(child) == 1;
}

int MenuKey(DBHandle area, ui_krn_args* a) {
    const uint32_t key = uint32_t(a->next_int());
    auto* answer = static_cast<int*>(a->next_pointer());
    int ignored = 0;
    int* out = answer != nullptr ? answer : &ignored;
    const DBHandle selected = SelectedChild(area);
    switch (ui_key_value(key)) {
    case UI_KEY_ESC:
    case UI_KEY_LEFT:
    case 5:
    case UI_KEY_ENTER:
        // These keys belong to the selected child. With none selected the answer is 1 and the
        // application is not told.
        if (selected == DB_NULL_HANDLE) {
            *out = 1;
            return 0;
        }
        return _ui_krn_do_operation_v(selected, kMenuKey, int(key), out);
    case 6:
    case UI_KEY_DOWN:
        // Only a selected container gets these keys. Its answer comes back negated, so 1 becomes
        // -1; in the other cases the answer is 0.
        if (selected != DB_NULL_HANDLE && IsContainer(selected)) {
            int child = 0;
            const int result = _ui_krn_do_operation_v(selected, kMenuKey, int(key), &child);
            *out = -child;
            return result;
        }
        *out = 0;
        return 0;
    default:
        break;
    }
    Store(area, k_KeyPressed, intptr_t(int32_t(key)));
    DeliverMenuAction(area, UI_KEY_ACTION);
    // An unchanged k_KeyPressed means the action did not take the key: the answer is 1 and the
    // selected child is left alone.
    if (uint32_t(Int(area, k_KeyPressed)) == key) {
        *out = 1;
        return 0;
    }
    // The action took the key, so the child now selected is activated, with -1, -1 because no
    // pointer is involved.
    return SelectChild(area, selected, -1, -1, 1, out);
}

int MenuMotion(DBHandle area, ui_krn_args* a) {
    const int sx = a->next_int();
    const int sy = a->next_int();
    auto* handled = static_cast<int*>(a->next_pointer());
    auto* answer = static_cast<int*>(a->next_pointer());
    const int activate = a->next_int();
    int ignored_handled = 0;
    int ignored_answer = 0;
    int* took = handled != nullptr ? handled : &ignored_handled;
    int* out = answer != nullptr ? answer : &ignored_answer;
    *took = 0;
    const DBHandle before = SelectedChild(area);
    if (before != DB_NULL_HANDLE) {
        // The selected child is asked first and gets the untranslated screen point, since it does
        // its own conversion. If it takes the motion, this area does nothing more.
        _ui_krn_do_operation_v(before, kMenuMotion, sx, sy, took, out, activate);
        if (*took != 0) {
            return 0;
        }
    }
    int x = sx;
    int y = sy;
    if (uiView* content = surface_content_view(area)) {
        uiNativeWindow* window = _ui_view_nearest_window(content);
        if (window != nullptr && window->hwnd != nullptr) {
            plat::win::Point point{x, y};
            plat::win::ScreenToClient(window->hwnd, &point);
            x = point.x;
            y = point.y;
        }
        _ui_view_translate_coords(content, nullptr, &x, &y);
    }
    if (!InsideDrawing(area, x, y)) {
        // EXIT is sent only while something is selected. The first motion outside sends it and
        // sets the selection to -1, so further motion outside is silent. The handled answer stays
        // 0 throughout.
        if (before != DB_NULL_HANDLE || Int(area, k_MenuSelection) >= 0) {
            SetCursorPos(area, -1, -1);
            Store(area, k_KeyPressed, 0);
            DeliverMenuAction(area, UI_EXIT_ACTION);
            Store(area, k_MenuSelection, -1);
            Deselect(before);
        }
        return 0;
    }
    SetCursorPos(area, x, y);
    Store(area, k_KeyPressed, 0);
    DeliverMenuAction(area, activate != 0 ? UI_LBUTTON_ACTIVATE_ACTION : UI_MOVE_ACTION);
    // Kept apart from the caller's answer, which becomes 0 only when a selected child that is not
    // a container answered non-zero. In all other cases it is 1.
    int child_answer = 0;
    SelectChild(area, before, x, y, activate, &child_answer);
    // Read again, because selecting the child may itself have changed the selection.
    const DBHandle now = SelectedChild(area);
    *took = 1;
    *out = now == DB_NULL_HANDLE || child_answer == 0 || IsContainer(now) ? 1 : 0;
    Help(area, UI_HELP_MOVE);
    return 0;
}

// A mnemonic: the area's shortcuts under Alt and the upper-cased character.
int MenuMnemonic(DBHandle area, ui_krn_args* a) {
    const int character = a->next_int();
    auto* found = static_cast<int*>(a->next_pointer());
    auto* container = static_cast<int*>(a->next_pointer());
    auto* target = static_cast<DBHandle*>(a->next_pointer());
    // The results are cleared first, so every early return reports nothing found. Each of the
    // pointers may be null.
    if (found != nullptr) {
        *found = 0;
    }
    if (container != nullptr) {
        *container = 0;
    }
    if (target != nullptr) {
        *target = DB_NULL_HANDLE;
    }
    // Limits mnemonics to ASCII, which also keeps the argument within the range std::toupper is
    // defined for.
    if (character < 0 || character > 127) {
        return 0;
    }
    const uint32_t upper = uint32_t(std::toupper(character));
    // The character goes into both halves of the code: 'f' becomes 'F', 0x46, and the code is
    // 0x4000000 | 0x460000 | 0x46 = 0x4460046.
    const uint32_t code = 0x4000000 | (upper << 16) | upper;
    DBHandle hit = DB_NULL_HANDLE;
    int several = 0;
    const int result = _ui_krn_find_shortcut(area, code, &hit, &several);
    // Only a result of exactly 1 counts as found.
    if (found != nullptr) {
        *found = result == 1 ? 1 : 0;
    }
    if (target != nullptr) {
        *target = hit;
    }
    if (container != nullptr && hit != DB_NULL_HANDLE) {
        *container = IsContainer(hit) ? 1 : 0;
    }
    return 0;
}

int ReplayAction(DBHandle area, ui_krn_args* a) {
    const int action = a->next_int();
    // EXIT is a position action in the trail, but its replay is left to the superclass.
    if (PositionAction(action) && action != UI_EXIT_ACTION) {
        const int x = a->next_int();
        const int y = a->next_int();
        // Stored before the replay, so an action run by it reads the recorded point.
        SetCursorPos(area, x, y);
        return surface_replay_pointer(area, action, x, y);
    }
    if (action == UI_DRAG_ACTION) {
        // Open menus are closed before the recorded item is set as the area's drag item.
        _ui_krn_dismiss_active_menus(area);
        return _ui_krn_class_modify(area, k_DragItem, a->next_word(), 0);
    }
    return super.do_operation != nullptr ? super.do_operation(area, UI_replay_action_Op, a) : -1;
}

} // namespace

void install_input_handlers(uiViewHandler* handlers) {
    // The table starts at UI_EVENT_ENTER, which has index 0, so it must be long enough for the
    // highest event type set here. Motion with a button down shares the plain motion handler.
    const auto set = [handlers](uint32_t type, uiViewHandler handler) { handlers[type - UI_EVENT_ENTER] = handler; };
    set(UI_EVENT_ENTER, _uint_drawarea_enter);
    set(UI_EVENT_LEAVE, _uint_drawarea_leave);
    set(UI_EVENT_MOTION, _uint_drawarea_motion);
    set(UI_EVENT_BUTTON1_MOTION, _uint_drawarea_motion);
    set(UI_EVENT_BUTTON2_MOTION, _uint_drawarea_motion);
    set(UI_EVENT_BUTTON3_MOTION, _uint_drawarea_motion);
    set(UI_EVENT_BUTTON1_PRESS, _uint_drawarea_press1);
    set(UI_EVENT_BUTTON2_PRESS, _uint_drawarea_press2);
    set(UI_EVENT_BUTTON3_PRESS, _uint_drawarea_press3);
    set(UI_EVENT_BUTTON1_RELEASE, _uint_drawarea_release1);
    set(UI_EVENT_BUTTON2_RELEASE, _uint_drawarea_release2);
    set(UI_EVENT_BUTTON3_RELEASE, _uint_drawarea_release3);
    set(UI_EVENT_GRAB_LOST, _uint_drawarea_grab_lost);
    set(UI_EVENT_FOCUS_IN, _uint_drawarea_focus_in);
    set(UI_EVENT_FOCUS_OUT, _uint_drawarea_focus_out);
    set(UI_EVENT_KEY_PRESS, _uint_drawarea_key);
}

// Returns true when the operation is handled here, with the outcome in result. On false neither
// result nor the arguments have been touched, so the caller can offer the operation elsewhere.
bool input_operation(DBHandle area, int operation, ui_krn_args* arguments, int* result) {
    switch (operation) {
    case UI_get_cursor_pos_Op: {
        auto* out = static_cast<int32_t*>(arguments->next_pointer());
        if (!Managed(area) || out == nullptr) {
            *result = -1;
            return true;
        }
        int32_t* position = nullptr;
        if (_ui_attr_retrieve(area, k_CursorPos, &position) == 2 && position != nullptr) {
            // An area with high DPI enabled gets the stored pixels; any other gets them with the
            // display scaling taken out.
            const bool high = Int(area, kHighDPIEnabled) != 0;
            out[0] = high ? position[0] : _ui_unscale_by_dpi(position[0]);
            out[1] = high ? position[1] : _ui_unscale_by_dpi(position[1]);
        } else {
            // No stored point is not an error: the caller gets -1, -1 and a result of 0.
            out[0] = -1;
            out[1] = -1;
        }
        *result = 0;
        return true;
    }
    case UI_get_key_pressed_Op: {
        auto* out = static_cast<int32_t*>(arguments->next_pointer());
        if (!Managed(area) || out == nullptr) {
            *result = -1;
            return true;
        }
        *out = Int(area, k_KeyPressed);
        *result = 0;
        return true;
    }
    case UI_replay_action_Op:
        *result = ReplayAction(area, arguments);
        return true;
    case kMenuSelect:
        *result = MenuSelect(area, arguments);
        return true;
    case kMenuArgument: {
        // The word is handed on to the selected child unchanged; without a selection the result is
        // 0.
        const DBHandle selected = SelectedChild(area);
        const intptr_t word = arguments->next_word();
        *result = selected != DB_NULL_HANDLE ? _ui_krn_do_operation_v(selected, operation, word) : 0;
        return true;
    }
    case kMenuKey:
        *result = MenuKey(area, arguments);
        return true;
    case kMenuMotion:
        *result = MenuMotion(area, arguments);
        return true;
    case kMenuMnemonic:
        *result = MenuMnemonic(area, arguments);
        return true;
    case UI_menu_close_Op:
        *result = 0;
        return true;
    default:
        return false;
    }
}

void set_input_slots(ui_inst_methods* methods, const ui_inst_methods& inherited) {
    // Copied before the slots are replaced. If both arguments named the same table, copying later
    // would make the handlers call themselves.
    super = inherited;
    methods->pre_callback = drawarea_pre_callback;
    methods->post_callback = drawarea_post_callback;
    methods->mousewheel = drawarea_mousewheel;
    methods->write_trail_data = drawarea_write_trail_data;
    methods->read_trail_data = drawarea_read_trail_data;
}

void forget_input(DBHandle area) {
    // The record is dropped so that no later press or release is matched against the handle of an
    // area that is gone.
    if (presses.component == area) {
        presses = Presses{};
    }
    // The help bubble must not wait on an area that is going.
    Help(area, UI_HELP_LEAVE);
}

} // namespace drawarea
