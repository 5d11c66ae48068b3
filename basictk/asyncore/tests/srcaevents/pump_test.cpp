/*
 * Drives a btkEvPump by hand from the test's own thread and checks what it dispatches, in what
 * order and on which thread. Each test has its pump before it creates handlers, timers or events,
 * because a pump-bound record takes the pump of the thread that creates it, or else the default
 * pump. Work is then posted, armed or signalled, often from a helper thread that is joined at
 * once, and it runs when the test calls RunOnce or settle. Callbacks leave their results in a
 * struct passed as their data or in file-level variables, which the test reads between passes.
 * Timer tests share a fixture that steps a virtual clock, so they do not depend on real time.
 */
#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/asyncore/srcaevents/ev_pump.h"
#include "basictk/asyncore/srcaevents/ev_record.h"
#include "basictk/asyncore/tests/srcaevents/fake_hooks.h"
#include "basictk/asyncore/tests/srcaevents/proxy_user.h"
#include "basictk/asyncore/tests/srcaevents/test_clock.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <gtest/gtest.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the pump until it finds nothing more to do at the present time.
void settle(btkEvPump& pump) {
    // RunOnce gives the number of records it ran, and a time of 0 keeps it from blocking. Looping
    // until it gives 0 also covers work that a callback requests during a pass. A record that made
    // itself due again in every run would keep this from ending.
    while (pump.RunOnce(0) > 0) {
    }
}

struct Received {
    int32_t pumpThread = 0;
    std::atomic<int32_t> offThread{0};
    // Indexed by the posted code, so it must be resized to the number of producers before the
    // first node is delivered; receive does not grow it.
    std::vector<std::vector<intptr_t>> byProducer;
    int total = 0;
};

// The code serves as the producer's index and the value as its sequence number, so each inner
// vector shows the order in which one producer's nodes arrived. A call on any thread but
// pumpThread is counted, not asserted, and the test checks the count at the end.
void receive(btkEvHandler*, int32_t, uintptr_t code, intptr_t value, void*, void*, void* data) {
    auto* got = static_cast<Received*>(data);
    if (btk_thread_id() != got->pumpThread) {
        ++got->offThread;
    }
    got->byProducer[code].push_back(value);
    ++got->total;
}

TEST(EventPump, PumpBoundHandlerIsDispatchedOnlyByItsPumpInEachProducersOrder) {
    constexpr int kProducers = 4;
    constexpr int kEach = 10000;
    btkEvPump pump;
    Received got;
    got.pumpThread = btk_thread_id();
    got.byProducer.resize(kProducers);
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(CreateHandler(&handler, &receive, &got, nullptr, 0, btkEv::kPumpBound));
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([handler, p] {
            for (int i = 0; i < kEach; ++i) {
                ASSERT_TRUE(
                    handler->Post(nullptr, static_cast<uintptr_t>(p), i, nullptr, nullptr, 0, nullptr));
            }
        });
    }
    for (std::thread& producer : producers) {
        producer.join();
    }
    EXPECT_EQ(got.total, 0) << "nothing runs while the pump's thread does not pump";
    // The loop counts delivered nodes, 4 * 10000 = 40000, and not passes, so it does not matter
    // how many nodes one pass takes. With -1 a pass may block for work, which is fine here because
    // the joined producers have already queued all of it.
    while (got.total < kProducers * kEach) {
        pump.RunOnce(-1);
    }
    EXPECT_EQ(got.total, kProducers * kEach);
    EXPECT_EQ(got.offThread.load(), 0);
    // Order is promised only within one producer: its values must read 0, 1, 2 and so on up to
    // 9999. How the four sequences interleave is left open.
    for (int p = 0; p < kProducers; ++p) {
        ASSERT_EQ(got.byProducer[p].size(), static_cast<size_t>(kEach)) << p;
        for (int i = 0; i < kEach; ++i) {
            ASSERT_EQ(got.byProducer[p][i], i) << "producer " << p;
        }
    }
    settle(pump);
    EXPECT_FALSE(handler->Record()->IsBusy());
    handler->Release();
}

std::atomic<int> ticks{0};
void tick(btkEvTimer*, int32_t, intptr_t, void*) {
    ++ticks;
}

