// Painting a Tree: its frame and background, the rows of the tree pane (strip, check box, image,
// text, expander and dotted lines), the rows and cells of the attribute window, link strokes and the
// headers.
#include "ui/trees/tree_draw.h"
#include "ui/graphics/draw/gc.h"

#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/images.h"
#include "ui/kernel/focus_search.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/events/focus/focus_events.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/graph_rings.h"
#include "ui/trees/tree_cell_components.h"
#include "ui/trees/tree_ops_detail.h"
#include "ui/trees/tree_slots.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/settings/colors.h"
#include "ui/native/html/document.h"
#include "ui/native/views.h"
#include "ui/native/text/layout.h"
#include "ui/native/text/richtext.h"

#include <algorithm>
#include <cstring>
#include <vector>

DBHandle tree_font(DBHandle tree) {
    DBHandle font = DB_NULL_HANDLE;
    if (_ui_attr_retrieve(tree, k_Font, &font) < 0 || font == DB_NULL_HANDLE) {
        const UiSystemFontEntry* fonts = _ui_system_font_table();
        font = fonts != nullptr && fonts[0].kind == UI_FONT_DEFAULT ? fonts[0].font : DB_NULL_HANDLE;
    }
    return font;
}

namespace {

using namespace uiattr;

constexpr int32_t kNone = 255;
constexpr int kDisabledText = 23;
constexpr int kDefaultLinkColour = 18;
constexpr int kDropFrame = 26;
constexpr int kDotted = 1;
// Table colours the classic look uses where a style gives none.
constexpr int kWindow = 22, kWindowText = 21, kFace = 17, kLight = 16, kShadow = 18;
constexpr int kSelection = 4, kSelectionText = 15, kInactiveSelection = 7;
constexpr int kAttrRowPart = 83;

int DrwS(int pixels) {
    return graph_scaled(pixels);
}

bool Real(int c) {
    return c != -1 && c != kNone;
}

int DrwInt(DBHandle tree, int attribute) {
    return _ui_attr_retrieve_int(tree, attribute);
}

int StyleOf(DBHandle tree) {
    return DrwInt(tree, k_StyleID);
}

void Fill(uiGC* gc, int32_t colour, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    _ui_gfx_set_foreground(gc, colour);
    _ui_gfx_fill_rect(gc, nullptr, x, y, width, height);
}

void Line(uiGC* gc, int32_t colour, int style, int x1, int y1, int x2, int y2) {
    uiPen pen = _ui_gfx_create_pen(gc, colour, style, 1);
    _ui_gfx_draw_line(gc, pen, x1, y1, x2, y2);
    _ui_gfx_destroy_pen(&pen);
}


// A node's display text, laid out as the Tree's RichText says.
void DrwNodeText(uiGC* gc, const uiGraphTop* g, DBHandle font, int32_t colour, const std::u16string& text, int x,
                 int y, int width) {
    if (text.empty() || width <= 0) {
        return;
    }
    _ui_gfx_set_foreground(gc, colour);
    uiRect rect{x, y, width, 0};
    _ui_richtext_draw(text.c_str(), nullptr, tree_text_flags(g), font, &rect, 0, 3, gc);
}

void DrwText(uiGC* gc, DBHandle font, int32_t colour, const std::u16string& text, int x, int y, int width, int height,
             uint32_t text_flags = 0) {
    if (text.empty() || width <= 0) {
        return;
    }
    _ui_gfx_set_foreground(gc, colour);
    _ui_gfx_draw_text(text.c_str(), text_flags, font, {x, y}, {width, height}, 0, gc);
}

// A cell's rich or HTML text from the box's top left; pieces wholly outside the box are left out.
void DrwCellText(uiGC* gc, DBHandle font, uint32_t flags, int32_t colour, const std::u16string& text, uiRect box) {
    if (text.empty() || box.width <= 0) {
        return;
    }
    _ui_gfx_set_foreground(gc, colour);
    uiRect at{box.x, box.y, box.width, 0};
    const uiTextDrawRequest request{text.c_str(), nullptr, flags, font, &at, 0, 3, &box, gc};
    _ui_richtext_draw_ex(&request);
}

// The colour of the tree lines: the style's; none when the style gives none.
int32_t LineColour(DBHandle tree) {
    const int32_t c = _ui_style_get_fg_color(StyleOf(tree), 176, 0);
    return Real(c) ? c : kNone;
}

// The kernel's focus component, or the native focus in one of the Tree's panes (the panes take the
// focus without the kernel being told).
// The grid colour: style part 84's under ShowGrid, none without the grid or without a colour.
int32_t GridColour(DBHandle tree) {
    if (DrwInt(tree, kShowGrid) == 0) {
        return kNone;
    }
    return _ui_style_get_fg_color(StyleOf(tree), 84, DrwInt(tree, kSensitive) == 0 ? 4 : 5);
}

bool HasFocus(DBHandle tree) {
    if (_ui_get_focus_component() == tree) {
        return true;
    }
    const TreeWindow* w = tree_window_of(tree);
    const uiView* focus = _ui_view_get_focus();
    return w != nullptr && focus != nullptr && (focus == w->nodes || focus == w->attr);
}

// A highlight in the style's part for the state; without that part in the look, a selected item or
// cell gets the selection colour (inactive for state 2) instead.
void Highlight(uiGC* gc, DBHandle tree, int part, int state, const uiRect& r, bool selected) {
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    const int style = StyleOf(tree);
    if (_ui_style_has_part(style, part, state) != 0) {
        _ui_style_draw_part(gc, style, part, state, &r, nullptr, nullptr);
    } else if (selected) {
        Fill(gc, state == 2 ? kInactiveSelection : kSelection, r.x, r.y, r.width, r.height);
    }
}

// Whether a state's highlight is drawn: always for a selected item, else when the look has it.
bool Highlighted(DBHandle tree, int part, int state, bool selected) {
    return state != 0 && (selected || _ui_style_has_part(StyleOf(tree), part, state) != 0);
}

// The text colour of a highlighted or disabled item in the style's part; the fallback colours go with
// the selection colour the look without that part gets.
int32_t PartTextColour(DBHandle tree, int part, int state, bool selected, int32_t tree_foreground) {
    const int style = StyleOf(tree);
    if (_ui_style_has_part(style, part, state) != 0) {
        const int32_t c = _ui_style_get_fg_color(style, part, state);
        if (Real(c)) {
            return c;
        }
    }
    if (state == 4) {
        const int32_t c = _ui_style_get_fg_color(style, part, 4);
        return Real(c) ? c : kDisabledText;
    }
    if (selected && state != 0) {
        return state == 2 ? kWindowText : kSelectionText;
    }
    return tree_foreground;
}

// The expander: the style's part, or a classic box with a plus or a minus.
void DrawExpander(uiGC* gc, DBHandle tree, uiGraphNode* n, int x, int y, int w, int h) {
    const int part = (n->flags & kNodeExpanded) != 0 ? 176 : 175;
    const uiRect r{x, y, w, h};
    if (_ui_style_has_part(StyleOf(tree), part, 0) != 0) {
        _ui_style_draw_part(gc, StyleOf(tree), part, 0, &r, nullptr, nullptr);
        return;
    }
    const int size = std::min(w, h - 1) | 1;
    const int bx = x + (w - size) / 2, by = y + (h - size) / 2;
    Fill(gc, kWindow, bx, by, size, size);
    uiPen pen = _ui_gfx_create_pen(gc, kShadow, 0, 1);
    const uiRect box{bx, by, size, size};
    _ui_gfx_draw_rect(gc, pen, &box, 1);
    _ui_gfx_destroy_pen(&pen);
    const int cx = bx + size / 2, cy = by + size / 2;
    Line(gc, kWindowText, 0, bx + 2, cy, bx + size - 2, cy);
    if ((n->flags & kNodeExpanded) == 0) {
        Line(gc, kWindowText, 0, cx, by + 2, cx, by + size - 2);
    }
}

} // namespace

