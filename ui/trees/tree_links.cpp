// The Tree's link styles (plain, box, arrow and the dotted style with expander boxes), the expander
// hit test, the node under a point and the last visible node.
#include "ui/kernel/msg/msg.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/tree.h"

#include <algorithm>

// The child of the nearest earlier sibling link with a place (drawn, or laid out for the next draw).
const uiGraphNode* tree_previous_placed_sibling(const uiGraphLink* link) {
    const uiGraphNode* p = link->parent;
    // The ring holds the node's child links and its parent links; each link continues on its own side.
    for (const uiGraphLink* l = link->parent_prev; l != nullptr && l != graph_ring(p);
         l = l->parent == p ? l->parent_prev : l->detail()->child_prev) {
        if (l->parent == p && (l->child->y != -1 || l->child->new_y != -1)) {
            return l->child;
        }
    }
    return nullptr;
}

namespace {

int LnkS(int pixels) {
    return graph_scaled(pixels);
}

// The row's middle, rounded down: a row at 40 with height 17 gives 48.
int Mid(const uiGraphNode* n) {
    return n->y + n->height / 2;
}

// The nearest earlier sibling with a placed position: its drawn y, else its laid-out y.
const uiGraphNode* PreviousPlaced(const uiGraphLink* link, int* y) {
    const uiGraphNode* c = tree_previous_placed_sibling(link);
    if (c != nullptr) {
        *y = (c->y != -1 ? c->y : c->new_y) + c->height / 2;
    }
    return c;
}

// A coordinate of -1 means not placed. The redraw functions answer false by returning 1, so such a
// link is reported and then treated as done.
bool BothDrawn(uiGraphTop* g, uiGraphLink* l, const char* who) {
    const uiGraphNode* p = l->parent;
    const uiGraphNode* c = l->child;
    if (p->x == -1 || p->y == -1 || c->x == -1) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: Bad coord <%s> -> <%s>\n", who, p->detail()->name, c->detail()->name);
        return false;
    }
    (void)g;
    return true;
}

// True only if all points lie beyond the same edge, with three pixels to spare. With a bottom of
// 300, points at -10 and 310 are on different sides and the line between them is drawn. The sides
// of the window aren't tested.
bool Offscreen(uiGraphTop* g, const uiGraphPoint* pts, int count) {
    const int bottom = g->window_height - g->hbar_height;
    bool above = true, below = true;
    for (int i = 0; i < count; ++i) {
        above = above && pts[i].y < -3;
        below = below && pts[i].y > bottom + 3;
    }
    return above || below;
}

// Hands the polyline to the window layer: drawn now during an area repaint, else invalidated.
int StrokeShown(uiGraphTop* g, uiGraphLink* l, const uiGraphPoint* pts, int count, int draw) {
    const UiGraphSysdepOps* ops = ui_graph_sysdep();
    if (draw != 0 && g->area_repaint != 0) {
        return ops->draw_link_as_line(g, l, pts, count) != 0 ? 1 : 0;
    }
    return ops->erase_link_as_line(g, l, pts, count) != 0 ? 1 : 0;
}

int Stroke(uiGraphTop* g, uiGraphLink* l, const uiGraphPoint* pts, int count, int draw) {
    return Offscreen(g, pts, count) ? 1 : StrokeShown(g, l, pts, count, draw);
}

// The far end of the vertical part: below the previous sibling, or the parent's bottom.
int SendY(uiGraphTop* g, uiGraphLink* l, int offset) {
    int sibling_mid = 0;
    if (PreviousPlaced(l, &sibling_mid) != nullptr) {
        return sibling_mid + offset - g->y_offset;
    }
    return l->parent->y + l->parent->height - g->y_offset;
}

bool HiddenParent(const uiGraphLink* l) {
    return (l->parent->flags & kNodeHiddenRow) != 0;
}

} // namespace

bool tree_shows_expander(const uiGraphNode* n) {
    return (n->flags & kNodeIndicateChildren) != 0 || n->ring.child_count > 0;
}

// Three points: the child's left edge, the corner under the parent, and up to the sibling. At a
// scale of 1, with the parent at x 0, the child at 20 with its middle at 70 and the sibling's
// middle at 50, they are 20,70, then 8,70, then 8,49.
int _ui_tree_link_redraw(uiGraphTop* g, uiGraphLink* l, int draw) {
    if (!BothDrawn(g, l, "_ui_tree_link_redraw") || HiddenParent(l)) {
        return 1;
    }
    const uiGraphNode* c = l->child;
    const int j = l->parent->x + LnkS(8) - g->x_offset;
    const int cy = Mid(c) - g->y_offset;
    const uiGraphPoint pts[3] = {{c->x - g->x_offset, cy}, {j, cy}, {j, SendY(g, l, -1)}};
    return Stroke(g, l, pts, 3, draw);
}

