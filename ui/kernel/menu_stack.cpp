// The active menu stack.
#include "ui/kernel/menu_stack.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/msg/msg.h"

#include <vector>

namespace {

constexpr int kMenuOpenAction = 93;
constexpr int kMenuCloseAction = 94;

// The vector is allocated once and kept for the life of the process, so the stack remains usable
// while other static objects are being destroyed.
std::vector<DBHandle>& Menus() {
    static std::vector<DBHandle>* menus = new std::vector<DBHandle>;
    return *menus;
}

void TraceMenus(const char* caller, DBHandle menu, int count) {
    if (_ui_msg_audience() > 0) {
        // The path is asked for only while the key is valid; a menu whose key is gone is traced
        // with an empty name.
        _ui_msg_info(UI_MSG_INTERNAL, "%s: name = '%s', menu count = %d\n", caller,
                     db_key_is_valid(menu) ? _ui_msg_component_path(menu) : "", count);
    }
}

} // namespace

void _ui_push_active_menu(DBHandle menu) {
    Menus().push_back(menu);
    // The push comes first, so the open action finds the new menu on top and the traced count
    // includes it.
    _ui_krn_global_call_action(kMenuOpenAction);
    TraceMenus("_ui_push_active_menu", menu, int(Menus().size()));
}

void _ui_pop_active_menu() {
    std::vector<DBHandle>& menus = Menus();
    if (menus.empty()) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - stack is empty", "_ui_pop_active_menu");
        return;
    }
    // The close action still sees the menu on the stack.
    _ui_krn_global_call_action(kMenuCloseAction);
    // Traced before the removal: with two menus open the line says 2, and one is left afterwards.
    TraceMenus("_ui_pop_active_menu", menus.back(), int(menus.size()));
    menus.pop_back();
}

DBHandle _ui_active_menu_top() {
    return Menus().empty() ? DB_NULL_HANDLE : Menus().back();
}

DBHandle _ui_active_menu_bottom() {
    return Menus().empty() ? DB_NULL_HANDLE : Menus().front();
}

int _ui_get_active_menus(const DBHandle** menus) {
    *menus = Menus().data();
    return int(Menus().size());
}

int _ui_krn_menu_gallery_handling() {
    const DBHandle menu = _ui_active_menu_bottom();
    // The attribute is read only when the menu has it; otherwise the answer is 0, as for an empty
    // stack.
    return menu != DB_NULL_HANDLE && _ui_krn_has_attr(menu, uiattr::kGalleryEventHandling) == 1
               ? _ui_attr_retrieve_int(menu, uiattr::kGalleryEventHandling)
               : 0;
}
