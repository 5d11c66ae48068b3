// Event records: what an event handler needs to run (its callback, time-out, lock and the bookkeeping
// of requested, queued and running dispatches), and the queue record that delivers one notification
// node per callback. Threaded records run on framework threads handed out by the process dispatcher.
#pragma once

#include "basictk/asyncore/srcaevents/ev_queues.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class btkEvBaseHandler;
class btkEvPump;
struct btkThreadOptions;

// The framework clock: 100-ns units since 1601, read from the system's one clock (virtual in tests).
int64_t btk_ev_now();
// Seconds and microseconds as 100-ns units.
constexpr int64_t btk_ev_units(int64_t seconds, int64_t microseconds) {
    return (seconds * 1000000 + microseconds) * 10;
}
constexpr int64_t kBtkEvEpochOffset = 116444736000000000; // 1970 counted from 1601

namespace btkEv {
// Low option word.
constexpr uint16_t kNoDispatcher = 0x3;
constexpr uint16_t kQueueHandler = 0x4;
constexpr uint16_t kTimer = 0x10;
constexpr uint16_t kDirectDeliver = 0x100;
constexpr uint16_t kRepeating = 0x200;
constexpr uint16_t kPassive = 0x1000;
// High option word: the record lives in its handler's block.
constexpr uint16_t kInHandlerBlock = 0x2000;
// State word.
constexpr uint16_t kWorkArrived = 0x4;
constexpr uint16_t kInProgress = 0x100;
// Dispatch word: bits 0 to 3 the kick counter, whose lowest bit is the request; bits 5 to 9 a drain
// count a pump may set (its run drains the queue and leaves completion to the pump).
constexpr uint16_t kRequested = 0x1;
constexpr uint16_t kKickCounter = 0xF;
constexpr uint16_t kKickFresh = 0x10;
constexpr uint16_t kDrainCount = 0x3E0;
constexpr int32_t kDrainShift = 5;
constexpr uint16_t kOnThread = 0x400;
constexpr uint16_t kQueued = 0x1000;
constexpr uint16_t kDoneOwed = 0x2000;
constexpr uint16_t kWaiters = 0x4000;
constexpr uint16_t kStopped = 0x8000;
// Dispatch modes.
constexpr int32_t kPumpBound = 0;
constexpr int32_t kThreaded = 1;
// Callback flags: a node is delivered; the armed time of a queue record came (no node).
constexpr int32_t kDelivery = 0x4;
constexpr int32_t kTimeOut = 0x10;
} // namespace btkEv

class EvEventT;

// A queue of records that its owner pump dispatches: a record given one (`ownerQueue`) is pushed there
// to be dispatched instead of into its pump's own queues. Safe from any thread.
class btkEvOwnerQueue {
public:
    explicit btkEvOwnerQueue(btkEvPump* owner) : owner_(owner) {}
    btkEvOwnerQueue(const btkEvOwnerQueue&) = delete;
    btkEvOwnerQueue& operator=(const btkEvOwnerQueue&) = delete;

    btkEvPump* Owner() const { return owner_; }
    // Wakes the owner, which takes the record on its next pass.
    void Push(EvEventT* record);
    // The records pushed since the last call, in the order they came.
    std::vector<EvEventT*> TakeAll();
    size_t Size();

private:
    btkEvPump* owner_;
    std::mutex guard_;
    std::vector<EvEventT*> records_;
};

using EvCallback = bool (*)(btkEvBaseHandler* handler, int32_t flags, void* node, void* userData);
using EvUserDataFree = void (*)(void* userData);

class EvEventT {
public:
    // creationFlags: low 16 bits the options, high 16 bits the high options (priority 7 is forced).
    EvEventT(btkEvBaseHandler* handler, int32_t id, EvCallback callback, void* userData,
             EvUserDataFree userDataFree, uint32_t creationFlags);
    virtual ~EvEventT();
    EvEventT(const EvEventT&) = delete;
    EvEventT& operator=(const EvEventT&) = delete;

    // -1: no override of the due time; 0 forces "at once"; any other value replaces it.
    virtual int64_t GetDueOverride() { return -1; }

    // All of these with the lock held. due -1: at once; 0: the period from now. A queue record given a
    // later time keeps it as its time-out: notifications are still delivered at once, and a run at that
    // time tells the callback (kTimeOut, no node) once, unless Stop withdrew it or a new time replaced it.
    bool Kick(int64_t due, bool noAdd);
    // The kick counter raised once: a request made, or one withdrawn. Past 15 it becomes 2 (nothing
    // requested); the drain count above it is never touched.
    static uint16_t RaisedKick(uint16_t word);
    void RaiseKick() { dispatchWord = RaisedKick(dispatchWord); }
    int32_t KickCount() const { return dispatchWord & btkEv::kKickCounter; }
    int32_t DrainCount() const { return (dispatchWord & btkEv::kDrainCount) >> btkEv::kDrainShift; }
    // A pump that drains the record itself and completes the run afterwards (CompleteDispatch).
    void SetDrainCount(int32_t count);
    bool Arm(int64_t due, bool noAdd);
    bool Schedule();
    // Withdraws a request; with wait, also waits for a run in progress on another thread. The caller
    // keeps the lock, which the wait releases meanwhile. True when the handler reference of the
    // withdrawn request is the caller's to release, after the lock.
    bool StopDispatch(bool wait, std::unique_lock<std::mutex>& held);
    // Waits, with the lock held by the caller, while a run is in progress or the record runs on a
    // framework thread; the dispatch word shifted right by 10.
    int32_t WaitIdle(std::unique_lock<std::mutex>& held);
    // The record has a pump and the pump runs on that thread.
    bool IsOnPumpThread(int32_t threadId) const;
    // With the lock held and an owner queue set: on the pump's thread, when the pump owns the owner
    // queue, gives the owed completion notice, retires the record from the pump and answers true;
    // otherwise raises the kick counter and pushes the record into the owner queue: false.
    bool Unqueue(int32_t threadId);
    // The queue's first push after its consumer went idle.
    virtual void WakeRecord();

