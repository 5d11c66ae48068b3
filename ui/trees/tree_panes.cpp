// A Tree's measurements, the sash between the tree pane and the attribute window, which scroll
// bars show, the pane rectangles, the attribute window's horizontal range, the expander box, and the
// row layout of the tree pane.
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/attr.h"
#include "ui/native/text/layout.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/graph_rings.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_native.h"
#include "ui/trees/tree_slots.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace uiattr;

int PanInt(DBHandle tree, int attribute) {
    return _ui_attr_retrieve_int(tree, attribute);
}

DBHandle TreeFont(DBHandle tree) {
    // Read for every row measured, and set seldom: the kept read lasts until the font is set again.
    int32_t stored = 0;
    DBHandle font = _ui_attr_retrieve_int_cached(tree, k_Font, &stored) ? DBHandle(stored) : DB_NULL_HANDLE;
    // Asking for the table makes the font set when nothing has measured text before the Tree.
    if (font == DB_NULL_HANDLE) {
        const UiSystemFontEntry* fonts = _ui_system_font_table();
        if (fonts != nullptr && fonts[0].kind == UI_FONT_DEFAULT) {
            font = fonts[0].font;
        }
    }
    return font;
}

// Enough for the distinct labels of a large branch, and a bound on what one layout holds.
constexpr size_t kLayoutSizesKept = 4096;

uint32_t TextHash(const std::u16string& text) {
    uint32_t h = 2166136261u;
    for (const char16_t c : text) {
        h = (h ^ c) * 16777619u;
    }
    return h;
}

const TreeTextSizes::Entry* KeptSize(const TreeTextSizes& t, const std::u16string& text, uint32_t hash) {
    if (t.count == 0) {
        return nullptr;
    }
    const size_t mask = t.entries.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const TreeTextSizes::Entry& e = t.entries[i];
        if (e.layout != t.layout) {
            return nullptr;
        }
        if (e.hash == hash && e.length == text.size() &&
            std::char_traits<char16_t>::compare(t.texts.data() + e.offset, text.data(), text.size()) == 0) {
            return &e;
        }
    }
}

void PlaceSize(std::vector<TreeTextSizes::Entry>* entries, uint32_t layout, const TreeTextSizes::Entry& e) {
    const size_t mask = entries->size() - 1;
    size_t i = e.hash & mask;
    while ((*entries)[i].layout == layout) {
        i = (i + 1) & mask;
    }
    (*entries)[i] = e;
}

void KeepSize(TreeTextSizes* t, const std::u16string& text, uint32_t hash, int width, int height) {
    if (t->count >= kLayoutSizesKept) {
        return;
    }
    if ((size_t(t->count) + 1) * 2 > t->entries.size()) {
        std::vector<TreeTextSizes::Entry> grown(std::max<size_t>(64, t->entries.size() * 2));
        for (const TreeTextSizes::Entry& e : t->entries) {
            if (e.layout == t->layout) {
                PlaceSize(&grown, t->layout, e);
            }
        }
        t->entries.swap(grown);
    }
    PlaceSize(&t->entries, t->layout,
              {t->layout, hash, uint32_t(t->texts.size()), uint32_t(text.size()), width, height});
    t->texts += text;
    ++t->count;
}

void ForgetSizes(TreeTextSizes* t) {
    t->count = 0;
    t->texts.clear();
    if (++t->layout == 0) {
        std::fill(t->entries.begin(), t->entries.end(), TreeTextSizes::Entry{});
        t->layout = 1;
    }
}

void MeasureWithFont(uiGraphTop* g, uiGraphNode* n, const std::u16string& text, int* width, int* height) {
    TreeData* data = tree_data_of_graph(g);
    const bool in_layout = data != nullptr && data->layout_font_read;
    const DBHandle base = in_layout ? data->layout_font : TreeFont(graph_component(g));
    const DBHandle font = tree_node_font(base, n);
    const uint32_t flags = tree_text_flags(g);
    // Within one layout a text in the layout's own font measures as it did before.
    const bool keep = in_layout && font == base && !text.empty();
    const uint32_t hash = keep ? TextHash(text) : 0;
    if (keep) {
        if (const TreeTextSizes::Entry* kept = KeptSize(data->layout_sizes, text, hash); kept != nullptr) {
            *width = kept->width;
            *height = std::max(kept->height, g->line_height);
            return;
        }
    }
    ui_text_size size{0, 0};
    const int failed = text.empty() ? 1
                       : flags != 0 ? _ui_richtext_extent(text.c_str(), nullptr, flags, font, &size)
                                    : _ui_text_extent(text.c_str(), int32_t(text.size()), 0, font, &size);
    if (keep && failed == 0) {
        KeepSize(&data->layout_sizes, text, hash, size.width, size.height);
    }
    if (failed != 0) {
        size.width = int(text.size()) * g->char_width;
        size.height = g->line_height;
    }
    *width = size.width;
    *height = std::max(size.height, g->line_height);
}

