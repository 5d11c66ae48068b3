// The redraw queues, visibility tests, scrolling, extents, enumeration and the release of links,
// nodes and node types.
#include "ui/kernel/msg/msg.h"
#include "ui/trees/graph.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/graph_sysdep.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_native.h"

#include <algorithm>
#include <cstdlib>

namespace {

// An empty queue gives null, which ends the loop in graph_flush_link_queue. kLinkQueued stays set
// on the returned link, since only the list fields and the count change here.
uiGraphLink* pop_link(uiGraphTop* g) {
    uiGraphLink* l = g->link_redraw;
    if (l != nullptr) {
        graph_unqueue_link(g, l);
    }
    return l;
}

} // namespace

// A null redraw_prev is taken to mean that l is the head. Called for a link that is not queued,
// this would therefore overwrite link_redraw and lose the whole queue, so callers must know that l
// is on it.
void graph_unqueue_link(uiGraphTop* g, uiGraphLink* l) {
    if (l->redraw_prev != nullptr) {
        l->redraw_prev->redraw_next = l->redraw_next;
    } else {
        g->link_redraw = l->redraw_next;
    }
    if (l->redraw_next != nullptr) {
        l->redraw_next->redraw_prev = l->redraw_prev;
    }
    l->redraw_next = l->redraw_prev = nullptr;
    --g->link_redraw_count;
}

namespace {

// The links the layout walk left, newest first as the queue would hold them: above the links queued
// before the walk. Those with their points worked out are drawn from the list alone (the walk marked
// them drawn), so their records and their ends' are not read again.
void flush_walk_link_draws(uiGraphTop* g) {
    std::vector<uiGraphWalkLinkDraw>& draws = g->walk_link_draws;
    const int ox = g->x_offset, oy = g->y_offset;
    // The index is tested before it is lowered: three entries are visited as 2, 1, 0, and an empty
    // list ends at once without wrapping the unsigned index.
    for (size_t i = draws.size(); i-- > 0;) {
        const uiGraphWalkLinkDraw& d = draws[i];
        if (d.x0 == uiGraphWalkLinkDraw::kNotWorkedOut) {
            _ui_graph_draw_link(g, d.link); // not held here: drawn at once
            continue;
        }
        // The stored points are graph coordinates and the line wants window ones: x0 = 120 with an
        // x_offset of 100 is drawn at 20.
        const uiGraphPoint pts[2] = {{d.x0 - ox, d.y0 - oy}, {d.x1 - ox, d.y1 - oy}};
        graph_draw_link_line(g, d.link, pts);
    }
    draws.clear();
}

} // namespace

void graph_flush_link_queue(uiGraphTop* g) {
    if (graph_held(g)) {
        return; // the queue keeps its links until the hold ends
    }
    if (!g->walk_link_draws.empty()) {
        flush_walk_link_draws(g);
    }
    // `ahead` runs a few links in front along the queue and asks for the nodes each draw reads.
    uiGraphLink* ahead = g->link_redraw;
    // On a queue shorter than the lead, `ahead` ends up null and the loop below just draws without
    // prefetching.
    for (int i = 0; i < kGraphPrefetchAhead / 2 && ahead != nullptr; ++i) {
        ahead = ahead->redraw_next;
    }
    // The head is read afresh on each pass, so a link that a draw puts at the front is drawn by
    // this same loop.
    while (uiGraphLink* l = pop_link(g)) {
        // The queue runs newest first, against the order the links were taken.
        graph_prefetch(l, -kGraphPrefetchAhead);
        if (ahead != nullptr && (ahead->flags & kLinkQueued) == 0) {
            ahead = nullptr; // a draw took it off the queue
        }
        if (ahead != nullptr) {
            graph_prefetch(ahead->child, 0);
            graph_prefetch(ahead->parent, 0);
            ahead = ahead->redraw_next;
        }
        _ui_graph_draw_link(g, l); // not held here: drawn at once
    }
}

