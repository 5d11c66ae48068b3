// Creation from the Tree's settings, measuring, drawing and the redraw queues, batch holds, layout,
// the current node, extents and scrolling.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/text/layout.h"
#include "ui/trees/graph.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/graph_rings.h"
#include "ui/trees/graph_sysdep.h"

#include <algorithm>
#include <string>

namespace {

int no_link_redraw(uiGraphTop*, uiGraphLink*, int) {
    return 1;
}

void level0_text(uiGraphTop* g, uiGraphNode*, const std::u16string& text, int* width, int* height) {
    // Markup takes no room: a rich or HTML label counts the characters it shows.
    size_t count = text.size();
    const int rich = g->settings.rich_text;
    char16_t* plain = nullptr;
    if ((rich == 1 || rich == 2) &&
        _ui_richtext_plain_text(text.c_str(), nullptr, rich == 1 ? UI_RICH_RTF : UI_RICH_HTML, &plain) == 0 &&
        plain != nullptr) {
        count = std::char_traits<char16_t>::length(plain);
    }
    freemem(plain);
    *width = static_cast<int>(count) * g->char_width;
    *height = g->line_height;
}

// The line the default link redraw draws from a parent at (px, py) to a child at (cx, cy) of the
// sizes given, the window's offset not taken off: from the side of one facing the other, or false
// where the two overlap.
inline bool default_link_line(int px, int py, int pw, int ph, int cx, int cy, int cw, int ch, int line[4]) {
    if (px + pw < cx) {
        line[0] = px + pw, line[1] = py + ph / 2, line[2] = cx, line[3] = cy + ch / 2;
    } else if (cx + cw < px) {
        line[0] = cx + cw, line[1] = cy + ch / 2, line[2] = px, line[3] = py + ph / 2;
    } else if (py + ph < cy) {
        line[0] = px + pw / 2, line[1] = py + ph, line[2] = cx + cw / 2, line[3] = cy;
    } else if (cy + ch < py) {
        line[0] = cx + cw / 2, line[1] = cy + ch, line[2] = px + pw / 2, line[3] = py;
    } else {
        return false;
    }
    return true;
}

bool placed(const uiGraphNode* n) {
    return n->x != -1 && n->y != -1;
}

// Neither in the window nor in the row band with the node at (x, y): the node erase and the node
// redraw then make no drawing call. Above or below the band this is plain; else the tests the erase
// and the redraw make decide, with the node put there for them.
bool outside_window_at(uiGraphTop* g, uiGraphNode* n, int x, int y) {
    const int bottom = g->y_offset + std::max(g->window_height, g->window_height - g->hbar_height);
    if (y + n->height <= g->y_offset || y >= bottom) {
        return true;
    }
    const int was_x = n->x, was_y = n->y;
    n->x = x;
    n->y = y;
    const bool outside = _ui_graph_node_is_visible(g, n) == 0 &&
                         ((g->flags & kGraphRows) == 0 ||
                          _ui_graph_node_in_rect(g, n, g->x_offset, g->y_offset, g->x_offset + g->window_width,
                                                 g->y_offset + g->window_height) == 0);
    n->x = was_x;
    n->y = was_y;
    return outside;
}

} // namespace

bool graph_walks_queue_everything = false;

bool graph_may_commit_in_walk(uiGraphTop* g, uiGraphNode* n) {
    // A size still to be measured or a hidden row takes the queue's own path.
    if (graph_walks_queue_everything || g->node_redraw_fn != _ui_graph_default_node_redraw ||
        (n->flags & (kNodeVisible | kNodeHiddenRow | kNodeChanged | kNodeSizePending)) != kNodeVisible ||
        (n->x == n->new_x && n->y == n->new_y)) {
        return false;
    }
    if (placed(n) && !outside_window_at(g, n, n->x, n->y)) {
        return false;
    }
    return outside_window_at(g, n, n->new_x, n->new_y);
}

void graph_commit_in_walk(uiGraphTop* g, uiGraphNode* n) {
    if ((n->flags & kNodeQueued) != 0) {
        graph_leave_node_redraw_queue(g, n);
        n->flags &= ~kNodeQueued;
    }
    // What the move commit's erase does out of the window: test whether the extents shrink.
    if (placed(n) &&
        (n->x + n->width + graph_scaled(3) >= g->extent_width || n->y + n->height >= g->extent_height)) {
        _ui_graph_compute_extents(g, n);
    }
    n->x = n->new_x;
    n->y = n->new_y;
    // What the queue's redraw does for a node with its size taken, where it goes and out of the
    // window: grow the extents. That waits for the queue's turn, so that the moves still to be
    // committed test the extents as they were.
    if (placed(n)) {
        g->walk_extent_width = std::max(g->walk_extent_width, n->x + n->width + graph_scaled(3));
        g->walk_extent_height = std::max(g->walk_extent_height, n->y + n->height);
    }
}

