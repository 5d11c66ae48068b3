/*
 * Runs the partial-order sorters on small hand-made and random relations and checks the order, the
 * status and the recorded loops. A test fills a Relation with directed edges, table_relation
 * answers the sorter's questions about pairs from it, and indices_of and circles_of turn the raw
 * results into vectors that can be compared. Edges that form a loop have to be cut before an order
 * exists, so the tables state which edge gives way. The last tests build the node graph by hand to
 * check its printed form, and query an empty loop record. Order arrays and loop records come from
 * the tested code and are released by the test that asked for them.
 */
#include "plugin_runtime/partial_order.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "plugin_runtime/status_names.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

// A relation given as a table of directed edges {from, to} -> kind.
struct Relation {
    // An edge absent from the map counts as kind 0, which means no relation in that direction.
    std::map<std::pair<int32_t, int32_t>, int32_t> kinds;
    // Counts the questions asked, so that a test can check that no pair is asked about twice.
    int calls = 0;
};

// Uses find and not operator[], because the relation is const and a lookup must not add edges.
int32_t kind_between(const Relation& r, int32_t from, int32_t to) {
    const auto it = r.kinds.find({from, to});
    return it == r.kinds.end() ? 0 : it->second;
}

// Packs both directions of a pair into one answer: the kind of i to j is scaled by 32 and the kind
// of j to i by 1024. With kinds 2 and 1 that is 2 * 32 + 1 * 1024 = 1088. The two parts stay apart
// only while a kind is below 32.
int32_t table_relation(void*, int32_t i, int32_t j, void* user) {
    auto* r = static_cast<Relation*>(user);
    ++r->calls;
    return kind_between(*r, i, j) * 32 + kind_between(*r, j, i) * 1024;
}

// Records are their own indices; the order compare ranks them backwards.
int32_t reverse_order(void*, int32_t a, int32_t b, void*) {
    // Negative when a is the larger index, so the larger one goes first and four unrelated records
    // come out as 3, 2, 1, 0.
    return b - a;
}

// Turns the sorter's array of record pointers back into indices by subtracting the start of the
// records. A null order gives an empty vector, which is what the failing cases expect.
std::vector<int32_t> indices_of(void** order, const int32_t* records, int32_t n) {
    std::vector<int32_t> out;
    for (int32_t k = 0; order != nullptr && k < n; ++k) {
        out.push_back(static_cast<int32_t>(static_cast<int32_t*>(order[k]) - records));
    }
    return out;
}

// Copies each recorded loop as its list of nodes. The null test covers a record that has no loops
// yet. A loop names its first node again at the end, so the loop through 0, 1 and 2 reads 0, 1, 2,
// 0.
std::vector<std::vector<int32_t>> circles_of(const spoc_circles* circles) {
    std::vector<std::vector<int32_t>> out;
    for (int32_t c = 0; circles->circles != nullptr && c < xar_count(&circles->circles); ++c) {
        std::vector<int32_t> members;
        for (int32_t k = 0; k < SPOC_get_circle_count(circles, c); ++k) {
            members.push_back(SPOC_get_circle_item(circles, c, k));
        }
        out.push_back(members);
    }
    return out;
}

