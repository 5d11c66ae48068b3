// Expanding and collapsing subtrees, the end of a redraw hold with the row redraw queue, row
// redraws of the attribute window, the viewable-node range and the ancestry helpers.
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/msg/msg.h"
#include "ui/trees/graph_rings.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_native.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace {

using namespace uiattr;

bool Shown(const uiGraphNode* n) {
    return n != nullptr && (n->flags & kNodeVisible) != 0;
}

bool Held(const uiGraphTop* g) {
    return graph_held(g);
}

// After a hold: the expander of a node changed its look.
void RedrawExpander(TreeData* data, uiGraphNode* n) {
    uiGraphTop* g = data->graph;
    if (g->expander_at == nullptr) {
        return;
    }
    if (Held(g)) {
        if (uiGraphLink* l = _ui_graph_parent_link(n); l != nullptr) {
            _ui_graph_queue_link_redraw(l);
        }
        return;
    }
    _ui_graph_draw_node(g, n);
}

const char* ExpText(DBHandle tree, int attribute) {
    const auto* text = static_cast<const char*>(_ui_attr_retrieve_ptr(tree, attribute));
    return text != nullptr ? text : "";
}

} // namespace

namespace {

// What a walk saw: how many nodes it visited, and whether every child it reached has that one parent.
struct WalkCount {
    size_t visited = 0;
    bool one_parent_each = true;
};

// Asks for the links to the children and the children's hot lines before the loop that shows or hides
// them one after another. A parent's child links and its children were mostly taken one after another,
// those of the parent the walk visits next just after them: asked for by address, they arrive
// together instead of each link being waited for before the next is known. A child's ring line is
// left out: most children are leaves whose ring the walk need not read.
void PrefetchChildren(const uiGraphNode* n, const uiGraphLink* first) {
    const long ahead = 2 * std::min(n->ring.child_count, 16);
    for (long i = 1; i < ahead; ++i) {
        graph_prefetch(first, i);
    }
    const uiGraphNode* c = first->child;
    for (long i = 0; i < ahead; ++i) {
        graph_prefetch(c, i);
    }
}

} // namespace

// The node's expansion or collapse and its children shown or hidden, for a node reached by `via` (null
// for the walk's first node); with `children`, each child joins it with the link to hand on.
int tree_expand_one_via(uiGraphNode* n, int expand, uiGraphLink* via, std::vector<TreeWalkStep>* children) {
    const int result = expand != 0 ? _ui_graph_expand_node(n) : _ui_graph_collapse_node(n);
    uiGraphLink* first = graph_first_child_link_of(n, via);
    if (first == nullptr) {
        return result;
    }
    // A child is shown only under a chain of shown, expanded ancestors. Below the walk's first node
    // the walk itself made that chain, and each child's own test reads its parent; above the first
    // node the chain is read here, once.
    bool chain_shown = true;
    if (expand != 0 && via == nullptr) {
        int steps = n->graph->active_node_count;
        for (uiGraphLink* up = _ui_graph_parent_link(n); up != nullptr && chain_shown && steps-- > 0;
             up = _ui_graph_parent_link(up->parent)) {
            chain_shown = (up->parent->flags & (kNodeExpanded | kNodeVisible)) == (kNodeExpanded | kNodeVisible);
        }
    }
    PrefetchChildren(n, first);
    for (uiGraphLink* l = first; l != nullptr;) {
        uiGraphNode* c = l->child;
        uiGraphLink* hint = graph_ring_hint(l);
        if (chain_shown) {
            graph_set_node_shown_via(c, expand, hint);
        }
        if (children != nullptr) {
            children->push_back({c, hint});
        }
        l = graph_next_sibling_link(c, hint);
    }
    return result;
}

