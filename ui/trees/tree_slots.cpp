// The Tree's life-cycle slots that creation and layout need: instance set-up, realization, the
// scroll bars made when it is managed, resizing, and destruction.
#include "ui/events/help_bubble.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/native/base/window_services.h"
#include "ui/native/text/segments.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_cell_components.h"
#include "ui/trees/tree_draw.h"
#include "ui/trees/tree_input.h"
#include "ui/trees/tree_native.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tree_slots.h"

#include <algorithm>
#include <iterator>

namespace {

using namespace uiattr;

constexpr const char* kBarNames[3] = {".TreeHsb", ".TreeAttribHsb", ".TreeVsb"};

// The Tree counts itself among the users of what it loads, and lets go on destroy.
void LoadNamedImage(DBHandle tree, int attribute, int search_id, bool cursor) {
    _ui_image_load_user(static_cast<const char*>(_ui_attr_retrieve_ptr(tree, attribute)), search_id, cursor ? 1 : 0);
}

// The style, images, cursors and font come first: creating the graph measures with them.
int InitInstance(DBHandle, DBHandle tree, const char*) {
    _ui_comp_update_style(tree);
    _ui_comp_load_symbol_images(tree, 0);
    const int search_id = _ui_krn_get_search_id(tree);
    for (const int image : {kUnselected_image, kSelected_image, kDont_care_image}) {
        LoadNamedImage(tree, image, search_id, false);
    }
    for (const int cursor : {kCursor, kDragCursor, kIllegalDragCursor}) {
        LoadNamedImage(tree, cursor, search_id, true);
    }
    _ui_comp_rescale_font(tree);
    // The modify slot keeps only the two styles the Tree draws.
    tree_modify(tree, kTreeLinkStyle, _ui_attr_retrieve_int(tree, kTreeLinkStyle), 0);
    return _uiTreeCreate(tree) == 0 && tree_data_of(tree) != nullptr ? 0 : -1;
}

int CreateInstance(DBHandle tree) {
    if (_ui_krn_is_realized(tree) == 1) {
        return tree_register_children(tree); // a child asked for its nursery first
    }
    void* nursery = nullptr;
    const DBHandle parent = db_parent_key(tree);
    if (_ui_sysdep_class_level() != 0 && (_ui_krn_get_nursery(parent, tree, &nursery) == -1 || nursery == nullptr)) {
        return -1;
    }
    if (_uiTreeRealize(nursery, tree) == nullptr) {
        return -1;
    }
    return tree_register_children(tree);
}

int ChildResize(DBHandle tree, DBHandle child, void* request) {
    return tree_child_resize(tree, child, request);
}

int Nursery(DBHandle tree, DBHandle child, void** nursery) {
    return tree_child_nursery(tree, child, nursery);
}

constexpr int kFramePart = 168, kNodePart = 174, kHeaderPart = 37;

int StyleOf(DBHandle tree) {
    return _ui_attr_retrieve_int(tree, k_StyleID);
}

DBHandle FontOf(DBHandle tree) {
    DBHandle font = DB_NULL_HANDLE;
    if (_ui_attr_retrieve(tree, k_Font, &font) < 0) {
        font = DB_NULL_HANDLE;
    }
    return font;
}

// The frame's margins are the decorations of a decorated Tree.
void SetDecorations(DBHandle tree) {
    int32_t m[4] = {0, 0, 0, 0};
    if (_ui_attr_retrieve_int(tree, kDecorated) == 0 || _ui_style_get_margins(StyleOf(tree), kFramePart, m) != 0) {
        std::fill(std::begin(m), std::end(m), 0);
    }
    _ui_attr_modify(tree, k_LeftDecorDim, m[0], 0);
    _ui_attr_modify(tree, k_TopDecorDim, m[1], 0);
    _ui_attr_modify(tree, k_RightDecorDim, m[2], 0);
    _ui_attr_modify(tree, k_BottomDecorDim, m[3], 0);
}

// Character sizes from the node text's font; the row holds the taller of a line and the largest image
// between the node part's top and bottom margins (at least a pixel each), and is even.
void MeasureText(DBHandle tree, uiGraphTop* g) {
    if (_ui_sysdep_class_level() != 0) {
        const DBHandle font = _ui_style_get_font(StyleOf(tree), kNodePart, FontOf(tree));
        if (font != DB_NULL_HANDLE) {
            g->char_width = std::max(1, _ui_font_char_width(font));
            g->line_height = std::max(1, _ui_font_char_height(font));
        }
    }
    int32_t m[4] = {0, 0, 0, 0};
    _ui_style_get_margins(StyleOf(tree), kNodePart, m);
    int row = std::max(1, int(m[1])) + std::max(g->line_height, g->max_image_height) + std::max(1, int(m[3]));
    row += row & 1;
    g->row_height = row;
}

// The header row: an "M" of the Tree's font between the header part's margins (at least a pixel
// each), and at least the part's own height when the style gives one.
int HeaderHeight(DBHandle tree, const uiGraphTop* g) {
    int text = g->line_height;
    if (_ui_sysdep_class_level() != 0) {
        ui_text_size size{0, 0};
        const DBHandle font = FontOf(tree);
        if (font != DB_NULL_HANDLE && _ui_text_extent(u"M", 1, 0, font, &size) == 0 && size.height > 0) {
            text = size.height;
        }
    }
    int32_t m[4] = {0, 0, 0, 0};
    _ui_style_get_margins(StyleOf(tree), kHeaderPart, m);
    int height = std::max(1, int(m[1])) + text + std::max(1, int(m[3]));
    int32_t preferred[2] = {0, 0};
    if (_ui_style_get_part_size(StyleOf(tree), kHeaderPart, preferred) == 0) {
        height = std::max(height, int(preferred[1]));
    }
    return height;
}

// The preferred size: Columns characters of tree area beside the columns, Rows rows high.
void SetSizes(DBHandle tree, TreeData* data) {
    uiGraphTop* g = data->graph;
    if (g == nullptr) {
        return;
    }
    auto larger = [&](int a, int b) { return std::max(_ui_attr_retrieve_int(tree, a), _ui_attr_retrieve_int(tree, b)); };
    const int decor_w = _ui_attr_retrieve_int(tree, k_LeftDecorDim) + _ui_attr_retrieve_int(tree, k_RightDecorDim);
    const int decor_h = _ui_attr_retrieve_int(tree, k_TopDecorDim) + _ui_attr_retrieve_int(tree, k_BottomDecorDim);
    // Bars shown only when needed still get their room, unless there is never a bar there: the
    // vertical bar's beside the rows, the horizontal bars' under them.
    const bool when_needed = _ui_attr_retrieve_int(tree, kScrollBarsWhenNeeded) != 0;
    const int vbar = when_needed ? (data->v_scroll_side == 2 ? 0 : _ui_get_scrollbar_width())
                                 : std::max(0, tree_scroll_bar_thickness(tree, kTreeVsb));
    const int hbar = when_needed ? (data->h_scroll_mode == 2 ? 0 : _ui_get_scrollbar_width())
                                 : std::max(0, tree_scroll_bar_thickness(tree, kTreeHsb));
    const int header = _ui_tree_has_header(data) != 0 ? data->header_row_height : 0;
    const int columns = larger(kColumns, kMinColumns) * g->char_width + data->columns_width;
    const int width = std::max(100, columns + vbar + decor_w);
    // A graph already showing exactly Rows rows, with no bar under them, keeps its height.
    int rows_height = larger(uiattr::kRows, kMinRows) * g->row_height;
    const int rows = _ui_attr_retrieve_int(tree, uiattr::kRows);
    if (g->row_height > 0 && g->hbar_height == 0 && g->window_height > 0 && g->window_height / g->row_height == rows &&
        rows >= _ui_attr_retrieve_int(tree, kMinRows)) {
        rows_height = g->window_height;
    }
    const int height = rows_height + hbar + header + decor_h;
    const int min_width = std::max(100, _ui_attr_retrieve_int(tree, kMinColumns) * g->char_width + vbar + decor_w);
    const int min_height = _ui_attr_retrieve_int(tree, kMinRows) * g->row_height + hbar + header + decor_h;
    _ui_krn_set_size(tree, width, height);
    _ui_krn_set_min_size(tree, min_width, min_height);
}

int Manage(DBHandle tree) {
    if (tree_scroll_bar(tree, kTreeVsb) == DB_NULL_HANDLE) {
        tree_create_scroll_bars(tree);
    }
    SetDecorations(tree);
    if (TreeData* data = tree_data_of(tree); data != nullptr && data->graph != nullptr) {
        MeasureText(tree, data->graph);
        tree_measure_columns(data);
        data->header_row_height = HeaderHeight(tree, data->graph);
        SetSizes(tree, data);
        tree_set_item_height(tree);
        // The kernel counts a component that keeps its own flag as managed only by that flag.
        _ui_attr_modify(tree, k_Managed, 1, 0);
    }
    const ui_inst_methods& up = tree_inherited_methods();
    const int result = up.manage != nullptr ? up.manage(tree) : 0;
    // The hold taken at creation ends once the Tree is managed and laid out.
    if (TreeData* data = tree_data_of(tree); data != nullptr && data->creation_hold != 0 && data->graph != nullptr) {
        data->creation_hold = 0;
        _ui_tree_end_hold(data);
    }
    return result;
}

// Realizes an unrealized Tree again: the sizes measured before stay, the row height never shrinks.
} // namespace