// On the test clock: the pump waits for due times that the test moves on by hand.
class PumpTime : public ::testing::Test {
protected:
    // Called for its effect: the first call in the process makes the virtual clock, and later
    // calls return the same one. Its time carries on from test to test, so tests rely on elapsed
    // time only and not on an absolute reading.
    void SetUp() override { asyncore_test_clock(); }
    // Moves 1000000 ns, or 1 ms, at a time and lets the pump finish after each step. One large
    // jump could pass several due times before the pump looked at any of them, and the tick counts
    // below would lose their meaning.
    void Advance(int milliseconds) {
        for (int i = 0; i < milliseconds; ++i) {
            asyncore_test_clock().advance(1000000);
            settle(pump_);
        }
    }
    // Constructed with the fixture, on the thread that also runs the test body, so pump-bound
    // records made in the body belong to it.
    btkEvPump pump_;
};

TEST_F(PumpTime, PeriodicTimerOnThePumpFiresOncePerPeriod) {
    ticks = 0;
    btkEvTimer* timer = nullptr;
    // Seconds and microseconds: 30000 us is a period of 30 ms.
    const btkTimeVal period{0, 30000};
    ASSERT_TRUE(CreateTimer(&timer, &period, &tick, nullptr, nullptr, btkEv::kPumpBound));
    ASSERT_TRUE(timer->StartHandler());
    Advance(1000);
    // 1000 ms / 30 ms is about 33.3 periods; the tolerance of 2 accepts 31 to 35, leaving room for
    // rounding of the due times.
    EXPECT_NEAR(ticks.load(), 33, 2);
    timer->Stop(true);
    settle(pump_);
    // The count is taken after the stop and a settle, so a tick already under way is included. The
    // next 100 ms would hold three more periods, and none of them may tick.
    const int stopped = ticks.load();
    Advance(100);
    EXPECT_EQ(ticks.load(), stopped);
    timer->Release();
}

TEST_F(PumpTime, ProxyBoundToAPumpGetsItsEventsAndItsTimeOutOnThePumpThread) {
    auto* user = new ProxyUser(btkEv::kPumpBound);
    btkEvObject::EventProxyBase* proxy = nullptr;
    // Made on a thread without a pump, and with no default pump, the proxy has none.
    std::thread([&] { proxy = NewProxyHandler(user, btkEv::kPumpBound); }).join();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->GetPumpBinding(), nullptr);
    // Without a pump there is nothing to run the proxy, so arming must report false and leave no
    // request behind for the later steps.
    EXPECT_FALSE(proxy->ArmHandler(nullptr, false)) << "no pump: not kicked";
    ASSERT_TRUE(proxy->BindToPump(&pump_));
    EXPECT_EQ(proxy->GetPumpBinding(), &pump_);
    EXPECT_FALSE(proxy->BindToPump(&pump_)) << "bound already";

    // Joining the poster proves that the event is queued before the check that follows. The list
    // is still empty then because delivery needs a pass of the pump, not just a post.
    std::thread([&] { ASSERT_TRUE(proxy->Post(nullptr, 4208, 0, nullptr, nullptr, 0, nullptr)); }).join();
    EXPECT_TRUE(user->Events().empty());
    settle(pump_);
    const btkTimeVal time{0, 20000};
    ASSERT_TRUE(proxy->ArmHandler(&time, false));
    // The time-out is 20 ms, so after 19 steps only the delivery of 4208 is recorded. The 20th
    // step adds the time-out, which shows that it comes neither early nor late.
    Advance(19);
    EXPECT_EQ(user->Events().size(), 1u);
    Advance(1);
    const int32_t here = btk_thread_id();
    // Both entries must carry this thread's id, although the proxy was made on one helper thread
    // and posted to from another. A time-out reports -1 for both code and value.
    const std::vector<ProxyUser::Event> expected = {{btkEv::kDelivery, 4208, 0, here},
                                                    {btkEv::kTimeOut, -1, -1, here}};
    EXPECT_EQ(user->Events(), expected);
    proxy->Release();
    user->Abandon();
    user->Release();

    // With a default pump, a record made on a thread without a pump of its own belongs to it.
    btkEvPump::SetDefault(&pump_);
    btkEvHandler* made = nullptr;
    std::thread([&] {
        ASSERT_TRUE(CreateHandler(&made, nullptr, nullptr, nullptr, 0, btkEv::kPumpBound));
    }).join();
    // The default is cleared before the fixture destroys pump_, so that no later record can pick
    // up a pump that is gone. The record made above keeps its binding, since that was settled when
    // it was created.
    btkEvPump::SetDefault(nullptr);
    EXPECT_EQ(made->Record()->pump, &pump_);
    made->Release();
}

