/*
 * Orders records by a caller's precedence relation, using a graph with one node per record.
 * get_partial_order_with_circles asks the relation about each pair, searches the graph depth first
 * for loops, cuts the weakest edge of a loop where that is allowed, and places nodes whose parent
 * count has reached zero. These steps share one Sorter and depend on each node's unplaced count
 * matching the live edges that point at it. sort_partial_order is separate: it builds its own edge
 * lists and gives up on a loop.
 */
#include "plugin_runtime/partial_order.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "plugin_runtime/pqueue.h"
#include "plugin_runtime/record_order.h"
#include "plugin_runtime/status_names.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kPlaced = -10;
// Strips the propagate bit: 20 & 15 = 4, an H edge that also asks to propagate.
constexpr int32_t kKindMask = 15;
constexpr int32_t kWordMask = 31;
constexpr int32_t kPropagate = 16;

enum NodeState : int32_t { kUnsearched = 0, kOnStack = 1, kDone = 2, kSentinel = 3 };

static_assert(sizeof(sortpartl_node) == 48);

struct StackEntry {
    int32_t node = -1;
    int32_t edge = -1;
};

// What one search needs: the edge of stack entry k goes from stack[k].node.
struct Sorter {
    void* items;
    int32_t n;
    sortpartl_order_fn order;
    sortpartl_tiebreak_fn tiebreak;
    void* user;
    sortpartl_node* nodes;
    spoc_circles* circles;
    bool record_only;
    std::vector<StackEntry> stack;
    // Shared so that unlink_node can move the driver off a node that leaves the list.
    sortpartl_node* cursor;
};

int32_t kind_of(int32_t word) {
    return word & kKindMask;
}

// The edge is stored at the node it leaves and counted at the node it enters; select_edge_to_cut
// lowers that count again.
void add_edge(Sorter& s, int32_t from, int32_t to, int32_t word) {
    const sortpartl_edge edge{to, word};
    xar_alloc_or_append(&s.nodes[from].edges, 1, sizeof edge, 1, &edge);
    ++s.nodes[to].unplaced;
}

const char* kind_letter(int32_t word) {
    switch (kind_of(word)) {
    case SORTPARTL_S:
        return "S";
    case SORTPARTL_R:
        return "R";
    case SORTPARTL_H:
        return "H";
    case SORTPARTL_U:
        return "U";
    default:
        return "";
    }
}

int32_t edge_count(const sortpartl_node& node) {
    return node.edges != nullptr ? xar_count(&node.edges) : 0;
}

// 1 when edge A is the stronger (B is cut first), -1 when weaker, 0 for the same edge.
int32_t edge_priority(const Sorter& s, int32_t from1, int32_t to1, int32_t kind1, int32_t from2, int32_t to2,
                      int32_t kind2) {
    if (kind1 != kind2) {
        return kind1 > kind2 ? 1 : -1;
    }
    if (s.tiebreak != nullptr) {
        const int32_t r = s.tiebreak(s.items, from1, to1, from2, to2, s.user);
        if (r != 0) {
            // The callback's sign is the reverse of this function's: positive says cut the first
            // edge, so that edge is the weaker.
            return r > 0 ? -1 : 1;
        }
    }
    // The lower index is the stronger, so edges with different ends never tie. For 0 to 1 against
    // 1 to 0 the result is 1, and 1 to 0 gives way.
    if (from1 != from2) {
        return from1 < from2 ? 1 : -1;
    }
    if (to1 != to2) {
        return to1 < to2 ? 1 : -1;
    }
    return 0;
}

// members must not be empty. Rotating keeps the loop's direction but makes its form independent of
// where the search entered it: 2, 0, 1 becomes 0, 1, 2 and is stored as 0, 1, 2, 0.
void append_circle(spoc_circles* circles, std::vector<int32_t> members) {
    const auto smallest = std::min_element(members.begin(), members.end());
    std::rotate(members.begin(), smallest, members.end());
    members.push_back(members.front());
    int32_t* circle = static_cast<int32_t*>(xar_alloc(0, sizeof(int32_t), 1));
    xar_append(&circle, static_cast<int32_t>(members.size()), members.data());
    xar_alloc_or_append(&circles->circles, 1, sizeof(int32_t*), 1, &circle);
}

