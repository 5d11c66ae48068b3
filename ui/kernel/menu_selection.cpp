// The selection inside a menu-like container: _MenuSelection indexes the container's DB subkeys, and
// the internal selection operations move it by pointer and by key and pass input on to the selected
// item.
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/key_hooks.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/operations.h"

#include <cctype>
#include <vector>

namespace {

// A container receives these operations and sends the same codes on to its items. The argument
// order read by each handler below must therefore match the order passed to
// _ui_krn_do_operation_v.
constexpr int kSelSelectOp = 2014;
constexpr int kSelValueOp = 2015;
constexpr int kSelKeyOp = 2016;
constexpr int kSelPointerOp = 2023;
constexpr int kSelCloseOp = 2025;
constexpr int kSelShortcutOp = 2196;

// Output pointers may be null; the value is then dropped.
void Put(void* out, int value) {
    if (out != nullptr) {
        *static_cast<int*>(out) = value;
    }
}

int Int(DBHandle component, int attribute, int absent) {
    return _ui_krn_has_attr(component, attribute) == 1 ? _ui_attr_retrieve_int(component, attribute) : absent;
}

// Lists every subkey, including those that cannot be selected, because the selection attribute is
// a position in this list. Adding or removing an earlier subkey shifts what a stored index refers
// to.
std::vector<DBHandle> Items(DBHandle container) {
    std::vector<DBHandle> items;
    for (DBHandle item = db_first_subkey(container); item != DB_NULL_HANDLE;
         item = db_next_subkey(container, item)) {
        items.push_back(item);
    }
    return items;
}

// An item that can take the selection: of a public class, visible and managed.
bool Candidate(DBHandle item) {
    // An item without a kVisible attribute counts as visible.
    return _ui_krn_get_class_id(item) >= 0 && _ui_krn_is_private_class(item) != 1 &&
           Int(item, uiattr::kVisible, 1) != 0 && _ui_krn_is_managed(item) == 1;
}

int Selected(DBHandle container) {
    return Int(container, uiattr::k_MenuSelection, -1);
}

DBHandle ItemAt(const std::vector<DBHandle>& items, int index) {
    // Turns -1 and an index past the end, as after subkeys were removed, into a null handle, which
    // callers treat as no selection.
    return index >= 0 && index < int(items.size()) ? items[size_t(index)] : DB_NULL_HANDLE;
}

void SetSelected(DBHandle container, int index) {
    _ui_attr_modify(container, uiattr::k_MenuSelection, index, 0);
}

// The item under the point, searched from the last subkey to the first; the point becomes relative to
// it. -1 when none holds it.
int ItemIndexAt(const std::vector<DBHandle>& items, int* x, int* y) {
    // Where items overlap, the later subkey wins.
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        const DBHandle item = items[size_t(i)];
        if (!Candidate(item)) {
            continue;
        }
        const int left = Int(item, uiattr::k_X, 0);
        const int top = Int(item, uiattr::k_Y, 0);
        const int width = Int(item, uiattr::k_Width, 0);
        const int height = Int(item, uiattr::k_Height, 0);
        // The right and bottom edges lie outside. With left 10 and width 20, x from 10 to 29 hits
        // and becomes 0 to 19; on a miss x and y stay as they were.
        if (*x >= left && *x < left + width && *y >= top && *y < top + height) {
            *x -= left;
            *y -= top;
            return i;
        }
    }
    return -1;
}

void Deselect(DBHandle item) {
    // The item's answer is not needed, and -1, -1 says that no point is involved.
    int handled = 0;
    _ui_krn_do_operation_v(item, kSelSelectOp, 0, &handled, -1, -1, 0);
}

// Moves the selection to the index (deselecting the old item) and selects the item there.
int SelectIndex(DBHandle container, const std::vector<DBHandle>& items, int index, int* handled, int x, int y,
                int extra) {
    const int old = Selected(container);
    // The old item is deselected while the attribute still names it; the attribute changes next,
    // and the new item is told last. Selecting the same index again skips this but still sends the
    // select operation below.
    if (index != old) {
        if (const DBHandle previous = ItemAt(items, old); previous != DB_NULL_HANDLE) {
            Deselect(previous);
        }
        SetSelected(container, index);
    }
    const DBHandle item = ItemAt(items, index);
    // An index of -1 ends here: the previous item is deselected, the selection is cleared and
    // handled becomes 0.
    if (item == DB_NULL_HANDLE) {
        Put(handled, 0);
        return 0;
    }
    const int result = _ui_krn_do_operation_v(item, kSelSelectOp, 1, handled, x, y, extra);
    _ui_help_bubble_event(item, UI_HELP_MOVE);
    return result;
}

