/*
 * Takes event objects through their life by means of a probe that logs its hooks, and compares the
 * log, the status codes and the flag bits with what each request should cause. Signals and
 * requests are made under the object's lock. With no handler and nothing queued, a request runs
 * its steps at once; on a pump-bound handler its nodes wait until drive() delivers them; on a
 * threaded handler they run on other threads. The object's side queue holds a reference besides
 * the test's own, and finishing or abandoning gives it back, which the destroyed flags make
 * visible. The closing tests cover proxies that forward deliveries to a user object, and the
 * shared memory block of a handler and its record.
 */
#include "basictk/asyncore/srcaevents/ev_object.h"
#include "testing/wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace btkEvObj;

// An event object that writes each hook and step it sees into a log, in order.
class Probe : public btkEvObject {
public:
    // destroyed may be null; if given, it has to outlive the probe, whose destructor sets it.
    explicit Probe(int32_t executeResult, bool* destroyed = nullptr, intptr_t mode = btkEv::kPumpBound)
        : btkEvObject(mode), executeResult(executeResult), destroyed_(destroyed) {}
    ~Probe() override {
        if (destroyed_ != nullptr) {
            *destroyed_ = true;
        }
    }
    // Clears the not-started bit, which otherwise makes the object ignore requests and refuse an
    // end. It takes the object's lock itself, and std::mutex is not recursive, so the caller must
    // not hold it.
    void Start() {
        std::lock_guard<std::mutex> held(Lock());
        flags_ &= ~kNotStarted;
    }
    // Replaces the whole flag word, not single bits, and takes no lock. This lets a test force a
    // state, or wipe one so that a finish goes through.
    void SetFlags(uint32_t flags) { flags_ = flags; }
    // Returns a copy under the log's own mutex. That mutex is separate from the object's lock, so
    // the log can be read while other threads append to it and hooks can write whether or not the
    // object is locked.
    std::string Log() {
        std::lock_guard<std::mutex> held(logGuard_);
        return log_;
    }

    // With a null out the binding is still attempted, but no handler is handed back. Otherwise
    // *out is written whatever the outcome, and is null unless BindOwnHandler filled it in.
    bool MakeEventHandler(btkEvBaseHandler** out) override {
        btkEvHandler* handler = nullptr;
        const bool made = BindOwnHandler(int32_t(DispatchMode()), out != nullptr ? &handler : nullptr);
        if (out != nullptr) {
            *out = handler;
        }
        return made;
    }
    intptr_t GetContextWord() override { return 0; }
    // Off by default, so a signal that asks for inline dispatch gets it only in the tests that
    // switch this on.
    bool CanDispatchInline() override { return inlineOk; }
    void OnFinished() override { note("finished"); }
    void OnFinish(void*) override { note("finish"); }
    void OnExpire(void*) override { note("expire"); }
    void OnError(void*) override { note("error"); }
    void OnEnd(void*) override { note("end"); }
    // A test's own onSignal replaces the log entry, so the logs of tests that set it hold no
    // "signal:" items.
    bool OnSignal(intptr_t value, void*, void*) override {
        if (onSignal) {
            onSignal(value);
        } else {
            note("signal:" + std::to_string(value));
        }
        return true;
    }
    void OnPendingBegin() override { note("pending+"); }
    void OnPendingEnd() override { note("pending-"); }
    int32_t Execute() override {
        note("execute");
        return executeResult;
    }
    void OnProxyEvent(intptr_t flags, intptr_t code, intptr_t value, intptr_t userData,
                      intptr_t target) override {
        // Keeps the five arguments in the order of the call, so index 1 is the event code that the
        // proxy tests look at.
        proxyEvents.push_back({flags, code, value, userData, target});
    }