// Opposing requests within a pair are settled here by dropping the weaker one, so the later search
// can meet a two-node loop only between two U edges.
void set_direct_refs(Sorter& s, sortpartl_relation_fn relation) {
    bool propagate = false;
    for (int32_t i = 0; i < s.n; ++i) {
        for (int32_t j = i + 1; j < s.n; ++j) {
            const int32_t value = relation(s.items, i, j, s.user);
            // For value 1152, 1152 / 32 = 36 and 36 & 31 = 4, so i before j is H; 1152 / 1024 = 1,
            // so j before i is S. H is the stronger, and only the edge from i to j is added.
            const int32_t a = (value / 32) & kWordMask;
            const int32_t b = (value / 1024) & kWordMask;
            propagate = propagate || ((a | b) & kPropagate) != 0;
            const int32_t ka = kind_of(a);
            const int32_t kb = kind_of(b);
            if (ka == SORTPARTL_U && kb == SORTPARTL_U) {
                dbg_info_msg("sortpartl_set_direct_refs", "unbreakable loop found -- between %d and %d", i,
                             j);
                // Each node now waits for the other and neither count can reach zero, which is
                // what makes order_items report a circular reference.
                add_edge(s, i, j, a);
                add_edge(s, j, i, b);
            } else if (ka == 0 || kb == 0) {
                if (ka > kb) {
                    add_edge(s, i, j, a);
                } else if (kb > ka) {
                    add_edge(s, j, i, b);
                }
            } else {
                if (ka > 1 && kb > 1 && s.circles != nullptr) {
                    append_circle(s.circles, {i, j});
                }
                if (edge_priority(s, i, j, ka, j, i, kb) == -1) {
                    add_edge(s, j, i, b);
                } else {
                    add_edge(s, i, j, a);
                }
            }
        }
    }
    if (propagate) {
        dbg_order_msg("get_partial_order_with_circles", "ORDER_PROPAGATE not implemented yet");
    }
}

sortpartl_edge& edge_at(Sorter& s, const StackEntry& entry) {
    return s.nodes[entry.node].edges[entry.edge];
}

// The circle of the loop on stack entries [first, last); -1 when none is recorded.
int32_t record_circle(Sorter& s, int32_t first, int32_t last) {
    if (s.circles == nullptr) {
        return -1;
    }
    std::vector<int32_t> members;
    for (int32_t k = first; k < last; ++k) {
        if (kind_of(edge_at(s, s.stack[k]).kind) == SORTPARTL_S) {
            return -1;
        }
        members.push_back(s.stack[k].node);
    }
    append_circle(s.circles, members);
    return xar_count(&s.circles->circles) - 1;
}

// 1 says cut b, -1 says cut a. An entry without an edge counts as the stronger, so the choice
// falls on the other one.
int32_t which_edge_to_cut(Sorter& s, const StackEntry& a, const StackEntry& b) {
    if (a.node < 0 || a.edge < 0) {
        dbg_err_crash("sortpartl_which_edge_to_cut", "invalid_input");
        return 1;
    }
    if (b.node < 0 || b.edge < 0) {
        dbg_err_crash("sortpartl_which_edge_to_cut", "invalid_input");
        return -1;
    }
    if (a.node == b.node && a.edge == b.edge) {
        return -1;
    }
    const sortpartl_edge& x = edge_at(s, a);
    const sortpartl_edge& y = edge_at(s, b);
    return edge_priority(s, a.node, x.target, kind_of(x.kind), b.node, y.target, kind_of(y.kind));
}

// Keeps the weakest edge seen so far: with kinds 4, 2, 8 on the stack the 2 is cut. U has the
// highest number, so if a U edge comes out weakest, the loop holds nothing that may be cut.
int32_t select_edge_to_cut(Sorter& s, int32_t first, int32_t last, int32_t circle) {
    int32_t weakest = first;
    for (int32_t k = first + 1; k < last; ++k) {
        if (which_edge_to_cut(s, s.stack[weakest], s.stack[k]) == 1) {
            weakest = k;
        }
    }
    sortpartl_edge& edge = edge_at(s, s.stack[weakest]);
    if (kind_of(edge.kind) == SORTPARTL_U) {
        dbg_info_msg("sortpartl_select_edge_to_cut", "unable to cut loop -- only unbreakable edges found");
        return 2;
    }
    const int32_t to = edge.target;
    // Marked, not removed, because stack entries hold positions in this array and a removal would
    // shift them. The target's count falls with it, or the target would wait for a parent that no
    // longer binds it.
    edge.target = -1;
    --s.nodes[to].unplaced;
    if (s.circles != nullptr && circle >= 0) {
        const spoc_cut cut{circle, s.stack[weakest].node, to};
        xar_alloc_or_append(&s.circles->cuts, 1, sizeof cut, 1, &cut);
    }
    return 1;
}

