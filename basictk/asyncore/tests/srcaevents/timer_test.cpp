#include "basictk/asyncore/srcaevents/ev_dispatcher.h"
#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/asyncore/tests/srcaevents/test_clock.h"

#include <gtest/gtest.h>

#include <atomic>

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

} // namespace
