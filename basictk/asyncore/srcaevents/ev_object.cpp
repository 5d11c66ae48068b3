/*
 * Carries an object through signals, expiry, error, ending and finish, with its state kept as bits
 * in flags_ under lock_. A request or signal records its bit, asks an Accept hook, and is then
 * either handled on the spot or queued as a node on the side queue. A queued node comes back
 * through Dispatch, which runs the matching hook without the lock and the After step with it.
 * After steps can lead to Proceed, whose work step ends in Complete and so in the finish request.
 * Binding a sink subscribes a handler to the object's codes and attaches the side queue to that
 * handler's record.
 */
#include "basictk/asyncore/srcaevents/ev_object.h"

#include "basictk/asyncore/srcaevents/ev_pump.h"
#include "basictk/asyncore/srcaevents/ev_queues.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"

#include <new>

namespace {

using namespace btkEvObj;

constexpr uint32_t kRequestBits = kNotStarted | kFinished | kError | kExpired | kEnding;
constexpr uint32_t kBlockingBits = kNotStarted | kFinished | kError | kExpired;
constexpr uint32_t kNodeBits = btkNtf::kTargetOnly | btkNtf::kMatchCodeOnly;
constexpr uint32_t kOwnHandlerOptions = 0x200;

// The reference each queued request holds on its object.
void release_object(void* object, void*) {
    static_cast<btkEvObject*>(object)->Release();
}

// The value fills the key's upper 32 bits, so a signal with value 5 would fall far above a range
// built with value 0. Nodes therefore carry kMatchCodeOnly, which has the code compared with value
// 0.
uint64_t low_key() {
    return btkEvHandler::KeyOf(kSignal, 0);
}
uint64_t high_key() {
    return btkEvHandler::KeyOf(kFinish, 0);
}

} // namespace

btkEvObject::btkEvObject(intptr_t dispatchMode) : dispatchMode_(dispatchMode) {
    // A failed allocation leaves the queue null; the Post steps then fall back to handling work on
    // the calling thread.
    sideQueue_ = new (std::nothrow) btkNtfSideQueue(this);
}

btkEvObject::~btkEvObject() {
    if (handler_ != nullptr) {
        // A bindMode_ of -1 marks a handler supplied from outside, which is not stopped here. The
        // subscription is removed in either case, because it holds a bare pointer to this object.
        if (bindMode_ != -1) {
            handler_->Stop(false);
        }
        Unsubscribe(handler_);
        handler_->Release();
    }
}

int32_t btkEvObject::Close() {
    std::lock_guard<std::mutex> held(lock_);
    return End(true);
}

int32_t btkEvObject::EndLocked() {
    // This reference keeps lock_ alive until the guard has unlocked it, should ending the object
    // drop the others; Release therefore stands outside the scope.
    AddRef();
    int32_t result = 0;
    {
        std::lock_guard<std::mutex> held(lock_);
        result = End(false);
    }
    Release();
    return result;
}

// The state is the index of the highest set bit minus 3: 0x20 has bit 5 and gives 2, WAITING.
// Finished wins over higher bits unless a signal is still outstanding. Flags of 0 or above 127
// give -4.
int32_t btkEvObject::WaitStateOf(uint32_t flags) {
    if (flags < 1 || flags > 127) {
        return -4;
    }
    if ((flags & kFinished) != 0 && (flags & kSignaled) == 0) {
        return -2;
    }
    int32_t highest = 0;
    for (uint32_t rest = flags >> 1; rest != 0; rest >>= 1) {
        ++highest;
    }
    return highest - 3;
}

int32_t btkEvObject::GetWaitState() const {
    return WaitStateOf(flags_);
}

const char* btkEvObject::GetWaitStateName(int32_t state) {
    static const char* const names[] = {"BOGUS",   "NOT_STARTED", "FINISHED", "ERROR",
                                        "EXPIRED", "ENDING",      "WAITING",  "SIGNALED"};
    if (state < -4 || state > 3) {
        return names[0];
    }
    return names[state + 4];
}

int32_t btkEvObject::GetStatus() {
    switch (GetWaitState()) {
    case -3:
    case -2:
        return kNotActive;
    case -1:
    case -4:
        return kFailed;
    case 0:
        return kTimedOut;
    default:
        return kOk;
    }
}