    // What the work step answers. It steers how an end goes on: kOk finishes, kPending leaves the
    // end open, kFailed sets the error bit and kTimedOut the expired bit.
    int32_t executeResult;
    bool inlineOk = false;
    std::vector<std::vector<intptr_t>> proxyEvents;
    std::function<void(intptr_t)> onSignal;

    void note(const std::string& what) {
        std::lock_guard<std::mutex> held(logGuard_);
        log_ += log_.empty() ? what : "," + what;
    }

private:
    std::mutex logGuard_;
    std::string log_;
    bool* destroyed_;
};

struct Sink : btkRefCountable {};

// Hands every node queued for a pump-bound handler to it, as its pump would.
void drive(btkEvHandler* handler) {
    auto* record = static_cast<EvQueueEventT*>(handler->Record());
    btkNtfNode* node = nullptr;
    // The record is asked again after each delivery, so nodes queued by the steps themselves are
    // delivered in the same call.
    while (record->NextNode(&node)) {
        record->DeliverNode(node, false);
    }
}

TEST(EventObject, WaitStateNameAndStatusFollowTheFlags) {
    struct Case {
        uint32_t flags;
        int32_t state;
        const char* name;
        int32_t status;
    };
    // Where several bits are set, one decides: 0x06 reads as FINISHED although 0x04 alone is
    // ERROR, and 0x18 as ENDING although 0x08 alone is EXPIRED. Neither 0 nor 0x80 names a state,
    // so both come out as -4, the same name that an out-of-range state such as 9 gets.
    const Case cases[] = {
        {0x42, 3, "SIGNALED", kOk},
        {0x06, -2, "FINISHED", kNotActive},
        {0, -4, "BOGUS", kFailed},
        {0x80, -4, "BOGUS", kFailed},
        {0x01, -3, "NOT_STARTED", kNotActive},
        {0x04, -1, "ERROR", kFailed},
        {0x08, 0, "EXPIRED", kTimedOut},
        {0x18, 1, "ENDING", kOk},
        {0x20, 2, "WAITING", kOk},
    };
    bool destroyed = false;
    auto* probe = new Probe(kOk, &destroyed);
    for (const Case& c : cases) {
        probe->SetFlags(c.flags);
        EXPECT_EQ(probe->GetWaitState(), c.state) << std::hex << c.flags;
        EXPECT_STREQ(probe->GetWaitStateName(probe->GetWaitState()), c.name) << std::hex << c.flags;
        EXPECT_EQ(probe->GetStatus(), c.status) << std::hex << c.flags;
    }
    EXPECT_STREQ(probe->GetWaitStateName(9), "BOGUS");
    // Never started nor finished: the side queue keeps its reference, which a finish would give back.
    probe->SetFlags(0);
    {
        std::lock_guard<std::mutex> held(probe->Lock());
        probe->RequestFinish();
    }
    probe->Release();
    EXPECT_TRUE(destroyed);
}