// The cursor must move before the links are cleared, or the driver would continue from a null
// pointer. The sentinel gives every linked node two neighbours, so the ends need no special case.
void unlink_node(Sorter& s, sortpartl_node* node) {
    if (s.cursor == node) {
        s.cursor = node->next;
    }
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->prev = nullptr;
    node->next = nullptr;
}

// 0 nothing happened, 1 an edge was cut, 2 a loop that cannot be cut, 3 a loop recorded.
int32_t find_cut_loop_recur(Sorter& s, int32_t index, int32_t depth) {
    sortpartl_node& node = s.nodes[index];
    switch (node.state) {
    case kOnStack: {
        // On the path 5, 0, 1, 2 with an edge from 2 to 0, first is 1 and depth is 4, so the loop
        // has three nodes.
        const int32_t first = node.depth;
        if (first < 0 || first >= depth || s.stack[first].node != index) {
            dbg_err_crash("sortpartl_close_stack_loop", "internal error");
            return 0;
        }
        if (depth - first < 2) {
            dbg_err_crash("sortpartl_find_cut_loop_recur", "X- invalid %d-node circle!", depth - first);
            return 0;
        }
        const int32_t circle = record_circle(s, first, depth);
        return s.record_only ? 3 : select_edge_to_cut(s, first, depth, circle);
    }
    case kUnsearched:
        break;
    case kDone:
        return 0;
    default:
        dbg_err_crash("find_cut_loop_recur", "unknown state");
        return 0;
    }
    if (node.prev == nullptr || node.next == nullptr) {
        dbg_err_crash("find_cut_loop_recur", "trying to visit an unlinked node");
    }
    if (depth >= s.n) {
        dbg_err_crash("find_cut_loop_recur", "stack handling error");
        return 0;
    }
    node.state = kOnStack;
    node.depth = depth;
    s.stack[depth] = {index, -1};
    int32_t result = 0;
    for (int32_t e = 0; e < edge_count(node) && result == 0; ++e) {
        const int32_t target = node.edges[e].target;
        if (target < 0) {
            continue;
        }
        // Set before the descent, since a loop closed below reads this entry to find the edge.
        s.stack[depth].edge = e;
        result = find_cut_loop_recur(s, target, depth + 1);
        // If this frame's own edge was cut, the node is still on a valid path and goes on with its
        // next edge. If the cut lies nearer the root, the 1 stays and ends this frame too.
        if ((result == 1 && node.edges[e].target < 0) || result == 3) {
            result = 0;
        }
    }
    s.stack[depth] = {};
    // An interrupted node may have edges left to search, so it stays listed as unsearched. When a
    // plain loop 0, 1, 2 is cut between 1 and 2, node 2 is put back, nodes 1 and 0 finish, and the
    // driver visits 2 afterwards.
    if (result == 1) {
        if (node.depth == depth) {
            node.state = kUnsearched;
            node.depth = -1;
        }
    } else if (node.state != kDone) {
        node.state = kDone;
        unlink_node(s, &node);
    }
    return result;
}

