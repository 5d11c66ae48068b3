// The List's keys: focus movement among items and group headings, pages and ends, Return, Space,
// Ctrl+A, Tab and type-ahead by label. Type-ahead compares case-folded text (whole code points, so
// surrogate pairs and folds that change the length match).
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/detail/list_arrays.h"
#include "ui/lists/list_class.h"
#include "ui/native/text/layout.h"
#include "ui/native/text/richtext.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <string>
#include <vector>

namespace list {

namespace a = uiattr;

namespace {

constexpr uint32_t kAlt = uint32_t(UI_KEY_ALT) << UI_KEY_MODIFIER_SHIFT;

// Type-ahead state: the characters typed so far and the time of the last key (main thread only).
struct TypeAhead {
    std::u16string typed;
    uint32_t last_time = 0;
    // False until a first key has been stamped, so the initial last_time of 0 is not taken for a
    // real key time.
    bool timed = false;
};
TypeAhead& Typed() {
    static TypeAhead state;
    return state;
}

bool Headings(DBHandle list) {
    return HeadingsShown(list) && GroupCount(list) > 0;
}

// The block of an item: -1 for the ungrouped items, else its group; one block without headings.
int BlockOf(DBHandle list, int item) {
    if (!Headings(list)) {
        return -1;
    }
    for (int g = GroupCount(list) - 1; g >= 0; --g) {
        if (GroupFirstItem(list, g) <= item && item < GroupEnd(list, g)) {
            return g;
        }
    }
    return -1;
}

int First(DBHandle list, int block) {
    return Headings(list) ? GroupFirstItem(list, block) : 0;
}
int End(DBHandle list, int block) {
    return Headings(list) ? GroupEnd(list, block) : ItemCount(list);
}
// The ungrouped block has no heading to collapse it, so it counts as open.
bool Open(DBHandle list, int block) {
    return block < 0 || GroupExpanded(list, block);
}
// A collapsed group counts as having no items here even when its range is not empty, which makes
// Up and Down pass from heading to heading over it.
bool HasItems(DBHandle list, int block) {
    return Open(list, block) && End(list, block) > First(list, block);
}

// Positions share one number space: an item's index, or kHeading plus the group's index for a
// heading. A heading takes the focus only if its group still exists and is sensitive.
bool CanFocus(DBHandle list, int32_t position) {
    if (IsHeading(position)) {
        return GroupOf(position) < GroupCount(list) && GroupSensitive(list, GroupOf(position));
    }
    return list_item_selectable(list, position);
}

// The distance between an item and the one above or below it: a whole row when items run across,
// otherwise 1.
int Step(DBHandle list) {
    return HorizontalMode(list) ? PerRow(list) : 1;
}

// One step up, returning the position itself when there is nowhere to go; Walk relies on that to
// stop. A heading leads to the last item of the block before it, or to the previous heading if
// that group is empty or collapsed.
int32_t Up(DBHandle list, int32_t position) {
    if (IsHeading(position)) {
        const int g = GroupOf(position);
        if (g > 0) {
            return HasItems(list, g - 1) ? End(list, g - 1) - 1 : kHeading + g - 1;
        }
        return HasItems(list, -1) ? End(list, -1) - 1 : position;
    }
    const int block = BlockOf(list, position);
    const int first = First(list, block);
    const int step = Step(list);
    // The step must stay inside the block. With four items per row and a block starting at 10,
    // item 14 goes to 10, but item 12 would reach 8 and goes to the group's heading instead.
    if (position - step >= first) {
        return position - step;
    }
    return block >= 0 ? kHeading + block : position;
}

// One step down, the mirror of Up with the same rule that an unchanged position means the end.
// From an item the step stays in its block and then goes on to the next group's heading.
int32_t Down(DBHandle list, int32_t position) {
    if (IsHeading(position)) {
        const int g = GroupOf(position);
        if (HasItems(list, g)) {
            return First(list, g);
        }
        return g + 1 < GroupCount(list) ? kHeading + g + 1 : position;
    }
    const int block = BlockOf(list, position);
    const int end = End(list, block);
    const int step = Step(list);
    if (position + step < end) {
        return position + step;
    }
    // A short last row has no item below some columns, so the focus goes to the block's last item.
    // With items 0 to 9 in rows of four, item 7 would reach 11; its row 1 is before row 2, so it
    // lands on 9. Item 8 is already in the last row and leaves the block.
    if (HorizontalMode(list) && (position - First(list, block)) / step < (end - 1 - First(list, block)) / step) {
        return end - 1;
    }
    return Headings(list) && block + 1 < GroupCount(list) ? kHeading + block + 1 : position;
}

// One step left (-1) or right (1) for an item, not a heading. It neither leaves the block nor
// wraps to another row; at an edge it returns the position unchanged.
int32_t Sideways(DBHandle list, int32_t position, int direction) {
    const int block = BlockOf(list, position);
    const int first = First(list, block);
    const int end = End(list, block);
    if (HorizontalMode(list)) {
        const int per_row = PerRow(list);
        const int column = (position - first) % per_row;
        const int next = position + direction;
        // The column is counted from the block's first item, since each block starts its own row.
        // The test against the end covers a last row that is not full.
        if ((direction < 0 && column == 0) || (direction > 0 && (column == per_row - 1 || next >= end))) {
            return position;
        }
        return next;
    }
    // In a wrapped vertical List items run down the columns, so the neighbour is a whole column of
    // rows away. With five rows, right from 3 gives 8, or stays at 3 if the block ends at 7.
    const int rows = std::max(1, Int(list, k_ListCellRows));
    const int next = position + direction * rows;
    return next >= first && next < end ? next : position;
}

// Moves by `move` until a position that can take the focus is found or the position stops changing.
template <class Move> int32_t Walk(DBHandle list, int32_t from, Move move) {
    int32_t position = move(from);
    while (!CanFocus(list, position)) {
        const int32_t next = move(position);
        if (next == position) {
            return from;
        }
        position = next;
    }
    return position;
}

// The first position shown: item 0 if there are ungrouped items or no headings, otherwise the
// first group's heading. If that cannot take the focus, the search goes on by Down.
int32_t HomePosition(DBHandle list) {
    int32_t position = HasItems(list, -1) || !Headings(list) ? 0 : kHeading;
    return CanFocus(list, position) ? position : Walk(list, position, [&](int32_t p) { return Down(list, p); });
}

int32_t EndPosition(DBHandle list) {
    int32_t position = ItemCount(list) - 1;
    if (Headings(list)) {
        int g = GroupCount(list) - 1;
        // Trailing groups without items are passed over, but a collapsed group that has items
        // stops the loop, and its heading becomes the end. The loop stops at group 0 at the
        // latest, so g stays a valid group.
        while (g >= 0 && !HasItems(list, g) && End(list, g) <= First(list, g) && g > 0) {
            --g;
        }
        position = HasItems(list, g) ? End(list, g) - 1 : kHeading + g;
    }
    return CanFocus(list, position) ? position : Walk(list, position, [&](int32_t p) { return Up(list, p); });
}

std::u16string Folded(const std::u16string& text) {
    // Full case folding can turn one UTF-16 unit into as many as three, so the buffer is sized for
    // the worst case and cut to the real length afterwards.
    std::u16string out(text.size() * 3 + 4, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        u_strFoldCase(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                      reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), U_FOLD_CASE_DEFAULT, &status);
    // On failure the text is compared as it stands, so matching becomes case-sensitive rather than
    // failing.
    if (U_FAILURE(status)) {
        return text;
    }
    out.resize(size_t(length));
    return out;
}

// The item's label as plain text, leading white space skipped, folded.
std::u16string FoldedLabel(DBHandle list, int item) {
    std::u16string storage;
    std::u16string label = LabelOf(list, item, &storage);
    // Compared as shown: without its markup and symbol tokens.
    uiTextFormat format{};
    _ui_comp_get_symbols(list, &format);
    char16_t* plain = nullptr;
    // If the conversion fails, the label is matched with its markup still in it. The plain text is
    // copied into the string before its buffer is freed.
    if (_ui_richtext_plain_text(label.c_str(), &format, LabelFlags(list), &plain) == 0 &&
        plain != nullptr) {
        label = plain;
    }
    freemem(plain);
    size_t start = 0;
    while (start < label.size() && (label[start] == u' ' || label[start] == u'\t')) {
        ++start;
    }
    return Folded(label.substr(start));
}

// The first code point of a text (a surrogate pair whole).
std::u16string FirstCodePoint(const std::u16string& text) {
    if (text.empty()) {
        return text;
    }
    // A lead surrogate without its trail counts as one unit.
    const size_t length = U16_IS_LEAD(text[0]) && text.size() > 1 && U16_IS_TRAIL(text[1]) ? 2 : 1;
    return text.substr(0, length);
}

// Finds the selectable item whose folded label begins with the typed text, wrapping past the last
// item, or returns -1. The typed text must not be empty, since its last character is read.
int Search(DBHandle list, int32_t focus, const std::u16string& typed, char16_t character) {
    const int n = ItemCount(list);
    const int from = IsHeading(focus) || focus < 0 ? 0 : focus;
    const bool repeated =
        std::all_of(typed.begin(), typed.end(), [&](char16_t c) { return c == character; }) || typed.size() == 1;
    // One character, or the same one again and again, cycles through the items that begin with it.
    // The search starts after the focus and leaves the focused item out: with five items and the
    // focus on 3 it tries 4, 0, 1, 2. From a heading or no focus it tries all the items from 0.
    if (repeated) {
        const std::u16string wanted = Folded(FirstCodePoint(typed.substr(typed.size() - 1)));
        const int start = IsHeading(focus) || focus < 0 ? 0 : focus + 1;
        const int span = IsHeading(focus) || focus < 0 ? n : n - 1;
        for (int k = 0; k < span; ++k) {
            const int item = (start + k) % n;
            if (list_item_selectable(list, item) && FoldedLabel(list, item).compare(0, wanted.size(), wanted) == 0) {
                return item;
            }
        }
        return -1;
    }
    // Different characters form a prefix, and here the focused item is tried first, so typing on
    // stays on an item that still matches. With five items and the focus on 3 the order is 3, 4,
    // 0, 1, 2.
    const std::u16string wanted = Folded(typed);
    for (int k = 0; k < n; ++k) {
        const int item = (from + k) % n;
        if (list_item_selectable(list, item) && FoldedLabel(list, item).compare(0, wanted.size(), wanted) == 0) {
            return item;
        }
    }
    return -1;
}

// Adds the character to the text and searches. The caller must stamp the key's time afterwards,
// not before.
int32_t TypeAheadTarget(DBHandle list, int32_t focus, char16_t character, uint32_t time) {
    TypeAhead& state = Typed();
    const uint32_t blink = uint32_t(std::max(0, _ui_get_caret_blink_time()));
    // The caret blink time is the longest pause within one text. With 500 and a last key at 1000,
    // a key at 1400 continues the text and one at 1600 starts anew. A time earlier than the last
    // one also starts anew, which keeps the unsigned subtraction from wrapping.
    if (!(state.timed && time >= state.last_time && time - state.last_time <= blink)) {
        state.typed.clear();
    }
    state.typed.push_back(character);
    int found = Search(list, focus, state.typed, character);
    // A text that matches nothing is dropped and the last character starts a new one: if "ab" has
    // no match, the search runs again for "b".
    if (found < 0 && state.typed.size() >= 2) {
        state.typed.assign(1, character);
        found = Search(list, focus, state.typed, character);
    }
    return found;
}

// The kinds that move the focus in HandleKey: the arrows 4 to 7, the pages 10 and 11, and the two
// ends 12 and 14. Return, 13, is left out.
bool MovementKind(uint32_t kind) {
    return (kind >= 4 && kind <= 7) || (kind >= 10 && kind <= 12) || kind == 14;
}

// A key some component of the dialog (or the desktop) has as its accelerator is left to the kernel.
bool KnownAccelerator(DBHandle list, uint32_t key) {
    DBHandle owner = DB_NULL_HANDLE;
    return _ui_krn_find_accelerator(list, key, &owner) == 1 && owner != DB_NULL_HANDLE;
}

// The menu key, or the key of the menu's own AcceleratorCode, opens the focus position's menu below
// its rectangle: an item's popup menu, a heading's application menu or else the List's group menu
// (whose key is the MenuPane class's default).
bool MenuForKey(DBHandle list, int32_t focus, bool on_heading, uint32_t key) {
    const int group = on_heading ? GroupOf(focus) : -1;
    DBHandle menu = on_heading ? ApplicationMenu(list, group) : _ui_krn_get_popup_menu(list);
    int32_t code = 0;
    if (menu != DB_NULL_HANDLE) {
        code = _ui_attr_int_or(menu, a::kAcceleratorCode, 0);
    } else if (on_heading) {
        _ui_krn_inquire_class_default(UI_CLASS_MENU_PANE, a::kAcceleratorCode, &code);
    }
    // The key's kind and modifiers are in the upper half and its character in the lower, so the
    // character plays no part in the comparison. A code of 0 means the menu has no key of its own,
    // leaving only the menu key.
    const uint32_t high = key & 0xFFFF0000u;
    const uint32_t own = uint32_t(code) & 0xFFFF0000u;
    if (ui_key_value(key) != UI_KEY_MENU && (own == 0 || own != high)) {
        return false;
    }
    // The group menu is asked for only once the key is known to match; until then the class
    // default stands in for its key.
    if (on_heading && menu == DB_NULL_HANDLE) {
        menu = _ui_list_group_menu(list, group);
    }
    if (menu == DB_NULL_HANDLE) {
        return false;
    }
    ui_krn_rect rect{};
    int32_t x = 0;
    int32_t y = 0;
    constexpr int kScreenPositionOp = 2005;
    constexpr int kMenuSetLocationOp = 2295;
    if (_ui_list_position_rect(list, focus, true, true, &rect) == 0 &&
        _ui_krn_do_operation_v(list, kScreenPositionOp, &x, &y) == 0) {
        // The position's rectangle is shifted by the List's screen position, and the menu is
        // placed at its lower left corner. This comes before the accelerator call that opens the
        // menu; if either lookup fails, the menu is opened without a location being set.
        rect.x += x;
        rect.y += y;
        const ui_krn_point at{rect.x, rect.y + rect.height};
        _ui_krn_do_operation_v(menu, kMenuSetLocationOp, &at, &rect);
    }
    _ui_krn_call_accelerator(menu, int(high));
    return true;
}

// The result of PageTarget. When `instead` is set, HandleKey runs that key and does not look at
// the target.
struct PageMove {
    int32_t target = -1;
    uint32_t instead = 0; // the key kind to run instead, 0 for none
};

// One page up or down from a focus position. With headings, the position one page of pixels beyond
// the focus's edge; otherwise the first (last) visible row of the focus's column, or a page of rows
// further when the focus is already there; in a wrapped vertical List a page of positions.
PageMove PageTarget(DBHandle list, int32_t focus, bool up) {
    PageMove move;
    const int n = ItemCount(list);
    if (Headings(list)) {
        ui_krn_rect rect{};
        if (_ui_list_position_rect(list, focus, true, true, &rect) != 0) {
            move.instead = up ? 12 : 14;
            return move;
        }
        const int page = std::max(1, Int(list, k_ListVScrollSize));
        // Measured from the edge facing the movement: for a row at 50 of height 20 and a page of
        // 200, up tests -150 and down tests 269. A hit on nothing becomes the key for that end of
        // the List, and a hit on the focus itself becomes a single step.
        const int y = up ? rect.y - page : rect.y + rect.height - 1 + page;
        const HitResult hit = _ui_list_hit_test(list, rect.x + 1, y, false);
        if (hit.code == -1) {
            move.instead = up ? 12 : 14;
        } else if (hit.code == focus) {
            move.instead = up ? 6 : 7;
        }
        move.target = hit.code;
        return move;
    }
    if (IsHeading(focus)) {
        move.instead = up ? 6 : 7;
        return move;
    }
    if (WrappedVertical(list)) {
        const int page = std::max(1, Int(list, k_ListCellColumns)) * std::max(1, Int(list, k_ListCellRows));
        // The caller has ruled out an empty List, so the upper bound is not below the lower. A
        // result equal to the focus means that end is reached, and the key becomes a sideways
        // step.
        move.target = std::clamp(up ? focus - page : focus + page, 0, n - 1);
        if (move.target == focus) {
            move.instead = up ? 4 : 5;
        }
        return move;
    }
    const int per_row = HorizontalMode(list) ? std::max(1, PerRow(list)) : 1;
    // Rounded up so that a partly filled last row counts: ten items at four per row make three
    // rows.
    const int rows = (n + per_row - 1) / per_row;
    const int row = focus / per_row;
    const int column = focus % per_row;
    const int shown = std::max(1, Int(list, a::kVisibleRows));
    const int first = std::clamp(Int(list, k_ListVScrollPos), 0, rows - 1);
    const int last = std::min(rows - 1, first + shown - 1);
    int to = row;
    if (up) {
        // The first press goes to the edge of the view and the next goes beyond it, keeping one
        // row in common. With five rows shown from row 10, page up on row 12 goes to 10, and page
        // up again goes to 6.
        to = row > first ? first : std::max(0, row - (shown - 1));
    } else {
        to = row < last ? last : std::min(rows - 1, row + (shown - 1));
    }
    // The last row may lack this column: with ten items at four per row, row 2 and column 3 give
    // 11, which becomes 9.
    move.target = std::min(n - 1, to * per_row + column);
    if (move.target == focus) {
        move.instead = up ? 6 : 7;
    }
    return move;
}

} // namespace

// Runs one key and returns 1 if it was used, or 0 to leave it to the caller. The switch works out
// a target position; the common part after it scrolls, selects, stores the focus and redraws.
// Branches that return directly do all of their own work.
int HandleKey(DBHandle list, uint32_t key, uint32_t time, bool defer, bool notify, bool redraw) {
    uint32_t kind = ui_key_value(key);
    const uint32_t modifiers = key & kAnyModifier;
    const char16_t character = char16_t(key & 0xFFFF);
    const int n = ItemCount(list);
    bool converted_tab = false;
    // Outside a popup Tab goes to the dialog's focus handling. Inside one it acts as Up or Down,
    // and leaves the List only when there is no further position.
    if (kind == UI_KEY_TAB) {
        if (_ui_krn_in_popup(list) != 1) {
            _ui_focus_key(list, key);
            return 1;
        }
        kind = (modifiers & kShift) != 0 ? 6 : 7;
        converted_tab = true;
    }
    int32_t focus = Int(list, a::k_FocusItem);
    // The stored focus can point past the items or groups that now exist; it is then treated as no
    // focus, so that a movement key starts from HomePosition.
    if (!IsHeading(focus) && (focus < 0 || focus >= n)) {
        focus = n > 0 ? -1 : focus;
    }
    if (IsHeading(focus) && GroupOf(focus) >= GroupCount(list)) {
        focus = -1;
    }
    _ui_help_bubble_event(uint32_t(list), 4);
    int32_t target = focus;
    bool used = false;
    // Nonzero once a key has tried to move the focus. If the focus then stays where it was, this
    // is what makes the view scroll back to it.
    int direction = 0;
    const bool on_heading = IsHeading(focus);
    const int32_t start = focus < 0 && !on_heading ? -1 : focus;
    auto walk = [&](auto move) {
        if (start < 0) {
            return HomePosition(list);
        }
        return Walk(list, start, move);
    };
    switch (kind) {
    case 4:
    case 5:
        if (on_heading) {
            const int g = GroupOf(focus);
            // Left collapses an expanded group and right expands a collapsed one; the other two
            // cases change nothing but still use up the key.
            if (GroupExpanded(list, g) == (kind == 4)) {
                _ui_list_toggle_group(list, g);
            }
            used = true;
        } else if (n > 0) {
            if (HorizontalMode(list) || WrappedVertical(list)) {
                target = walk([&](int32_t p) { return Sideways(list, p, kind == 4 ? -1 : 1); });
                direction = kind == 4 ? -1 : 1;
            } else {
                // In a plain vertical List there is no item to the side, so the key scrolls the
                // view and leaves the focus alone.
                _ui_list_hscroll(list, uint32_t(kind == 4 ? 6 : 7) << 16, 1, 0, true);
            }
            used = true;
        }
        break;
    case 6:
    case 7:
        if (n > 0 || GroupCount(list) > 0) {
            target = walk([&](int32_t p) { return kind == 6 ? Up(list, p) : Down(list, p); });
            direction = kind == 6 ? -1 : 1;
            used = target != focus || !converted_tab;
            if (target == focus && converted_tab) {
                _ui_focus_key(list, (modifiers & kShift) != 0 ? (key | kShift) : key);
                return 1;
            }
        }
        break;
    case 10:
    case 11: {
        if (n == 0) {
            break;
        }
        const bool up = kind == 10;
        if (start < 0) {
            target = HomePosition(list);
        } else {
            const PageMove page = PageTarget(list, start, up);
            if (page.instead != 0) {
                // The page leads nowhere new: the key acts as the step it falls back to.
                return HandleKey(list, (page.instead << 16) | modifiers, time, defer, notify, redraw);
            }
            direction = up ? -1 : 1;
            target = CanFocus(list, page.target)
                         ? page.target
                         : Walk(list, page.target, [&](int32_t p) { return up ? Up(list, p) : Down(list, p); });
            if (!CanFocus(list, target)) {
                // Nothing from the page's position onward takes the focus: the key runs again the other
                // way from there, to the nearest position that does.
                const int32_t back =
                    Walk(list, page.target, [&](int32_t p) { return up ? Down(list, p) : Up(list, p); });
                target = CanFocus(list, back) ? back : focus;
                direction = -direction;
            }
        }
        if (direction == 0) {
            direction = up ? -1 : 1;
        }
        used = true;
        break;
    }
    case 12:
    case 14:
        if (n > 0 || GroupCount(list) > 0) {
            target = kind == 12 ? HomePosition(list) : EndPosition(list);
            direction = kind == 12 ? -1 : 1;
            if ((modifiers & kControl) != 0) {
                _ui_list_hscroll(list, uint32_t(kind == 12 ? 12 : 14) << 16, 0, 0, true);
            }
            used = true;
        }
        break;
    case 13:
        if ((modifiers & kAlt) != 0) {
            return 0;
        }
        // Plain Return belongs to the dialog's default button unless the List is set to activate
        // on it.
        if (modifiers == 0 && Int(list, a::kActivateOnReturn) == 0) {
            _ui_krn_press_default_button(list);
            return 1;
        }
        if (modifiers != 0 && KnownAccelerator(list, key)) {
            return 0;
        }
        if (n > 0 && on_heading) {
            if (_ui_krn_action_is_set(list, UI_GROUP_ACTIVATE_ACTION) == 1) {
                _ui_list_callback(list, UI_GROUP_ACTIVATE_ACTION);
            } else {
                _ui_list_toggle_group(list, GroupOf(focus));
            }
            used = true;
        } else if (n > 0 && focus >= 0 && list_item_selectable(list, focus)) {
            // The item is selected, and the names brought up to date, before the callbacks run, so
            // that they find the activated item in the selection.
            if (!list_item_selected(list, focus)) {
                _ui_list_select_item(list, focus, 0, redraw);
                _ui_list_selected_names_from_items(list);
            }
            SetInt(list, k_ListLastColumn, -1);
            SetInt(list, a::k_Closing, 0);
            _ui_list_callback(list, 3);
            _ui_list_callback(list, UI_ACTIVATE_ACTION);
            used = true;
        }
        break;
    case 32:
    case 0:
        // Space may come as its own kind or as a bare character. Every path in here returns, so a
        // space does not become part of the type-ahead text; other bare characters fall through to
        // it.
        if (kind == 32 || character == u' ') {
            if ((modifiers & kAlt) != 0 || KnownAccelerator(list, key)) {
                return 0;
            }
            if (on_heading) {
                _ui_list_select_group(list, GroupOf(focus), modifiers, redraw);
                return 1;
            }
            if (focus >= 0 && focus < n) {
                _ui_list_key_select(list, focus, modifiers, redraw);
                return 1;
            }
            return 0;
        }
        [[fallthrough]];
    default:
        if (kind == 65 && modifiers == kControl) {
            const int policy = Int(list, a::kSelectionPolicy);
            if (policy == kMultiple || policy == kExtended) {
                // Only selectable items are listed. The names are stored first and the selected
                // items derived from them, and the callback comes last, when both agree. The focus
                // does not move.
                std::vector<const char*> names;
                for (int i = 0; i < n; ++i) {
                    if (list_item_selectable(list, i)) {
                        names.push_back(Texts(list, a::kNames)[i]);
                    }
                }
                _ui_attr_modify(list, a::k_SelectedNames, intptr_t(names.data()), int(names.size()));
                SetInt(list, a::k_LastKeyPressed, int32_t(key));
                SetInt(list, a::k_MixedValue, 0);
                _ui_list_selected_items_from_names(list);
                _ui_list_redraw(list, 1);
                SetInt(list, k_ListLastColumn, -1);
                SetInt(list, a::k_Closing, 0);
                _ui_list_callback(list, 3);
            }
            // Returned under the other selection policies as well, so Control+A does not go on to
            // type-ahead.
            return 1;
        }
        if ((kind == 0 || (kind >= 32 && kind <= 127)) && character != 0 && (modifiers & ~kShift) == 0 && n > 0 &&
            Int(list, a::kKeyboardAutoScroll) != 0) {
            const int found = TypeAheadTarget(list, focus, character, time);
            Typed().last_time = time;
            Typed().timed = true;
            if (found >= 0) {
                target = found;
                direction = focus >= 0 && found < focus ? -1 : 1;
            }
            // The key is used up even when no label matches, which leaves the focus where it is.
            used = true;
        }
        break;
    }
    // Tried only for a key that nothing above has used, so type-ahead and movement come before a
    // menu's own accelerator.
    if (!used && target == focus && (focus >= 0 || on_heading) && MenuForKey(list, focus, on_heading, key)) {
        return 1;
    }
    // Other keys that get this far also stamp the time but do not clear the typed text.
    if (kind != 0 && !(kind >= 32 && kind <= 127)) {
        Typed().last_time = time;
        Typed().timed = true;
    }
    if (target != focus && target >= 0) {
        // Stored before the highlight callback, which can read from it the position being entered;
        // the focus attribute itself changes only after the selection below.
        SetInt(list, a::k_LastEnteredItemId, target);
        if (_ui_krn_action_is_set(list, UI_TRIGGER_HIGHLIGHT_ACTION) == 1) {
            _ui_list_callback(list, UI_TRIGGER_HIGHLIGHT_ACTION);
        }
        _ui_list_scroll_into_view(list, target, true, true);
        const int policy = Int(list, a::kSelectionPolicy);
        // With Control held, a movement key moves the focus without touching the selection.
        const bool control_move = MovementKind(kind) && (modifiers & kControl) != 0;
        if ((policy == kBrowse || policy == kExtended) && !control_move) {
            bool selected = false;
            if (IsHeading(target) && GroupSensitive(list, GroupOf(target))) {
                _ui_list_select_group(list, GroupOf(target), modifiers, false);
                selected = true;
            } else if (!IsHeading(target) && list_item_selectable(list, target)) {
                _ui_list_select_item(list, target, modifiers, false);
                selected = true;
            }
            // The names follow the selected items when a callback is about to run or the caller
            // has not asked to defer them.
            if (selected && (notify || !defer)) {
                _ui_list_selected_names_from_items(list);
            }
            if (selected && notify) {
                // As a selection by key: a menu holding the List stays open.
                _ui_list_callback(list, 134);
            }
        }
        SetInt(list, a::k_FocusItem, target);
        // Moving by key shows the dialog's keyboard cues.
        _ui_comp_show_focus_cues(list, 1);
        // The selection calls above are told not to redraw, so this one redraw covers both
        // selection and focus. A caller that passes false has to redraw itself.
        if (redraw) {
            _ui_list_redraw(list, 1);
        }
        return 1;
    }
    if (used && direction != 0 && target == focus && focus >= 0) {
        // Nothing to move to: the view still follows the key to the focus position.
        _ui_list_scroll_into_view(list, focus, true, redraw);
    }
    return used ? 1 : 0;
}

// Returns a negative value if the List cannot take the focus or the focus update refuses it, and 0
// otherwise, whatever the key below did.
int list_move_focus(DBHandle list, DBHandle, int key) {
    if (_ui_krn_is_focusable(list) != 1) {
        return -1;
    }
    if (const int taken = _ui_update_focus(list); taken < 0) {
        return taken;
    }
    // Focus arriving by an arrow key lands on the end it comes from.
    const uint32_t kind = ui_key_value(uint32_t(key));
    // Left and up enter from behind and land on the last position, right and down on the first.
    // This goes through HandleKey as an unmodified key, so under the browse and extended policies
    // the position reached is also selected.
    if (kind == 4 || kind == 6) {
        HandleKey(list, uint32_t(14) << 16, 0, true, true, true);
    } else if (kind == 5 || kind == 7) {
        HandleKey(list, uint32_t(12) << 16, 0, true, true, true);
    }
    return 0;
}

// The insert_key operation, the pointer's auto-scroll and the body's keys.
int _ui_list_key(DBHandle list, uint32_t key) {
    // The key carries no time of its own, so the one stored on the List is used; type-ahead
    // measures its pauses by it.
    return HandleKey(list, key, uint32_t(Int(list, k_ListKeyTime)), false, true, true);
}

} // namespace list