TEST(EventObject, RequestsWithoutAHandlerRunTheirStepsAtOnce) {
    // Each bit in flagsSet has to be set after the steps and each bit in flagsClear clear; bits in
    // neither are not checked.
    struct Case {
        const char* what;
        int32_t executeResult;
        bool start;
        std::function<std::string(Probe&)> steps; // statuses the steps return
        std::string statuses;
        std::string log;
        uint32_t flagsSet;
        uint32_t flagsClear;
    };
    const Case cases[] = {
        {"end runs the work step, then finishes", kOk, true,
         [](Probe& p) {
             p.RequestEnd();
             return std::string();
         },
         "", "execute,finished", kFinished, kEnding},
        {"a second finish does nothing", kOk, true,
         [](Probe& p) {
             p.RequestFinish();
             p.RequestFinish();
             return std::string();
         },
         "", "finished", kFinished, 0},
        {"an error runs the clean-up step", kOk, true,
         [](Probe& p) {
             p.RequestError();
             return std::string();
         },
         "", "execute,finished", kError | kFinished, 0},
        {"a pending end completes on the next end", kPending, true,
         [](Probe& p) {
             // The first End runs the work step, which answers kPending: End returns 162 and one
             // pending operation is counted. The second End does not run the step again but
             // completes the pending one and returns 0, so "execute" appears once, ahead of
             // "pending+" and "pending-".
             std::string s = std::to_string(p.End(false));
             s += " " + std::to_string(p.PendingCount());
             s += " " + std::to_string(p.End(false));
             return s;
         },
         "162 1 0", "execute,pending+,pending-,finished", kFinished, kEnding},
        {"an expire while ending sets the bit and posts nothing", kPending, true,
         [](Probe& p) {
             // The first End leaves the object ending. The expire then shows only as the kExpired
             // bit: no bit is posted and no "expire" step is logged. The object stays unfinished,
             // so the clean-up after the checks has to finish it.
             std::string s = std::to_string(p.End(false));
             p.RequestExpire();
             return s + " " + std::to_string(p.PostedBits());
         },
         "162 0", "execute,pending+", kExpired | kEnding, kFinished},
        {"a failing synchronous end fails and finishes", kFailed, true,
         [](Probe& p) { return std::to_string(p.End(true)); }, "1", "execute,finished", kError | kFinished,
         0},
        {"a failing asynchronous end is not posted again while ending", kFailed, true,
         [](Probe& p) { return std::to_string(p.End(false)); }, "1", "execute,finished", kError | kFinished,
         0},
        {"a timed-out end expires", kTimedOut, true, [](Probe& p) { return std::to_string(p.End(true)); },
         "131", "execute,finished", kExpired | kFinished, 0},
        {"not started: end is refused and requests do nothing", kOk, false,
         [](Probe& p) {
             // The not-started bit is still set, so both requests pass without a log entry, and
             // the synchronous end returns 33 without running the work step.
             p.RequestEnd();
             p.RequestFinish();
             return std::to_string(p.End(true));
         },
         "33", "", kNotStarted, kFinished | kEnding},
    };
    for (const Case& c : cases) {
        bool destroyed = false;
        auto* probe = new Probe(c.executeResult, &destroyed);
        if (c.start) {
            probe->Start();
        }
        std::string statuses;
        {
            std::lock_guard<std::mutex> held(probe->Lock());
            statuses = c.steps(*probe);
        }
        EXPECT_EQ(statuses, c.statuses) << c.what;
        EXPECT_EQ(probe->Log(), c.log) << c.what;
        EXPECT_EQ(probe->Flags() & c.flagsSet, c.flagsSet) << c.what;
        EXPECT_EQ(probe->Flags() & c.flagsClear, 0u) << c.what;
        // An object left unfinished still has its side queue's reference and would outlive the
        // release below. Wiping the flags removes the not-started or ending state that blocks a
        // finish. This has to come after the flag checks, as it destroys what they look at.
        if ((probe->Flags() & kFinished) == 0) {
            std::lock_guard<std::mutex> held(probe->Lock());
            probe->SetFlags(0);
            probe->RequestFinish();
        }
        probe->Release();
        EXPECT_TRUE(destroyed) << c.what;
    }
}

TEST(EventObject, AnAbandonedObjectGoesWithItsLastReference) {
    for (const bool started : {false, true}) {
        bool destroyed = false;
        auto* probe = new Probe(kOk, &destroyed);
        if (started) {
            probe->Start();
        }
        probe->Abandon();
        // Called twice on purpose: the side queue's reference may be given back once only. Giving
        // it back again would destroy the object here, ahead of the test's own release.
        probe->Abandon();
        EXPECT_FALSE(destroyed) << started;
        probe->Release();
        EXPECT_TRUE(destroyed) << started;
    }
}