void tree_get_colors(DBHandle tree, TreeWindow* w) {
    w->foreground = DrwInt(tree, kForegroundColor);
    w->background = DrwInt(tree, kBackgroundColor);
    w->alternate = DrwInt(tree, kAlternateColor);
    w->own_background = Real(w->background) && _ui_style_has_part(StyleOf(tree), 172, 0) == 0;
}

const char* tree_node_image_name(const uiGraphNode* n) {
    // A node's own Bitmap is drawn as its image handle; only a node without one shows its type's.
    if (n->detail()->extra().image != kNoImage || n->detail()->type == nullptr) {
        return nullptr;
    }
    return (n->flags & kNodeExpanded) != 0 ? n->detail()->type->image_name : n->detail()->type->second_image_name;
}

uint32_t tree_text_flags(const uiGraphTop* g) {
    const int rich = g != nullptr ? g->settings.rich_text : 0;
    return rich == 1 ? UI_RICH_RTF : (rich == 2 ? UI_RICH_HTML : 0);
}

DBHandle tree_node_font(DBHandle font, const uiGraphNode* n) {
    return tree_styled_font(font, n != nullptr ? n->detail()->extra().font_style : 0);
}

DBHandle tree_styled_font(DBHandle font, int32_t font_style) {
    const int32_t style = font_style & ~0xC000;
    if (style == 0 || font == DB_NULL_HANDLE) {
        return font;
    }
    const DBHandle derived = _ui_font_derive(font, nullptr, style | UI_FONT_STYLED, 0);
    return derived != DB_NULL_HANDLE ? derived : font;
}

int32_t tree_node_text_colour(DBHandle tree, const uiGraphNode* n, int state, int32_t tree_foreground) {
    const bool sensitive = DrwInt(tree, kSensitive) != 0 && (n->flags & kNodeSensitive) != 0;
    const int s = sensitive ? state : 4;
    const bool selected = (n->flags & kNodeSelected) != 0;
    const int32_t own = n->detail()->extra().foreground;
    if (sensitive && !selected && Real(own)) {
        return own;
    }
    // The Tree's own colour where the look gives the state no colour of its own.
    const int style = StyleOf(tree);
    if (s != 4 && Real(tree_foreground) &&
        (s == 0 || (_ui_style_has_part(style, 174, s) != 0 &&
                    _ui_style_get_fg_color(style, 174, s) == _ui_style_get_fg_color(style, 174, 0)))) {
        return tree_foreground;
    }
    return PartTextColour(tree, 174, s, selected, tree_foreground);
}

int tree_row_state(DBHandle tree, uiGraphNode* n, int has_focus, int draw_focus) {
    const bool sensitive = DrwInt(tree, kSensitive) != 0 && (n->flags & kNodeSensitive) != 0;
    const bool selected = (n->flags & kNodeSelected) != 0;
    if (!sensitive) {
        return selected ? 2 : 0;
    }
    const bool hot = n->graph != nullptr && n->graph->last_entered == n && DrwInt(tree, kTracking) != 0;
    if (selected) {
        return hot ? 5 : (has_focus != 0 || DrwInt(tree, kSelectionVisible) != 0 ? 6 : 2);
    }
    if (hot) {
        return 1;
    }
    return n->graph != nullptr && n->graph->current == n && has_focus != 0 && draw_focus != 0 ? 3 : 0;
}

