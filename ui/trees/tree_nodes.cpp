// Adding, deleting, moving, renaming and modifying the nodes of a Tree, the cell attributes of a
// node, and the propagation of check states between parents and children.
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/trees/graph_detail.h"
#include "ui/trees/tree_cell_components.h"
#include "ui/trees/tree_ops.h"
#include "ui/trees/tree_ops_detail.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using namespace uiattr;

bool ShownAndExpanded(const uiGraphNode* n) {
    return (n->flags & (kNodeVisible | kNodeExpanded)) == (kNodeVisible | kNodeExpanded);
}

bool AutoCheck(const TreeData* data) {
    return tree_auto_check(data);
}

void SetCheckBits(uiGraphTop* g, uiGraphNode* n, int state) {
    if (tree_check_state(n) == state) {
        return;
    }
    n->flags &= ~(kNodeChecked | kNodeDontCare);
    n->flags |= state == 1 ? kNodeChecked : state == 2 ? kNodeDontCare : 0;
    if ((n->flags & kNodeVisible) != 0 && (n->flags & kNodeHiddenRow) == 0) {
        graph_push_node_redraw(g, n);
        if (!graph_held(g)) {
            graph_flush_node_queue(g);
        }
    }
}

// The common state of the children, mixed when they differ or when there are none.
int StateFromChildren(const uiGraphNode* n) {
    int state = -1;
    for (uiGraphNode* c = _ui_graph_first_child(const_cast<uiGraphNode*>(n)); c != nullptr;
         c = _ui_graph_next_sibling(c)) {
        const int s = tree_check_state(c);
        if (state == -1) {
            state = s;
        } else if (state != s) {
            return 2;
        }
    }
    return state == -1 ? 2 : state;
}

// Asks for the record a walk will reach some steps on, guessing by the order records lie in memory:
// a branch added in one run has its links one after another in a block, and the blocks follow one
// another at a fixed distance. The guess keeps the step seen twice in a row as the stride, and the
// length of the last run and the jump after it, so that near a block's end it asks across into the
// next one. Going up a branch the same holds backwards. A wrong guess costs one line read for
// nothing (a prefetch never faults).
class RunPrefetch {
public:
    // Out of line: inlined, it slowed the deletion loop around the walk more than the call costs.
    [[gnu::noinline]] void Step(const void* from, const void* to) {
        const intptr_t step = reinterpret_cast<intptr_t>(to) - reinterpret_cast<intptr_t>(from);
        // Only a step that follows the guess asks for more: a walk that keeps no order asks nothing.
        bool on_guess = true;
        if (step == stride_) {
            ++at_;
        } else if (step == last_) {
            stride_ = step;
            at_ = 1;
            run_ = 0;
        } else {
            on_guess = stride_ != 0 && step == stride_ + gap_; // the jump into the next block, as before
            if (stride_ != 0 && at_ > 0) {
                run_ = at_ + 1;
                gap_ = step - stride_;
            }
            at_ = 0;
        }
        last_ = step;
        if (on_guess && stride_ != 0) {
            intptr_t ahead = stride_ * kAhead;
            if (run_ > kAhead && at_ + kAhead >= run_) {
                ahead += gap_;
            }
            graph_prefetch_at(to, ahead);
        }
    }

private:
    static constexpr long kAhead = 16;
    intptr_t last_ = 0, stride_ = 0, gap_ = 0;
    long at_ = 0;  // the place in its run of the record stepped to
    long run_ = 0; // the length of the last whole run, 0 while none was seen
};

// The nodes of the subtree, children before their parent, siblings in child order, one at a time.
// In a Tree every node but the root has one parent, so the walk needs no stack: after a node comes the
// deepest first descendant of its next sibling, or else its parent. The walk finds the node after the
// one it hands out before handing it out, so it never reads a node it handed out: a caller may delete
// each node as soon as it has it (deleting a child only takes its link out of its parent's ring). Its
// guess of a parent's link may be a sibling's link, still linked or released since (the graph keeps
// its records while it lives, and a released one keeps its ends): its child is the sibling, not this
// node, and the guess is refused.
class PostOrderWalk {
public:
    explicit PostOrderWalk(uiGraphNode* top) : top_(top), next_(top) {
        if (uiGraphLink* l = _ui_graph_first_child_link(top)) {
            Descend(l);
        }
    }

