#include "ui/events/keyboard/shortcuts/shortcuts.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/detail/keys.h"
#include "ui/events/startup_services.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/availability.h"
#include "ui/kernel/callback_steps.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/key_hooks.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ui_shortcut_detail::ClassIndex;
using ui_shortcut_detail::Named;
using ui_shortcut_detail::Valid;

constexpr int kShortcutChoiceAction = 92;
constexpr int kSelectionClearOp = 2014;
constexpr uint32_t kKeyMask = 0xFFFF0000u;

ui_key_command_fn key_command_hook = nullptr;

bool IsMenuPane(DBHandle component) {
    return ClassIndex(component) == UI_CLASS_MENU_PANE;
}

// The entries of the owner's table in place, and their number; -1 when the owner has no table.
int Entries(DBHandle owner, ui_shortcut_entry*** entries) {
    *entries = nullptr;
    if (!Valid(owner) || _ui_krn_has_attr(owner, uiattr::k_ShortcutTable) != 1) {
        return -1;
    }
    void* elements = nullptr;
    const int count = _ui_attr_retrieve(owner, uiattr::k_ShortcutTable, &elements);
    if (count < 0) {
        return 0;
    }
    *entries = static_cast<ui_shortcut_entry**>(elements);
    return *entries != nullptr ? count : 0;
}

DBHandle DeviceAbove(DBHandle device) {
    if (!Valid(device) || _ui_krn_has_attr(device, uiattr::k_OwnerID) != 1) {
        return DB_NULL_HANDLE;
    }
    const auto above = DBHandle(uint32_t(_ui_attr_retrieve_int(device, uiattr::k_OwnerID)));
    return Valid(above) && above != device ? above : DB_NULL_HANDLE;
}

// The parent that says how several owners of a key take turns.
DBHandle ChoiceParent(DBHandle candidate) {
    if (_ui_krn_has_attr(candidate, uiattr::k_Parent) == 1) {
        const auto parent = DBHandle(uint32_t(_ui_attr_retrieve_int(candidate, uiattr::k_Parent)));
        if (Valid(parent) && _ui_krn_get_device_value(parent) != parent) {
            return parent;
        }
    }
    // An item without a _Parent of its own belongs to the menu pane its key lies under.
    if (const DBHandle holder = db_parent_key(candidate); Valid(holder) && IsMenuPane(holder)) {
        return holder;
    }
    return _ui_krn_get_device_value(candidate);
}

// The candidate after the first one that matches, wrapping round; the first when none matches.
DBHandle After(const std::vector<DBHandle>& candidates, bool (*matches)(DBHandle, DBHandle), DBHandle from) {
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (matches(candidates[i], from)) {
            return candidates[(i + 1) % candidates.size()];
        }
    }
    return candidates.front();
}

std::vector<DBHandle> Collect(DBHandle component, uint32_t key, bool need_input, bool need_available) {
    DBHandle* list = nullptr;
    const int count =
        _ui_krn_shortcut_collect(component, key, need_input ? 1 : 0, need_available ? 1 : 0, &list);
    std::vector<DBHandle> found(list, list + std::max(count, 0));
    delete[] list;
    return found;
}

// The device the search starts from: the focus device, or the component's own one while a trail plays.
DBHandle StartDevice(DBHandle component) {
    const DBHandle focus = _ui_get_focus_device();
    if (focus == DB_NULL_HANDLE || !Valid(focus) || _ui_trail_playback_active() != 0) {
        return _ui_krn_get_device_value(component);
    }
    return focus;
}

std::string KeyText(uint32_t key) {
    const char16_t* text = _ui_key_to_text(key, 0, 1);
    return text != nullptr ? btk::u16::narrow(text) : std::string();
}

} // namespace

int _ui_krn_is_mnemonic_key(uint32_t key) {
    return ui_key_modifiers(key) == UI_KEY_ALT && ui_key_value(key) >= 32 ? 1 : 0;
}

