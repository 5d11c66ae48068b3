// The TextArea's popup menu: its own MenuPane, made once as a sub-component and kept, or the
// application's popup menu, which gets the items and a separator before its own for one opening and
// loses them after its CLOSE. The menu classes sit above this folder: they are reached through the
// kernel by class id only.
#include "ui/inputs/detail/text_area.h"

#include "ui/events/desktop_services.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/operations.h"

#include <cstdint>
#include <iterator>

namespace textarea {

namespace menu {

using namespace uiattr;

constexpr const char* kOwnMenu = ".TextAreaPopupMenu";
// Used only in an application's menu, where it divides the added items from the application's own.
constexpr const char* kLeadSeparator = ".TextAreaSep0";
constexpr int kOwnMenuIndex = 2;
enum : int { kAddComponentOp = 2053, kInsertComponentOp = 2054 };
constexpr int kBefore = 0;

// What an item runs: a key code for the key commands, or one of these.
enum : uint32_t { kSelectAll = 1, kToggleOrder = 2 };
// Puts the key into bits 16-23, as key_command expects. Such a command is at least 65536 and
// cannot collide with kSelectAll or kToggleOrder.
constexpr uint32_t Key(uint32_t key) {
    return key << 16;
}

// A separator has a null label and command 0, and command 0 means that no activate action is
// attached.
struct Item {
    const char* name;
    int class_id;
    const char16_t* label;
    uint32_t command;
};

// The order is the order on screen, and the index is also an identity: RunItem receives it as
// action data and UpdateItems addresses items by number. Inserting an entry shifts those numbers.
// The names must be unique within an application's pane too, since RemoveAdded deletes by name.
const Item kItems[] = {
    {".TextAreaUndo", UI_CLASS_PUSH_BUTTON, u"&Undo", Key(149)},
    {".TextAreaRedo", UI_CLASS_PUSH_BUTTON, u"Re&do", Key(150)},
    {".TextAreaSep1", UI_CLASS_SEPARATOR, nullptr, 0},
    {".TextAreaCut", UI_CLASS_PUSH_BUTTON, u"Cu&t", Key(152)},
    {".TextAreaCopy", UI_CLASS_PUSH_BUTTON, u"&Copy", Key(151)},
    {".TextAreaPaste", UI_CLASS_PUSH_BUTTON, u"&Paste", Key(153)},
    {".TextAreaDelete", UI_CLASS_PUSH_BUTTON, u"De&lete", Key(3)},
    {".TextAreaSep2", UI_CLASS_SEPARATOR, nullptr, 0},
    {".TextAreaSelectAll", UI_CLASS_PUSH_BUTTON, u"Select &All", kSelectAll},
    {".TextAreaSep3", UI_CLASS_SEPARATOR, nullptr, 0},
    {".TextAreaRightToLeft", UI_CLASS_CHECK_BUTTON, u"&Right to left Reading order", kToggleOrder},
};
constexpr int kItemCount = int(std::size(kItems));

// Action data are pointers, so handles travel inside them. Going through uint32_t both ways keeps
// a handle with its top bit set from being sign-extended.
DBHandle Handle(void* word) {
    return DBHandle(uint32_t(uintptr_t(word)));
}

void* Word(DBHandle key) {
    return reinterpret_cast<void*>(uintptr_t(uint32_t(key)));
}

// The activate action of every item with a command. The handle is checked first, because an
// application's menu can outlive the TextArea that added the items.
int RunItem(void* ta_word, void* index_word) {
    const DBHandle ta = Handle(ta_word);
    if (!db_key_is_valid(ta)) {
        return 0;
    }
    const uint32_t command = kItems[intptr_t(index_word)].command;
    if (command == kSelectAll) {
        set_selection(ta, 0, -1);
        redraw(ta, 7);
    } else if (command == kToggleOrder) {
        _ui_krn_class_modify(ta, kReadingOrder, Int(ta, kReadingOrder) == 1 ? 0 : 1, 0);
    } else {
        // Only the key field is set here, and key_command supplies the modifiers: Cut (152) turns
        // into Shift+Delete, while Delete (3) stays a plain deletion.
        key_command(ta, command, 1, nullptr);
    }
    return 0;
}

// The class is checked as well as the index, so a sub-component of another class is not taken for
// the menu. Null makes post_popup_menu create the pane.
DBHandle OwnMenu(DBHandle ta) {
    const DBHandle pane = _ui_krn_get_sub_component(ta, kOwnMenuIndex);
    return pane != DB_NULL_HANDLE && _ui_krn_get_class_id(pane) == UI_CLASS_MENU_PANE ? pane : DB_NULL_HANDLE;
}

// Adds one item, before the anchor or at the end when the anchor is null, and gives it the
// TextArea's style. Returns null if the operation failed or the item cannot be found by its name
// afterwards.
DBHandle AddItem(DBHandle ta, DBHandle pane, const char* anchor, const char* name, int class_id,
                 const char16_t* label) {
    const intptr_t style = intptr_t(_ui_attr_retrieve_ptr(ta, kStyle));
    const intptr_t aware = Int(ta, kStyleAware);
    // The class id is widened here because a variable argument list does not convert it to pointer
    // size.
    const auto kind = uintptr_t(class_id);
    const int result = anchor != nullptr
                           ? _ui_krn_do_operation_v(pane, kInsertComponentOp, kBefore, anchor, name, kind, 0)
                           : _ui_krn_do_operation_v(pane, kAddComponentOp, name, kind, 0);
    const DBHandle item = result == 0 ? db_subkey_by_name(pane, name) : DB_NULL_HANDLE;
    if (item == DB_NULL_HANDLE) {
        return item;
    }
    if (class_id == UI_CLASS_SEPARATOR) {
        _ui_krn_class_modify(item, kOrientation, intptr_t(0), kStyle, style, kStyleAware, aware, 0);
    } else {
        _ui_krn_class_modify(item, kLabel, reinterpret_cast<intptr_t>(label), kModalOverride, intptr_t(0), kStyle,
                             style, kStyleAware, aware, 0);
    }
    return item;
}

// The eleven items (before the anchor, else as the pane's only items); false when one failed.
bool AddItems(DBHandle ta, DBHandle pane, const char* anchor) {
    // Each item is inserted before the same anchor, so each lands after the previous one and the
    // table's order is kept.
    for (int i = 0; i < kItemCount; ++i) {
        const Item& item = kItems[i];
        const DBHandle made = AddItem(ta, pane, anchor, item.name, item.class_id, item.label);
        if (made == DB_NULL_HANDLE) {
            return false;
        }
        if (item.command != 0) {
            _ui_krn_class_add_action(made, UI_ACTIVATE_ACTION, reinterpret_cast<void*>(RunItem), Word(ta),
                                     reinterpret_cast<void*>(intptr_t(i)));
        }
    }
    return true;
}

DBHandle FirstItem(DBHandle pane) {
    for (DBHandle key = db_first_subkey(pane); key != DB_NULL_HANDLE; key = db_next_subkey(pane, key)) {
        // Subkeys with a negative class id are passed over.
        if (_ui_krn_get_class_id(key) >= 0) {
            return key;
        }
    }
    return DB_NULL_HANDLE;
}

// Deletes by name and skips what is absent, so it also serves a pane that was only partly filled
// or never touched.
void RemoveAdded(DBHandle pane) {
    if (DBHandle sep = db_subkey_by_name(pane, kLeadSeparator); sep != DB_NULL_HANDLE) {
        _ui_krn_delete_component_handle(pane, sep);
    }
    for (const Item& item : kItems) {
        if (const DBHandle key = db_subkey_by_name(pane, item.name); key != DB_NULL_HANDLE) {
            _ui_krn_delete_component_handle(pane, key);
        }
    }
}

// Accepts a null handle, so UpdateItems need not check each lookup.
void Show(DBHandle item, bool visible, bool sensitive) {
    if (item == DB_NULL_HANDLE) {
        return;
    }
    _ui_krn_class_modify(item, kVisible, intptr_t(visible ? 1 : 0), kSensitive, intptr_t(sensitive ? 1 : 0), 0);
}

// The items' state before each showing.
void UpdateItems(DBHandle ta, DBHandle pane) {
    // Undo, Redo, Cut, Paste and Delete need all three: an editable text, a sensitive TextArea and
    // one that can get input at present.
    const bool editable = Int(ta, kEditable) != 0 && Int(ta, kSensitive) != 0 && _ui_comp_can_get_input(ta) == 1;
    const bool rich = Int(ta, kRichText) != 0;
    int can_undo = 0;
    int can_redo = 0;
    // A non-zero result means that undo and redo share one item. Redo is then hidden, and Undo is
    // sensitive when either is possible: with can_undo 0 and can_redo 1 it can still be chosen.
    const bool toggles = undo_state(ta, &can_undo, &can_redo) != 0;
    int start = 0;
    int end = 0;
    selection(ta, &start, &end);
    const bool selected = start != end;
    const int kind = Int(ta, kRichText);
    // Plain text can be pasted into every kind; markup counts only in the format clipboard_paste
    // would read for this kRichText value.
    const bool paste = _ui_clipboard_has(UI_CLIPBOARD_TEXT) == 1 ||
                       (kind == 2 && _ui_clipboard_has(UI_CLIPBOARD_RICH_TEXT2) == 1) ||
                       (kind == 1 && _ui_clipboard_has(UI_CLIPBOARD_RICH_TEXT) == 1);
    const bool rtl = _ui_lang_is_rtl() != 0;
    const auto item = [&](int i) { return db_subkey_by_name(pane, kItems[i].name); };
    Show(item(0), !rich, editable && (can_undo != 0 || (toggles && can_redo != 0)));
    Show(item(1), !rich && !toggles, editable && (can_redo != 0 || (toggles && can_undo != 0)));
    Show(item(2), !rich, true);
    Show(item(3), true, editable && selected);
    Show(item(4), true, selected);
    Show(item(5), true, editable && paste);
    Show(item(6), true, editable && selected);
    // Select All is insensitive once everything is selected, 0 to 12 in a text of 12 characters,
    // and also in an empty text, where 0 to 0 is already everything.
    Show(item(8), true, !(start == 0 && end == text_length(ta)));
    Show(item(9), rtl, true);
    Show(item(10), rtl, true);
    if (const DBHandle order = item(10); order != DB_NULL_HANDLE) {
        _ui_krn_class_modify(order, kSet, intptr_t(Int(ta, kReadingOrder) == 1 ? 1 : 0), 0);
    }
}

int Closed(void* ta_word, void* pane_word);
int CleanUpLater(void* ta_word, void* pane_word);

// While the menu is up the selection shows, and _Shown tells the focus handling where it went.
void* Opening(DBHandle ta, DBHandle pane) {
    // If the selection was hidden, it is shown now and a 1 goes to Closed as action data, so that
    // it is hidden again later. If it was visible already, the word is null and Closed leaves it
    // alone. The same word is returned for a caller that has to run Closed itself.
    const int visible = Int(ta, kSelectionVisible);
    if (visible == 0) {
        _ui_krn_class_modify(ta, kSelectionVisible, 1, 0);
    }
    _ui_krn_class_add_action(pane, UI_CLOSE_ACTION, reinterpret_cast<void*>(Closed), Word(ta),
                             reinterpret_cast<void*>(intptr_t(visible == 0 ? 1 : 0)));
    Set(ta, k_Shown, 1);
    return reinterpret_cast<void*>(intptr_t(visible == 0 ? 1 : 0));
}

int Closed(void* ta_word, void* restore) {
    const DBHandle ta = Handle(ta_word);
    // The TextArea may be gone by the time its menu closes; then there is nothing to restore.
    if (!db_key_is_valid(ta)) {
        return 0;
    }
    Set(ta, k_Shown, 0);
    if (restore != nullptr) {
        _ui_krn_class_modify(ta, kSelectionVisible, 0, 0);
    }
    return 0;
}

// The application's menu closed: the items go once the actions queued before have run.
int AppMenuClosed(void* ta_word, void* pane_word) {
    const DBHandle pane = Handle(pane_word);
    // The action removes itself, since prepare_popup_menu adds a new one for each opening. Both
    // data words must be the ones it was added with.
    _ui_krn_class_remove_action(pane, UI_CLOSE_ACTION, reinterpret_cast<void*>(AppMenuClosed), ta_word, pane_word);
    _ui_krn_class_add_action(pane, UI_DELAY_ACTION, reinterpret_cast<void*>(CleanUpLater), ta_word, pane_word);
    _ui_krn_push_action_simple(pane, UI_DELAY_ACTION);
    return 0;
}

int CleanUpLater(void* ta_word, void* pane_word) {
    const DBHandle pane = Handle(pane_word);
    // Only the pane is used from here on, so the items are removed even if the TextArea no longer
    // exists.
    _ui_krn_class_remove_action(pane, UI_DELAY_ACTION, reinterpret_cast<void*>(CleanUpLater), ta_word, pane_word);
    RemoveAdded(pane);
    return 0;
}

void ForgetCloseActions(DBHandle ta, DBHandle pane) {
    // Opening registers Closed with either null or 1 as its second word, so both forms are
    // removed. Otherwise a leftover from an earlier showing would run along with the new one, and
    // could hide a selection that should stay visible.
    _ui_krn_class_remove_action(pane, UI_CLOSE_ACTION, reinterpret_cast<void*>(Closed), Word(ta), nullptr);
    _ui_krn_class_remove_action(pane, UI_CLOSE_ACTION, reinterpret_cast<void*>(Closed), Word(ta),
                                reinterpret_cast<void*>(intptr_t(1)));
}

bool MenuAllowed(DBHandle ta) {
    // An insensitive TextArea opens a menu only if it has kPopupWhenInsen and the value is not 0.
    // The attribute's presence is tested before it is read.
    return Int(ta, kSensitive) != 0 || (_ui_krn_has_attr(ta, kPopupWhenInsen) == 1 && Int(ta, kPopupWhenInsen) != 0);
}

} // namespace menu

using namespace menu;

// Fills the application's menu for one opening. It adds either the whole set or nothing: after a
// failure RemoveAdded takes back what was made, and no close actions are attached.
void prepare_popup_menu(DBHandle ta, DBHandle pane) {
    if (pane == DB_NULL_HANDLE || !db_key_is_valid(pane) || !MenuAllowed(ta)) {
        return;
    }
    // Items left from an earlier opening go first; otherwise their names would occur twice and one
    // could be taken for the application's first item.
    RemoveAdded(pane);
    const DBHandle first = FirstItem(pane);
    const char* anchor = first != DB_NULL_HANDLE ? db_key_name(first) : nullptr;
    // The separator goes before the application's first item, or alone into an empty pane, and
    // then serves as the anchor for the eleven items. The result is the items, the separator, then
    // the application's own.
    if (AddItem(ta, pane, anchor, kLeadSeparator, UI_CLASS_SEPARATOR, nullptr) == DB_NULL_HANDLE ||
        !AddItems(ta, pane, kLeadSeparator)) {
        RemoveAdded(pane);
        return;
    }
    UpdateItems(ta, pane);
    ForgetCloseActions(ta, pane);
    _ui_krn_class_add_action(pane, UI_CLOSE_ACTION, reinterpret_cast<void*>(AppMenuClosed), Word(ta), Word(pane));
    Opening(ta, pane);
}

bool is_popup_menu_key(DBHandle ta, uint32_t code) {
    // Key 27, the context menu key, counts whatever its modifiers and whether or not a menu
    // exists.
    if (((code >> 16) & 0xFF) == 27) {
        return true;
    }
    // Without an application menu, the accelerator is taken from the MenuPane class.
    DBHandle menu = _ui_krn_get_popup_menu(ta);
    if (menu == DB_NULL_HANDLE) {
        menu = _ui_krn_get_class_by_id(UI_CLASS_MENU_PANE);
    }
    if (menu == DB_NULL_HANDLE || _ui_krn_has_attr(menu, kAcceleratorCode) != 1) {
        return false;
    }
    const auto accelerator = uint32_t(Int(menu, kAcceleratorCode));
    // Only the upper halves are compared, which hold key and modifiers. Codes 0x01440000 and
    // 0x01440041 match, since both give 0x0144.
    return accelerator != 0 && (accelerator >> 16) == (code >> 16);
}

// Returns -1 when a menu could not be made or opened, otherwise 0, also when no menu is allowed.
// The application's menu is used only for a key; with key 0 the TextArea's own pane opens.
int post_popup_menu(DBHandle ta, uint32_t key) {
    if (!MenuAllowed(ta)) {
        return 0;
    }
    if (const DBHandle application = _ui_krn_get_popup_menu(ta); application != DB_NULL_HANDLE && key != 0) {
        prepare_popup_menu(ta, application);
        return _ui_krn_call_accelerator(application, int(key)) == -1 ? -1 : 0;
    }
    DBHandle pane = OwnMenu(ta);
    if (pane == DB_NULL_HANDLE) {
        // Attribute and value pairs, ended by a 0.
        const intptr_t pairs[] = {kStyle,     intptr_t(_ui_attr_retrieve_ptr(ta, kStyle)),
                                  kStyleAware, Int(ta, kStyleAware),
                                  k_StyleID,   Int(ta, k_StyleID),
                                  0};
        pane = _ui_krn_create_sub_component(ta, kOwnMenu, UI_CLASS_MENU_PANE, -1, kOwnMenuIndex, pairs);
        if (pane == DB_NULL_HANDLE || !AddItems(ta, pane, nullptr)) {
            return -1;
        }
    }
    // The pane is kept between showings, so its items' state is brought up to date each time.
    UpdateItems(ta, pane);
    ForgetCloseActions(ta, pane);
    // This has to come before the popup call, so that the close action is in place if the menu
    // closes during it.
    void* const restore = Opening(ta, pane);
    const int result = key != 0 ? _ui_krn_call_accelerator(pane, int(key)) : _ui_krn_popup_menu(ta, pane, nullptr);
    if (_ui_active_menu_top() != pane) {
        // The popup ended at once: nothing is open to close.
        Closed(Word(ta), restore);
        // Closed has just run directly, so its registration goes too and cannot act a second time.
        ForgetCloseActions(ta, pane);
    }
    return result == -1 ? -1 : 0;
}

// Null until post_popup_menu has made the pane.
DBHandle own_popup_menu(DBHandle ta) {
    return OwnMenu(ta);
}

} // namespace textarea
