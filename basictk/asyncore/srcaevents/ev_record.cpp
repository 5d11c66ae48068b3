#include "basictk/asyncore/srcaevents/ev_record.h"

#include "basictk/asyncore/srcaevents/ev_dispatcher.h"
#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/asyncore/srcaevents/ev_pump.h"
#include "basictk/asyncore/srcthreads/thr_thread.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "platform/clock/clock.h"

#include <chrono>
#include <new>
#include <thread>

namespace {
constexpr int32_t kLingerPasses = 64;
} // namespace

int64_t btk_ev_now() {
    const plat::clock::WallTime now = plat::clock::wall_now();
    return now.seconds * 10000000 + now.nanoseconds / 100 + kBtkEvEpochOffset;
}

EvEventT::EvEventT(btkEvBaseHandler* handler_, int32_t id_, EvCallback callback_, void* userData_,
                   EvUserDataFree userDataFree_, uint32_t creationFlags)
    : id(id_), options(static_cast<uint16_t>(creationFlags & 0xFFFF)),
      optionsHigh(static_cast<uint16_t>(((creationFlags >> 16) | 0x7) & ~0x8u)), callback(callback_),
      userData(userData_), userDataFree(userDataFree_), handler(handler_) {
    if (DispatchMode() == btkEv::kPumpBound) {
        pump = btkEvPump::ForNewRecord();
        kickFn = &EvEventT::PumpKick;
    }
}

EvEventT::~EvEventT() {
    if (userDataFree != nullptr && userData != nullptr) {
        userDataFree(userData);
    }
}

void EvEventT::SetUserData(void* data, EvUserDataFree free) {
    void* old = nullptr;
    EvUserDataFree old_free = nullptr;
    {
        std::lock_guard<std::mutex> held(lock);
        old = userData;
        old_free = userDataFree;
        userData = data;
        userDataFree = free;
    }
    if (old_free != nullptr && old != nullptr) {
        old_free(old);
    }
}

bool EvEventT::IsBusy() const {
    return (dispatchWord & (btkEv::kRequested | btkEv::kQueued | btkEv::kOnThread)) != 0;
}

bool EvEventT::onThreadNow() const {
    return runThread_.load(std::memory_order_relaxed) == btk_thread_id();
}

uint16_t EvEventT::RaisedKick(uint16_t word) {
    const int32_t count = (word & btkEv::kKickCounter) + 1;
    const uint16_t rest = word & ~(btkEv::kKickCounter | btkEv::kKickFresh);
    return static_cast<uint16_t>(rest | (count <= btkEv::kKickCounter ? count : 2));
}

void EvEventT::SetDrainCount(int32_t count) {
    dispatchWord = static_cast<uint16_t>((dispatchWord & ~btkEv::kDrainCount) |
                                         ((count << btkEv::kDrainShift) & btkEv::kDrainCount));
}

bool EvEventT::IsOnPumpThread(int32_t threadId) const {
    return pump != nullptr && pump->ThreadId() == threadId;
}

void btkEvOwnerQueue::Push(EvEventT* record) {
    {
        std::lock_guard<std::mutex> held(guard_);
        records_.push_back(record);
    }
    if (owner_ != nullptr) {
        owner_->Wake();
    }
}

std::vector<EvEventT*> btkEvOwnerQueue::TakeAll() {
    std::vector<EvEventT*> taken;
    std::lock_guard<std::mutex> held(guard_);
    taken.swap(records_);
    return taken;
}

size_t btkEvOwnerQueue::Size() {
    std::lock_guard<std::mutex> held(guard_);
    return records_.size();
}

bool EvEventT::ownerPumpHere() const {
    return ownerQueue != nullptr && IsOnPumpThread(btk_thread_id()) && ownerQueue->Owner() == pump;
}

bool EvEventT::Unqueue(int32_t threadId) {
    if (IsOnPumpThread(threadId) && ownerQueue->Owner() == pump) {
        if ((dispatchWord & btkEv::kDoneOwed) != 0) {
            dispatchWord &= ~btkEv::kDoneOwed;
            handler->OnDispatchDone();
        }
        pump->Retire(this);
        return true;
    }
    RaiseKick();
    dispatchWord |= btkEv::kQueued;
    ownerQueue->Push(this);
    return false;
}