    // The next node, null after the top.
    uiGraphNode* Next() {
        uiGraphNode* n = next_;
        if (n == top_ || n == nullptr) {
            next_ = nullptr;
            return n;
        }
        // Below the top every node was reached through the link to its parent.
        uiGraphLink* up = up_;
        if (up == nullptr || up->child != n || up->parent == n) {
            up = _ui_graph_parent_link(n);
        } else if (up_from_ != nullptr) {
            up_ahead_.Step(up_from_, up);
        }
        uiGraphLink* after = up->parent_next;
        if (after != graph_ring(up->parent)) {
            Descend(after);
        } else {
            // The parent's own link comes first in its ring, so when `n` is its first child that
            // link lies right before n's: a chain goes up by its links alone, and the check above
            // refuses anything else (a sibling's link, or the ring's header, whose child is null).
            next_ = up->parent;
            up_ = up->parent_prev;
            up_from_ = up;
            __builtin_prefetch(up_);
            graph_prefetch(next_, 0, true);
        }
        return n;
    }

private:
    // Down first children from the link to a child, to the deepest. Below the top a node's link to its
    // parent comes first in its ring and its links to its children follow in their order, so the way
    // down reads only links, not the nodes' rings, which the deletions read much later.
    void Descend(uiGraphLink* l) {
        for (uiGraphLink* first = l->child_next; first != graph_ring(l->child); first = l->child_next) {
            down_ahead_.Step(l, first);
            l = first;
        }
        next_ = l->child;
        up_ = l;
        up_from_ = nullptr;
    }

    uiGraphNode* const top_;
    uiGraphNode* next_;
    uiGraphLink* up_ = nullptr; // the link to next_'s parent when the walk came down through it, or a guess
    uiGraphLink* up_from_ = nullptr; // with a guess, the link the walk went up from
    RunPrefetch down_ahead_, up_ahead_;
};

// The nodes a walk has handed out that wait for their deletion: the next to go first. A deletion waits on memory
// for every record it frees unless each is asked for some deletions before, in stages, each reading
// only lines an earlier stage asked for (nodes ahead are still alive).
class DeleteWindow {
public:
    explicit DeleteWindow(uiGraphNode* top) : walk_(top) {}

    // The next node to delete, null when the subtree is done.
    uiGraphNode* Take() {
        while (count_ <= kReleaseStageAhead[kReleaseRecord]) {
            uiGraphNode* n = walk_.Next();
            if (n == nullptr) {
                break;
            }
            nodes_[(first_ + count_) & kMask] = n;
            ++count_;
        }
        if (count_ == 0) {
            return nullptr;
        }
        uiGraphNode* n = nodes_[first_];
        first_ = (first_ + 1) & kMask;
        --count_;
        for (int stage = kReleaseRecord; stage <= kReleaseOwned; ++stage) {
            const size_t ahead = kReleaseStageAhead[stage];
            if (ahead <= count_) {
                graph_prefetch_release(nodes_[(first_ + ahead - 1) & kMask], stage);
            }
        }
        return n;
    }

private:
    static constexpr size_t kSize = 16; // above the farthest stage, a power of two
    static constexpr size_t kMask = kSize - 1;
    static_assert(kReleaseStageAhead[kReleaseRecord] < kSize);
    PostOrderWalk walk_;
    uiGraphNode* nodes_[kSize] = {};
    size_t first_ = 0, count_ = 0;
};

void SetRootName(TreeData* data, const char* name) {
    _ui_attr_modify(data->component, k_TreeRootNode, reinterpret_cast<intptr_t>(name != nullptr ? name : ""), 0);
}