int _ui_krn_shortcut_set(DBHandle component, uint32_t key, DBHandle owner, int add) {
    ui_shortcut_entry** entries = nullptr;
    const int count = Entries(owner, &entries);
    if (count < 0) {
        return -1;
    }
    key &= kKeyMask;
    const int mnemonic = _ui_krn_is_mnemonic_key(key);
    for (int i = 0; i < count; ++i) {
        ui_shortcut_entry* entry = entries[i];
        if (entry == nullptr || entry->component != component) {
            continue;
        }
        if (add != 0 && entry->key == key) {
            return 0;
        }
        if (add == 0 && _ui_krn_is_mnemonic_key(entry->key) == mnemonic) {
            entry->key = key;
            return 0;
        }
    }
    auto* entry = new ui_shortcut_entry{key, component};
    void* element = entry;
    if (_ui_attr_insert_array(owner, uiattr::k_ShortcutTable, &element, 1, mnemonic != 0 ? -1 : 0) != 0) {
        delete entry;
        return -1;
    }
    return 0;
}

int _ui_krn_shortcut_del(DBHandle component, uint32_t key, DBHandle owner) {
    ui_shortcut_entry** entries = nullptr;
    const int count = Entries(owner, &entries);
    if (count <= 0) {
        return -1;
    }
    key &= kKeyMask;
    for (int i = 0; i < count; ++i) {
        ui_shortcut_entry* entry = entries[i];
        if (entry != nullptr && entry->component == component && entry->key == key) {
            _ui_attr_remove_array(owner, uiattr::k_ShortcutTable, 1, i);
            delete entry;
            return 0;
        }
    }
    return 0;
}

int _ui_krn_delete_shortcut_table(DBHandle owner) {
    ui_shortcut_entry** entries = nullptr;
    const int count = Entries(owner, &entries);
    if (count <= 0) {
        return 0;
    }
    const std::vector<ui_shortcut_entry*> freed(entries, entries + count);
    _ui_attr_remove_array(owner, uiattr::k_ShortcutTable, count, 0);
    for (ui_shortcut_entry* entry : freed) {
        delete entry;
    }
    return 0;
}

int _ui_krn_set_accelerator(DBHandle component, uint32_t key) {
    return _ui_krn_shortcut_set(component, key, _ui_krn_get_device_value(component), 0);
}

int _ui_krn_add_accelerator(DBHandle component, uint32_t key) {
    return _ui_krn_shortcut_set(component, key, _ui_krn_get_device_value(component), 1);
}

int _ui_krn_remove_accelerator(DBHandle component, uint32_t key) {
    return _ui_krn_shortcut_del(component, key, _ui_krn_get_device_value(component));
}

namespace {

uint32_t MnemonicKey(uint32_t character) {
    uint32_t letter = character & 0xFF;
    if (letter >= 'a' && letter <= 'z') {
        letter -= 'a' - 'A';
    }
    return ui_key_code(UI_KEY_ALT, letter);
}

} // namespace

DBHandle _ui_krn_shortcut_owner(DBHandle component, uint32_t key) {
    if (_ui_krn_is_mnemonic_key(key) == 0) {
        return _ui_krn_get_device_value(component);
    }
    if (IsMenuPane(component)) {
        return component;
    }
    DBHandle menu = DB_NULL_HANDLE;
    if (_ui_krn_in_menu(component, &menu) == 1 && Valid(menu)) {
        return menu;
    }
    if (const DBHandle popup = _ui_krn_get_popup_ancestor(component); Valid(popup)) {
        return popup;
    }
    return _ui_krn_get_device_value(component);
}

int _ui_krn_mnemonic_set(DBHandle component, uint32_t character, int add) {
    const uint32_t key = MnemonicKey(character);
    return _ui_krn_shortcut_set(component, key, _ui_krn_shortcut_owner(component, key), add);
}