int Percent(int total, int percent) {
    return int(std::lround(double(total) * percent / 100.0));
}

bool Placed(int sash) {
    return sash != kSashUnplaced && sash != kSashFit;
}

} // namespace

void _ui_tree_measure(uiGraphTop* g) {
    const DBHandle tree = graph_component(g);
    if (_ui_sysdep_class_level() != 0 && g->component != nullptr) {
        const DBHandle font = TreeFont(tree);
        if (font != DB_NULL_HANDLE) {
            g->char_width = std::max(1, _ui_font_char_width(font));
            g->line_height = std::max(1, _ui_font_char_height(font));
            g->measure_text = MeasureWithFont;
        }
    }
    int w = graph_scaled(2) + 2 * g->char_width;
    if (g->max_image_width > 0) {
        w += graph_scaled(4) + g->max_image_width;
    }
    g->min_node_width = std::max(w, graph_scaled(20));
    int rh = std::max(g->max_image_height, g->line_height);
    rh += rh & 1;
    g->row_height = std::max(rh, graph_scaled(16));
}

int _ui_tree_has_visible_columns(TreeData* data) {
    if ((data->layout_flags & kTreeAttrWindow) == 0) {
        return 0;
    }
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next) {
        if ((c->flags & (kColumnVisible | kColumnDefault)) == kColumnVisible) {
            return 1;
        }
    }
    return 0;
}

int _ui_tree_has_header(TreeData* data) {
    const TreeColumn* d = _ui_tree_col_default(data);
    if (d != nullptr && d->child_menu != nullptr && d->child_menu[0] != '\0') {
        return 1;
    }
    if (_ui_tree_has_visible_columns(data) != 0) {
        return 1;
    }
    // The tree data is made before it belongs to a component, with its "Default" column.
    return data->component != DB_NULL_HANDLE && (PanInt(data->component, kListType) & 1) != 0 ? 1 : 0;
}

void _ui_tree_pane_rects(DBHandle component, const uiRect* size, uiRect* tree, uiRect* header, uiRect* attr,
                         uiRect* attr_header, TreeData* data) {
    *tree = *header = *attr = *attr_header = uiRect{0, 0, 0, 0};
    const int width = size != nullptr ? size->width : PanInt(component, k_Width);
    const int height = size != nullptr ? size->height : PanInt(component, k_Height);
    if (width <= 0 || height <= 0 || data->graph == nullptr) {
        return;
    }
    const uiGraphTop* g = data->graph;
    const int left = PanInt(component, k_LeftDecorDim);
    const int top = PanInt(component, k_TopDecorDim);
    const int header_height = _ui_tree_has_header(data) != 0 ? g->header_height : 0;
    tree->x = left + (data->v_scroll_side == 0 ? g->vbar_width : 0);
    tree->y = top + header_height;
    tree->width = std::max(0, g->window_width - g->vbar_width);
    tree->height = std::max(0, g->window_height - g->hbar_height);
    if (header_height > 0) {
        *header = uiRect{left, top, data->tree_width, header_height};
    }
    if (_ui_tree_has_visible_columns(data) != 0) {
        const int sash = data->sash_position;
        const int right = PanInt(component, k_RightDecorDim);
        *attr_header = uiRect{sash, top, std::max(0, width - sash - right), header_height};
        *attr = uiRect{sash, top + header_height, std::max(0, data->pane_width - g->attr_vbar_width),
                       std::max(0, g->window_height - g->attr_hbar_height)};
    }
}