TEST(EventObject, RequestsMadeBeforeTheBindingAreHandledInOrderOnceBound) {
    bool destroyed = false;
    auto* probe = new Probe(kOk, &destroyed);
    probe->Start();
    {
        std::lock_guard<std::mutex> held(probe->Lock());
        // Without a handler a signal is accepted, answered with 0, and kept. The error request
        // that follows lines up behind the two signals instead of running at once as it would on
        // an idle object, so the log is still empty after this block.
        EXPECT_EQ(probe->Signal(1, nullptr, nullptr, false), 0u);
        EXPECT_EQ(probe->Signal(2, nullptr, nullptr, false), 0u);
        probe->RequestError();
        // A refused signal answers the blocking flags.
        EXPECT_NE(probe->Signal(3, nullptr, nullptr, false) & kError, 0u);
    }
    EXPECT_EQ(probe->Log(), "");
    auto* sink = new Sink;
    btkRefCountable* slot = nullptr;
    btkEvHandler* handler = nullptr;
    {
        std::lock_guard<std::mutex> held(probe->Lock());
        // handler comes in null, so the binding makes a pump-bound handler and passes it back with
        // a reference that the test releases at the end.
        ASSERT_TRUE(probe->SetEventSink(&slot, sink, sink, btkEv::kPumpBound, &handler));
    }
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(slot, sink);
    EXPECT_EQ(probe->Handler(), handler);
    drive(handler);
    // The queued work comes out in the order of the requests: both signals, then the error, whose
    // clean-up runs the work step and finishes. The refused signal 3 leaves no trace. Finishing
    // also unbinds the object, which is why its handler is null and Unsubscribe finds nothing.
    EXPECT_EQ(probe->Log(), "signal:1,signal:2,error,execute,finish,finished");
    EXPECT_EQ(probe->Handler(), nullptr);
    EXPECT_EQ(probe->SignalCount(), 0);
    EXPECT_EQ(probe->Unsubscribe(handler), kNotFound);
    probe->Release();
    EXPECT_TRUE(destroyed);
    handler->Release();
    sink->Release();
    btkNtfEmptyNodeCache();
}

TEST(EventObject, InlineSignalHandlesARequestFromItsOwnDispatchAtOnce) {
    bool destroyed = false;
    auto* probe = new Probe(kOk, &destroyed);
    probe->Start();
    probe->inlineOk = true;
    // The hook takes the object's lock although Signal is called with it held. Signal therefore
    // has to let go of the lock around an inline dispatch; otherwise this thread would block on
    // its own mutex.
    probe->onSignal = [probe](intptr_t) {
        std::lock_guard<std::mutex> held(probe->Lock());
        probe->RequestFinish();
    };
    auto* sink = new Sink;
    btkRefCountable* slot = nullptr;
    btkEvHandler* handler = nullptr;
    probe->Lock().lock();
    const bool bound = probe->SetEventSink(&slot, sink, sink, btkEv::kPumpBound, &handler);
    if (bound) {
        probe->Signal(7, nullptr, nullptr, true);
    }
    probe->Lock().unlock();
    // A failed ASSERT_TRUE returns from the test, so it stands after the manual unlock; further up
    // it would leave the mutex locked.
    ASSERT_TRUE(bound);
    // No pump ran: all of it happened on this thread inside the call.
    EXPECT_EQ(probe->Log(), "finish,finished");
    EXPECT_EQ(probe->SignalCount(), 0);
    EXPECT_EQ(probe->Flags() & (kFinished | kSignaled), kFinished);
    // The marker that the binding queued for the handler still holds the side queue, which holds the
    // object: both go with the handler.
    probe->Release();
    EXPECT_FALSE(destroyed);
    handler->Release();
    EXPECT_TRUE(destroyed);
    sink->Release();
}

