#include "basictk/asyncore/srcaevents/ev_dispatcher.h"
#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/asyncore/srcaevents/ev_node.h"
#include "basictk/asyncore/srcaevents/ev_record.h"
#include "basictk/asyncore/tests/srcaevents/proxy_user.h"
#include "basictk/asyncore/tests/srcaevents/test_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

class VirtualTime : public ::testing::Test {
protected:
    void SetUp() override { asyncore_test_clock(); }
    static void Advance(int milliseconds) { asyncore_advance_ms(milliseconds); }
};

std::atomic<int> fired{0};
void count_fire(btkEvTimer*, int32_t, intptr_t, void*) {
    ++fired;
}

TEST_F(VirtualTime, PeriodicTimerFiresOncePerPeriodAndOneShotOnce) {
    struct Case {
        const char* what;
        btkTimeVal period;
        int runMs;
        int expected;
        int slack;
    };
    const Case cases[] = {
        {"30 ms period over one second", {0, 30000}, 1000, 33, 2},
        {"no period: one shot", {0, 0}, 200, 0, 0},
    };
    for (const Case& c : cases) {
        fired = 0;
        btkEvTimer* timer = nullptr;
        ASSERT_TRUE(CreateTimer(&timer, &c.period, &count_fire, nullptr, nullptr, btkEv::kThreaded))
            << c.what;
        ASSERT_TRUE(timer->StartHandler()) << c.what;
        Advance(c.runMs);
        if (c.period.microseconds == 0) {
            // A one-shot timer armed with no period is due at once and fires exactly once.
            EXPECT_EQ(fired.load(), 1) << c.what;
        } else {
            EXPECT_NEAR(fired.load(), c.expected, c.slack) << c.what;
        }
        timer->Stop(true);
        const int after_stop = fired.load();
        Advance(100);
        EXPECT_EQ(fired.load(), after_stop) << c.what << ": fired after Stop";
        timer->Release();
    }
}

std::atomic<int32_t> event_id{0};
void note_event(btkEvBaseEvent*, int32_t flags, int32_t id, void*, void*) {
    EXPECT_EQ(flags, btkEv::kDelivery);
    event_id = id;
}

TEST_F(VirtualTime, PlainEventRunsOnceWithItsIdentifier) {
    btkEvBaseEvent* event = nullptr;
    ASSERT_TRUE(CreateEvent(&event, 4711, &note_event, nullptr, nullptr, 0, btkEv::kThreaded));
    ASSERT_TRUE(event->ArmHandler(nullptr, false));
    btk_thr_pool()->Settle();
    EXPECT_EQ(event_id.load(), 4711);
    event->Release();
}

// What a queue handler was told, with the framework-clock millisecond of each call.
struct Told {
    int32_t flags;
    uintptr_t code;
    int64_t atMs;
};
struct ToldLog {
    std::mutex guard;
    std::vector<Told> calls;
    int64_t start = btk_ev_now();
    void Note(int32_t flags, uintptr_t code) {
        std::lock_guard<std::mutex> held(guard);
        calls.push_back({flags, code, (btk_ev_now() - start) / 10000});
    }
    std::vector<Told> Calls() {
        std::lock_guard<std::mutex> held(guard);
        return calls;
    }
};

void note_told(btkEvHandler*, int32_t flags, uintptr_t code, intptr_t, void*, void*, void* log) {
    static_cast<ToldLog*>(log)->Note(flags, code);
}

btkTimeVal after_ms(int ms) {
    return {ms / 1000, (ms % 1000) * 1000};
}