void _ui_tree_get_scrollbar_size(uiGraphTop* g, int* vbar, int* hbar, int* attr_vbar, int* attr_hbar) {
    TreeData* data = tree_data_of_graph(g);
    if (data == nullptr) {
        *vbar = g->vbar_width;
        *hbar = g->hbar_height;
        *attr_vbar = g->attr_vbar_width;
        *attr_hbar = g->attr_hbar_height;
        return;
    }
    const DBHandle tree = data->component;
    const int v = tree_scroll_bar_thickness(tree, kTreeVsb);
    const int h = tree_scroll_bar_thickness(tree, kTreeHsb);
    const bool columns = _ui_tree_has_visible_columns(data) != 0;
    const int ah = columns ? tree_scroll_bar_thickness(tree, kTreeAttribHsb) : 0;
    if (v < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to retrieve vscroll width", "_ui_tree_get_scrollbar_size");
    }
    if (h < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to retrieve hscroll height", "_ui_tree_get_scrollbar_size");
    }
    if (ah < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to retrieve aw_hscroll height", "_ui_tree_get_scrollbar_size");
    }
    int tv = 0, th = 0, av = 0, aa = 0;
    if (columns) {
        (data->v_scroll_side == 1 ? av : tv) = data->v_scroll_side == 2 ? 0 : std::max(0, v);
        if (data->h_scroll_mode != 2) {
            th = std::max(0, h);
            aa = std::max(0, ah);
        }
    } else {
        tv = data->v_scroll_side == 2 ? 0 : std::max(0, v);
        th = data->h_scroll_mode == 2 ? 0 : std::max(0, h);
    }
    if (PanInt(tree, kScrollBarsWhenNeeded) != 0) {
        const int height = g->window_height;
        const int bar_h = th, bar_v = tv, bar_ah = aa, bar_av = av;
        th = data->tree_width < g->extent_width ? bar_h : 0;
        tv = height - th < g->extent_height ? bar_v : 0;
        th = data->tree_width - tv < g->extent_width ? bar_h : 0;
        if (columns) {
            aa = (data->pane_width < data->columns_width || th > 0) ? bar_ah : 0;
            av = height - aa < g->extent_height ? bar_av : 0;
            aa = (data->pane_width - av < data->columns_width || th > 0) ? bar_ah : 0;
            if (th > 0 || aa > 0) {
                th = bar_h;
                aa = bar_ah;
            }
        }
    }
    *vbar = tv;
    *hbar = th;
    *attr_vbar = av;
    *attr_hbar = aa;
}

int _ui_tree_layout_sash(TreeData* data, int left, int width) {
    uiGraphTop* g = data->graph;
    const DBHandle tree = data->component;
    const int decor = PanInt(tree, k_LeftDecorDim);
    if (_ui_tree_has_visible_columns(data) == 0) {
        data->sash_percent = 100;
        data->sash_position = width - left;
        data->tree_width = data->sash_position - decor;
        data->pane_width = 0;
        if (g != nullptr) {
            g->window_width = data->tree_width;
            _ui_graph_update_scrolling(g, 1);
        }
        return data->sash_position;
    }
    const int sash = data->sash_position;
    const int previous_right = Placed(sash) ? sash + left + data->pane_width : 0;
    const bool unchanged = Placed(sash) && previous_right == width;
    const int span = width - left;
    int low = Percent(span, 5);
    int high = Percent(span, 95);
    const int vbar = tree_scroll_bar_thickness(tree, kTreeVsb);
    if (data->v_scroll_side == 0 || data->v_scroll_side == 2) {
        low = std::max(low, std::max(0, vbar) + decor);
    } else {
        high = std::min(high, width - std::max(0, vbar) - left);
    }
    // A placed sash that would leave the band goes back to its share of the width.
    auto fits = [&](int at) { return at >= low && at <= high; };
    const int gravity = PanInt(tree, kGravity);
    int position = 0;
    if (gravity == 3 || gravity == 6 || gravity == 9) {
        if (sash == kSashFit) {
            position = width - (g != nullptr ? g->attr_vbar_width : 0) - data->columns_width - left;
            data->sash_percent = std::max(data->sash_percent, span > 0 ? position * 100 / span : 0);
        } else if (Placed(sash) && (unchanged || fits(sash + (width - previous_right)))) {
            position = sash + (width - previous_right);
        } else {
            position = Percent(width, data->sash_percent);
        }
    } else if (gravity == 2 || gravity == 5 || gravity == 8) {
        position = Percent(width, data->sash_percent);
    } else {
        if (sash == kSashFit) {
            position = (g != nullptr ? g->vbar_width + g->extent_width : 0) + decor;
            data->sash_percent = std::min(data->sash_percent, span > 0 ? position * 100 / span : 0);
        } else if (Placed(sash) && (unchanged || fits(sash))) {
            position = sash;
        } else {
            position = Percent(width, data->sash_percent);
        }
    }
    position = std::clamp(position, low, std::max(low, high));
    data->sash_position = position;
    data->tree_width = position - decor;
    data->pane_width = width - position - left;
    if (g != nullptr) {
        g->window_width = data->tree_width;
        _ui_graph_update_scrolling(g, 1);
    }
    return position;
}