void graph_push_node_redraw(uiGraphTop* g, uiGraphNode* n) {
    if ((n->flags & kNodeQueued) != 0) {
        return;
    }
    n->flags |= kNodeQueued;
    n->redraw_prev = nullptr;
    n->redraw_next = g->node_redraw;
    if (g->node_redraw != nullptr) {
        g->node_redraw->redraw_prev = n;
    }
    g->node_redraw = n;
    ++g->node_redraw_count;
}

void graph_leave_node_redraw_queue(uiGraphTop* g, uiGraphNode* n) {
    if (n->redraw_prev != nullptr) {
        n->redraw_prev->redraw_next = n->redraw_next;
    } else {
        g->node_redraw = n->redraw_next;
    }
    if (n->redraw_next != nullptr) {
        n->redraw_next->redraw_prev = n->redraw_prev;
    }
    n->redraw_next = n->redraw_prev = nullptr;
    --g->node_redraw_count;
}

void graph_leave_link_redraw_queue(uiGraphTop* g, uiGraphLink* l) {
    graph_unqueue_link(g, l);
    l->flags &= ~kLinkQueued;
}

void graph_push_link_redraw(uiGraphTop* g, uiGraphLink* l) {
    if ((l->flags & kLinkQueued) != 0) {
        return;
    }
    l->flags |= kLinkQueued;
    l->redraw_prev = nullptr;
    l->redraw_next = g->link_redraw;
    if (g->link_redraw != nullptr) {
        g->link_redraw->redraw_prev = l;
    }
    g->link_redraw = l;
    ++g->link_redraw_count;
}

uiGraphTop* _ui_graph_create(void* component, const uiGraphSettings& s) {
    uiGraphTop* g = _ui_graph_alloc_top(s.initial_node_num);
    if (g == nullptr) {
        _ui_msg_error(4, "_uiGraphCreate: Failed to allocate uiGraphTop structure");
        return nullptr;
    }
    g->component = component;
    g->settings = s;
    g->default_style = s.style_id;
    g->link_style = s.link_style;
    _ui_graph_set_default_link_redraw(g);
    g->node_block_increment = s.inc_node_num;
    _ui_graph_set_selpol(g, s.selection_policy);
    g->check_boxes = (s.list_type & 2) != 0 ? 1 : 0;
    if (g->check_boxes != 0) {
        g->check_width = s.check_image_width;
        g->check_height = s.check_image_height;
    }
    _ui_graph_set_childorder(g, s.child_order);
    if (s.indicate_children != 0) {
        g->flags |= kGraphIndicateChildren;
    }
    g->max_image_height = g->check_height;
    return g;
}

void* _uiGraphRealize(void* parent, void* component, uiGraphTop* g) {
    if (ui_graph_sysdep()->create(parent, component, &g->native_window) == -1) {
        _ui_msg_error(4, "_uiGraphCreate: sysdep_GraphCreate FAILED");
        return nullptr;
    }
    if (g->measure_text == nullptr) {
        g->measure_text = level0_text;
    }
    _ui_tree_measure(g);
    return g->native_window;
}

int _uiGraphUnrealize(uiGraphTop* g) {
    if (g->native_window == nullptr) {
        return 0;
    }
    g->native_window = nullptr;
    const int r = ui_graph_sysdep()->destroy(g->component);
    g->window_width = g->window_height = g->vbar_width = g->hbar_height = 0;
    g->x_offset = g->y_offset = 0;
    return r;
}

void _ui_graph_measure_node(uiGraphTop* g, uiGraphNode* n, int* width, int* height) {
    const bool text =
        width != nullptr ||
        (g->row_height > 0 && ((n->flags & kNodeOwnHeight) != 0 || g->settings.fixed_height == 0));
    int tw = 0, th = 0;
    if (text) {
        if (g->measure_text == nullptr) {
            g->measure_text = level0_text;
        }
        _ui_graph_get_node_label(g, n, &g->measure_label);
        g->measure_text(g, n, g->measure_label, &tw, &th);
    }
    // The node's own image, when it has one and the Tree keeps an image column.
    int image_width = 0, image_height = 0;
    const uiImage image = n->detail()->extra().image;
    if (image != kNoImage && (g->max_image_width > 0 || text)) {
        graph_image_size(image, &image_width, &image_height);
    }
    if (width != nullptr) {
        int w = tw;
        if (g->max_image_width > 0 && image != kNoImage) {
            w += graph_scaled(4) + std::max(image_width, g->max_image_width);
        } else if (g->max_image_width > 0 && n->detail()->type != nullptr && n->detail()->type->image_name != nullptr &&
                   n->detail()->type->second_image_name != nullptr) {
            w += graph_scaled(4) + g->max_image_width;
        }
        w += graph_scaled(2);
        if (g->check_boxes != 0 && (n->flags & kNodeCheckVisible) != 0) {
            w += graph_scaled(4) + g->check_width;
        }
        *width = w;
    }
    int h = g->row_height;
    if (text) {
        n->detail()->text_height = th;
        const int content = std::max({image_height, g->max_image_height, th, g->line_height});
        h = content + graph_node_height_margins(g, n);
        h += h & 1;
        h = std::max(h, g->row_height);
    } else {
        n->detail()->text_height = 0;
    }
    n->height = h;
    if (height != nullptr) {
        *height = h;
    }
}

