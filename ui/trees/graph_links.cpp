// Linking nodes in child order, unlinking, and navigation over the link rings.
#include "ui/kernel/msg/msg.h"
#include "ui/trees/graph.h"

namespace {

// The next and previous member of `node`'s ring after `l`, or null for a corrupt ring.
uiGraphLink* ring_next(uiGraphNode* node, uiGraphLink* l) {
    // A link from a node to itself matches both tests. Asking for the parent side first means such
    // a link is followed through its parent fields alone, and `count_link` nulls its child fields
    // to match.
    if (l->parent == node) {
        return l->parent_next;
    }
    return l->child == node ? l->child_next : nullptr;
}

// The mirror of `ring_next`, except that the backward pointer of the child side is kept in the
// link's detail record, so a backward step over a parent link has to go through `detail()`.
uiGraphLink* ring_prev(uiGraphNode* node, uiGraphLink* l) {
    if (l->parent == node) {
        return l->parent_prev;
    }
    return l->child == node ? l->detail()->child_prev : nullptr;
}

// Returns a reference so that a neighbour can be patched in place. There is no null result here as
// in `ring_next`: a link that doesn't belong to `node` silently yields its child field, so a
// neighbour read from a ring is checked with `member` first.
uiGraphLink*& next_field(uiGraphNode* node, uiGraphLink* l) {
    return l->parent == node ? l->parent_next : l->child_next;
}
uiGraphLink*& prev_field(uiGraphNode* node, uiGraphLink* l) {
    return l->parent == node ? l->parent_prev : l->detail()->child_prev;
}

bool member(uiGraphNode* node, uiGraphLink* l) {
    return l->parent == node || l->child == node;
}

// Puts `l` into `node`'s ring in front of `at`; false for a corrupt predecessor.
bool insert_before(uiGraphNode* node, uiGraphLink* l, uiGraphLink* at, bool parent_side) {
    // The predecessor is checked before anything is written, so a false result leaves both the
    // ring and `l` untouched. In an empty ring `at` and `pred` are both the header, and the two
    // stores at the end then make `l` its next and its previous member.
    uiGraphLink* pred = prev_field(node, at);
    if (!member(node, pred)) {
        return false;
    }
    if (parent_side) {
        l->parent_next = at;
        l->parent_prev = pred;
    } else {
        l->child_next = at;
        l->detail()->child_prev = pred;
    }
    next_field(node, pred) = l;
    prev_field(node, at) = l;
    return true;
}

// The flag that says the ring holds only a link from one parent follows the counts wherever they change.
void note_ring_counts(uiGraphNode* n) {
    // A leaf under one parent has counts 0 and 1 and gets the flag; a second parent makes the
    // parent count 2 and clears it. A node whose only link is to itself counts 1 and 1, so it
    // doesn't qualify.
    const bool only_parent_link = n->ring.child_count == 0 && n->ring.parent_count == 1;
    n->flags = only_parent_link ? (n->flags | kNodeOnlyParentLink) : (n->flags & ~kNodeOnlyParentLink);
}

// `_ui_graph_unlink_link` takes back exactly what is added here, and it tests `kNodeVisible` again
// at that time. Code that changes the flag on a linked child must therefore adjust the parent's
// `visible_child_count` too, or the count drifts. A self link is never part of that count.
void count_link(uiGraphLink* l, uiGraphNode* parent, uiGraphNode* child) {
    ++parent->ring.child_count;
    if (parent == child) {
        l->child_next = l->detail()->child_prev = nullptr;
        ++parent->ring.self_link_count;
    } else if ((child->flags & kNodeVisible) != 0) {
        ++parent->ring.visible_child_count;
    }
    ++child->ring.parent_count;
    note_ring_counts(parent);
    note_ring_counts(child);
}

// The first link of the node's ring in which it is the parent, or the ring's header.
uiGraphLink* first_child_link_or_head(uiGraphNode* node) {
    // Gives the insertion point for a new parent link. With no child links the header comes back,
    // and inserting in front of the header appends to the ring.
    for (uiGraphLink* m = node->ring.parent_next; m != graph_ring(node) && m != nullptr;
         m = ring_next(node, m)) {
        if (m->parent == node) {
            return m;
        }
    }
    return graph_ring(node);
}

const char* link_name(uiGraphLink* l) {
    return l->detail()->name != nullptr ? l->detail()->name : "Null";
}

// The link is placed twice: in the parent's ring by the name of the child, and in the child's ring
// by the name of the parent. A self link has one ring and is placed once, on the parent side.
int alpha_insert(uiGraphLink* l, uiGraphNode* parent, uiGraphNode* child) {
    l->parent = parent;
    l->child = child;
    uiGraphTop* g = parent->graph;
    auto place = [&](uiGraphNode* node, uiGraphNode* other, bool parent_side) {
        uiGraphLink* head = graph_ring(node);
        uiGraphLink* at = head;
        for (uiGraphLink* m = head->parent_next; m != head;) {
            if (!member(node, m)) {
                _ui_msg_error(4, "_ui_graph_link_link_alpha: Link list is corrupt (1)");
                at = head;
                break;
            }
            uiGraphNode* far = m->parent == node ? m->child : m->parent;
            // Parent links stand before child links: only members of the same side are ordered.
            const bool same_side = (m->parent == node) == parent_side;
            // The strict test puts equal names in order of arrival. With children A, B, C, a
            // second B passes the first one and stops at C, so it lands between B and C. If no
            // name ranks higher, `at` stays the header, which is the right end for a child link.
            if (same_side && _ui_graph_compare_names(far->detail()->name, other->detail()->name, g) > 0) {
                at = m;
                break;
            }
            m = ring_next(node, m);
        }
        // Here no parent link ranked higher, so the header would put the new one behind the child
        // links. The second walk moves the spot to the first child link, and leaves it at the
        // header if there is none.
        if (!parent_side && at == head) {
            // Parent links go before the first child link.
            for (uiGraphLink* m = head->parent_next; m != head; m = ring_next(node, m)) {
                if (m->parent == node) {
                    at = m;
                    break;
                }
            }
        }
        insert_before(node, l, at, parent_side);
    };
    place(parent, child, true);
    if (parent != child) {
        place(child, parent, false);
    }
    count_link(l, parent, child);
    return 0;
}

} // namespace