TEST_F(VirtualTime, QueueHandlerArmedWithATimeIsToldOfItOnceEvenWithNothingQueued) {
    constexpr int kNever = -1;
    struct Case {
        const char* what;
        int postAtMs;
        int stopAtMs;
        int rearmAtMs;
        int rearmToMs;
        int timeOutAtMs; // kNever: no time-out comes
    };
    const Case cases[] = {
        {"nothing queued", kNever, kNever, kNever, 0, 50},
        {"a post before the time is delivered at once; the time-out still comes", 10, kNever, kNever, 0, 50},
        {"a post after the time-out is delivered as any other", 70, kNever, kNever, 0, 50},
        {"stopped before the time", kNever, 20, kNever, 0, kNever},
        {"armed again, the new time replaces the old", kNever, kNever, 20, 100, 120},
    };
    for (const Case& c : cases) {
        ToldLog log;
        btkEvHandler* handler = nullptr;
        ASSERT_TRUE(CreateHandler(&handler, &note_told, &log, nullptr, 0, btkEv::kThreaded)) << c.what;
        const btkTimeVal time = after_ms(50);
        ASSERT_TRUE(handler->ArmHandler(&time, false)) << c.what;
        for (int ms = 0; ms < 200; ++ms) {
            if (ms == c.postAtMs) {
                ASSERT_TRUE(handler->Post(nullptr, 7, 0, nullptr, nullptr, 0, nullptr)) << c.what;
            }
            if (ms == c.stopAtMs) {
                handler->Stop(true);
            }
            if (ms == c.rearmAtMs) {
                const btkTimeVal again = after_ms(c.rearmToMs);
                ASSERT_TRUE(handler->ArmHandler(&again, false)) << c.what;
            }
            Advance(1);
        }
        int timeOuts = 0;
        int delivered = 0;
        for (const Told& told : log.Calls()) {
            if (told.flags == btkEv::kTimeOut) {
                ++timeOuts;
                EXPECT_EQ(told.code, static_cast<uintptr_t>(-1)) << c.what << ": a time-out carries no node";
                EXPECT_EQ(told.atMs, c.timeOutAtMs) << c.what;
            } else {
                ++delivered;
                EXPECT_EQ(told.flags, btkEv::kDelivery) << c.what;
                EXPECT_EQ(told.code, 7u) << c.what;
                EXPECT_LE(told.atMs, c.postAtMs + 1) << c.what << ": the post waited for the time-out";
            }
        }
        EXPECT_EQ(timeOuts, c.timeOutAtMs == kNever ? 0 : 1) << c.what;
        EXPECT_EQ(delivered, c.postAtMs == kNever ? 0 : 1) << c.what;
        // Idle again: the handler goes with its last reference (no over-release report).
        EXPECT_FALSE(handler->Record()->IsBusy()) << c.what;
        handler->Release();
    }
}

TEST_F(VirtualTime, ProxyForwardsItsTimeOutToTheObjectItServes) {
    auto* user = new ProxyUser(btkEv::kThreaded);
    btkEvObject::EventProxyBase* proxy = NewProxyHandler(user, btkEv::kThreaded);
    ASSERT_NE(proxy, nullptr);
    const btkTimeVal time = after_ms(30);
    ASSERT_TRUE(proxy->ArmHandler(&time, false));
    Advance(29);
    EXPECT_TRUE(user->Events().empty());
    Advance(1);
    const std::vector<ProxyUser::Event> events = user->Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].flags, btkEv::kTimeOut);
    EXPECT_EQ(events[0].code, -1);
    EXPECT_EQ(events[0].value, -1);
    Advance(100);
    EXPECT_EQ(user->Events(), events) << "told once";
    proxy->Release();
    user->Abandon();
    user->Release();
}

TEST(EventRecord, DueTimesRoundToTheNearestMillisecond) {
    struct Case {
        int64_t due;
        int64_t stored;
    };
    const Case cases[] = {
        {12345678, 12350000},                       // 5,678 past the millisecond: up
        {12346000, 12350000}, {12345000, 12340000}, // exactly half stays down
        {12344999, 12340000}, {-1, 0},              // at once
    };
    btkEvBaseEvent* event = nullptr;
    // Options 0x1: the record is never handed to the dispatcher, so arming only computes.
    ASSERT_TRUE(CreateEvent(&event, 1, &note_event, nullptr, nullptr, 0x1, btkEv::kThreaded));
    EvEventT* record = event->Record();
    for (const Case& c : cases) {
        std::lock_guard<std::mutex> held(record->lock);
        record->Arm(c.due, true);
        EXPECT_EQ(record->dueTime.load(), c.stored) << c.due;
    }
    event->Release();
}

TEST(EventRecord, PumpBoundRecordWithoutPumpIsNotKicked) {
    btkEvBaseEvent* event = nullptr;
    ASSERT_TRUE(CreateEvent(&event, 1, &note_event, nullptr, nullptr, 0, btkEv::kPumpBound));
    EXPECT_FALSE(event->ArmHandler(nullptr, false));
    EXPECT_FALSE(event->Record()->IsBusy());
    event->Release();
}

void count_node_release(void* userData, void*) {
    ++*static_cast<int*>(userData);
}

