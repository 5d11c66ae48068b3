// What the OptionMenu does with the actions of its input field, its one-row list and its drop-down
// list, the completion of a typed text against the item labels, and the mnemonic.
#include "ui/menus/detail/option_menu.h"

#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/menus/selectable_names.h"

#include <algorithm>
#include <cwctype>
#include <string>

namespace option_menu {

using namespace uiattr;

namespace {

enum SpecialKey : uint32_t { kLeft = 4, kRight = 5, kHome = 12, kEnter = 13, kEnd = 14, kSpace = 32 };

DBHandle MenuOf(void* data) {
    return DBHandle(uintptr_t(data));
}

void Fire(DBHandle menu, int action) {
    _ui_krn_callback(menu, action);
}

std::u16string Text(DBHandle component, int attribute) {
    const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(component, attribute));
    return text != nullptr ? text : u"";
}

// Typing left the items: the help text goes back and no item is selected.
void LeaveItems(DBHandle menu) {
    ResetHelpText(menu);
    StoreStrings(menu, k_SelectedNames, {});
    Set(menu, k_TreeCurrentNode, intptr_t(""));
}

// The application's KEY action sees the key first; false when it took the key away.
bool KeyAfterApplication(DBHandle menu) {
    if (_ui_krn_action_is_set(menu, UI_KEY_ACTION) != 1) {
        return true;
    }
    const int key = Int(menu, k_KeyPressed);
    Fire(menu, UI_KEY_ACTION);
    return Int(menu, k_KeyPressed) == key;
}

void UpdateFromInput(DBHandle menu) {
    Set(menu, k_ValueChanged, 1);
    if (const DBHandle input = Sub(menu, kInput); input != DB_NULL_HANDLE) {
        _ui_krn_inquire_notify(input, kValue);
    }
    Fire(menu, UI_UPDATE_ACTION);
}

int InputActivate(void* data, void*) {
    const DBHandle menu = MenuOf(data);
    if (Int(menu, k_Shown) != 0) {
        if (const int chosen = PopupSelection(menu); chosen >= 0) {
            const std::string name = Strings(menu, kNames)[size_t(chosen)];
            const char* names[] = {name.c_str()};
            _ui_krn_modify(menu, k_SelectedNames, 1, names, k_TextChanged, 1, 0);
            UpdateFromInput(menu);
        }
    }
    SetShown(menu, 0, true);
    Fire(menu, UI_ACTIVATE_ACTION);
    return 0;
}

int InputMove(void* data, void*) {
    Fire(MenuOf(data), UI_MOVE_ACTION);
    return 0;
}

int InputLink(void* data, void*) {
    Fire(MenuOf(data), UI_LINK_ACTION);
    return 0;
}

int InputUpdate(void* data, void*) {
    UpdateFromInput(MenuOf(data));
    return 0;
}

int InputInput(void* data, void*) {
    const DBHandle menu = MenuOf(data);
    Set(menu, k_ValueChanged, 1);
    Set(menu, k_Changed, 0);
    if (const DBHandle input = Sub(menu, kInput); input != DB_NULL_HANDLE) {
        _ui_krn_inquire_notify(input, kValue);
    }
    if (!CompleteMatch(menu)) {
        LeaveItems(menu);
    }
    if (_ui_krn_action_is_set(menu, UI_INPUT_ACTION) == 1) {
        Fire(menu, UI_INPUT_ACTION);
    }
    return 0;
}

int InputFocusIn(void* data, void*) {
    RefreshViews(MenuOf(data));
    return 0;
}

int InputFocusOut(void* data, void*) {
    const DBHandle menu = MenuOf(data);
    if (const DBHandle input = Sub(menu, kInput); input != DB_NULL_HANDLE) {
        // Back to the start of the text: one step left of the caret with the wheel let through.
        const int allow = Int(input, kAllowMouseWheel);
        Set(input, kAllowMouseWheel, 1);
        _ui_krn_mousewheel(input, 0, 0, intptr_t(ui_key_code(0, kLeft)), 1, nullptr);
        Set(input, kAllowMouseWheel, allow);
    }
    RefreshViews(menu);
    return 0;
}

int InputKey(void* data, void*) {
    const DBHandle menu = MenuOf(data);
    const DBHandle input = Sub(menu, kInput);
    if (input == DB_NULL_HANDLE || !KeyAfterApplication(menu)) {
        return 0;
    }
    const auto key = uint32_t(Int(input, k_KeyPressed));
    const uint32_t value = ui_key_value(key);
    const bool stays = value == kLeft || value == kRight || value == kHome || value == kEnd || value == kEnter ||
                       value == kSpace || (key & 0xFFFF) != 0;
    if (!stays && Keyboard(menu, key, 1)) {
        Set(input, k_KeyPressed, 0);
    }
    _ui_help_bubble_event(menu, UI_HELP_INPUT);
    return 0;
}

int InputEnter(void* data, void*) {
    _ui_krn_class_modify(MenuOf(data), k_Highlight, 1, 0);
    return 0;
}

int InputExit(void* data, void*) {
    _ui_krn_class_modify(MenuOf(data), k_Highlight, 0, 0);
    return 0;
}

int ListArm(void* data, void*) {
    const DBHandle menu = MenuOf(data);
    if (Int(menu, k_Shown) == 0 && Int(menu, kAutoOpen) == 0) {
        Set(menu, k_InCallback, 1);
    } else {
        SetShown(menu, 1, true);
    }
    return 0;
}

int ListDisarm(void* data, void*) {
    const DBHandle menu = MenuOf(data);
    if (Int(menu, k_InCallback) != 0) {
        Set(menu, k_InCallback, 0);
        Fire(menu, UI_OPEN_ACTION);
    }
    return 0;
}

int ListActivate(void* data, void*) {
    Fire(MenuOf(data), UI_ACTIVATE_ACTION);
    return 0;
}

int ListFocus(DBHandle menu, int policy) {
    if (const DBHandle list = Sub(menu, kDisplayList); list != DB_NULL_HANDLE) {
        _ui_krn_modify(list, kSelectionPolicy, policy, 0);
    }
    RefreshViews(menu);
    return 0;
}

int ListFocusIn(void* data, void*) {
    return ListFocus(MenuOf(data), kBrowseSelect);
}

int ListFocusOut(void* data, void*) {
    return ListFocus(MenuOf(data), kSingleSelect);
}

int ListKey(void* data, void*) {
    const DBHandle menu = MenuOf(data);
    const DBHandle list = Sub(menu, kDisplayList);
    if (list == DB_NULL_HANDLE || !KeyAfterApplication(menu)) {
        return 0;
    }
    const auto key = uint32_t(Int(list, k_KeyPressed));
    const uint32_t value = ui_key_value(key);
    if (Keyboard(menu, key, 1) && value != kEnter && value != kSpace) {
        Set(list, k_KeyPressed, 0);
    }
    return 0;
}

int ListHighlight(void* data, void*) {
    const DBHandle menu = MenuOf(data);
    if (const DBHandle list = Sub(menu, kDisplayList); list != DB_NULL_HANDLE) {
        _ui_krn_class_modify(menu, k_Highlight, Int(list, k_LastEnteredItemId) >= 0 ? 1 : 0, 0);
    }
    return 0;
}

int PopupDisarm(void* data, void*) {
    const DBHandle menu = MenuOf(data);
    if (Int(menu, k_Shown) != 0 && _ui_krn_is_realized(menu) == 1) {
        GrabForDropDown(menu);
    }
    return 0;
}

int PopupSelect(void* data, void*) {
    Keyboard(MenuOf(data), ui_key_code(0, kSpace), 1);
    return 0;
}

int PopupHighlight(void* data, void*) {
    const DBHandle menu = MenuOf(data);
    const DBHandle popup = Sub(menu, kPopupList);
    if (popup == DB_NULL_HANDLE) {
        return 0;
    }
    const int item = Int(popup, k_LastEnteredItemId);
    if (item < 0 || item >= ItemCount(menu)) {
        return 0;
    }
    const std::vector<int32_t> selectable = Ints(menu, k_SelectableItems);
    const bool usable = selectable.empty() || std::binary_search(selectable.begin(), selectable.end(), item);
    if (!usable) {
        return 0;
    }
    const std::string name = Strings(menu, kNames)[size_t(item)];
    const char* names[] = {name.c_str()};
    _ui_krn_modify(popup, k_SelectedNames, 1, names, 0);
    if (item != Int(menu, k_LastEnteredItemId)) {
        Set(menu, k_LastEnteredItemId, item);
        if (_ui_krn_action_is_set(menu, UI_TRIGGER_HIGHLIGHT_ACTION) == 1) {
            Fire(menu, UI_TRIGGER_HIGHLIGHT_ACTION);
        }
    }
    return 0;
}

struct SubAction {
    int position;
    int action;
    int (*handler)(void*, void*);
};

const SubAction kSubActions[] = {
    {kInput, UI_ACTIVATE_ACTION, InputActivate},
    {kInput, UI_MOVE_ACTION, InputMove},
    {kInput, UI_LINK_ACTION, InputLink},
    {kInput, UI_UPDATE_ACTION, InputUpdate},
    {kInput, UI_INPUT_ACTION, InputInput},
    {kInput, UI_FOCUSOUT_ACTION, InputFocusOut},
    {kInput, UI_FOCUSIN_ACTION, InputFocusIn},
    {kInput, UI_KEY_ACTION, InputKey},
    {kInput, UI_ENTER_ACTION, InputEnter},
    {kInput, UI_EXIT_ACTION, InputExit},
    {kDisplayList, UI_ARM_ACTION, ListArm},
    {kDisplayList, UI_DISARM_ACTION, ListDisarm},
    {kDisplayList, UI_ACTIVATE_ACTION, ListActivate},
    {kDisplayList, UI_FOCUSIN_ACTION, ListFocusIn},
    {kDisplayList, UI_FOCUSOUT_ACTION, ListFocusOut},
    {kDisplayList, UI_KEY_ACTION, ListKey},
    {kDisplayList, UI_TRIGGER_HIGHLIGHT_ACTION, ListHighlight},
    {kPopupList, UI_DISARM_ACTION, PopupDisarm},
    {kPopupList, UI_SELECT_ACTION, PopupSelect},
    {kPopupList, UI_TRIGGER_HIGHLIGHT_ACTION, PopupHighlight},
};

bool SameText(const std::u16string& a, const std::u16string& b, bool match_case) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = wchar_t(a[i]);
        const auto y = wchar_t(b[i]);
        if (match_case ? x != y : std::towlower(wint_t(x)) != std::towlower(wint_t(y))) {
            return false;
        }
    }
    return true;
}

} // namespace