// Needs lock_ held; the wait gives it up, so other state may have changed on return. True means
// that the calling thread is itself the recorded dispatcher, where waiting for the depth to reach
// zero would never end.
bool btkEvObject::WaitForOtherDispatch() {
    if (dispatchDepth_ == 0) {
        return false;
    }
    if (dispatchThread_ == btk_thread_id()) {
        return true;
    }
    ++waiterCount_;
    waitCond_.wait(lock_, [this] { return dispatchDepth_ == 0; });
    --waiterCount_;
    return false;
}

void btkEvObject::RequestFinish() {
    if ((flags_ & (kNotStarted | kFinished)) != 0) {
        return;
    }
    const bool inlineOk = WaitForOtherDispatch();
    flags_ = (flags_ | kFinished) & ~(kEnding | kWaiting);
    if (AcceptFinish()) {
        PostFinish(inlineOk);
    }
}

void btkEvObject::requestFault(uint32_t bit, bool (btkEvObject::*accept)(), void (btkEvObject::*post)(bool)) {
    const uint32_t before = flags_;
    // The bit is recorded even when an earlier request stops the rest, so the fault still shows in
    // the state. Setting it before the wait also makes Signal refuse new signals while lock_ is
    // given up.
    flags_ = (flags_ | bit) & ~kWaiting;
    if ((before & kRequestBits) != 0) {
        return;
    }
    const bool inlineOk = WaitForOtherDispatch();
    if ((this->*accept)()) {
        (this->*post)(inlineOk);
    }
}

void btkEvObject::RequestExpire() {
    requestFault(kExpired, &btkEvObject::AcceptExpire, &btkEvObject::PostExpire);
}

void btkEvObject::RequestError() {
    requestFault(kError, &btkEvObject::AcceptError, &btkEvObject::PostError);
}

void btkEvObject::RequestEnd() {
    if ((flags_ & kRequestBits) != 0) {
        return;
    }
    const bool inlineOk = WaitForOtherDispatch();
    flags_ = (flags_ | kEnding) & ~kWaiting;
    if (AcceptEnd()) {
        PostEnd(inlineOk);
    }
}

void btkEvObject::Abandon() {
    {
        std::lock_guard<std::mutex> held(lock_);
        if (btkNtfSideQueue* queue = sideQueue_) {
            sideQueue_ = nullptr;
            queue->Release();
        }
    }
    OnAbandoned();
}

void btkEvObject::RequestErrorLocked() {
    std::lock_guard<std::mutex> held(lock_);
    RequestError();
}

void btkEvObject::RequestExpireLocked() {
    std::lock_guard<std::mutex> held(lock_);
    RequestExpire();
}

// Enter with lock_ held. The hook runs unlocked, so it may call methods that lock, and is skipped
// when no handler is bound; the After step runs locked in both cases.
void btkEvObject::runAtOnce(void (btkEvObject::*hook)(void*), void (btkEvObject::*after)()) {
    if (handler_ != nullptr) {
        void* data = handler_->GetUserData();
        lock_.unlock();
        (this->*hook)(data);
        lock_.lock();
    }
    (this->*after)();
}

void btkEvObject::post(uintptr_t code, uint32_t bit, bool candidate, void (btkEvObject::*hook)(void*),
                       void (btkEvObject::*after)()) {
    if (candidate && btkEvDispatchingQueueNow(sideQueue_)) {
        runAtOnce(hook, after);
        return;
    }
    // Outstanding signals send the request through the queue even without a handler. With neither,
    // just the After step is due.
    if (signalCount_ <= 0 && handler_ == nullptr) {
        (this->*after)();
        return;
    }
    btkNtfNode* node =
        sideQueue_ != nullptr ? btkNtfMakeNode(code, 0, this, this, &release_object, kNodeBits) : nullptr;
    if (node == nullptr) {
        // Without a node the request is handled here rather than lost.
        runAtOnce(hook, after);
        return;
    }
    // The node's reference, given back by release_object, is taken before the push because a
    // consumer may release the node once it is queued. The posted bit stays set until the After
    // step and keeps repostUnhandledRequest from queuing a second node.
    AddRef();
    postedBits_ |= bit;
    sideQueue_->PushNode(node);
}

