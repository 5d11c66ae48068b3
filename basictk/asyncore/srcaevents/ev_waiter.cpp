/*
 * Blocks a thread until a waiter is signalled or a descriptor is ready. CreateWaiter picks one of
 * three waiters by the handler's dispatch mode: one sleeps on a condition, one consumes the
 * handler's queue itself, one runs the handler's pump; the last two can receive their signal as a
 * posted node. The pump half keeps its descriptors in a btkEvPumpState. A look turns ready entries
 * into results and takes them out of the state, and Reregister puts the persistent ones back once
 * the results are gathered. In message mode, waiting alternates with steps of the owner's message
 * loop, which can call back into PollHandles.
 */
#include "basictk/asyncore/srcaevents/ev_waiter.h"

#include "basictk/asyncore/srcaevents/ev_pump.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <new>

namespace {

constexpr uintptr_t kSignalCode = 5;
constexpr int32_t kCancelled = 160;
constexpr int32_t kTimedOut = 131;
constexpr int32_t kInvalid = 35;

intptr_t magnitude(intptr_t value) {
    return value < 0 ? -value : value;
}

// The framework clock may be a test's: timed waits wake now and then to read it again.
constexpr auto kClockSlice = std::chrono::milliseconds(2);

// A waiter of a threaded handler that another thread signals through a condition.
class EvWaiter_AsyncT : public EvWaiter_BaseT {
public:
    using EvWaiter_BaseT::EvWaiter_BaseT;

    // Stores the value even when nobody waits yet, so a later wait finds it and returns at once.
    // There is one slot: a second signal before the wait replaces the first.
    bool Signal(intptr_t value) override {
        std::lock_guard<std::mutex> held(handler_->Record()->lock);
        value_ = value;
        signalled_.notify_one();
        return true;
    }
    int32_t Wait(intptr_t* value) override { return TimedWait(-1, value); }
    int32_t TimedWait(int32_t milliseconds, intptr_t* value) override {
        std::unique_lock<std::mutex> held(handler_->Record()->lock);
        // The clock counts 10000 ticks to a millisecond, so 250 ms adds 2,500,000. The widening
        // comes before the multiplication because the product leaves 32 bits from 214,749 ms on.
        // For a negative time-out the deadline is not used.
        const int64_t deadline = btk_ev_now() + static_cast<int64_t>(milliseconds) * 10000;
        while (magnitude(value_) != kBtkEvWaitKey) {
            // Drops a value that is not the wait key, so a signal of 2 wakes the thread but does
            // not end the wait. The test is repeated after each wake-up, which also covers
            // spurious ones.
            value_ = 0;
            if (milliseconds < 0) {
                signalled_.wait(held);
            } else {
                if (btk_ev_now() >= deadline) {
                    return kTimedOut;
                }
                signalled_.wait_for(held, kClockSlice);
            }
        }
        const intptr_t got = value_;
        // Takes the signal, so that one signal ends one wait and the next wait blocks again.
        value_ = 0;
        if (got < 0) {
            return kCancelled;
        }
        if (value != nullptr) {
            *value = got;
        }
        return 0;
    }

private:
    // Used with the lock of the handler's record, which Signal holds while it stores the value; a
    // signal therefore cannot slip in between the waiter's test and its sleep.
    std::condition_variable signalled_;
    intptr_t value_ = 0;
};

// A waiter told of its signal by a node with code 5 that comes through its handler's queue, to a
// subscription of its own.
class EvWaiter_NodeT : public EvWaiter_BaseT {
public:
    using EvWaiter_BaseT::EvWaiter_BaseT;