namespace {

// Node first, then its children in child order; the first call that answers 0 ends the walk. An
// explicit stack keeps a deep tree off the call stack. A child that is already on the way down from
// the first node (a link looping back) is not walked again; the path is the walk's own, since the
// function may start walks of its own.
int WalkSubtree(TreeData* data, uiGraphTop* g, uiGraphNode* node, TreeWalkFn fn, intptr_t value) {
    struct Step {
        uiGraphNode* node;
        size_t depth;
    };
    std::vector<Step> stack{{node, 0}};
    std::vector<uiGraphNode*> path;
    std::unordered_set<const uiGraphNode*> on_path;
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        uiGraphNode* n = step.node;
        for (; path.size() > step.depth; path.pop_back()) {
            on_path.erase(path.back());
        }
        path.push_back(n);
        on_path.insert(n);
        graph_prefetch(n, kGraphPrefetchAhead, true);
        if (fn(data, g, n, value) == 0) {
            return 0;
        }
        const size_t mark = stack.size();
        for (uiGraphNode* c = _ui_graph_first_child(n); c != nullptr; c = _ui_graph_next_sibling(c)) {
            if (on_path.count(c) == 0) {
                stack.push_back({c, step.depth + 1});
            }
        }
        std::reverse(stack.begin() + long(mark), stack.end());
    }
    return 1;
}

// WalkSubtree's walk expanding (1) or collapsing (0) every node it reaches: the children each node's
// expansion shows or hides are the ones it descends to, enumerated once.
void ExpandSubtree(uiGraphNode* node, int expand, WalkCount* count) {
    std::vector<TreeWalkStep> stack{{node, nullptr}};
    std::vector<size_t> depths{0};
    TreeWalkPath path;
    while (!stack.empty()) {
        const TreeWalkStep step = stack.back();
        stack.pop_back();
        const size_t depth = depths.back();
        depths.pop_back();
        uiGraphNode* n = step.node;
        path.Enter(n, depth);
        graph_prefetch(n, kGraphPrefetchAhead, !graph_only_parent_link(n, step.via));
        const size_t mark = stack.size();
        tree_expand_one_via(n, expand, step.via, &stack);
        // A child on the way down from the first node is shown or hidden, and not walked round again.
        stack.erase(std::remove_if(stack.begin() + long(mark), stack.end(),
                                   [](const TreeWalkStep& c) { return TreeWalkPath::On(c.node); }),
                    stack.end());
        depths.resize(stack.size(), depth + 1);
        if (count != nullptr) {
            ++count->visited;
            for (size_t i = mark; i < stack.size(); ++i) {
                const TreeWalkStep& c = stack[i];
                if (!graph_one_parent_link(c.node, c.via)) {
                    count->one_parent_each = false;
                }
            }
        }
        std::reverse(stack.begin() + long(mark), stack.end());
    }
}

} // namespace

int _ui_tree_walk_subtree(TreeData* data, uiGraphTop* g, uiGraphNode* node, TreeWalkFn fn, intptr_t value) {
    return WalkSubtree(data, g, node, fn, value);
}

int _ui_tree_expand_one(TreeData*, uiGraphTop*, uiGraphNode* n, int expand) {
    return tree_expand_one_via(n, expand, nullptr, nullptr);
}

void _ui_tree_begin_hold(TreeData* data) {
    ++data->graph->hold_count;
}

int _ui_tree_expand_node(TreeData* data, uiGraphNode* n, int all_levels) {
    uiGraphTop* g = data->graph;
    const bool in_layout = all_levels != 0 && tree_expands_in_layout(data, n);
    _ui_tree_begin_hold(data);
    int result = 1;
    if (in_layout) {
        // The root's expansion asks for the relayout the hold's end runs; its layout expands each
        // node as it places it, so the nodes are walked once instead of twice.
        data->expand_in_layout = true;
        _ui_graph_relayout(g);
    } else if (all_levels != 0) {
        ExpandSubtree(n, 1, nullptr);
    } else {
        result = _ui_tree_expand_one(data, g, n, 1);
    }
    _ui_tree_end_hold(data);
    if (data->expand_in_layout) {
        // No layout ran to expand the nodes (nothing should stop it): the walk does it after all.
        data->expand_in_layout = false;
        _ui_tree_begin_hold(data);
        ExpandSubtree(n, 1, nullptr);
        _ui_tree_end_hold(data);
    }
    RedrawExpander(data, n);
    return result;
}