bool tree_realize_again(DBHandle tree, TreeData* data) {
    uiGraphTop* g = data->graph;
    const int char_width = g->char_width, line_height = g->line_height, row_height = g->row_height;
    const bool hold = !graph_held(g);
    const bool settled = hold && tree_rows_placed_and_settled(data);
    if (hold) {
        _ui_tree_begin_hold(data);
    }
    void* nursery = nullptr;
    const DBHandle parent = db_parent_key(tree);
    const bool ok = (_ui_sysdep_class_level() == 0 ||
                     (_ui_krn_get_nursery(parent, tree, &nursery) != -1 && nursery != nullptr)) &&
                    _uiTreeRealize(nursery, tree) != nullptr;
    g->char_width = char_width;
    g->line_height = line_height;
    g->row_height = std::max(row_height, g->row_height);
    if (hold) {
        tree_rows_stand_through_realize(data, settled);
        _ui_tree_end_hold(data);
        tree_rows_stand_through_realize(data, false);
    }
    return ok;
}

namespace {

int Resize(DBHandle tree, int x, int y, int width, int height) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr) {
        return 0;
    }
    const bool realized = _ui_krn_is_realized(tree) == 0 && tree_realize_again(tree, data);
    // The Tree places its own views: the main view takes the rectangle, the panes follow the sash.
    _ui_attr_modify(tree, k_X, x, 0);
    _ui_attr_modify(tree, k_Y, y, 0);
    _ui_attr_modify(tree, k_Width, width, 0);
    _ui_attr_modify(tree, k_Height, height, 0);
    uiGraphTop* g = data->graph;
    const int was_width = g->visible_width, was_height = g->visible_height;
    tree_relayout(tree, 1);
    _ui_graph_relayout(g);
    if (g->visible_width != was_width || g->visible_height != was_height) {
        g->visible_nodes.clear();
    }
    // Rows tells how many whole rows the node area now shows.
    if (g->row_height > 0) {
        _ui_attr_modify(tree, uiattr::kRows, std::max(0, g->visible_height) / g->row_height, 0);
    }
    // What changed while unrealized was only queued: it is drawn now, once.
    if (realized && data->unrealize_hold != 0) {
        data->unrealize_hold = 0;
        _ui_tree_end_hold(data);
    }
    return 0;
}

