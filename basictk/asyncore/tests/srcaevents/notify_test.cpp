/*
 * Exercises notification nodes, the queue handlers that receive them, and delivery on a threaded
 * handler. Bare nodes are checked for reference counting, release callbacks and recycling.
 * Handlers are then made pump-bound but given no pump, so the test thread delivers by hand, either
 * through DeliverToHandler or by looping NextNode and DeliverNode over the handler's record.
 * Callbacks write what they saw into a struct passed as user data, or into one file-wide record
 * for releases, and the test compares it afterwards. The last test lets eight threads post into
 * one threaded handler and checks order, total and the number of live nodes.
 */
#include "basictk/asyncore/srcaevents/ev_dispatcher.h"
#include "basictk/asyncore/srcaevents/ev_handler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the release callback last saw. The callback's two arguments are the pointers under test,
// which leaves no place for a context pointer, so the record is a global and has to be reset for
// each case.
struct Released {
    int calls = 0;
    void* lastUserData = nullptr;
    void* lastTarget = nullptr;
};
Released released;

void count_release(void* userData, void* target) {
    ++released.calls;
    released.lastUserData = userData;
    released.lastTarget = target;
}

// A new node carries one reference. With extraRefs 1 the loop adds a second and drops it, so that
// release returns false with calls still 0; the release after the loop takes the last one, returns
// true and runs the callback.
TEST(NotificationNode, ReleaseCallbackRunsOnceAtZeroAndOnlyWhenItHasSomethingToRelease) {
    int target = 0;
    int data = 0;
    struct Case {
        const char* what;
        void* userData;
        void* target;
        uint32_t bits;
        int extraRefs;
        int expectedCalls;
    };
    // A target alone is not something to release: the callback needs user data, or the target-only
    // bit, which makes it run with null user data.
    const Case cases[] = {
        {"user data: called once after both counts", &data, &target, 0, 1, 1},
        {"no user data, no target-only bit: not called", nullptr, &target, 0, 0, 0},
        {"no user data with the target-only bit: called with the target", nullptr, &target,
         btkNtf::kReleaseTargetOnly, 0, 1},
    };
    for (const Case& c : cases) {
        // A count left over from the first case would break the 0 that the second one expects.
        released = {};
        btkNtfNode* node = btkNtfMakeNode(7, 0, c.target, c.userData, &count_release, c.bits);
        ASSERT_NE(node, nullptr);
        for (int i = 0; i < c.extraRefs; ++i) {
            btkNtfAddRef(node);
            EXPECT_FALSE(btkNtfReleaseNode(node)) << c.what;
            EXPECT_EQ(released.calls, 0) << c.what;
        }
        EXPECT_TRUE(btkNtfReleaseNode(node)) << c.what;
        EXPECT_EQ(released.calls, c.expectedCalls) << c.what;
        if (c.expectedCalls != 0) {
            EXPECT_EQ(released.lastUserData, c.userData) << c.what;
            EXPECT_EQ(released.lastTarget, c.target) << c.what;
        }
    }
    btkNtfEmptyNodeCache();
}

TEST(NotificationNode, MakerKeepsOnlyItsFlagBitsAndRecyclesThroughTheThreadCache) {
    // Starts from an empty cache, so the single cached node counted after the release can only be
    // the one made here, and the take has to return that same address.
    btkNtfEmptyNodeCache();
    btkNtfNode* node = btkNtfMakeNode(1, 2, nullptr, nullptr, nullptr, 0xFFFFFFFF);
    EXPECT_EQ(node->flags.load(), btkNtf::kMakerBits | 1);
    EXPECT_EQ(node->handlerData, -1);
    EXPECT_EQ(node->owner, node);
    btkNtfReleaseNode(node);
    EXPECT_EQ(btkNtfCachedNodes(), 1);
    btkNtfNode* again = btkNtfTakeNode();
    EXPECT_EQ(again, node);
    // The node was made with code 1; a recycled one comes back with its code cleared. Freeing it
    // directly, unlike releasing it, does not put it back into the cache, so the count ends at 0.
    EXPECT_EQ(again->code, 0u);
    btkNtfFreeNode(again);
    EXPECT_EQ(btkNtfCachedNodes(), 0);
}