// Nodes in hidden rows are not drawn and must stay queued. They are set aside and pushed back only
// after the loop, because putting them back inside it would keep the head from ever becoming null.
void graph_flush_node_queue(uiGraphTop* g) {
    if (graph_held(g)) {
        return;
    }
    std::vector<uiGraphNode*> hidden;
    while (uiGraphNode* n = g->node_redraw) {
        graph_prefetch(n, -kGraphPrefetchAhead);
        graph_leave_node_redraw_queue(g, n);
        n->flags &= ~kNodeQueued;
        // The hidden row is tested first, so it wins over kNodeVisible. A node with neither flag
        // just leaves the queue undrawn.
        if ((n->flags & kNodeHiddenRow) != 0) {
            hidden.push_back(n);
        } else if ((n->flags & kNodeVisible) != 0) {
            g->node_redraw_fn(g, n);
        }
    }
    for (uiGraphNode* n : hidden) {
        graph_push_node_redraw(g, n);
    }
}

// Turns the positions the layout worked out into the current ones, for the nodes on the redraw
// queue only. A moved node that is not queued keeps its old x and y. The result is the extent hold
// that was in force before the call.
int graph_commit_moves(uiGraphTop* g) {
    const bool laid_out_before = (g->flags & kGraphLaidOut) != 0;
    g->flags |= kGraphLaidOut;
    for (uiGraphNode* n = g->node_redraw; n != nullptr; n = n->redraw_next) {
        graph_prefetch(n, -kGraphPrefetchAhead);
        if (n->new_x != n->x || n->new_y != n->y) {
            // A coordinate of -1 means the node has had no place yet, so there is nothing to
            // erase. The erase has to run before x and y are overwritten, while they still give
            // the old place.
            if (n->x != -1 && n->y != -1) {
                _ui_graph_erase_node(g, n);
            }
            n->x = n->new_x;
            n->y = n->new_y;
        }
    }
    // The first layout lifts the extent hold, which also runs a computation left pending; later
    // ones set the hold.
    return _ui_graph_hold_layout(g, laid_out_before ? 1 : 0);
}

// Zeroing measured_width discards the width kept for each node of the type. The hold around the
// loop lets _ui_graph_compute_extents put its work off, so many changed nodes don't each cost a
// walk over the graph.
void graph_remeasure_type(uiGraphNodeType* t) {
    uiGraphTop* g = t->graph;
    ++g->hold_count;
    for (uiGraphNode* n = t->queue.detail()->type_next; n != &t->queue; n = n->detail()->type_next) {
        n->measured_width = 0;
        g->node_changed(n);
        _ui_graph_draw_node(g, n);
    }
    _ui_graph_end_hold(g);
}

// Takes the type off the graph's list only; its name hash entry and its record are left to the
// caller. Returns 0 when the type was not on the list.
int unlink_node_type(uiGraphNodeType* t) {
    uiGraphTop* g = t->graph;
    if (g->types == nullptr) {
        _ui_msg_info(4, "unlink_node_type: queue already empty");
        return 0;
    }
    // This is only reported: the default type is unlinked like the others.
    if ((t->flags & kTypeDefault) != 0) {
        _ui_msg_info(4, "unlink_node_type: Unlinking default node type");
    }
    // p points at the pointer that leads to the entry, so the head and a later entry are removed
    // by the same assignment.
    for (uiGraphNodeType** p = &g->types; *p != nullptr; p = &(*p)->next) {
        if (*p == t) {
            *p = t->next;
            --g->type_count;
            return 1;
        }
    }
    _ui_msg_info(4, "unlink_node_type: uiGraphNodeType %%x%x not on queue", unsigned(uintptr_t(t)));
    return 0;
}