int _ui_tree_layout_attr_window(TreeData* data, int recompute) {
    uiGraphTop* g = data->graph;
    if (data->attr_layout_running != 0 || g == nullptr) {
        return 1;
    }
    ++data->attr_layout_running;
    if (recompute != 0) {
        _ui_graph_refresh_bar_sizes(g);
    }
    const int room = data->pane_width - g->attr_vbar_width;
    const int before = data->h_offset;
    if (data->columns_width > room) {
        data->h_max = data->columns_width + g->attr_vbar_width - data->pane_width;
        // A pane grown by less than the offset keeps the columns' right edge where it was.
        const int d = room - data->h_prev_width;
        if (d > 0 && d < data->h_offset) {
            data->h_offset -= d;
        }
        data->h_offset = std::clamp(data->h_offset, 0, std::max(0, data->h_max));
    } else {
        data->h_offset = data->h_max = 0;
    }
    // The driver follows the width change and any change of the offset, also one that only the
    // clamping made: the columns would stay drawn at the old offset.
    const int grown = room - data->h_prev_width;
    data->h_prev_width = room;
    if (grown != 0) {
        tree_sysdep()->scroll_attr_window(data, 11, grown);
    }
    if (data->h_offset != before) {
        tree_sysdep()->scroll_attr_window(data, 11, before - data->h_offset);
    }
    tree_update_scroll_bar(g, kTreeAttribHsb);
    tree_place_all_cell_components(g);
    --data->attr_layout_running;
    return 1;
}

void _ui_tree_expander_rect(uiGraphTop* g, uiGraphNode* n, int* x, int* y, int* width, int* height) {
    if (n == nullptr) {
        *x = *y = *width = *height = -1;
        return;
    }
    // The style's expander part gives the size; a style without one gets the classic 9-pixel box,
    // which is also what the drawing falls back to.
    int32_t part[2] = {0, 0};
    if (g->component != nullptr) {
        _ui_style_get_part_size(_ui_attr_retrieve_int(graph_component(g), k_StyleID), 175, part);
    }
    const int classic = graph_scaled(9);
    const int box_width = part[0] > 0 ? part[0] : classic;
    const int box_height = part[1] > 0 ? part[1] : classic;
    const uiGraphNode* p = _ui_tree_first_parent(n);
    const int mid = n->y + n->height / 2 - g->y_offset;
    *height = box_height + 1;
    *width = box_width;
    if (p != nullptr && p->x != -1) {
        const int junction = p->x + graph_scaled(8) - g->x_offset;
        *x = junction - box_width / 2;
    } else {
        *x = n->x - g->x_offset - graph_scaled(16);
        *width = box_width + graph_scaled(2);
    }
    *y = mid - *height / 2;
}

namespace {

// A link the walk queues that its flush draws nothing for: one with an end not shown, which the
// flush only takes off the queue, or one below the window, whose drawing the link style refuses as
// off screen. For that the parent is placed already and every child lies below the parent's top,
// and no point of any of the Tree's link styles lies higher above that top than `reach`; the flush
// then only marks it drawn. Both are done here instead of queueing the link; one queued already
// leaves the queue, where its place among the links that draw does not matter.
bool LinkSettledInWalk(uiGraphTop* g, uiGraphNode* n, uiGraphNode* from, uiGraphLink* l) {
    if (graph_walks_queue_everything) {
        return false;
    }
    uiGraphNode* p = l->parent;
    uiGraphNode* c = l->child;
    const bool drawn =
        (l->flags & kLinkShown) != 0 && (p->flags & kNodeVisible) != 0 && (c->flags & kNodeVisible) != 0;
    if (drawn) {
        const uiGraphLinkRedrawFn fn = g->link_redraw_fn;
        if ((fn != _ui_tree_link_redraw && fn != _ui_tree_boxlink_redraw && fn != _ui_tree_link_arrow_redraw &&
             fn != _ui_tree_95link_redraw) ||
            p == c) {
            return false;
        }
        if (p == n) {
            // To a child the walk places below the node later.
            if ((n->flags & kNodeExpanded) == 0 || !graph_one_parent_link(c, l)) {
                return false;
            }
        } else if (c != n || p != from) {
            return false;
        }
        // A parent not placed where the flush reads it gives the link style's message there.
        if ((p->flags & (kNodeHiddenRow | kNodeExpanded)) != kNodeExpanded || p->x == -1 || p->y == -1 ||
            p->new_y == -1) {
            return false;
        }
        const int reach = graph_scaled(4) + g->line_height + 1;
        if (p->new_y - g->y_offset - reach <= g->window_height + 3) {
            return false;
        }
    }
    if ((l->flags & kLinkQueued) != 0) {
        graph_leave_link_redraw_queue(g, l);
    }
    if (drawn) {
        l->flags |= kLinkDrawn;
    }
    return true;
}

} // namespace

