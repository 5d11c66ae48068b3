// The drop-down menu of a column header: posted under the header's drop-down button, taken down again
// when the menu closes; and the screen rectangle of the posted menu.
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"
#include "ui/trees/tree_native.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tree_ops_detail.h"

#include <cstdlib>

namespace {

using namespace uiattr;

// Posts a column's drop-down menu at the right end of its header and marks the column with
// kColumnMenuPosted for as long as the menu is up. Posting finds the menu by name, works out the
// button's screen rectangle, registers MenuClosed, sets the flag and only then pops the menu up. A
// closing menu and a failed popup both end in tree_unpost_column_menu, which takes back the action
// and the flags. The screen rectangle query finds the posted menu by the same flag.
constexpr int kHmMenuPopup = 2024;
constexpr int kHmScreenPosition = 2005;
constexpr int kHmColumnRetrieve = 2191;
constexpr int kHmMenuSetLocation = 2295;
constexpr int kHmScreenRect = 2348;
constexpr int kHmDropDownPart = 43;
constexpr int kHmClassicDropDownWidth = 16;

// The column keeps a menu name, not a handle, so the lookup is repeated at each use; a menu
// destroyed in between gives DB_NULL_HANDLE, as an empty name does.
DBHandle LiveMenu(DBHandle tree, const TreeColumn* c) {
    if (c == nullptr || tree_text_empty(c->child_menu)) {
        return DB_NULL_HANDLE;
    }
    const DBHandle menu = _ui_krn_find_menu(tree, c->child_menu);
    return menu != DB_NULL_HANDLE && db_key_is_valid(menu) != 0 ? menu : DB_NULL_HANDLE;
}

// The CLOSE action of a posted menu: data1 the Tree, data2 the column.
int MenuClosed(void* tree, void* column) {
    if (TreeData* data = tree_data_of(DBHandle(uintptr_t(tree))); data != nullptr) {
        tree_unpost_column_menu(data, static_cast<TreeColumn*>(column));
    }
    return 0;
}

} // namespace

int tree_post_column_menu(TreeData* data, TreeColumn* c) {
    const DBHandle tree = data->component;
    const DBHandle menu = LiveMenu(tree, c);
    if (menu == DB_NULL_HANDLE) {
        // A name that leads to no live menu is dropped, and 0 reports that nothing was posted.
        std::free(c->child_menu);
        c->child_menu = nullptr;
        return 0;
    }
    int32_t rect[4] = {0, 0, 0, 0};
    _ui_krn_do_operation_v(tree, kHmColumnRetrieve, c->name, k_Rectangle, rect, 0);
    int32_t size[2] = {0, 0};
    const int button = _ui_style_get_part_size(_ui_attr_retrieve_int(tree, k_StyleID), kHmDropDownPart, size) == 0 &&
                               size[0] > 0
                           ? size[0]
                           : kHmClassicDropDownWidth;
    // The header's rectangle shrinks to the button at its right end: x 100, width 80 and a 16 wide
    // button give x 164. rect[2] must be read here before the next line overwrites it.
    rect[0] += rect[2] - button;
    rect[2] = button;
    int32_t x = 0, y = 0;
    _ui_krn_do_operation_v(tree, kHmScreenPosition, &x, &y);
    const ui_krn_rect exclude{rect[0] + x, rect[1] + y, rect[2], rect[3]};
    const ui_krn_point at{exclude.x, exclude.y + exclude.height};
    _ui_krn_do_operation_v(menu, kHmMenuSetLocation, &at, &exclude);
    _ui_krn_add_action(menu, UI_CLOSE_ACTION, reinterpret_cast<void*>(MenuClosed),
                       reinterpret_cast<void*>(uintptr_t(tree)), c);
    c->flags |= kColumnMenuPosted;
    // A nonzero answer means the popup failed, so the action and the flag set just above are
    // undone at once.
    if (_ui_krn_do_operation_v(menu, kHmMenuPopup) != 0) {
        tree_unpost_column_menu(data, c);
    }
    return 1;
}

int tree_unpost_column_menu(TreeData* data, TreeColumn* c) {
    const DBHandle tree = data->component;
    if (const DBHandle menu = LiveMenu(tree, c); menu != DB_NULL_HANDLE) {
        _ui_krn_remove_action(menu, UI_CLOSE_ACTION, reinterpret_cast<void*>(MenuClosed));
    }
    // The flags go even when the menu no longer exists, and before the redraw, which would
    // otherwise still see the column as posted and pressed.
    c->flags &= ~(kColumnMenuPosted | kColumnPressed);
    data->last_entered_node = nullptr;
    data->last_entered_column = nullptr;
    if (tree_realized(data)) {
        tree_sysdep()->redraw_headers(data);
    }
    return 0;
}

int tree_popup_screen_rect(DBHandle tree, void* rect) {
    if (rect == nullptr) {
        return 0;
    }
    TreeData* data = tree_data_of(tree);
    if (data == nullptr) {
        return -1;
    }
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next) {
        if ((c->flags & kColumnMenuPosted) != 0) {
            const DBHandle menu = LiveMenu(tree, c);
            return menu != DB_NULL_HANDLE ? _ui_krn_do_operation_v(menu, kHmScreenRect, rect) : -1;
        }
    }
    return -1;
}