namespace {

uiRect Cut(const uiRect& r, const uiRect* clip) {
    if (clip == nullptr) {
        return r;
    }
    const int left = std::max(r.x, clip->x), top = std::max(r.y, clip->y);
    const int right = std::min(r.x + r.width, clip->x + clip->width);
    const int bottom = std::min(r.y + r.height, clip->y + clip->height);
    return uiRect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The parent's background under `where`, with the Tree's top left at `tree_at` of the context.
void ParentBackground(DBHandle tree, uiGC* gc, const uiRect& where, const uiRect& tree_at) {
    if (where.width <= 0 || where.height <= 0) {
        return;
    }
    const ui_krn_rect area{where.x, where.y, where.width, where.height};
    const ui_krn_point origin{tree_at.x, tree_at.y};
    _ui_krn_parent_draw_background(tree, &area, nullptr, &origin, gc);
}

// Without a colour of its own the Tree shows its parent's background.
void Background(DBHandle tree, uiGC* gc, const uiRect& where, const uiRect& tree_at) {
    const int32_t background = DrwInt(tree, kBackgroundColor);
    if (Real(background)) {
        Fill(gc, background, where.x, where.y, where.width, where.height);
    } else {
        ParentBackground(tree, gc, where, tree_at);
    }
}

int FrameState(DBHandle tree, int style, int part) {
    if (DrwInt(tree, kSensitive) == 0) {
        return 4;
    }
    const bool focused = HasFocus(tree);
    const bool follows_pointer = !focused && _ui_krn_focus_follows_pointer(tree) != 0;
    if (DrwInt(tree, k_Highlight) != 0 && !follows_pointer) {
        return 1;
    }
    return focused ? _ui_focus_visual_state(tree, style, part) : 0;
}

// The vertical bar's thickness: the attribute window's while the bar stands at its right end.
int VerticalBar(TreeData* data) {
    const uiGraphTop* g = data->graph;
    return data->v_scroll_side != 0 && tree_attr_window_shown(data) ? g->attr_vbar_width : g->vbar_width;
}

} // namespace

int tree_draw_frame(DBHandle tree, const uiRect* rect, const uiRect* window, const uiRect* clip, uiGC* gc,
                    int draw_frame, int fill) {
    if (rect == nullptr || gc == nullptr) {
        return -1;
    }
    const uiRect whole = window != nullptr ? *window : *rect;
    const int left = DrwInt(tree, k_LeftDecorDim), top = DrwInt(tree, k_TopDecorDim);
    uiRect inner{whole.x + left, whole.y + top, whole.width - left - DrwInt(tree, k_RightDecorDim),
                 whole.height - top - DrwInt(tree, k_BottomDecorDim)};
    TreeData* data = tree_data_of(tree);
    const uiGraphTop* g = data != nullptr ? data->graph : nullptr;
    int vbar = 0, hbar = 0;
    if (g != nullptr) {
        // The node area: beside the vertical bar, under the header row, above the taller horizontal bar.
        vbar = VerticalBar(data);
        hbar = std::max(g->hbar_height, g->attr_hbar_height);
        const int header = _ui_tree_has_header(data) != 0 ? g->header_height : 0;
        if (data->v_scroll_side == 0) {
            inner.x += g->vbar_width;
        }
        inner.y += header;
        inner.width -= vbar;
        inner.height -= header + hbar;
    }
    const int style = StyleOf(tree);
    const int part = DrwInt(tree, kDecorated) == 0 ? -1 : (hbar > 0 ? 169 : 168);
    const int state = FrameState(tree, style, part < 0 ? 168 : part);
    const bool framed = part >= 0 && _ui_style_has_part(style, part, state) != 0;
    int result = 0;
    if (draw_frame != 0) {
        if (framed) {
            result = _ui_style_draw_part(gc, style, part, state, rect, nullptr, nullptr);
        } else {
            Background(tree, gc, Cut(*rect, clip), whole);
        }
    }
    const int32_t background = DrwInt(tree, kBackgroundColor);
    if (fill != 0 && inner.width > 0 && inner.height > 0) {
        const uiRect cut = Cut(inner, clip);
        if (cut.width > 0 && cut.height > 0) {
            Background(tree, gc, cut, whole);
        }
    }
    if ((!Real(background) && !(draw_frame != 0 && framed)) || g == nullptr || vbar <= 0 || hbar <= 0) {
        return result;
    }
    // The square where the two bars meet.
    int x = left + data->tree_width - vbar;
    if (g->attr_vbar_width > 0) {
        x = data->sash_position + data->pane_width - vbar;
    } else if (data->v_scroll_side == 0) {
        x = left;
    }
    const uiRect corner = Cut(uiRect{whole.x + x, whole.y + top + g->header_height + g->window_height - hbar, vbar, hbar},
                              clip);
    if (!Real(background)) {
        ParentBackground(tree, gc, corner, whole);
        return result;
    }
    const int32_t colour = _ui_style_get_bg_color(style, 95, state);
    Fill(gc, Real(colour) ? colour : 20, corner.x, corner.y, corner.width, corner.height);
    return result;
}

int tree_draw_background(DBHandle tree, DBHandle asker, const ui_krn_rect* area, void* target,
                         const ui_krn_point* offset, void* paint) {
    bool own = asker == tree;
    for (int bar = 0; bar < 3 && !own; ++bar) {
        own = asker != DB_NULL_HANDLE && asker == tree_scroll_bar(tree, bar);
    }
    if (!own) {
        const ui_inst_methods& up = tree_inherited_methods();
        return up.draw_background != nullptr ? up.draw_background(tree, asker, area, target, offset, paint) : 0;
    }
    auto* gc = static_cast<uiGC*>(paint);
    if (gc == nullptr) {
        return -1;
    }
    const uiRect whole{offset != nullptr ? offset->x : 0, offset != nullptr ? offset->y : 0, DrwInt(tree, k_Width),
                       DrwInt(tree, k_Height)};
    const uiRect clip = area != nullptr ? uiRect{area->x, area->y, area->width, area->height} : whole;
    return tree_draw_frame(tree, &whole, &whole, &clip, gc, 1, 1) < 0 ? -1 : 0;
}

int tree_draw_foreground(DBHandle tree, void* target, void* paint) {
    ui_krn_rect at{};
    uiGC* gc = nullptr;
    if (!_ui_krn_foreground_args(target, paint, &at, &gc)) {
        return -1;
    }
    if (_ui_krn_is_realized(tree) != 1) {
        return 0;
    }
    const uiRect whole{at.x, at.y, DrwInt(tree, k_Width), DrwInt(tree, k_Height)};
    tree_draw_frame(tree, &whole, &whole, &whole, gc, 0, 1);
    TreeData* data = tree_data_of(tree);
    TreeWindow* w = tree_window_of(tree);
    if (data == nullptr || data->graph == nullptr || w == nullptr) {
        return 0;
    }
    uiRect panes{}, header{}, attr{}, attr_header{};
    _ui_tree_pane_rects(tree, nullptr, &panes, &header, &attr, &attr_header, data);
    if (_ui_tree_has_header(data) != 0 && header.width > 0 && header.height > 0) {
        const uiRect r{whole.x + header.x, whole.y + header.y, header.width, header.height};
        tree_paint_header_window(w, 0, gc, &r);
    }
    if (tree_attr_window_shown(data) && attr_header.width > 0 && attr_header.height > 0) {
        const uiRect r{whole.x + attr_header.x, whole.y + attr_header.y, attr_header.width, attr_header.height};
        tree_paint_header_window(w, 1, gc, &r);
    }
    // The children without a window of their own; a child in a row counts from its pane.
    DBHandle* children = nullptr;
    const int count = _ui_krn_build_child_list(tree, &children);
    for (int i = 0; i < count && children != nullptr; ++i) {
        const DBHandle child = children[i];
        if ((_ui_krn_get_class_id(child) & UI_CLASS_ID_MASK) == UI_CLASS_MENU_PANE ||
            (_ui_krn_has_attr(child, kVisible) == 1 && DrwInt(child, kVisible) == 0)) {
            continue;
        }
        int x = DrwInt(child, k_X), y = DrwInt(child, k_Y);
        const int width = DrwInt(child, k_Width), height = DrwInt(child, k_Height);
        if (const TreeCellComponent* entry = tree_cell_entry(data, child); entry != nullptr) {
            const uiRect& part = entry->column != nullptr ? attr : panes;
            x += part.x;
            y += part.y;
        }
        if (width <= 0 || height <= 0 || x >= whole.width || y >= whole.height || x + width <= 0 || y + height <= 0) {
            continue;
        }
        ui_krn_rect place{whole.x + x, whole.y + y, width, height};
        _ui_krn_draw_foreground(child, &place, gc);
    }
    if (children != nullptr) {
        freemem(children);
    }
    return 0;
}

// Alternate bands one row high, counted from the root so that they stay with the rows when the Tree
// scrolls.
void tree_paint_bands(TreeWindow* w, const uiRect* r, uiGC* gc) {
    const uiGraphTop* g = w->graph;
    const uiGraphNode* root = w->data->root;
    if (!Real(w->alternate) || DrwInt(w->component, kTreeColorStrip) == 0 || g == nullptr || root == nullptr) {
        return;
    }
    const int row = root->height > 0 ? root->height : g->row_height;
    if (row <= 0) {
        return;
    }
    const int origin = (root->y != -1 ? root->y : 0) - g->y_offset;
    for (int band = std::max(0, (r->y - origin) / row); origin + band * row < r->y + r->height; ++band) {
        if ((band & 1) == 0) {
            continue;
        }
        const int top = std::max(r->y, origin + band * row);
        const int bottom = std::min(r->y + r->height, origin + (band + 1) * row);
        Fill(gc, w->alternate, r->x, top, r->width, bottom - top);
    }
}

void tree_paint_row_background(TreeDrawContext* context, const uiRect* r, uiGC* gc) {
    TreeWindow* w = context->window;
    const DBHandle tree = w->component;
    const int part = context->attr_pane != 0 ? 82 : 172;
    const int state = DrwInt(tree, kSensitive) == 0 ? 4 : 0;
    if (_ui_style_has_part(StyleOf(tree), part, state) != 0) {
        _ui_style_draw_part(gc, StyleOf(tree), part, state, r, nullptr, nullptr);
    } else if (Real(w->background)) {
        Fill(gc, w->background, r->x, r->y, r->width, r->height);
    } else if (const uiView* pane = context->attr_pane != 0 ? w->attr : w->nodes; pane != nullptr) {
        // The pane's top left within the Tree places the parent's background.
        ParentBackground(tree, gc, *r, uiRect{-pane->x, -pane->y, 0, 0});
    }
    tree_paint_bands(w, r, gc);
}

int _ui_tree_draw_link_points(uiGraphLink* l, uiGC* gc, const uiGraphPoint* points, int count) {
    const uiGraphTop* g = l->parent->graph;
    const DBHandle tree = graph_component(g);
    std::vector<plat::win::Point> pts;
    for (int i = 0; i < count; ++i) {
        pts.push_back({points[i].x, points[i].y});
    }
    // A link from a row far above or below the view is a long vertical line, and a line costs its
    // whole length however little of it shows: its ends beyond the view are cut by whole periods
    // of the pen styles' patterns (24 pixels), so the pixels drawn stay the same.
    constexpr int kPeriod = 24;
    const int low = -kPeriod, high = g->window_height + g->header_height + kPeriod;
    const auto trim = [&](plat::win::Point& end, const plat::win::Point& other) {
        if (end.x != other.x) {
            return;
        }
        if (end.y < low && other.y > end.y) {
            end.y += (std::min(other.y, low) - end.y) / kPeriod * kPeriod;
        } else if (end.y > high && other.y < end.y) {
            end.y -= (end.y - std::max(other.y, high)) / kPeriod * kPeriod;
        }
    };
    if (count >= 2) {
        trim(pts[0], pts[1]);
        trim(pts[size_t(count) - 1], pts[size_t(count) - 2]);
    }
    const bool style95 = g->expander_at != nullptr;
    if (style95 && !Real(LineColour(tree))) {
        return 0;
    }
    uiPen pen = _ui_gfx_create_pen(gc, style95 ? LineColour(tree) : kDefaultLinkColour, style95 ? kDotted : 0, 1);
    const int r = _ui_gfx_draw_polyline(gc, pen, pts.data(), count);
    _ui_gfx_destroy_pen(&pen);
    return r;
}

int _ui_tree_draw_node(TreeDrawContext* context, uiGC* gc, int draw_focus, uiGraphNode* n) {
    TreeWindow* w = context->window;
    const DBHandle tree = w->component;
    uiGraphTop* g = w->graph;
    TreeData* data = w->data;
    const int focus = HasFocus(tree) ? 1 : 0;
    const int state = tree_row_state(tree, n, focus, draw_focus);
    const bool sensitive = DrwInt(tree, kSensitive) != 0 && (n->flags & kNodeSensitive) != 0;
    const bool whole_row = (n->flags & kNodeHighlightWholeRow) != 0 || DrwInt(tree, kHighlightStyle) == 0;
    const int top = n->y - g->y_offset;
    const int pane = std::max(g->window_width, g->extent_width);
    // 1. The row.
    const bool selected = (n->flags & kNodeSelected) != 0;
    if (whole_row || (n->flags & kNodeOwnBackground) != 0) {
        if (Real(n->detail()->extra().row_background)) {
            Fill(gc, n->detail()->extra().row_background, 0, top, pane, n->height);
        }
        // The row part of the node's own style, in the row's state.
        if (const int own = n->detail()->extra().style_id; graph_style_has_row_background(own)) {
            const uiRect row{0, top, pane, n->height};
            _ui_style_draw_part(gc, own, 173, state, &row, nullptr, nullptr);
        }
        if (whole_row && Highlighted(tree, 174, state, selected)) {
            Highlight(gc, tree, 174, state, uiRect{0, top, pane, n->height}, selected);
        }
    }
    // 2. The colour strip, framed in the grid colour.
    const int32_t grid = GridColour(tree);
    const bool strip = DrwInt(tree, kTreeColorStrip) != 0;
    if (strip && Real(n->detail()->extra().colour_strip)) {
        Fill(gc, n->detail()->extra().colour_strip, DrwS(4) - g->x_offset, top + 1, DrwS(8), n->height - 2);
        if (Real(grid)) {
            uiPen pen = _ui_gfx_create_pen(gc, grid, 0, 1);
            const uiRect frame{DrwS(4) - g->x_offset - 1, top, DrwS(8) + 2, n->height};
            _ui_gfx_draw_rect(gc, pen, &frame, 1);
            _ui_gfx_destroy_pen(&pen);
        }
    }
    int x = n->x - g->x_offset;
    // 4. The check box.
    if (g->check_boxes != 0 && (n->flags & kNodeCheckVisible) != 0) {
        const bool mixed = (n->flags & kNodeDontCare) != 0;
        const bool checked = (n->flags & kNodeChecked) != 0;
        const uiImage check = mixed ? g->check_third : (checked ? g->check_checked : g->check_unchecked);
        const char* found = check != kNoImage ? _ui_krn_image_name(DBHandle(uint32_t(check))) : nullptr;
        const char* image = found != nullptr ? found
                            : mixed           ? "UI CheckButton mv image"
                            : checked         ? "UI CheckButton sel image"
                                              : "UI CheckButton unsel image";
        const int part = mixed ? 6 : (checked ? 5 : 4);
        const uiRect box{x, top + (n->height - g->check_height) / 2, g->check_width, g->check_height};
        _ui_style_draw_image(gc, StyleOf(tree), part, sensitive && (n->flags & kNodeCheckSensitive) != 0 ? 0 : 4, image, 0, &box);
        x += g->check_width + DrwS(4);
    }
    // 5. The image.
    if (g->max_image_width > 0) {
        if (const char* image = tree_node_image_name(n); image != nullptr && image[0] != '\0') {
            const int image_state = !sensitive && DrwInt(tree, kAutoSensitive) != 0 ? 4 : state;
            const uiRect box{x, top + (n->height - g->max_image_height) / 2, g->max_image_width, g->max_image_height};
            _ui_style_draw_image(gc, StyleOf(tree), -1, image_state, image, 0, &box);
        }
        x += g->max_image_width + DrwS(4);
    }
    // 6-8. The text box and its text.
    const int text_height = n->detail()->text_height > 0 ? n->detail()->text_height : g->line_height;
    const int ty = top + (n->height - text_height) / 2;
    const std::u16string text = _ui_graph_get_node_label(g, n);
    int tw = 0, th = 0;
    if (g->measure_text != nullptr) {
        g->measure_text(g, n, text, &tw, &th);
    }
    if (Real(n->detail()->extra().background)) {
        Fill(gc, n->detail()->extra().background, x, ty, tw + 2, text_height);
    }
    if (!whole_row && Highlighted(tree, 174, state, selected)) {
        Highlight(gc, tree, 174, state, uiRect{x, ty, tw + 2, text_height}, selected);
    }
    const int32_t colour = tree_node_text_colour(tree, n, state, w->foreground);
    DrwNodeText(gc, g, tree_node_font(tree_font(tree), n), colour, text, x + 1, ty, tw + 1);
    // 9. The drop target.
    if (g->drop_node == n && DrwInt(tree, kAutoHighlight) != 0) {
        uiPen pen = _ui_gfx_create_pen(gc, kDropFrame, 0, 1);
        const uiRect frame{x - 1, ty - 1, tw + 4, text_height + 2};
        _ui_gfx_draw_rect(gc, pen, &frame, 1);
        _ui_gfx_destroy_pen(&pen);
    }
    // 10. The focus.
    if (g->current == n && focus != 0 && draw_focus != 0) {
        const uiRect r{x, ty, tw + 2, text_height};
        _ui_gfx_draw_focus_rect(gc, &r);
    }
    // 11. The grid line along the row's bottom, from the strip's end.
    if (Real(grid)) {
        const int from = (strip ? DrwS(12) : 0) - g->x_offset;
        Line(gc, grid, 0, from, top + n->height - 1, pane, top + n->height - 1);
    }
    // 12. The expander and the row's own part of the lines.
    const uiGraphNode* parent = _ui_tree_first_parent(n);
    if (g->expander_at != nullptr && parent != nullptr && (parent->flags & kNodeHiddenRow) == 0) {
        int ex = 0, ey = 0, ew = 0, eh = 0;
        _ui_tree_expander_rect(g, n, &ex, &ey, &ew, &eh);
        const bool expander = tree_shows_expander(n);
        if (const int32_t line = LineColour(tree); (!expander || whole_row) && Real(line)) {
            const int cx = ex + ew / 2, cy = top + n->height / 2;
            Line(gc, line, kDotted, cx, cy, n->x - g->x_offset, cy);
            const bool last = _ui_graph_next_sibling(n) == nullptr;
            int y0 = top;
            if (((cy - y0) & 1) != 0) {
                ++y0;
            }
            Line(gc, line, kDotted, cx, y0, cx, last ? cy : top + n->height);
        }
        if (expander) {
            DrawExpander(gc, tree, n, ex, ey, ew, eh);
        }
    }
    (void)data;
    return 0;
}

int _ui_tree_draw_attr_background(TreeDrawContext* context, int with_columns, uiGC* gc, const uiRect* r) {
    TreeWindow* w = context->window;
    Fill(gc, Real(w->background) ? w->background : kWindow, r->x, r->y, r->width, r->height);
    if (with_columns == 0) {
        return 0;
    }
    TreeData* data = w->data;
    int x = -data->h_offset;
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next) {
        if ((c->flags & (kColumnVisible | kColumnDefault)) != kColumnVisible) {
            continue;
        }
        if (Real(c->background)) {
            Fill(gc, c->background, x, r->y, c->width_pixels, r->height);
        }
        if (const int32_t grid = GridColour(w->component); Real(grid)) {
            Line(gc, grid, 0, x + c->width_pixels - 1, r->y, x + c->width_pixels - 1, r->y + r->height);
        }
        x += c->width_pixels;
    }
    return 0;
}