// The native windows go; the graph stays held so that changes queue until a resize realizes it.
int Unrealize(DBHandle tree) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr || _ui_krn_is_realized(tree) != 1) {
        return 0;
    }
    for (int bar = 0; bar < 3; ++bar) {
        if (const DBHandle sub = tree_scroll_bar(tree, bar); sub != DB_NULL_HANDLE) {
            _ui_krn_unrealize(sub);
        }
    }
    _uiGraphUnrealize(data->graph);
    if (data->unrealize_hold == 0) {
        data->unrealize_hold = 1;
        _ui_tree_begin_hold(data);
    }
    _ui_attr_modify(tree, k_ClassParts, 0, 0);
    _ui_attr_modify(tree, k_DependentData, 0, 0);
    return 0;
}

// Flag 2: the style id and every named node style are taken again; flag 4 keeps the native
// colours as they are.
int RefreshColors(DBHandle tree, int flags) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr) {
        return 0;
    }
    uiGraphTop* g = data->graph;
    if ((flags & 2) != 0) {
        g->settings.style_id = _ui_attr_retrieve_int(tree, k_StyleID);
        _ui_tree_begin_hold(data);
        for (uiGraphNode* n = g->header.queue_next; n != nullptr && n != &g->header; n = n->queue_next) {
            if (n->detail()->extra().style_name == nullptr) {
                continue;
            }
            const int index = std::max(0, graph_style_index(g, n->detail()->extra().style_name));
            if (index != n->detail()->extra().style_id) {
                n->detail()->extras->style_id = index;
                n->measured_width = 0;
                if (g->node_changed != nullptr) {
                    g->node_changed(n);
                }
                graph_push_node_redraw(g, n);
            }
        }
        _ui_graph_relayout(g);
        _ui_tree_end_hold(data);
    }
    const ui_inst_methods& up = tree_inherited_methods();
    int result = up.refresh_colors != nullptr ? up.refresh_colors(tree, flags) : 0;
    if ((flags & 4) == 0 && _ui_krn_is_realized(tree) == 1 && tree_sysdep()->refresh_colours(tree, flags) == -1) {
        result = -1;
    }
    return result;
}