int _ui_tree_boxlink_redraw(uiGraphTop* g, uiGraphLink* l, int draw) {
    if (!BothDrawn(g, l, "_ui_tree_boxlink_redraw") || HiddenParent(l)) {
        return 1;
    }
    const uiGraphNode* c = l->child;
    const int j = l->parent->x + LnkS(8) - g->x_offset;
    const int cy = Mid(c) - g->y_offset;
    uiGraphPoint pts[10];
    pts[0] = {c->x - g->x_offset, cy};
    // The eight middle points share the corner, so the line runs like the plain style, but ends on
    // the sibling's middle and not one pixel above it.
    for (int i = 1; i <= 8; ++i) {
        pts[i] = {j, cy};
    }
    pts[9] = {j, SendY(g, l, 0)};
    return Stroke(g, l, pts, 10, draw);
}

int _ui_tree_link_arrow_redraw(uiGraphTop* g, uiGraphLink* l, int draw) {
    if (!BothDrawn(g, l, "_ui_tree_link_arrow_redraw") || HiddenParent(l)) {
        return 1;
    }
    const uiGraphNode* ch = l->child;
    const int j = l->parent->x + LnkS(8) - g->x_offset;
    const int c = ch->x - g->x_offset - 1;
    const int d = Mid(ch) - g->y_offset;
    // A fifth of the line height, such as 3 for 16, and at least 1 so that small fonts still get a
    // head.
    const int b = std::max(1, g->line_height / 5);
    // The path returns to the tip after each barb, which lets the head and the link go out as one
    // polyline.
    const uiGraphPoint pts[7] = {{c, d}, {c - b, d - b}, {c, d}, {c - b, d + b}, {c, d}, {j, d}, {j, SendY(g, l, -1)}};
    return Stroke(g, l, pts, 7, draw);
}

int _ui_tree_95link_redraw(uiGraphTop* g, uiGraphLink* l, int draw) {
    if (!BothDrawn(g, l, "_ui_tree_95link_redraw")) {
        return 1;
    }
    const uiGraphNode* c = l->child;
    // The right edge of the expander box, which is centred on the vertical line at the parent's x
    // plus 8 scaled pixels.
    const int q = l->parent->x + LnkS(8) + LnkS(4) - g->x_offset;
    const int cy = Mid(c) - g->y_offset;
    const uiGraphPoint horizontal[2] = {{q, cy}, {c->x - g->x_offset, cy}};
    // The link counts as shown while any corner of the child's expander box does.
    const uiGraphPoint box[2] = {{q - 2 * LnkS(4), cy - LnkS(4)}, {q, cy + LnkS(4)}};
    // Under a parent without a row there is no vertical to draw, and a child without an expander
    // needs no line at all.
    if (HiddenParent(l)) {
        if (!tree_shows_expander(c)) {
            return 1;
        }
        const uiGraphPoint seen[4] = {horizontal[0], horizontal[1], box[0], box[1]};
        return Offscreen(g, seen, 4) ? 1 : StrokeShown(g, l, horizontal, 2, draw);
    }
    int send = SendY(g, l, LnkS(4));
    // Makes the distance from the start to the child's middle even: with 71 and 54 it is 17, so
    // the start moves to 55.
    if (((cy - send) & 1) != 0) {
        ++send;
    }
    const int e = cy - LnkS(4);
    const uiGraphPoint vertical[2] = {{q - LnkS(4), send}, {q - LnkS(4), e}};
    const uiGraphPoint seen[6] = {horizontal[0], horizontal[1], vertical[0], vertical[1], box[0], box[1]};
    // Tests both lines and the box together, then strokes without the test in Stroke, which would
    // judge each line alone.
    if (Offscreen(g, seen, 6)) {
        return 1;
    }
    // Both results are taken before they are joined, so a failure of the first line doesn't keep
    // the second from being drawn.
    const int a = StrokeShown(g, l, horizontal, 2, draw);
    const int b = StrokeShown(g, l, vertical, 2, draw);
    return a != 0 && b != 0 ? 1 : 0;
}