TEST(EventObject, ACloseFromAnotherThreadWaitsForAnInlineSignalToReturn) {
    bool destroyed = false;
    auto* probe = new Probe(kOk, &destroyed);
    probe->Start();
    probe->inlineOk = true;
    std::atomic<bool> inHook{false};
    std::atomic<bool> release{false};
    // Reports that it is running and then spins until released, which keeps the inline signal in
    // progress for as long as the test needs. It uses locals by reference, so both threads have to
    // be joined before the test returns.
    probe->onSignal = [&](intptr_t) {
        inHook = true;
        while (!release.load()) {
            std::this_thread::yield();
        }
        probe->note("hook-done");
    };
    auto* sink = new Sink;
    btkRefCountable* slot = nullptr;
    btkEvHandler* handler = nullptr;
    {
        std::lock_guard<std::mutex> held(probe->Lock());
        ASSERT_TRUE(probe->SetEventSink(&slot, sink, sink, btkEv::kPumpBound, &handler));
    }
    std::thread signaller([probe] {
        std::lock_guard<std::mutex> held(probe->Lock());
        probe->Signal(7, nullptr, nullptr, true);
    });
    // The close may start only once the hook is running; started earlier, it could get ahead of
    // the signal and would have nothing to wait for.
    while (!inHook.load()) {
        std::this_thread::yield();
    }
    // The work step would close what the hook still uses: the close waits for the hook.
    std::promise<std::string> closerTask;
    // Publishes its own task before calling Close, so the check below watches this very thread.
    std::thread closer([probe, &closerTask] {
        closerTask.set_value(ulmar::test::this_task());
        EXPECT_EQ(probe->Close(), kOk);
    });
    // The hook is released only after this check, since a close that starts later would prove
    // nothing. It is an EXPECT because an early return would destroy joinable threads, which ends
    // the process.
    EXPECT_TRUE(ulmar::test::wait_until_blocked(closerTask.get_future().get())) << "the close waits";
    release = true;
    signaller.join();
    closer.join();
    const std::string log = probe->Log();
    // Needed before the comparison: a missing "execute" gives npos, the largest value, and the
    // less-than check would pass.
    ASSERT_NE(log.find("execute"), std::string::npos) << log;
    EXPECT_LT(log.find("hook-done"), log.find("execute")) << log;
    drive(handler);
    probe->Release();
    handler->Release();
    EXPECT_TRUE(destroyed);
    sink->Release();
}

// Two objects on one threaded handler, signalled from several threads: each object sees each producer's
// signals in order, and both finish once ended.
TEST(EventObject, ObjectsSharingAThreadedHandlerKeepEachProducersOrder) {
    constexpr int kProducers = 4;
    constexpr int kEach = 2000;
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(CreateHandler(&handler, nullptr, nullptr, nullptr, 0, btkEv::kThreaded));
    Probe* objects[2];
    int seen[2] = {0, 0};
    int outOfOrder[2] = {0, 0};
    intptr_t last[2][kProducers];
    auto* sink = new Sink;
    btkRefCountable* slots[2] = {nullptr, nullptr};
    for (int o = 0; o < 2; ++o) {
        for (intptr_t& l : last[o]) {
            l = -1;
        }
        objects[o] = new Probe(kOk, nullptr, btkEv::kThreaded);
        objects[o]->Start();
        // Runs of one record never overlap: the counters need no lock.
        objects[o]->onSignal = [&, o](intptr_t value) {
            // A value carries its producer and number as p * kEach + i: 4003 is number 3 of
            // producer 2.
            const intptr_t producer = value / kEach;
            const intptr_t number = value % kEach;
            // Each object gets every other number of a producer.
            if (number <= last[o][producer]) {
                ++outOfOrder[o];
            }
            last[o][producer] = number;
            ++seen[o];
        };
        std::lock_guard<std::mutex> held(objects[o]->Lock());
        // A handler passed in is used as it stands, where a null one would have a new handler
        // made. The copy keeps the shared pointer out of the call's reach.
        btkEvHandler* given = handler;
        ASSERT_TRUE(objects[o]->SetEventSink(&slots[o], sink, sink, -1, &given));
    }
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kEach; ++i) {
                // Producers alternate between the objects: producer 1 sends number 0 to the second
                // object and number 1 to the first. Each object so gets half of the 8000 signals,
                // 4000.
                Probe* target = objects[(p + i) % 2];
                std::lock_guard<std::mutex> held(target->Lock());
                target->Signal(p * kEach + i, nullptr, nullptr, false);
            }
        });
    }
    for (std::thread& producer : producers) {
        producer.join();
    }
    // Ends are requested only after the producers have been joined, so they queue behind the
    // signals already accepted and each object still sees its full 4000.
    for (Probe* object : objects) {
        std::lock_guard<std::mutex> held(object->Lock());
        object->RequestEnd();
    }
    // The log is read under its mutex, so once "finished" shows up, the plain counters written by
    // the earlier hooks can be read here without a lock of their own.
    ulmar::test::wait_until([&objects] {
        return objects[0]->Log().find("finished") != std::string::npos &&
               objects[1]->Log().find("finished") != std::string::npos;
    });
    for (int o = 0; o < 2; ++o) {
        EXPECT_EQ(seen[o], kProducers * kEach / 2) << o;
        EXPECT_EQ(outOfOrder[o], 0) << o;
        EXPECT_EQ(objects[o]->Log(), "end,execute,finish,finished") << o;
        objects[o]->Release();
    }
    handler->Release();
    sink->Release();
}