void btkEvObject::PostFinish(bool inlineOk) {
    // A finish raised inside this thread's own inline dispatch may run at once even with a handler
    // bound. The other requests ignore inlineOk and need an unbound object with exactly one
    // signal; post still checks that the thread is dispatching this queue.
    post(kFinish, kFinished, (handler_ == nullptr && signalCount_ < 2) || inlineOk, &btkEvObject::OnFinish,
         &btkEvObject::AfterFinish);
}

void btkEvObject::PostExpire(bool) {
    post(kExpire, kExpired, handler_ == nullptr && signalCount_ == 1, &btkEvObject::OnExpire,
         &btkEvObject::AfterExpire);
}

void btkEvObject::PostError(bool) {
    post(kErrorCode, kError, handler_ == nullptr && signalCount_ == 1, &btkEvObject::OnError,
         &btkEvObject::AfterError);
}

void btkEvObject::PostEnd(bool) {
    post(kEnd, kEnding, handler_ == nullptr && signalCount_ == 1, &btkEvObject::OnEnd,
         &btkEvObject::AfterEnd);
}

// Needs lock_ held. Returns 0 when the signal was counted, else the flags that block it, and then
// the caller still owns userData. AfterSignal lowers the count again.
uint32_t btkEvObject::Signal(intptr_t value, void* userData, btkNtfReleaseFn releaseCb, bool allowInline) {
    if ((flags_ & kBlockingBits) != 0) {
        return flags_;
    }
    ++signalCount_;
    flags_ |= kSignaled;
    if (AcceptSignal(value, userData)) {
        PostSignal(value, userData, releaseCb, allowInline);
    }
    return 0;
}

void btkEvObject::dispatchSignalInline(intptr_t value, void* userData) {
    btkRefCountable* sink = handlerSink_;
    // The sink is held across the unlocked stretch, during which SetEventSink may replace it.
    if (sink != nullptr) {
        sink->AddRef();
    }
    if (dispatchDepth_++ == 0) {
        dispatchThread_ = btk_thread_id();
    }
    lock_.unlock();
    {
        // The frame makes btkEvDispatchingQueueNow true on this thread, so a request raised by the
        // hook can pass the check in post.
        btkEvInlineFrame frame;
        HandleSignal(value, userData, nullptr);
    }
    lock_.lock();
    if (--dispatchDepth_ == 0) {
        dispatchThread_ = 0;
        if (waiterCount_ > 0) {
            waitCond_.notify_all();
        }
    }
    if (sink != nullptr) {
        sink->Release();
    }
}

void btkEvObject::PostSignal(intptr_t value, void* userData, btkNtfReleaseFn releaseCb, bool allowInline) {
    // Inline handling must not overtake a queued signal. A first signal gives 1 - 0 - 1 = 0 and
    // may run inline; with one already queued it is 2 - 0 - 1 = 1, so the new one is queued too. A
    // signal raised inside an inline dispatch gives 2 - 1 - 1 = 0 and nests.
    if (allowInline && CanDispatchInline() && signalCount_ - dispatchDepth_ - 1 <= 0 && handler_ != nullptr) {
        dispatchSignalInline(value, userData);
        return;
    }
    btkNtfNode* node = sideQueue_ != nullptr
                           ? btkNtfMakeNode(kSignal, value, this, userData, releaseCb, kNodeBits)
                           : nullptr;
    if (node == nullptr) {
        // Handled here rather than lost; the caller's data is released as the node would have been.
        dispatchSignalInline(value, userData);
        if (releaseCb != nullptr && userData != nullptr) {
            releaseCb(userData, this);
        }
        return;
    }
    sideQueue_->PushNode(node);
}

void btkEvObject::afterLocked(void (btkEvObject::*after)()) {
    std::lock_guard<std::mutex> held(lock_);
    (this->*after)();
}

void btkEvObject::HandleFinish(void* handlerData) {
    OnFinish(handlerData);
    afterLocked(&btkEvObject::AfterFinish);
}

void btkEvObject::HandleExpire(void* handlerData) {
    OnExpire(handlerData);
    afterLocked(&btkEvObject::AfterExpire);
}

void btkEvObject::HandleError(void* handlerData) {
    OnError(handlerData);
    afterLocked(&btkEvObject::AfterError);
}

void btkEvObject::HandleEnd(void* handlerData) {
    OnEnd(handlerData);
    afterLocked(&btkEvObject::AfterEnd);
}

