// The Tree-level events that its windows and its select handling hand over: the popup menu of the
// right button, the focus and hover looks, and every other event through the select dispatch.
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/devices.h"
#include "ui/graphics/styles/styles.h"
#include "ui/trees/graph_sysdep.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_input.h"
#include "ui/trees/tree_ops.h"

namespace {

using namespace uiattr;

constexpr int32_t kNoPopup = static_cast<int32_t>(0x80000001u);
constexpr int kFramePart = 168;
constexpr int kHotState = 1, kFocusedState = 3;

// A stored menu handle that still names a live menu; a stale one is forgotten.
DBHandle NodeMenu(uiGraphNode* n) {
    if (n == nullptr || n->popup_menu == kNoPopup || n->popup_menu == 0) {
        return DB_NULL_HANDLE;
    }
    const DBHandle menu = DBHandle(uint32_t(n->popup_menu));
    if (db_key_is_valid(menu) == 0) {
        n->popup_menu = kNoPopup;
        return DB_NULL_HANDLE;
    }
    return menu;
}

DBHandle ColumnMenu(TreeColumn* c) {
    if (c == nullptr || c->popup_menu == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    if (db_key_is_valid(c->popup_menu) == 0) {
        c->popup_menu = DB_NULL_HANDLE;
        return DB_NULL_HANDLE;
    }
    return c->popup_menu;
}

DBHandle OwnMenu(DBHandle tree) {
    const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(tree, kPopupMenu));
    return name != nullptr && name[0] != '\0' ? _ui_krn_find_menu(tree, name) : DB_NULL_HANDLE;
}

// The row's menu, or the column's when the pointer entered no row, or the Tree's own.
int PostPopup(DBHandle tree, TreeData* data) {
    uiGraphNode* entered = data->graph->last_entered;
    DBHandle menu = entered != nullptr ? NodeMenu(entered) : ColumnMenu(data->last_entered_column);
    if (menu == DB_NULL_HANDLE) {
        menu = OwnMenu(tree);
    }
    // The kernel's own right-button handling leaves the Tree alone, so without a menu nothing shows.
    return menu != DB_NULL_HANDLE ? _ui_krn_process_button3(tree, menu) : 0;
}

bool StyleHas(DBHandle tree, int state) {
    return _ui_style_has_part(_ui_attr_retrieve_int(tree, k_StyleID), kFramePart, state) != 0;
}

} // namespace

int tree_process_event(uiGraphTop* g, int code) {
    TreeData* data = g != nullptr ? tree_data_of_graph(g) : nullptr;
    if (data == nullptr || code <= 0) {
        return 1;
    }
    const DBHandle tree = data->component;
    switch (code) {
    case UI_RBUTTON_ARM_ACTION:
        // The application's own handling may name the menu first.
        _ui_krn_callback(tree, code);
        PostPopup(tree, data);
        return 1;
    case UI_FOCUSIN_ACTION:
    case UI_FOCUSOUT_ACTION:
        if (StyleHas(tree, kFocusedState)) {
            tree_modify_notify(tree, k_Highlight);
        }
        return 1;
    case UI_ENTER_ACTION:
    case UI_EXIT_ACTION:
        if (StyleHas(tree, kHotState)) {
            tree_modify(tree, k_Highlight, code == UI_ENTER_ACTION ? 1 : 0, 0);
        }
        return 1;
    default:
        return _ui_tree_dispatch_select(g, code);
    }
}

int tree_run_action(uiGraphTop* g, int code) {
    TreeData* data = g != nullptr ? tree_data_of_graph(g) : nullptr;
    if (data != nullptr && code > 0 && code < 0x8000) {
        _ui_krn_callback(data->component, code);
    }
    return 1;
}