int _ui_graph_node_height(uiGraphTop* g, uiGraphNode* n) {
    if ((n->flags & (kNodeChanged | kNodeSizePending)) != 0) {
        _ui_graph_measure_node(g, n, &n->measured_width, nullptr);
        if ((n->flags & kNodeSizePending) != 0) {
            n->width = n->measured_width;
            n->flags &= ~kNodeSizePending;
        }
    }
    return n->height;
}

void _ui_graph_draw_node(uiGraphTop* g, uiGraphNode* n) {
    if ((n->flags & kNodeVisible) == 0 || (n->flags & kNodeHiddenRow) != 0) {
        return;
    }
    if (graph_held(g)) {
        graph_push_node_redraw(g, n);
        return;
    }
    if ((n->flags & kNodeQueued) != 0) {
        graph_leave_node_redraw_queue(g, n);
    }
    g->node_redraw_fn(g, n);
    n->flags &= ~kNodeQueued;
}

void _ui_graph_draw_link(uiGraphTop* g, uiGraphLink* l) {
    if (graph_held(g)) {
        graph_push_link_redraw(g, l);
        return;
    }
    if ((l->flags & kLinkShown) != 0 && (l->parent->flags & kNodeVisible) != 0 &&
        (l->child->flags & kNodeVisible) != 0) {
        g->link_redraw_fn(g, l, 1);
        if (g->expander_at != nullptr) {
            _ui_graph_draw_node(g, l->child);
        }
        l->flags |= kLinkDrawn;
    }
    l->flags &= ~kLinkQueued;
}

void _ui_graph_erase_link(uiGraphTop* g, uiGraphLink* l) {
    if ((l->flags & kLinkDrawn) != 0) {
        g->link_redraw_fn(g, l, 0);
        l->flags &= ~kLinkDrawn;
    }
}

void _ui_graph_erase_node(uiGraphTop* g, uiGraphNode* n) {
    if (!placed(n)) {
        return;
    }
    if (_ui_graph_node_is_visible(g, n) != 0) {
        if (ui_graph_sysdep()->erase_node(g, n) == 0) {
            _ui_msg_error(4, "%s: sysdep_GraphEraseNode FAILED for Node <%s>)", "_ui_graph_erase_node",
                          n->detail()->name);
        }
    } else if ((g->flags & kGraphRows) != 0 &&
               _ui_graph_node_in_rect(g, n, g->x_offset, g->y_offset, g->x_offset + g->window_width,
                                      g->y_offset + g->window_height) != 0) {
        if (ui_graph_sysdep()->erase_node(g, n) == 0) {
            _ui_msg_error(4, "%s: sysdep_GraphEraseNode FAILED for node %s",
                          "_ui_graph_erase_node:", n->detail()->name);
        }
    }
    if (n->x + n->width + graph_scaled(3) >= g->extent_width || n->y + n->height >= g->extent_height) {
        _ui_graph_compute_extents(g, n);
    }
}

void _ui_graph_erase_node_and_links(uiGraphTop* g, uiGraphNode* n) {
    graph_erase_node_and_links_via(g, n, nullptr);
}

void graph_erase_node_and_links_via(uiGraphTop* g, uiGraphNode* n, uiGraphLink* via) {
    if ((n->flags & kNodeVisible) == 0) {
        return;
    }
    if (graph_only_parent_link(n, via)) {
        if ((via->flags & kLinkDrawn) != 0) {
            _ui_graph_erase_link(g, via);
        }
    } else {
        for (uiGraphLink* l = n->ring.parent_next; l != graph_ring(n) && l != nullptr;
             l = l->parent == n ? l->parent_next : l->child_next) {
            if ((l->flags & kLinkDrawn) != 0) {
                _ui_graph_erase_link(g, l);
            }
        }
    }
    _ui_graph_erase_node(g, n);
}

void _ui_graph_end_hold(uiGraphTop* g) {
    --g->hold_count;
    if (graph_held(g)) {
        return;
    }
    if ((g->flags & kGraphRelayoutPending) != 0) {
        _ui_graph_relayout(g);
    } else {
        graph_flush_link_queue(g);
        graph_flush_node_queue(g);
    }
    if ((g->flags & kGraphExtentPending) != 0) {
        g->flags &= ~kGraphExtentPending;
        _ui_graph_compute_extents(g, nullptr);
    }
    if ((g->flags & kGraphExtentChanged) != 0) {
        g->flags &= ~kGraphExtentChanged;
        _ui_graph_update_scrolling(g, 1);
    }
    if ((g->flags & kGraphNotifyPending) != 0) {
        g->flags &= ~kGraphNotifyPending;
        if (g->current != nullptr) {
            _ui_graph_set_current_node(g, g->current, 1, 0);
        }
    }
}