int _ui_tree_collapse_node(TreeData* data, uiGraphNode* n) {
    uiGraphTop* g = data->graph;
    const DBHandle tree = data->component;
    _ui_tree_begin_hold(data);
    WalkCount count;
    ExpandSubtree(n, 0, &count);
    const char* cell_node = ExpText(tree, k_TreeCellSelNode);
    if (cell_node[0] != '\0' && !Shown(_ui_graph_find_node(g, cell_node))) {
        _ui_tree_set_cell_selected(data, "", "");
    }
    // The walk hid every child it reached: from a root without parents, over a tree of the whole
    // graph, that leaves the root the one node shown when the hold's layout runs.
    data->only_root_shown = !graph_walks_queue_everything && n == data->root && n->ring.parent_count == 0 &&
                            count.one_parent_each && count.visited == size_t(g->active_node_count);
    _ui_tree_end_hold(data);
    data->only_root_shown = false;
    RedrawExpander(data, n);
    if (g->current != nullptr && !Shown(g->current) && g->current != n) {
        _ui_graph_set_current_node(g, n, 1, 0);
    }
    return 1;
}

void _ui_tree_end_hold(TreeData* data) {
    uiGraphTop* g = data->graph;
    _ui_graph_end_hold(g);
    if (Held(g)) {
        return;
    }
    if ((data->layout_flags & kTreeAlternateColours) != 0) {
        _ui_tree_refresh_alternate_colours(data);
    }
    if ((data->layout_flags & kTreeAttrWindow) != 0) {
        if ((data->layout_flags & kTreeRedrawAllRows) != 0) {
            _ui_tree_redraw_all_rows(data);
            // Every row was drawn: the queue empties as it stands (the full redraw cleared the marks).
            while (data->redraw_queue != nullptr) {
                uiTreeNode* t = data->redraw_queue;
                data->redraw_queue = t->next;
                t->next = nullptr;
                t->flags &= ~kTreeNodeRedraw;
            }
            data->redraw_count = 0;
            if ((data->layout_flags & kTreeColumnLayout) == 0) {
                tree_sysdep()->redraw_headers(data);
            }
            data->layout_flags &= ~kTreeRedrawAllRows;
        } else {
            while (data->redraw_queue != nullptr) {
                uiTreeNode* t = data->redraw_queue;
                tree_unqueue_row(data, t);
                _ui_tree_redraw_row(data, t);
            }
        }
    }
    if ((data->layout_flags & kTreeColumnLayout) != 0) {
        data->layout_flags &= ~kTreeColumnLayout;
        _ui_tree_layout_attr_window(data, 1);
    }
}

int _ui_tree_redraw_row(TreeData* data, uiTreeNode* t) {
    if ((data->layout_flags & kTreeAttrWindow) == 0) {
        return 0;
    }
    uiGraphTop* g = data->graph;
    if (Held(g)) {
        tree_queue_row(data, t);
        return 0;
    }
    int drawn = 0;
    uiGraphNode* n = t->node;
    if (Shown(n) && n->y != -1 && n->y + n->height > g->y_offset && n->y < g->y_offset + g->window_height) {
        tree_sysdep()->redraw_attr_row(data, t, 1);
        drawn = 1;
    }
    t->flags &= ~kTreeNodeRedraw;
    return drawn;
}