int _ui_tree_draw_attr_row(TreeDrawContext* context, uiGC* gc, int draw_focus, uiTreeNode* row) {
    TreeWindow* w = context->window;
    TreeData* data = w->data;
    const uiGraphTop* g = data->graph;
    const DBHandle tree = w->component;
    uiGraphNode* n = row->node;
    const int top = n->y - g->y_offset;
    if ((n->flags & kNodeOwnBackground) != 0 && Real(n->detail()->extra().row_background)) {
        Fill(gc, n->detail()->extra().row_background, 0, top, data->pane_width, n->height);
    }
    // The row's state: hot while hovered or holding the pointer cell.
    const bool focus = HasFocus(tree);
    const bool sensitive = DrwInt(tree, kSensitive) != 0 && (n->flags & kNodeSensitive) != 0;
    const bool selected = (n->flags & kNodeSelected) != 0;
    const bool hot = sensitive && (g->last_entered == n || g->pointer_node == n);
    const int selected_state = focus || DrwInt(tree, kSelectionVisible) != 0 ? 6 : 2;
    const int row_state = !sensitive ? (selected ? 2 : 0) : selected ? (hot ? 5 : selected_state) : (hot ? 1 : 0);
    const bool by_cell = DrwInt(tree, kSelectByCell) != 0;
    const bool whole_row = !by_cell && ((n->flags & kNodeHighlightWholeRow) != 0 || DrwInt(tree, kHighlightStyle) == 0);
    if (whole_row && Highlighted(tree, kAttrRowPart, row_state, selected)) {
        Highlight(gc, tree, kAttrRowPart, row_state, uiRect{0, top, data->pane_width, n->height}, selected);
    }
    const auto* sel_node = static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_TreeCellSelNode));
    const auto* sel_column = static_cast<const char*>(_ui_attr_retrieve_ptr(tree, k_TreeCellSelCol));
    int x = -data->h_offset;
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next) {
        if ((c->flags & (kColumnVisible | kColumnDefault)) != kColumnVisible) {
            continue;
        }
        if (x > data->pane_width) {
            break;
        }
        if (x + c->width_pixels >= 0) {
            const TreeCell* cell = _ui_tree_find_cell(&row->cells, c);
            const int available = c->width_pixels - DrwS(2);
            if (cell != nullptr && Real(cell->background)) {
                Fill(gc, cell->background, x, top, c->width_pixels, n->height);
            }
            const bool cell_sensitive = sensitive && (cell == nullptr || cell->sensitive != 0);
            const bool cell_selected = by_cell ? _ui_tree_cell_is_highlighted(data, n, c) != 0 : selected;
            const bool cell_hot = by_cell ? (g->pointer_node == n && g->pointer_column == c) : hot;
            const bool focused = focus && draw_focus != 0 && sel_node != nullptr && sel_column != nullptr &&
                                 std::strcmp(sel_node, n->detail()->name) == 0 && std::strcmp(sel_column, c->name) == 0;
            int state = 0;
            if (cell_selected) {
                state = cell_hot && cell_sensitive ? 5 : (by_cell ? selected_state : row_state);
            } else {
                state = cell_hot && cell_sensitive ? 1 : (focused ? 3 : 0);
            }
            const bool has_label = cell != nullptr && cell->label != nullptr && cell->label[0] != 0;
            const std::u16string label = has_label ? std::u16string(cell->label) : std::u16string();
            const DBHandle font = tree_styled_font(tree_font(tree), cell != nullptr ? cell->font_style : 0);
            const uint32_t flags = tree_text_flags(g);
            ui_text_size size{0, 0};
            if (has_label) {
                if (flags != 0) {
                    _ui_richtext_extent(label.c_str(), nullptr, flags, font, &size);
                } else {
                    _ui_text_extent(label.c_str(), int32_t(label.size()), 0, font, &size);
                }
            }
            const int free = std::max(0, available - size.width);
            const int shift = c->justification == 3 ? free : (c->justification == 2 ? free / 2 : 0);
            const int text_x = x + DrwS(1) + shift, text_y = top + (n->height - size.height) / 2;
            const int shown_width = std::min(available, size.width);
            // Behind the text: the whole cell by cell, else the text grown by a pixel each side.
            if (!whole_row && Highlighted(tree, kAttrRowPart, state, cell_selected)) {
                const uiRect behind = by_cell ? uiRect{x, top, c->width_pixels, n->height}
                                              : uiRect{text_x - DrwS(1), text_y - DrwS(1), shown_width + 2 * DrwS(1),
                                                       size.height + 2 * DrwS(1)};
                Highlight(gc, tree, kAttrRowPart, state, behind, cell_selected);
            }
            if (has_label) {
                int32_t colour = -1;
                if (cell_sensitive && !cell_selected) {
                    for (const int32_t candidate : {cell != nullptr ? cell->foreground : -1,
                                                    n->detail()->extra().foreground, c->foreground}) {
                        if (Real(candidate)) {
                            colour = candidate;
                            break;
                        }
                    }
                }
                if (!Real(colour)) {
                    colour = PartTextColour(tree, kAttrRowPart, cell_sensitive ? state : 4, cell_selected, w->foreground);
                }
                if (flags != 0) {
                    DrwCellText(gc, font, flags, colour, label, {text_x, text_y, shown_width, size.height});
                } else {
                    // A cell with a link, or a node asking for the link decoration, shows it underlined.
                    const bool link = (cell->link != nullptr && cell->link[0] != '\0') ||
                                      (n->detail()->extra().font_style & UI_FONT_UNDERLINED) != 0;
                    DrwText(gc, font, colour, label, text_x, text_y, shown_width, size.height,
                            link ? UI_TEXT_UNDERLINE : 0);
                }
            }
            if (focused) {
                const uiRect box{x, top, c->width_pixels, n->height};
                _ui_gfx_draw_focus_rect(gc, &box);
            }
            if (const int32_t grid = GridColour(tree); Real(grid)) {
                Line(gc, grid, 0, x, top + n->height - 1, x + c->width_pixels, top + n->height - 1);
            }
        }
        x += c->width_pixels;
    }
    return 0;
}