int _ui_graph_default_node_redraw(uiGraphTop* g, uiGraphNode* n) {
    const int width_before = n->width, height_before = n->height;
    if ((n->flags & kNodeSizePending) != 0) {
        _ui_graph_measure_node(g, n, &n->measured_width, nullptr);
        n->width = n->measured_width;
        n->flags &= ~kNodeSizePending;
    }
    if (n->x != n->new_x || n->y != n->new_y) {
        if (placed(n)) {
            _ui_graph_erase_node_and_links(g, n);
        }
        n->x = n->new_x;
        n->y = n->new_y;
    } else if ((n->flags & kNodeChanged) != 0) {
        if (placed(n) && _ui_graph_node_is_visible(g, n) != 0) {
            ui_graph_sysdep()->erase_node(g, n);
            _ui_graph_update_extent(g, n, 0);
        }
        n->flags &= ~kNodeChanged;
        if (n->measured_width <= 0) {
            _ui_graph_measure_node(g, n, &n->measured_width, nullptr);
        }
        n->width = n->measured_width;
    }
    if (n->width != width_before || n->height != height_before) {
        g->layout_extent_known = false; // the layout's extents no longer hold
    }
    if (!placed(n)) {
        return 1;
    }
    const bool in_window = _ui_graph_node_is_visible(g, n) != 0;
    const bool in_row = !in_window && (g->flags & kGraphRows) != 0 &&
                        _ui_graph_node_in_rect(g, n, g->x_offset, g->y_offset, g->x_offset + g->window_width,
                                               g->y_offset + g->window_height) != 0;
    if (in_window || in_row) {
        const UiGraphSysdepOps* ops = ui_graph_sysdep();
        const int r = g->area_repaint != 0 ? ops->draw_node(g, n) : ops->erase_node(g, n);
        if (r == 0) {
            _ui_msg_error(4, "%s: sysdep_GraphDrawNode FAILED for node %s", "_ui_graph_default_node_redraw",
                          n->detail()->name);
        }
    }
    _ui_graph_update_extent(g, n, 1);
    return 1;
}

int _ui_graph_default_link_redraw(uiGraphTop* g, uiGraphLink* l, int draw) {
    const uiGraphNode* p = l->parent;
    const uiGraphNode* c = l->child;
    // Each end is read once into locals and the window's offset taken off as the points are made: the
    // ends are in two records that are rarely in the cache, and points stored and read back whole stall.
    const int px = p->x, py = p->y, pw = p->width, ph = p->height;
    const int cx = c->x, cy = c->y, cw = c->width, ch = c->height;
    const int ox = g->x_offset, oy = g->y_offset;
    int line[4];
    if (!default_link_line(px, py, pw, ph, cx, cy, cw, ch, line)) {
        if (p == c) {
            _ui_msg_info(4, "_ui_graph_default_link_redraw: Parent & child are same Node (%s)", p->detail()->name);
        } else {
            _ui_msg_info(4, "_ui_graph_default_link_redraw: Nodes overlap");
        }
        return 1;
    }
    const uiGraphPoint pts[2] = {{line[0] - ox, line[1] - oy}, {line[2] - ox, line[3] - oy}};
    if (draw != 0) {
        graph_draw_link_line(g, l, pts);
    } else if (ui_graph_sysdep()->erase_link_as_line(g, l, pts, 2) == 0) {
        _ui_msg_error(4, "%s: sysdep_GraphEraseLinkAsLine FAILED", "_ui_graph_default_link_redraw");
    }
    return 1;
}

void graph_draw_link_line(uiGraphTop* g, uiGraphLink* l, const uiGraphPoint* pts) {
    const UiGraphSysdepOps* ops = ui_graph_sysdep();
    const int r = g->area_repaint != 0 ? ops->draw_link_as_line(g, l, pts, 2) : ops->erase_link_as_line(g, l, pts, 2);
    if (r == 0) {
        _ui_msg_error(4, "%s: sysdep_GraphDrawLinkAsLine FAILED", "_ui_graph_default_link_redraw");
    }
}

int _ui_graph_default_link_in_area(uiGraphTop* g, uiGraphLink* l, int x1, int y1, int x2, int y2) {
    if (g->link_redraw_fn == nullptr) {
        return 0;
    }
    const uiGraphNode* p = l->parent;
    const uiGraphNode* c = l->child;
    const int left = std::min(p->x, c->x), right = std::max(p->x + p->width, c->x + c->width);
    const uiGraphNode* lower = c->y > p->y ? c : p;
    const int top = std::min(p->y, c->y), bottom = lower->y + lower->height;
    auto touches = [](int a, int b, int lo, int hi) {
        return (a >= lo && a <= hi) || (b >= lo && b <= hi) || (a <= lo && b >= hi);
    };
    return touches(left, right, x1, x2) && touches(top, bottom, y1, y2) ? 1 : 0;
}