// Shows the node and every node under it that an expanded parent opens.
void ShowOpenSubtree(uiGraphNode* top) {
    std::vector<uiGraphNode*> stack{top};
    while (!stack.empty()) {
        uiGraphNode* n = stack.back();
        stack.pop_back();
        _ui_graph_set_node_shown(n, 1);
        if ((n->flags & kNodeExpanded) != 0) {
            for (uiGraphNode* c = _ui_graph_first_child(n); c != nullptr; c = _ui_graph_next_sibling(c)) {
                stack.push_back(c);
            }
        }
    }
}

uiGraphLink*& RingNext(uiGraphNode* n, uiGraphLink* l) {
    return l->parent == n ? l->parent_next : l->child_next;
}
uiGraphLink*& RingPrev(uiGraphNode* n, uiGraphLink* l) {
    return l->parent == n ? l->parent_prev : l->detail()->child_prev;
}

// Sibling walks expect a node's link to its parent in front of the links to its children; a link
// made again for a node that has children would otherwise follow them.
void ParentLinkFirst(uiGraphNode* n, uiGraphLink* l) {
    if (n->ring.parent_next == l) {
        return;
    }
    uiGraphLink* prev = l->detail()->child_prev;
    uiGraphLink* next = l->child_next;
    RingNext(n, prev) = next;
    RingPrev(n, next) = prev;
    uiGraphLink* first = n->ring.parent_next;
    l->detail()->child_prev = graph_ring(n);
    l->child_next = first;
    RingPrev(n, first) = l;
    n->ring.parent_next = l;
}

} // namespace

int tree_check_state(const uiGraphNode* n) {
    return (n->flags & kNodeDontCare) != 0 ? 2 : (n->flags & kNodeChecked) != 0 ? 1 : 0;
}

void tree_check_set_subtree(uiGraphTop* g, uiGraphNode* node, int state) {
    if (state == 2) {
        SetCheckBits(g, node, StateFromChildren(node));
        return;
    }
    // Every descendant takes the state; an explicit stack keeps deep trees off the call stack.
    std::vector<uiGraphNode*> stack{node};
    while (!stack.empty()) {
        uiGraphNode* n = stack.back();
        stack.pop_back();
        SetCheckBits(g, n, state);
        for (uiGraphNode* c = _ui_graph_first_child(n); c != nullptr; c = _ui_graph_next_sibling(c)) {
            stack.push_back(c);
        }
    }
}

void tree_check_update_ancestors(uiGraphTop* g, uiGraphNode* node) {
    for (uiGraphNode* p = _ui_tree_first_parent(node); p != nullptr; p = _ui_tree_first_parent(p)) {
        const int state = StateFromChildren(p);
        if (state == tree_check_state(p)) {
            return;
        }
        SetCheckBits(g, p, state);
    }
}

bool tree_auto_check(const TreeData* data) {
    // Read on every add and seldom written: kept until the store's epoch for it moves.
    return data->component != DB_NULL_HANDLE && _ui_attr_int_or_kept(data->component, kAutoCheck, 0) != 0;
}

int tree_apply_check_state(TreeData* data, uiGraphNode* n, int state) {
    uiGraphNodeRequest r;
    r.check_state = state;
    r.mask = kReqCheckState;
    return _ui_graph_modify_node(data->graph, n, &r);
}

int tree_node_add(TreeData* data, uiGraphTop* g, uiGraphNodeRequest* r) {
    uiGraphNode* parent = nullptr;
    if (!tree_text_empty(r->parent)) {
        parent = _ui_graph_find_node(g, r->parent);
        if (parent == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "tree_node_add: Parent Node <%s> not found", r->parent);
            return -1;
        }
    }
    uiGraphNode* before = nullptr;
    if (!tree_text_empty(r->before)) {
        before = _ui_graph_find_node(g, r->before);
        if (before == nullptr) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: \"Before\" Node <%s> not found", "tree_node_add", r->before);
            return -1;
        }
    }
    return tree_node_add_at(data, g, r, parent, before);
}