namespace {

// Whether a link's pixels lie between its child's row and the row of the sibling placed before it
// (or its parent's): then of a parent's children below the view, only the first one's link reaches
// into it.
bool LinksReachThePreviousSibling(const uiGraphTop* g) {
    const uiGraphLinkRedrawFn fn = g->link_redraw_fn;
    return fn == _ui_tree_95link_redraw || fn == _ui_tree_link_redraw || fn == _ui_tree_boxlink_redraw ||
           fn == _ui_tree_link_arrow_redraw;
}

// The shown rows in display order with their parents, next siblings and the nearest rows at or
// above them with a next sibling, as the walk from the root finds them; not usable when it finds
// other than the rows the last row layout placed.
void MakeRowIndex(TreeData* data) {
    TreeData::RowIndex& index = data->row_index;
    // Room for far more rows than are shown now (after a collapse) goes back.
    if (index.rows.capacity() > 4 * size_t(std::max(data->rows_placed, 0)) + 1024) {
        index = TreeData::RowIndex{};
    }
    // Made once a walk, whether or not it serves.
    index.walk = data->rows_walks;
    index.usable = false;
    index.rows.clear();
    index.links.clear();
    index.parent.clear();
    index.next.clear();
    index.up.clear();
    struct Step {
        uiGraphNode* node;
        uiGraphLink* via; // its one parent link, the link the whole walk draws
        int32_t parent;
    };
    std::vector<Step> stack{{data->root, nullptr, -1}};
    std::vector<Step> children;
    // Each row's last shown child so far, by the parent's place, to chain its next sibling to.
    std::vector<int32_t> last_child;
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        uiGraphNode* n = step.node;
        const auto at = int32_t(index.rows.size());
        if (at >= data->rows_placed || n->y == -1 || n->x == -1) {
            return;
        }
        index.rows.push_back(n);
        index.links.push_back(step.via);
        index.parent.push_back(step.parent);
        index.next.push_back(-1);
        last_child.push_back(-1);
        if (step.parent >= 0) {
            if (const int32_t before = last_child[size_t(step.parent)]; before >= 0) {
                index.next[size_t(before)] = at;
            }
            last_child[size_t(step.parent)] = at;
        }
        if ((n->flags & kNodeExpanded) == 0) {
            continue;
        }
        children.clear();
        for (uiGraphLink* l = graph_first_child_link_of(n, step.via); l != nullptr;) {
            uiGraphNode* c = l->child;
            uiGraphLink* next = graph_next_sibling_link(c, graph_ring_hint(l));
            if ((c->flags & kNodeVisible) != 0) {
                children.push_back({c, l, at});
            }
            l = next;
        }
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    if (int32_t(index.rows.size()) != data->rows_placed) {
        return;
    }
    index.up.resize(index.rows.size());
    for (size_t i = 0; i < index.rows.size(); ++i) {
        // A parent comes before its children.
        const int32_t p = index.parent[i];
        index.up[i] = index.next[i] >= 0 ? int32_t(i) : p >= 0 ? index.up[size_t(p)] : -1;
    }
    index.usable = true;
}

// The rows that reach the graph's band from `top` to `bottom`, in display order, and the links that
// may draw in it, found in the index of the rows; false, with nothing found, unless the last row
// layout placed every shown node as one tree and nothing has moved since. A link whose ends do not
// reach the band draws nothing in it, except one from a parent at or above the band to a child below
// it: of those only the first child's of each such parent reaches into the band, or every one of
// them where a link may run from the parent itself.
bool RowsInBand(TreeData* data, uiGraphTop* g, int top, int bottom, std::vector<uiGraphNode*>* rows,
                std::vector<uiGraphLink*>* links) {
    uiGraphNode* root = data->root;
    if (root == nullptr || !tree_rows_placed_and_settled(data) || !data->rows_one_tree ||
        data->rows_placed != g->shown_node_count || (root->flags & kNodeVisible) == 0) {
        return false;
    }
    const TreeData::RowIndex& index = data->row_index;
    if (index.walk != data->rows_walks) {
        MakeRowIndex(data);
    }
    if (!index.usable) {
        return false;
    }
    if (graph_draws_no_links(g)) {
        links = nullptr;
    }
    const std::vector<uiGraphNode*>& all = index.rows;
    const auto reaches = [&](int from, int to) { return from < bottom && to > top; };
    // What the whole walk would draw of the link: the band between its parent's row and its child's.
    const auto link = [&](int32_t i) {
        const uiGraphNode* c = all[size_t(i)];
        const uiGraphNode* p = all[size_t(index.parent[size_t(i)])];
        if (reaches(std::min(p->y, c->y), std::max(p->y + p->height, c->y + c->height))) {
            links->push_back(index.links[size_t(i)]);
        }
    };
    // From the last row that starts at or above the band's top (with a hidden root at the same place),
    // to the last that starts above its bottom.
    const auto starts_below = [](int y, const uiGraphNode* n) { return y < n->y; };
    auto from = std::upper_bound(all.begin(), all.end(), top, starts_below);
    if (from != all.begin()) {
        --from;
    }
    while (from != all.begin() && (*(from - 1))->y == (*from)->y) {
        --from;
    }
    int32_t last = -1;
    for (auto at = from; at != all.end() && (*at)->y < bottom; ++at) {
        uiGraphNode* n = *at;
        if ((n->flags & kNodeVisible) == 0) {
            rows->clear();
            if (links != nullptr) {
                links->clear();
            }
            return false;
        }
        last = int32_t(at - all.begin());
        if ((n->flags & kNodeHiddenRow) == 0 && reaches(n->y, n->y + n->height)) {
            rows->push_back(n);
        }
        if (links != nullptr && index.parent[size_t(last)] >= 0) {
            link(last);
        }
    }
    if (links == nullptr || last < 0) {
        return true;
    }
    // The links to rows below the band from the last row in it and from the rows above it.
    if (const size_t below = size_t(last) + 1; below < all.size() && index.parent[below] == last) {
        link(int32_t(below));
    }
    if (LinksReachThePreviousSibling(g)) {
        for (int32_t a = index.up[size_t(last)]; a >= 0;) {
            link(index.next[size_t(a)]);
            const int32_t p = index.parent[size_t(a)];
            a = p >= 0 ? index.up[size_t(p)] : -1;
        }
    } else {
        for (int32_t a = last; a >= 0; a = index.parent[size_t(a)]) {
            for (int32_t s = index.next[size_t(a)]; s >= 0; s = index.next[size_t(s)]) {
                link(s);
            }
        }
        // The later children of the last row itself.
        if (const size_t below = size_t(last) + 1; below < all.size() && index.parent[below] == last) {
            for (int32_t s = index.next[below]; s >= 0; s = index.next[size_t(s)]) {
                link(s);
            }
        }
    }
    return true;
}

} // namespace