namespace {

struct RowStep {
    uiGraphNode* node;
    int x;
    uiGraphNode* from; // the parent that put it there
    uiGraphLink* via;  // the link from it (null for the walk's first row)
    size_t depth = 0;  // below the walk's first row
};

// The links of the node's ring, for a node reached by `via` as the step says.
template <typename Each>
void EachRingLink(const RowStep& step, Each each) {
    uiGraphNode* n = step.node;
    if (graph_only_parent_link(n, step.via)) {
        each(step.via);
        return;
    }
    for (uiGraphLink* l = n->ring.parent_next; l != graph_ring(n) && l != nullptr;
         l = l->parent == n ? l->parent_next : l->child_next) {
        each(l);
    }
}

// Whether the node has a child link, as `n->ring.child_count > 0` answers.
bool HasChildren(const RowStep& step) {
    return !graph_only_parent_link(step.node, step.via) && step.node->ring.child_count > 0;
}

// One shown row of the layout walk: placed at *y, measured when its size is not known, and with its
// links settled or queued when it moved. With `deferred`, a moved row not on the node redraw queue
// that would go there is kept for the caller to queue after the walk. The x its children go at.
int PlaceRow(TreeData* data, uiGraphTop* g, const RowStep& step, int* y, bool touches_children,
             std::vector<uiGraphNode*>* deferred) {
    uiGraphNode* n = step.node;
    const bool hidden = (n->flags & kNodeHiddenRow) != 0;
    const bool moved = (n->new_x != step.x || n->new_y != *y) && !hidden;
    ++data->rows_placed;
    if (n == data->root ? n->ring.parent_count != 0 || step.via != nullptr
                        : hidden || !graph_one_parent_link(n, step.via)) {
        data->rows_one_tree = false;
    }
    n->new_x = step.x;
    n->new_y = *y;
    if (n->height < 0 || (n->flags & kNodeChanged) != 0 || n->measured_width <= 0) {
        _ui_graph_measure_node(g, n, &n->measured_width, nullptr);
        n->width = n->measured_width;
        // The width is taken already: the redraw must not measure the row a second time.
        n->flags &= ~(kNodeChanged | kNodeSizePending);
    }
    if (moved) {
        // Out of the window the node and the links the flush would refuse are done here, while
        // their lines are in the cache; the rest go on the queues in the same order as ever.
        if (graph_may_commit_in_walk(g, n)) {
            graph_commit_in_walk(g, n);
        } else if (deferred != nullptr && (n->flags & kNodeQueued) == 0) {
            deferred->push_back(n);
        } else {
            graph_push_node_redraw(g, n);
        }
        EachRingLink(step, [&](uiGraphLink* l) {
            if (!LinkSettledInWalk(g, n, step.from, l)) {
                graph_push_link_redraw(g, l);
            }
        });
    }
    if (hidden) {
        return step.x + (touches_children ? data->expander_width : 0);
    }
    const int indent = data->child_indent >= 0 ? data->child_indent : tree_auto_indent(g, n) + graph_scaled(4);
    *y += n->height;
    return step.x + indent + data->expander_width;
}

} // namespace