    // Registers under the same key and the same owner pointer that the destructor gives to
    // RemoveSubscription; the three must stay alike or the subscription would outlive the waiter.
    // It is apart from the constructor so that CreateWaiter can see a failure.
    bool Subscribe() {
        const uint64_t key = btkEvHandler::KeyOf(kSignalCode, 0);
        return handler_->AddSubscription(key, key, this, &OnSignalNode, this, nullptr) == 0;
    }
    ~EvWaiter_NodeT() override {
        const uint64_t key = btkEvHandler::KeyOf(kSignalCode, 0);
        // 43 when it was never added; nothing to undo then.
        handler_->RemoveSubscription(key, key, this);
    }

protected:
    bool PostSignal(intptr_t value) {
        // The signal itself travels in the user data pointer as a plain integer, not an address;
        // OnSignalNode casts it back. It must never be dereferenced or freed.
        return handler_->Post(nullptr, kSignalCode, 0, reinterpret_cast<void*>(value), nullptr, 0, this);
    }
    // A signal whose magnitude is the wait key.
    virtual void Signalled(intptr_t signal) = 0;

private:
    static void OnSignalNode(btkEvHandler*, int32_t, uintptr_t code, intptr_t value, void* userData, void*,
                             void* self) {
        const auto signal = reinterpret_cast<intptr_t>(userData);
        // Other signals are dropped here without ending the wait, although Signal has already
        // returned the result of the post to its caller.
        if (code == kSignalCode && value == 0 && magnitude(signal) == kBtkEvWaitKey) {
            static_cast<EvWaiter_NodeT*>(self)->Signalled(signal);
        }
    }
};

// A waiter of a passive handler: the waiting thread consumes the handler's queue itself until its
// signal arrives through it.
class EvWaiter_PassiveAsyncT : public EvWaiter_NodeT {
public:
    using EvWaiter_NodeT::EvWaiter_NodeT;

    bool Signal(intptr_t value) override { return PostSignal(value); }
    int32_t Wait(intptr_t* value) override { return TimedWait(-1, value); }
    // Clears what an earlier wait left, marks the record as waiting under its lock, then delivers
    // nodes on this thread until PassiveStop says to end. Other subscribers' nodes are delivered
    // too, so their callbacks run inside this call.
    int32_t TimedWait(int32_t milliseconds, intptr_t* value) override {
        signalled_ = false;
        result_ = false;
        deadline_ = milliseconds < 0 ? -1 : btk_ev_now() + static_cast<int64_t>(milliseconds) * 10000;
        // The cast is unchecked: it relies on CreateWaiter making this waiter only for threaded
        // handlers with the passive option.
        auto* record = static_cast<EvQueueEventT*>(handler_->Record());
        {
            std::lock_guard<std::mutex> held(record->lock);
            record->waitingFlag = true;
            record->waitMs = milliseconds;
        }
        DispatchPassive(record);
        if (result_) {
            if (value != nullptr) {
                *value = got_;
            }
            return 0;
        }
        // Signalled without a result means a negative signal. Not signalled covers both a passed
        // deadline and a NextNode that returned false.
        return signalled_ ? kCancelled : kTimedOut;
    }

private:
    void Signalled(intptr_t signal) override {
        signalled_ = true;
        result_ = signal > 0;
        got_ = signal;
    }

    // True to stop: signalled, or the deadline has passed; otherwise waiting goes on.
    bool PassiveStop(EvQueueEventT* record) {
        if (signalled_) {
            return true;
        }
        // -1 stands for no limit, both here and in deadline_. Otherwise the ticks left are cut
        // down to whole milliseconds: 15,000 ticks become 1.
        int32_t left = -1;
        if (deadline_ != -1) {
            const int64_t now = btk_ev_now();
            if (now >= deadline_) {
                return true;
            }
            left = static_cast<int32_t>((deadline_ - now) / 10000);
        }
        std::lock_guard<std::mutex> held(record->lock);
        // DispatchPassive took the waiting mark away before delivering; it is set again here, with
        // the shortened time, before the next NextNode.
        record->waitMs = left;
        record->waitingFlag = true;
        return false;
    }

    void DispatchPassive(EvQueueEventT* record) {
        bool delivered = false;
        btkNtfNode* node = nullptr;
        while (record->NextNode(&node)) {
            {
                std::lock_guard<std::mutex> held(record->lock);
                // While a node is being delivered the thread is not waiting, and the record must
                // say so to whoever reads it under the lock.
                record->waitingFlag = false;
                record->waitMs = -1;
            }
            // The outcome of each delivery is passed into the next one, so the variable has to
            // live outside the loop.
            delivered = record->DeliverNode(node, delivered);
            if (PassiveStop(record)) {
                break;
            }
        }
        record->UnwindStack();
        std::lock_guard<std::mutex> held(record->lock);
        // Needed when the loop ends because NextNode returned false: the mark set by TimedWait or
        // PassiveStop may still be there then.
        record->waitingFlag = false;
        btkNtfEmptyNodeCache();
    }

    bool signalled_ = false;
    bool result_ = false;
    intptr_t got_ = 0;
    int64_t deadline_ = -1;
};

// A waiter of a pump-bound handler: the waiting thread runs the handler's pump until its check
// answers.
class EvWaiter_EvpBoundT : public EvWaiter_NodeT {
public:
    EvWaiter_EvpBoundT(btkEvHandler* handler, btkEvPump* binding)
        : EvWaiter_NodeT(handler), binding_(binding) {}

