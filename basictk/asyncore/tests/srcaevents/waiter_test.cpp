/*
 * Runs the waiter API against a threaded handler, and the pump API against real eventfds that
 * become ready when a test writes to them. The waiter suite builds the handler first and the
 * waiter on top of it, then checks the status and value each wait gives back. The pump tests look
 * both at what a call returns and at the fields of the state behind it, since positions, counts
 * and the pending flag are part of what they pin down. The last pump test makes its own state for
 * each row, with fake hooks in place of a thread's message input.
 */
#include "basictk/asyncore/srcaevents/ev_waiter.h"
#include "basictk/asyncore/tests/srcaevents/fake_hooks.h"

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <thread>

namespace {

class Waiters : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateHandler(&handler_, nullptr, nullptr, nullptr, GetParam(), btkEv::kThreaded));
        waiter_ = btkEvWaiterAPI()->CreateWaiter(handler_);
        ASSERT_NE(waiter_, nullptr);
    }
    // The waiter was made on the handler, so it is destroyed first; the handler is then stopped
    // before the fixture's reference goes.
    void TearDown() override {
        btkEvWaiterAPI()->DestroyWaiter(waiter_);
        handler_->Stop(true);
        handler_->Release();
    }
    btkEvHandler* handler_ = nullptr;
    EvWaiter_BaseT* waiter_ = nullptr;
};

TEST_P(Waiters, OnlyASignalOfTheWaitKeyEndsTheWait) {
    struct Case {
        const char* what;
        intptr_t signal; // 0: none
        int32_t status;
        intptr_t value;
    };
    // One waiter serves all the rows, so their order counts: the ignored signal 2 of the second
    // row must not disturb the third, which still has to return 0 and the key.
    const Case cases[] = {
        {"nobody signals", 0, 131, -7},
        {"another key is ignored", 2, 131, -7},
        {"the key ends it with success", kBtkEvWaitKey, 0, kBtkEvWaitKey},
        {"the negative key cancels", -kBtkEvWaitKey, 160, -7},
    };
    btkEvWaiterAPI_Base* api = btkEvWaiterAPI();
    for (const Case& c : cases) {
        if (c.signal != 0) {
            // The signal goes out before the wait begins, so a wait with a limit of 0 can still
            // find it.
            ASSERT_TRUE(api->SignalWaiter(waiter_, c.signal)) << c.what;
        }
        // A marker that is no key: if it is still -7 afterwards, the wait ended without storing a
        // value.
        intptr_t value = -7;
        EXPECT_EQ(api->TimedWaitOn(waiter_, 0, &value), c.status) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
    }
}

TEST_P(Waiters, SignalFromAnotherThreadEndsAWaitWithoutLimit) {
    // The signal may come before or after the wait starts, and both orders must end it; a signal
    // lost in the first case would hang the test, as this wait has no limit.
    std::thread signaller([this] { btkEvWaiterAPI()->SignalWaiter(waiter_, kBtkEvWaitKey); });
    intptr_t value = 0;
    EXPECT_EQ(btkEvWaiterAPI()->WaitOn(waiter_, &value), 0);
    EXPECT_EQ(value, kBtkEvWaitKey);
    // The thread uses waiter_, so it must be gone before TearDown destroys the waiter.
    signaller.join();
}

// GetParam passes the value to CreateHandler as its options, so each Waiters test runs once with 0
// and once with kPassive.
INSTANTIATE_TEST_SUITE_P(Kinds, Waiters, ::testing::Values(0u, static_cast<uint32_t>(btkEv::kPassive)));

TEST(WaiterApi, NullWaitersAndPumpBoundHandlers) {
    btkEvWaiterAPI_Base* api = btkEvWaiterAPI();
    intptr_t value = 0;
    EXPECT_EQ(api->WaitOn(nullptr, &value), 35);
    EXPECT_EQ(api->TimedWaitOn(nullptr, 0, &value), 35);
    EXPECT_FALSE(api->SignalWaiter(nullptr, 1));
    btkEvHandler* pumped = nullptr;
    ASSERT_TRUE(CreateHandler(&pumped, nullptr, nullptr, nullptr, 0, btkEv::kPumpBound));
    // A waiter is refused for a pump-bound handler by a null result; the handler itself stays
    // valid and is released as usual.
    EXPECT_EQ(api->CreateWaiter(pumped), nullptr);
    pumped->Release();
}