int SetFocus(DBHandle tree) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || _ui_krn_is_realized(tree) != 1) {
        return 0;
    }
    return tree_sysdep()->set_focus(data, _ui_attr_retrieve_int(tree, k_TreeAttributeFocus));
}

int Destroy(DBHandle tree, intptr_t word) {
    _uiTreeDestroy(tree);
    _ui_comp_free_symbol_images(tree);
    for (const int image : {kUnselected_image, kSelected_image, kDont_care_image, kCursor, kDragCursor,
                            kIllegalDragCursor}) {
        // Another component may show the same picture or cursor: only its last user frees it.
        (void)_ui_image_drop_user(static_cast<const char*>(_ui_attr_retrieve_ptr(tree, image)));
    }
    _ui_attr_reset_class_parts(tree);
    const ui_inst_methods& up = tree_inherited_methods();
    return up.destroy != nullptr ? up.destroy(tree, word) : 0;
}

// The wheel goes to the vertical bar when it can take it, else to the horizontal bar with the
// directions turned a quarter.
int MouseWheel(DBHandle tree, intptr_t x, intptr_t y, intptr_t flags, intptr_t count) {
    _ui_help_bubble_event(uint32_t(tree), UI_HELP_INPUT);
    auto usable = [](DBHandle bar) {
        return bar != DB_NULL_HANDLE && _ui_attr_retrieve_int(bar, kSensitive) != 0 &&
               _ui_attr_retrieve_int(bar, kVisible) != 0;
    };
    const int code = int((flags >> 16) & 0xFF);
    DBHandle bar = tree_scroll_bar(tree, kTreeVsb);
    intptr_t word = flags;
    if (!usable(bar) || code == 4 || code == 5) {
        bar = tree_scroll_bar(tree, kTreeHsb);
        static constexpr int kTurned[16] = {0, 1, 2, 3, 4, 5, 7, 6, 8, 9, 11, 10, 12, 13, 14, 15};
        if (code < 16) {
            word = (flags & ~intptr_t(0xFF0000)) | (intptr_t(kTurned[code]) << 16);
        }
    }
    if (!usable(bar)) {
        return 0;
    }
    TreeData* data = tree_data_of(tree);
    uiGraphTop* g = data != nullptr ? data->graph : nullptr;
    const int was_x = g != nullptr ? g->x_offset : 0, was_y = g != nullptr ? g->y_offset : 0;
    const int result = _ui_krn_mousewheel(bar, x, y, word, count, nullptr);
    // Hover feedback follows the rows that scrolled under a pointer (x, y on the screen) over them.
    int sx = 0, sy = 0;
    if (g != nullptr && (g->x_offset != was_x || g->y_offset != was_y) && _ui_get_comp_screen_pos(tree, &sx, &sy) == 1) {
        const int px = int(x) - sx - _ui_attr_retrieve_int(tree, k_LeftDecorDim);
        const int py = int(y) - sy - _ui_attr_retrieve_int(tree, k_ListItemHeight);
        if (px >= 0 && py >= 0 && px < data->tree_width && py < g->window_height) {
            _ui_tree_hover(data, px + g->x_offset, py + g->y_offset, 0);
        }
    }
    return result;
}

// The callback data carries the Tree and the bar's index.
int BarCallback(void* data, void*) {
    const auto word = uintptr_t(data);
    return tree_scrollbar_cb(DBHandle(uint32_t(word >> 8)), int(word & 0xFF));
}

} // namespace

void tree_fill_slots(ui_creation_methods* creation, ui_inst_methods* methods) {
    creation->init_instance = InitInstance;
    creation->create_instance = CreateInstance;
    methods->manage = Manage;
    methods->resize = Resize;
    methods->unrealize = Unrealize;
    methods->refresh_colors = RefreshColors;
    methods->set_focus = SetFocus;
    methods->child_resize = ChildResize;
    methods->get_nursery = Nursery;
    methods->destroy = Destroy;
    methods->mousewheel = MouseWheel;
    methods->draw_background = tree_draw_background;
    methods->draw_foreground = tree_draw_foreground;
}