void tree_repaint_area(TreeWindow* w, int attr_pane, uiGC* gc, const uiRect* damaged) {
    TreeData* data = w->data;
    uiGraphTop* g = w->graph;
    const uiView* pane = attr_pane != 0 ? w->attr : w->nodes;
    if (data == nullptr || g == nullptr || damaged == nullptr || pane == nullptr) {
        return;
    }
    const uiRect drawable{0, 0, pane->width, pane->height};
    const uiRect area = Cut(*damaged, &drawable);
    if (area.width <= 0 || area.height <= 0) {
        return;
    }
    // Composed offscreen in the pane's coordinates, then copied in one step.
    uiGC offscreen{};
    if (_ui_gfx_create_offscreen_gc(gc, area.width, area.height, &offscreen) != 0) {
        return;
    }
    _ui_gfx_set_origin(&offscreen, area.x, area.y);
    uiGC* into = &offscreen;
    TreeDrawContext context{w, attr_pane};
    w->painting[attr_pane != 0 ? 1 : 0] = into;
    // Whether rows from `top` to `bottom` of the graph reach the area: what paints outside it is cut
    // by the clip, so rows and links wholly above or below it are passed by.
    const auto reaches = [&](int top, int bottom) {
        return top - g->y_offset < area.y + area.height && bottom - g->y_offset > area.y;
    };
    const auto row_reaches = [&](const uiGraphNode* n) { return reaches(n->y, n->y + n->height); };
    ++g->area_repaint;
    // Over rows laid out as one tree, only the rows in the area and the links across it are walked;
    // else every node of the graph is.
    std::vector<uiGraphNode*> rows;
    std::vector<uiGraphLink*> links;
    const bool in_band = RowsInBand(data, g, area.y + g->y_offset, area.y + area.height + g->y_offset, &rows,
                                    attr_pane != 0 ? nullptr : &links);
    if (attr_pane != 0) {
        _ui_tree_draw_attr_background(&context, 1, into, &area);
        tree_paint_bands(w, &area, into);
        if (in_band) {
            for (uiGraphNode* n : rows) {
                _ui_tree_draw_attr_row(&context, into, 1, tree_node_of(data, n));
            }
        }
        for (uiGraphNode* n = g->header.queue_next; !in_band && n != &g->header; n = n->queue_next) {
            if ((n->flags & kNodeVisible) != 0 && (n->flags & kNodeHiddenRow) == 0 && n->y != -1 && row_reaches(n)) {
                _ui_tree_draw_attr_row(&context, into, 1, tree_node_of(data, n));
            }
        }
    } else {
        tree_paint_row_background(&context, &area, into);
        // Links first, then the rows over them.
        for (uiGraphLink* l : links) {
            g->link_redraw_fn(g, l, 1);
        }
        for (uiGraphNode* n = g->header.queue_next; !in_band && n != &g->header; n = n->queue_next) {
            if ((n->flags & kNodeVisible) == 0 || n->x == -1) {
                continue;
            }
            uiGraphLink* l = _ui_graph_parent_link(n);
            if (l == nullptr || (l->parent->flags & kNodeVisible) == 0) {
                continue;
            }
            // A link runs between its parent's row and its child's; one of a row not placed is drawn.
            const uiGraphNode* p = l->parent;
            if (n->y == -1 || p->y == -1 ||
                reaches(std::min(p->y, n->y), std::max(p->y + p->height, n->y + n->height))) {
                g->link_redraw_fn(g, l, 1);
            }
        }
        // While the pointer is over the rows the links of HTML labels are found again in what is
        // painted now; the labels lie in the pane's coordinates, the pointer in the graph's.
        const bool tracking = g->hovered != nullptr && tree_text_flags(g) == UI_RICH_HTML;
        if (tracking) {
            _ui_html_clear_hover(g->x_offset, g->y_offset);
        }
        for (uiGraphNode* n : rows) {
            _ui_tree_draw_node(&context, into, 1, n);
        }
        for (uiGraphNode* n = g->header.queue_next; !in_band && n != &g->header; n = n->queue_next) {
            if ((n->flags & kNodeVisible) != 0 && (n->flags & kNodeHiddenRow) == 0 && n->x != -1 &&
                (n->y == -1 || row_reaches(n))) {
                _ui_tree_draw_node(&context, into, 1, n);
            }
        }
        if (tracking) {
            _ui_html_refresh_hover();
        }
        // The line between the parts, along the pane's last pixel column.
        if (area.x + area.width >= drawable.width && tree_attr_window_shown(data)) {
            const DBHandle tree = w->component;
            const int state = DrwInt(tree, kShowGrid) != 0 ? 5 : (DrwInt(tree, kSensitive) == 0 ? 4 : 0);
            const int32_t colour = _ui_style_get_fg_color(StyleOf(tree), 84, state);
            if (Real(colour)) {
                Line(into, colour, 0, drawable.width - 1, area.y, drawable.width - 1, area.y + area.height);
            }
        }
    }
    --g->area_repaint;
    w->painting[attr_pane != 0 ? 1 : 0] = nullptr;
    _ui_gfx_copy_area(gc, area.x, area.y, area.width, area.height, into, area.x, area.y, 0);
    _ui_gfx_destroy_offscreen_gc(&offscreen);
}