int tree_auto_indent(uiGraphTop* g, uiGraphNode* n) {
    const auto measured = [g](uiGraphNode* m) {
        if (m->measured_width <= 0) {
            _ui_graph_measure_node(g, m, &m->measured_width, nullptr);
        }
        return m->measured_width;
    };
    const uiGraphLink* up = _ui_graph_parent_link(n);
    if (up == nullptr || up->parent == nullptr) {
        return measured(n);
    }
    // The siblings are measured once a walk: every later sibling asks for the same width.
    TreeData* data = tree_data_of_graph(g);
    if (data != nullptr && data->auto_indent_parent == up->parent) {
        return std::max(data->auto_indent, measured(n));
    }
    int widest = 0;
    for (uiGraphNode* c = _ui_graph_first_child(up->parent); c != nullptr; c = _ui_graph_next_sibling(c)) {
        widest = std::max(widest, measured(c));
    }
    if (data != nullptr) {
        data->auto_indent_parent = up->parent;
        data->auto_indent = widest;
    }
    return widest;
}

int tree_place_node(TreeData* data, uiGraphNode* root, int x, int* y) {
    // Display order with an explicit stack: a deep tree must not exhaust the call stack.
    uiGraphTop* g = data->graph;
    std::vector<RowStep> stack{{root, x, nullptr, nullptr}};
    const bool touches_children = g->expander_at != nullptr;
    int first_child_x = x;
    TreeWalkPath path;
    while (!stack.empty()) {
        const RowStep step = stack.back();
        stack.pop_back();
        uiGraphNode* n = step.node;
        graph_prefetch(n, kGraphPrefetchAhead, !graph_only_parent_link(n, step.via));
        if ((n->flags & kNodeVisible) == 0) {
            continue;
        }
        path.Enter(n, step.depth);
        const int child_x = PlaceRow(data, g, step, y, touches_children, nullptr);
        if (n == root) {
            first_child_x = child_x;
        }
        if ((n->flags & kNodeExpanded) != 0 && HasChildren(step)) {
            graph_prefetch_children(n);
            const size_t mark = stack.size();
            for (uiGraphLink* l = graph_first_child_link_of(n, step.via); l != nullptr;) {
                uiGraphNode* c = l->child;
                uiGraphLink* via = graph_ring_hint(l);
                // A link back to a row above on the way down would lead round a loop.
                if (!TreeWalkPath::On(c)) {
                    stack.push_back({c, child_x, n, via, path.below()});
                }
                l = graph_next_sibling_link(c, via);
            }
            std::reverse(stack.begin() + long(mark), stack.end());
        }
    }
    return first_child_x;
}

namespace {

// Expanding every level under the root, and placing the rows, in one walk over the nodes in the
// expansion's order, of which the rows' display order is a part. Each node is expanded (its
// children shown) before it is placed, and placing a row reads only what its own expansion and those
// before it set; rows that would join the node redraw queue join it after the walk, after those the
// expansion queued. From a child with more or fewer than one parent, or the node itself, on, the
// walk only expands, and a placing walk follows over what is left: a row then placed once stands.
void ExpandAndPlaceRows(TreeData* data, uiGraphTop* g, int x, int* y) {
    struct Step {
        RowStep row;
        bool placed; // the placing walk would reach it
    };
    std::vector<Step> stack{{{data->root, x, nullptr, nullptr}, true}};
    std::vector<uiGraphNode*> deferred;
    std::vector<TreeWalkStep> children;
    const bool touches_children = g->expander_at != nullptr;
    bool placing = true;
    {
        TreeWalkPath path;
        while (!stack.empty()) {
            const Step step = stack.back();
            stack.pop_back();
            uiGraphNode* n = step.row.node;
            path.Enter(n, step.row.depth);
            graph_prefetch(n, kGraphPrefetchAhead, !graph_only_parent_link(n, step.row.via));
            // The expansion runs held, as from its own hold: what it asks of the relayout is marked on the
            // one running.
            ++g->hold_count;
            children.clear();
            tree_expand_one_via(n, 1, step.row.via, &children);
            --g->hold_count;
            int child_x = step.row.x;
            bool children_placed = false;
            if (placing && step.placed && (n->flags & kNodeVisible) != 0) {
                child_x = PlaceRow(data, g, step.row, y, touches_children, &deferred);
                children_placed = (n->flags & kNodeExpanded) != 0 && HasChildren(step.row);
            }
            const size_t mark = stack.size();
            // The children the expansion showed, in child order.
            for (const TreeWalkStep& k : children) {
                uiGraphNode* c = k.node;
                if (!graph_one_parent_link(c, k.via) || c == n) {
                    placing = false;
                }
                // A child on the way down from the root is shown, not walked round the loop again.
                if (!TreeWalkPath::On(c)) {
                    stack.push_back({{c, child_x, n, k.via, path.below()}, children_placed});
                }
            }
            std::reverse(stack.begin() + long(mark), stack.end());
        }
    }
    for (uiGraphNode* n : deferred) {
        graph_push_node_redraw(g, n);
    }
    if (!placing) {
        *y = 0;
        data->rows_placed = 0;
        data->rows_one_tree = true;
        ++data->rows_walks;
        tree_place_node(data, data->root, x, y);
    }
}

} // namespace