int tree_create_scroll_bars(DBHandle tree) {
    const auto* cursor = static_cast<const char*>(_ui_attr_retrieve_ptr(db_parent_key(tree), kCursor));
    const TreeData* data = tree_data_of(tree);
    const bool when_needed = _ui_attr_retrieve_int(tree, kScrollBarsWhenNeeded) != 0;
    for (int bar = 0; bar < 3; ++bar) {
        // Shown from the start only where a bar always stands; the values make them usable.
        const bool never = data != nullptr && (bar == kTreeVsb ? data->v_scroll_side : data->h_scroll_mode) == 2;
        const int visible = !when_needed && !never ? 1 : 0;
        const intptr_t pairs[] = {kButtonAspect,    0,
                                  kOrientation,     bar == kTreeVsb ? 1 : 0,
                                  kLength,          1,
                                  kMinInteger,      0,
                                  kMaxInteger,      100,
                                  kIntervals,       100,
                                  kPageIntervals,   0,
                                  kLineIntervals,   graph_scaled(16),
                                  kTracking,        1,
                                  kKeyboardInput,   0,
                                  kSensitive,       0,
                                  kVisible,         visible,
                                  kAlwaysAvailable, 1,
                                  kCursor,          intptr_t(cursor != nullptr ? cursor : ""),
                                  0};
        const DBHandle sub = _ui_krn_create_sub_component(tree, kBarNames[bar], UI_CLASS_SCROLL_BAR, -1, bar, pairs);
        if (sub == DB_NULL_HANDLE) {
            return -1;
        }
        _ui_krn_set_action(sub, UI_UPDATE_ACTION, reinterpret_cast<void*>(BarCallback),
                          reinterpret_cast<void*>((uintptr_t(tree) << 8) | uintptr_t(bar)), nullptr);
    }
    return 0;
}

DBHandle tree_scroll_bar(DBHandle tree, int bar) {
    return _ui_krn_get_sub_component(tree, bar);
}

int tree_scroll_bar_thickness(DBHandle tree, int bar) {
    const DBHandle sub = tree_scroll_bar(tree, bar);
    if (sub == DB_NULL_HANDLE) {
        return 0;
    }
    ui_krn_size size{0, 0}, second{0, 0};
    if (_ui_krn_get_size(sub, &size, &second) != 0) {
        return -1;
    }
    return bar == kTreeVsb ? size.width : size.height;
}

// The top of the node area, which rectangles handed out and drags from outside count from.
void tree_set_item_height(DBHandle tree) {
    TreeData* data = tree_data_of(tree);
    const uiGraphTop* g = data != nullptr ? data->graph : nullptr;
    const int header = g != nullptr && _ui_tree_has_header(data) != 0 ? g->header_height : 0;
    _ui_attr_modify(tree, k_ListItemHeight, _ui_attr_retrieve_int(tree, k_TopDecorDim) + header, 0);
}

void tree_refresh_size(DBHandle tree) {
    if (TreeData* data = tree_data_of(tree); data != nullptr) {
        SetSizes(tree, data);
    }
}

int tree_relayout(DBHandle tree, int recompute) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr || data->graph == nullptr) {
        return 0;
    }
    uiGraphTop* g = data->graph;
    const int width = _ui_attr_retrieve_int(tree, k_Width);
    const int height = _ui_attr_retrieve_int(tree, k_Height);
    if (width <= 0 || height <= 0) {
        return 0;
    }
    // The sash is counted from the Tree's left edge: what lies right of the panes is the right decoration.
    const int right = _ui_attr_retrieve_int(tree, k_RightDecorDim);
    const int top = _ui_attr_retrieve_int(tree, k_TopDecorDim) + _ui_attr_retrieve_int(tree, k_BottomDecorDim);
    if (data->header_row_height <= 0) {
        data->header_row_height = HeaderHeight(tree, g);
    }
    g->header_height = _ui_tree_has_header(data) != 0 ? data->header_row_height : 0;
    g->window_height = std::max(0, height - top - g->header_height);
    tree_set_item_height(tree);
    _ui_tree_layout_sash(data, right, width);
    _ui_tree_layout_attr_window(data, recompute);
    tree_apply_geometry(g);
    return 1;
}