namespace {

// Depth first from the root in child order, pruned by position: nodes lie top to bottom.
template <typename Hit>
uiGraphNode* Search(uiGraphTop* g, int x, int y, bool minus_one_any, Hit hit) {
    TreeData* data = tree_data_of_graph(g);
    if (data == nullptr || data->root == nullptr) {
        return nullptr;
    }
    const bool any_x = x == -9999 || (minus_one_any && x == -1);
    std::vector<uiGraphNode*> stack{data->root};
    while (!stack.empty()) {
        uiGraphNode* n = stack.back();
        stack.pop_back();
        if ((n->flags & kNodeVisible) == 0) {
            continue;
        }
        if (hit(n)) {
            return n;
        }
        const bool hidden = (n->flags & kNodeHiddenRow) != 0;
        // Rows still to come lie lower than this one, so the whole search can end. Hidden rows and
        // nodes without a place say nothing about the position and don't stop it.
        if (!hidden && n->y != -1 && y < n->y) {
            return nullptr;
        }
        // Children lie to the right of their parent, so a point left of this node can't be in its
        // subtree.
        if ((!any_x && !hidden && x < n->x) || (n->flags & kNodeExpanded) == 0 || n->ring.child_count == 0) {
            continue;
        }
        const size_t mark = stack.size();
        for (uiGraphNode* c = _ui_graph_first_child(n); c != nullptr; c = _ui_graph_next_sibling(c)) {
            stack.push_back(c);
        }
        // The stack hands out the last entry first, so the new children are reversed to come off
        // in display order, which the early end above depends on.
        std::reverse(stack.begin() + long(mark), stack.end());
    }
    return nullptr;
}

} // namespace

// The box hangs on the parent's line, so the root has none. Its edges count as inside: at a scale
// of 1 with the parent at x 0, x from 4 to 12 hits.
uiGraphNode* _ui_tree_expander_at(uiGraphTop* g, int x, int y) {
    return Search(g, x, y, false, [&](uiGraphNode* n) {
        const uiGraphNode* p = _ui_tree_first_parent(n);
        if (p == nullptr || !tree_shows_expander(n)) {
            return false;
        }
        const int jx = p->x + LnkS(8);
        const bool in_x = x == -9999 || (x >= jx - LnkS(4) && x <= jx + LnkS(4));
        return in_x && y >= Mid(n) - LnkS(4) && y <= Mid(n) + LnkS(4);
    });
}

uiGraphNode* _ui_tree_node_at(uiGraphTop* g, int x, int y) {
    return Search(g, x, y, true, [&](uiGraphNode* n) {
        if (_ui_graph_hit_node(g, n, x, y) != 0) {
            return true;
        }
        // From here on a point beside the label can still hit, for nodes with a background of
        // their own, but not where there is an expander, which keeps its clicks.
        if (x == -9999 || (n->flags & kNodeHiddenRow) != 0 || (n->flags & kNodeOwnBackground) == 0) {
            return false;
        }
        // The bottom edge is left out, so the border between two touching rows belongs to the
        // lower one.
        if (y < n->y || y >= n->y + n->height) {
            return false;
        }
        // Only a row whose background is its own style's row part takes the whole row.
        return (g->expander_at == nullptr || g->expander_at(g, x, y) == nullptr) &&
               graph_style_has_row_background(n->detail()->extra().style_id);
    });
}

uiGraphNode* _ui_tree_last_visible_node(uiGraphTop* g) {
    TreeData* data = tree_data_of_graph(g);
    if (data == nullptr || data->root == nullptr) {
        return nullptr;
    }
    // The pane's lower edge in the coordinates of the nodes, above the horizontal scroll bar.
    const int limit = g->y_offset + g->window_height - g->hbar_height;
    uiGraphNode* n = data->root;
    for (;;) {
        uiGraphNode* pick = nullptr;
        for (uiGraphNode* c = _ui_graph_last_child(n); c != nullptr; c = _ui_graph_prev_sibling(c)) {
            // The child must end strictly above the limit. With a limit of 384, a row at 364 of
            // height 20 is passed over and an earlier sibling is tried.
            if ((c->flags & kNodeVisible) != 0 && c->y != -1 && c->y + c->height < limit) {
                pick = c;
                break;
            }
        }
        if (pick == nullptr) {
            // No child qualifies, so this node is the answer; at the top that is the root,
            // whatever its own position.
            return n;
        }
        n = pick;
    }
}