// Descriptors that a test makes ready by hand.
class PumpState : public ::testing::Test {
protected:
    void SetUp() override { state_ = pump_->CreatePumpState(); }
    // The state goes before the descriptors are closed, so it never holds the number of a closed
    // one.
    void TearDown() override {
        pump_->DestroyPumpState(state_);
        for (int fd : fds_) {
            close(fd);
        }
    }
    // A new eventfd has a count of 0 and is not readable. fds_ keeps the descriptors in order of
    // creation, which lets a test name the second one as fds_[1].
    int Event() {
        fds_.push_back(eventfd(0, EFD_NONBLOCK));
        return fds_.back();
    }
    // An eventfd takes writes of exactly eight bytes and stays readable until someone reads it, so
    // a fired descriptor remains ready through later waits.
    static void Fire(int fd) {
        const uint64_t one = 1;
        ASSERT_EQ(write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    }
    btkEvPumpAPI_Win32Wait* pump_ = btkEvPumpAPI();
    btkEvPumpState* state_ = nullptr;
    std::vector<int> fds_;
};

TEST_F(PumpState, AddingKeepsTheLimitAndRefusesBadArguments) {
    btkEvPumpItem* item = nullptr;
    int32_t status = 0;
    const int fd = Event();
    // The same descriptor fills every place: duplicates are accepted and each takes a slot of its
    // own.
    for (int i = 0; i < btkPump::kMaxHandles; ++i) {
        ASSERT_EQ(pump_->AddHandle(state_, fd, btkPump::kWaitable, nullptr, &item, &status), 1);
    }
    status = -1;
    EXPECT_EQ(pump_->AddHandle(state_, fd, btkPump::kWaitable, nullptr, &item, &status), 0);
    EXPECT_EQ(status, -1) << "the 65th is not added and sets no status";
    EXPECT_EQ(state_->count, btkPump::kMaxHandles);
    struct Case {
        int handle;
        uint16_t flags;
        int32_t status;
    };
    // The state is still full here, so a result of -1 instead of 0 shows that bad arguments are
    // detected ahead of the limit.
    for (const Case& c : {Case{-1, btkPump::kWaitable, 35}, Case{fd, 0, 34}}) {
        EXPECT_EQ(pump_->AddHandle(state_, c.handle, c.flags, nullptr, &item, &status), -1);
        EXPECT_EQ(status, c.status);
    }
}

TEST_F(PumpState, RemovingTheFirstMovesTheOthersDown) {
    btkEvPumpItem* items[3] = {};
    int32_t status = 0;
    for (btkEvPumpItem*& item : items) {
        ASSERT_EQ(pump_->AddHandle(state_, Event(), btkPump::kWaitable, nullptr, &item, &status), 1);
    }
    // Removal closes the gap: the items at 1 and 2 move to 0 and 1, and both the handle array and
    // the index in each item must follow. Removing the same item twice is refused and leaves the
    // count at 2.
    ASSERT_TRUE(pump_->RemoveHandle(state_, items[0]));
    EXPECT_FALSE(pump_->RemoveHandle(state_, items[0]));
    EXPECT_EQ(state_->count, 2);
    EXPECT_EQ(items[1]->index, 0);
    EXPECT_EQ(items[2]->index, 1);
    EXPECT_EQ(state_->handles[0], fds_[1]);
}

TEST_F(PumpState, ReadyDescriptorsAreResultsAndPersistentOnesComeBackAtTheEnd) {
    const int once = Event();
    const int kept = Event();
    const int idle = Event();
    int args[3] = {};
    btkEvPumpItem* item = nullptr;
    int32_t status = 0;
    ASSERT_EQ(pump_->AddHandle(state_, once, btkPump::kWaitable, &args[0], &item, &status), 1);
    ASSERT_EQ(
        pump_->AddHandle(state_, kept, btkPump::kWaitable | btkPump::kPersistent, &args[1], &item, &status),
        1);
    ASSERT_EQ(pump_->AddHandle(state_, idle, btkPump::kWaitable, &args[2], &item, &status), 1);
    // Of the places once 0, kept 1 and idle 2, the first two become ready and leave. Idle slides
    // to 0, and kept is added again behind it at 1.
    Fire(once);
    Fire(kept);
    btkEvPumpResult results[4];
    int32_t count = 0;
    ASSERT_EQ(pump_->WaitHandles(state_, results, 4, &count, 0, &status), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(results[0].kind, btkPump::kHandleSignalled);
    EXPECT_EQ(state_->count, 2) << "the one-shot descriptor left, the persistent one came back";
    EXPECT_EQ(state_->handles[0], idle);
    EXPECT_EQ(state_->handles[1], kept);
    EXPECT_EQ(state_->items[1]->index, 1);
    // The last item goes first; removing items[0] first would move the other one down to its
    // place.
    pump_->RemoveHandle(state_, state_->items[1]);
    pump_->RemoveHandle(state_, state_->items[0]);
    EXPECT_EQ(pump_->WaitHandles(state_, results, 4, &count, 0, &status), -1);
    EXPECT_EQ(status, 166);
}

TEST_F(PumpState, PollingInsideAWaitAddsReadyDescriptorsToItsResults) {
    btkEvPumpResult results[4];
    // Setting the result buffer by hand puts the state in the position of a wait in progress,
    // which is where polling stores what it finds.
    state_->results = results;
    state_->resultMax = 4;
    EXPECT_FALSE(pump_->PollHandles(state_, -1)) << "no descriptors";
    btkEvPumpItem* item = nullptr;
    int32_t status = 0;
    int arg = 0;
    const int fd = Event();
    ASSERT_EQ(pump_->AddHandle(state_, fd, btkPump::kWaitable, &arg, &item, &status), 1);
    EXPECT_FALSE(pump_->PollHandles(state_, -1)) << "nothing ready";
    // True here means that the wait should end, not that something was found: the due time has
    // passed and resultCount stays 0.
    EXPECT_TRUE(pump_->PollHandles(state_, 1)) << "a due time long past";
    EXPECT_EQ(state_->resultCount, 0);
    Fire(fd);
    EXPECT_TRUE(pump_->PollHandles(state_, -1));
    ASSERT_EQ(state_->resultCount, 1);
    EXPECT_EQ(results[0].handle, fd);
    EXPECT_EQ(results[0].argument, &arg);
    EXPECT_EQ(state_->count, 0) << "a ready descriptor leaves the state";
    // The state is empty again, as in the first poll that returned false; the one uncollected
    // result makes the difference.
    EXPECT_TRUE(pump_->PollHandles(state_, -1)) << "results still pending";
}

TEST_F(PumpState, MessageAwareWaitsWatchTheThreadsInputAndRunMessageSteps) {
    struct Case {
        const char* what;
        bool mode;
        bool loop;
        bool inputBefore;
        bool waitingBefore;
        bool handleInStep;
        int32_t stepResult;
        int32_t results;
        int steps;
        bool pendingAfter;
    };
    const Case cases[] = {
        {"not in message mode: a plain wait", false, true, true, true, false, 1, 0, 0, false},
        {"no loop runs: input is noted, the wait goes on to its time-out", true, false, true, false, false, 1,
         0, 0, true},
        {"input with a loop running: one step that ends the wait", true, true, true, false, false, 0, 0, 1,
         false},
        {"messages waiting: the step's polled descriptor is the wait's result", true, true, false, true, true,
         1, 1, 1, false},
    };
    for (const Case& c : cases) {
        // The state is given a pointer to these hooks, so it is destroyed at the end of the row
        // while they still exist.
        FakeHooks hooks;
        hooks.mode = c.mode;
        hooks.loop = c.loop;
        hooks.waiting = c.waitingBefore;
        hooks.wake = Event();
        hooks.stepResult = c.stepResult;
        btkEvPumpState* state = pump_->CreatePumpState(&hooks);
        ASSERT_NE(state, nullptr);
        const int idle = Event();
        btkEvPumpItem* item = nullptr;
        int32_t status = 0;
        ASSERT_EQ(pump_->AddHandle(state, idle, btkPump::kWaitable, nullptr, &item, &status), 1) << c.what;
        if (c.handleInStep) {
            hooks.fireInStep = idle;
        }
        if (c.inputBefore) {
            Fire(hooks.wake);
        }
        btkEvPumpResult results[4];
        // Starts at -1 so that a count of 0 is known to be written by the wait, which returns 1
        // for a time-out as well as for results.
        int32_t count = -1;
        ASSERT_EQ(pump_->WaitHandles(state, results, 4, &count, 30, &status), 1) << c.what;
        EXPECT_EQ(count, c.results) << c.what;
        EXPECT_EQ(hooks.steps, c.steps) << c.what;
        EXPECT_EQ(state->messagesPending, c.pendingAfter) << c.what;
        if (c.results > 0) {
            EXPECT_EQ(results[0].handle, idle) << c.what;
        }
        pump_->DestroyPumpState(state);
    }
}

} // namespace
