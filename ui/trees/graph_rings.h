// Walks over parents' rings that go on from the link they reached a node by. Most nodes of a large
// tree are leaves under one parent: their ring holds only that link (kNodeOnlyParentLink), so a walk
// that came through it knows the whole ring without reading the node's ring line. At 100,000 nodes
// that line would come from memory; each answer is the one the general call gives.
#pragma once

#include "ui/trees/graph.h"

// The link a walk hands on with the node it reached by it: null, for the general calls, under the
// tests' switch.
inline uiGraphLink* graph_ring_hint(uiGraphLink* via) {
    return graph_walks_queue_everything ? nullptr : via;
}

// Whether `n`, reached by `via` (a link in its ring whose child it is, or null), has that link alone
// in its ring.
inline bool graph_only_parent_link(const uiGraphNode* n, const uiGraphLink* via) {
    return via != nullptr && (n->flags & kNodeOnlyParentLink) != 0;
}

// Whether `n`, reached by `via` as above, has one parent link, as `n->ring.parent_count == 1` answers.
inline bool graph_one_parent_link(const uiGraphNode* n, const uiGraphLink* via) {
    return graph_only_parent_link(n, via) || n->ring.parent_count == 1;
}

// As _ui_graph_parent_link(n), for `n` reached by `via` as above. The Tree keeps a node's link to its
// parent first in its ring, where the general call finds it too.
inline uiGraphLink* graph_parent_link_via(uiGraphNode* n, uiGraphLink* via) {
    if (graph_only_parent_link(n, via) || (via != nullptr && n->ring.parent_next == via && via->parent != n)) {
        return via;
    }
    return _ui_graph_parent_link(n);
}

// As _ui_graph_first_child_link(n), for `n` reached by `via` as above.
inline uiGraphLink* graph_first_child_link_of(uiGraphNode* n, uiGraphLink* via) {
    return graph_only_parent_link(n, via) ? nullptr : _ui_graph_first_child_link(n);
}

// The link whose child _ui_graph_next_sibling(n) answers, for `n` reached by `via` as above; null
// after the last sibling.
inline uiGraphLink* graph_next_sibling_link(uiGraphNode* n, uiGraphLink* via) {
    uiGraphLink* p = graph_parent_link_via(n, via);
    if (p == nullptr) {
        return nullptr;
    }
    uiGraphLink* next = p->parent_next;
    return next == graph_ring(p->parent) ? nullptr : next;
}

// As _ui_graph_set_node_shown(n, shown) and _ui_graph_erase_node_and_links(g, n), for `n` reached by
// `via` as above.
int graph_set_node_shown_via(uiGraphNode* n, int shown, uiGraphLink* via);
void graph_erase_node_and_links_via(uiGraphTop* g, uiGraphNode* n, uiGraphLink* via);