// A row can count as inside although its own box is not, because parts of it are painted beside
// the box. Height is decided first and is half-open: a node at y = 20 with height 20 ends before
// 40, so a rectangle starting at y0 = 40 misses it.
int _ui_graph_node_in_rect(uiGraphTop* g, uiGraphNode* n, int x0, int y0, int x1, int y1) {
    if (n->y + n->height <= y0 || n->y >= y1) {
        return 0;
    }
    if ((n->x < x1 && n->x + n->width > x0) || (n->flags & kNodeOwnBackground) != 0) {
        return 1;
    }
    // The colour strip counts while x0 is below 16 scaled units: at a scale of one, x0 = 15 still
    // shows it and x0 = 16 does not.
    if (graph_real_colour(n->detail()->extra().colour_strip) && graph_scaled(16) > x0) {
        return 1;
    }
    if (g->settings.show_grid != 0) {
        return 1;
    }
    // Style 95 draws the node's expander box left of it, under its parent: the row shows while the box does.
    if (g->expander_at != nullptr) {
        if (const uiGraphLink* l = _ui_graph_parent_link(n); l != nullptr && l->parent != nullptr) {
            // At a scale of one, a parent at x = 100 puts the tested edge at 104, so the row is
            // out for x1 = 104 and in for x1 = 105.
            return l->parent->x + graph_scaled(8) - graph_scaled(4) < x1 ? 1 : 0;
        }
    }
    return 0;
}

// kNodeVisible alone does not mean the node is on screen. The rectangle is the window without its
// scrollbars, moved by the offsets into graph coordinates.
int _ui_graph_node_is_visible(uiGraphTop* g, uiGraphNode* n) {
    if ((n->flags & kNodeVisible) == 0) {
        return 0;
    }
    return _ui_graph_node_in_rect(g, n, g->x_offset, g->y_offset,
                                  g->x_offset + g->window_width - g->vbar_width,
                                  g->y_offset + g->window_height - g->hbar_height);
}

int _ui_graph_hit_node(uiGraphTop*, uiGraphNode* n, int x, int y) {
    if (y < n->y || y >= n->y + n->height || (n->flags & kNodeHiddenRow) != 0) {
        return 0;
    }
    // An x of -1 or -9999 stands for any column, so the row alone decides the hit.
    return (x == -1 || x == -9999 || (x >= n->x && x < n->x + n->width)) ? 1 : 0;
}

// The screen is moved by the distance really travelled, not the one asked for: from offset 90 with
// a maximum of 100, an amount of 30 scrolls by 10. A negative maximum is raised to 0 because
// std::clamp needs its lower bound not to exceed the upper.
void _ui_graph_scroll_h(uiGraphTop* g, int amount) {
    const int target = std::clamp(g->x_offset + amount, 0, std::max(g->max_x_offset, 0));
    const int difference = target - g->x_offset;
    g->x_offset = target;
    ui_graph_sysdep()->scroll(g, 8, difference);
    _ui_graph_update_scrolling(g, 0);
}

namespace {

void scroll_v_by(uiGraphTop* g, int amount) {
    const int target = std::clamp(g->y_offset + amount, 0, std::max(g->max_y_offset, 0));
    const int difference = target - g->y_offset;
    g->y_offset = target;
    // The list of shown nodes was made for the old offset and no longer holds.
    g->visible_nodes.clear();
    // The attribute window's rows stand beside the nodes: they move with them.
    if (TreeData* data = tree_data_of_graph(g); data != nullptr && _ui_tree_has_visible_columns(data) != 0) {
        tree_sysdep()->scroll_attr_window(data, 9, difference);
    }
    ui_graph_sysdep()->scroll(g, 9, difference);
    // The components are placed after y_offset has its new value, so they land where the rows now
    // are.
    if ((g->flags & kGraphRows) != 0) {
        tree_place_all_cell_components(g);
    }
    _ui_graph_update_scrolling(g, 0);
}

} // namespace

