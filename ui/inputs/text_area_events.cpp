// The TextArea's native events: a left press places the caret and takes the focus, typed text
// replaces the selection, command keys run as key commands, and the focus going away fires UPDATE.
#include "ui/inputs/detail/text_area.h"

#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/startup_services.h"
#include "ui/events/settings/display.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/timers.h"
#include "ui/native/events.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include <algorithm>
#include <string>
#include <utility>

namespace textarea {

namespace events {

using namespace uiattr;

// One pointer is handled at a time: the last press, for counting multi-clicks.
struct LastPress {
    DBHandle ta = DB_NULL_HANDLE;
    uint32_t time = 0;
    int x = 0;
    int y = 0;
    int count = 0;
};
LastPress last_press;

// The selection drag and its auto-scroll towards the pointer above or below the rows.
struct Drag {
    DBHandle ta = DB_NULL_HANDLE;
    void* timer = nullptr;
    int x = 0;
    int y = 0;
};
Drag drag;

constexpr int kAutoScrollInterval = 50;

// The text area whose typing hid the pointer, and the window it was hidden over.
struct HiddenPointer {
    DBHandle ta = DB_NULL_HANDLE;
    uiNativeWindow* window = nullptr;
};
HiddenPointer hidden_pointer;

void ShowHiddenPointer(DBHandle ta) {
    if (hidden_pointer.ta == DB_NULL_HANDLE || hidden_pointer.ta != ta) {
        return;
    }
    uiNativeWindow* window = std::exchange(hidden_pointer.window, nullptr);
    hidden_pointer.ta = DB_NULL_HANDLE;
    _uint_window_hide_cursor(window, 0);
}

constexpr uint32_t Code(uint32_t key, uint32_t modifiers) {
    return (modifiers << 24) | (key << 16);
}

// Pointer and keys count only while the component takes input.
bool TakesInput(DBHandle ta) {
    return Int(ta, kSensitive) != 0 && Int(ta, k_UserInput) == 0;
}

// The position under a point of the text view, the row clamped to the visible rows or, unclamped,
// to one row beyond them on either side (where a drag scrolls to).
int PositionAt(DBHandle ta, int x, int y, bool clamped = true) {
    const int line = std::max(1, Int(ta, k_ListItemHeight));
    const int spacing_v = Int(ta, k_VertSpacing) + Int(ta, k_ListInnerShadow);
    const int spacing_h = Int(ta, k_HorzSpacing) + Int(ta, k_ListInnerShadow);
    const int first = Int(ta, k_VertScroll);
    const int last = int(lines_of(ta).text.size()) - 1;
    if (y < spacing_v && first == 0) {
        return 0;
    }
    int row = (first * line + y - spacing_v) / line;
    const int visible = Int(ta, k_VisibleLines);
    row = clamped ? std::clamp(row, first, std::max(first, first + visible - 1))
                  : std::clamp(row, std::max(first - 1, 0), first + visible);
    if (row > last) {
        return text_length(ta);
    }
    const int px = Int(ta, kReadingOrder) == 1 ? Int(ta, k_LeftPos) + spacing_h - x : x - spacing_h;
    return row_column_to_position(ta, row, column_at_x(ta, row, px + Int(ta, k_HorzScroll)));
}

// Whether the point is on a link token, and its target.
bool OnLink(DBHandle ta, int x, int y, std::string* target) {
    if (Int(ta, k_TokenLink) == 0) {
        return false;
    }
    const int at = PositionAt(ta, x, y);
    int row = 0;
    int column = 0;
    position_to_row_column(ta, at, &row, &column);
    const int spacing_h = Int(ta, k_HorzSpacing) + Int(ta, k_ListInnerShadow);
    const int px = (Int(ta, kReadingOrder) == 1 ? Int(ta, k_LeftPos) + spacing_h - x : x - spacing_h) +
                   Int(ta, k_HorzScroll);
    return link_target(ta, at, px < x_of_column(ta, row, column), target);
}

bool HasLinkAction(DBHandle ta) {
    return _ui_krn_action_is_set(ta, UI_LINK_ACTION) == 1;
}

void* TimerWord(DBHandle ta) {
    return reinterpret_cast<void*>(uintptr_t(uint32_t(ta)));
}

void StopCaretTimer(DBHandle ta) {
    if (void* timer = _ui_attr_retrieve_ptr(ta, k_CaretTimer); timer != nullptr) {
        _ui_timer_kill(timer);
        Set(ta, k_CaretTimer, 0);
    }
    if (CaretRecord* caret = caret_record(ta); caret != nullptr) {
        caret->hidden = false;
    }
}

int CaretTick(void* word, void*) {
    const DBHandle ta = DBHandle(uint32_t(uintptr_t(word)));
    if (!db_key_is_valid(ta) || _ui_attr_retrieve_ptr(ta, k_CaretTimer) == nullptr) {
        return 0;
    }
    if (CaretRecord* caret = caret_record(ta); caret != nullptr) {
        caret->hidden = !caret->hidden;
    }
    redraw(ta, kPaintCaret);
    return 1;
}

bool CanBlink(DBHandle ta) {
    return Int(ta, kCaretVisible) != 0 && _ui_comp_can_get_input(ta) == 1 && _ui_get_focus_component() == ta;
}

void StartCaretTimer(DBHandle ta) {
    StopCaretTimer(ta);
    if (!CanBlink(ta)) {
        return;
    }
    const int period = std::max(1, _ui_get_caret_blink_time());
    Set(ta, k_CaretTimer, intptr_t(_ui_timer_set(UI_TIMER_REPEATS, period, CaretTick, TimerWord(ta), nullptr)));
}

void StopDrag() {
    if (drag.timer != nullptr) {
        _ui_timer_kill(drag.timer);
    }
    drag = {};
}

// The caret follows the pointer keeping the anchor; true while the pointer is beyond the rows.
bool DragTo(DBHandle ta, int x, int y) {
    const int at = PositionAt(ta, x, y, false);
    const bool beyond = at != PositionAt(ta, x, y, true);
    set_selection(ta, Int(ta, k_SelAnchorPos), at);
    redraw(ta, kPaintText);
    return beyond;
}

int AutoScrollTick(void* word, void*) {
    const DBHandle ta = DBHandle(uint32_t(uintptr_t(word)));
    if (!db_key_is_valid(ta) || drag.ta != ta) {
        return 0;
    }
    if (DragTo(ta, drag.x, drag.y)) {
        return 1;
    }
    drag.timer = nullptr;
    return 0;
}

void FocusIn(DBHandle ta) {
    const bool from_elsewhere = _ui_get_focus_component() != ta;
    if (Int(ta, k_Shown) == 0) {
        _ui_focus_in(ta);
    }
    _ui_help_bubble_event(uint32_t(ta), UI_HELP_FOCUS);
    if (from_elsewhere && Int(ta, kAutoHighlight) != 0) {
        const int gravity = Int(ta, kGravity);
        if (gravity == 7 || gravity == 9) {
            set_selection(ta, 0, -1);
        } else {
            set_selection(ta, text_length(ta), 0);
        }
    }
    recompute_caret(ta);
    StartCaretTimer(ta);
    redraw(ta, 7 | kPaintCaret);
}

// Before a press: the dialog comes forward and the press is announced.
void Announce(DBHandle ta) {
    if (_ui_krn_action_is_set(ta, UI_FOCUS_ACTION) == 1) {
        _ui_krn_callback(ta, UI_FOCUS_ACTION);
    } else if (_ui_krn_action_is_set(ta, UI_ARM_ACTION) == 1) {
        _ui_krn_callback(ta, UI_ARM_ACTION);
    }
}

int Press(uiView* view, uiEvent* event) {
    const DBHandle ta = view->component;
    if (!TakesInput(ta)) {
        return 0;
    }
    Announce(ta);
    if (!db_key_is_valid(ta)) {
        return 0;
    }
    if (_ui_view_get_focus() != view || _ui_get_focus_component() != ta) {
        focus_view(view);
        // The native layer reports no focus-in for a view that held the native focus already.
        if (_ui_get_focus_component() != ta) {
            FocusIn(ta);
        }
        if (Int(ta, kAutoHighlight) != 0) {
            return 0; // the focus arriving selected the text
        }
    }
    // The release and the drag come to the text view wherever the pointer goes.
    _ui_view_set_grab(view, 1);
    _ui_help_bubble_event(uint32_t(ta), UI_HELP_INPUT);
    const int at = PositionAt(ta, event->x, event->y);
    const bool again = last_press.ta == ta && last_press.count > 0 &&
                       _ui_is_double_click(last_press.time, last_press.x, last_press.y, event->time, event->x,
                                           event->y) != 0;
    if (again) {
        last_press.count = last_press.count == 3 ? 0 : last_press.count + 1;
        if (last_press.count == 2) {
            // The word: from inside it to its end first, unless the point is left of its boundary.
            set_selection(ta, at, at);
            const CaretRecord* caret = caret_record(ta);
            const int x = event->x - Int(ta, k_HorzSpacing) - Int(ta, k_ListInnerShadow) + Int(ta, k_HorzScroll);
            if (caret == nullptr || x >= caret->x) {
                move_caret(ta, Code(5, 3), 0);
            }
            move_caret(ta, Code(4, 2), 0);
            move_caret(ta, Code(5, 3), 0);
        } else if (last_press.count == 3) {
            move_caret(ta, Code(12, 0), 0);
            move_caret(ta, Code(14, 1), 0);
        }
        if (last_press.count >= 2) {
            int start = 0;
            int end = 0;
            selection(ta, &start, &end);
            if (at < start || at > end) {
                set_selection(ta, at, at);
            }
            redraw(ta, 7);
        }
    } else if (HasLinkAction(ta) && OnLink(ta, event->x, event->y, nullptr)) {
        last_press.count = 0; // the release follows the link
    } else {
        set_selection(ta, (event->state & 1) != 0 ? Int(ta, k_SelAnchorPos) : at, at);
        redraw(ta, 7);
        last_press.count = 1;
        StopDrag();
        drag.ta = ta;
    }
    last_press = {ta, event->time, event->x, event->y, last_press.count};
    return 0;
}

int Motion(uiView* view, uiEvent* event) {
    const DBHandle ta = view->component;
    ShowHiddenPointer(ta);
    if (Int(ta, k_UserInput) != 0 || drag.ta != ta) {
        _ui_help_bubble_event(uint32_t(ta), UI_HELP_MOVE);
        return 0;
    }
    if (!TakesInput(ta)) {
        return 0;
    }
    if (drag.timer != nullptr) {
        _ui_timer_kill(drag.timer);
        drag.timer = nullptr;
    }
    if (DragTo(ta, event->x, event->y)) {
        drag.x = event->x;
        drag.y = event->y;
        drag.timer = _ui_timer_set(UI_TIMER_REPEATS, kAutoScrollInterval, AutoScrollTick, TimerWord(ta), nullptr);
    }
    return 0;
}

int Release(uiView* view, uiEvent* event) {
    const DBHandle ta = view->component;
    if (event->type == UI_EVENT_BUTTON1_RELEASE && _ui_view_get_grab() == view) {
        _ui_view_set_grab(view, 0);
    }
    if (Int(ta, k_UserInput) != 0) {
        return 0;
    }
    if (drag.ta == ta) {
        StopDrag();
        if (Int(ta, kAutoCopy) != 0) {
            clipboard_copy(ta);
        }
        return 0;
    }
    std::string target;
    if (event->type == UI_EVENT_BUTTON1_RELEASE && HasLinkAction(ta) && OnLink(ta, event->x, event->y, &target)) {
        _ui_krn_class_modify(ta, k_Link, reinterpret_cast<intptr_t>(target.c_str()), 0);
        _ui_krn_callback(ta, UI_LINK_ACTION);
    }
    return 0;
}

// Hovering over a link shows the link pointer.
int Hovering(uiView* view, uiEvent* event) {
    const DBHandle ta = view->component;
    ShowHiddenPointer(ta);
    _ui_help_bubble_event(uint32_t(ta), UI_HELP_MOVE);
    if (!TakesInput(ta) || !HasLinkAction(ta)) {
        return 0;
    }
    const int on = OnLink(ta, event->x, event->y, nullptr) ? 1 : 0;
    if (on != Int(ta, k_Highlight)) {
        _ui_krn_class_modify(ta, k_Highlight, on, 0);
    }
    return 0;
}

// A right press moves the caret when it lands outside the selection; without an application menu
// the TextArea's own menu opens (the kernel posts an application's).
int RightPress(uiView* view, uiEvent* event) {
    const DBHandle ta = view->component;
    const bool insensitive_menu = Int(ta, kSensitive) == 0 && _ui_krn_has_attr(ta, kPopupWhenInsen) == 1 &&
                                  Int(ta, kPopupWhenInsen) != 0;
    if (Int(ta, k_UserInput) != 0 || (Int(ta, kSensitive) == 0 && !insensitive_menu)) {
        return 0;
    }
    const int at = PositionAt(ta, event->x, event->y);
    int start = 0;
    int end = 0;
    selection(ta, &start, &end);
    if (at < start || at > end) {
        set_selection(ta, at, at);
        redraw(ta, 7);
    }
    // The views share their dialog's window, whose right-button step finds the dialog, not this
    // component: an application menu is posted here too, and the kernel prepares it with the items.
    if (_ui_krn_get_popup_menu(ta) == DB_NULL_HANDLE || _ui_comp_can_get_input(ta) != 1) {
        post_popup_menu(ta, 0);
    } else {
        _ui_krn_popup_menu(ta, DB_NULL_HANDLE, nullptr);
    }
    return 0;
}

int Hover(uiView* view, uiEvent* event) {
    const DBHandle ta = view->component;
    if (Int(ta, kSensitive) == 0) {
        return 0;
    }
    const bool enter = event->type == UI_EVENT_ENTER;
    Set(ta, k_DisplayFlags, enter ? 1 : 0);
    if (!enter && Int(ta, k_Highlight) != 0) {
        _ui_krn_class_modify(ta, k_Highlight, 0, 0);
    }
    const int action = enter ? UI_ENTER_ACTION : UI_EXIT_ACTION;
    if (_ui_krn_action_is_set(ta, action) == 1) {
        _ui_krn_callback(ta, action);
    }
    if (db_key_is_valid(ta)) {
        _ui_help_bubble_event(uint32_t(ta), enter ? UI_HELP_ENTER : UI_HELP_LEAVE);
        redraw(ta, kPaintText);
    }
    return 0;
}

int Text(uiView* view, uiEvent* event) {
    const DBHandle ta = view->component;
    // The input method asks where the caret is and which font the text has.
    if (event->kind == UI_TEXT_CARET_QUESTION) {
        caret_box(ta, &event->data.rect.x, &event->data.rect.y, &event->data.rect.width, &event->data.rect.height);
        return 0;
    }
    if (event->kind == UI_TEXT_FONT_QUESTION) {
        event->data.font = reinterpret_cast<void*>(uintptr_t(content_font(ta)));
        return 0;
    }
    // Only a composed or typed character is input; the other text events ask about the language
    // and the like.
    if ((event->kind != UI_TEXT_INTERIM_CHAR && event->kind != UI_TEXT_CHAR) || event->data.text[0] == 0) {
        return 0;
    }
    textarea_text_request request;
    request.code = event->kind == UI_TEXT_INTERIM_CHAR ? 11 : 12;
    request.text.assign(1, event->data.text[0]);
    text_service_request(ta, &request);
    return 0;
}

void KeyAction(DBHandle ta, int action, uint32_t code) {
    Set(ta, k_KeyPressed, intptr_t(code));
    if (_ui_krn_action_is_set(ta, action) == 1) {
        _ui_krn_callback_with_data(ta, action, 1);
    }
}

// The key held down: a second key down without a key up between is the key repeating. Main thread only.
struct HeldKey {
    DBHandle ta = DB_NULL_HANDLE;
    uint32_t key = 0;
} held;

uint32_t KeyPart(uint32_t code) {
    return code & 0xFFFFFF;
}

// Keys run as key commands (a character key inserts its character); the rest go to the dialog.
int Key(uiView* view, uiEvent* event) {
    const DBHandle ta = view->component;
    const uint32_t code = event->key;
    if (code == 0 || !TakesInput(ta)) {
        return 0;
    }
    if ((code & 0xFFFFFF) == 0) {
        return 0; // a modifier alone
    }
    event->key = 0;
    const bool repeating = held.ta == ta && held.key == KeyPart(code);
    held = {ta, KeyPart(code)};
    if (!repeating) {
        KeyAction(ta, UI_KEYDOWN_ACTION, code);
        if (!db_key_is_valid(ta)) {
            return 0;
        }
    }
    if (key_event(ta, code) == 0 && db_key_is_valid(ta)) {
        _ui_dispatch_key(ta, code);
    }
    return 0;
}

int KeyUp(uiView* view, uiEvent* event) {
    const DBHandle ta = view->component;
    const uint32_t code = event->key;
    if (code == 0 || !TakesInput(ta)) {
        return 0;
    }
    if (held.ta == ta && held.key == KeyPart(code)) {
        held = {};
    }
    // A character typed with Alt alone comes as it is let go.
    constexpr uint32_t kAltOnly = 4;
    if (((code >> 16) & 0xFF) == 0 && ((code >> 24) & 0xF) == kAltOnly) {
        key_event(ta, code);
        if (!db_key_is_valid(ta)) {
            return 0;
        }
    }
    KeyAction(ta, UI_KEYUP_ACTION, code);
    return 0;
}

int Focus(uiView* view, uiEvent* event) {
    const DBHandle ta = view->component;
    if (event->type == UI_EVENT_FOCUS_IN) {
        FocusIn(ta);
        return 0;
    }
    _ui_help_bubble_event(uint32_t(ta), UI_HELP_FOCUS);
    StopCaretTimer(ta);
    if (held.ta == ta) {
        held = {}; // its key up goes elsewhere
    }
    if (drag.ta == ta) {
        StopDrag();
    }
    if (Int(ta, k_Shown) == 0) {
        _ui_focus_out(ta);
    }
    redraw(ta, kPaintText);
    if (Int(ta, k_Changed) != 0) {
        Set(ta, k_Changed, 0);
        rebuild_values(ta);
        _ui_krn_callback(ta, UI_UPDATE_ACTION);
    }
    return 0;
}

} // namespace events

int key_event(DBHandle ta, uint32_t code) {
    using namespace events;
    // A KEY callback may take the key: it is then gone, or _KeyPressed no longer names it.
    if (_ui_krn_action_is_set(ta, UI_KEY_ACTION) == 1) {
        Set(ta, k_KeyPressed, intptr_t(code));
        _ui_krn_callback_with_data(ta, UI_KEY_ACTION, 1);
        if (!db_key_is_valid(ta) || uint32_t(Int(ta, k_KeyPressed)) != code) {
            return 1;
        }
    }
    if ((code & 0xFFFFFF) == 0) {
        return 0;
    }
    const bool blinking = _ui_attr_retrieve_ptr(ta, k_CaretTimer) != nullptr;
    StopCaretTimer(ta);
    int caret_only = 0;
    const int handled = key_command(ta, code, 1, &caret_only);
    if (!db_key_is_valid(ta)) {
        return 1;
    }
    if (handled != 0 && Int(ta, kAutoCopy) != 0) {
        clipboard_copy(ta);
    }
    if (blinking && Int(ta, k_Shown) == 0) {
        StartCaretTimer(ta);
    }
    return handled;
}

int text_input(DBHandle ta, const std::u16string& text) {
    using namespace events;
    if (!TakesInput(ta) || text.empty()) {
        return 0;
    }
    const bool blinking = _ui_attr_retrieve_ptr(ta, k_CaretTimer) != nullptr;
    StopCaretTimer(ta);
    const int inserted = insert_text(ta, text, 0, 1, 1) != 0 ? 1 : 0;
    if (inserted != 0 && Int(ta, kAutoCopy) != 0) {
        clipboard_copy(ta);
    }
    if (blinking && db_key_is_valid(ta)) {
        StartCaretTimer(ta);
    }
    if (inserted != 0) {
        auto_complete(ta);
        fire_input(ta);
        if (db_key_is_valid(ta)) {
            hide_pointer_while_typing(ta);
        }
    }
    if (db_key_is_valid(ta)) {
        redraw(ta, kRelayout | kPaintCaret);
    }
    return inserted;
}

void hide_pointer_while_typing(DBHandle ta) {
    using namespace events;
    if (_ui_get_mouse_vanish() == 0 || _ui_trail_playback_active() != 0) {
        return;
    }
    _ui_help_bubble_event(uint32_t(ta), UI_HELP_INPUT);
    void** parts = nullptr;
    uiView* text = _ui_attr_retrieve(ta, k_ClassParts, &parts) >= 0 && parts != nullptr ? static_cast<uiView*>(parts[1])
                                                                                       : nullptr;
    uiNativeWindow* window = text != nullptr ? _ui_view_nearest_window(text) : nullptr;
    // Only a pointer resting over this window is hidden: one elsewhere stays where the user sees it.
    if (window == nullptr || window != _uint_get_pointer_window()) {
        return;
    }
    hidden_pointer = {ta, window};
    _uint_window_hide_cursor(window, 1);
}

void release_hidden_pointer(DBHandle ta) {
    events::ShowHiddenPointer(ta);
}

void release_grab(DBHandle ta) {
    void** parts = nullptr;
    if (_ui_attr_retrieve(ta, k_ClassParts, &parts) < 0 || parts == nullptr) {
        return;
    }
    if (auto* text = static_cast<uiView*>(parts[1]); text != nullptr && _ui_view_get_grab() == text) {
        _ui_view_set_grab(text, 0);
    }
}

void show_caret(DBHandle ta, bool show) {
    using namespace events;
    StopCaretTimer(ta);
    if (CaretRecord* caret = caret_record(ta); caret != nullptr) {
        caret->hidden = !show;
    }
    if (show) {
        StartCaretTimer(ta);
    }
    redraw(ta, kPaintCaret);
}

int position_at(DBHandle ta, int x, int y) {
    return events::PositionAt(ta, x, y, true);
}

void focus_view(uiView* view) {
    uiView* before = _ui_view_get_focus();
    if (before != nullptr && before != view) {
        uiEvent out{};
        out.type = UI_EVENT_FOCUS_OUT;
        _ui_view_dispatch_event(before, &out);
    }
    _ui_view_set_focus_view(view);
}

void replay_focus(DBHandle ta) {
    void** parts = nullptr;
    uiView* text = _ui_attr_retrieve(ta, k_ClassParts, &parts) >= 0 && parts != nullptr ? static_cast<uiView*>(parts[1])
                                                                                       : nullptr;
    if (text == nullptr || _ui_get_focus_component() == ta) {
        return;
    }
    // The replayed selection is the trail's, not the one the focus arriving would make.
    const int highlight = Int(ta, kAutoHighlight);
    Set(ta, kAutoHighlight, 0);
    focus_view(text);
    if (_ui_get_focus_component() != ta) {
        events::FocusIn(ta);
    }
    Set(ta, kAutoHighlight, highlight);
}

void fill_text_view_class(uiViewClass* view_class) {
    view_class->handlers[UI_EVENT_BUTTON1_PRESS - UI_EVENT_ENTER] = events::Press;
    view_class->handlers[UI_EVENT_TEXT - UI_EVENT_ENTER] = events::Text;
    view_class->handlers[UI_EVENT_KEY_PRESS - UI_EVENT_ENTER] = events::Key;
    view_class->handlers[UI_EVENT_FOCUS_IN - UI_EVENT_ENTER] = events::Focus;
    view_class->handlers[UI_EVENT_FOCUS_OUT - UI_EVENT_ENTER] = events::Focus;
    view_class->handlers[UI_EVENT_BUTTON1_MOTION - UI_EVENT_ENTER] = events::Motion;
    view_class->handlers[UI_EVENT_MOTION - UI_EVENT_ENTER] = events::Hovering;
    view_class->handlers[UI_EVENT_BUTTON1_RELEASE - UI_EVENT_ENTER] = events::Release;
    view_class->handlers[UI_EVENT_GRAB_LOST - UI_EVENT_ENTER] = events::Release;
    view_class->handlers[UI_EVENT_BUTTON3_PRESS - UI_EVENT_ENTER] = events::RightPress;
    view_class->handlers[UI_EVENT_KEY_RELEASE - UI_EVENT_ENTER] = events::KeyUp;
}

void fill_frame_view_class(uiViewClass* view_class) {
    view_class->handlers[UI_EVENT_ENTER - UI_EVENT_ENTER] = events::Hover;
    view_class->handlers[UI_EVENT_LEAVE - UI_EVENT_ENTER] = events::Hover;
}

void stop_timers(DBHandle ta) {
    events::StopCaretTimer(ta);
    if (events::drag.ta == ta) {
        events::StopDrag();
    }
}

} // namespace textarea