TEST(EventPump, WaiterOfAPumpBoundHandlerRunsThePumpUntilItsSignal) {
    btkEvPump pump;
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(CreateHandler(&handler, nullptr, nullptr, nullptr, 0, btkEv::kPumpBound));
    btkEvWaiterAPI_Base* api = btkEvWaiterAPI();
    // One row per signal: what is sent, from which thread, and the status the wait must give. Here
    // 1 is the key that completes a wait, -1 cancels it with 160, and 7 is neither, so the waiter
    // stays unsignalled and a wait with no time gives 131.
    struct Case {
        const char* what;
        intptr_t signal;
        bool fromAnotherThread;
        int32_t status;
    };
    const Case cases[] = {
        {"success from another thread", 1, true, 0},
        {"cancelled from another thread", -1, true, 160},
        {"success on the pump's thread", 1, false, 0},
        {"a value that is not the wait key is ignored", 7, true, 131},
    };
    for (const Case& c : cases) {
        EvWaiter_BaseT* waiter = api->CreateWaiter(handler);
        ASSERT_NE(waiter, nullptr) << c.what;
        if (c.fromAnotherThread) {
            // The signal is sent before the wait begins, and joining makes that certain. The wait
            // therefore has to find a signal that is already there, running the pump itself if the
            // signal is still queued.
            std::thread([&] { EXPECT_TRUE(api->SignalWaiter(waiter, c.signal)) << c.what; }).join();
        } else {
            EXPECT_TRUE(api->SignalWaiter(waiter, c.signal)) << c.what;
        }
        intptr_t value = 0;
        // The ignored signal would leave WaitOn waiting without end, so that row uses a timed wait
        // of 0 instead.
        const int32_t status =
            c.status == 131 ? api->TimedWaitOn(waiter, 0, &value) : api->WaitOn(waiter, &value);
        // The first timed wait alone could give 131 merely because the signal had not been
        // delivered yet. Settling the pump and asking again shows that the delivered 7 did not
        // complete the waiter either.
        if (c.status == 131) {
            settle(pump); // the ignored signal is delivered
            EXPECT_EQ(api->TimedWaitOn(waiter, 0, &value), 131) << c.what;
        }
        EXPECT_EQ(status, c.status) << c.what;
        if (c.status == 0) {
            EXPECT_EQ(value, 1) << c.what;
        }
        api->DestroyWaiter(waiter);
    }
    EvWaiter_BaseT* waiter = api->CreateWaiter(handler);
    ASSERT_NE(waiter, nullptr);
    int32_t elsewhere = 0;
    // A waiter of a pump-bound handler makes progress by running the pump, which only the pump's
    // thread can do. From another thread the call gives 1, a status distinct from the 131 of a
    // time that ran out.
    std::thread([&] { elsewhere = api->TimedWaitOn(waiter, 0, nullptr); }).join();
    EXPECT_EQ(elsewhere, 1) << "a thread other than the pump's cannot run it";
    api->DestroyWaiter(waiter);
    settle(pump);
    handler->Release();
}

std::atomic<int> direct_calls{0};
void count_direct(btkEvHandler*, int32_t, uintptr_t, intptr_t, void*, void*, void*) {
    ++direct_calls;
}