// Kinds 1 and 2 step by one node, up or down, and ignore amount; the others scroll by amount. With
// no visible nodes, kinds 1 and 2 fall through to scrolling by amount too. Returns 0 only for an
// unknown kind.
int _ui_graph_process_v_scroll(uiGraphTop* g, int kind, int amount) {
    if (kind < 1 || kind > 5) {
        _ui_msg_error(4, "_ui_graph_process_v_scroll: unknown type %d", kind);
        return 0;
    }
    if (kind == 1 || kind == 2) {
        uiGraphNode** nodes = nullptr;
        const int count = _ui_graph_get_visible_nodes(g, &nodes);
        if (count > 0) {
            uiGraphNode* edge = kind == 1 ? nodes[0] : nodes[count - 1];
            uiGraphNode* beyond = kind == 1 ? _ui_graph_prev_node(edge) : _ui_graph_next_node(edge);
            // At either end of the graph there is no node beyond, so the edge node itself is
            // brought fully into view.
            _ui_graph_make_node_visible(g, beyond != nullptr ? beyond : edge, 0, 1);
            return 1;
        }
    }
    scroll_v_by(g, amount);
    return 1;
}

void _ui_graph_scroll_node_to(uiGraphTop* g, uiGraphNode* n, int horizontally, int vertically, int position) {
    if (position < 1 || position > 9) {
        return;
    }
    // Positions number a three by three grid, row by row: 1 is top left, 5 the centre, and 6 gives
    // row 1 and column 2, the middle of the right side. Other values leave the graph unscrolled.
    const int row = (position - 1) / 3, column = (position - 1) % 3;
    const int visible_height = g->window_height - g->hbar_height;
    const int visible_width = g->window_width - g->vbar_width;
    int dy = 0;
    if (row == 0) {
        dy = n->y - g->y_offset;
    } else if (row == 1) {
        // For a node at y = 400 of height 20, an offset of 300 and a visible height of 200, the
        // centres are 410 and 400, so dy is 10.
        dy = n->y + n->height / 2 - (g->y_offset + visible_height / 2);
    } else {
        dy = n->y + n->height - (g->y_offset + g->window_height);
    }
    int dx = 0;
    if (column == 0) {
        dx = n->x - g->x_offset;
    } else if (column == 1) {
        dx = n->x + g->min_node_width / 2 - (g->x_offset + visible_width / 2);
    } else {
        dx = n->x + g->min_node_width - (g->x_offset + g->window_width);
    }
    if (vertically != 0 && dy != 0) {
        scroll_v_by(g, dy);
    }
    if (horizontally != 0) {
        _ui_graph_scroll_h(g, dx);
    }
}

// Scrolls no axis on which the node is already in view. Otherwise it goes just far enough to show
// the node plus a margin of a quarter of min_node_width or row_height.
void _ui_graph_make_node_visible(uiGraphTop* g, uiGraphNode* n, int horizontally, int vertically) {
    const int visible_width = g->window_width - g->vbar_width;
    const int visible_height = g->window_height - g->hbar_height;
    if (horizontally != 0 && visible_width > 0) {
        const int qw = g->min_node_width / 4;
        // A node that fits is aligned by its right edge. With x = 500, width 100, a visible width
        // of 400, offset 0 and a margin of 20, the scroll is 500 + 100 + 20 - 400 = 220.
        if (n->width <= visible_width && n->x + n->width > g->x_offset + visible_width) {
            _ui_graph_scroll_h(g, n->x + n->width + qw - (g->x_offset + visible_width));
        } else if (n->x < g->x_offset || n->x + n->width > g->x_offset + visible_width) {
            _ui_graph_scroll_h(g, n->x - qw - g->x_offset);
        }
    }
    if (vertically != 0 && visible_height > 0) {
        const int qh = g->row_height / 4;
        if (n->y + n->height > g->y_offset + visible_height) {
            scroll_v_by(g, n->y + n->height + qh - (g->y_offset + visible_height));
        } else if (n->y < g->y_offset) {
            // The target offset is clamped before it becomes a distance: with a row height of 20,
            // a node at y = 100 gives 96, and one at y = 2 gives -2, which becomes 0.
            scroll_v_by(g, std::clamp(n->y + 1 - qh, 0, std::max(g->max_y_offset, 0)) - g->y_offset);
        }
    }
}

