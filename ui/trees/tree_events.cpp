// The Tree-level events that its windows and its select handling hand over: the popup menu of the
// right button, the focus and hover looks, and every other event through the select dispatch.
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/devices.h"
#include "ui/graphics/styles/styles.h"
#include "ui/trees/graph_flags.h"
#include "ui/trees/graph_sysdep.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_input.h"
#include "ui/trees/tree_native.h"
#include "ui/trees/tree_ops.h"

#include <algorithm>

namespace {

using namespace uiattr;

constexpr int32_t kNoPopup = static_cast<int32_t>(0x80000001u);
constexpr int kFramePart = 168;
constexpr int kHotState = 1, kFocusedState = 3;

// A stored menu handle that still names a live menu; a stale one is forgotten.
DBHandle NodeMenu(uiGraphNode* n) {
    if (n == nullptr || n->detail()->extra().popup_menu == kNoPopup || n->detail()->extra().popup_menu == 0) {
        return DB_NULL_HANDLE;
    }
    const DBHandle menu = DBHandle(uint32_t(n->detail()->extra().popup_menu));
    if (db_key_is_valid(menu) == 0) {
        n->detail()->extras->popup_menu = kNoPopup;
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

int tree_process_event(uiGraphTop* g, int code, const char* node, const char* column) {
    TreeData* data = g != nullptr ? tree_data_of_graph(g) : nullptr;
    if (code != kTreeRightPressAt) {
        return tree_process_event(g, code);
    }
    uiGraphNode* n = data != nullptr && node != nullptr ? _ui_graph_find_node(g, node) : nullptr;
    if (n == nullptr || (n->flags & kNodeVisible) == 0) {
        return 0;
    }
    constexpr int kRight = 0x10, kAttrWindow = 0x8;
    const int y = n->y + n->height / 2;
    if (column == nullptr || column[0] == '\0') {
        tree_pane_press(g, n->x + n->width / 2, y, kRight);
    } else {
        // The cell's middle in the attribute window, which scrolls its columns on its own.
        TreeColumn* wanted = _ui_tree_col_find(data, column);
        if (wanted == nullptr || (wanted->flags & (kColumnVisible | kColumnDefault)) != kColumnVisible) {
            return 0;
        }
        int left = -data->h_offset;
        for (TreeColumn* c = data->columns.next; c != wanted; c = c->next) {
            if ((c->flags & (kColumnVisible | kColumnDefault)) == kColumnVisible) {
                left += c->width_pixels;
            }
        }
        tree_pane_press(g, left + wanted->width_pixels / 2, y, kRight | kAttrWindow);
    }
    return tree_process_event(g, UI_RBUTTON_ARM_ACTION);
}

int tree_run_action(uiGraphTop* g, int code) {
    TreeData* data = g != nullptr ? tree_data_of_graph(g) : nullptr;
    if (data != nullptr && code > 0 && code < 0x8000) {
        _ui_krn_callback(data->component, code);
    }
    return 1;
}

namespace {

constexpr int kNoHeaderResize = -2;
constexpr int kDropDownPart = 43;

// The column under x of a header: the tree column's header is the default column; in the attribute
// window's header the visible column there, or none.
TreeColumn* HeaderColumn(TreeData* data, int x, int attr_header, int* position) {
    *position = -1;
    if (x == kNoHeaderX) {
        return nullptr;
    }
    if (attr_header == 0) {
        *position = 0;
        return _ui_tree_col_default(data);
    }
    const int at = tree_column_at_x(data->component, x, 0, nullptr);
    if (at < 0) {
        return nullptr;
    }
    int i = 0;
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next, ++i) {
        if (i == at) {
            *position = at;
            return c;
        }
    }
    return nullptr;
}

void RedrawHeaders(TreeData* data) {
    if (data->graph != nullptr && data->graph->native_window != nullptr) {
        tree_sysdep()->redraw_headers(data);
    }
}

// The left edge in the attribute window (before scrolling) of the visible column at the position.
int ColumnLeft(TreeData* data, int position) {
    int left = 0, i = 0;
    for (TreeColumn* c = data->columns.next; c != &data->columns && i < position; c = c->next, ++i) {
        if ((c->flags & (kColumnVisible | kColumnDefault)) == kColumnVisible) {
            left += c->width_pixels;
        }
    }
    return left;
}

// A dragged border lands: it moves as far as the pointer moved since the press, a column's within
// its drag limits, the sash within its own.
void EndResize(TreeData* data, int x) {
    const DBHandle tree = data->component;
    const int position = data->header_resize;
    const int moved = x - data->header_resize_x;
    data->header_resize = kNoHeaderResize;
    if (position == -1) {
        int low = 0, high = 0;
        tree_column_drag_limits(tree, -1, &low, &high);
        if (_ui_attr_retrieve_int(tree, k_Width) > 0) {
            tree_set_column_pixel_width(tree, -1, std::clamp(data->sash_position + moved, low, high), 1);
        }
        return;
    }
    TreeColumn* c = data->columns.next;
    for (int i = 0; i < position && c != &data->columns; ++i) {
        c = c->next;
    }
    if (c == &data->columns) {
        return;
    }
    const int least = data->graph != nullptr ? data->graph->char_width : 8;
    tree_set_column_pixel_width(tree, position, std::clamp(c->width_pixels + moved, least, 65535), 1);
}

} // namespace

int tree_header_event(TreeData* data, int code, int x, int attr_header, int modifiers) {
    if (data == nullptr || data->graph == nullptr) {
        return 0;
    }
    const DBHandle tree = data->component;
    int position = -1;
    switch (code) {
    case kTreeHeaderOver: {
        // The header under the pointer is hot.
        TreeColumn* c = HeaderColumn(data, x, attr_header, &position);
        if (data->last_entered_column != c || data->graph->last_entered != nullptr) {
            data->last_entered_column = c;
            data->graph->last_entered = nullptr;
            RedrawHeaders(data);
        }
        return 1;
    }
    case kTreeHeaderPress: {
        int resizable = 0;
        const int border = tree_column_border_at_x(tree, x, attr_header, &resizable);
        if (resizable != 0) {
            data->header_resize = attr_header != 0 ? border : -1;
            data->header_resize_x = data->header_resize_to = x;
            return 1;
        }
        TreeColumn* c = HeaderColumn(data, x, attr_header, &position);
        if (c == nullptr) {
            return 0;
        }
        data->header_pressed = c;
        c->flags |= kColumnPressed;
        data->last_entered_column = c;
        RedrawHeaders(data);
        // The drop-down button at the header's right end posts the column's menu.
        int32_t button[2] = {0, 0};
        _ui_style_get_part_size(_ui_attr_retrieve_int(tree, k_StyleID), kDropDownPart, button);
        const int right = attr_header != 0 ? ColumnLeft(data, position) - data->h_offset + c->width_pixels
                                           : data->tree_width;
        if (c->child_menu != nullptr && c->child_menu[0] != '\0' && x >= right - button[0]) {
            tree_post_column_menu(data, c);
        }
        return 1;
    }
    case kTreeHeaderResizeMotion:
        if (data->header_resize == kNoHeaderResize) {
            return 0;
        }
        // The resize line follows the pointer.
        if (data->header_resize_to != x) {
            data->header_resize_to = x;
            RedrawHeaders(data);
        }
        return 1;
    case kTreeHeaderRelease: {
        if (data->header_resize != kNoHeaderResize) {
            EndResize(data, x);
            RedrawHeaders(data);
            return 1;
        }
        TreeColumn* pressed = data->header_pressed;
        data->header_pressed = nullptr;
        if (pressed == nullptr) {
            return 0;
        }
        pressed->flags &= ~kColumnPressed;
        RedrawHeaders(data);
        // A click is a release over the header it pressed. Without a selection policy it moves only
        // the focus column and the anchor, and runs no action.
        if (HeaderColumn(data, x, attr_header, &position) != pressed) {
            return 1;
        }
        const bool policy = _ui_attr_retrieve_int(tree, kColumnSelectionPolicy) != 0;
        if (policy) {
            _ui_tree_dispatch_select(data->graph, 0);
        }
        tree_column_select(tree, position, modifiers);
        if (policy) {
            _ui_krn_callback(tree, UI_COLUMN_SELECT_ACTION);
        }
        return 1;
    }
    case kTreeHeaderResizeCancel:
        data->header_resize = kNoHeaderResize;
        RedrawHeaders(data);
        return 1;
    case kTreeColumnAtX:
        return tree_column_at_x(tree, x, 0, nullptr);
    default:
        return 0;
    }
}