TEST(EventPump, DirectDeliveryTakesANodeAtOnceOnlyOnThePumpThread) {
    btkEvPump pump;
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(
        CreateHandler(&handler, &count_direct, nullptr, nullptr, btkEv::kDirectDeliver, btkEv::kPumpBound));
    // The count reaches 1 with no pass of the pump in between, so the callback ran inside Post
    // itself. The same post from another thread leaves the count at 1 until settle runs the pump
    // and brings it to 2.
    ASSERT_TRUE(handler->Post(nullptr, 1, 0, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(direct_calls.load(), 1) << "on the pump's thread";
    std::thread([&] { ASSERT_TRUE(handler->Post(nullptr, 2, 0, nullptr, nullptr, 0, nullptr)); }).join();
    EXPECT_EQ(direct_calls.load(), 1) << "from elsewhere it is queued";
    settle(pump);
    EXPECT_EQ(direct_calls.load(), 2);
    handler->Release();
}

std::atomic<int> ready_runs{0};
// The callback is given no descriptor, so the test passes it through this variable; -1 means there
// is none to read.
std::atomic<int> ready_fd{-1};
// Reads the descriptor empty: it stays ready until read, and a pass that polls again after the run
// would kick the record a second time.
void count_ready(btkEvBaseEvent*, int32_t, int32_t, void*, void*) {
    ++ready_runs;
    uint64_t value = 0;
    (void)!read(ready_fd.load(), &value, sizeof value);
}

TEST(EventPump, ReadyDescriptorKicksTheRecordItWasRegisteredFor) {
    btkEvPump pump;
    btkEvBaseEvent* event = nullptr;
    ASSERT_TRUE(CreateEvent(&event, 9, &count_ready, nullptr, nullptr, 0, btkEv::kPumpBound));
    ready_runs = 0;
    // Non-blocking, so that reading it while its counter is 0 fails at once and cannot hang the
    // pump's thread.
    const int fd = eventfd(0, EFD_NONBLOCK);
    ready_fd = fd;
    btkEvPumpItem* item = nullptr;
    int32_t status = 0;
    ASSERT_EQ(
        btkEvPumpAPI()->AddHandle(pump.State(), fd, btkPump::kWaitable, event->Record(), &item, &status), 1);
    // The counter is still 0, so the descriptor is not readable and registering it must not by
    // itself run the record.
    EXPECT_EQ(pump.RunOnce(0), 0);
    const uint64_t one = 1;
    // An eventfd takes writes of 8 bytes, which add to its counter; a counter above 0 makes it
    // readable until count_ready reads it back to 0.
    ASSERT_EQ(write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    // Generous: the wait ends as soon as the descriptor is seen.
    int dispatched = 0;
    for (int pass = 0; pass < 1000 && dispatched == 0; ++pass) {
        dispatched = pump.RunOnce(10);
    }
    EXPECT_EQ(dispatched, 1);
    EXPECT_EQ(ready_runs.load(), 1);
    // Reset before the close, so that a later run of count_ready does not read a descriptor number
    // that has been closed or given to something else.
    ready_fd = -1;
    close(fd);
    event->Release();
}

TEST(EventPump, PumpWithMessageHooksRunsMessageStepsAndKicksWhatTheyFind) {
    // Declared before the pump, which is given its address, so it is also destroyed after the
    // pump.
    FakeHooks hooks;
    const int wake = eventfd(0, EFD_NONBLOCK);
    const int fd = eventfd(0, EFD_NONBLOCK);
    hooks.wake = wake;
    hooks.waiting = true;
    hooks.fireInStep = fd;
    btkEvPump pump(&hooks);
    ready_runs = 0;
    btkEvBaseEvent* event = nullptr;
    ASSERT_TRUE(CreateEvent(&event, 9, &count_ready, nullptr, nullptr, 0, btkEv::kPumpBound));
    btkEvPumpItem* item = nullptr;
    int32_t status = 0;
    ASSERT_EQ(
        btkEvPumpAPI()->AddHandle(pump.State(), fd, btkPump::kWaitable, event->Record(), &item, &status), 1);
    // Messages wait: the pump's wait runs a step, which finds the descriptor ready; its record runs.
    EXPECT_EQ(pump.RunOnce(0), 1);
    // One step and one run come from the single pass above. The test does not set ready_fd, so
    // count_ready does not empty this descriptor, and a further pass could find it ready again.
    EXPECT_EQ(hooks.steps, 1);
    EXPECT_EQ(ready_runs.load(), 1);
    close(fd);
    close(wake);
    event->Release();
}

struct Thrower {
    std::vector<intptr_t> seen;
    int released = 0;
};

// The value is noted before the throw, so the list shows the failing node as well. Only the value
// 1 throws; tests that want a normal run avoid it.
void throw_on_one(btkEvHandler*, int32_t, uintptr_t, intptr_t value, void*, void*, void* data) {
    static_cast<Thrower*>(data)->seen.push_back(value);
    if (value == 1) {
        throw 1;
    }
}

// Runs once for each node let go of, and finds its Thrower through the user data given to Post,
// which is separate from the data given to CreateHandler.
void count_release(void* userData, void*) {
    ++static_cast<Thrower*>(userData)->released;
}

TEST(EventPump, ACallbackThatThrowsStillReleasesItsNodeAndTheNextIsDelivered) {
    btkEvPump pump;
    Thrower got;
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(CreateHandler(&handler, &throw_on_one, &got, nullptr, 0, btkEv::kPumpBound));
    for (intptr_t value : {0, 1, 2}) {
        ASSERT_TRUE(handler->Post(nullptr, 7, value, &got, &count_release, 0, nullptr));
    }
    settle(pump);
    // The value 1 threw, yet 2 was still delivered, so the exception neither left the pump nor
    // ended the queue. Three releases mean that the throwing node was let go of like the others.
    EXPECT_EQ(got.seen, (std::vector<intptr_t>{0, 1, 2}));
    EXPECT_EQ(got.released, 3);
    handler->Release();
}

std::vector<char> run_order;

void note_timer(btkEvTimer*, int32_t, intptr_t, void*) {
    run_order.push_back('T');
}

void note_handler(btkEvHandler*, int32_t, uintptr_t, intptr_t, void*, void*, void*) {
    run_order.push_back('H');
}

// Work that arrived goes through the pump's wake queue, which a pass serves before the records that
// only waited for their time, whichever came first.
TEST(EventPump, ARecordWithWorkRunsBeforeATimerThatWasDueFirst) {
    btkEvPump pump;
    run_order.clear();
    btkEvTimer* timer = nullptr;
    ASSERT_TRUE(CreateTimer(&timer, nullptr, &note_timer, nullptr, nullptr, btkEv::kPumpBound));
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(CreateHandler(&handler, &note_handler, nullptr, nullptr, 0, btkEv::kPumpBound));
    // No pass may come between the start and the post: both records have to be ready for the same
    // pass, or the timer would simply run alone and first. With no period given, the timer is due
    // at once.
    ASSERT_TRUE(timer->StartHandler());
    ASSERT_TRUE(handler->Post(nullptr, 1, 0, nullptr, nullptr, 0, nullptr));
    settle(pump);
    EXPECT_EQ(run_order, (std::vector<char>{'H', 'T'}));
    timer->Release();
    handler->Release();
}

// A pump that sets a drain count drains the queue through the run and completes the record itself.
TEST(EventPump, ARunWithADrainCountLeavesCompletionToThePump) {
    btkEvPump pump;
    Thrower got;
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(CreateHandler(&handler, &throw_on_one, &got, nullptr, 0, btkEv::kPumpBound));
    EvEventT* record = handler->Record();
    EXPECT_TRUE(record->IsOnPumpThread(btk_thread_id()));
    int32_t other = 0;
    std::thread([&other] { other = btk_thread_id(); }).join();
    EXPECT_FALSE(record->IsOnPumpThread(other));
    {
        std::lock_guard<std::mutex> held(record->lock);
        // Set under the record's lock and before anything is posted, so the run below sees it. The
        // count of 3 matches the three nodes posted next, none of which has the value 1 that would
        // throw.
        record->SetDrainCount(3);
    }
    for (intptr_t value : {0, 2, 4}) {
        ASSERT_TRUE(handler->Post(nullptr, 7, value, &got, &count_release, 0, nullptr));
    }
    // RunOnce counts runs of records and not nodes: three nodes drained in one run give 1.
    EXPECT_EQ(pump.RunOnce(0), 1);
    EXPECT_EQ(got.seen, (std::vector<intptr_t>{0, 2, 4}));
    EXPECT_EQ(got.released, 3);
    EXPECT_EQ(pump.InDispatch(0), 1);
    {
        std::unique_lock<std::mutex> held(record->lock);
        EXPECT_NE(record->stateWord & btkEv::kInProgress, 0) << "the run is the pump's to complete";
        EXPECT_TRUE(record->IsBusy());
        EXPECT_EQ(record->DrainCount(), 3);
        // The drain count is put back to 0 before the run is completed by hand. The block then
        // ends, so the lock is free when CompleteDispatch is called.
        record->SetDrainCount(0);
    }
    record->CompleteDispatch();
    EXPECT_EQ(pump.InDispatch(0), 0);
    {
        std::unique_lock<std::mutex> held(record->lock);
        EXPECT_FALSE(record->IsBusy());
        // WaitIdle takes the held lock as its argument. The record was found not busy under that
        // same lock, so there is nothing to wait for and it gives 0.
        EXPECT_EQ(record->WaitIdle(held), 0) << "idle: nothing queued, running or awaited";
    }
    handler->Release();
}

struct Nested {
    btkEvPump* pump = nullptr;
    btkEvBaseEvent* outer = nullptr;
    btkEvBaseEvent* inner = nullptr;
    std::vector<int32_t> inDispatch; // seen in the outer run, then the inner before and after its stop
    bool outerStillInProgress = true;
    int outerRuns = 0;
};

// Runs two levels deep, inside the nested pass that run_outer starts. It stops the outer record
// while run_outer is still on the stack below it, and notes the pump's count of runs on either
// side of that stop.
void run_inner(btkEvBaseEvent*, int32_t, int32_t, void*, void* arg) {
    auto* n = static_cast<Nested*>(arg);
    n->inDispatch.push_back(n->pump->InDispatch(0));
    n->outer->Stop(true);
    n->inDispatch.push_back(n->pump->InDispatch(0));
    n->outerStillInProgress = (n->outer->Record()->stateWord & btkEv::kInProgress) != 0;
}

void run_outer(btkEvBaseEvent*, int32_t, int32_t, void*, void* arg) {
    auto* n = static_cast<Nested*>(arg);
    ++n->outerRuns;
    n->inDispatch.push_back(n->pump->InDispatch(0));
    // Arming without a time makes the inner record due at once, so the nested pass on the next
    // line finds it.
    n->inner->ArmHandler(nullptr, false);
    n->pump->RunOnce(0); // a nested run of the pump, as a waiter of a pump-bound handler makes
}

// A record stopped with waiting from inside a nested run of its own pump, while its own run is further
// up the same thread, is retired from the pump's runs instead of waited for, which would never end.
TEST(EventPump, StoppingARecordWhoseRunIsFurtherUpThePumpsThreadRetiresIt) {
    btkEvPump pump;
    Nested n;
    n.pump = &pump;
    ASSERT_TRUE(CreateEvent(&n.outer, 1, &run_outer, &n, nullptr, 0, btkEv::kPumpBound));
    ASSERT_TRUE(CreateEvent(&n.inner, 2, &run_inner, &n, nullptr, 0, btkEv::kPumpBound));
    ASSERT_TRUE(n.outer->ArmHandler(nullptr, false));
    settle(pump);
    EXPECT_EQ(n.outerRuns, 1);
    // The outer run sees only itself, 1; the inner run sees both, 2; after the stop retires the
    // outer run only the inner is left, 1.
    EXPECT_EQ(n.inDispatch, (std::vector<int32_t>{1, 2, 1}));
    EXPECT_FALSE(n.outerStillInProgress);
    // The outer callback returns after its run was retired, and the count still ends at 0, so that
    // run is not subtracted a second time.
    EXPECT_EQ(pump.InDispatch(0), 0);
    EXPECT_FALSE(n.outer->Record()->IsBusy());
    EXPECT_FALSE(n.inner->Record()->IsBusy());
    n.outer->Release();
    n.inner->Release();
}

// A record given its pump's owner queue is pushed there, from any thread, and the pump runs it from
// there.
TEST(EventPump, ARecordWithAnOwnerQueueIsDispatchedThroughIt) {
    btkEvPump pump;
    Received got;
    got.pumpThread = btk_thread_id();
    got.byProducer.resize(1);
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(CreateHandler(&handler, &receive, &got, nullptr, 0, btkEv::kPumpBound));
    EvEventT* record = handler->Record();
    // Set before the first post, so that the very first request already goes to this queue.
    record->ownerQueue = pump.OwnerQueue();
    std::thread([handler] {
        for (intptr_t value : {5, 6}) {
            ASSERT_TRUE(handler->Post(nullptr, 0, value, nullptr, nullptr, 0, nullptr));
        }
    }).join();
    // Two nodes wait on the handler, but the queue holds records: the first post pushes the
    // record, and the second finds it already queued.
    EXPECT_EQ(pump.OwnerQueue()->Size(), 1u) << "pushed once, however many nodes wait";
    {
        std::lock_guard<std::mutex> held(record->lock);
        EXPECT_NE(record->dispatchWord & btkEv::kQueued, 0);
    }
    settle(pump);
    EXPECT_EQ(got.byProducer[0], (std::vector<intptr_t>{5, 6}));
    EXPECT_EQ(got.offThread.load(), 0);
    EXPECT_EQ(pump.OwnerQueue()->Size(), 0u);
    EXPECT_FALSE(record->IsBusy());

    handler->Release();
}

struct StopInRun {
    btkEvHandler* handler = nullptr;
    btkEvPump* pump = nullptr;
    std::vector<intptr_t> seen;
    size_t queuedAfterStop = 0;
};

// The first node's callback has the handler requested again and stopped from another thread, while
// its run is in progress: the record, requested but not queued, goes to the owner queue with its
// request withdrawn, and the pump drops it from there.
void stop_during_run(btkEvHandler*, int32_t, uintptr_t, intptr_t value, void*, void*, void* data) {
    // The helper thread is joined inside the callback, so the request and the stop both happen
    // while this run is in progress. Only the value 1 does this.
    auto* got = static_cast<StopInRun*>(data);
    got->seen.push_back(value);
    if (value == 1) {
        std::thread([got] {
            EvEventT* record = got->handler->Record();
            {
                // The lock covers the kick and the check that it did not queue the record. It is
                // released before Stop, which the helper calls without holding it.
                std::lock_guard<std::mutex> held(record->lock);
                EXPECT_TRUE(record->Kick(-1, true)) << "a request during the run";
                EXPECT_EQ(record->dispatchWord & btkEv::kQueued, 0);
            }
            got->handler->Stop(false);
            // The pump's thread is blocked in the join, so it cannot take the record off before
            // the size is read.
            got->queuedAfterStop = got->pump->OwnerQueue()->Size();
        }).join();
    }
}

TEST(EventPump, StoppingARequestedRecordThatIsNotQueuedHandsItToTheOwnerQueueWithdrawn) {
    btkEvPump pump;
    StopInRun got;
    got.pump = &pump;
    ASSERT_TRUE(CreateHandler(&got.handler, &stop_during_run, &got, nullptr, 0, btkEv::kPumpBound));
    got.handler->Record()->ownerQueue = pump.OwnerQueue();
    ASSERT_TRUE(got.handler->Post(nullptr, 0, 1, nullptr, nullptr, 0, nullptr));
    settle(pump);
    // The size of 1 was seen during the run; after settle the queue is empty and the callback has
    // run just once, so the pump took the record off without running it again.
    EXPECT_EQ(got.queuedAfterStop, 1u) << "the stop pushed the record into its owner queue";
    EXPECT_EQ(got.seen, (std::vector<intptr_t>{1})) << "the withdrawn request runs nothing";
    EXPECT_EQ(pump.OwnerQueue()->Size(), 0u);
    EXPECT_FALSE(got.handler->Record()->IsBusy());
    got.handler->Release();
}

struct AbortSeen {
    int count = 0;
    // Starts as a non-null text so that a report with a null message can be told from no report at
    // all.
    const char* message = "unset";
    std::string detail;
};
AbortSeen abort_seen;

int keep_abort(const char* message, const char*, int, const char* detail) {
    ++abort_seen.count;
    abort_seen.message = message;
    // The detail is copied because a std::string cannot be built from a null pointer and the
    // caller's text need not outlive the call. The message is kept as a plain pointer, since the
    // test only compares it with null.
    abort_seen.detail = detail != nullptr ? detail : "";
    return 0;
}

// A repeating record (a periodic timer) that also has an owner queue is an internal error, reported
// through the abort path when its run completes, with no text and the completing function's name.
TEST_F(PumpTime, ARepeatingRecordWithAnOwnerQueueIsReportedAtCompletion) {
    ticks = 0;
    abort_seen = {};
    btk_set_abort_hook(keep_abort);
    btkEvTimer* timer = nullptr;
    const btkTimeVal period{0, 30000};
    ASSERT_TRUE(CreateTimer(&timer, &period, &tick, nullptr, nullptr, btkEv::kPumpBound));
    timer->Record()->ownerQueue = pump_.OwnerQueue();
    ASSERT_TRUE(timer->StartHandler());
    // 40 ms holds one period of 30 ms and ends before the second at 60 ms, so exactly one run
    // completes and one report is expected.
    Advance(40);
    // The hook is taken out before the checks and the stop, so that later completions are not
    // added to abort_seen.
    btk_set_abort_hook(nullptr);
    EXPECT_EQ(ticks.load(), 1);
    EXPECT_EQ(abort_seen.count, 1);
    EXPECT_EQ(abort_seen.message, nullptr);
    EXPECT_EQ(abort_seen.detail, "EvEventT::CompleteDispatch");
    timer->Stop(true);
    settle(pump_);
    timer->Release();
}

} // namespace