namespace {

constexpr int kHeaderButtonPart = 37;

// A header's state: insensitive, selected, hot or pressed under the pointer, else normal.
int HeaderState(DBHandle tree, const TreeData* data, const TreeColumn* c, bool selected) {
    if (DrwInt(tree, kSensitive) == 0) {
        return 4;
    }
    if (selected) {
        return 2;
    }
    if (data->last_entered_node == nullptr && data->last_entered_column == c) {
        return (c->flags & kColumnPressed) != 0 ? 7 : 1;
    }
    return 0;
}

// Whether the column at the position is selected: its position in _SelectedColumns, the tree column
// also for a position below 0.
bool HeaderSelected(DBHandle tree, int position) {
    const int32_t* selected = nullptr;
    const int count = _ui_attr_retrieve(tree, k_SelectedColumns, &selected);
    for (int i = 0; selected != nullptr && i < count; ++i) {
        if (selected[i] == position || (position == 0 && selected[i] <= 0)) {
            return true;
        }
    }
    return false;
}

} // namespace

void tree_draw_tree_header(DBHandle tree, const uiRect* rect, uiGC* gc, const uiRect& tree_at) {
    TreeData* data = tree_data_of(tree);
    if (TreeColumn* d = data != nullptr ? _ui_tree_col_default(data) : nullptr; d != nullptr) {
        tree_draw_header_cell(tree, HeaderState(tree, data, d, HeaderSelected(tree, 0)), d, gc, 0, rect, tree_at);
    }
}