// Measures the planned positions, new_x and new_y, so the extent can be known before
// graph_commit_moves runs. `excluded` lets a caller leave out a node that is still on the list.
void _ui_graph_compute_extents(uiGraphTop* g, uiGraphNode* excluded) {
    if ((g->flags & kGraphExtentHeld) != 0 || g->hold_count > 0) {
        // One computation when the hold ends, however many nodes left the extent meanwhile.
        g->flags |= kGraphExtentPending;
        return;
    }
    int width = 0, height = 0;
    for (uiGraphNode* n = g->header.queue_next; n != &g->header; n = n->queue_next) {
        graph_prefetch(n, kGraphPrefetchAhead);
        // A new_x of -1 marks a node that has not been laid out; counting it would add a place it
        // does not have.
        if (n == excluded || (n->flags & kNodeVisible) == 0 || n->new_x == -1) {
            continue;
        }
        width = std::max(width, n->new_x + n->width + graph_scaled(3));
        height = std::max(height, n->new_y + n->height);
    }
    // The changed flag is raised only for a real difference. With no node counted, the extent is 0
    // by 0.
    if (width != g->extent_width || height != g->extent_height) {
        g->extent_width = width;
        g->extent_height = height;
        g->flags |= kGraphExtentChanged;
    }
}

// Returns the earlier state as 0 or 1, so a caller can hand it back to restore the hold that was
// in force.
int _ui_graph_hold_layout(uiGraphTop* g, int hold) {
    const int before = (g->flags & kGraphExtentHeld) != 0 ? 1 : 0;
    if (hold != 0) {
        g->flags |= kGraphExtentHeld;
    } else {
        g->flags &= ~kGraphExtentHeld;
        // The held flag is already off here, otherwise the computation would only mark itself
        // pending again. While hold_count is above zero the pending mark stays for later.
        if ((g->flags & kGraphExtentPending) != 0 && g->hold_count == 0) {
            g->flags &= ~kGraphExtentPending;
            _ui_graph_compute_extents(g, nullptr);
        }
    }
    return before;
}

// The graph is reached through the parent, so a link without one cannot be queued.
void _ui_graph_queue_link_redraw(uiGraphLink* l) {
    if (l->parent != nullptr) {
        graph_push_link_redraw(l->parent->graph, l);
    }
}

// The hold makes the redraws asked for by the callback collect in the queues. Links are flushed
// before nodes, so nodes are painted over the line ends. If an outer hold is still in force, both
// flushes return at once and the queues wait. area_repaint stays set until the flushes are done.
void _ui_graph_area_redraw(uiGraphTop* g, int x, int y, int width, int height) {
    ++g->hold_count;
    g->area_repaint = 1;
    g->area_redraw(g, x, y, x + width, y + height);
    --g->hold_count;
    graph_flush_link_queue(g);
    graph_flush_node_queue(g);
    g->area_repaint = 0;
}

int _ui_graph_enum_nodes(void* a, void* b, uiGraphTop* g, uiGraphEnumFn fn, void* c, void* user) {
    for (uiGraphNode* n = g->header.queue_next; n != &g->header;) {
        // Read before the callback, which may release the node: _ui_graph_release_node reuses
        // queue_next for the free list, and the walk would then wander into released records. The
        // result is 1 even when the callback stops the walk.
        uiGraphNode* next = n->queue_next;
        if (fn(a, b, n->detail()->name, c, user) == 0) {
            break;
        }
        n = next;
    }
    return 1;
}