    // On the pump's own thread the signal is recorded directly, with no node to deliver first.
    // From another thread it is posted, since check_, result_ and got_ have no lock of their own.
    bool Signal(intptr_t value) override {
        if (binding_->ThreadId() == btk_thread_id()) {
            Signalled(value);
            return true;
        }
        return PostSignal(value);
    }
    int32_t Wait(intptr_t* value) override { return TimedWait(-1, value); }
    int32_t TimedWait(int32_t milliseconds, intptr_t* value) override {
        if (binding_->ThreadId() != btk_thread_id()) {
            // Only the pump's own thread may run it.
            return 1;
        }
        // The check is taken off again by position, not by name, so anything that adds a check
        // while the pump runs must remove it before TimedWait returns.
        binding_->AddCheck(&ExchangeCheck, this);
        const int32_t result = binding_->TimedWait(milliseconds);
        binding_->RemoveLastCheck();
        if (result == -2) {
            return kTimedOut;
        }
        // -1 is the value Signalled puts into check_, so it means that the waiter's own check
        // ended the pump's wait. A result other than -1 and -2 is reported as 1.
        if (result != -1) {
            return 1;
        }
        if (!result_) {
            return kCancelled;
        }
        if (value != nullptr) {
            *value = got_;
        }
        return 0;
    }

private:
    void Signalled(intptr_t signal) override {
        check_ = -1;
        result_ = signal > 0;
        got_ = signal;
    }
    // Hands out the current answer and resets it to 1. The -1 of a signal is thus seen once, and a
    // later wait does not end on a signal already used.
    static intptr_t ExchangeCheck(void* self) {
        auto* waiter = static_cast<EvWaiter_EvpBoundT*>(self);
        const intptr_t check = waiter->check_;
        waiter->check_ = 1;
        return check;
    }

    btkEvPump* binding_;
    intptr_t check_ = 1;
    bool result_ = false;
    intptr_t got_ = 0;
};

} // namespace

btkEvWaiterAPI_Base* btkEvWaiterAPI() {
    static btkEvWaiterAPI_Base api;
    return &api;
}

// The caller owns the waiter and gives it back through DestroyWaiter. The waiter keeps a plain
// pointer to the handler and uses it even in the node waiters' destructor, so the handler must
// outlive it.
EvWaiter_BaseT* btkEvWaiterAPI_Base::CreateWaiter(btkEvHandler* handler) {
    if (handler == nullptr) {
        return nullptr;
    }
    if (handler->GetDispatchMode() == btkEv::kPumpBound) {
        btkEvPump* binding = handler->Record()->pump;
        if (binding == nullptr) {
            return nullptr;
        }
        auto* waiter = new (std::nothrow) EvWaiter_EvpBoundT(handler, binding);
        // Only a pump of kind 1 gets the subscription; for other kinds the waiter is returned
        // without one.
        if (waiter != nullptr && binding->Kind() == 1 && !waiter->Subscribe()) {
            delete waiter;
            return nullptr;
        }
        return waiter;
    }
    if (handler->GetDispatchMode() != btkEv::kThreaded) {
        return nullptr;
    }
    if ((handler->Record()->options & btkEv::kPassive) != 0) {
        auto* waiter = new (std::nothrow) EvWaiter_PassiveAsyncT(handler);
        if (waiter != nullptr && !waiter->Subscribe()) {
            delete waiter;
            return nullptr;
        }
        return waiter;
    }
    // Needs no subscription, because Signal reaches this waiter directly through the record's
    // lock.
    return new (std::nothrow) EvWaiter_AsyncT(handler);
}

int32_t btkEvWaiterAPI_Base::WaitOn(EvWaiter_BaseT* waiter, intptr_t* value) {
    return waiter != nullptr ? waiter->Wait(value) : kInvalid;
}

int32_t btkEvWaiterAPI_Base::TimedWaitOn(EvWaiter_BaseT* waiter, int32_t milliseconds, intptr_t* value) {
    return waiter != nullptr ? waiter->TimedWait(milliseconds, value) : kInvalid;
}

// True says that the signal was stored or posted, not that a wait has ended.
bool btkEvWaiterAPI_Base::SignalWaiter(EvWaiter_BaseT* waiter, intptr_t value) {
    return waiter != nullptr && waiter->Signal(value);
}