bool tree_expands_in_layout(TreeData* data, uiGraphNode* n) {
    const uiGraphTop* g = data->graph;
    return !graph_walks_queue_everything && n != nullptr && n == data->root && !graph_held(g) &&
           g->layout == _ui_tree_layout_rows && tree_data_of_graph(g) == data &&
           (n->flags & (kNodeVisible | kNodeExpanded)) == kNodeVisible;
}

namespace {

TreeData::PlacedRows RowsPlacedBy(const TreeData* data, const uiGraphTop* g, int x) {
    TreeData::PlacedRows by;
    by.known = true;
    by.root = data->root;
    by.x = x;
    by.child_indent = data->child_indent;
    by.expander_width = data->expander_width;
    by.row_height = g->row_height;
    by.min_node_width = g->min_node_width;
    by.char_width = g->char_width;
    by.line_height = g->line_height;
    by.expanders = g->expander_at != nullptr;
    by.measure = g->measure_text;
    return by;
}

} // namespace

bool tree_rows_placed_and_settled(TreeData* data) {
    const uiGraphTop* g = data->graph;
    return !graph_walks_queue_everything && data->placed_rows.known && !graph_held(g) &&
           (g->flags & kGraphRelayoutPending) == 0 && g->node_redraw == nullptr && g->link_redraw == nullptr;
}

void tree_rows_stand_through_realize(TreeData* data, bool stand) {
    // What the realize queued it wants drawn or measured: then the walk places the rows as ever.
    const uiGraphTop* g = data->graph;
    data->rows_stand = stand && g->node_redraw == nullptr && g->link_redraw == nullptr;
}

int _ui_tree_layout_rows(uiGraphTop* g) {
    TreeData* data = tree_data_of_graph(g);
    if (data == nullptr || data->root == nullptr) {
        return 0;
    }
    int x = graph_scaled(3);
    if (PanInt(data->component, kTreeColorStrip) != 0) {
        x += graph_scaled(16);
    }
    // A realize over rows laid out already and left alone since: over the same settings the walk
    // would move and measure no row, only read every one of them again.
    const TreeData::PlacedRows by = RowsPlacedBy(data, g, x);
    const bool rows_stand = data->rows_stand && by == data->placed_rows;
    data->rows_stand = false;
    int y = 0;
    // Nothing a row's measure does sets the Tree's font: one read serves every row placed.
    struct FontForRows {
        TreeData* data;
        FontForRows(TreeData* d, DBHandle tree) : data(d) {
            data->layout_font = TreeFont(tree);
            data->layout_font_read = true;
        }
        ~FontForRows() {
            data->layout_font_read = false;
            ForgetSizes(&data->layout_sizes);
        }
        FontForRows(const FontForRows&) = delete;
        FontForRows& operator=(const FontForRows&) = delete;
    } font_for_rows(data, graph_component(g));
    data->auto_indent_parent = nullptr;
    if (data->expand_in_layout || !rows_stand) {
        data->rows_placed = 0;
        data->rows_one_tree = true;
        ++data->rows_walks;
    }
    if (data->expand_in_layout) {
        data->expand_in_layout = false;
        data->placed_rows.known = false;
        ExpandAndPlaceRows(data, g, x, &y);
        data->placed_rows = by;
    } else if (!rows_stand) {
        data->placed_rows.known = false;
        tree_place_node(data, data->root, x, &y);
        data->placed_rows = by;
    }
    if (data->only_root_shown) {
        // The extents a walk over every node would find are the root's own: the relayout takes them.
        data->only_root_shown = false;
        const uiGraphNode* r = data->root;
        const bool placed = (r->flags & kNodeVisible) != 0 && r->new_x != -1;
        g->layout_extent_width = placed ? std::max(0, r->new_x + r->width + graph_scaled(3)) : 0;
        g->layout_extent_height = placed ? std::max(0, r->new_y + r->height) : 0;
        g->layout_extent_known = true;
    }
    return 0;
}