bool EvEventT::Kick(int64_t due, bool noAdd) {
    if ((options & btkEv::kPassive) != 0 || (DispatchMode() == btkEv::kPumpBound && pump == nullptr)) {
        return false;
    }
    if ((options & btkEv::kQueueHandler) != 0 && due != -1) {
        const int64_t at = DueFrom(due, noAdd);
        if (at != 0) {
            return ArmExpiry(at);
        }
    }
    if ((dispatchWord & btkEv::kRequested) != 0) {
        return false;
    }
    const bool was_busy = IsBusy();
    if (!was_busy) {
        // Held until the record is idle again, so the handler outlives its dispatch.
        handler->AddRef();
    }
    RaiseKick();
    dispatchWord &= ~btkEv::kStopped;
    if ((dispatchWord & btkEv::kOnThread) != 0) {
        // The run in progress sees the request when it completes.
        if (IsTimer()) {
            Arm(due, noAdd);
        }
        return true;
    }
    return Arm(due, noAdd);
}

int64_t EvEventT::DueFrom(int64_t due, bool noAdd) {
    if (due == -1) {
        due = 0;
    } else if (due == 0) {
        due = period;
    }
    const int64_t forced = GetDueOverride();
    if (forced == 0) {
        due = 0;
    } else if (forced != -1) {
        due = forced;
    } else if (due != 0 && !noAdd) {
        due += btk_ev_now();
    }
    if (due != 0) {
        // Whole milliseconds, to the nearest.
        const int64_t rest = due % 10000;
        due -= rest;
        if (rest > 5000) {
            due += 10000;
        }
    }
    return due;
}

bool EvEventT::Arm(int64_t due, bool noAdd) {
    dueTime.store(DueFrom(due, noAdd), std::memory_order_relaxed);
    if (ownerQueue != nullptr) {
        if (IsTimer() && dueTime.load(std::memory_order_relaxed) == 0) {
            RaiseKick();
        }
        const bool queued = (dispatchWord & btkEv::kQueued) != 0;
        if (queued && ownerPumpHere()) {
            // The pump holds the record and reads its new due time on its next pass.
            return true;
        }
        if (!queued) {
            // Also on the owner's own thread: this pump keeps only the records pushed to it, so one
            // not queued would never run.
            dispatchWord |= btkEv::kQueued;
            ownerQueue->Push(this);
        }
        return true;
    }
    if ((dispatchWord & btkEv::kQueued) == 0 && (dispatchWord & btkEv::kOnThread) == 0) {
        return Schedule();
    }
    if ((dispatchWord & btkEv::kQueued) != 0 && IsTimer() && dueTime.load(std::memory_order_relaxed) == 0) {
        // A queued timer armed for "at once" withdraws its request: the dispatcher drops the record
        // and gives the handler reference back when it takes it.
        RaiseKick();
    }
    WakeDispatcher();
    return true;
}

void EvEventT::WakeDispatcher() {
    if (DispatchMode() == btkEv::kPumpBound) {
        if (pump != nullptr) {
            pump->Wake();
        }
    } else {
        btk_thr_pool()->Wake();
    }
}

bool EvEventT::ArmExpiry(int64_t at) {
    expiry = at;
    if (!IsBusy()) {
        handler->AddRef();
    }
    dispatchWord &= ~btkEv::kStopped;
    if ((dispatchWord & btkEv::kOnThread) != 0) {
        // The run in progress queues the record for its time when it completes.
        return true;
    }
    if ((dispatchWord & btkEv::kRequested) == 0) {
        RaiseKick();
    }
    if ((dispatchWord & btkEv::kQueued) != 0) {
        // Queued for work now (due 0) it stays so; queued for an earlier time-out it takes the new one.
        if (dueTime.load(std::memory_order_relaxed) != 0) {
            dueTime.store(at, std::memory_order_relaxed);
            WakeDispatcher();
        }
        return true;
    }
    dueTime.store(at, std::memory_order_relaxed);
    return Schedule();
}

bool EvEventT::Schedule() {
    if (DispatchMode() == btkEv::kPumpBound) {
        if (pump == nullptr) {
            return false;
        }
        dispatchWord |= btkEv::kQueued;
        // A record with work waiting (not only a time-out) takes the pump's wake queue.
        const uint16_t state = stateWord & 0x7F;
        if (state != 0 && state != 0x10) {
            pump->PushWake(this);
        } else {
            pump->Push(this);
        }
        return true;
    }
    if ((options & btkEv::kNoDispatcher) != 0) {
        return true;
    }
    dispatchWord |= btkEv::kQueued;
    btk_thr_pool()->Post(this);
    return true;
}

bool EvEventT::TakeForRun() {
    std::unique_lock<std::mutex> held(lock);
    dispatchWord &= ~btkEv::kQueued;
    if ((dispatchWord & btkEv::kRequested) == 0) {
        btkEvBaseHandler* owner = handler;
        const bool drop = Idle();
        held.unlock();
        if (drop) {
            owner->Release();
        }
        return false;
    }
    // Taking the request raises the counter again: a kick during the run makes it odd once more.
    RaiseKick();
    dispatchWord |= btkEv::kOnThread;
    stateWord |= btkEv::kInProgress;
    return true;
}