void tree_draw_column_headers(DBHandle tree, const uiRect* rect, uiGC* gc, const uiRect& tree_at) {
    TreeData* data = tree_data_of(tree);
    if (data == nullptr) {
        return;
    }
    int x = rect->x - data->h_offset;
    int position = 0;
    for (TreeColumn* c = data->columns.next; c != &data->columns && x < rect->x + rect->width;
         c = c->next, ++position) {
        if ((c->flags & (kColumnVisible | kColumnDefault)) != kColumnVisible) {
            continue;
        }
        if (x + c->width_pixels > rect->x) {
            const uiRect cell{x, rect->y, c->width_pixels, rect->height};
            tree_draw_header_cell(tree, HeaderState(tree, data, c, HeaderSelected(tree, position)), c, gc, 0, &cell,
                                  tree_at);
        }
        x += c->width_pixels;
    }
    // The rest of the row right of the last column.
    if (x < rect->x + rect->width) {
        const uiRect rest{x, rect->y, rect->x + rect->width - x, rect->height};
        const int style = StyleOf(tree);
        const int state = DrwInt(tree, kSensitive) == 0 ? 4 : 0;
        if (_ui_style_has_part(style, kHeaderButtonPart, state) == 0) {
            Background(tree, gc, rest, tree_at);
        }
        _ui_style_draw_part(gc, style, kHeaderButtonPart, state, &rest, nullptr, nullptr);
    }
}



void tree_paint_header_window(TreeWindow* w, int attr_pane, uiGC* gc, const uiRect* area) {
    if (w->data == nullptr || area == nullptr || area->width <= 0 || area->height <= 0) {
        return;
    }
    uiGC offscreen{};
    if (_ui_gfx_create_offscreen_gc(gc, area->width, area->height, &offscreen) != 0) {
        return;
    }
    _ui_gfx_set_origin(&offscreen, area->x, area->y);
    // The header view's place in the Tree gives the Tree's top left in this context.
    const uiView* view = attr_pane != 0 ? w->attr_header : w->node_header;
    const uiRect tree_at{area->x - (view != nullptr ? view->x : 0), area->y - (view != nullptr ? view->y : 0), 0, 0};
    if (attr_pane != 0) {
        tree_draw_column_headers(w->component, area, &offscreen, tree_at);
    } else {
        tree_draw_tree_header(w->component, area, &offscreen, tree_at);
    }
    _ui_gfx_copy_area(gc, area->x, area->y, area->width, area->height, &offscreen, area->x, area->y, 0);
    _ui_gfx_destroy_offscreen_gc(&offscreen);
}

void tree_draw_header_cell(DBHandle tree, int state, TreeColumn* c, uiGC* gc, int, const uiRect* cell,
                           const uiRect& tree_at) {
    const int style = StyleOf(tree);
    const int part = c->sort_arrow == 1 ? 38 : (c->sort_arrow == 2 ? 40 : kHeaderButtonPart);
    if (DrwInt(tree, kColumnSelectionPolicy) == 0 && (state == 1 || state == 7)) {
        state = 0;
    }
    uiRect r = *cell;
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    if (_ui_style_has_part(style, part, state) == 0) {
        Background(tree, gc, r, tree_at);
    }
    _ui_style_draw_part(gc, style, part, state, &r, nullptr, nullptr);
    int right = r.x + r.width;
    // The drop-down button at the right end, with its separator before it.
    if (c->child_menu != nullptr) {
        int32_t size[2] = {0, 0};
        _ui_style_get_part_size(style, 43, size);
        const int button = size[0] > 0 ? size[0] : DrwS(16);
        const bool posted = (c->flags & kColumnMenuPosted) != 0;
        int button_state = posted ? 2 : state;
        if (button_state == 7 && _ui_style_has_part(style, 43, 7) == 0) {
            button_state = 1;
        }
        const uiRect box{right - button, r.y, button, r.height};
        if (_ui_style_has_part(style, 42, state) != 0) {
            int32_t separator[2] = {0, 0};
            _ui_style_get_part_size(style, 42, separator);
            const uiRect line{box.x - separator[0], r.y, separator[0], r.height};
            _ui_style_draw_part(gc, style, 42, state, &line, nullptr, nullptr);
            right -= separator[0];
        }
        _ui_style_draw_part(gc, style, 43, button_state, &box, nullptr, nullptr);
        right -= button;
    }
    const DBHandle font = tree_font(tree);
    const int32_t style_colour = _ui_style_get_fg_color(style, part, state);
    const int32_t colour = Real(style_colour) ? style_colour : 36;
    const int margin = DrwS(4);
    // The sort arrow's image beside the title, when it has a size.
    if (c->sort_arrow == 1 || c->sort_arrow == 2) {
        const int arrow_part = c->sort_arrow == 1 ? 39 : 41;
        int32_t size[2] = {0, 0};
        _ui_style_get_part_size(style, arrow_part, size);
        if (size[0] > 0 && size[1] > 0) {
            const uiRect arrow{right - margin - size[0], r.y + (r.height - size[1]) / 2, size[0], size[1]};
            _ui_style_draw_part(gc, style, arrow_part, state, &arrow, nullptr, nullptr);
            right = arrow.x;
        }
    }
    const int text_width = right - r.x - 2 * margin;
    if (c->title == nullptr || c->title[0] == 0 || text_width <= 0) {
        return;
    }
    const std::u16string text = c->title;
    const uiGraphTop* g = tree_data_of(tree) != nullptr ? tree_data_of(tree)->graph : nullptr;
    const uint32_t flags = tree_text_flags(g);
    ui_text_size extent{0, 0};
    if (flags != 0) {
        _ui_richtext_extent(text.c_str(), nullptr, flags, font, &extent);
    } else {
        _ui_text_extent(text.c_str(), int32_t(text.size()), 0, font, &extent);
    }
    const int free = std::max(0, text_width - extent.width);
    const int shift = c->justification == 3 ? free : (c->justification == 2 ? free / 2 : 0);
    const uiRect box{r.x + margin + shift, r.y + (r.height - extent.height) / 2, std::min(text_width, extent.width),
                     extent.height};
    if (flags != 0) {
        DrwCellText(gc, font, flags, colour, text, box);
    } else {
        DrwText(gc, font, colour, text, box.x, box.y, box.width, box.height);
    }
}

void tree_paint_resize_line(TreeWindow* w, int attr_pane, uiGC* gc) {
    const TreeData* data = w->data;
    // A column border is dragged in the attribute window's header, the sash (-1) in the tree's.
    if (data == nullptr || data->header_resize < -1 || (data->header_resize >= 0) != (attr_pane != 0)) {
        return;
    }
    const uiRect line{data->header_resize_to - 1, 0, 2, data->header_row_height};
    _ui_gfx_invert_rect(gc, &line);
}
