// The ScrollBar's context menu in a popup menu pane: the bar's own pane, made once and kept, or the
// application's PopupMenu, which gets the entries for one opening and loses them after its CLOSE. The
// pane and its items are reached through the kernel by class id only, since the menu classes sit
// above this folder.
#include "ui/inputs/scroll_bar_menu.h"

#include "ui/inputs/detail/scroll_bar.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"

#include <cstdint>

namespace scroll_bar {
namespace {

constexpr const char* kOwnMenu = ".ScrollBarPopupMenu";
constexpr const char* kTopSeparator = ".ScrollBarTopSep";
// The entries and the separator after them.
constexpr int kAdded = UI_SCROLLBAR_MENU_ENTRIES + 1;
enum : int {
    kAddComponentOp = 2053,
    kInsertComponentOp = 2054,
    kGetScreenRectOp = 2348,
    kMenuSetLocationOp = 2295,
};
constexpr int kBefore = 0;

int EntryActivate(void* bar, void* index) {
    return _ui_scrollbar_menu_activate(DBHandle(uintptr_t(bar)), int(intptr_t(index)));
}

DBHandle OwnMenu(DBHandle bar) {
    const DBHandle pane = _ui_krn_get_sub_component(bar, 0);
    return pane != DB_NULL_HANDLE && _ui_krn_get_class_id(pane) == UI_CLASS_MENU_PANE ? pane : DB_NULL_HANDLE;
}

DBHandle MakeOwnMenu(DBHandle bar) {
    const intptr_t pairs[] = {uiattr::kStyle,     intptr_t(_ui_attr_retrieve_ptr(bar, uiattr::kStyle)),
                              uiattr::kStyleAware, _ui_attr_retrieve_int(bar, uiattr::kStyleAware),
                              uiattr::k_StyleID,   _ui_attr_retrieve_int(bar, uiattr::k_StyleID),
                              0};
    return _ui_krn_create_sub_component(bar, kOwnMenu, UI_CLASS_MENU_PANE, -1, 0, pairs);
}

// The pane's first item, or the null handle.
DBHandle FirstItem(DBHandle pane) {
    for (DBHandle key = db_first_subkey(pane); key != DB_NULL_HANDLE; key = db_next_subkey(pane, key)) {
        if (_ui_krn_get_class_id(key) >= 0) {
            return key;
        }
    }
    return DB_NULL_HANDLE;
}

// One item at the end of the pane or, with an anchor, before it; its handle or the null handle.
DBHandle AddItem(DBHandle pane, const char* anchor, const char* name, int class_id, const char16_t* label,
                 DBHandle bar, bool sensitive) {
    const intptr_t style = intptr_t(_ui_attr_retrieve_ptr(bar, uiattr::kStyle));
    const intptr_t aware = _ui_attr_retrieve_int(bar, uiattr::kStyleAware);
    const auto kind = uintptr_t(class_id);
    const int result = anchor != nullptr
                           ? _ui_krn_do_operation_v(pane, kInsertComponentOp, kBefore, anchor, name, kind, 0)
                           : _ui_krn_do_operation_v(pane, kAddComponentOp, name, kind, 0);
    const DBHandle item = result == 0 ? db_subkey_by_name(pane, name) : DB_NULL_HANDLE;
    if (item != DB_NULL_HANDLE && class_id != UI_CLASS_SEPARATOR) {
        _ui_krn_class_modify(item, uiattr::kLabel, reinterpret_cast<intptr_t>(label), uiattr::kModalOverride,
                             intptr_t(0), uiattr::kStyle, style, uiattr::kStyleAware, aware, uiattr::kSensitive,
                             intptr_t(sensitive ? 1 : 0), 0);
    }
    return item;
}

// The ten entries in the pane's first places (before the anchor, else as its only items); false when
// one could not be made.
bool AddEntries(DBHandle bar, DBHandle pane, const char* anchor, const ui_scrollbar_menu_entry* entries) {
    for (int i = 0; i < UI_SCROLLBAR_MENU_ENTRIES; ++i) {
        const ui_scrollbar_menu_entry& e = entries[i];
        const DBHandle item = AddItem(pane, anchor, e.name, e.separator ? UI_CLASS_SEPARATOR : UI_CLASS_PUSH_BUTTON,
                                      e.label.c_str(), bar, e.sensitive);
        if (item == DB_NULL_HANDLE) {
            return false;
        }
        if (!e.separator) {
            _ui_krn_class_add_action(item, UI_ACTIVATE_ACTION, reinterpret_cast<void*>(EntryActivate),
                                     reinterpret_cast<void*>(uintptr_t(bar)), reinterpret_cast<void*>(intptr_t(i)));
        }
    }
    return true;
}

// Destroys the pane's first items, at most count of them.
void RemoveFirstItems(DBHandle pane, int count) {
    for (int i = 0; i < count; ++i) {
        const DBHandle item = FirstItem(pane);
        if (item == DB_NULL_HANDLE) {
            return;
        }
        _ui_krn_delete_component_handle(pane, item);
    }
}

int CleanUpLater(void* bar, void* menu);

// The application's menu closed: its entries go once the actions queued before have run.
int MenuClosed(void* bar, void* menu) {
    const auto pane = DBHandle(uintptr_t(menu));
    _ui_krn_class_remove_action(pane, UI_CLOSE_ACTION, reinterpret_cast<void*>(MenuClosed), bar, menu);
    _ui_krn_class_add_action(pane, UI_DELAY_ACTION, reinterpret_cast<void*>(CleanUpLater), bar, menu);
    _ui_krn_push_action_simple(pane, UI_DELAY_ACTION);
    return 0;
}

int CleanUpLater(void* bar, void* menu) {
    const auto pane = DBHandle(uintptr_t(menu));
    _ui_krn_class_remove_action(pane, UI_DELAY_ACTION, reinterpret_cast<void*>(CleanUpLater), bar, menu);
    RemoveFirstItems(pane, kAdded);
    return 0;
}

// The menu the bar's own PopupMenu names; an ancestor's does not count.
DBHandle NamedPopupMenu(DBHandle bar) {
    const auto* name = _ui_krn_has_attr(bar, uiattr::kPopupMenu) == 1
                           ? static_cast<const char*>(_ui_attr_retrieve_ptr(bar, uiattr::kPopupMenu))
                           : nullptr;
    return name != nullptr && name[0] != 0 ? _ui_krn_get_popup_menu(bar) : DB_NULL_HANDLE;
}

// The thumb's rectangle on the screen.
ui_krn_rect ThumbOnScreen(DBHandle bar) {
    ui_krn_rect at{0, 0, 0, 0};
    _ui_krn_do_operation_v(bar, kGetScreenRectOp, &at);
    const int start = _ui_attr_retrieve_int(bar, uiattr::k_TopPos) + _ui_attr_retrieve_int(bar, uiattr::k_LeftPos);
    const int length = _ui_attr_retrieve_int(bar, uiattr::k_MaxWidth) -
                       _ui_attr_retrieve_int(bar, uiattr::k_LeftPos) - _ui_attr_retrieve_int(bar, uiattr::k_RightPos);
    if (Vertical(bar)) {
        return {at.x, at.y + start, at.width, length};
    }
    return {at.x + start, at.y, length, at.height};
}

int PostInPane(DBHandle bar, const ui_scrollbar_menu_entry* entries, int count, uint32_t key) {
    if (count != UI_SCROLLBAR_MENU_ENTRIES) {
        return -1;
    }
    DBHandle pane = NamedPopupMenu(bar);
    const bool application = pane != DB_NULL_HANDLE;
    if (application) {
        const DBHandle first = FirstItem(pane);
        if (!AddEntries(bar, pane, first != DB_NULL_HANDLE ? db_key_name(first) : nullptr, entries) ||
            AddItem(pane, first != DB_NULL_HANDLE ? db_key_name(first) : nullptr, kTopSeparator,
                    UI_CLASS_SEPARATOR, nullptr, bar, true) == DB_NULL_HANDLE) {
            RemoveFirstItems(pane, kAdded);
            return -1;
        }
        _ui_krn_class_add_action(pane, UI_CLOSE_ACTION, reinterpret_cast<void*>(MenuClosed),
                                 reinterpret_cast<void*>(uintptr_t(bar)), reinterpret_cast<void*>(uintptr_t(pane)));
    } else {
        pane = OwnMenu(bar);
        if (pane == DB_NULL_HANDLE) {
            pane = MakeOwnMenu(bar);
            if (pane == DB_NULL_HANDLE || !AddEntries(bar, pane, nullptr, entries)) {
                return -1;
            }
        } else if (const DBHandle here = db_subkey_by_name(pane, entries[0].name); here != DB_NULL_HANDLE) {
            _ui_krn_class_modify(here, uiattr::kSensitive, entries[0].sensitive ? 1 : 0, 0);
        }
    }
    int result = 0;
    if (key != 0) {
        const ui_krn_rect thumb = ThumbOnScreen(bar);
        const ui_krn_point corner{thumb.x, thumb.y + thumb.height};
        _ui_krn_do_operation_v(pane, kMenuSetLocationOp, &corner, &thumb);
        result = _ui_krn_call_accelerator(pane, int(key));
    } else {
        result = _ui_krn_popup_menu(bar, pane, nullptr);
    }
    // A popup that ended at once leaves no menu open to close: the entries go now.
    if (application && _ui_active_menu_top() != pane) {
        _ui_krn_class_remove_action(pane, UI_CLOSE_ACTION, reinterpret_cast<void*>(MenuClosed),
                                    reinterpret_cast<void*>(uintptr_t(bar)), reinterpret_cast<void*>(uintptr_t(pane)));
        RemoveFirstItems(pane, kAdded);
    }
    return result == -1 ? -1 : 0;
}

} // namespace

bool IsContextMenuKey(DBHandle bar, uint32_t key) {
    if (ui_key_value(key) == UI_KEY_MENU) {
        return true;
    }
    // The accelerator of the bar's popup menu, or the menu pane's own default.
    DBHandle menu = NamedPopupMenu(bar);
    if (menu == DB_NULL_HANDLE) {
        menu = _ui_krn_get_class_by_id(UI_CLASS_MENU_PANE);
    }
    if (menu == DB_NULL_HANDLE || _ui_krn_has_attr(menu, uiattr::kAcceleratorCode) != 1) {
        return false;
    }
    const auto code = uint32_t(_ui_attr_retrieve_int(menu, uiattr::kAcceleratorCode));
    return code != 0 && (code >> 16) == (key >> 16);
}

} // namespace scroll_bar

ui_scrollbar_menu_poster _ui_scrollbar_menu_pane_poster() {
    return scroll_bar::PostInPane;
}