uiGraphNode* _ui_graph_default_node_at(uiGraphTop* g, int x, int y) {
    for (uiGraphNode* n = g->header.queue_next; n != &g->header; n = n->queue_next) {
        if ((n->flags & kNodeVisible) != 0 && _ui_graph_hit_node(g, n, x, y) != 0) {
            return n;
        }
    }
    return nullptr;
}

int _ui_graph_default_area_redraw(uiGraphTop* g, int x1, int y1, int x2, int y2) {
    for (uiGraphNode* n = g->header.queue_next; n != &g->header; n = n->queue_next) {
        if ((n->flags & kNodeVisible) == 0 || n->ring.child_count == 0) {
            continue;
        }
        for (uiGraphLink* l = n->ring.parent_next; l != graph_ring(n) && l != nullptr;
             l = l->parent == n ? l->parent_next : l->child_next) {
            if (l->parent == n && g->link_in_area(g, l, x1, y1, x2, y2) != 0) {
                _ui_graph_draw_link(g, l);
            }
        }
    }
    for (uiGraphNode* n = g->header.queue_next; n != &g->header; n = n->queue_next) {
        if ((n->flags & kNodeVisible) != 0 && _ui_graph_node_in_rect(g, n, x1, y1, x2, y2) != 0) {
            _ui_graph_draw_node(g, n);
        }
    }
    return 1;
}

int _ui_graph_default_node_changed(uiGraphNode* n) {
    n->flags |= kNodeChanged;
    return 1;
}

uiGraphLink* _ui_graph_default_link_loc(uiGraphTop*, int, int) {
    _ui_msg_info(4, "_ui_graph_default_link_loc: DUMMY");
    return nullptr;
}

namespace {

// Nodes out of the window that the layout walk commits once the links to their children are erased:
// an erase draws from both ends where they stand, so a parent keeps its old place until then. Each
// waiting node counts its links still to be erased; what waits when the walk ends goes on the redraw
// queue (out of the window, its place there changes no drawing call). A node that stops waiting
// leaves the list at once, so the list holds only the nodes waiting now (one in a chain).
void start_waiting(uiGraphTop* g, uiGraphNode* n) {
    n->flags |= kNodeWaitingInWalk;
    n->walk_children_left = n->ring.child_count - n->ring.self_link_count;
    n->walk_waiting_at = intptr_t(g->walk_waiting.size());
    g->walk_waiting.push_back(n);
}

void stop_waiting(uiGraphTop* g, uiGraphNode* n) {
    uiGraphNode* last = g->walk_waiting.back();
    g->walk_waiting[size_t(n->walk_waiting_at)] = last;
    last->walk_waiting_at = n->walk_waiting_at;
    g->walk_waiting.pop_back();
    n->flags &= ~kNodeWaitingInWalk;
    n->redraw_next = n->redraw_prev = nullptr;
}

// True when the parent waits: it was placed in this walk, and its place and size are settled.
bool erased_link_from(uiGraphTop* g, uiGraphNode* parent) {
    if ((parent->flags & kNodeWaitingInWalk) == 0) {
        return false;
    }
    if (--parent->walk_children_left == 0) {
        stop_waiting(g, parent);
        graph_commit_in_walk(g, parent);
    }
    return true;
}

void queue_the_waiting(uiGraphTop* g) {
    for (uiGraphNode* n : g->walk_waiting) {
        n->flags &= ~kNodeWaitingInWalk;
        n->redraw_next = n->redraw_prev = nullptr;
        graph_push_node_redraw(g, n);
    }
    g->walk_waiting.clear();
}

// The points the default link redraw makes for `d->link` from its parent at (px, py) and its child
// at (cx, cy), before the window's offset is taken off; false where it would draw nothing.
bool link_points(const uiGraphNode* p, int px, int py, const uiGraphNode* c, int cx, int cy,
                 uiGraphWalkLinkDraw* d) {
    int line[4];
    if (!default_link_line(px, py, p->width, p->height, cx, cy, c->width, c->height, line)) {
        return false;
    }
    *d = {d->link, line[0], line[1], line[2], line[3]};
    return true;
}

} // namespace

