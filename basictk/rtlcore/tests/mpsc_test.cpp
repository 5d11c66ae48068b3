// The multi-producer single-consumer queue: order, emptiness, activation, and concurrent producers.
#include "basictk/rtlcore/srcmtbase/mpsc_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Exercises a queue that links the caller's own items instead of copying them, so an item must
// stay alive while it is queued. Push gives -1 when it activates nothing, otherwise the result of
// Activate, which also goes to Notify. One thread pops, however many push, and Pop returns false
// when it has nothing to hand over.
struct Item {
    btkMPSCQueueBase::Link link;
    int value;
};

TEST(MPSCQueue, PopsInPushOrderAndThenReportsEmpty) {
    btkMPSCQueueBase q;
    void* out = nullptr;
    EXPECT_FALSE(q.Pop(&out));
    Item a{{}, 1};
    Item b{{}, 2};
    EXPECT_EQ(q.Push(&a), -1);
    EXPECT_EQ(q.Push(&b), -1);
    ASSERT_TRUE(q.Pop(&out));
    EXPECT_EQ(static_cast<Item*>(out)->value, 1);
    ASSERT_TRUE(q.Pop(&out));
    EXPECT_EQ(static_cast<Item*>(out)->value, 2);
    EXPECT_FALSE(q.Pop(&out));
    // Pushing after the queue ran empty checks that draining it left it usable.
    Item c{{}, 3};
    q.Push(&c);
    ASSERT_TRUE(q.Pop(&out));
    EXPECT_EQ(out, &c);
    EXPECT_FALSE(q.Pop(&out));
}

class CountingQueue : public btkMPSCQueueImpl {
public:
    int Activate(void* item) override {
        ++activations;
        activated_with = item;
        // Any value other than -1 lets the tests tell an activation from a plain push.
        return 42;
    }
    void Notify(int result) override { notified.push_back(result); }
    int activations = 0;
    void* activated_with = nullptr;
    std::vector<int> notified;
};

TEST(MPSCQueueImpl, FirstPushIntoAnIdleQueueActivatesOnce) {
    CountingQueue q;
    Item a{{}, 1};
    Item b{{}, 2};
    EXPECT_EQ(q.Push(&a), 42);
    // The first item is still queued, so the queue is not idle and Activate must not run again.
    EXPECT_EQ(q.Push(&b), -1);
    EXPECT_EQ(q.activations, 1);
    ASSERT_EQ(q.notified.size(), 1u);
    EXPECT_EQ(q.notified[0], 42);
}

// The push form with the link apart hands the activation the item, not its link word.
TEST(MPSCQueueImpl, ActivationOfAnItemWithItsLinkElsewhereSeesTheItem) {
    // With value first, the item and its link have different addresses, so a mix-up would show.
    struct Split {
        int value;
        btkMPSCQueueBase::Link link;
    };
    CountingQueue q;
    Split item{7, {}};
    EXPECT_EQ(q.Push(&item, &item.link), 42);
    EXPECT_EQ(q.activated_with, &item);
    void* out = nullptr;
    EXPECT_TRUE(q.Pop(&out));
}

TEST(MPSCQueue, ConcurrentProducersLoseNothing) {
    constexpr int kProducers = 8;
    constexpr int kEach = 20000;
    btkMPSCQueueBase q;
    // Sized once up front, since a reallocation would move items that are already linked.
    std::vector<Item> items(kProducers * kEach);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kEach; ++i) {
                // Each producer owns its own slice: item 5 of producer 2 is at index 40005, and
                // dividing by 20000 gives back 2.
                Item& it = items[static_cast<size_t>(p * kEach + i)];
                it.value = i;
                q.Push(&it);
            }
        });
    }
    std::vector<int> last(kProducers, -1);
    int popped = 0;
    while (popped < kProducers * kEach) {
        void* out = nullptr;
        // Empty may only mean that the producers are behind, so the loop ends on the count.
        if (!q.Pop(&out)) {
            std::this_thread::yield();
            continue;
        }
        ASSERT_NE(out, nullptr);
        auto* it = static_cast<Item*>(out);
        const int producer = static_cast<int>((it - items.data()) / kEach);
        // Each producer's items come out in its own push order.
        ASSERT_GT(it->value, last[static_cast<size_t>(producer)]);
        last[static_cast<size_t>(producer)] = it->value;
        ++popped;
    }
    for (std::thread& t : producers) {
        t.join();
    }
    void* out = nullptr;
    EXPECT_FALSE(q.Pop(&out));
}

} // namespace