// A pump-less handler whose record is never dispatched: the test drives delivery itself.
struct Seen {
    std::vector<std::string> calls;
};

// Writes a call as who:code/value, such as "first:222/7", the form in which the case table states
// what it expects.
void record_call(const char* who, btkEvHandler*, uintptr_t code, intptr_t value, void* userData) {
    auto* seen = static_cast<Seen*>(userData);
    seen->calls.push_back(std::string(who) + ":" + std::to_string(code) + "/" + std::to_string(value));
}
void first_sub(btkEvHandler* h, int32_t, uintptr_t code, intptr_t value, void*, void*, void* data) {
    record_call("first", h, code, value, data);
}
void second_sub(btkEvHandler* h, int32_t, uintptr_t code, intptr_t value, void*, void*, void* data) {
    record_call("second", h, code, value, data);
}
// The handler's own function, which gets the nodes that no subscription takes.
void own_function(btkEvHandler* h, int32_t, uintptr_t code, intptr_t value, void*, void*, void* data) {
    record_call("own", h, code, value, data);
}

// A node causes at most one call: the earliest subscription whose bounds and target fit, otherwise
// the handler's own function, or nothing if the node is marked target-only.
TEST(QueueHandler, SubscriptionsServeByKeyAndTargetInTheOrderTheyWereAdded) {
    int target = 0;
    int other = 0;
    struct Case {
        const char* what;
        uintptr_t code;
        intptr_t value;
        void* target;
        uint32_t bits;
        const char* expected;
    };
    // The value is part of the key and outweighs the code: 222 with value 7 lies above KeyOf(224,
    // 0) although 222 is below 224, and fits only when the node asks to match by code alone. A
    // subscription with a null target takes any non-null target, which is why the node for the
    // other target reaches the second one.
    const Case cases[] = {
        {"code-only match against bounds of codes 220..224", 222, 7, &target, btkNtf::kMatchCodeOnly,
         "first:222/7"},
        {"with its value the key lies above the bounds", 222, 7, &target, 0, "own:222/7"},
        {"another target never reaches the targeted subscription", 222, 0, &other, 0, "second:222/0"},
        {"a node without a target never reaches subscriptions", 222, 0, nullptr, 0, "own:222/0"},
        {"unmatched target-only node is not delivered", 300, 0, &other, btkNtf::kTargetOnly, ""},
    };
    Seen seen;
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(CreateHandler(&handler, &own_function, &seen, nullptr, 0, btkEv::kPumpBound));
    ASSERT_EQ(handler->AddSubscription(btkEvHandler::KeyOf(220, 0), btkEvHandler::KeyOf(224, 0), &target,
                                       &first_sub, &seen, nullptr),
              0);
    // Overlaps the first one for its target; only the earlier is served there.
    ASSERT_EQ(handler->AddSubscription(btkEvHandler::KeyOf(220, 0), btkEvHandler::KeyOf(224, 0), nullptr,
                                       &second_sub, &seen, nullptr),
              0);
    for (const Case& c : cases) {
        seen.calls.clear();
        btkNtfNode* node = btkNtfMakeNode(c.code, c.value, c.target, nullptr, nullptr, c.bits);
        btkEvHandler::DeliverToHandler(handler, btkEv::kDelivery, node, &seen);
        // Delivery was called directly and leaves the reference from the make untouched, so the
        // test gives it back.
        btkNtfReleaseNode(node);
        const std::string got = seen.calls.empty() ? "" : seen.calls.front();
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_LE(seen.calls.size(), 1u) << c.what;
    }
    handler->Release();
    btkNtfEmptyNodeCache();
}