void resolve_circular_refs(Sorter& s, bool record_only) {
    if (s.n < 2) {
        return;
    }
    if (record_only && s.circles == nullptr) {
        dbg_err_crash("sortpartl_resolve_circular_refs", "Invalid Input");
        return;
    }
    s.record_only = record_only;
    sortpartl_node sentinel{};
    sentinel.state = kSentinel;
    sortpartl_node* before = &sentinel;
    for (int32_t i = 0; i < s.n; ++i) {
        sortpartl_node& node = s.nodes[i];
        node.state = kUnsearched;
        node.depth = -1;
        node.prev = before;
        before->next = &node;
        before = &node;
    }
    before->next = &sentinel;
    sentinel.prev = before;
    s.stack.assign(static_cast<size_t>(s.n) + 1, StackEntry{});
    // Bounds the sweeps over the list: for three nodes, 3 * 4 / 2 + 2 = 8.
    const int64_t limit = static_cast<int64_t>(s.n) * (s.n + 1) / 2 + 2;
    int64_t passes = 0;
    s.cursor = sentinel.next;
    while (sentinel.next != &sentinel) {
        // End of a sweep: nodes put back by a cut are still linked and get another visit from the
        // front.
        if (s.cursor == &sentinel) {
            if (++passes >= limit) {
                dbg_err_crash("sortpartl_resolve_circular_refs", "bug found");
                break;
            }
            s.cursor = sentinel.next;
            continue;
        }
        sortpartl_node* node = s.cursor;
        if (node->state != kUnsearched) {
            dbg_err_crash("sortpartl_resolve_circular_refs", "invalid list of unsearched nodes");
            break;
        }
        // Advanced first, because the search may unlink this node and clear its next pointer.
        s.cursor = node->next;
        find_cut_loop_recur(s, static_cast<int32_t>(node - s.nodes), 0);
    }
    // The nodes that stay linked point at the sentinel, which goes out of scope here.
    for (int32_t i = 0; i < s.n; ++i) {
        s.nodes[i].prev = nullptr;
        s.nodes[i].next = nullptr;
    }
}

// Ties go to the lower index, so no two different nodes compare as equal.
int32_t queue_compare(void* user, uint32_t a, uint32_t b) {
    const auto* s = static_cast<const Sorter*>(user);
    const int32_t c = s->order(s->items, static_cast<int32_t>(a), static_cast<int32_t>(b), s->user);
    return c != 0 ? c : static_cast<int32_t>(a) - static_cast<int32_t>(b);
}

// scan is the highest index the linear search has passed. A released child below it must go
// through the queue; one above it is found when the scan gets there. Without an order callback and
// with one edge from 2 to 0 among three nodes, 1 is placed, then 2, which queues 0, giving 1, 2,
// 0.
int32_t order_items(Sorter& s, void** result) {
    pqueue* queue = pqueue_create(s.order != nullptr ? &queue_compare : nullptr, &s, s.n / 3 + 1, 0);
    int32_t scan = -1;
    int32_t placed = 0;
    bool first = true;
    for (;;) {
        if (s.order != nullptr && first) {
            for (int32_t k = 0; k < s.n; ++k) {
                if (s.nodes[k].unplaced == 0) {
                    pqueue_push(queue, static_cast<uint32_t>(k));
                }
            }
            // Past the end, so each child released later is queued and ranked by the callback.
            scan = s.n;
        }
        first = false;
        int32_t next = -1;
        if (pqueue_is_empty(queue)) {
            for (int32_t k = scan + 1; k < s.n; ++k) {
                if (s.nodes[k].unplaced == 0) {
                    next = k;
                    scan = k;
                    break;
                }
            }
            if (next < 0) {
                break;
            }
        } else {
            next = pqueue_pop(queue);
            if (next >= scan) {
                dbg_err_crash("sortpartl_get_next_unplaced_node", "priority queue looks bad");
            }
        }
        sortpartl_node& node = s.nodes[next];
        if (node.unplaced != 0) {
            dbg_err_crash("sortpartl_order_items", "unvalid next node");
            continue;
        }
        result[placed++] = node.item;
        node.unplaced = kPlaced;
        for (int32_t e = 0; e < edge_count(node); ++e) {
            const int32_t target = node.edges[e].target;
            if (target < 0) {
                continue;
            }
            sortpartl_node& child = s.nodes[target];
            if (child.unplaced <= 0) {
                dbg_err_crash("sortpartl_decr_n_unplaced_parents", "Inconsistency in parent count");
                continue;
            }
            if (--child.unplaced == 0 && target < scan) {
                pqueue_push(queue, static_cast<uint32_t>(target));
            }
        }
    }
    pqueue_free(&queue);
    return placed < s.n ? E_CIRCULAR_REFERENCE : 0;
}