int _ui_graph_default_layout(uiGraphTop* g) {
    g->walk_waiting.clear();
    g->walk_link_draws.clear();
    // The links the walk erases are left for the flush in a list of its own, in the order the queue
    // would hold them, with their new points where both ends are settled: the flush then reads the list
    // instead of every link and both its ends again. Only where nothing between the walk and the flush
    // can draw a link or change a node's size.
    const bool draws_listed = !graph_walks_queue_everything && g->node_redraw_fn == _ui_graph_default_node_redraw &&
                              g->expander_at == nullptr;
    const bool points_known = draws_listed && g->link_redraw_fn == _ui_graph_default_link_redraw;
    const int qw = g->min_node_width / 4;
    const int qh = g->row_height / 4;
    int x = qw, y = qh, column = 0, count = 0;
    int extent_width = 0, extent_height = 0;
    // The node's two lines (its hot line and its ring header's, which holds its counts) are asked for
    // some nodes ahead, and a few nodes ahead the first link of its ring, the one from its parent and
    // the only one the walk reads in a tree. The queue tells the next node only from the one before
    // it, and asking by address runs off the end of each block of records (50 nodes by default) into
    // memory the walk never reads, so the last walk's order of the nodes guides the requests; an entry
    // that no longer matches the queue (a node since released or moved) only asks for a line in vain.
    // Without that order, the requests go by address and `ahead` runs along the queue for the links.
    constexpr size_t kNodesAhead = 16, kLinksAhead = 8;
    std::vector<uiGraphNode*>& order = g->walk_order;
    const size_t known = order.size();
    size_t at = 0;
    uiGraphNode* ahead = g->header.queue_next;
    for (int i = 0; i < kGraphPrefetchAhead / 2 && ahead != &g->header; ++i) {
        ahead = ahead->queue_next;
    }
    for (uiGraphNode* n = g->header.queue_next; n != &g->header; n = n->queue_next, ++at) {
        if (at + kNodesAhead < known) {
            graph_prefetch(order[at + kNodesAhead], 0, true);
            const uiGraphNode* a = order[at + kLinksAhead];
            if (a->ring.parent_next != graph_ring(a)) {
                __builtin_prefetch(a->ring.parent_next);
            }
        } else {
            graph_prefetch(n, kGraphPrefetchAhead, true);
            if (ahead != &g->header && ahead->ring.parent_next != graph_ring(ahead)) {
                __builtin_prefetch(ahead->ring.parent_next);
            }
        }
        if (ahead != &g->header) {
            ahead = ahead->queue_next;
        }
        if (at < known) {
            if (order[at] != n) {
                order[at] = n; // a store only where the order changed keeps the list's lines clean
            }
        } else {
            order.push_back(n);
        }
        if ((n->flags & kNodeVisible) == 0) {
            continue;
        }
        // A node's text changes only through calls that clear its cached width or mark it changed.
        if (n->measured_width <= 0 || (n->flags & (kNodeChanged | kNodeSizePending)) != 0) {
            _ui_graph_measure_node(g, n, &n->measured_width, nullptr);
        }
        n->width = n->measured_width;
        column = std::max(column, n->width);
        const bool moved = n->x != x || n->y != y;
        if (moved) {
            // The node's size is settled unless the queue's redraw measures it again.
            const bool settled = points_known && (n->flags & (kNodeChanged | kNodeSizePending | kNodeHiddenRow)) == 0;
            // Only the links into the node move with it; the parent count says how many there are, so
            // the walk ends at the last of them (the link from the parent comes first) and leaves the
            // links to the children, which their own visits erase, unread.
            int into = n->ring.parent_count;
            for (uiGraphLink* l = n->ring.parent_next; into > 0 && l != graph_ring(n) && l != nullptr;
                 l = l->parent == n ? l->parent_next : l->child_next) {
                if (l->child != n) {
                    continue;
                }
                --into;
                // The erase as _ui_graph_erase_link makes it; its drawn mark is taken off below, unless
                // the flush draws the link again from the list: then the link's record stays as it was
                // and is not written back to memory.
                const bool redrawn = (l->flags & kLinkDrawn) != 0;
                if (redrawn) {
                    g->link_redraw_fn(g, l, 0);
                }
                const bool parent_settled = l->parent != n && erased_link_from(g, l->parent);
                if (!redrawn) {
                    continue;
                }
                if (!draws_listed) {
                    l->flags &= ~kLinkDrawn;
                    graph_push_link_redraw(g, l);
                    continue;
                }
                if ((l->flags & kLinkQueued) != 0) {
                    l->flags &= ~kLinkDrawn;
                    continue; // queued before the walk: it keeps its place on the queue
                }
                uiGraphWalkLinkDraw d{l, uiGraphWalkLinkDraw::kNotWorkedOut, 0, 0, 0};
                const uiGraphNode* p = l->parent;
                if (!settled || !parent_settled || (l->flags & kLinkShown) == 0 ||
                    !link_points(p, p->new_x, p->new_y, n, x, y, &d)) {
                    l->flags = (l->flags & ~kLinkDrawn) | kLinkQueued;
                }
                g->walk_link_draws.push_back(d);
            }
        }
        n->new_x = x;
        n->new_y = y;
        if (moved) {
            if (!graph_may_commit_in_walk(g, n)) {
                graph_push_node_redraw(g, n);
            } else if (n->ring.child_count == n->ring.self_link_count) {
                graph_commit_in_walk(g, n);
            } else if ((n->flags & kNodeQueued) != 0) {
                // Its redraw links hold its place on the queue, where it stays: a waiting count would
                // overwrite them.
            } else {
                start_waiting(g, n); // the links to its children are erased from where it stands now
            }
        }
        extent_width = std::max(extent_width, x + n->width + graph_scaled(3));
        extent_height = std::max(extent_height, y + n->height);
        if (++count == 20) {
            x += qw + column;
            y = qh;
            count = 0;
            column = 0;
        } else {
            y += g->row_height + qh;
        }
    }
    order.resize(at);
    queue_the_waiting(g);
    // Every shown node was placed: these are the extents a walk over the nodes would find.
    g->layout_extent_width = extent_width;
    g->layout_extent_height = extent_height;
    g->layout_extent_known = true;
    return 1;
}

