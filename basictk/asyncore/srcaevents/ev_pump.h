// The event pump: a loop that one thread runs to dispatch the pump-bound records bound to it, waiting
// meanwhile on the descriptors of its wait-pump state. It is also the waiter binding of its records:
// a waiter of a pump-bound handler runs the pump until its wake-up check answers.
#pragma once

#include "basictk/asyncore/srcaevents/ev_record.h"
#include "basictk/asyncore/srcaevents/ev_waiter.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class btkEvPump {
public:
    // A wake-up check of a waiter: -1 once the wait may end, anything else to go on.
    using CheckFn = intptr_t (*)(void* waiter);

    // Bound to the calling thread, which becomes its only dispatcher. With hooks (the thread's
    // message loop, when it has one) its waits watch the thread's messages and run message steps.
    explicit btkEvPump(btkEvMessageHooks* hooks = nullptr);
    ~btkEvPump();
    btkEvPump(const btkEvPump&) = delete;
    btkEvPump& operator=(const btkEvPump&) = delete;

    // The pump of pump-bound records made on a thread that runs none; null unsets it.
    static void SetDefault(btkEvPump* pump);
    static btkEvPump* Default();

    int32_t ThreadId() const { return threadId_; }
    // From any thread: a record to dispatch once its due time has come.
    void Push(EvEventT* record);
    // From any thread: a record with work waiting; the wake queue is dispatched before the records
    // waiting for a due time.
    void PushWake(EvEventT* record);
    // From any thread: a due time changed or work arrived.
    void Wake();
    // The pump's owner queue: records given it are dispatched by this pump like those pushed to it.
    btkEvOwnerQueue* OwnerQueue() { return &ownerQueue_; }
    // A descriptor of the state answered for the record (its argument): the record is kicked.
    static void Notify(EvEventT* record);
    // The pump that a pump-bound record made now on the calling thread belongs to: the thread's own,
    // else the default, else none.
    static btkEvPump* ForNewRecord();

    // One pass on the pump's thread: dispatches what is due; with nothing due, waits up to
    // milliseconds (-1 without limit) for a push, a due time or a descriptor, then dispatches what
    // that brought. The number of records dispatched.
    int32_t RunOnce(int32_t milliseconds);

    // Records whose dispatch the pump has in progress, kept per priority (the low four bits of the
    // high options) in two lists, records with option 0x400 and the others. Counts: 0 all, 1 those
    // without the high option 0x1000, 2 those with option 0x400. On the pump's thread only.
    void BeginRun(EvEventT* record);
    void EndRun(EvEventT* record);
    // Takes a record whose dispatch is in progress off the lists: its run no longer counts as in
    // progress (state 0x100), so nothing on this thread waits for it. Nothing without a run.
    void Retire(EvEventT* record);
    int32_t InDispatch(int32_t which) const { return counts_[which]; }

    // The descriptors the pump waits on; items whose argument is a record kick it when ready.
    btkEvPumpState* State() { return state_; }

    // The waiter binding: kind 1 (waiters subscribe for their signal). The wait runs the pump until
    // the latest check answers -1 and gives -1, or -2 when the milliseconds (-1 none) pass first.
    int32_t Kind() const { return 1; }
    int32_t TimedWait(int32_t milliseconds);
    void AddCheck(CheckFn check, void* waiter);
    void RemoveLastCheck();

private:
    int32_t dispatchDue();
    bool hasDue(int64_t now) const;
    void waitForWork(int32_t milliseconds);
    bool checksAnswer();

    int32_t threadId_;
    btkEvPump* previous_;
    std::mutex guard_;
    std::condition_variable pushed_;
    bool woken_ = false;
    std::vector<EvEventT*> incoming_;
    std::vector<EvEventT*> woken_records_;
    std::vector<EvEventT*> held_;
    btkEvOwnerQueue ownerQueue_{this};
    btkEvPumpState* state_;
    struct Check {
        CheckFn check;
        void* waiter;
    };
    std::vector<Check> checks_;
    struct RunList {
        EvEventT* first = nullptr;
        EvEventT* last = nullptr;
    };
    static constexpr int32_t kPriorities = 15;
    RunList runs_[kPriorities][2];
    int32_t counts_[3] = {0, 0, 0};
};