int _ui_krn_set_mnemonic(DBHandle component, uint32_t character) {
    return _ui_krn_mnemonic_set(component, character, 0);
}

int _ui_krn_add_mnemonic(DBHandle component, uint32_t character) {
    return _ui_krn_mnemonic_set(component, character, 1);
}

int _ui_krn_mnemonic_remove(DBHandle component, uint32_t character) {
    const uint32_t key = MnemonicKey(character);
    return _ui_krn_shortcut_del(component, key, _ui_krn_shortcut_owner(component, key));
}

int _ui_krn_remove_mnemonic(DBHandle component, uint32_t character) {
    return _ui_krn_mnemonic_remove(component, character);
}

int _ui_krn_shortcut_collect(DBHandle component, uint32_t key, int need_input, int need_available,
                             DBHandle** list) {
    key &= kKeyMask;
    std::vector<DBHandle> found;
    DBHandle owner = DB_NULL_HANDLE;
    if (_ui_krn_is_mnemonic_key(key) != 0) {
        owner = _ui_krn_shortcut_owner(component, key);
    } else if (component == _ui_krn_get_desktop()) {
        owner = component;
    } else {
        if (const DBHandle popup = _ui_krn_get_popup_menu(component); Valid(popup)) {
            const uint32_t code = uint32_t(_ui_attr_retrieve_int(popup, uiattr::kAcceleratorCode)) & kKeyMask;
            if (ui_key_value(key) == UI_KEY_MENU || (code != 0 && code == key)) {
                found.push_back(popup);
            }
        }
        owner = _ui_krn_get_device_value(component);
    }
    ui_shortcut_entry** entries = nullptr;
    const int count = Entries(owner, &entries);
    for (int i = 0; i < count; ++i) {
        const ui_shortcut_entry* entry = entries[i];
        if (entry == nullptr || entry->key != key) {
            continue;
        }
        if (need_input != 0 && _ui_comp_can_get_input(entry->component) == 0) {
            continue;
        }
        if (need_available != 0 && _ui_krn_is_available(entry->component, 1) != 1) {
            continue;
        }
        found.push_back(entry->component);
    }
    if (list != nullptr) {
        *list = nullptr;
        if (!found.empty()) {
            *list = new DBHandle[found.size()];
            std::copy(found.begin(), found.end(), *list);
        }
    }
    return int(found.size());
}

int _ui_krn_shortcut_choose(uint32_t key, DBHandle* chosen, const DBHandle* candidates, int count) {
    ui_krn_shortcut_choice record{};
    record.key = key;
    record.chosen = *chosen;
    record.candidates = candidates;
    record.count = count;
    _ui_krn_push_shortcut_choice(&record);
    _ui_krn_global_call_action(kShortcutChoiceAction);
    _ui_krn_pop_shortcut_choice(&record);
    const bool changed = record.chosen != *chosen;
    *chosen = record.chosen;
    return changed ? 1 : 0;
}

namespace {

bool Highlighted(DBHandle candidate, DBHandle) {
    return _ui_attr_retrieve_int(candidate, uiattr::k_Highlight) != 0;
}

bool Same(DBHandle candidate, DBHandle from) {
    return candidate == from;
}

// Searches from the component and then from each device above the start device; the candidates
// found and the key they were found from.
std::vector<DBHandle> Search(DBHandle component, uint32_t key, bool restrict_search, DBHandle* from) {
    DBHandle start = DB_NULL_HANDLE;
    if (!restrict_search && !IsMenuPane(component) && !_ui_krn_has_popup_ancestor(component)) {
        start = StartDevice(component);
    }
    *from = component;
    std::vector<DBHandle> found = Collect(component, key, true, true);
    for (DBHandle device = start; found.empty() && device != DB_NULL_HANDLE;) {
        device = DeviceAbove(device);
        if (device == DB_NULL_HANDLE) {
            break;
        }
        *from = device;
        found = Collect(device, key, true, true);
    }
    return found;
}

void Notify(uint32_t key, DBHandle* chosen, const std::vector<DBHandle>& candidates, int notify) {
    if (notify != 0 && _ui_krn_global_action_exists(kShortcutChoiceAction) == 1) {
        _ui_krn_shortcut_choose(key, chosen, candidates.data(), int(candidates.size()));
    }
}

} // namespace