TEST(PartialOrder, OrdersRecordsAndCutsTheWeakestEdgeOfEachLoop) {
    constexpr int32_t S = SORTPARTL_S, R = SORTPARTL_R, H = SORTPARTL_H, U = SORTPARTL_U;
    struct Case {
        const char* what;
        int32_t n;
        std::map<std::pair<int32_t, int32_t>, int32_t> edges;
        // True passes reverse_order as the tie-breaking compare, false passes none.
        bool reverse;
        int32_t status;
        std::vector<int32_t> order;
        // Loops expected in the record. A case can cut a loop and still expect none here, as the
        // one with the S edge does.
        std::vector<std::vector<int32_t>> circles;
    };
    const Case cases[] = {
        {"H/H/R loop: the R edge 2 to 0 goes",
         3,
         {{{0, 1}, H}, {{1, 2}, H}, {{2, 0}, R}},
         false,
         0,
         {0, 1, 2},
         {{0, 1, 2, 0}}},
        {"H/H/H loop: the edge from the largest source, 2 to 0, goes",
         3,
         {{{0, 1}, H}, {{1, 2}, H}, {{2, 0}, H}},
         false,
         0,
         {0, 1, 2},
         {{0, 1, 2, 0}}},
        {"R edge 0 to 1 is the weakest and goes",
         3,
         {{{0, 1}, R}, {{1, 2}, H}, {{2, 0}, H}},
         false,
         0,
         {1, 2, 0},
         {{0, 1, 2, 0}}},
        {"both ways H and R: the pair is a circle, H wins",
         2,
         {{{0, 1}, H}, {{1, 0}, R}},
         false,
         0,
         {0, 1},
         {{0, 1, 0}}},
        {"both ways U: cannot be cut",
         2,
         {{{0, 1}, U}, {{1, 0}, U}},
         false,
         E_CIRCULAR_REFERENCE,
         {},
         {{0, 1, 0}}},
        {"a loop through an S edge is cut but not recorded",
         3,
         {{{0, 1}, H}, {{1, 2}, H}, {{2, 0}, S}},
         false,
         0,
         {0, 1, 2},
         {}},
        {"no relations: index order", 4, {}, false, 0, {0, 1, 2, 3}, {}},
        {"no relations with an order compare: its order", 4, {}, true, 0, {3, 2, 1, 0}, {}},
        {"a chain wins over the order compare", 3, {{{0, 1}, H}, {{1, 2}, H}}, true, 0, {0, 1, 2}, {}},
        {"one record", 1, {}, false, 0, {0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The records stay zero, since table_relation works from indices and the result is read
        // from addresses; the contents play no part.
        std::vector<int32_t> records(static_cast<size_t>(c.n));
        Relation relation{c.edges};
        spoc_circles* circles = nullptr;
        SPOC_init(&circles);
        void** order = nullptr;
        EXPECT_EQ(get_partial_order_with_circles(records.data(), c.n, sizeof(int32_t), &table_relation,
                                                 c.reverse ? &reverse_order : nullptr, nullptr, &relation, 0,
                                                 circles, &order),
                  c.status);
        // One call answers for both directions, so each unordered pair is asked once: 4 records
        // give 4 * 3 / 2 = 6 calls, and a single record gives none.
        EXPECT_EQ(relation.calls, c.n * (c.n - 1) / 2);
        EXPECT_EQ(indices_of(order, records.data(), c.n), c.order);
        EXPECT_EQ(order == nullptr, c.status != 0);
        EXPECT_EQ(circles_of(circles), c.circles);
        freemem(order);
        SPOC_free(&circles);
        EXPECT_EQ(circles, nullptr);
    }
}

TEST(PartialOrder, NoRecordsGiveNoArray) {
    // A non-null start value shows that the call itself stores the null. It is never dereferenced.
    void** order = reinterpret_cast<void**>(1);
    // The relation gets a null user pointer, which table_relation would dereference; with no
    // records there is no pair to ask about, so it must not be called.
    EXPECT_EQ(get_partial_order_with_circles(nullptr, 0, 4, &table_relation, nullptr, nullptr, nullptr, 0,
                                             nullptr, &order),
              0);
    EXPECT_EQ(order, nullptr);
}

// Random acyclic relations over shuffled labels: every H edge is respected by the order.
TEST(PartialOrder, RespectsEveryEdgeOfRandomAcyclicRelations) {
    // A fixed seed keeps the generated numbers the same from run to run.
    std::mt19937 random(106);
    for (int round = 0; round < 30; ++round) {
        // Gives 2 to 13 records.
        const int32_t n = 2 + static_cast<int32_t>(random() % 12);
        std::vector<int32_t> label(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; ++k) {
            label[k] = k;
        }
        std::shuffle(label.begin(), label.end(), random);
        Relation relation;
        for (int32_t i = 0; i < n; ++i) {
            for (int32_t j = 0; j < n; ++j) {
                // Edges run only from a smaller label to a larger one, so following them can never
                // lead back to the start and the relation has no loop. Shuffling the labels keeps
                // index order from being a valid answer by chance. About one in three allowed
                // pairs gets an edge.
                if (label[i] < label[j] && random() % 3 == 0) {
                    relation.kinds[{i, j}] = SORTPARTL_H;
                }
            }
        }
        std::vector<int32_t> records(static_cast<size_t>(n));
        void** order = nullptr;
        ASSERT_EQ(get_partial_order_with_circles(records.data(), n, sizeof(int32_t), &table_relation, nullptr,
                                                 nullptr, &relation, 0, nullptr, &order),
                  0);
        const std::vector<int32_t> placed = indices_of(order, records.data(), n);
        std::vector<int32_t> position(static_cast<size_t>(n));
        // Inverts the order: placed gives the record at a place, position the place of a record.
        // The ASSERT above ends the test on failure, before an empty placed could be indexed.
        for (int32_t k = 0; k < n; ++k) {
            position[placed[k]] = k;
        }
        for (const auto& [edge, kind] : relation.kinds) {
            EXPECT_LT(position[edge.first], position[edge.second]);
        }
        freemem(order);
    }
}

struct Task {
    int32_t id;
    // The id of another task, not its index in the array.
    int32_t must_follow; // -1: none
};

// Positive when a has to come after b, negative when before. Zero means only that neither names
// the other, not that they are equal: with 1 after 3 and 3 after 2, comparing 1 with 2 gives 0,
// yet 2 has to come first. An ordinary sort could not rely on such a compare.
int follows(const void* a, const void* b, void*) {
    const auto* x = static_cast<const Task*>(a);
    const auto* y = static_cast<const Task*>(b);
    if (x->must_follow == y->id) {
        return 1;
    }
    if (y->must_follow == x->id) {
        return -1;
    }
    return 0;
}

TEST(SortPartialOrder, PermutesInPlaceOrRefusesALoop) {
    struct Case {
        std::vector<Task> tasks;
        int32_t status;
        std::vector<int32_t> ids;
    };
    // In the first case the chain gives 2, 3, 1. In the last one 1 waits for 3, 3 for 2 and 2 for
    // 1, so the call answers 1 and leaves the array as it was.
    const Case cases[] = {
        {{{1, 3}, {2, -1}, {3, 2}}, 0, {2, 3, 1}},
        {{{1, -1}, {2, -1}}, 0, {1, 2}},
        {{{1, 3}, {2, 1}, {3, 2}}, 1, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<Task> tasks = c.tasks;
        EXPECT_EQ(sort_partial_order(tasks.data(), static_cast<int32_t>(tasks.size()), sizeof(Task), &follows,
                                     nullptr),
                  c.status);
        std::vector<int32_t> ids;
        for (const Task& t : tasks) {
            ids.push_back(t.id);
        }
        EXPECT_EQ(ids, c.ids);
    }
}

// A pair bound both ways by unbreakable edges: told when the edges are made, when the loop cannot be
// cut, and when the order fails.
TEST(PartialOrder, AnUnbreakablePairIsToldAtEachStepAndFails) {
    std::vector<int32_t> records(2);
    Relation relation{{{{0, 1}, SORTPARTL_U}, {{1, 0}, SORTPARTL_U}}};
    run_mode_set(1);
    const int reporting = dbg_err_reporting_enabled();
    dbg_err_reporting_set(1);
    testing::internal::CaptureStdout();
    void** order = reinterpret_cast<void**>(1);
    const int32_t status = get_partial_order_with_circles(records.data(), 2, sizeof(int32_t), &table_relation,
                                                          nullptr, nullptr, &relation, 0, nullptr, &order);
    const std::string printed = testing::internal::GetCapturedStdout();
    // The settings go back before the first check, because a failing ASSERT leaves the test at
    // once.
    dbg_err_reporting_set(reporting);
    run_mode_set(0);
    EXPECT_EQ(status, E_CIRCULAR_REFERENCE);
    EXPECT_EQ(order, nullptr);
    const size_t made = printed.find("sortpartl_set_direct_refs:  unbreakable loop found -- between 0 and 1");
    const size_t uncut =
        printed.find("sortpartl_select_edge_to_cut:  unable to cut loop -- only unbreakable edges found");
    const size_t failed = printed.find("get_partial_order_with_circles:  unable to resolve all circles");
    // A text that was not found has position npos, the largest size_t, which would spoil the
    // comparisons of position below; hence ASSERT.
    ASSERT_NE(made, std::string::npos) << printed;
    ASSERT_NE(uncut, std::string::npos) << printed;
    ASSERT_NE(failed, std::string::npos) << printed;
    EXPECT_LT(made, uncut);
    EXPECT_LT(uncut, failed);
}

// Nodes 0 -> 1 -> 2 -> 0 and 0 -> 2, one cut edge 1 -> 0.
struct LoopNodes {
    // Zeroed first, so the edge lists start out empty and the first add to a node creates its
    // list.
    sortpartl_node nodes[3] = {};
    LoopNodes() {
        add(0, 1, SORTPARTL_H);
        add(0, 2, SORTPARTL_U);
        add(1, 2, SORTPARTL_R);
        // The cut edge is held with a negative target, which the dump prints as it stands: S-1.
        add(1, -1, SORTPARTL_S);
        // The extra bit 16 does not show in the dump, which still prints H0.
        add(2, 0, SORTPARTL_H | 16);
        for (int32_t i = 0; i < 3; ++i) {
            nodes[i].depth = -1;
        }
        // Node 1 keeps 0, so the three nodes show different n_u_p values in the dump.
        nodes[0].unplaced = 1;
        nodes[2].unplaced = 2;
    }
    ~LoopNodes() {
        for (sortpartl_node& node : nodes) {
            xar_free(&node.edges);
        }
    }
    void add(int32_t from, int32_t to, int32_t kind) {
        const sortpartl_edge edge{to, kind};
        xar_alloc_or_append(&nodes[from].edges, 1, sizeof edge, 1, &edge);
    }
};

TEST(PartialOrder, DumpsNodesAndPrintsTheLoopsThroughANode) {
    LoopNodes loop;
    testing::internal::CaptureStdout();
    sortpartl_dump_nodes_to_stdout(loop.nodes, 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Node 0      : depth -1, n_u_p 1\n"
              "              H1 U2 \n"
              "Node 1      : depth -1, n_u_p 0\n"
              "              R2 S-1 \n"
              "Node 2      : depth -1, n_u_p 2\n"
              "              H0 \n");
    // From 0 the search enters 1, then 2 (whose edge closes a loop); 2 is not entered again from 0.
    testing::internal::CaptureStdout();
    // The length counts edges, so a loop of 3 prints four nodes. The cut edge from 1 is not
    // followed, or a loop 0, 1, 0 would be printed as well.
    sortpartl_print_loops(loop.nodes, 3, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Found a loop for 0!  Length = 3:\n"
                                                      "   0\n   1\n   2\n   0\n\n");
}

TEST(CircleRecord, OutOfRangeQueriesAnswerNeutralValues) {
    spoc_circles* circles = nullptr;
    SPOC_init(&circles);
    // The record is fresh, so even index 0 is out of range. The item query answers -1 because 0
    // would be a valid node.
    EXPECT_EQ(SPOC_get_circle_count(circles, 0), 0);
    EXPECT_EQ(SPOC_get_circle_item(circles, 0, 0), -1);
    int32_t from = 7;
    int32_t to = 7;
    EXPECT_EQ(SPOC_get_cut(circles, 0, &from, &to), E_NOT_FOUND);
    SPOC_free(&circles);
}

} // namespace