int Select(DBHandle container, ui_krn_args* arguments) {
    // The arguments come from a sequential reader, so they must be taken in this order, even those
    // a branch does not use.
    const int select = arguments->next_int();
    auto* handled = static_cast<int*>(arguments->next_pointer());
    int x = arguments->next_int();
    int y = arguments->next_int();
    const int extra = arguments->next_int();
    const std::vector<DBHandle> items = Items(container);
    // Deselecting ignores the point: the selected item, if there is one, is told, and the index
    // goes to -1.
    if (select == 0) {
        if (const DBHandle item = ItemAt(items, Selected(container)); item != DB_NULL_HANDLE) {
            _ui_krn_do_operation_v(item, kSelSelectOp, 0, handled, -1, -1, 0);
        }
        SetSelected(container, -1);
        return 0;
    }
    // A point with both coordinates non-negative picks the item under it, and a miss clears the
    // selection. Otherwise the current item is selected again with x and y passed on unchanged.
    const int index = x >= 0 && y >= 0 ? ItemIndexAt(items, &x, &y) : Selected(container);
    return SelectIndex(container, items, index, handled, x, y, extra);
}

int Key(DBHandle container, ui_krn_args* arguments) {
    const int key = arguments->next_int();
    auto* handled = static_cast<int*>(arguments->next_pointer());
    const std::vector<DBHandle> items = Items(container);
    const int selected = Selected(container);
    const DBHandle item = ItemAt(items, selected);
    // The kind sits in bits 16 to 23 of the key, so 0x60000 gives kind 6.
    const int kind = (key >> 16) & 0xFF;
    switch (kind) {
    case 1:
    case 4:
    case 5:
    case 13:
        // With nothing selected there is no item to ask, yet the key is reported as handled.
        if (item == DB_NULL_HANDLE) {
            Put(handled, 1);
            return 0;
        }
        return _ui_krn_do_operation_v(item, kSelKeyOp, key, handled);
    case 6:
    case 7: {
        const int step = kind == 6 ? -1 : 1;
        int answer = 0;
        // The walk starts at the selected item itself, so it gets the key first and may consume it
        // without the selection moving. With no selection, kind 6 starts at the last item and kind
        // 7 at the first.
        int index = selected >= 0 ? selected : (kind == 6 ? int(items.size()) - 1 : 0);
        // There is no wrap-around. With four items, index 2 selected and kind 7, items 2 and 3 are
        // asked; if both answer 0, index reaches 4 and the selection is cleared.
        for (; index >= 0 && index < int(items.size()); index += step) {
            const DBHandle candidate = items[size_t(index)];
            if (!Candidate(candidate)) {
                continue;
            }
            answer = 0;
            _ui_krn_do_operation_v(candidate, kSelKeyOp, key, &answer);
            if (answer != 0) {
                break;
            }
        }
        // Past either end only the stored index is reset; no deselect operation is sent, and
        // answer is 0 because no candidate took the key.
        if (index < 0 || index >= int(items.size())) {
            SetSelected(container, -1);
        } else if (index != selected) {
            // The caller gets the answer to the key, not the answer to this selection.
            int ignored = 0;
            SelectIndex(container, items, index, &ignored, -1, -1, 0);
        }
        Put(handled, answer);
        return 0;
    }
    default:
        // Other kinds do not forward the key: the selected item is selected again with the extra
        // argument 1. Without a selected item, handled keeps the caller's value.
        if (item != DB_NULL_HANDLE) {
            _ui_krn_do_operation_v(item, kSelSelectOp, 1, handled, -1, -1, 1);
            _ui_help_bubble_event(item, UI_HELP_MOVE);
        }
        return 0;
    }
}