void EvEventT::GiveUp() {
    std::unique_lock<std::mutex> held(lock);
    dispatchWord &= ~(btkEv::kQueued | btkEv::kKickCounter | btkEv::kKickFresh);
    expiry = 0;
    btkEvBaseHandler* owner = handler;
    const bool drop = Idle();
    held.unlock();
    if (drop) {
        owner->Release();
    }
}

bool EvEventT::Idle() {
    if (IsBusy()) {
        return false;
    }
    // Idle again: the next kick starts the counter afresh and takes the handler reference.
    dispatchWord &= ~(btkEv::kKickCounter | btkEv::kKickFresh);
    if ((dispatchWord & btkEv::kWaiters) != 0) {
        dispatchWord &= ~btkEv::kWaiters;
        doneCond.notify_all();
    }
    return true;
}

void EvEventT::CompleteDispatch() {
    std::unique_lock<std::mutex> held(lock);
    if (pumpLinked && pump != nullptr) {
        pump->EndRun(this);
    }
    runThread_.store(0, std::memory_order_relaxed);
    stateWord &= ~(btkEv::kInProgress | btkEv::kWorkArrived);
    dispatchWord &= ~btkEv::kOnThread;
    // The counter's parity tells whether a kick came during the run; it starts again from 0.
    const uint16_t kicks = dispatchWord & (btkEv::kKickCounter | btkEv::kKickFresh);
    dispatchWord &= ~(btkEv::kKickCounter | btkEv::kKickFresh);
    const bool stopped = (dispatchWord & btkEv::kStopped) != 0;
    if ((options & btkEv::kRepeating) != 0 && ownerQueue != nullptr) {
        // A repeating record belongs to its pump or dispatcher, never to an owner queue.
        btk_abort(nullptr, "EvEventT::CompleteDispatch", __FILE__, __LINE__);
        if ((kicks & btkEv::kRequested) != 0) {
            dispatchWord |= btkEv::kRequested;
            // Back into the owner queue, where the pump finds the request.
            dispatchWord |= btkEv::kQueued;
            ownerQueue->Push(this);
        } else {
            Unqueue(btk_thread_id());
        }
    } else if (IsTimer() && (options & btkEv::kRepeating) != 0 && !stopped && period != 0) {
        handler->OnRearmed(true);
        dispatchWord |= btkEv::kRequested;
        Arm(0, false);
    } else if ((kicks & btkEv::kRequested) != 0) {
        dispatchWord |= btkEv::kRequested;
        Schedule();
    } else if (expiry != 0 && !stopped) {
        // A time-out still to come keeps the record with the dispatcher until then.
        dispatchWord |= btkEv::kRequested;
        dueTime.store(expiry, std::memory_order_relaxed);
        Schedule();
    } else if ((dispatchWord & btkEv::kDoneOwed) != 0) {
        dispatchWord &= ~btkEv::kDoneOwed;
        handler->OnDispatchDone();
    }
    btkEvBaseHandler* owner = handler;
    const bool drop = Idle();
    const bool threaded = DispatchMode() == btkEv::kThreaded;
    held.unlock();
    if (threaded) {
        btk_thr_pool()->RunEnded();
    }
    // The handler may go with this reference, and the record with it: nothing of it is touched after.
    if (drop) {
        owner->Release();
    }
}

bool EvEventT::StopDispatch(bool wait, std::unique_lock<std::mutex>& held) {
    const bool was_busy = IsBusy();
    if (ownerQueue != nullptr && (dispatchWord & btkEv::kRequested) != 0 &&
        (options & btkEv::kPassive) == 0 && (dispatchWord & btkEv::kQueued) == 0) {
        // Requested, not queued: raising the counter in Unqueue withdraws the request, and the owner
        // drops the record when it takes it; on the owner's thread it is retired at once.
        dispatchWord |= btkEv::kStopped;
        expiry = 0;
        if (!Unqueue(btk_thread_id())) {
            return false;
        }
        // Retired on the pump's own thread: the request goes too.
        RaiseKick();
        return Idle();
    }
    dispatchWord |= btkEv::kStopped;
    if ((dispatchWord & btkEv::kRequested) != 0) {
        RaiseKick(); // withdraws the request
    }
    expiry = 0;
    if ((dispatchWord & btkEv::kQueued) != 0) {
        // Due at once, so that the dispatcher drops the withdrawn record now, not at its old due time.
        dueTime.store(0, std::memory_order_relaxed);
        WakeDispatcher();
    }
    if (was_busy && !IsBusy()) {
        // Requested but held by no dispatcher (options 0x1, 0x2): nothing else gives its reference back.
        return Idle();
    }
    if (!wait) {
        return false;
    }
    if ((stateWord & btkEv::kInProgress) != 0 && pumpLinked && IsOnPumpThread(btk_thread_id())) {
        // Its run is further up this very thread (a nested pump run): waiting would never end.
        pump->Retire(this);
        return false;
    }
    if (!onThreadNow()) {
        WaitIdle(held);
    }
    return false;
}