void RegisterSubActions(DBHandle menu) {
    // The parts are no components of their own to a trail: the menu records what they do.
    for (int position = kInput; position <= kPopupList; ++position) {
        if (const DBHandle sub = Sub(menu, position); sub != DB_NULL_HANDLE) {
            _ui_krn_set_action_bits(sub, k_TrailActionList, 0);
        }
    }
    for (const SubAction& entry : kSubActions) {
        if (const DBHandle sub = Sub(menu, entry.position); sub != DB_NULL_HANDLE) {
            _ui_krn_class_set_action(sub, entry.action, reinterpret_cast<void*>(entry.handler),
                                     reinterpret_cast<void*>(uintptr_t(menu)), nullptr);
        }
    }
}

bool CompleteMatch(DBHandle menu) {
    const int length = Int(menu, kMatchLength);
    const DBHandle input = Sub(menu, kInput);
    const std::u16string typed = Text(menu, kValue);
    if (length <= 0 || input == DB_NULL_HANDLE || int(typed.size()) < length) {
        return false;
    }
    const std::vector<std::u16string> labels = WideStrings(menu, kLabels);
    std::vector<int32_t> candidates = Ints(menu, k_SelectableItems);
    if (candidates.empty()) {
        for (int i = 0; i < int(labels.size()); ++i) {
            candidates.push_back(i);
        }
    }
    const bool match_case = Int(menu, kMatchCase) != 0;
    for (const int32_t item : candidates) {
        if (item < 0 || item >= int(labels.size()) || !SameText(labels[size_t(item)], typed, match_case)) {
            continue;
        }
        const std::string name = Strings(menu, kNames)[size_t(item)];
        const char* names[] = {name.c_str()};
        if (const DBHandle popup = Sub(menu, kPopupList); popup != DB_NULL_HANDLE) {
            _ui_krn_modify(popup, kSelectionPolicy, kBrowseSelect, k_SelectedNames, 1, names, 0);
        }
        StoreStrings(menu, k_SelectedNames, {name});
        Set(menu, k_TreeCurrentNode, intptr_t(name.c_str()));
        return true;
    }
    return false;
}

int Mnemonic(DBHandle menu, int) {
    if (_ui_krn_is_focusable(menu) != 1) {
        return 0;
    }
    _ui_krn_set_focus(menu);
    if (Int(menu, kMenuOpen) != 0 && _ui_krn_is_realized(menu) == 1) {
        SetShown(menu, 1, false);
    }
    return 1;
}

} // namespace option_menu