// Names are copied first and looked up again before each call, because a callback may delete nodes
// further along. kNodeVisited keeps a node reachable by several paths, or through a cycle, from
// being reported twice.
int _ui_graph_enum_offspring(void* a, void* b, uiGraphTop* g, uiGraphNode* node, uiGraphEnumFn fn, void* c,
                             void* user) {
    // Offspring in display order, collected without recursion.
    std::vector<std::string> names;
    std::vector<uiGraphNode*> stack{node};
    node->flags |= kNodeVisited;
    while (!stack.empty()) {
        uiGraphNode* n = stack.back();
        stack.pop_back();
        std::vector<uiGraphNode*> children;
        // The ring holds the links in which n is the parent and those in which it is the child, so
        // the field leading onward depends on which end n is.
        for (uiGraphLink* l = n->ring.parent_next; l != graph_ring(n) && l != nullptr;
             l = l->parent == n ? l->parent_next : l->child_next) {
            if (l->parent == n && (l->child->flags & kNodeVisited) == 0) {
                l->child->flags |= kNodeVisited;
                children.push_back(l->child);
            }
        }
        // Pushed in reverse so that the first child is popped first: for children A and B, A and
        // everything below it come before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(*it);
        }
        if (n != node) {
            names.emplace_back(n->detail()->name);
        }
    }
    node->flags &= ~kNodeVisited;
    bool go_on = true;
    for (const std::string& name : names) {
        uiGraphNode* n = _ui_graph_find_node(g, name.c_str());
        if (n == nullptr) {
            continue;
        }
        // The mark is cleared even after the callback has asked to stop, which is why the loop
        // runs on: a mark left behind would hide the node from the next enumeration.
        n->flags &= ~kNodeVisited;
        if (go_on && fn(a, b, n->detail()->name, c, user) == 0) {
            go_on = false;
        }
    }
    return 1;
}

// Takes the link off the screen, its nodes' rings, the redraw queue and the selection before the
// record goes to the free list. The drawn link is handled first, while it is still in the rings.
int _ui_graph_release_link(uiGraphTop* g, uiGraphLink* l) {
    if ((l->flags & kLinkDrawn) != 0) {
        g->link_redraw_fn(g, l, 0);
        l->flags &= ~kLinkDrawn;
    }
    if (l->parent_next != nullptr) {
        _ui_graph_unlink_link(l);
    }
    if ((l->flags & kLinkQueued) != 0) {
        // Only the head may have a null redraw_prev. Unqueuing a link that is neither the head nor
        // behind another would overwrite the head, so the mismatch is reported instead.
        if (l->redraw_prev == nullptr && g->link_redraw != l) {
            _ui_msg_error(4, "Link marked for redraw but not on redraw queue");
        } else {
            graph_unqueue_link(g, l);
        }
    }
    if ((l->flags & kLinkSelected) != 0) {
        _ui_graph_remove_link_select(g, l);
    }
    graph_text_free(g, l->detail()->name);
    graph_text_free(g, l->detail()->help_text);
    std::free(l->detail()->data);
    // The record is set up again when it is taken: a release of many links then only reads their
    // detail records, which leave the cache without being written back.
    l->flags = kLinkReleased;
    // parent_next, no longer needed for the ring, now chains the free list.
    l->parent_next = g->free_links;
    g->free_links = l;
    --g->active_link_count;
    return 1;
}

