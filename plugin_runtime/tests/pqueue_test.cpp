#include "plugin_runtime/pqueue.h"

#include <gtest/gtest.h>

#include <map>
#include <queue>
#include <random>
#include <vector>

namespace {

std::vector<int32_t> drain(pqueue* q) {
    std::vector<int32_t> out;
    while (!pqueue_is_empty(q)) {
        out.push_back(pqueue_pop(q));
    }
    return out;
}

int32_t by_rank(void* user, uint32_t a, uint32_t b) {
    const auto& rank = *static_cast<const std::vector<int32_t>*>(user);
    return rank[a] - rank[b];
}

struct Positions {
    std::map<uint32_t, int32_t> at;
};

void note_position(void* user, uint32_t value, int32_t position) {
    static_cast<Positions*>(user)->at[value] = position;
}

int32_t plain_order(void*, uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b);
}

TEST(PriorityQueue, PopsInDirectionOrder) {
    struct Case {
        int32_t direction;
        int32_t capacity;
        std::vector<int32_t> pushed;
        std::vector<int32_t> popped;
    };
    const Case cases[] = {
        {0, 3, {5, 1, 3}, {1, 3, 5}},
        {1, 3, {5, 1, 3}, {5, 3, 1}},
        {0, 0, {4, 4, 2, 9, 0}, {0, 2, 4, 4, 9}},
        {1, 1, {7}, {7}},
    };
    for (const Case& c : cases) {
        pqueue* q = pqueue_create(nullptr, nullptr, c.capacity, c.direction);
        for (int32_t v : c.pushed) {
            pqueue_push(q, static_cast<uint32_t>(v));
        }
        EXPECT_EQ(drain(q), c.popped) << "direction " << c.direction;
        pqueue_free(&q);
        EXPECT_EQ(q, nullptr);
    }
}

TEST(PriorityQueue, CapacityZeroGrowsOneAtATime) {
    pqueue* q = pqueue_create(nullptr, nullptr, 0, 0);
    for (uint32_t v = 0; v < 5; ++v) {
        pqueue_push(q, v);
        EXPECT_EQ(q->capacity, static_cast<int32_t>(v) + 1);
    }
    pqueue_free(&q);
}

TEST(PriorityQueue, EmptyQueueAnswersMinusOne) {
    pqueue* q = pqueue_create(nullptr, nullptr, 2, 0);
    EXPECT_EQ(pqueue_inquire_smallest(q), -1);
    EXPECT_EQ(pqueue_pop(q), -1);
    pqueue_free(&q);
    pqueued* d = pqueued_create(nullptr, nullptr, nullptr, 2, 0);
    EXPECT_EQ(pqueued_inquire_top(d), -1);
    EXPECT_EQ(pqueued_pop(d), -1);
    EXPECT_EQ(pqueued_del(d, 0), -1);
    pqueued_free(&d);
    EXPECT_EQ(pqueue_is_empty(nullptr), 1);
}

// Against std::priority_queue on random pushes and pops, ranked through the user data.
TEST(PriorityQueue, MatchesStdPriorityQueueOnRandomInput) {
    std::mt19937 random(41);
    for (int32_t direction : {0, 1}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<int32_t> rank(200);
            for (int32_t& r : rank) {
                r = static_cast<int32_t>(random() % 50);
            }
            pqueue* q = pqueue_create(&by_rank, &rank, static_cast<int32_t>(random() % 4), direction);
            // Ranks repeat, so compare ranks, not values.
            auto later = [&](uint32_t a, uint32_t b) {
                return direction == 0 ? rank[a] > rank[b] : rank[a] < rank[b];
            };
            std::priority_queue<uint32_t, std::vector<uint32_t>, decltype(later)> reference(later);
            for (int step = 0; step < 400; ++step) {
                if (reference.empty() || random() % 3 != 0) {
                    const uint32_t v = random() % 200;
                    pqueue_push(q, v);
                    reference.push(v);
                } else {
                    ASSERT_EQ(rank[static_cast<uint32_t>(pqueue_inquire_smallest(q))], rank[reference.top()]);
                    ASSERT_EQ(rank[static_cast<uint32_t>(pqueue_pop(q))], rank[reference.top()]);
                    reference.pop();
                }
            }
            EXPECT_EQ(q->count, static_cast<int32_t>(reference.size()));
            pqueue_free(&q);
        }
    }
}

// The indexed queue: positions reported to the caller stay true, so any value can be deleted by them.
TEST(IndexedPriorityQueue, DeletesByReportedPositionsAgainstStdOrder) {
    std::mt19937 random(7);
    for (int32_t direction : {0, 1}) {
        Positions positions;
        pqueued* q = pqueued_create(&plain_order, &positions, &note_position, 1, direction);
        std::multiset<uint32_t> reference;
        for (int step = 0; step < 2000; ++step) {
            const int what = static_cast<int>(random() % 4);
            if (reference.empty() || what < 2) {
                uint32_t v = random() % 100000;
                while (positions.at.count(v) != 0) {
                    ++v;
                }
                pqueued_push(q, v);
                reference.insert(v);
            } else if (what == 2) {
                const uint32_t expected = direction == 0 ? *reference.begin() : *reference.rbegin();
                ASSERT_EQ(static_cast<uint32_t>(pqueued_pop(q)), expected);
                reference.erase(reference.find(expected));
                positions.at.erase(expected);
            } else {
                auto it = positions.at.begin();
                std::advance(it, static_cast<long>(random() % positions.at.size()));
                const uint32_t v = it->first;
                ASSERT_EQ(q->heap[it->second], v);
                ASSERT_EQ(static_cast<uint32_t>(pqueued_del(q, it->second)), v);
                reference.erase(reference.find(v));
                positions.at.erase(v);
            }
            ASSERT_EQ(q->count, static_cast<int32_t>(reference.size()));
        }
        for (const auto& [value, position] : positions.at) {
            ASSERT_EQ(q->heap[position], value);
        }
        pqueued_free(&q);
    }
}

TEST(IndexedPriorityQueue, DeletingTheLastOrTheFirstPosition) {
    pqueued* q = pqueued_create(nullptr, nullptr, nullptr, 4, 0);
    for (uint32_t v : {4u, 8u, 6u, 9u}) {
        pqueued_push(q, v);
    }
    const uint32_t last = q->heap[q->count - 1];
    const std::vector<uint32_t> before(q->heap, q->heap + q->count - 1);
    EXPECT_EQ(static_cast<uint32_t>(pqueued_del(q, q->count - 1)), last);
    EXPECT_EQ(std::vector<uint32_t>(q->heap, q->heap + q->count), before);
    EXPECT_EQ(pqueued_del(q, 0), 4);
    EXPECT_EQ(pqueued_pop(q), 6);
    pqueued_free(&q);
}

} // namespace