// A record of its own allocation starts unbound, its node queue the signal queue, and gives every node
// still queued back when it goes.
TEST(EventRecord, AQueueRecordOfItsOwnReleasesItsQueuedNodesWhenDestroyed) {
    for (int32_t async : {0, 1}) {
        EvQueueEventT* record = EvQueueEventT::NewQueueRecord(async);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->syncFlag, async == 0) << async;
        EXPECT_EQ(record->waitMs, 0);
        EXPECT_EQ(record->stackDepth, 0);
        EXPECT_EQ(record->nodeQueue, static_cast<void*>(&record->signalQueue));
        EXPECT_EQ(record->queueStack[0], &record->signalQueue);
        EXPECT_EQ(record->dispatchFn, &EvQueueEventT::RunQueue);
        EXPECT_EQ(record->optionsHigh & 0x2000, 0) << "not in a handler's block";
        int released = 0;
        for (intptr_t value : {1, 2, 3}) {
            record->signalQueue.PushNode(
                btkNtfMakeNode(9, value, nullptr, &released, &count_node_release, 0));
        }
        // No pump on this thread: the pushes kicked nothing.
        EXPECT_FALSE(record->IsBusy());
        delete record;
        EXPECT_EQ(released, 3) << async;
    }
}

// The counter counts kicks and withdrawals; its lowest bit is the request. Past 15 it starts again at
// 2 (nothing requested), and the drain count above it is never carried into.
TEST(EventRecord, TheKickCounterWrapsToTwoAndLeavesTheDrainCount) {
    struct Case {
        uint16_t word;
        uint16_t raised;
    };
    const Case cases[] = {
        {0x0000, 0x0001}, {0x0001, 0x0002}, {0x0013, 0x0004}, // raising clears 0x10
        {0x000F, 0x0002}, {0x001F, 0x0002},                   // the wrap, with and without 0x10
        {0x006F, 0x0062}, {0x1405, 0x1406},                   // drain count, queued and thread bits kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EvEventT::RaisedKick(c.word), c.raised) << std::hex << c.word;
    }
}

TEST(EventRecord, AKickWhileRequestedDoesNothingAndTakesNoSecondReference) {
    btkEvBaseEvent* event = nullptr;
    // Options 0x1: never handed to the dispatcher, so the request stays.
    ASSERT_TRUE(CreateEvent(&event, 1, &note_event, nullptr, nullptr, 0x1, btkEv::kThreaded));
    EvEventT* record = event->Record();
    const int32_t own = event->RefCount();
    {
        std::lock_guard<std::mutex> held(record->lock);
        EXPECT_TRUE(record->Kick(-1, true));
        EXPECT_EQ(record->KickCount(), 1);
        EXPECT_FALSE(record->Kick(-1, true));
        EXPECT_EQ(record->KickCount(), 1);
    }
    EXPECT_EQ(event->RefCount(), own + 1);
    event->Stop(false);
    EXPECT_EQ(event->RefCount(), own) << "the withdrawn request gives its reference back";
    EXPECT_EQ(record->KickCount(), 0);
    event->Release();
}

// A timer stopped while it waits in the dispatcher and armed again before the dispatcher took it:
// armed for "at once", the new arming withdraws the request (the timer does not fire); armed for a
// later time, the request stands and the timer fires once. Either way the handler reference goes back.
TEST_F(VirtualTime, ATimerArmedAgainWhileQueuedWithdrawsOnlyWhenDueAtOnce) {
    struct Case {
        const char* what;
        bool atOnce;
        int expected;
    };
    const Case cases[] = {
        {"armed again for at once", true, 0},
        {"armed again for 10 ms later", false, 1},
    };
    for (const Case& c : cases) {
        fired = 0;
        btkEvTimer* timer = nullptr;
        ASSERT_TRUE(CreateTimer(&timer, nullptr, &count_fire, nullptr, nullptr, btkEv::kThreaded));
        const int32_t own = timer->RefCount();
        const btkTimeVal later{0, 10000};
        ASSERT_TRUE(timer->ArmHandler(&later, false)) << c.what;
        {
            // Under the record lock, so that the dispatcher cannot take the stopped record between
            // the two steps.
            EvEventT* record = timer->Record();
            std::unique_lock<std::mutex> held(record->lock);
            ASSERT_FALSE(record->StopDispatch(false, held)) << c.what;
            record->Kick(c.atOnce ? -1 : btk_ev_units(later.seconds, later.microseconds), c.atOnce);
        }
        Advance(20);
        EXPECT_EQ(fired.load(), c.expected) << c.what;
        Advance(20);
        EXPECT_EQ(fired.load(), c.expected) << c.what << ": fired again";
        EXPECT_EQ(timer->RefCount(), own) << c.what << ": the handler reference is given back";
        timer->Release();
    }
}

} // namespace