TEST(EventProxy, ForwardsDeliveriesToTheUserObjectItHolds) {
    bool destroyedFirst = false;
    bool destroyedSecond = false;
    auto* first = new Probe(kOk, &destroyedFirst);
    auto* second = new Probe(kOk, &destroyedSecond);
    // The side queue holds a reference of its own.
    const int own = first->RefCount();
    btkEvObject::EventProxyBase* proxy = NewProxyHandler(first, btkEv::kPumpBound);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(first->RefCount(), own + 1) << "the proxy holds its user object";
    int data = 0;
    int target = 0;
    // Posts and delivers in one go, since the proxy is pump-bound and nothing else would run it;
    // on return the event has been forwarded or dropped.
    const auto post = [&](uintptr_t code, intptr_t value) {
        ASSERT_TRUE(proxy->Post(nullptr, code, value, &data, nullptr, 0, &target));
        drive(proxy);
    };
    post(4211, 7);
    const std::vector<intptr_t> expected = {btkEv::kDelivery, 4211, 7, reinterpret_cast<intptr_t>(&data),
                                            reinterpret_cast<intptr_t>(&target)};
    ASSERT_EQ(first->proxyEvents.size(), 1u);
    EXPECT_EQ(first->proxyEvents.front(), expected);

    // Another user object takes the events from now on; the first one is let go.
    proxy->SetUserObject(second);
    EXPECT_EQ(first->RefCount(), own);
    post(4212, 8);
    EXPECT_EQ(first->proxyEvents.size(), 1u);
    ASSERT_EQ(second->proxyEvents.size(), 1u);
    EXPECT_EQ(second->proxyEvents.front()[1], 4212);

    // Cleared, the proxy forwards nothing and holds nothing.
    proxy->SetUserObject(nullptr);
    EXPECT_EQ(second->RefCount(), own);
    // The post is still accepted and delivered, but with no user object there is nobody to forward
    // it to, and both event lists stay as they were.
    post(4213, 9);
    EXPECT_EQ(second->proxyEvents.size(), 1u);

    // Gives the proxy a user object again, so that its release has a reference to drop.
    proxy->SetUserObject(first);
    proxy->Release();
    EXPECT_EQ(first->RefCount(), own) << "the proxy's reference goes with it";
    for (Probe* probe : {first, second}) {
        // Neither probe was started or finished, so its side queue still holds a reference;
        // abandoning gives that back and the release then destroys the probe.
        probe->Abandon();
        probe->Release();
    }
    EXPECT_TRUE(destroyedFirst);
    EXPECT_TRUE(destroyedSecond);
    btkNtfEmptyNodeCache();
}