// The order is just the insertion function stored in the graph. It is refused while nodes are
// active, because links already in the rings are not sorted again. An unknown order is reported
// and leaves the earlier function in place.
void _ui_graph_set_childorder(uiGraphTop* g, int order) {
    if (g->active_node_count > 0) {
        _ui_msg_error(4, "_ui_graph_set_childorder: Cannot change, there are active nodes");
        return;
    }
    switch (order) {
    case 1:
        g->insert = _ui_graph_link_link_end;
        break;
    case 2:
        g->insert = _ui_graph_link_link_start;
        break;
    case 3:
        g->insert = _ui_graph_link_link_alpha;
        break;
    case 4:
        g->insert = _ui_graph_link_link_alpha_exact;
        break;
    default:
        _ui_msg_error(4, "_ui_graph_set_childorder: Unknown child order flag %d", order);
    }
}

int _ui_graph_link_link_end(uiGraphLink* l, uiGraphNode* parent, uiGraphNode* child, uiGraphNode* before,
                            int before_flag) {
    l->parent = parent;
    l->child = child;
    uiGraphLink* at = graph_ring(parent);
    const bool with_before = before_flag != 0 && before != nullptr;
    if (with_before) {
        uiGraphLink* own = nullptr;
        for (uiGraphLink* m = before->ring.parent_next; m != graph_ring(before) && m != nullptr;
             m = ring_next(before, m)) {
            // The first link from a parent other than itself decides whether `before` belongs to
            // `parent`. If it doesn't, the error is reported, `at` remains the header and the link
            // is still added, as the last child.
            if (m->child == before && m->parent != before) {
                own = m;
                break;
            }
        }
        if (own == nullptr || own->parent != parent) {
            _ui_msg_error(4, "%s: \"Before\" Node <%s> not a child of parent <%s>\n",
                          "_ui_graph_link_link_end", before->detail()->name, parent->detail()->name);
        } else {
            at = own;
        }
    }
    if (!insert_before(parent, l, at, true)) {
        _ui_msg_error(4, "%s: Link list is corrupt (%d) (<%s>, <%s> - <%s>)", "_ui_graph_link_link_end",
                      at != graph_ring(parent) ? 1 : 2, parent->detail()->name, child->detail()->name, link_name(l));
    }
    // In the child's ring the new parent link goes last among its parent links, in front of its own
    // child links: the sibling walks take every link after a child link for a sibling.
    if (parent != child && !insert_before(child, l, first_child_link_or_head(child), false)) {
        _ui_msg_error(4, "%s: Link list is corrupt (3) (<%s>, <%s> - <%s>)", "_ui_graph_link_link_end",
                      parent->detail()->name, child->detail()->name, link_name(l));
    }
    count_link(l, parent, child);
    return 0;
}