// The node's links must be released first: with a ring that does not lead straight back to itself,
// the call reports an error and returns 0 with nothing changed.
int _ui_graph_release_node(uiGraphTop* g, uiGraphNode* n) {
    if (n->ring.parent_next != graph_ring(n)) {
        _ui_msg_error(4, "_ui_graph_release_node: Link db not empty (<%s> - p=%d c=%d)", n->detail()->name,
                      n->ring.parent_count, n->ring.child_count);
        return 0;
    }
    if (n->detail()->tree_node != nullptr) {
        if (g->tree_data_free != nullptr) {
            g->tree_data_free(g, n);
        } else {
            _ui_msg_error(4, "Freeing Node <%s>, but it has Tree data and no destroy method registered",
                          n->detail()->name);
        }
    }
    // Kept because the flags are overwritten below, while the count and the relayout at the end
    // still depend on it.
    const bool was_shown = (n->flags & kNodeVisible) != 0;
    if (was_shown) {
        _ui_graph_erase_node(g, n);
    }
    // The header is the sentinel at which the walks over the node queue stop, so it must never
    // leave the list.
    if (n == &g->header) {
        _ui_msg_error(4, "unlink_active_node: Unlinking header");
        return 0;
    }
    n->detail()->queue_prev->queue_next = n->queue_next;
    n->queue_next->detail()->queue_prev = n->detail()->queue_prev;
    graph_bury_node_hash(g, n);
    graph_leave_type_queue(n);
    if ((n->flags & kNodeSelected) != 0) {
        _ui_graph_remove_node_select(g, n);
    }
    // The record will be handed out again for another node, so neither pointer may keep naming it.
    if (g->anchor == n) {
        g->anchor = nullptr;
    }
    if (g->current == n) {
        g->current = nullptr;
    }
    if ((n->flags & kNodeQueued) != 0) {
        // A hidden row may carry the queued mark without being on the list, so that case passes
        // without a message.
        if (n->redraw_prev == nullptr && g->node_redraw != n) {
            if ((n->flags & kNodeHiddenRow) == 0) {
                _ui_msg_error(4, "Node <%s> marked for redraw but not on redraw queue", n->detail()->name);
            }
        } else {
            graph_leave_node_redraw_queue(g, n);
        }
    }
    graph_text_free(g, n->detail()->name);
    graph_text_free(g, n->detail()->label);
    if (n->detail()->extras != nullptr) {
        // A node whose add failed goes without its deletion, which stops the watch otherwise.
        graph_unwatch_node_image(g, n);
        graph_release_extras(g, n);
    }
    // As a link: the record is set up again when it is taken, so its detail lines stay clean.
    g->shown_node_count -= was_shown ? 1 : 0;
    n->flags = kNodeReleased;
    // From here queue_next chains the free list; the neighbours were joined above while it still
    // named the next node.
    n->queue_next = g->free_nodes;
    g->free_nodes = n;
    --g->active_node_count;
    // Once hash_round reaches the mask the table is no longer cleared this way, since a higher
    // round would not fit the masked value stored in each buried record. The buried records then
    // stay in their chains.
    if (g->active_node_count == 0 && g->buried_count > 0 && g->hash_round < kGraphHashRoundMask) {
        // Every chain holds only released records: clearing the buckets is one pass over a dense
        // table instead of a visit to each record's chain neighbours, and the new round tells the
        // records marked before that their chain links are gone.
        std::fill_n(g->node_hash, g->node_hash_size, nullptr);
        ++g->hash_round;
        g->buried_count = 0;
    }
    // Done last, when the node is off the lists and the counts are right, so the new layout cannot
    // include it.
    if (was_shown) {
        _ui_graph_relayout(g);
    }
    return 1;
}

// The strings are released with std::free and the record with delete, so whoever sets a string
// must allocate it with malloc or its relatives.
void graph_free_type_record(uiGraphNodeType* t) {
    std::free(t->name);
    std::free(t->help_text);
    std::free(t->prefix);
    std::free(t->append);
    std::free(t->image_name);
    std::free(t->second_image_name);
    delete t;
}

// The default type is refused only while it has nodes. Nodes of another type are not deleted but
// move to the type at the head of g->types.
int _ui_graph_release_node_type(uiGraphNodeType* t, int quiet) {
    uiGraphTop* g = t->graph;
    const bool has_nodes = t->queue.detail()->type_next != &t->queue;
    if ((t->flags & kTypeDefault) != 0 && has_nodes) {
        _ui_msg_error(4, "Cannot delete default Node Type: Nodes are in use");
        return 0;
    }
    if (has_nodes) {
        if (quiet == 0) {
            _ui_msg_info(4, "_ui_graph_release_node_type: node queue not empty. Moving to default");
        }
        // The first node is read again on each pass, since leaving the queue brings the next one
        // forward; the loop ends when the sentinel points to itself.
        while (t->queue.detail()->type_next != &t->queue) {
            uiGraphNode* n = t->queue.detail()->type_next;
            graph_leave_type_queue(n);
            graph_enter_type_queue(g->types, n);
        }
    }
    // The record is freed last because both removals need it: one compares its address and the
    // other hashes its name.
    unlink_node_type(t);
    _ui_graph_remove_type_hash(g, t);
    graph_free_type_record(t);
    return 1;
}

