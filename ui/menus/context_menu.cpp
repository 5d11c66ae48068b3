/*
 * Ties a callback to a popup menu's close action and gets the menu shown, either by naming it for
 * the right-button handling or by popping it up directly.
 */
#include "ui/menus/context_menu.h"

#include "ui/events/button_switches.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/buttons.h"

#include <cstdint>

namespace context_menu {

int Show(DBHandle watcher, DBHandle component, DBHandle menu, Closed closed) {
    // Registered before the menu can appear. StopWatching passes the same callback, watcher and
    // menu to name this entry.
    _ui_krn_class_add_action_callback(menu, UI_CLOSE_ACTION, reinterpret_cast<void*>(closed),
                                      reinterpret_cast<void*>(uintptr_t(watcher)),
                                      reinterpret_cast<void*>(uintptr_t(menu)));
    if (_ui_button3_enabled_get() != 0) {
        _ui_set_popup_menu_name(db_key_name(menu));
        return 0;
    }
    return _ui_krn_popup_menu_over(component, menu);
}

void StopWatching(DBHandle watcher, DBHandle menu, Closed closed) {
    _ui_krn_class_remove_action(menu, UI_CLOSE_ACTION, reinterpret_cast<void*>(closed),
                                reinterpret_cast<void*>(uintptr_t(watcher)), reinterpret_cast<void*>(uintptr_t(menu)));
}

} // namespace context_menu
