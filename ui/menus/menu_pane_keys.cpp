// The MenuPane's highlighted item: hit-testing a screen point against its rows and columns, pointer
// tracking, the arrow keys that walk the items, Escape, Return, Left and Right decided with the
// highlighted item, and the mnemonics that find and activate an item.
#include "ui/menus/detail/menu_pane.h"

#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/native/views.h"

#include <algorithm>
#include <cctype>

namespace menu_pane {
namespace {

enum : int32_t {
    kMenuItemSelectOp = 2014,
    kMenuItemActivateOp = 2015,
    kMenuItemKeyOp = 2016,
    kMenuPointerTrackOp = 2023,
    kMenuItemShowOp = 2183,
    kMenuFindMnemonicOp = 2196,
};
// The key kind sits in bits 16 to 23, where Keypress reads it, and the low 16 bits hold the
// character, so this is a Down arrow that carries no character.
constexpr uint32_t kDownKey = kKeyDown << 16;

// An entry of k_ItemHeight packs two counts: the height in the low half and the rows in the high
// half. 0x00030030 is an item of 3 rows, 48 high.
int PackedHeight(int32_t packed) {
    return int(uint32_t(packed) & 0xFFFF);
}
// The shift is done unsigned, so a row count with its top bit set does not come out negative.
int PackedRows(int32_t packed) {
    return int(uint32_t(packed) >> 16);
}

// The -1 that stands for no selection, or an index left over from a longer list, gives the null
// handle, so callers have a single value to test.
DBHandle ItemAt(const std::vector<DBHandle>& items, int index) {
    return index >= 0 && index < int(items.size()) ? items[size_t(index)] : DB_NULL_HANDLE;
}

// Sends the select operation with 0 for off and -1, -1 in place of a point. The item's answer is
// dropped; Selection sends the operation itself because it has to pass the answer on.
int Deselect(DBHandle item) {
    int accepted = 0;
    return _ui_krn_do_operation_v(item, kMenuItemSelectOp, 0, &accepted, -1, -1, 0);
}

// Stores the index only. The items are not told, so the caller must also deselect the old item and
// select the new one.
void SetSelection(DBHandle pane, int index) {
    Set(pane, uiattr::k_MenuSelection, index);
}

// The mnemonic code of a character: Alt with its upper-case letter as the kind.
uint32_t MnemonicCode(uint32_t character) {
    // Both callers let only characters below 128 through, which keeps the argument in the range
    // toupper accepts. For 'f' (0x66) upper is 0x46 and the code is 0x04460046.
    const uint32_t upper = uint32_t(std::toupper(int(character)));
    return upper | ((upper | 0x400) << 16);
}

// inside says the point belongs to the pane, over that it lies on an item. ix and iy count in item
// space, where the items are stacked in one unscrolled column, and are to be used only when over
// is set.
struct Hit {
    bool inside = false;
    bool over = false;
    int ix = 0;
    int iy = 0;
};

Hit HitTest(DBHandle pane, int x, int y) {
    Hit hit;
    if (!Managed(pane)) {
        return hit;
    }
    const Parts* parts = PartsOf(pane);
    const uiNativeWindow* window = parts != nullptr && parts->outer != nullptr ? parts->outer->window : nullptr;
    if (window == nullptr) {
        return hit;
    }
    // The point arrives in screen coordinates; from here on it is relative to the outer window.
    const int lx = x - window->x;
    const int ly = y - window->y;
    hit.inside = lx >= 0 && ly >= 0 && lx < window->width && ly < window->height;
    // A rounded or shaped frame leaves its corners to the windows below.
    if (hit.inside && !Embedded(pane)) {
        hit.inside = InsideWindow(pane, x, y);
    }
    if (!hit.inside) {
        return hit;
    }
    const ui_krn_rect content = ContentRect(pane);
    const int cx = lx - content.x;
    const int cy = ly - content.y;
    // A point on the border around the content returns inside without over: the pane still owns
    // the pointer, but no item is under it.
    if (cx < 0 || cy < 0 || cx >= content.width || cy >= content.height) {
        return hit;
    }
    const std::vector<int32_t> heights = IntArray(pane, k_ItemHeight);
    // The attribute is used as the number of columns; zero or a negative value counts as one.
    const int columns = std::max(1, Int(pane, uiattr::k_VisibleLines));
    const int scroll = Int(pane, uiattr::k_VertScroll);
    // A scroll of zero or more marks a pane that scrolls by rows. A negative one skips this branch
    // and ends at the plain mapping at the bottom.
    if (columns == 1 && scroll >= 0) {
        // s is the number of rows still to skip. With items of 20, 20 and 80 high in 1, 1 and 4
        // rows and a scroll of 3, hidden becomes 20 + 20 + 80 * 1 / 4 = 60 and shown 60. A point
        // at cy 10 then maps to iy 70, which is 30 into the third item.
        int s = scroll;
        int hidden = 0;
        int shown = 0;
        for (const int32_t packed : heights) {
            const int r = PackedRows(packed);
            const int h = PackedHeight(packed);
            // An item without rows takes no part in scrolling, and would divide by zero below.
            if (r == 0) {
                continue;
            }
            if (s >= r) {
                hidden += h;
                s -= r;
                continue;
            }
            hidden += h * s / r;
            shown += (r - s) * h / r;
            s = 0;
        }
        if (cy < shown) {
            hit.over = true;
            hit.ix = cx;
            hit.iy = cy + hidden;
        } else {
            // Below the last visible item the point counts as outside the pane, although it is
            // within the window.
            hit.inside = false;
        }
        return hit;
    }
    if (columns > 1) {
        // Each column ends in a gap of 2, and the last gap falls beyond the content, hence the +
        // 2. A width of 298 in 3 columns gives 300 / 3 = 100: items cover 0 to 97 of each column,
        // and 98 and 99 are the gap.
        const int column_width = (content.width + 2) / columns;
        // More columns than the width can hold give zero, which must not reach the division below.
        if (column_width <= 0) {
            return hit;
        }
        const int column = cx / column_width;
        hit.ix = cx % column_width;
        if (hit.ix >= column_width - 2) {
            hit.inside = false;
            return hit;
        }
        // Replays the column layout: an item that would overflow the content height starts the
        // next column, and before adds up the columns already passed. With items 40 high and a
        // content height of 100, two fit in a column, so cy 10 in column 1 gives iy 80 + 10 = 90,
        // which is 10 into the third item.
        int current = 0;
        int column_height = 0;
        int before = 0;
        for (const int32_t packed : heights) {
            const int h = PackedHeight(packed);
            // The test for a non-empty column lets an item taller than the content have a column
            // of its own instead of leaving an empty one before it.
            if (column_height > 0 && column_height + h > content.height) {
                if (current == column) {
                    break;
                }
                before += column_height;
                column_height = 0;
                ++current;
            }
            column_height += h;
        }
        // current stays below column when the point is to the right of the last filled column.
        if (current == column && cy < column_height) {
            hit.over = true;
            hit.iy = cy + before;
        } else {
            hit.inside = false;
        }
        return hit;
    }
    // Reached with one column and a negative scroll, where content coordinates already are item
    // space. A point below the last item is sorted out by SelectAt.
    hit.over = true;
    hit.ix = cx;
    hit.iy = cy;
    return hit;
}

// Highlights the item at (x, y) of the item space; the index, -1 for none.
int SelectAt(DBHandle pane, const std::vector<DBHandle>& items, int x, int y, int* accepted, int flag) {
    const std::vector<int32_t> heights = IntArray(pane, k_ItemHeight);
    const int current = Int(pane, uiattr::k_MenuSelection);
    int target = -1;
    int top = 0;
    // The heights and the children are separate lists, so the walk stops at the end of the shorter
    // one.
    for (size_t i = 0; i < heights.size() && i < items.size(); ++i) {
        const int h = PackedHeight(heights[i]);
        if (y < top + h) {
            target = int(i);
            break;
        }
        top += h;
    }
    *accepted = 0;
    if (target < 0) {
        if (const DBHandle item = ItemAt(items, current); item != DB_NULL_HANDLE) {
            Deselect(item);
        }
        SetSelection(pane, -1);
        return -1;
    }
    // The old item is switched off before the new one is switched on. If the target is already
    // current, it still gets the select operation below, with the new point inside it.
    if (current != target) {
        if (const DBHandle item = ItemAt(items, current); item != DB_NULL_HANDLE) {
            Deselect(item);
        }
    }
    if (_ui_krn_do_operation_v(items[size_t(target)], kMenuItemSelectOp, 1, accepted, x, y - top, flag) == -1) {
        // -2 tells a failed operation from -1, a point on no item. PointerTrack treats both alike
        // by testing for a negative index.
        return -2;
    }
    SetSelection(pane, target);
    return target;
}

// Only an answer of exactly 1 lets the keyboard stop at an item.
bool Walkable(DBHandle item) {
    return ItemVisible(item) == 1;
}

int AskKey(DBHandle item, uint32_t key, int* answer) {
    *answer = 0;
    return _ui_krn_do_operation_v(item, kMenuItemKeyOp, int(key), answer);
}

// Offers the character to a highlighted container first, then runs it as a shortcut of the pane.
// activated is nonzero only if the container took it or a single plain item was activated.
int Mnemonic(DBHandle pane, uint32_t key, int several, int* activated) {
    static const char* const kName = "menu_mnemonic";
    const std::vector<DBHandle> items = Items(pane);
    const DBHandle selected = ItemAt(items, Int(pane, uiattr::k_MenuSelection));
    *activated = 0;
    if (selected != DB_NULL_HANDLE && IsContainerItem(selected)) {
        int answer = 0;
        if (AskKey(selected, key, &answer) == -1) {
            return Message(UI_MSG_INTERNAL, "%s - error passing mnemonic to CascadeButton: %s", kName, Path(selected));
        }
        if (answer != 0) {
            *activated = answer;
            return 0;
        }
    }
    const uint32_t character = key & 0xFFFF;
    // Only ASCII characters can be mnemonics; others end here with nothing activated and no error.
    if (character >= 128) {
        return 0;
    }
    DBHandle owner = DB_NULL_HANDLE;
    const int handled = _ui_krn_mnemonic_activate(pane, MnemonicCode(character), &owner);
    // A failed run activated nothing, whatever it answered.
    int result = several != 0 || handled < 0 ? 0 : handled;
    // A run that finds no owner, or whose owner is a container, is reported as no activation.
    if (owner == DB_NULL_HANDLE || IsContainerItem(owner)) {
        result = 0;
    }
    // When several items share the mnemonic, none counts as activated; the owner found is only
    // brought into view.
    if (result == 0 && several != 0 && owner != DB_NULL_HANDLE) {
        _ui_krn_do_operation_v(pane, kMenuItemShowOp, owner);
    }
    *activated = result;
    return 0;
}

} // namespace

// With on set, a y other than -1 highlights the item at that point, and y of -1 highlights the
// first item that takes a Down key. With on clear, the current item is switched off.
int Selection(DBHandle pane, int on, int* accepted, int x, int y, int flag) {
    static const char* const kName = "menu_selection";
    int took = 0;
    const std::vector<DBHandle> items = Items(pane);
    if (items.empty()) {
        _ui_msg_info(UI_MSG_APPLICATION, "%s - MenuPane <%s> has no children", kName, Path(pane));
        if (accepted != nullptr) {
            *accepted = 0;
        }
        return 0;
    }
    const int current = Int(pane, uiattr::k_MenuSelection);
    if (on != 0) {
        if (y != -1) {
            SelectAt(pane, items, x, y, &took, flag);
        } else {
            int found = -1;
            for (size_t i = 0; i < items.size() && found < 0; ++i) {
                if (!Walkable(items[i])) {
                    continue;
                }
                int answer = 0;
                if (AskKey(items[i], kDownKey, &answer) == -1) {
                    Message(UI_MSG_INTERNAL, "%s - error performing operation: %d, on: %s, in MenuPane", kName,
                            kMenuItemKeyOp, Path(items[i]));
                    // One failing item does not end the search here, whereas in Keypress it does.
                    continue;
                }
                if (answer != 0) {
                    found = int(i);
                    took = 1;
                } else if (IntOr(items[i], uiattr::k_Highlight, 0) != 0) {
                    Deselect(items[i]);
                }
            }
            // found is still -1 if no item took the key, which clears the selection.
            SetSelection(pane, found);
        }
    } else {
        if (const DBHandle item = ItemAt(items, current); item != DB_NULL_HANDLE) {
            int answer = 0;
            if (_ui_krn_do_operation_v(item, kMenuItemSelectOp, 0, &answer, -1, -1, 0) == -1) {
                Message(UI_MSG_INTERNAL, "%s - error performing operation: %d, on: %s, in MenuPane: %s", kName,
                        kMenuItemSelectOp, Path(item), Path(pane));
                if (accepted != nullptr) {
                    *accepted = 0;
                }
                return -1;
            }
            took = answer;
        }
        SetSelection(pane, -1);
    }
    if (accepted != nullptr) {
        *accepted = took;
    }
    return 0;
}

// Having no selection is not an error. A pane without children, or an index past the last one, is
// reported.
int Activate(DBHandle pane, uint32_t key) {
    const int selection = Int(pane, uiattr::k_MenuSelection);
    if (selection == -1) {
        return 0;
    }
    const std::vector<DBHandle> items = Items(pane);
    if (items.empty()) {
        return Message(UI_MSG_INTERNAL, "%s - error counting children of MenuPane: %s", "menu_activate", Path(pane));
    }
    const DBHandle item = ItemAt(items, selection);
    if (item == DB_NULL_HANDLE || _ui_krn_do_operation_v(item, kMenuItemActivateOp, int(key)) == -1) {
        return Message(UI_MSG_INTERNAL, "%s - error performing operation: %d, on: %s, in MenuPane: %s",
                       "menu_activate", kMenuItemActivateOp, item != DB_NULL_HANDLE ? Path(item) : "", Path(pane));
    }
    return 0;
}

int Keypress(DBHandle pane, uint32_t key, int* answer_out) {
    static const char* const kName = "menu_keypress";
    int scratch = 0;
    int* answer = answer_out != nullptr ? answer_out : &scratch;
    *answer = 0;
    // The mask drops bits 24 and up, so modifiers held there, such as the 0x400 that MnemonicCode
    // shifts into bit 26, do not alter the kind.
    const uint32_t kind = (key >> 16) & 0xFF;
    const std::vector<DBHandle> items = Items(pane);
    const int selection = Int(pane, uiattr::k_MenuSelection);
    const DBHandle selected = ItemAt(items, selection);
    switch (kind) {
    case kKeyEscape:
    case kKeyLeft:
    case kKeyRight:
    case kKeyReturn:
        // An item that leaves these keys alone leaves the pane to close; one that takes them (a cascade
        // with its submenu open) answers for the pane.
        *answer = 1;
        if (selected != DB_NULL_HANDLE && _ui_krn_do_operation_v(selected, kMenuItemKeyOp, int(key), answer) == -1) {
            return Message(UI_MSG_INTERNAL, "%s - error performing operation: %d, on: %s, in MenuPane: %s", kName,
                           kMenuItemKeyOp, Path(selected), Path(pane));
        }
        // An application popup has no menu to go back to or on to.
        if ((kind == kKeyLeft || kind == kKeyRight) && DBHandle(uint32_t(Int(pane, uiattr::k_Parent))) == pane) {
            *answer = 0;
        }
        return 0;
    case kKeyUp:
    case kKeyDown: {
        // Only items that also have a height entry take part in the walk.
        const int count = std::min(int(items.size()), int(IntArray(pane, k_ItemHeight).size()));
        if (count == 0) {
            *answer = 1;
            return Message(UI_MSG_INTERNAL, "%s - error counting children of MenuPane: %s", kName, Path(pane));
        }
        // The highlighted item hears the key first (a radio group walks its own rows), then the others
        // in turn; the walk ends back at its start, which is asked once more.
        const int start = selection >= 0 && selection < count ? selection : 0;
        int found = -1;
        // Runs count + 1 times. With 3 items and a start of 2, Down asks 2, 0, 1, 2 and Up asks 2,
        // 1, 0, 2.
        for (int asked = 0; asked <= count && found < 0; ++asked) {
            // In C++ the remainder of a negative number is negative. Going Up from 0 among 3 items
            // gives -1, and adding count before the second remainder turns it into 2.
            const int index = kind == kKeyUp ? ((start - asked) % count + count) % count : (start + asked) % count;
            const DBHandle item = items[size_t(index)];
            if (!Walkable(item)) {
                continue;
            }
            int took = 0;
            if (AskKey(item, key, &took) == -1) {
                return Message(UI_MSG_INTERNAL, "%s - error performing operation: %d, on: %s, in MenuPane", kName,
                               kMenuItemKeyOp, Path(item));
            }
            if (took != 0) {
                // The highlighted item is left out, as its highlight must survive a walk that
                // finds no taker; it is cleared further down once another item has taken the key.
                found = index;
            } else if (item != selected && IntOr(item, uiattr::k_Highlight, 0) != 0) {
                Deselect(item);
            }
        }
        // No item took the arrow: the selection stays as it was and the answer is 1.
        if (found < 0) {
            *answer = 1;
            return 0;
        }
        if (found != selection && selected != DB_NULL_HANDLE) {
            Deselect(selected);
        }
        SetSelection(pane, found);
        if (Int(pane, uiattr::k_VertScroll) >= 0) {
            ItemShow(pane, found);
        }
        *answer = 0;
        return 0;
    }
    default:
        break;
    }
    // A key without a character cannot be a mnemonic; the answer remains 0.
    if ((key & 0xFFFF) == 0) {
        return 0;
    }
    int found = 0;
    int container = 0;
    int several = 0;
    // Asked as an operation of the pane, as its items and submenus are.
    if (_ui_krn_do_operation_v(pane, kMenuFindMnemonicOp, int(key), &found, &container, &several) == -1) {
        return Message(UI_MSG_INTERNAL, "%s - error processing mnemonic for Menu <%s>", kName, Path(pane));
    }
    // The search comes first because several, which it fills in, decides whether Mnemonic
    // activates the item or only shows it.
    if (found != 0 && Mnemonic(pane, key, several, answer) == -1) {
        return Message(UI_MSG_INTERNAL, "%s - error processing mnemonic for Menu <%s>", kName, Path(pane));
    }
    return 0;
}

// Looks for the owner of a mnemonic without activating it. The results are gathered in locals, so
// any of the output pointers may be null.
int FindKey(DBHandle pane, uint32_t key, int* found, int* container, int* several) {
    int f = 0;
    int c = 0;
    int s = 0;
    const std::vector<DBHandle> items = Items(pane);
    const DBHandle selected = ItemAt(items, Int(pane, uiattr::k_MenuSelection));
    bool passed = false;
    if (selected != DB_NULL_HANDLE && IsContainerItem(selected)) {
        int open = 0;
        // Key 0 is no real key but a question to the container; a nonzero answer sends the search
        // on to it.
        if (AskKey(selected, 0, &open) != -1 && open != 0) {
            // Set before the call, so even a failed search in the container does not fall back to
            // the pane's own mnemonics.
            passed = true;
            if (_ui_krn_do_operation_v(selected, kMenuFindMnemonicOp, int(key), &f, &c, &s) == -1) {
                Message(UI_MSG_INTERNAL, "%s - error passing mnemonic to CascadeButton: %s", "menu_find_key",
                        Path(selected));
            }
        }
    }
    if (!passed && (key & 0xFFFF) < 128) {
        DBHandle owner = DB_NULL_HANDLE;
        if (_ui_krn_find_shortcut(pane, MnemonicCode(key & 0xFFFF), &owner, &s) == 1 && owner != DB_NULL_HANDLE) {
            f = 1;
            c = IsContainerItem(owner) ? 1 : 0;
        }
    }
    if (found != nullptr) {
        *found = f;
    }
    if (container != nullptr) {
        *container = c;
    }
    if (several != nullptr) {
        *several = s;
    }
    return 0;
}

// The highlighted container is asked first, then the pane tests itself, then the next active menu
// is tried, and last the highlight is brought in line with the result.
int PointerTrack(DBHandle pane, int x, int y, int* inside_out, int* over_out, int press) {
    int inside = 0;
    int over = 0;
    const std::vector<DBHandle> items = Items(pane);
    const DBHandle selected = ItemAt(items, Int(pane, uiattr::k_MenuSelection));
    if (selected != DB_NULL_HANDLE && IsContainerItem(selected)) {
        int sub_inside = 0;
        int sub_over = 0;
        _ui_krn_do_operation_v(selected, kMenuPointerTrackOp, x, y, &sub_inside, &sub_over, press);
        // The pointer is in the submenu, so the pane keeps its selection and the item leading
        // there stays highlighted.
        if (sub_inside != 0) {
            if (inside_out != nullptr) {
                *inside_out = 1;
            }
            if (over_out != nullptr) {
                *over_out = sub_over;
            }
            return 0;
        }
    }
    const Hit hit = HitTest(pane, x, y);
    inside = hit.inside ? 1 : 0;
    if (!hit.inside) {
        const DBHandle* menus = nullptr;
        const int count = _ui_get_active_menus(&menus);
        // Each entry is compared with the one after it, so the loop stops one short of the end;
        // the last menu has no successor.
        for (int i = 0; i + 1 < count; ++i) {
            if (menus[i] != pane) {
                continue;
            }
            const DBHandle poster = _ui_krn_logical_parent(menus[i + 1]);
            // The next menu matters only if the item that posted it is a child of this pane.
            if (poster != DB_NULL_HANDLE && db_parent_key(poster) == pane) {
                int sub_inside = 0;
                _ui_krn_do_operation_v(poster, kMenuPointerTrackOp, x, y, &sub_inside, &over, press);
                if (sub_inside != 0) {
                    if (selected != DB_NULL_HANDLE && selected != poster) {
                        _ui_krn_class_modify(selected, uiattr::k_Highlight, intptr_t(0), 0);
                    }
                    _ui_krn_class_modify(poster, uiattr::k_Highlight, intptr_t(1), 0);
                    const auto it = std::find(items.begin(), items.end(), poster);
                    // The stored index has to follow the highlight just moved to the poster, or
                    // later keys would start from the old item.
                    SetSelection(pane, it != items.end() ? int(it - items.begin()) : -1);
                }
            }
            break;
        }
    }
    if (!hit.over) {
        // Read again, because the search above may have moved the selection.
        const DBHandle now = ItemAt(items, Int(pane, uiattr::k_MenuSelection));
        bool keep = false;
        // The pane's own k_Highlight is written at the end of this function and tells whether an
        // item was under the pointer last time. Only then can a container with a managed menu keep
        // its highlight when the pointer leaves the items.
        if (Int(pane, uiattr::k_Highlight) != 0 && now != DB_NULL_HANDLE) {
            if (IsContainerItem(now) && _ui_krn_has_attr(now, uiattr::k_ChildMenuID) == 1) {
                DBHandle menu = DBHandle(uint32_t(Int(now, uiattr::k_ChildMenuID)));
                // Without a child menu, the container's popup menu is tried.
                if (menu == DB_NULL_HANDLE) {
                    menu = DBHandle(uint32_t(IntOr(now, uiattr::k_PopupMenuID, int32_t(DB_NULL_HANDLE))));
                }
                keep = menu != DB_NULL_HANDLE && Managed(menu);
            }
            over = IsContainerItem(now) ? 1 : 0;
        }
        if (!keep && now != DB_NULL_HANDLE) {
            Selection(pane, 0, nullptr, -1, -1, 0);
        }
    } else {
        int accepted = 0;
        const int index = SelectAt(pane, items, hit.ix, hit.iy, &accepted, press);
        // over is narrower than hit.over: a plain item that accepts the selection reports 0, while
        // a container, or an item that did not accept, reports 1.
        if (index < 0) {
            over = 0;
        } else if (accepted == 0) {
            over = 1;
        } else {
            over = IsContainerItem(items[size_t(index)]) ? 1 : 0;
        }
    }
    Set(pane, uiattr::k_Highlight, hit.over ? 1 : 0);
    if (inside_out != nullptr) {
        *inside_out = inside;
    }
    if (over_out != nullptr) {
        *over_out = over;
    }
    return 0;
}

} // namespace menu_pane