// hash_pprev holds the address of whatever points at this record, a bucket or the previous
// hash_next, so no bucket has to be worked out. The record must really be in a chain, as that
// address is written through.
void graph_unchain_node_hash(uiGraphTop* g, uiGraphNodeDetail* d) {
    if (graph_buried(d)) {
        --g->buried_count;
    }
    *d->hash_pprev = d->hash_next;
    if (d->hash_next != nullptr) {
        d->hash_next->hash_pprev = d->hash_pprev;
    }
    d->hash_next = nullptr;
    d->hash_pprev = nullptr;
}

void _ui_graph_remove_node_hash(uiGraphTop* g, uiGraphNode* n) {
    uiGraphNodeDetail* d = n->detail();
    graph_forget_recent(g, d);
    // Clearing the buckets leaves old chain pointers in released records. For such a record they
    // are only reset, as following them would write into chains it no longer belongs to.
    if (graph_in_name_table(g, d)) {
        graph_unchain_node_hash(g, d);
    } else {
        d->hash_next = nullptr;
        d->hash_pprev = nullptr;
    }
}

// The record stays in its chain and only its hash is replaced by a mark with the current round,
// which saves touching the neighbours. A record outside the chains, or already buried, is skipped
// so that buried_count counts it once.
void graph_bury_node_hash(uiGraphTop* g, uiGraphNode* n) {
    uiGraphNodeDetail* d = n->detail();
    graph_forget_recent(g, d);
    if (d->hash_pprev != nullptr && !graph_buried(d)) {
        d->name_hash = kGraphBuriedHash | (g->hash_round & kGraphHashRoundMask);
        ++g->buried_count;
    }
}

// The bucket comes from the name, so this must run while the name is unfreed and the same as when
// the type was entered. A type that is not found changes nothing.
void _ui_graph_remove_type_hash(uiGraphTop* g, uiGraphNodeType* t) {
    const uint32_t b = _ui_graph_name_hash(t->name) % static_cast<uint32_t>(g->type_hash_size);
    for (uiGraphNodeType** p = &g->type_hash[b]; *p != nullptr; p = &(*p)->hash_next) {
        if (*p == t) {
            *p = t->hash_next;
            t->hash_next = nullptr;
            return;
        }
    }
}

// Only hints to the cache, with no effect on the graph. For a given node the stages are meant to
// run in order, record, detail, owned, with other work between them so that the memory has time to
// arrive.
void graph_prefetch_release(const uiGraphNode* n, int stage) {
    // Each stage reads only what an earlier one asked for: the record itself is read from the
    // detail stage on.
    if (stage == kReleaseRecord) {
        graph_prefetch(n, 0, true);
        return;
    }
    const uiGraphNodeDetail* d = n->detail();
    const uiGraphLink* link = n->ring.parent_next;
    const bool linked = link != graph_ring(n) && link != nullptr;
    if (stage == kReleaseDetail) {
        // The detail records lie end to end, so one may reach into a line past its first bytes' lines.
        for (long at = 0; at < long(sizeof(uiGraphNodeDetail)); at += 64) {
            graph_prefetch_at(d, at);
        }
        // Steps of 64 can miss the end: a 200-byte record starting 60 bytes into a line is touched
        // at 0, 64, 128 and 192, yet its byte 199 lies one line further on.
        graph_prefetch_at(d, long(sizeof(uiGraphNodeDetail)) - 1);
        if (linked) {
            __builtin_prefetch(link);
        }
    } else if (stage == kReleaseOwned) {
        __builtin_prefetch(d->name);
        __builtin_prefetch(d->label);
        __builtin_prefetch(d->tree_node);
        if (linked) {
            __builtin_prefetch(link->detail());
            // Taking a link out of the rings concerns the node at its other end as well, so that
            // record is asked for too.
            if (const uiGraphNode* other = link->parent == n ? link->child : link->parent; other != nullptr) {
                graph_prefetch(other, 0, true);
            }
        }
    }
}