void btkEvWaiterAPI_Base::DestroyWaiter(EvWaiter_BaseT* waiter) {
    delete waiter;
}

btkEvPumpAPI_Win32Wait* btkEvPumpAPI() {
    static btkEvPumpAPI_Win32Wait api;
    return &api;
}

// The hooks are borrowed: the state never deletes them, so they must live as long as waits use it.
// Returns null when memory runs out.
btkEvPumpState* btkEvPumpAPI_Win32Wait::CreatePumpState(btkEvMessageHooks* hooks) {
    auto* state = new (std::nothrow) btkEvPumpState;
    if (state != nullptr) {
        state->hooks = hooks;
    }
    return state;
}

// Items are found in three places: the registered array, the free list and the parked list.
// Deleting them invalidates the item pointers AddHandle gave out; the descriptors themselves are
// not closed.
void btkEvPumpAPI_Win32Wait::DestroyPumpState(btkEvPumpState* state) {
    if (state == nullptr) {
        return;
    }
    for (int32_t i = 0; i < state->count; ++i) {
        delete state->items[i];
    }
    for (btkEvPumpItem* list : {state->freeList, state->parked}) {
        while (list != nullptr) {
            btkEvPumpItem* next = list->next;
            delete list;
            list = next;
        }
    }
    delete state;
}

// The status is written only when -1 is returned, and the item only when 1 is. The limit is tested
// before a record is taken, so a full state leaves nothing to undo. Records are reused from the
// free list, so an item pointer is not to be kept after its registration has ended.
int32_t btkEvPumpAPI_Win32Wait::AddHandle(btkEvPumpState* state, int handle, uint16_t flags, void* argument,
                                          btkEvPumpItem** item, int32_t* status) {
    if (state == nullptr || item == nullptr || handle < 0) {
        *status = kInvalid;
        return -1;
    }
    if ((flags & btkPump::kWaitable) == 0) {
        *status = 34;
        return -1;
    }
    if (state->count >= btkPump::kMaxHandles) {
        return 0;
    }
    btkEvPumpItem* made = state->freeList;
    if (made != nullptr) {
        state->freeList = made->next;
    } else {
        made = new (std::nothrow) btkEvPumpItem;
        if (made == nullptr) {
            *status = 112;
            return -1;
        }
    }
    *made = {nullptr, handle, argument, static_cast<int16_t>(state->count), flags};
    state->handles[state->count] = handle;
    state->items[state->count] = made;
    ++state->count;
    *item = made;
    return 1;
}

// Closes the gap so that both arrays stay parallel and dense. With four entries, removing index 1
// moves entries 2 and 3 to 1 and 2, corrects their stored indices and leaves a count of 3. The
// index must be below the count.
void btkEvPumpAPI_Win32Wait::RemoveAt(btkEvPumpState* state, int32_t index) {
    btkEvPumpItem* item = state->items[index];
    for (int32_t i = index; i + 1 < state->count; ++i) {
        state->handles[i] = state->handles[i + 1];
        state->items[i] = state->items[i + 1];
        state->items[i]->index = static_cast<int16_t>(i);
    }
    --state->count;
    btkEvPumpItem** list = (item->flags & btkPump::kPersistent) != 0 ? &state->parked : &state->freeList;
    // -1 marks an item as not registered, which is what RemoveHandle tests first.
    item->index = -1;
    item->next = *list;
    *list = item;
}

// Puts fired persistent items behind those that did not fire. Say A, B, C are registered and A and
// C fire: pollOnce removes C, then A, so the parked list reads A, C. Reversed it is C, A, and the
// state becomes B, C, A.
void btkEvPumpAPI_Win32Wait::Reregister(btkEvPumpState* state) {
    // The parked list is newest first; appending from its end keeps the order they fired in.
    btkEvPumpItem* reversed = nullptr;
    while (state->parked != nullptr) {
        btkEvPumpItem* next = state->parked->next;
        state->parked->next = reversed;
        reversed = state->parked;
        state->parked = next;
    }
    while (reversed != nullptr && state->count < btkPump::kMaxHandles) {
        btkEvPumpItem* next = reversed->next;
        reversed->next = nullptr;
        reversed->index = static_cast<int16_t>(state->count);
        state->handles[state->count] = reversed->handle;
        state->items[state->count] = reversed;
        ++state->count;
        reversed = next;
    }
}