int _ui_krn_match_shortcut(DBHandle component, uint32_t key, int restrict_search, int notify, DBHandle* owner,
                           int* several) {
    DBHandle from = DB_NULL_HANDLE;
    const std::vector<DBHandle> found = Search(component, key, restrict_search != 0, &from);
    if (owner != nullptr) {
        *owner = DB_NULL_HANDLE;
    }
    if (several != nullptr) {
        *several = 0;
    }
    if (found.empty()) {
        return 0;
    }
    DBHandle chosen = found.front();
    if (found.size() > 1) {
        chosen = IsMenuPane(ChoiceParent(found.front())) ? After(found, Highlighted, DB_NULL_HANDLE)
                                                         : After(found, Same, from);
    }
    Notify(key, &chosen, found, notify);
    if (owner != nullptr) {
        *owner = chosen;
    }
    if (several != nullptr) {
        *several = found.size() > 1 ? 1 : 0;
    }
    return 1;
}

int _ui_krn_find_shortcut(DBHandle component, uint32_t key, DBHandle* owner, int* several) {
    return _ui_krn_match_shortcut(component, key, 0, 0, owner, several);
}

int _ui_krn_has_own_shortcut(DBHandle component, uint32_t key) {
    return _ui_krn_match_shortcut(component, key, 1, 0, nullptr, nullptr);
}

int _ui_krn_accelerator_owner(DBHandle component, uint32_t key, int restrict_search, int notify,
                              DBHandle* owner) {
    std::vector<DBHandle> found;
    if (const DBHandle desktop = _ui_krn_get_desktop(); Valid(desktop)) {
        found = Collect(desktop, key, true, true);
    }
    if (found.empty()) {
        DBHandle from = DB_NULL_HANDLE;
        found = Search(component, key, restrict_search != 0, &from);
    }
    if (owner != nullptr) {
        *owner = DB_NULL_HANDLE;
    }
    if (found.empty()) {
        return 0;
    }
    DBHandle chosen = found.front();
    Notify(key, &chosen, found, notify);
    if (owner != nullptr) {
        *owner = chosen;
    }
    return 1;
}

void _ui_set_key_command_hook(ui_key_command_fn hook) {
    key_command_hook = hook;
}

int _ui_key_command_hook(uint32_t key) {
    return key_command_hook != nullptr ? key_command_hook(key) : 0;
}

int _ui_krn_handles_key(DBHandle component, uint32_t key) {
    return _ui_krn_find_accelerator(component, key, nullptr);
}

int _ui_krn_find_accelerator(DBHandle component, uint32_t key, DBHandle* owner) {
    if (_ui_key_command_hook(key) != 0) {
        return 0;
    }
    return _ui_krn_accelerator_owner(component, key, 0, 0, owner);
}

int _ui_krn_has_shortcut(DBHandle component, uint32_t key) {
    if (_ui_key_command_hook(key) != 0) {
        return 0;
    }
    if (const DBHandle desktop = _ui_krn_get_desktop();
        Valid(desktop) && !Collect(desktop, key, false, false).empty()) {
        return 1;
    }
    return Collect(component, key, false, false).empty() ? 0 : 1;
}