int _ui_tree_request_resize(DBHandle component) {
    if (_ui_krn_is_managed(component) == 1) {
        tree_refresh_size(component);
    }
    if (_ui_krn_is_realized(component) != 1) {
        return 0;
    }
    return _ui_krn_child_resize(component, nullptr);
}

int tree_remeasure_node(uiGraphTop* g, uiGraphNode* n) {
    n->measured_width = 0;
    g->node_changed(n);
    if ((n->flags & kNodeVisible) != 0 && (n->flags & kNodeQueued) == 0) {
        graph_push_node_redraw(g, n);
    }
    return 1;
}

TreeColumn* tree_column_at_width(TreeData* data, int width) {
    int sum = 0;
    for (TreeColumn* c = data->columns.next; c != &data->columns; c = c->next) {
        if ((c->flags & (kColumnVisible | kColumnDefault)) != kColumnVisible) {
            continue;
        }
        sum += c->width_pixels;
        if (sum >= width) {
            return c;
        }
    }
    return nullptr;
}

uiGraphNode* tree_top_node_from(uiGraphTop* g, uiGraphNode* n) {
    // Level by level, the last shown child that starts above the view's top.
    for (;;) {
        uiGraphNode* pick = nullptr;
        for (uiGraphNode* c = _ui_graph_last_child(n); c != nullptr; c = _ui_graph_prev_sibling(c)) {
            if ((c->flags & kNodeVisible) != 0 && c->y != -1 && c->y < g->y_offset) {
                pick = c;
                break;
            }
        }
        if (pick == nullptr || (n->flags & kNodeExpanded) == 0) {
            return n;
        }
        n = pick;
    }
}

uiGraphNode* tree_first_visible_node(uiGraphTop* g) {
    TreeData* data = tree_data_of_graph(g);
    if (data == nullptr || data->root == nullptr) {
        return nullptr;
    }
    uiGraphNode* n = tree_top_node_from(g, data->root);
    if (n == data->root && (n->y == -1 || n->y >= g->y_offset) && (n->flags & kNodeHiddenRow) == 0) {
        return n;
    }
    uiGraphNode* next = _ui_graph_next_node(n);
    return next != nullptr ? next : n;
}

int tree_area_redraw_node(uiGraphTop* g, uiGraphNode* node, const int area[4]) {
    const int y1 = area[1], y2 = area[3];
    // Depth first in display order, with an explicit stack: a deep tree must not exhaust the call stack.
    std::vector<uiGraphNode*> pending{node};
    std::vector<uiGraphNode*> children;
    // Each row of the display is one node reached by one link: more visits than that are a loop.
    size_t visits = size_t(g->active_node_count) + size_t(g->active_link_count) + 1;
    while (!pending.empty() && visits-- > 0) {
        uiGraphNode* n = pending.back();
        pending.pop_back();
        if ((n->flags & kNodeVisible) == 0) {
            continue;
        }
        uiGraphLink* l = _ui_graph_parent_link(n);
        if (n->y != -1 && n->y >= y2) {
            if (l != nullptr && g->link_in_area(g, l, area[0], y1, area[2], y2) != 0) {
                _ui_graph_draw_link(g, l);
            }
            return 0;
        }
        // A row not placed (a hidden root) draws nothing; its children are walked all the same.
        const bool hit = n->y != -1 && n->y + n->height > y1;
        if (hit) {
            if (l != nullptr) {
                _ui_graph_draw_link(g, l);
            }
            _ui_graph_draw_node(g, n);
        }
        if ((n->flags & kNodeExpanded) == 0) {
            continue;
        }
        // From the first child when the node shows in the area, else from the child just above its
        // top: the children before that one, and theirs, lie above the area. A row is below its
        // parent's, so a link back up a loop is not followed.
        children.clear();
        for (uiGraphNode* c = _ui_graph_last_child(n); c != nullptr; c = _ui_graph_prev_sibling(c)) {
            if (c->y != -1 && n->y != -1 && c->y <= n->y) {
                continue;
            }
            children.push_back(c);
            if (!hit && c->y != -1 && c->y <= y1) {
                break;
            }
        }
        pending.insert(pending.end(), children.begin(), children.end());
    }
    return 1;
}

int tree_area_redraw(uiGraphTop* g, int x1, int y1, int x2, int y2) {
    TreeData* data = tree_data_of_graph(g);
    if (data == nullptr || data->root == nullptr) {
        return 1;
    }
    const int area[4] = {x1, y1, x2, y2};
    return tree_area_redraw_node(g, data->root, area);
}