int _ui_graph_relayout(uiGraphTop* g) {
    if (graph_held(g)) {
        g->flags |= kGraphRelayoutPending;
        return 0;
    }
    g->visible_nodes.clear();
    g->layout_extent_known = false;
    // Held from the walk on: the nodes it commits at once leave the extents as the move commit does.
    const bool was_held = (g->flags & kGraphExtentHeld) != 0;
    g->flags |= kGraphExtentHeld;
    g->walk_extent_width = g->walk_extent_height = 0;
    g->layout(g);
    g->flags &= ~kGraphRelayoutPending;
    graph_commit_moves(g);
    if (g->walk_extent_width > g->extent_width || g->walk_extent_height > g->extent_height) {
        g->extent_width = std::max(g->extent_width, g->walk_extent_width);
        g->extent_height = std::max(g->extent_height, g->walk_extent_height);
        g->flags |= kGraphExtentChanged;
    }
    graph_flush_link_queue(g);
    graph_flush_node_queue(g);
    if (!was_held && g->layout_extent_known && g->node_redraw_fn == _ui_graph_default_node_redraw &&
        (g->flags & kGraphExtentPending) != 0 && g->hold_count == 0) {
        // The extents the layout found stand for the walk over every node that a shrink asks for.
        g->flags &= ~kGraphExtentPending;
        if (g->layout_extent_width != g->extent_width || g->layout_extent_height != g->extent_height) {
            g->extent_width = g->layout_extent_width;
            g->extent_height = g->layout_extent_height;
            g->flags |= kGraphExtentChanged;
        }
    }
    g->layout_extent_known = false;
    if (!was_held) {
        _ui_graph_hold_layout(g, 0);
    }
    if ((g->flags & kGraphExtentChanged) != 0) {
        g->flags &= ~kGraphExtentChanged;
        _ui_graph_update_scrolling(g, 1);
    }
    return 0;
}

namespace {

int change_expansion(uiGraphNode* n, bool expand) {
    uiGraphTop* g = n->graph;
    if (((n->flags & kNodeExpanded) != 0) == expand) {
        return 1;
    }
    if ((g->flags & kGraphIndicateChildren) != 0 && !g->children_mark.empty() &&
        (n->ring.child_count > 0 || (n->flags & kNodeIndicateChildren) != 0)) {
        n->measured_width = 0;
        g->node_changed(n);
    }
    n->flags = expand ? (n->flags | kNodeExpanded) : (n->flags & ~kNodeExpanded);
    if ((n->flags & kNodeVisible) == 0) {
        if (expand) {
            _ui_msg_info(4, "_ui_graph_expand_node: expanding invisible Node %s", n->detail()->name);
        }
    } else {
        graph_push_node_redraw(g, n);
    }
    _ui_graph_relayout(g);
    return 1;
}

} // namespace

int _ui_graph_expand_node(uiGraphNode* n) {
    return change_expansion(n, true);
}
int _ui_graph_collapse_node(uiGraphNode* n) {
    return change_expansion(n, false);
}