// Follows live edges from the path's last node; each node is entered once over the whole search.
void print_loops_from(const sortpartl_node* nodes, int32_t start, std::vector<int32_t>& path,
                      std::vector<bool>& entered) {
    const sortpartl_node& node = nodes[path.back()];
    for (int32_t e = 0; e < edge_count(node); ++e) {
        const int32_t target = node.edges[e].target;
        if (target < 0) {
            continue;
        }
        if (target == start) {
            std::printf("Found a loop for %d!  Length = %d:\n", start, static_cast<int32_t>(path.size()));
            for (int32_t member : path) {
                std::printf("   %d\n", member);
            }
            std::printf("   %d\n", start);
            std::printf("\n");
        } else if (!entered[target]) {
            // Stays set on the way back, so the search ends after at most one visit per node,
            // while path is restored.
            entered[target] = true;
            path.push_back(target);
            print_loops_from(nodes, start, path, entered);
            path.pop_back();
        }
    }
}

} // namespace

// Cut edges are shown as well: an H edge to node 4 prints as H4, a cut one as H-1.
extern "C" void sortpartl_dump_nodes(const sortpartl_node* nodes, int32_t n, FILE* stream) {
    for (int32_t i = 0; i < n; ++i) {
        const sortpartl_node& node = nodes[i];
        std::fprintf(stream, "Node %-7d: depth %d, n_u_p %d\n", i, node.depth, node.unplaced);
        std::fprintf(stream, "     %-7s  ", " ");
        for (int32_t e = 0; e < edge_count(node); ++e) {
            std::fprintf(stream, "%s%d ", kind_letter(node.edges[e].kind), node.edges[e].target);
        }
        std::fprintf(stream, "\n");
    }
}

extern "C" void sortpartl_dump_nodes_to_file(const sortpartl_node* nodes, int32_t n) {
    FILE* file = std::fopen("nodelist.dat", "w");
    if (file == nullptr) {
        std::printf("Can't open file, exiting\n");
        return;
    }
    sortpartl_dump_nodes(nodes, n, file);
    std::fclose(file);
}

extern "C" void sortpartl_dump_nodes_to_stdout(const sortpartl_node* nodes, int32_t n) {
    sortpartl_dump_nodes(nodes, n, stdout);
}

extern "C" void sortpartl_print_loops(const sortpartl_node* nodes, int32_t n, int32_t start) {
    if (start < 0 || start >= n) {
        return;
    }
    std::vector<int32_t> path{start};
    std::vector<bool> entered(static_cast<size_t>(n), false);
    entered[start] = true;
    print_loops_from(nodes, start, path, entered);
}

// out_order receives an array of n pointers into items, which the caller must free; the records
// themselves stay in place. It is null when n is below 1 or a loop could not be broken. order,
// tiebreak and circles may be null.
extern "C" int32_t get_partial_order_with_circles(void* items, int32_t n, int32_t record_size,
                                                  sortpartl_relation_fn relation, sortpartl_order_fn order,
                                                  sortpartl_tiebreak_fn tiebreak, void* user, int32_t,
                                                  spoc_circles* circles, void*** out_order) {
    *out_order = nullptr;
    if (n < 1) {
        return 0;
    }
    // edges and unplaced are read without being set here, so getmem is relied on for zeroed
    // memory.
    auto* nodes = static_cast<sortpartl_node*>(getmem(n * static_cast<int32_t>(sizeof(sortpartl_node))));
    auto* result = static_cast<void**>(getmem(n * static_cast<int32_t>(sizeof(void*))));
    for (int32_t i = 0; i < n; ++i) {
        nodes[i].item = static_cast<char*>(items) + static_cast<int64_t>(i) * record_size;
    }
    Sorter s{items, n, order, tiebreak, user, nodes, circles, false, {}, nullptr};
    set_direct_refs(s, relation);
    // Recording comes first because it needs the loops intact; it cuts nothing.
    if (circles != nullptr) {
        resolve_circular_refs(s, true);
    }
    // The cutting pass meets loops again and must not report them twice.
    s.circles = nullptr;
    resolve_circular_refs(s, false);
    const int32_t status = order_items(s, result);
    if (status != 0) {
        dbg_order_msg("get_partial_order_with_circles", "unable to resolve all circles");
        freemem_and_clear(&result);
    }
    for (int32_t i = 0; i < n; ++i) {
        if (nodes[i].edges != nullptr) {
            xar_free(&nodes[i].edges);
        }
    }
    freemem(nodes);
    *out_order = result;
    return status;
}