int32_t EvEventT::WaitIdle(std::unique_lock<std::mutex>& held) {
    while ((dispatchWord & btkEv::kOnThread) != 0 || (stateWord & btkEv::kInProgress) != 0) {
        dispatchWord |= btkEv::kWaiters;
        doneCond.wait(held);
    }
    return dispatchWord >> 10;
}

void EvEventT::WakeRecord() {
    std::lock_guard<std::mutex> held(lock);
    stateWord |= btkEv::kWorkArrived;
    Kick(-1, true);
}

void EvEventT::RunPlain(EvEventT* record) {
    record->runThread_.store(btk_thread_id(), std::memory_order_relaxed);
    try {
        record->callback(record->handler, btkEv::kDelivery, record->nodeQueue, record->userData);
    } catch (...) {
        // A handler's failure ends its run, not the framework thread.
    }
    record->CompleteDispatch();
}

void EvEventT::ThreadedKick(EvEventT* record) {
    btkThread* thread = btkThread::NewThread();
    if (thread == nullptr) {
        record->dispatchFn(record);
        return;
    }
    thread->SetRunner(
        [](void* object, intptr_t) {
            static_cast<EvEventT*>(object)->dispatchFn(static_cast<EvEventT*>(object));
        },
        record, 0);
    if (thread->Start(record->threadOptions) != 0) {
        // No framework thread: the run happens here rather than leaving the record marked as running.
        record->dispatchFn(record);
    }
    thread->Release();
}

void EvEventT::PumpKick(EvEventT* record) {
    if (record->pump != nullptr) {
        record->pump->PushWake(record);
    }
}

EvQueueEventT::EvQueueEventT(btkEvBaseHandler* handler_, bool async, uint32_t creationFlags,
                             EvCallback callback_, void* userData_, EvUserDataFree userDataFree_)
    : EvEventT(handler_, -1, callback_, userData_, userDataFree_, creationFlags), signalQueue(this),
      syncFlag(!async), queueStack{&signalQueue, nullptr} {
    nodeQueue = &signalQueue;
    dispatchFn = &EvQueueEventT::RunQueue;
}

EvQueueEventT::~EvQueueEventT() {
    // A side queue kept on the stack gives its drain reference back with the record.
    if (stackDepth > 0) {
        stackDepth = 0;
        queueStack[1]->EndDrain(this);
    }
}

EvQueueEventT* EvQueueEventT::NewQueueRecord(int32_t async) {
    return new (std::nothrow) EvQueueEventT(nullptr, async != 0, 0, nullptr, nullptr, nullptr);
}

EvQueueEventT* EvQueueEventT::PlaceQueueRecord(int32_t mode, btkEvBaseHandler* handler, void* room,
                                               uint32_t creationFlags, EvCallback callback, void* userData,
                                               EvUserDataFree userDataFree) {
    return new (room) EvQueueEventT(handler, mode != 0, creationFlags, callback, userData, userDataFree);
}

void EvQueueEventT::WakeRecord() {
    std::lock_guard<std::mutex> held(lock);
    stateWord |= btkEv::kWorkArrived;
    if (waitingFlag) {
        workCond.notify_one();
        return;
    }
    if (!Kick(-1, true) && expiry != 0 && (dispatchWord & btkEv::kQueued) != 0 &&
        dueTime.load(std::memory_order_relaxed) != 0) {
        // Work for a record that waits for its time-out runs now; the time-out stays armed.
        dueTime.store(0, std::memory_order_relaxed);
        WakeDispatcher();
    }
}