    // The process dispatcher or the pump hands the record over for its run; false when the request was
    // withdrawn.
    bool TakeForRun();
    // A dispatcher that goes away drops the record it still holds, with its request.
    void GiveUp();
    void CompleteDispatch();
    int32_t DispatchMode() const { return (optionsHigh >> 4) & 0x3; }
    bool IsTimer() const { return (options & btkEv::kTimer) != 0; }
    bool IsBusy() const;
    void SetUserData(void* data, EvUserDataFree free);

    static void RunPlain(EvEventT* record);
    static void ThreadedKick(EvEventT* record);
    // A pump-bound record taken by a dispatcher goes to its pump's wake queue.
    static void PumpKick(EvEventT* record);

    std::mutex lock;
    std::condition_variable doneCond;
    int32_t id;
    uint16_t options;
    uint16_t optionsHigh;
    uint16_t stateWord = 0;
    uint16_t dispatchWord = 0;
    int64_t period = 0;
    std::atomic<int64_t> dueTime{0};
    // A queue record's armed time-out on the framework clock, 0 when none.
    int64_t expiry = 0;
    // The pump of a pump-bound record, null while it has none (it is then never kicked).
    btkEvPump* pump = nullptr;
    // Where the record is pushed to be dispatched, when it has one; set by the code that runs the
    // queue's owner, before the record's first kick.
    btkEvOwnerQueue* ownerQueue = nullptr;
    // Links in the pump's lists of records in dispatch; used on the pump's thread only.
    EvEventT* pumpPrev = nullptr;
    EvEventT* pumpNext = nullptr;
    bool pumpLinked = false;
    const btkThreadOptions* threadOptions = nullptr;
    void (*kickFn)(EvEventT* record) = &EvEventT::ThreadedKick;
    void (*dispatchFn)(EvEventT* record) = &EvEventT::RunPlain;
    void* nodeQueue = nullptr;
    EvCallback callback;
    // Written under the lock; read by a delivery without it.
    std::atomic<void*> userData;
    EvUserDataFree userDataFree;
    btkEvBaseHandler* handler;

protected:
    // The due time as stored: relative times made absolute, whole milliseconds to the nearest.
    int64_t DueFrom(int64_t due, bool noAdd);
    bool ArmExpiry(int64_t at);
    // Tells the record's dispatcher (the pump or the process dispatcher) that a due time changed.
    void WakeDispatcher();
    // True when the record has nothing requested, queued or running: its handler reference is owed.
    bool Idle();
    bool onThreadNow() const;
    // The owner queue's pump runs on the calling thread and is the record's.
    bool ownerPumpHere() const;
    // The system thread that runs the record now, 0 when none.
    std::atomic<int32_t> runThread_{0};
};

class EvQueueEventT : public EvEventT {
public:
    EvQueueEventT(btkEvBaseHandler* handler, bool async, uint32_t creationFlags, EvCallback callback,
                  void* userData, EvUserDataFree userDataFree);
    // Builds the record in place, in the room a handler's block keeps after the handler (high option
    // 0x2000); asynchronous when mode is non-zero.
    // A record of its own allocation, not yet bound to a handler (no callback, pump-bound options);
    // asynchronous when async is non-zero. Freed with delete.
    static EvQueueEventT* NewQueueRecord(int32_t async);
    static EvQueueEventT* PlaceQueueRecord(int32_t mode, btkEvBaseHandler* handler, void* room,
                                           uint32_t creationFlags, EvCallback callback, void* userData,
                                           EvUserDataFree userDataFree);
    ~EvQueueEventT() override;

    void WakeRecord() override;
    // Blocks a consumer in waiting mode until work arrives; false when the wait ran out.
    bool WaitForWork();
    // The next node from the queue on top of the queue stack: a marker takes its side queue onto the
    // stack, and a side queue that is empty or refuses the drain drops back to the signal queue.
    bool NextNode(btkNtfNode** out) { return nextNode(out, false); }
    // The same, leaving the node at the head of its queue.
    bool PeekNode(btkNtfNode** out) { return nextNode(out, true); }
    // Gives a node back to the queue it was taken from.
    void PushBack(btkNtfNode* node) { queueStack[stackDepth]->PutBack(node); }
    // The run gives up its stack: a side queue still attached to this record stays on it for the next
    // run; any other is dropped.
    void UnwindStack();
    // Hands one node to the callback and releases it; the flag tells an earlier delivery of this pass.
    bool DeliverNode(btkNtfNode* node, bool deliveredBefore);
    // Tells the callback of a time-out that has come, once; false when none is due.
    bool FireExpiry();
    static void RunQueue(EvEventT* record);

    btkNtfSignalQueue signalQueue;
    int32_t waitMs = 0;
    bool syncFlag;
    bool waitingFlag = false;
    std::condition_variable workCond;
    // 0, or 1 while a side queue is drained in place of its marker: [0] the signal queue, [1] that side
    // queue. Touched only by the thread dispatching the record.
    int32_t stackDepth = 0;
    btkNtfSubQueue* queueStack[2];

private:
    bool nextNode(btkNtfNode** out, bool peek);
};