// An existing record is freed first, so *record must be null or valid on entry, never
// uninitialised.
extern "C" void SPOC_init(spoc_circles** record) {
    SPOC_free(record);
    *record = static_cast<spoc_circles*>(getmem(sizeof(spoc_circles)));
}

// The member arrays go first, as only the outer array points to them. The caller's pointer is
// cleared, so a second call does nothing.
extern "C" void SPOC_free(spoc_circles** record) {
    if (record == nullptr || *record == nullptr) {
        return;
    }
    spoc_circles* r = *record;
    for (int32_t c = 0; r->circles != nullptr && c < xar_count(&r->circles); ++c) {
        xar_free(&r->circles[c]);
    }
    if (r->circles != nullptr) {
        xar_free(&r->circles);
    }
    if (r->cuts != nullptr) {
        xar_free(&r->cuts);
    }
    freemem_and_clear(record);
}

// Counts the closing repeat too: a loop of three nodes gives 4.
extern "C" int32_t SPOC_get_circle_count(const spoc_circles* record, int32_t circle) {
    if (record == nullptr || record->circles == nullptr || circle < 0 ||
        circle >= xar_count(&record->circles)) {
        dbg_err_crash("SPOC_get_circle_count", "Wrong Input");
        return 0;
    }
    return xar_count(&record->circles[circle]);
}

extern "C" int32_t SPOC_get_circle_item(const spoc_circles* record, int32_t circle, int32_t position) {
    if (record == nullptr || record->circles == nullptr || circle < 0 ||
        circle >= xar_count(&record->circles) || position < 0 ||
        position >= xar_count(&record->circles[circle])) {
        dbg_err_crash("SPOC_get_circle_item", "Wrong Input");
        return -1;
    }
    return record->circles[circle][position];
}

extern "C" int32_t SPOC_get_cut(const spoc_circles* record, int32_t circle, int32_t* from, int32_t* to) {
    for (int32_t k = 0; record != nullptr && record->cuts != nullptr && k < xar_count(&record->cuts); ++k) {
        if (record->cuts[k].circle == circle) {
            *from = record->cuts[k].from;
            *to = record->cuts[k].to;
            return 0;
        }
    }
    return E_NOT_FOUND;
}

// compare is called once per pair, lower index first, and 0 leaves the pair unrelated. Records
// move only after the full order is known.
extern "C" int32_t sort_partial_order(void* records, int32_t n, int32_t record_size,
                                      sort_partial_compare_fn compare, void* user) {
    if (n < 2) {
        return 0;
    }
    char* base = static_cast<char*>(records);
    auto record = [&](int32_t i) { return base + static_cast<int64_t>(i) * record_size; };
    std::vector<std::vector<int32_t>> successors(static_cast<size_t>(n));
    std::vector<int32_t> parents(static_cast<size_t>(n), 0);
    for (int32_t a = 0; a < n; ++a) {
        for (int32_t b = a + 1; b < n; ++b) {
            const int c = compare(record(a), record(b), user);
            if (c < 0) {
                successors[a].push_back(b);
                ++parents[b];
            } else if (c > 0) {
                successors[b].push_back(a);
                ++parents[a];
            }
        }
    }
    std::vector<int32_t> order;
    std::vector<bool> placed(static_cast<size_t>(n), false);
    // A sweep that places nothing means the rest wait on a loop. If record 2 must precede record 0
    // of three, the first sweep places 1 and 2, the second places 0.
    for (bool progress = true; progress && static_cast<int32_t>(order.size()) < n;) {
        progress = false;
        for (int32_t i = 0; i < n; ++i) {
            if (!placed[i] && parents[i] == 0) {
                order.push_back(i);
                placed[i] = true;
                progress = true;
                for (int32_t next : successors[i]) {
                    --parents[next];
                }
            }
        }
    }
    if (static_cast<int32_t>(order.size()) < n) {
        return 1;
    }
    std::vector<void*> addresses;
    for (int32_t k : order) {
        addresses.push_back(record(k));
    }
    order_array_permute(n, records, addresses.data(), record_size);
    return 0;
}