namespace {

// Any of the activate, select, update, extended activate (the double click), arm and disarm commands.
bool CarriesCommand(DBHandle component) {
    static constexpr int kActions[] = {UI_ACTIVATE_ACTION,       UI_SELECT_ACTION, UI_UPDATE_ACTION,
                                       UI_LBUTTON_DBLCLK_ACTION, UI_ARM_ACTION,    UI_DISARM_ACTION};
    return std::any_of(std::begin(kActions), std::end(kActions),
                       [component](int action) { return _ui_krn_comp_command(component, action) != nullptr; });
}

// A menu brings its items' commands up to date only as it opens: an item chosen by its accelerator
// while its menu is closed first takes its command's state, so that a command made unavailable since
// the menu last showed is not run.
void UpdateMenuItemCommands(DBHandle owner) {
    DBHandle menu = DB_NULL_HANDLE;
    if (!CarriesCommand(owner) || _ui_krn_in_menu(owner, &menu) != 1 || !Valid(menu)) {
        return;
    }
    int revision = 0;
    if (_ui_command_update_revnum_hook(&revision) != 1) {
        revision = 0;
    }
    if (_ui_attr_retrieve_int(menu, uiattr::k_CommandRevnum) != revision) {
        // A failed update was reported; the accelerator still goes to the item's own checks.
        (void)_ui_krn_update_component_commands_alone(owner);
    }
}

} // namespace

int _ui_krn_accelerator_activate(DBHandle component, uint32_t key) {
    if (Named(key)) {
        _ui_msg_info(UI_MSG_INTERNAL, "Searching for accelerator '%s' from component '%s'",
                     KeyText(key).c_str(), _ui_msg_component_path(component));
    }
    DBHandle owner = DB_NULL_HANDLE;
    if (_ui_key_command_hook(key) != 0 || _ui_krn_accelerator_owner(component, key, 0, 1, &owner) == 0) {
        return -1;
    }
    if (!Valid(owner)) {
        return 0;
    }
    UpdateMenuItemCommands(owner);
    _ui_msg_info(UI_MSG_INTERNAL, "Found accelerator '%s' for component '%s'", KeyText(key).c_str(),
                 _ui_msg_component_path(owner));
    return _ui_krn_call_accelerator(owner, int(key));
}

int _ui_krn_mnemonic_activate(DBHandle component, uint32_t key, DBHandle* owner_out) {
    _ui_msg_info(UI_MSG_INTERNAL, "Searching for mnemonic '%s' from component '%s'", KeyText(key).c_str(),
                 _ui_msg_component_path(component));
    DBHandle owner = DB_NULL_HANDLE;
    int several = 0;
    if (owner_out != nullptr) {
        *owner_out = DB_NULL_HANDLE;
    }
    if (_ui_krn_match_shortcut(component, key, 0, 1, &owner, &several) == 0) {
        return 0;
    }
    if (owner_out != nullptr) {
        *owner_out = owner;
    }
    if (!Valid(owner)) {
        return 1;
    }
    _ui_msg_info(UI_MSG_INTERNAL, "Found %smnemonic '%s' for component '%s'",
                 several != 0 ? "duplicate " : "", KeyText(key).c_str(), _ui_msg_component_path(owner));
    if (several == 0) {
        return _ui_krn_call_mnemonic(owner, int(ui_key_value(key))) == 0 ? 1 : 0;
    }
    const DBHandle parent = ChoiceParent(owner);
    if (IsMenuPane(parent)) {
        // The selection operation reads all five of its arguments: none may be left out.
        _ui_krn_do_operation_v(parent, kSelectionClearOp, 0, static_cast<int*>(nullptr), -1, -1, 0);
        DBHandle* children = nullptr;
        const int count = _ui_krn_build_child_list(parent, &children);
        for (int i = 0; i < count; ++i) {
            if (children[i] == owner) {
                _ui_attr_modify_int(parent, uiattr::k_MenuSelection, i);
            }
        }
        if (children != nullptr) {
            freemem(children);
        }
        _ui_krn_do_operation_v(owner, kSelectionClearOp, 1, static_cast<int*>(nullptr), -1, -1, 0);
        return 0;
    }
    if (_ui_krn_is_focusable(owner) == 1) {
        _ui_update_focus(owner);
        return 1;
    }
    return 0;
}