bool EvQueueEventT::WaitForWork() {
    std::unique_lock<std::mutex> held(lock);
    if (!waitingFlag) {
        return false;
    }
    const auto arrived = [this] { return (stateWord & ~btkEv::kInProgress) != 0; };
    bool got = true;
    if (waitMs < 0) {
        workCond.wait(held, arrived);
    } else {
        const int64_t deadline = btk_ev_now() + static_cast<int64_t>(waitMs) * 10000;
        while (!arrived()) {
            const int64_t left = deadline - btk_ev_now();
            if (left <= 0) {
                got = false;
                break;
            }
            // The framework clock may be a test's: wake now and then to read it again.
            const int64_t slice_us = left / 10 < 2000 ? left / 10 : 2000;
            workCond.wait_for(held, std::chrono::microseconds(slice_us));
        }
    }
    stateWord &= ~btkEv::kWorkArrived;
    waitingFlag = false;
    return got;
}

bool EvQueueEventT::nextNode(btkNtfNode** out, bool peek) {
    bool resumed = false;
    for (;;) {
        if (stackDepth > 0 && !queueStack[1]->BeginDrain(this, resumed)) {
            stackDepth = 0;
        }
        btkNtfSubQueue* top = queueStack[stackDepth];
        btkNtfNode* node = nullptr;
        if (!top->Take(&node)) {
            if (stackDepth == 0) {
                return false;
            }
            // The drain ends with its reference; the queue may go with it.
            stackDepth = 0;
            resumed = false;
            top->EndDrain(this);
            continue;
        }
        if ((node->flags.load(std::memory_order_relaxed) & btkNtf::kMarkerNode) != 0) {
            auto* side = static_cast<btkNtfSubQueue*>(static_cast<btkNtfSideQueue*>(node->sideQueue));
            side->RecycleMarker(node);
            queueStack[1] = side;
            stackDepth = 1;
            resumed = true;
            continue;
        }
        if (peek) {
            top->PutBack(node);
        }
        *out = node;
        return true;
    }
}

void EvQueueEventT::UnwindStack() {
    while (stackDepth > 0) {
        if (queueStack[stackDepth]->BeginDrain(nullptr, false)) {
            return;
        }
        --stackDepth;
    }
}

bool EvQueueEventT::DeliverNode(btkNtfNode* node, bool deliveredBefore) {
    void* data = node->handlerData != -1 ? reinterpret_cast<void*>(node->handlerData) : userData.load();
    bool consumed = false;
    try {
        consumed = callback(handler, btkEv::kDelivery, node, data);
    } catch (...) {
        consumed = deliveredBefore;
    }
    if (consumed && (node->flags.load(std::memory_order_relaxed) & btkNtf::kClearOnConsume) != 0) {
        node->userData = nullptr;
    }
    btkNtfReleaseNode(node);
    return true;
}

bool EvQueueEventT::FireExpiry() {
    {
        std::lock_guard<std::mutex> held(lock);
        if (expiry == 0 || (dispatchWord & btkEv::kStopped) != 0 || expiry > btk_ev_now()) {
            return false;
        }
        expiry = 0;
    }
    try {
        callback(handler, btkEv::kTimeOut, nullptr, userData.load());
    } catch (...) {
        // As for a node: a handler's failure ends its call, not the run.
    }
    return true;
}

void EvQueueEventT::RunQueue(EvEventT* base) {
    auto* record = static_cast<EvQueueEventT*>(base);
    int32_t drain = 0;
    {
        std::lock_guard<std::mutex> held(record->lock);
        drain = record->DrainCount();
    }
    bool delivered = false;
    if (drain != 0) {
        // The pump drains the queue through this run and completes the record itself afterwards.
        btkNtfNode* node = nullptr;
        while (record->NextNode(&node)) {
            delivered = record->DeliverNode(node, delivered);
        }
        record->UnwindStack();
        btkNtfEmptyNodeCache();
        return;
    }
    record->runThread_.store(btk_thread_id(), std::memory_order_relaxed);
    for (;;) {
        btkNtfNode* node = nullptr;
        while (record->NextNode(&node)) {
            delivered = record->DeliverNode(node, delivered);
        }
        // Linger a little before giving the thread back: the next notification of a busy handler then
        // costs no new run.
        bool more = false;
        for (int32_t pass = 0; pass < kLingerPasses && !more; ++pass) {
            std::this_thread::yield();
            more = record->NextNode(&node);
        }
        if (more) {
            delivered = record->DeliverNode(node, delivered);
            continue;
        }
        std::unique_lock<std::mutex> held(record->lock);
        if ((record->dispatchWord & btkEv::kRequested) == 0 ||
            (record->dispatchWord & btkEv::kStopped) != 0) {
            break;
        }
        // Work arrived after the queue looked empty: go on in this run.
        record->RaiseKick();
    }
    record->UnwindStack();
    // After the queued work, which may have made the time-out moot (its handler decides).
    record->FireExpiry();
    btkNtfEmptyNodeCache();
    record->CompleteDispatch();
}
