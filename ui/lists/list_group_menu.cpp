// The menu of a group heading: the List's own MenuPane, made once and kept, or the group's application
// MenuPane with the List's entries and a separator put in front of its own entries once. The panes and
// their items are reached through the kernel by class id.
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
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/detail/list_arrays.h"
#include "ui/lists/list_class.h"
#include "ui/resources/manager/message_refs.h"

#include <string>

namespace list {

namespace a = uiattr;

namespace {

constexpr const char* kOwnMenu = ".ListGroupPopupMenu";
constexpr const char* kApplicationSeparator = ".ListGroupSep0";
enum : int { kAddComponentOp = 2053, kInsertComponentOp = 2054, kBefore = 0 };

struct Entry {
    const char* name;
    const char16_t* label;
    int32_t message;
    uint32_t accelerator; // key kind, 0 for none
};
constexpr Entry kEntries[] = {
    {".ListGroupExpand", u"Expand group", 0x01044001, 5},
    {".ListGroupCollapse", u"Collapse group", 0x01044002, 4},
    {".ListGroupSep", nullptr, 0, 0},
    {".ListGroupExpandAll", u"Expand all groups", 0x01044003, 0},
    {".ListGroupCollapseAll", u"Collapse all groups", 0x01044004, 0},
};

int EntryActivated(void* list, void* index) {
    _ui_list_group_menu_action(DBHandle(uintptr_t(list)), int(intptr_t(index)));
    return 0;
}

// The List's entries (and the separator in front of an application's) leave the pane, so that their
// names are free for the next menu of the dialog.
void TearDown(DBHandle list, DBHandle pane) {
    if (pane == DB_NULL_HANDLE || !db_key_is_valid(pane)) {
        return;
    }
    for (const Entry& e : kEntries) {
        if (const DBHandle item = db_subkey_by_name(pane, e.name); item != DB_NULL_HANDLE) {
            _ui_krn_delete_component_handle(pane, item);
        }
    }
    if (const DBHandle item = db_subkey_by_name(pane, kApplicationSeparator); item != DB_NULL_HANDLE) {
        _ui_krn_delete_component_handle(pane, item);
    }
    SetInt(list, k_ListGroupMenuShown, 0);
}

int TearDownLater(void* list, void* menu) {
    const auto pane = DBHandle(uintptr_t(menu));
    _ui_krn_class_remove_action(pane, UI_DELAY_ACTION, reinterpret_cast<void*>(TearDownLater), list, menu);
    TearDown(DBHandle(uintptr_t(list)), pane);
    return 0;
}

} // namespace

// The menu closed: its entries go once the actions queued before have run (the dialog holds one
// component of a name, and the List's own pane and an application's name their entries alike).
int _ui_list_group_menu_closed(void* list, void* menu) {
    const auto pane = DBHandle(uintptr_t(menu));
    _ui_krn_class_remove_action(pane, UI_CLOSE_ACTION, reinterpret_cast<void*>(_ui_list_group_menu_closed), list,
                                menu);
    _ui_krn_class_add_action(pane, UI_DELAY_ACTION, reinterpret_cast<void*>(TearDownLater), list, menu);
    _ui_krn_push_action_simple(pane, UI_DELAY_ACTION);
    return 0;
}

namespace {

DBHandle FirstItem(DBHandle pane) {
    for (DBHandle key = db_first_subkey(pane); key != DB_NULL_HANDLE; key = db_next_subkey(pane, key)) {
        if (_ui_krn_get_class_id(key) >= 0) {
            return key;
        }
    }
    return DB_NULL_HANDLE;
}

// One item at the end of the pane or before the anchor; its handle or the null handle.
DBHandle AddItem(DBHandle list, DBHandle pane, const std::string& anchor, const char* name, bool separator) {
    const auto kind = uintptr_t(separator ? UI_CLASS_SEPARATOR : UI_CLASS_PUSH_BUTTON);
    const int result = !anchor.empty()
                           ? _ui_krn_do_operation_v(pane, kInsertComponentOp, kBefore, anchor.c_str(), name, kind, 0)
                           : _ui_krn_do_operation_v(pane, kAddComponentOp, name, kind, 0);
    const DBHandle item = result == 0 ? db_subkey_by_name(pane, name) : DB_NULL_HANDLE;
    if (item != DB_NULL_HANDLE && separator) {
        _ui_krn_class_modify(item, a::kStyle, intptr_t(_ui_attr_retrieve_ptr(list, a::kStyle)), a::kStyleAware,
                             intptr_t(Int(list, a::kStyleAware)), 0);
    }
    return item;
}

bool AddEntries(DBHandle list, DBHandle pane, const std::string& anchor) {
    for (int i = 0; i < int(std::size(kEntries)); ++i) {
        const Entry& e = kEntries[i];
        const DBHandle item = AddItem(list, pane, anchor, e.name, e.label == nullptr);
        if (item == DB_NULL_HANDLE) {
            return false;
        }
        if (e.label == nullptr) {
            continue;
        }
        // The catalogue's text, copied at once: the translation buffer is shared.
        const char16_t* found = _ui_translate_text(e.message, 0);
        const std::u16string label = found != nullptr && found[0] != 0 ? std::u16string(found) : std::u16string(e.label);
        _ui_krn_class_modify(item, a::kLabel, reinterpret_cast<intptr_t>(label.c_str()), a::kModalOverride,
                             intptr_t(0), a::kStyle, intptr_t(_ui_attr_retrieve_ptr(list, a::kStyle)),
                             a::kStyleAware, intptr_t(Int(list, a::kStyleAware)), 0);
        if (e.accelerator != 0) {
            _ui_krn_class_modify(item, a::kAcceleratorCode, intptr_t(e.accelerator << 16), 0);
        }
        _ui_krn_class_add_action(item, UI_ACTIVATE_ACTION, reinterpret_cast<void*>(EntryActivated),
                                 reinterpret_cast<void*>(uintptr_t(list)), reinterpret_cast<void*>(intptr_t(i)));
    }
    return true;
}

} // namespace

// The group's application menu; a handle that is no longer a key is forgotten.
DBHandle ApplicationMenu(DBHandle list, int group) {
    const int32_t none = int32_t(uint32_t(DB_NULL_HANDLE));
    const auto menu = DBHandle(uint32_t(States(list, k_GroupPopupMenus, group, none)));
    if (menu != DB_NULL_HANDLE && !db_key_is_valid(menu)) {
        std::vector<int32_t> menus = IntVector(list, k_GroupPopupMenus);
        menus[group] = none;
        SetInts(list, k_GroupPopupMenus, menus);
        return DB_NULL_HANDLE;
    }
    return menu;
}

namespace {

void SetAll(DBHandle list, int state, int action) {
    const int groups = GroupCount(list);
    std::vector<int32_t> states = IntVector(list, a::kGroupStates);
    states.resize(size_t(groups), 1);
    for (int g = 0; g < groups; ++g) {
        if (GroupSensitive(list, g)) {
            states[g] = state;
        }
    }
    SetInts(list, a::kGroupStates, states);
    list_post_modify(list, a::kGroupStates);
    if (_ui_krn_is_managed(list) == 1) {
        ScrollRanges(list);
        _ui_list_redraw(list, 32);
    }
    SetInt(list, a::k_LastEnteredItemId, -1);
    FireAction(list, action);
}

} // namespace

DBHandle _ui_list_group_menu(DBHandle list, int group) {
    const bool heading = group >= 0 && group < GroupCount(list);
    const bool sensitive = heading && GroupSensitive(list, group);
    const bool expanded = !heading || GroupExpanded(list, group);
    const DBHandle application = heading ? ApplicationMenu(list, group) : DB_NULL_HANDLE;
    if ((!sensitive || !Sensitive(list)) && Int(list, a::kPopupWhenInsen) == 0) {
        return DB_NULL_HANDLE;
    }
    DBHandle pane = DB_NULL_HANDLE;
    if (_ui_comp_can_get_input(list) != 1 || application == DB_NULL_HANDLE) {
        pane = _ui_krn_get_sub_component(list, 2);
        if (pane == DB_NULL_HANDLE) {
            const intptr_t pairs[] = {a::kStyle,     intptr_t(_ui_attr_retrieve_ptr(list, a::kStyle)),
                                      a::kStyleAware, Int(list, a::kStyleAware),
                                      a::k_StyleID,   Int(list, a::k_StyleID),
                                      0};
            pane = _ui_krn_create_sub_component(list, kOwnMenu, UI_CLASS_MENU_PANE, -1, 2, pairs);
            if (pane == DB_NULL_HANDLE) {
                return DB_NULL_HANDLE;
            }
        }
        if (db_subkey_by_name(pane, kEntries[0].name) == DB_NULL_HANDLE && !AddEntries(list, pane, std::string())) {
            TearDown(list, pane);
            return DB_NULL_HANDLE;
        }
    } else {
        pane = application;
        if (db_subkey_by_name(pane, kApplicationSeparator) == DB_NULL_HANDLE) {
            const DBHandle first = FirstItem(pane);
            const std::string anchor = first != DB_NULL_HANDLE ? db_key_name(first) : "";
            // Both go before the application's first item: the entries, then the separator.
            if (!AddEntries(list, pane, anchor) ||
                AddItem(list, pane, anchor, kApplicationSeparator, true) == DB_NULL_HANDLE) {
                TearDown(list, pane);
                return DB_NULL_HANDLE;
            }
        }
    }
    _ui_krn_class_remove_action(pane, UI_CLOSE_ACTION, reinterpret_cast<void*>(_ui_list_group_menu_closed),
                                reinterpret_cast<void*>(uintptr_t(list)), reinterpret_cast<void*>(uintptr_t(pane)));
    _ui_krn_class_add_action(pane, UI_CLOSE_ACTION, reinterpret_cast<void*>(_ui_list_group_menu_closed),
                             reinterpret_cast<void*>(uintptr_t(list)), reinterpret_cast<void*>(uintptr_t(pane)));
    SetInt(list, k_ListGroupMenuShown, 1);
    if (const DBHandle expand = db_subkey_by_name(pane, kEntries[0].name); expand != DB_NULL_HANDLE) {
        _ui_krn_class_modify(expand, a::kVisible, intptr_t(expanded ? 0 : 1), 0);
    }
    if (const DBHandle collapse = db_subkey_by_name(pane, kEntries[1].name); collapse != DB_NULL_HANDLE) {
        _ui_krn_class_modify(collapse, a::kVisible, intptr_t(expanded ? 1 : 0), 0);
    }
    return pane;
}

void _ui_list_group_menu_action(DBHandle list, int entry) {
    switch (entry) {
    case 0:
    case 1:
        HandleKey(list, uint32_t(entry == 0 ? 5 : 4) << 16, 0, false, true, true);
        break;
    case 3:
        SetAll(list, 1, UI_EXPAND_ACTION);
        break;
    case 4:
        SetAll(list, 0, UI_COLLAPSE_ACTION);
        break;
    case -2:
        // The tear-down at once: the List's own menu and the application menus of its groups.
        TearDown(list, _ui_krn_get_sub_component(list, 2));
        for (int g = 0; g < GroupCount(list); ++g) {
            TearDown(list, ApplicationMenu(list, g));
        }
        break;
    default:
        break;
    }
}

} // namespace list