bool btkEvObject::HandleSignal(intptr_t value, void* userData, void* handlerData) {
    const bool result = OnSignal(value, userData, handlerData);
    std::lock_guard<std::mutex> held(lock_);
    AfterSignal(value);
    return result;
}

void btkEvObject::AfterFinish() {
    postedBits_ &= ~kFinished;
    // Unbinding comes before the queue is dropped, since it detaches the queue from the handler's
    // record through sideQueue_.
    UnbindHandler(-1, nullptr);
    OnFinished();
    if (btkNtfSideQueue* queue = sideQueue_) {
        sideQueue_ = nullptr;
        queue->Release();
    }
}

void btkEvObject::AfterExpire() {
    postedBits_ &= ~kExpired;
    // A finish may have arrived while the hook ran unlocked; the work step must not run again
    // then.
    if ((flags_ & kExpired) != 0 && (flags_ & kFinished) == 0) {
        Proceed(true);
    }
}

void btkEvObject::AfterError() {
    postedBits_ &= ~kError;
    if ((flags_ & kError) != 0 && (flags_ & kFinished) == 0) {
        Proceed(true);
    }
}

void btkEvObject::AfterEnd() {
    postedBits_ &= ~kEnding;
    if ((flags_ & kFinished) == 0) {
        Proceed(true);
    }
}

void btkEvObject::AfterSignal(intptr_t value) {
    if (--signalCount_ == 0) {
        flags_ &= ~kSignaled;
        // WaitStateOf reports the highest bit, and ENDING and WAITING rank above ERROR and
        // EXPIRED. Clearing them after the last signal lets a fault show: error plus ending would
        // read 1 and give kOk from GetStatus, not kFailed.
        if ((flags_ & kRequestBits) != 0) {
            flags_ &= ~kWaiting;
        }
        if ((flags_ & kBlockingBits) != 0) {
            flags_ &= ~kEnding;
        }
    }
    OnSignalDone(value);
}

void btkEvObject::BeginPending() {
    if (pendingCount_++ == 0) {
        OnPendingBegin();
    }
}

void btkEvObject::EndPending() {
    // Proceed and Complete each call this, one after the other on success, so a count of zero is
    // accepted and does nothing.
    if (pendingCount_ > 0 && --pendingCount_ == 0) {
        OnPendingEnd();
    }
}

void btkEvObject::Complete() {
    EndPending();
    RequestFinish();
}

// The first call on a running object sets kEnding and runs the work step. If that stays pending
// after an asynchronous call, endPending_ lets the next End, of either kind, complete the object
// without running Execute again. After a pending synchronous call, a repeated End just returns
// kOk.
int32_t btkEvObject::End(bool sync) {
    // The work step may close what an inline dispatch on another thread still uses: wait for it, as
    // the requests do.
    WaitForOtherDispatch();
    if ((flags_ & kNotStarted) != 0) {
        return kNotActive;
    }
    if ((flags_ & (kFinished | kError | kExpired)) != 0) {
        return kOk;
    }
    if ((flags_ & kEnding) != 0) {
        if (endPending_) {
            endPending_ = false;
            Complete();
        }
        return kOk;
    }
    flags_ = (flags_ | kEnding) & ~kWaiting;
    const int32_t result = Proceed(sync);
    if (result == kPending && !sync) {
        endPending_ = true;
    }
    return result;
}

int32_t btkEvObject::Proceed(bool sync) {
    EndPending();
    const int32_t result = Execute();
    if (result == kOk) {
        Complete();
        return kOk;
    }
    if (result == kPending) {
        BeginPending();
        return kPending;
    }
    // A failure completes the object too. The synchronous path records just the fault bit; the
    // asynchronous one goes through the request, which posts nothing when End has already set
    // kEnding.
    if (sync) {
        flags_ |= result == kTimedOut ? kExpired : kError;
    } else if (result == kTimedOut) {
        RequestExpire();
    } else {
        RequestError();
    }
    Complete();
    return result;
}

bool btkEvObject::Subscribe(btkEvHandler* handler) {
    return handler != nullptr && handler->AddSubscription(low_key(), high_key(), this, &btkEvObject::Dispatch,
                                                          nullptr, nullptr) == 0;
}