int tree_node_add_at(TreeData* data, uiGraphTop* g, uiGraphNodeRequest* r, uiGraphNode* parent,
                     uiGraphNode* before, const uint32_t* name_hash) {
    if (parent == nullptr && data->root != nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "tree_node_add: Root Node already exists");
        return -1;
    }
    // A node is shown only under a shown, expanded parent, so the parent answers for every ancestor.
    const bool shown = parent == nullptr || ShownAndExpanded(parent);
    // The request is changed for the add and given back as it came (a copy would copy its result
    // strings and lists too, on every add).
    const int32_t given_visible = r->visible, given_selected = r->selected;
    const uint32_t given_mask = r->mask;
    r->visible = shown ? 1 : 0;
    r->mask |= kReqVisible;
    if ((r->mask & kReqSelected) != 0 && !shown) {
        r->selected = 0;
    }
    _ui_tree_begin_hold(data);
    int added = 0;
    uiGraphNode* n = graph_add_node_hashed(g, r, &added, name_hash);
    r->visible = given_visible;
    r->selected = given_selected;
    r->mask = given_mask;
    if (n == nullptr) {
        _ui_tree_end_hold(data);
        return -1;
    }
    int result = 0;
    if (parent != nullptr) {
        if (_ui_graph_add_link(g, nullptr, nullptr, parent, n, before, 0) == nullptr) {
            // The node stays, without a parent; the add fails.
            result = -1;
        } else if (AutoCheck(data) && tree_check_state(parent) != 2) {
            const int state = tree_check_state(n);
            if (state == 2 || (state == 1) != (tree_check_state(parent) == 1)) {
                tree_check_update_ancestors(g, n);
            }
        }
    } else {
        data->root = n;
        SetRootName(data, n->detail()->name);
        if (_ui_attr_retrieve_int(data->component, kTreeDisplayRoot) == 0) {
            n->flags |= kNodeHiddenRow;
        }
        _ui_tree_refresh_alternate_colours(data);
    }
    tree_node_of(data, n);
    _ui_tree_end_hold(data);
    return result;
}

int _ui_tree_delete_node(TreeData* data, uiGraphNode* top) {
    uiGraphTop* g = data->graph;
    DeleteWindow window(top);
    _ui_tree_begin_hold(data);
    int result = 1;
    while (uiGraphNode* n = window.Take()) {
        if (data->last_entered_node == n) {
            data->last_entered_node = nullptr;
            data->last_entered_column = nullptr;
        }
        if (g->pointer_node == n) {
            g->pointer_node = nullptr;
            g->pointer_column = nullptr;
        }
        if (g->drag_node == n) {
            g->drag_node = nullptr;
        }
        if (g->drop_node == n) {
            g->drop_node = nullptr;
        }
        tree_forget_cell_places(data, n, nullptr);
        const bool was_root = n == data->root;
        if (_ui_graph_delete_node(g, n) == 0) {
            // A node that was not deleted keeps its name.
            const char* name = n->detail()->name;
            _ui_msg_error(UI_MSG_INTERNAL, "_ui_tree_delete_node: failed to delete node %s", name != nullptr ? name : "");
            result = 0;
            break;
        }
        if (was_root) {
            data->root = nullptr;
            SetRootName(data, "");
        }
    }
    _ui_tree_end_hold(data);
    return result;
}

int tree_node_delete(TreeData* data, uiGraphTop* g, uiGraphNodeRequest* r) {
    uiGraphNode* n = r->name != nullptr ? _ui_graph_find_node(g, r->name) : nullptr;
    if (n == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "tree_node_delete: Node <%s> not found", r->name != nullptr ? r->name : "NULL");
        return -1;
    }
    const bool auto_check = AutoCheck(data);
    uiGraphNode* parent = auto_check ? _ui_tree_first_parent(n) : nullptr;
    const int state = tree_check_state(n);
    _ui_tree_begin_hold(data);
    const int deleted = _ui_tree_delete_node(data, n);
    if (deleted != 0 && parent != nullptr &&
        (tree_check_state(parent) == 2 || (tree_check_state(parent) == 1) != (state == 1))) {
        // The parent follows the children it has left.
        const int follow = parent->ring.child_count > 0 ? StateFromChildren(parent) : 0;
        SetCheckBits(g, parent, follow);
        tree_check_update_ancestors(g, parent);
    }
    _ui_tree_end_hold(data);
    return deleted != 0 ? 0 : -1;
}