// The new link also goes to the front of the child's ring, so for a child with several parents
// `_ui_graph_parent_link` finds the newest one. `_ui_graph_link_link_end` leaves the oldest in
// front. The unnamed parameters only keep the signature that `g->insert` needs.
int _ui_graph_link_link_start(uiGraphLink* l, uiGraphNode* parent, uiGraphNode* child, uiGraphNode*, int) {
    l->parent = parent;
    l->child = child;
    // First among the parent's child links (behind its parent links), first in the child's ring.
    uiGraphLink* at = graph_ring(parent);
    for (uiGraphLink* m = parent->ring.parent_next; m != graph_ring(parent) && m != nullptr;
         m = ring_next(parent, m)) {
        if (m->parent == parent) {
            at = m;
            break;
        }
    }
    if (!insert_before(parent, l, at, true)) {
        _ui_msg_error(4, "_ui_graph_link_link_start: Link list is corrupt (1)");
    }
    if (parent != child && !insert_before(child, l, child->ring.parent_next, false)) {
        _ui_msg_error(4, "_ui_graph_link_link_start: Link list is corrupt (2)");
    }
    count_link(l, parent, child);
    return 0;
}

// The names alone fix the position, so a "before" node has no effect in this order.
int _ui_graph_link_link_alpha(uiGraphLink* l, uiGraphNode* parent, uiGraphNode* child, uiGraphNode*, int) {
    return alpha_insert(l, parent, child);
}

int _ui_graph_link_link_alpha_exact(uiGraphLink* l, uiGraphNode* parent, uiGraphNode* child, uiGraphNode*,
                                    int) {
    return alpha_insert(l, parent, child);
}

void _ui_graph_unlink_link(uiGraphLink* l) {
    // The header is what every walk of the ring compares against to stop, so it must stay in
    // place.
    if ((l->flags & kLinkRingHeader) != 0) {
        _ui_msg_error(4, "_ui_graph_unlink_link: Unlinking header");
        return;
    }
    // A linked link always has a next member, if only the header, so null means it is in no ring.
    // A repeated call then leaves rings and counts alone.
    if (l->parent_next != nullptr) {
        uiGraphNode* parent = l->parent;
        uiGraphNode* child = l->child;
        // Each neighbour is checked by itself, so one bad side is reported while the other is
        // still mended. Errors 1 and 2 concern the parent's ring, 3 and 4 the child's.
        auto mend = [](uiGraphNode* node, uiGraphLink* next, uiGraphLink* prev, int first) {
            if (member(node, prev)) {
                next_field(node, prev) = next;
            } else {
                _ui_msg_error(4, "_ui_graph_unlink_link: Bad link queue (%d)", first);
            }
            if (member(node, next)) {
                prev_field(node, next) = prev;
            } else {
                _ui_msg_error(4, "_ui_graph_unlink_link: Bad link queue (%d)", first + 1);
            }
        };
        mend(parent, l->parent_next, l->parent_prev, 1);
        // A self link sits in one ring and its child fields are null, so mending a second ring
        // would follow null pointers.
        if (parent == child) {
            --parent->ring.self_link_count;
        } else {
            mend(child, l->child_next, l->detail()->child_prev, 3);
            if ((child->flags & kNodeVisible) != 0) {
                --parent->ring.visible_child_count;
            }
        }
        --parent->ring.child_count;
        --child->ring.parent_count;
        note_ring_counts(parent);
        note_ring_counts(child);
    }
    // Clearing the pointers marks the link as unlinked, while `parent` and `child` keep their
    // values. A loop that unlinks as it walks must fetch the next link beforehand.
    l->parent_next = l->parent_prev = l->child_next = nullptr;
    l->detail()->child_prev = nullptr;
}

// For a node with several parents the first in ring order wins, and the sibling and parent steps
// below all follow that one. Self links are passed over; a node without a parent gives null.
uiGraphLink* _ui_graph_parent_link(uiGraphNode* n) {
    if (n == nullptr) {
        return nullptr;
    }
    for (uiGraphLink* l = n->ring.parent_next; l != graph_ring(n) && l != nullptr; l = ring_next(n, l)) {
        if (l->child == n && l->parent != n) {
            return l;
        }
    }
    return nullptr;
}

// The result may be a self link, so code that descends through it has to compare the child with
// `n`.
uiGraphLink* _ui_graph_first_child_link(uiGraphNode* n) {
    if (n == nullptr) {
        return nullptr;
    }
    for (uiGraphLink* l = n->ring.parent_next; l != graph_ring(n) && l != nullptr; l = ring_next(n, l)) {
        if (l->parent == n) {
            return l;
        }
    }
    return nullptr;
}