int32_t btkEvObject::Unsubscribe(btkEvHandler* handler) {
    if (handler == nullptr) {
        return kNotFound;
    }
    return handler->RemoveSubscription(low_key(), high_key(), this) == 0 ? kOk : kNotFound;
}

bool btkEvObject::BindOwnHandler(int32_t mode, btkEvHandler** out) {
    if (handler_ == nullptr) {
        btkEvHandler* made = nullptr;
        if (!CreateHandler(&made, &btkEvObject::Dispatch, nullptr, nullptr, kOwnHandlerOptions, mode)) {
            return false;
        }
        if (!Subscribe(made)) {
            made->Release();
            return false;
        }
        // The new handler's single reference passes to handler_; a caller asking through out gets
        // one of its own. Arming is left to SetEventSink, which attaches the side queue first.
        handler_ = made;
    }
    bindMode_ = mode;
    if (out != nullptr) {
        handler_->AddRef();
        *out = handler_;
    }
    return true;
}

void btkEvObject::UnbindHandler(int32_t keepMode, btkEvHandler** out) {
    btkEvHandler* bound = handler_;
    if (bound == nullptr) {
        return;
    }
    const bool own = bindMode_ != -1;
    if (own) {
        bound->Stop(false);
    }
    if (sideQueue_ != nullptr) {
        sideQueue_->AttachTo(nullptr);
    }
    Unsubscribe(bound);
    // A threaded own handler is kept when the next mode is threaded as well: it stays in handler_,
    // unsubscribed, and out is left untouched. Otherwise the reference moves to out or is
    // released.
    if (own && bindMode_ == 1 && keepMode == 1) {
        return;
    }
    handler_ = nullptr;
    bindMode_ = -1;
    if (out != nullptr) {
        *out = bound;
    } else {
        bound->Release();
    }
}

void btkEvObject::repostUnhandledRequest() {
    struct Request {
        uint32_t bit;
        uintptr_t code;
    };
    // The order is a priority: the first request that is recorded but has no node queued is
    // posted, and the loop ends there. With finish and error both unposted, just the finish is
    // queued.
    static constexpr Request order[] = {
        {kFinished, kFinish}, {kError, kErrorCode}, {kExpired, kExpire}, {kEnding, kEnd}};
    if (sideQueue_ == nullptr) {
        return;
    }
    for (const Request& request : order) {
        if ((flags_ & request.bit) == 0 || (postedBits_ & request.bit) != 0) {
            continue;
        }
        if (btkNtfNode* node = btkNtfMakeNode(request.code, 0, this, this, &release_object, kNodeBits)) {
            AddRef();
            postedBits_ |= request.bit;
            sideQueue_->PushNode(node);
        }
        return;
    }
}

bool btkEvObject::SetEventSink(btkRefCountable** sinkSlot, btkRefCountable* sink, btkRefCountable* sinkOwner,
                               int32_t mode, btkEvHandler** handlerInOut) {
    if (sinkSlot == nullptr) {
        return false;
    }
    if (sink == nullptr) {
        if (*sinkSlot != nullptr) {
            UnbindHandler(-1, nullptr);
        }
        handlerSink_ = nullptr;
        *sinkSlot = nullptr;
        return true;
    }
    if (handlerInOut == nullptr && mode < 0) {
        return false;
    }
    btkEvHandler* given = handlerInOut != nullptr ? *handlerInOut : nullptr;
    if (given != nullptr && given == handler_) {
        handlerSink_ = sinkOwner;
        *sinkSlot = sink;
        return true;
    }
    btkEvHandler* old = nullptr;
    UnbindHandler(given != nullptr ? -1 : mode, &old);
    bool made = false;
    if (given != nullptr) {
        if (!Subscribe(given)) {
            if (old != nullptr) {
                old->Release();
            }
            return false;
        }
        // The caller keeps its own reference to the given handler; this one belongs to handler_.
        // The mode -1 keeps a later unbinding from stopping a handler that others may use.
        given->AddRef();
        handler_ = given;
        bindMode_ = -1;
    } else if (handler_ != nullptr) {
        // A threaded own handler kept by the unbinding: subscribe it again.
        if (!Subscribe(handler_)) {
            return false;
        }
    } else {
        if (!BindOwnHandler(mode, nullptr)) {
            if (old != nullptr) {
                old->Release();
            }
            return false;
        }
        made = true;
    }
    if (old != nullptr) {
        old->Release();
    }
    if (sideQueue_ != nullptr) {
        sideQueue_->AttachTo(static_cast<EvQueueEventT*>(handler_->Record()));
    }
    handlerSink_ = sinkOwner;
    *sinkSlot = sink;
    if (made) {
        // A pump-bound record has no pump to kick yet; it runs when its owner drives it.
        handler_->ArmHandler(nullptr, false);
        if (handlerInOut != nullptr) {
            handler_->AddRef();
            *handlerInOut = handler_;
        }
    }
    // A request recorded before this binding gets its node now, unless signals are still
    // outstanding.
    if (signalCount_ == 0) {
        repostUnhandledRequest();
    }
    return true;
}