int tree_node_move(TreeData* data, uiGraphTop* g, uiGraphNodeRequest* r) {
    uiGraphNode* n = r->name != nullptr ? _ui_graph_find_node(g, r->name) : nullptr;
    if (n == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "tree_node_move: Node <%s> not found", r->name != nullptr ? r->name : "NULL");
        return -1;
    }
    if (n == data->root) {
        _ui_msg_error(UI_MSG_INTERNAL, "tree_node_move: Node <%s> is the root Node", n->detail()->name);
        return -1;
    }
    if (r->parent == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "tree_node_move: Parent is NULL");
        return -1;
    }
    uiGraphNode* parent = _ui_graph_find_node(g, r->parent);
    if (parent == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "tree_node_move: New parent <%s> not found", r->parent);
        return -1;
    }
    uiGraphNode* before = nullptr;
    if (!tree_text_empty(r->before)) {
        before = _ui_graph_find_node(g, r->before);
        if (before == nullptr || _ui_tree_first_parent(before) != parent) {
            _ui_msg_error(UI_MSG_INTERNAL, "tree_node_move: \"Before\" Node <%s> not found", r->before);
            return -1;
        }
        if (before == n) {
            _ui_msg_error(UI_MSG_INTERNAL, "tree_node_move: Cannot move a node before itself");
            return -1;
        }
    }
    if (parent == n || _ui_tree_is_ancestor(n, parent) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "tree_node_move: New parent <%s> is descendant of Node <%s>", parent->detail()->name,
                      n->detail()->name);
        return -1;
    }
    uiGraphNode* old_next = _ui_graph_next_sibling(n);
    if (before != nullptr && before == old_next) {
        return 0;
    }
    uiGraphLink* link = _ui_graph_parent_link(n);
    if (link == nullptr) {
        return -1;
    }
    _ui_tree_begin_hold(data);
    const bool was_shown = (n->flags & kNodeVisible) != 0;
    _ui_graph_unlink_link(link);
    link->parent_next = link->parent_prev = link->child_next = link->detail()->child_prev = nullptr;
    link->parent = link->child = nullptr;
    g->insert(link, parent, n, before, before != nullptr ? 1 : 0);
    ParentLinkFirst(n, link);
    int result = 0;
    if (ShownAndExpanded(parent)) {
        if (!was_shown) {
            ShowOpenSubtree(n);
        }
        _ui_graph_relayout(g);
    } else if (was_shown) {
        if ((n->flags & kNodeExpanded) != 0 && _ui_tree_collapse_node(data, n) == 0) {
            result = -1;
        }
        if (_ui_graph_set_node_shown(n, 0) == 0) {
            result = -1;
        }
        _ui_graph_relayout(g);
    }
    if (old_next != nullptr) {
        if (uiGraphLink* l = _ui_graph_parent_link(old_next); l != nullptr) {
            _ui_graph_queue_link_redraw(l);
        }
    }
    _ui_tree_end_hold(data);
    return result;
}

bool tree_rename_in_place(TreeData* data, uiGraphNode* n, const char* name) {
    uiGraphTop* g = data->graph;
    // The copy comes first: without it the node keeps its old name and its place in the name table.
    char* copy = graph_text_copy(g, name);
    if (copy == nullptr) {
        return false;
    }
    _ui_graph_remove_node_hash(g, n);
    graph_text_free(g, n->detail()->name);
    n->detail()->name = copy;
    _ui_graph_hash_node(g, n);
    if (n == data->root) {
        SetRootName(data, n->detail()->name);
    }
    return true;
}