int _ui_graph_set_current_node(uiGraphTop* g, uiGraphNode* n, int notify, int mode) {
    const bool visible = n != nullptr && (n->flags & kNodeVisible) != 0;
    if (n != g->current && visible) {
        if ((n->flags & kNodeHiddenRow) != 0) {
            n = _ui_graph_next_node(n);
            if (n == g->current) {
                return 0;
            }
            if (n == nullptr) {
                return 0;
            }
        }
        uiGraphNode* old = g->current;
        g->current = n;
        if (g->area_repaint != 0 && old != nullptr) {
            _ui_graph_draw_node(g, old);
        }
        if (notify != 0) {
            if (graph_held(g)) {
                g->flags |= kGraphNotifyPending;
            } else {
                _ui_graph_make_node_visible(g, n, g->settings.auto_horz_scroll, 1);
            }
        }
        const int p = g->selection_policy;
        if ((n->flags & kNodeSelected) == 0 && ((mode != 0 && p == 2) || (mode == 1 && (p == 4 || p == 5)))) {
            if ((g->flags & kGraphMixedValueClear) != 0) {
                g->mixed_value = 0;
                g->flags &= ~kGraphMixedValueClear;
            }
            if (p == 0) {
                _ui_msg_info(4, "Selection disabled");
            } else {
                _ui_graph_clear_node_selection(g);
                _ui_graph_add_node_select(g, n);
                if (p == 2 || (g->flags & kGraphKeepCurrent) == 0) {
                    g->anchor = n;
                }
            }
        }
        _ui_graph_draw_node(g, n);
        if (g->area_repaint == 0 && old != nullptr) {
            _ui_graph_draw_node(g, old);
        }
        return 1;
    }
    // A node not shown does not become current: only the scroll of a shown current node is left.
    if (notify != 0 && visible && (n->flags & kNodeHiddenRow) == 0) {
        if (graph_held(g)) {
            g->flags |= kGraphNotifyPending;
        } else {
            _ui_graph_make_node_visible(g, n, g->settings.auto_horz_scroll, 1);
        }
    }
    return 1;
}

void _ui_graph_update_extent(uiGraphTop* g, uiGraphNode* n, int grow) {
    const int right = n->x + n->width + graph_scaled(3);
    const int bottom = n->y + n->height;
    if (grow != 0) {
        if (right > g->extent_width || bottom > g->extent_height) {
            g->extent_width = std::max(g->extent_width, right);
            g->extent_height = std::max(g->extent_height, bottom);
            g->flags |= kGraphExtentChanged;
        }
    } else if (right >= g->extent_width || bottom >= g->extent_height) {
        _ui_graph_compute_extents(g, n);
    }
}

int _ui_graph_refresh_bar_sizes(uiGraphTop* g) {
    int v = 0, h = 0, av = 0, ah = 0;
    _ui_tree_get_scrollbar_size(g, &v, &h, &av, &ah);
    if (v == g->vbar_width && h == g->hbar_height && av == g->attr_vbar_width && ah == g->attr_hbar_height) {
        return 0;
    }
    g->vbar_width = v;
    g->hbar_height = h;
    g->attr_vbar_width = av;
    g->attr_hbar_height = ah;
    for (int bar = 0; bar < 3; ++bar) {
        tree_place_scroll_bar(g, bar);
    }
    tree_apply_geometry(g);
    return 1;
}

int _ui_graph_update_scrolling(uiGraphTop* g, int recompute) {
    if (g->in_update_scrolling != 0) {
        return 0;
    }
    g->in_update_scrolling = 1;
    const int changed = recompute != 0 ? _ui_graph_refresh_bar_sizes(g) : 0;
    const UiGraphSysdepOps* ops = ui_graph_sysdep();
    bool clamped = false;
    auto axis = [&](int window, int bar, int extent, int* visible, int* max_offset, int* offset, int dir) {
        if (window - bar < extent) {
            *visible = window - bar;
            *max_offset = extent - *visible;
            if (*offset > *max_offset) {
                *offset = *max_offset;
                clamped = true;
            }
            ops->scroll(g, 6, dir);
        } else {
            *visible = window - bar;
            *max_offset = 0;
            if (*offset != 0) {
                clamped = true;
            }
            *offset = 0;
            ops->scroll(g, 7, dir);
        }
    };
    axis(g->window_width, g->vbar_width, g->extent_width, &g->visible_width, &g->max_x_offset, &g->x_offset,
         8);
    if ((g->flags & kGraphRows) != 0) {
        tree_update_scroll_bar(g, 0);
    }
    axis(g->window_height, g->hbar_height, g->extent_height, &g->visible_height, &g->max_y_offset,
         &g->y_offset, 9);
    if ((g->flags & kGraphRows) != 0) {
        tree_update_scroll_bar(g, 2);
        tree_apply_geometry(g);
        tree_place_all_cell_components(g);
    }
    if (clamped || recompute == -1) {
        ops->scroll(g, 8, g->visible_width);
    }
    g->in_update_scrolling = 0;
    return changed;
}

void _ui_graph_publish_selected_names(uiGraphTop* g, int code) {
    std::vector<std::string> names;
    int count = 0;
    if (_ui_graph_get_selected_nodes(g, &names, &count) != 0) {
        g->selected_names = std::move(names);
    }
    tree_process_event(g, code);
}

bool graph_draws_no_links(const uiGraphTop* g) {
    return g->link_redraw_fn == no_link_redraw;
}

void _ui_graph_set_default_link_redraw(uiGraphTop* g) {
    if (g->link_style == 1) {
        g->link_redraw_fn = no_link_redraw;
        return;
    }
    g->link_redraw_fn = _ui_graph_default_link_redraw;
    if (g->link_style != 2 && g->link_style != 4) {
        g->link_style = 2;
    }
}