// Reversed bounds are answered with 35 by both add and remove, and so is an add without a
// function. A removal answers 43 unless bounds and target equal those of an existing entry;
// repeating the successful removal shows that the entry is gone.
TEST(QueueHandler, SubscriptionArgumentsAreCheckedAndRemovalNeedsTheSameBoundsAndTarget) {
    int target = 0;
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(CreateHandler(&handler, nullptr, nullptr, nullptr, 0, btkEv::kPumpBound));
    // The out pointer has to be null on entry. It still holds the first handler here, so the
    // second create is refused and the first handler stays usable for the checks below.
    EXPECT_FALSE(CreateHandler(&handler, nullptr, nullptr, nullptr, 0, btkEv::kPumpBound));
    EXPECT_EQ(handler->AddSubscription(5, 4, nullptr, &first_sub, nullptr, nullptr), 35);
    EXPECT_EQ(handler->AddSubscription(4, 5, nullptr, nullptr, nullptr, nullptr), 35);
    ASSERT_EQ(handler->AddSubscription(4, 5, &target, &first_sub, nullptr, nullptr), 0);
    EXPECT_EQ(handler->RemoveSubscription(4, 6, &target), 43);
    EXPECT_EQ(handler->RemoveSubscription(4, 5, nullptr), 43);
    EXPECT_EQ(handler->RemoveSubscription(5, 4, &target), 35);
    EXPECT_EQ(handler->RemoveSubscription(4, 5, &target), 0);
    EXPECT_EQ(handler->RemoveSubscription(4, 5, &target), 43);
    handler->Release();
}

// A subscription function that looks at the queued nodes after its own one.
struct Lookahead {
    std::vector<std::string> seen;
};

// Consumes the run of matching nodes behind the one being delivered. The peek only shows a node;
// the take is what moves the loop on, and the first refused peek ends it.
void look_ahead(btkEvHandler* handler, int32_t, uintptr_t code, intptr_t, void*, void*, void* data) {
    auto* look = static_cast<Lookahead*>(data);
    look->seen.push_back("sub:" + std::to_string(code));
    for (;;) {
        uintptr_t next_code = 0;
        intptr_t value = 0;
        void* user = nullptr;
        void* target = nullptr;
        void* handler_data = nullptr;
        if (!handler->PeekNextMatching(&next_code, &value, &user, &target, &handler_data)) {
            // A peek that refuses leaves the node for the take to refuse too.
            EXPECT_FALSE(handler->TakeNextMatching(true));
            return;
        }
        // The suffix appears only if the peek hands back the registered data pointer. Handler and
        // subscription were both given the same Lookahead, so one comparison serves.
        look->seen.push_back("peek:" + std::to_string(next_code) + "/" + std::to_string(value) +
                             (handler_data == look ? ",record data" : ""));
        EXPECT_TRUE(handler->TakeNextMatching(true));
    }
}

void note_own(btkEvHandler*, int32_t, uintptr_t code, intptr_t, void*, void*, void* data) {
    static_cast<Lookahead*>(data)->seen.push_back("own:" + std::to_string(code));
}

TEST(QueueHandler, ASubscriptionPeeksAndTakesOnlyTheNodesThatAreItsOwn) {
    int target = 0;
    int other = 0;
    Lookahead look;
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(CreateHandler(&handler, &note_own, &look, nullptr, 0, btkEv::kPumpBound));
    ASSERT_EQ(handler->AddSubscription(btkEvHandler::KeyOf(10, 0), btkEvHandler::KeyOf(20, 0), &target,
                                       &look_ahead, &look, nullptr),
              0);
    uintptr_t code = 0;
    intptr_t value = 0;
    void* none = nullptr;
    EXPECT_FALSE(handler->PeekNextMatching(&code, &value, &none, &none, &none)) << "outside a delivery";
    struct Post {
        uintptr_t code;
        void* target;
    };
    // All six are queued before the first delivery, since the look-ahead finds only what is
    // already there. 14 fits the subscription but lies behind 30 and 13, and the look-ahead does
    // not skip over nodes that are not its own.
    for (const Post p : {Post{10, &target}, Post{11, &target}, Post{12, &target}, Post{30, &target},
                         Post{13, &other}, Post{14, &target}}) {
        ASSERT_TRUE(handler->Post(nullptr, p.code, 0, nullptr, nullptr, btkNtf::kMatchCodeOnly, p.target));
    }
    auto* record = static_cast<EvQueueEventT*>(handler->Record());
    btkNtfNode* node = nullptr;
    // Nodes taken inside a delivery no longer come up here, so 11 and 12 get no "sub" entry.
    while (record->NextNode(&node)) {
        record->DeliverNode(node, false);
    }
    // 11 and 12 were taken by the first delivery; 30 lies outside the bounds and 13 has another
    // target, so each stops the look-ahead and is delivered in its turn.
    const std::vector<std::string> expected = {
        "sub:10", "peek:11/0,record data", "peek:12/0,record data", "own:30", "own:13", "sub:14"};
    EXPECT_EQ(look.seen, expected);
    handler->Release();
    btkNtfEmptyNodeCache();
}