// Works in two stages: the selected item is offered the point first, and only if it declines does
// the container look among its own items. An open inner menu thus takes precedence over the items
// around it.
int Pointer(DBHandle container, ui_krn_args* arguments) {
    int x = arguments->next_int();
    int y = arguments->next_int();
    auto* pressed = static_cast<int*>(arguments->next_pointer());
    auto* keep_open = static_cast<int*>(arguments->next_pointer());
    const int extra = arguments->next_int();
    const std::vector<DBHandle> items = Items(container);
    if (const DBHandle item = ItemAt(items, Selected(container)); item != DB_NULL_HANDLE) {
        int taken = 0;
        // The point goes on as received, before the container's origin is subtracted. If the item
        // declines, anything it put in keep_open is overwritten below.
        _ui_krn_do_operation_v(item, kSelPointerOp, x, y, &taken, keep_open, extra);
        if (taken != 0) {
            Put(pressed, taken);
            return 0;
        }
    }
    // Item positions are compared relative to the container. With the container at 100 and an item
    // at 5, x of 108 becomes 8 here and 3 within the item.
    x -= Int(container, uiattr::k_X, 0);
    y -= Int(container, uiattr::k_Y, 0);
    const int index = ItemIndexAt(items, &x, &y);
    Put(pressed, 1);
    // A miss still reports pressed as 1 but keep_open as 0, and leaves the selection as it was.
    if (index < 0) {
        Put(keep_open, 0);
        return 0;
    }
    int handled = 0;
    const int result = SelectIndex(container, items, index, &handled, x, y, extra);
    const DBHandle item = items[size_t(index)];
    // The conditional applies to the whole "or": keep_open is 1 if the item did not handle the
    // selection or is itself a container, else 0.
    Put(keep_open, handled == 0 || _ui_krn_is_container_class(item) == 1 ? 1 : 0);
    if (_ui_krn_has_attr(item, uiattr::kHelpText) == 1) {
        _ui_help_bubble_event(item, UI_HELP_MOVE);
    }
    return result;
}

int ShortcutKey(DBHandle container, ui_krn_args* arguments) {
    const int key = arguments->next_int();
    auto* handled = static_cast<int*>(arguments->next_pointer());
    auto* keep_open = static_cast<int*>(arguments->next_pointer());
    auto* several = static_cast<int*>(arguments->next_pointer());
    if (const DBHandle item = ItemAt(Items(container), Selected(container)); item != DB_NULL_HANDLE) {
        int takes = 0;
        // Key 0 serves as a question: a non-zero answer means the selected item takes keys, so the
        // real key is forwarded to it and the container's own mnemonics are not searched.
        _ui_krn_do_operation_v(item, kSelKeyOp, 0, &takes);
        if (takes != 0) {
            return _ui_krn_do_operation_v(item, kSelShortcutOp, key, handled, keep_open, several);
        }
    }
    // A character key asks for the container's mnemonic of its upper-case letter.
    const auto code = uint32_t(key);
    // Only the low 16 bits hold the character. The limit also keeps the argument of toupper within
    // the range it accepts; beyond it only handled is written.
    if ((code & 0xFFFF) >= 128) {
        Put(handled, 0);
        return 0;
    }
    const auto upper = uint32_t(std::toupper(int(code & 0xFFFF)));
    DBHandle owner = DB_NULL_HANDLE;
    int many = 0;
    // For 'f' the lookup uses Alt with 'F', so both letter cases find the same mnemonic.
    const int found =
        _ui_krn_key_find_shortcut(container, ui_key_code(UI_KEY_ALT, upper, upper), &owner, &many);
    Put(handled, found);
    // Stays open only if the lookup returned exactly 1 and the owner is a container, such as one
    // that opens a further menu.
    Put(keep_open, found == 1 && _ui_krn_is_container_class(owner) == 1 ? 1 : 0);
    Put(several, many);
    return 0;
}

} // namespace

// Returns whether the operation was dealt with. On false, neither result nor the argument reader
// has been touched, so the caller can still pass the operation elsewhere.
bool _ui_krn_menu_selection_operation(DBHandle component, int operation, ui_krn_args* arguments,
                                      int* result) {
    // The attribute must be present, though its value may be -1; its presence is what marks a
    // container as menu-like here.
    if (_ui_krn_is_container_class(component) != 1 ||
        _ui_krn_has_attr(component, uiattr::k_MenuSelection) != 1) {
        return false;
    }
    switch (operation) {
    case kSelSelectOp:
        *result = Select(component, arguments);
        return true;
    // The word is passed on uninterpreted to the selected item; with no selection the result is 0.
    case kSelValueOp: {
        const intptr_t value = arguments->next_word();
        const DBHandle item = ItemAt(Items(component), Selected(component));
        *result = item != DB_NULL_HANDLE ? _ui_krn_do_operation_v(item, kSelValueOp, value) : 0;
        return true;
    }
    case kSelKeyOp:
        *result = Key(component, arguments);
        return true;
    case kSelPointerOp:
        *result = Pointer(component, arguments);
        return true;
    case kSelShortcutOp:
        *result = ShortcutKey(component, arguments);
        return true;
    // Closing is acknowledged with 0 and changes nothing here: the selection index stays and no
    // item is told.
    case kSelCloseOp:
        *result = 0;
        return true;
    default:
        return false;
    }
}
