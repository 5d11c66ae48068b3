// The TextArea's native events: a left press places the caret and takes the focus, typed text
// replaces the selection, command keys run as key commands, and the focus going away fires UPDATE.
#include "ui/inputs/detail/text_area.h"

#include "ui/events/focus/focus_events.h"
#include "ui/events/settings/display.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/focus.h"
#include "ui/native/events.h"
#include "ui/native/views.h"

#include <algorithm>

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

constexpr uint32_t Code(uint32_t key, uint32_t modifiers) {
    return (modifiers << 24) | (key << 16);
}

// Pointer and keys count only while the component takes input.
bool TakesInput(DBHandle ta) {
    return Int(ta, kSensitive) != 0 && Int(ta, k_UserInput) == 0;
}

// The position under a point of the text view, the row clamped to the visible rows.
int PositionAt(DBHandle ta, int x, int y) {
    const int line = std::max(1, Int(ta, k_ListItemHeight));
    const int spacing_v = Int(ta, k_VertSpacing) + Int(ta, k_ListInnerShadow);
    const int spacing_h = Int(ta, k_HorzSpacing) + Int(ta, k_ListInnerShadow);
    const int first = Int(ta, k_VertScroll);
    const int last = int(lines_of(ta).text.size()) - 1;
    if (y < spacing_v && first == 0) {
        return 0;
    }
    int row = (first * line + y - spacing_v) / line;
    row = std::clamp(row, first, std::max(first, first + Int(ta, k_VisibleLines) - 1));
    if (row > last) {
        return text_length(ta);
    }
    const int px = Int(ta, kReadingOrder) == 1 ? Int(ta, k_LeftPos) + spacing_h - x : x - spacing_h;
    return row_column_to_position(ta, row, column_at_x(ta, row, px + Int(ta, k_HorzScroll)));
}

void FocusIn(DBHandle ta) {
    const bool from_elsewhere = _ui_get_focus_component() != ta;
    _ui_focus_in(ta);
    if (from_elsewhere && Int(ta, kAutoHighlight) != 0) {
        const int gravity = Int(ta, kGravity);
        if (gravity == 7 || gravity == 9) {
            set_selection(ta, 0, -1);
        } else {
            set_selection(ta, text_length(ta), 0);
        }
    }
    recompute_caret(ta);
    redraw(ta, 7 | kPaintCaret);
}

int Press(uiView* view, uiEvent* event) {
    const DBHandle ta = view->component;
    if (!TakesInput(ta)) {
        return 0;
    }
    if (_ui_view_get_focus() != view || _ui_get_focus_component() != ta) {
        _ui_view_set_focus_view(view);
        // The native layer reports no focus-in for a view that held the native focus already.
        if (_ui_get_focus_component() != ta) {
            FocusIn(ta);
        }
        if (Int(ta, kAutoHighlight) != 0) {
            return 0; // the focus arriving selected the text
        }
    }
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
    } else {
        set_selection(ta, (event->state & 1) != 0 ? Int(ta, k_SelAnchorPos) : at, at);
        redraw(ta, 7);
        last_press.count = 1;
    }
    last_press = {ta, event->time, event->x, event->y, last_press.count};
    return 0;
}

int Text(uiView* view, uiEvent* event) {
    const DBHandle ta = view->component;
    if (!TakesInput(ta) || event->data.text[0] == 0) {
        return 0;
    }
    if (insert_text(ta, std::u16string(1, event->data.text[0]), 0, 1, 1) != 0) {
        mark_changed(ta);
        _ui_krn_callback(ta, UI_INPUT_ACTION);
        redraw(ta, kRelayout);
    }
    return 0;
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
    // A KEY callback may take the key: it is then gone, or _KeyPressed no longer names it.
    if (_ui_krn_action_is_set(ta, UI_KEY_ACTION) == 1) {
        Set(ta, k_KeyPressed, intptr_t(code));
        _ui_krn_callback_with_data(ta, UI_KEY_ACTION, 1);
        if (!db_key_is_valid(ta) || uint32_t(Int(ta, k_KeyPressed)) != code) {
            return 0;
        }
    }
    int caret_only = 0;
    if (key_command(ta, code, 1, &caret_only) == 0) {
        _ui_dispatch_key(ta, code);
    }
    return 0;
}

int Focus(uiView* view, uiEvent* event) {
    const DBHandle ta = view->component;
    if (event->type == UI_EVENT_FOCUS_IN) {
        FocusIn(ta);
        return 0;
    }
    _ui_focus_out(ta);
    redraw(ta, kPaintText);
    if (Int(ta, k_Changed) != 0) {
        Set(ta, k_Changed, 0);
        rebuild_values(ta);
        _ui_krn_callback(ta, UI_UPDATE_ACTION);
    }
    return 0;
}

} // namespace events

void fill_text_view_class(uiViewClass* view_class) {
    view_class->handlers[UI_EVENT_BUTTON1_PRESS - UI_EVENT_ENTER] = events::Press;
    view_class->handlers[UI_EVENT_TEXT - UI_EVENT_ENTER] = events::Text;
    view_class->handlers[UI_EVENT_KEY_PRESS - UI_EVENT_ENTER] = events::Key;
    view_class->handlers[UI_EVENT_FOCUS_IN - UI_EVENT_ENTER] = events::Focus;
    view_class->handlers[UI_EVENT_FOCUS_OUT - UI_EVENT_ENTER] = events::Focus;
}

} // namespace textarea