void _ui_tree_redraw_all_rows(TreeData* data) {
    uiGraphTop* g = data->graph;
    if (Held(g)) {
        data->layout_flags |= kTreeRedrawAllRows;
        return;
    }
    for (uiGraphNode* n = g->header.queue_next; n != &g->header; n = n->queue_next) {
        auto* t = static_cast<uiTreeNode*>(n->detail()->tree_node);
        if (t == nullptr) {
            continue;
        }
        if (Shown(n)) {
            _ui_tree_redraw_row(data, t);
        } else {
            t->flags &= ~kTreeNodeRedraw;
        }
    }
}

int _ui_tree_refresh_alternate_colours(TreeData* data) {
    const int colour = _ui_attr_retrieve_int(data->component, kAlternateColor);
    if (colour == -1 || colour == 255) {
        return 0;
    }
    if (Held(data->graph)) {
        data->layout_flags |= kTreeAlternateColours;
        return 0;
    }
    data->layout_flags &= ~kTreeAlternateColours;
    data->graph->visible_nodes.clear();
    _ui_krn_refresh_colors(data->component, 0);
    return 0;
}

int _ui_tree_queue_rows_in_range(TreeData* data, int y0, int y1) {
    uiGraphTop* g = data->graph;
    _ui_tree_begin_hold(data);
    uiGraphNode* first = g->first_visible != nullptr ? g->first_visible(g) : nullptr;
    uiGraphNode* last = g->last_visible != nullptr ? g->last_visible(g) : nullptr;
    if ((data->layout_flags & kTreeAttrWindow) != 0 && first != nullptr && last != nullptr) {
        // Only the rows around the view can be exposed: a node just outside it may still show a part.
        if (uiGraphNode* before = _ui_graph_prev_node(first); before != nullptr) {
            first = before;
        }
        for (int i = 0; i < 2; ++i) {
            if (uiGraphNode* after = _ui_graph_next_node(last); after != nullptr) {
                last = after;
            }
        }
        for (uiGraphNode* n = first; n != nullptr; n = _ui_graph_next_node(n)) {
            if (Shown(n) && (n->flags & kNodeHiddenRow) == 0 && n->y != -1 && n->y + n->height > y0 &&
                n->y < y1) {
                tree_queue_row(data, tree_node_of(data, n));
            }
            if (n == last) {
                break;
            }
        }
    }
    _ui_tree_end_hold(data);
    return 1;
}

int tree_get_viewable_nodes(DBHandle component, const char* first, const char* last,
                            std::vector<std::string>* names) {
    TreeData* data = tree_data_of(component);
    if (data == nullptr || data->graph == nullptr || first == nullptr || last == nullptr) {
        return -1;
    }
    uiGraphNode* a = _ui_graph_find_node(data->graph, first);
    uiGraphNode* b = _ui_graph_find_node(data->graph, last);
    if (!Shown(a) || !Shown(b)) {
        return -1;
    }
    if (b->y < a->y) {
        std::swap(a, b);
    }
    std::vector<std::string> found;
    int count = 0;
    for (uiGraphNode* n = a; n != nullptr; n = _ui_graph_next_node(n)) {
        if (!Shown(n)) {
            continue;
        }
        ++count;
        found.emplace_back(n->detail()->name);
        if (n == b) {
            if (names != nullptr) {
                *names = std::move(found);
            }
            return count;
        }
    }
    return 0;
}

uiGraphNode* _ui_tree_first_parent(uiGraphNode* n) {
    uiGraphLink* l = _ui_graph_parent_link(n);
    return l != nullptr ? l->parent : nullptr;
}

int _ui_tree_ancestors_expanded(uiGraphNode* n) {
    for (uiGraphNode* p = _ui_tree_first_parent(n); p != nullptr; p = _ui_tree_first_parent(p)) {
        if ((p->flags & kNodeExpanded) == 0) {
            return 0;
        }
    }
    return 1;
}

int _ui_tree_is_ancestor(uiGraphNode* candidate, uiGraphNode* n) {
    for (uiGraphNode* p = n; p != nullptr; p = _ui_tree_first_parent(p)) {
        if (p == candidate) {
            return 1;
        }
    }
    return 0;
}