// Succeeds only if the item still sits at the index it claims; a parked or freed item has index -1
// and gives false. The persistent flag has to go before RemoveAt, which chooses the list by it.
bool btkEvPumpAPI_Win32Wait::RemoveHandle(btkEvPumpState* state, btkEvPumpItem* item) {
    if (state == nullptr || item == nullptr || item->index < 0 || item->index >= state->count ||
        state->items[item->index] != item) {
        return false;
    }
    // Removed by the caller: not parked for another round.
    item->flags &= static_cast<uint16_t>(~btkPump::kPersistent);
    RemoveAt(state, item->index);
    return true;
}

// A time-out also returns 1, so callers must look at the count, which is zeroed before the
// arguments are checked. An empty state is refused even in message mode.
int32_t btkEvPumpAPI_Win32Wait::WaitHandles(btkEvPumpState* state, btkEvPumpResult* results, int32_t maximum,
                                            int32_t* count, int32_t milliseconds, int32_t* status) {
    *count = 0;
    if (state == nullptr || results == nullptr || maximum < 1) {
        *status = kInvalid;
        return -1;
    }
    if (state->count == 0) {
        *status = 166;
        return -1;
    }
    if (state->hooks != nullptr && state->hooks->MessageMode()) {
        messageWait(state, results, maximum, count, milliseconds);
        return 1;
    }
    bool input = false;
    // A failing look ends the wait rather than being repeated at once: that would spin.
    pollOnce(state, -1, milliseconds, results, maximum, count, &input);
    // Done after the look and not during it, so a persistent descriptor that is still readable
    // cannot be reported twice in one wait.
    if (*count > 0) {
        Reregister(state);
    }
    return 1;
}

int32_t btkEvPumpAPI_Win32Wait::pollOnce(btkEvPumpState* state, int wakeFd, int32_t milliseconds,
                                         btkEvPumpResult* results, int32_t maximum, int32_t* count,
                                         bool* input) {
    // The extra slot is for the wake descriptor, which goes after the registered ones and so sits
    // at index registered.
    btk_pollfd polled[btkPump::kMaxHandles + 1];
    const int32_t registered = state->count;
    for (int32_t i = 0; i < registered; ++i) {
        polled[i] = {state->handles[i], BTK_POLLIN, 0};
    }
    size_t looked = static_cast<size_t>(registered);
    if (wakeFd >= 0) {
        polled[looked++] = {wakeFd, BTK_POLLIN, 0};
    }
    int ready = 0;
    do {
        ready = btk_poll(polled, looked, milliseconds);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) {
        return ready < 0 ? -1 : 0;
    }
    // poll reports errors and hang-ups without being asked; counting them as ready lets the owner
    // hear of them.
    constexpr short kReady = BTK_POLLIN | BTK_POLLERR | BTK_POLLHUP;
    if (wakeFd >= 0 && (polled[registered].revents & kReady) != 0) {
        *input = true;
    }
    // From the end, so that removals do not move the entries still to look at.
    for (int32_t i = registered - 1; i >= 0 && *count < maximum; --i) {
        if ((polled[i].revents & kReady) != 0) {
            // The result is copied out first, because RemoveAt shifts another entry into this
            // place. Ready entries beyond the maximum stay registered for a later look.
            results[*count] = {state->items[i]->handle, btkPump::kHandleSignalled, state->items[i]->argument};
            ++*count;
            RemoveAt(state, i);
        }
    }
    // Also returned when only the wake descriptor was ready and no result was added, so callers
    // test the count as well.
    return 1;
}

int32_t btkEvPumpAPI_Win32Wait::messageAwareWait(btkEvPumpState* state, int32_t milliseconds,
                                                 btkEvPumpResult* results, int32_t maximum, int32_t* count,
                                                 bool* pending) {
    bool input = false;
    if (state->count > 0) {
        // Looks at the descriptors first without blocking, so one that is already ready is
        // returned before any input is considered.
        const int32_t first = pollOnce(state, -1, 0, results, maximum, count, &input);
        if (first != 0 || milliseconds == 0) {
            return first;
        }
    } else if (milliseconds == 0) {
        return 0;
    }
    constexpr int32_t kSliceMs = 100;
    // Sleeps at most 100 ms at a time so that MessagesWaiting is asked again even when no wake
    // descriptor announces the input. A wait of 250 ms runs as slices of about 100, 100 and 50.
    int32_t slice = milliseconds < 0 || milliseconds > kSliceMs ? kSliceMs : milliseconds;
    const int64_t deadline =
        milliseconds < 0 ? -1 : btk_ev_now() + static_cast<int64_t>(milliseconds) * 10000;
    for (;;) {
        // Once input is noted its descriptor stays readable until the message step reads it: it is
        // not looked at again in this wait.
        const int wake = *pending ? -1 : state->hooks->WakeDescriptor();
        input = false;
        const int32_t got = pollOnce(state, wake, slice, results, maximum, count, &input);
        if (input || (!*pending && state->hooks->MessagesWaiting())) {
            *pending = true;
        }
        // Input alone does not end this wait: it is only noted in pending, and the loop goes on
        // for a descriptor or the deadline.
        if (got < 0 || *count > 0) {
            return got < 0 ? -1 : 1;
        }
        if (deadline != -1) {
            const int64_t left = deadline - btk_ev_now();
            if (left <= 0) {
                return 0;
            }
            if (left / 10000 < slice) {
                slice = static_cast<int32_t>(left / 10000);
            }
        }
    }
}