int tree_node_rename(TreeData* data, uiGraphTop* g, uiGraphNodeRequest* r) {
    uiGraphNode* n = r->name != nullptr ? _ui_graph_find_node(g, r->name) : nullptr;
    if (n == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "tree_node_rename: Node <%s> not found", r->name != nullptr ? r->name : "NULL");
        return -1;
    }
    const char* new_name = static_cast<const char*>(r->value);
    if (tree_text_empty(new_name)) {
        _ui_msg_error(UI_MSG_INTERNAL, "tree_node_rename: Node <%s> not found", "NULL");
        return -1;
    }
    if (_ui_graph_find_node(g, new_name) != nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "tree_node_rename: Node <%s> already exists", new_name);
        return -1;
    }
    return tree_rename_in_place(data, n, new_name) ? 0 : -1;
}

int tree_node_modify(TreeData* data, uiGraphTop* g, uiGraphNodeRequest* r) {
    uiGraphNode* n = r->name != nullptr ? _ui_graph_find_node(g, r->name) : nullptr;
    if (n == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "tree_node_modify: Node <%s> not found", r->name != nullptr ? r->name : "NULL");
        return -1;
    }
    int result = 0;
    if ((r->mask & kReqExpanded) != 0) {
        const bool expanded = (n->flags & kNodeExpanded) != 0;
        const bool change = (r->expanded == 0) == expanded || r->expanded == -1;
        if ((n->flags & kNodeVisible) == 0 && n->ring.child_count > 0 && change) {
            _ui_msg_error(UI_MSG_APPLICATION, "Cannot change %s for invisible item <%s> whilst modifying component: %s",
                          _ui_krn_attr_name(data->component, k_Expanded), n->detail()->name,
                          _ui_msg_component_path(data->component));
            result = -1;
        } else if (r->expanded == 0) {
            if (expanded && _ui_tree_collapse_node(data, n) == 0) {
                result = -1;
            }
        } else if (!expanded || r->expanded == -1) {
            if (_ui_tree_expand_node(data, n, r->expanded == -1 ? 1 : 0) == 0) {
                result = -1;
            } else if ((n->flags & kNodeHiddenRow) != 0) {
                if (uiGraphNode* next = _ui_graph_next_node(n); next != nullptr) {
                    _ui_graph_set_current_node(g, next, 1, 0);
                }
            }
        }
    }
    uiGraphNodeRequest rest = *r;
    rest.mask &= ~kReqExpanded;
    if ((rest.mask != 0 || rest.second_mask != 0) && _ui_graph_modify_node(g, n, &rest) == 0) {
        result = -1;
    }
    return result;
}

namespace {

bool CellTargets(TreeData* data, uiGraphTop* g, const char* caller, const char* node, const char* column,
                 uiGraphNode** n, TreeColumn** c) {
    if ((data->layout_flags & kTreeAttrWindow) == 0) {
        _ui_msg_info(UI_MSG_INTERNAL, "%s: No attribute window - Ignored", caller);
        return false;
    }
    *n = node != nullptr ? _ui_graph_find_node(g, node) : nullptr;
    if (*n == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Node <%s> does not exist", caller, node != nullptr ? node : "NULL");
        return false;
    }
    *c = _ui_tree_col_find(data, column);
    if (*c == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Column <%s> does not exist", caller, column != nullptr ? column : "NULL");
        return false;
    }
    return true;
}

} // namespace

int tree_node_set_cell_attr(TreeData* data, uiGraphTop* g, const char* node, const char* column, int attribute,
                            intptr_t value) {
    uiGraphNode* n = nullptr;
    TreeColumn* c = nullptr;
    if (!CellTargets(data, g, "tree_node_set_cell_attr", node, column, &n, &c)) {
        return -1;
    }
    return _ui_tree_set_cell_attr(data, n, c, attribute, value) != 0 ? 0 : -1;
}

int tree_node_get_cell_attr(TreeData* data, uiGraphTop* g, const char* node, const char* column, int attribute,
                            void* out) {
    uiGraphNode* n = nullptr;
    TreeColumn* c = nullptr;
    if (!CellTargets(data, g, "tree_node_get_cell_attr", node, column, &n, &c)) {
        return -1;
    }
    return _ui_tree_get_cell_attr(data, n, c, attribute, out) != 0 ? 0 : -1;
}