uiGraphNode* _ui_graph_first_child(uiGraphNode* n) {
    uiGraphLink* l = _ui_graph_first_child_link(n);
    return l == nullptr ? nullptr : l->child;
}

// Child links stand behind parent links, so walking backward meets the last child at once. With a
// self link at the end, the answer is `n` itself.
uiGraphNode* _ui_graph_last_child(uiGraphNode* n) {
    if (n == nullptr) {
        return nullptr;
    }
    for (uiGraphLink* l = n->ring.parent_prev; l != graph_ring(n) && l != nullptr; l = ring_prev(n, l)) {
        if (l->parent == n) {
            return l->child;
        }
    }
    return nullptr;
}

uiGraphNode* _ui_graph_next_sibling(uiGraphNode* n) {
    uiGraphLink* p = _ui_graph_parent_link(n);
    if (p == nullptr) {
        return nullptr;
    }
    // Only child links or the header can follow a child link in the parent's ring, so comparing
    // with the header is enough.
    uiGraphLink* next = p->parent_next;
    return next == graph_ring(p->parent) ? nullptr : next->child;
}

uiGraphNode* _ui_graph_prev_sibling(uiGraphNode* n) {
    uiGraphLink* p = _ui_graph_parent_link(n);
    if (p == nullptr) {
        return nullptr;
    }
    uiGraphLink* prev = p->parent_prev;
    // Going backward, the walk can run into the parent's own parent links. In a ring of header, G
    // to P, P to A, P to B, the link before A's is G to P; its parent is not P, so A has no
    // previous sibling. Without this test P would be returned as one.
    return prev == graph_ring(p->parent) || prev->parent != p->parent ? nullptr : prev->child;
}

namespace {

bool shown(uiGraphNode* n) {
    return (n->flags & kNodeVisible) != 0;
}

uiGraphNode* next_visible_sibling(uiGraphNode* n) {
    for (uiGraphNode* s = _ui_graph_next_sibling(n); s != nullptr; s = _ui_graph_next_sibling(s)) {
        if (shown(s)) {
            return s;
        }
    }
    return nullptr;
}

uiGraphNode* prev_visible_sibling(uiGraphNode* n) {
    for (uiGraphNode* s = _ui_graph_prev_sibling(n); s != nullptr; s = _ui_graph_prev_sibling(s)) {
        if (shown(s)) {
            return s;
        }
    }
    return nullptr;
}

uiGraphNode* parent_of(uiGraphNode* n) {
    uiGraphLink* p = _ui_graph_parent_link(n);
    return p == nullptr ? nullptr : p->parent;
}

} // namespace

// Steps through the visible nodes with parents before children. For R with children A and B, and A
// with child a, the order is R, A, a, B: from a there is no child or sibling, so the climb to A
// finds B.
uiGraphNode* _ui_graph_next_node(uiGraphNode* n) {
    if (n == nullptr) {
        return nullptr;
    }
    for (uiGraphLink* l = _ui_graph_first_child_link(n); l != nullptr && l != graph_ring(n); l = ring_next(n, l)) {
        // Without the self link test a node could be its own successor, and a caller's loop would
        // never end.
        if (l->parent == n && l->child != n && shown(l->child)) {
            return l->child;
        }
    }
    for (uiGraphNode* up = n; up != nullptr; up = parent_of(up)) {
        if (uiGraphNode* s = next_visible_sibling(up)) {
            return s;
        }
    }
    return nullptr;
}

uiGraphNode* _ui_graph_prev_node(uiGraphNode* n) {
    if (n == nullptr || _ui_graph_parent_link(n) == nullptr) {
        return nullptr;
    }
    uiGraphNode* s = prev_visible_sibling(n);
    if (s == nullptr) {
        return parent_of(n);
    }
    // The node before `n` is the deepest last descendant of its previous visible sibling. The
    // descent ignores visibility, and the comparison with `s` stops it at a self link, which would
    // otherwise repeat forever.
    while (uiGraphNode* last = _ui_graph_last_child(s)) {
        if (last == s) {
            break;
        }
        s = last;
    }
    // Climbs back from a hidden end. If A's only child a is hidden, the descent from A stops at a,
    // no visible sibling precedes it, and its shown parent A is returned.
    while (!shown(s)) {
        if (uiGraphNode* v = prev_visible_sibling(s)) {
            return v;
        }
        uiGraphNode* p = parent_of(s);
        if (p == nullptr) {
            return nullptr;
        }
        if (shown(p)) {
            return p;
        }
        s = p;
    }
    return s;
}