void btkEvObject::Dispatch(btkEvHandler*, int32_t flags, uintptr_t code, intptr_t value, void* nodeUserData,
                           void* target, void* userData) {
    auto* object = static_cast<btkEvObject*>(target);
    if (object == nullptr) {
        return;
    }
    // A timeout or the 0x08 flag first records the matching request, and the code is still
    // dispatched afterwards. Without either, a run that is not a delivery is ignored.
    if ((flags & btkEv::kTimeOut) != 0) {
        object->RequestExpireLocked();
    } else if ((flags & 0x08) != 0) {
        object->RequestErrorLocked();
    } else if ((flags & btkEv::kDelivery) == 0) {
        return;
    }
    switch (code) {
    case kExpire:
        object->HandleExpire(userData);
        break;
    case kErrorCode:
        object->HandleError(userData);
        break;
    case kEnd:
        object->HandleEnd(userData);
        break;
    case kFinish:
        object->HandleFinish(userData);
        break;
    case kSignal:
        object->HandleSignal(value, nodeUserData, userData);
        break;
    default:
        break;
    }
}

namespace {
void release_user_object(void* object) {
    static_cast<btkEvObject*>(object)->Release();
}
} // namespace

void btkEvObject::EventProxyBase::OnHandlerEvent(int32_t flags, uintptr_t code, intptr_t value,
                                                 void* nodeUserData, void* target, void* userData) {
    if (userData != nullptr) {
        static_cast<btkEvObject*>(userData)->OnProxyEvent(flags, static_cast<intptr_t>(code), value,
                                                          reinterpret_cast<intptr_t>(nodeUserData),
                                                          reinterpret_cast<intptr_t>(target));
    }
}

void btkEvObject::EventProxyBase::SetUserObject(btkEvObject* object) {
    if (object != nullptr) {
        object->AddRef();
    }
    // The record's user data owns the reference taken above, and release_user_object gives it
    // back.
    Record()->SetUserData(object, object != nullptr ? &release_user_object : nullptr);
}

bool btkEvObject::EventProxyBase::BindToPump(btkEvPump* pump) {
    EvEventT* record = Record();
    {
        std::lock_guard<std::mutex> held(record->lock);
        // Just a pump-bound record without a pump can be bound. A null argument selects the
        // default pump; if there is none, the record stays unbound and a later call may try again.
        // Activate runs after the record's lock is released.
        if (record->DispatchMode() != btkEv::kPumpBound || record->pump != nullptr) {
            return false;
        }
        record->pump = pump != nullptr ? pump : btkEvPump::Default();
        if (record->pump == nullptr) {
            return false;
        }
    }
    return Activate();
}

btkEvPump* btkEvObject::EventProxyBase::GetPumpBinding() {
    EvEventT* record = Record();
    std::lock_guard<std::mutex> held(record->lock);
    return record->DispatchMode() == btkEv::kPumpBound ? record->pump : nullptr;
}

btkEvObject::EventProxyBase* NewProxyHandler(btkEvObject* userObject, int32_t mode) {
    auto* proxy = new btkEvObject::EventProxyBase;
    // The handlers' operator new is noexcept, so a lack of memory gives null here instead of an
    // exception.
    if (proxy == nullptr || !btkEvObject::EventProxyBase::AttachQueueRecord(
                                proxy, btkEv::kQueueHandler | btkEv::kRepeating, mode, nullptr, nullptr)) {
        return nullptr;
    }
    if (userObject != nullptr) {
        proxy->SetUserObject(userObject);
    }
    return proxy;
}