void btkEvPumpAPI_Win32Wait::messageWait(btkEvPumpState* state, btkEvPumpResult* results, int32_t maximum,
                                         int32_t* count, int32_t milliseconds) {
    btkEvMessageHooks* hooks = state->hooks;
    const int64_t deadline =
        milliseconds < 0 ? -1 : btk_ev_now() + static_cast<int64_t>(milliseconds) * 10000;
    // With messages already queued the descriptors get only a zero-time look, so that the message
    // step is not held up.
    int32_t timeout =
        hooks->LoopRunning() && (state->messagesPending || hooks->MessagesWaiting()) ? 0 : milliseconds;
    int32_t step = 0;
    for (;;) {
        for (;;) {
            int32_t got = 0;
            if (hooks->LoopRunning() && !state->messagesPending && !hooks->MessagesWaiting()) {
                bool input = false;
                got = pollOnce(state, hooks->WakeDescriptor(), timeout, results, maximum, count, &input);
                if (input) {
                    state->messagesPending = true;
                    timeout = 0;
                    // With no result yet, goes round again; the pending mark now leads to
                    // messageAwareWait with a zero time-out.
                    if (*count == 0) {
                        continue;
                    }
                }
            } else {
                got = messageAwareWait(state, timeout, results, maximum, count, &state->messagesPending);
            }
            // A time-out, or a failure, which is not repeated at once.
            if (got <= 0 || *count >= maximum || state->count == 0) {
                break;
            }
            // After a first result, further rounds only collect what is ready right now. Fired
            // entries have left the state, so they cannot come up again.
            timeout = 0;
        }
        if (*count > 0) {
            Reregister(state);
        }
        // Results go before messages: the wait returns them without a step, and messagesPending
        // stays set for the next wait.
        if ((!state->messagesPending && !hooks->MessagesWaiting()) || !hooks->LoopRunning() || *count > 0) {
            break;
        }
        state->messagesPending = false;
        // Lends the caller's buffer to the step so that PollHandles can fill it. It is taken back
        // right after, as the buffer belongs to this call only.
        state->results = results;
        state->resultMax = maximum;
        state->resultCount = 0;
        step = hooks->RunStep(this, state, deadline);
        *count = state->resultCount;
        state->results = nullptr;
        state->resultMax = 0;
        state->resultCount = 0;
        if (*count > 0) {
            // Entries that PollHandles removed during the step come back here, since it does not
            // reregister them itself.
            Reregister(state);
            break;
        }
        if (step <= 0) {
            break;
        }
        if (deadline != -1) {
            const int64_t left = deadline - btk_ev_now();
            if (left <= 0) {
                break;
            }
            timeout = static_cast<int32_t>(left / 10000);
        }
    }
    state->lastStep = step;
}

// Results already found answer first, without another look, because a new look would write from
// the start of the buffer. True may also mean just that the due time has passed, with no result
// added. Outside a step there is no buffer, and the look is skipped.
bool btkEvPumpAPI_Win32Wait::PollHandles(btkEvPumpState* state, int64_t due) {
    if (state == nullptr) {
        return false;
    }
    if (state->resultCount > 0) {
        return true;
    }
    if (state->count == 0) {
        return false;
    }
    if (due != -1 && due <= btk_ev_now()) {
        return true;
    }
    if (state->results == nullptr || state->resultMax < 1) {
        return false;
    }
    int32_t count = 0;
    bool input = false;
    // A plain look: this runs inside a message-aware wait's step. A failing look finds nothing.
    pollOnce(state, -1, 0, state->results, state->resultMax, &count, &input);
    state->resultCount = count;
    return count > 0;
}