// A proxy of a derived class with state of its own, made the way the transport's proxies are.
class WideProxy : public btkEvObject::EventProxyBase {
public:
    static WideProxy* Make() {
        auto* proxy = new WideProxy;
        // The record is attached after construction, when the block for the full derived class
        // already exists. A failed attach is reported as null.
        if (proxy == nullptr || !AttachQueueRecord(proxy, btkEv::kQueueHandler | btkEv::kRepeating,
                                                   btkEv::kPumpBound, nullptr, nullptr)) {
            return nullptr;
        }
        return proxy;
    }
    // Large enough that a record placed by the size of the base class would land inside it, where
    // the fill pattern of the test would show it.
    unsigned char state[1000];
};

// Where the record lies: right after the handler, in the handler's own block.
template <typename Handler> void expect_record_in_block(Handler* handler, const char* what) {
    // The cast to void gives the start of the complete object even if the pointer refers to a base
    // part at an offset. The record may begin up to 15 bytes past the handler's end, which leaves
    // room for alignment.
    const auto* start = static_cast<const char*>(dynamic_cast<const void*>(handler));
    const auto* record = reinterpret_cast<const char*>(handler->Record());
    EXPECT_GE(record, start + sizeof(Handler)) << what;
    EXPECT_LT(record, start + sizeof(Handler) + 16) << what;
    EXPECT_NE(handler->Record()->optionsHigh & btkEv::kInHandlerBlock, 0) << what;
}

TEST(EventProxy, EveryHandlerSharesOneBlockWithItsRecordEvenOfADerivedClass) {
    btkEvBaseEvent* event = nullptr;
    ASSERT_TRUE(CreateEvent(&event, 1, nullptr, nullptr, nullptr, 0, btkEv::kPumpBound));
    expect_record_in_block(event, "event");
    btkEvTimer* timer = nullptr;
    ASSERT_TRUE(CreateTimer(&timer, nullptr, nullptr, nullptr, nullptr, btkEv::kPumpBound));
    expect_record_in_block(timer, "timer");
    btkEvHandler* handler = nullptr;
    ASSERT_TRUE(CreateHandler(&handler, nullptr, nullptr, nullptr, 0, btkEv::kPumpBound));
    expect_record_in_block(handler, "queue handler");
    btkEvObject::EventProxyBase* proxy = NewProxyHandler(nullptr, btkEv::kPumpBound);
    ASSERT_NE(proxy, nullptr);
    expect_record_in_block(proxy, "proxy");

    WideProxy* wide = WideProxy::Make();
    ASSERT_NE(wide, nullptr);
    expect_record_in_block(wide, "proxy of a derived class");
    // Filled before the post, so that a write by the record or its queue during posting and
    // delivery would change the pattern.
    std::memset(wide->state, 0x5A, sizeof wide->state);
    auto* user = new Probe(kOk);
    wide->SetUserObject(user);
    ASSERT_TRUE(wide->Post(nullptr, 4210, 3, nullptr, nullptr, 0, nullptr));
    drive(wide);
    ASSERT_EQ(user->proxyEvents.size(), 1u);
    EXPECT_EQ(user->proxyEvents.front()[1], 4210);
    for (unsigned char byte : wide->state) {
        ASSERT_EQ(byte, 0x5A) << "the record and its queue stay out of the derived class's state";
    }
    // The element type is spelled out because the five pointers differ in type and a plain list
    // could not be deduced. One release each lets go of the handler together with the record in
    // its block.
    for (btkEvBaseHandler* made :
         std::initializer_list<btkEvBaseHandler*>{event, timer, handler, proxy, wide}) {
        made->Release();
    }
    user->Abandon();
    user->Release();
}

} // namespace