// Many producers into one threaded handler.
struct Tally {
    static constexpr int kProducers = 8;
    static constexpr int kEach = 100000;
    std::mutex guard;
    std::condition_variable finished;
    // Read by the waiting test while the handler counts.
    std::atomic<int64_t> total{0};
    // Last value seen from each producer, indexed by the posted code. It starts at -1 so that the
    // first value, 0, counts as in order.
    intptr_t last[kProducers];
    int outOfOrder = 0;
    Tally() {
        for (intptr_t& l : last) {
            l = -1;
        }
    }
};

void tally(btkEvHandler*, int32_t, uintptr_t code, intptr_t value, void*, void*, void* data) {
    auto* t = static_cast<Tally*>(data);
    // Runs of one record never overlap, so only the end needs the lock.
    if (value != t->last[code] + 1) {
        ++t->outOfOrder;
    }
    // Follows the value even when it was out of order, so one gap is counted once and not again
    // for the values after it.
    t->last[code] = value;
    if (++t->total == static_cast<int64_t>(Tally::kProducers) * Tally::kEach) {
        // The waiter checks the total under this lock. Notifying without it could fall between
        // that check and the sleep, and the wake-up would be lost.
        std::lock_guard<std::mutex> held(t->guard);
        t->finished.notify_all();
    }
}

void run_round(btkEvHandler* handler, Tally& t) {
    std::vector<std::thread> producers;
    for (int p = 0; p < Tally::kProducers; ++p) {
        producers.emplace_back([handler, p] {
            for (int i = 0; i < Tally::kEach; ++i) {
                // A failed assertion returns from the lambda only, so it ends this producer and
                // not the test; the total then stays short and the wait below runs into its limit.
                ASSERT_TRUE(
                    handler->Post(nullptr, static_cast<uintptr_t>(p), i, nullptr, nullptr, 0, nullptr));
            }
        });
    }
    for (std::thread& producer : producers) {
        producer.join();
    }
    std::unique_lock<std::mutex> held(t.guard);
    // A generous guard against a lost wake-up hanging the suite; not a timing check.
    t.finished.wait_for(held, std::chrono::minutes(2),
                        [&t] { return t.total == static_cast<int64_t>(Tally::kProducers) * Tally::kEach; });
}

TEST(ThreadedHandler, EightProducersKeepTheirOrderAndTheTotalWithFlatMemory) {
    // Settled first so that work left by earlier tests does not shift the node count taken as the
    // baseline.
    btk_thr_pool()->Settle();
    const int64_t nodesBefore = btkNtfLiveNodes();
    for (int round = 0; round < 2; ++round) {
        Tally t;
        btkEvHandler* handler = nullptr;
        ASSERT_TRUE(CreateHandler(&handler, &tally, &t, nullptr, 0, btkEv::kThreaded));
        run_round(handler, t);
        // The wait can end while the last callback is still returning, so the pool is settled
        // before the tally, a local of this round, is read and destroyed.
        btk_thr_pool()->Settle();
        {
            std::lock_guard<std::mutex> held(t.guard);
            EXPECT_EQ(t.total.load(), static_cast<int64_t>(Tally::kProducers) * Tally::kEach);
            EXPECT_EQ(t.outOfOrder, 0);
            for (intptr_t last : t.last) {
                EXPECT_EQ(last, Tally::kEach - 1);
            }
        }
        handler->Stop(true);
        handler->Release();
        // Checked after each round of 800000 posts: with the handler gone, the number of live
        // nodes has to be back at the baseline.
        EXPECT_EQ(btkNtfLiveNodes(), nodesBefore) << "round " << round;
    }
}

} // namespace
