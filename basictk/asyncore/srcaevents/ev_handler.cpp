/*
 * Creates events, timers and queue handlers, arms and stops them, and brings queued nodes to the
 * right callback. Each handler shares one memory block with its record, which holds its state,
 * lock and user data. A node given to Deliver is served at once on the pump's thread or queued,
 * and DeliverToHandler then picks a subscription, the node's own function or the handler's general
 * function. During such a call a frame on a per-thread stack says which handler and key range are
 * being served; TakeNextMatching and PeekNextMatching work only inside it.
 */
#include "basictk/asyncore/srcaevents/ev_handler.h"

#include "basictk/asyncore/srcaevents/ev_pump.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <new>

namespace {

using btkEvDetail::DispatchFrame;
// The innermost dispatch on this thread. Frames live on the call stack and are linked through
// previous, so nested dispatches need no allocation.
thread_local DispatchFrame* top_frame = nullptr;

// Enter in the constructor, leave in the destructor, so no path forgets to pop.
class FrameScope {
public:
    // Keeps the address of the frame, so the frame must be declared before the scope and outlive
    // it.
    explicit FrameScope(DispatchFrame& frame) : frame_(frame) {
        frame_.previous = top_frame;
        top_frame = &frame_;
    }
    ~FrameScope() { top_frame = frame_.previous; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    DispatchFrame& frame_;
};

constexpr uint32_t kModeShift = 4 + 16;
constexpr uint32_t kInBlock = static_cast<uint32_t>(btkEv::kInHandlerBlock) << 16;

// A handler's block: a header with the handler's rounded size, the handler, then its record.
constexpr size_t kBlockHeader = 16;
// A size of 40 becomes 55 & ~15 = 48, and 48 stays 48.
constexpr size_t round_up16(size_t size) {
    return (size + 15) & ~static_cast<size_t>(15);
}

// The room after a handler made in its own block (every handler is: see operator new).
void* record_room(btkEvBaseHandler* handler) {
    // The cast to void* finds the start of the whole object even if the base lies elsewhere in it.
    // The size stored 16 bytes before that start leads to the record: for a 40-byte handler it is
    // 48, so the record begins at start + 48.
    auto* start = static_cast<char*>(dynamic_cast<void*>(handler));
    return start + *reinterpret_cast<const size_t*>(start - kBlockHeader);
}

// The mode takes bits 20 and 21, above the 16 option bits: mode 2 adds 0x200000.
uint32_t creation_flags(uint32_t options, int32_t mode) {
    return options | (static_cast<uint32_t>(mode & 0x3) << kModeShift);
}

// Events and timers share this record callback, and the object's dynamic type decides which method
// runs.
bool plain_callback(btkEvBaseHandler* handler, int32_t flags, void* node, void* userData) {
    if (auto* event = dynamic_cast<btkEvBaseEvent*>(handler)) {
        event->OnEvent(flags, event->Record()->id, node, userData);
    } else if (auto* timer = dynamic_cast<btkEvTimer*>(handler)) {
        timer->OnTimer(flags, 0, userData);
    }
    return true;
}

} // namespace

// A frame without a handler makes btkEvDispatchingQueueNow answer true for every queue while it is
// the thread's frame. Such objects must end in the reverse order of their making, since the
// destructor puts the previous frame back.
btkEvInlineFrame::btkEvInlineFrame() : frame_{top_frame, nullptr, false, 0, 0, nullptr, nullptr} {
    top_frame = &frame_;
}

btkEvInlineFrame::~btkEvInlineFrame() {
    top_frame = frame_.previous;
}

bool btkEvDispatchingQueueNow(const btkNtfSideQueue* sideQueue) {
    for (const DispatchFrame* frame = top_frame; frame != nullptr; frame = frame->previous) {
        if (frame->handler == nullptr ||
            (sideQueue != nullptr && sideQueue->DrainedHereBy(frame->handler->Record()))) {
            return true;
        }
    }
    return false;
}

const char* btkEvOverReleaseMessage() {
    return "Detected incorrectly (over-)released event handler!";
}

btkEvBaseHandler::~btkEvBaseHandler() {
    // A requested or queued record is still due to be run, and its memory would vanish with the
    // handler, so the process is stopped instead. record_ is null if creation never got as far as
    // making one.
    if (record_ != nullptr && (record_->dispatchWord & (btkEv::kRequested | btkEv::kQueued)) != 0) {
        btk_abort(btkEvOverReleaseMessage(), "btkEvBaseHandler::~btkEvBaseHandler", __FILE__, __LINE__);
    }
    if (record_ != nullptr) {
        // Its room goes with the handler's block.
        record_->~EvEventT();
    }
}

void* AllocHandlerWithRecord(size_t handlerSize) {
    const size_t at = round_up16(handlerSize);
    // Room is taken for the queue form of the record whatever the handler's kind, because the
    // final type is not known here.
    auto* block = static_cast<char*>(btk_sys_alloc(kBlockHeader + at + sizeof(EvQueueEventT)));
    if (block == nullptr) {
        return nullptr;
    }
    *reinterpret_cast<size_t*>(block) = at;
    return block + kBlockHeader;
}

// Being noexcept, a null result makes the new expression yield null without running the
// constructor. The Create functions rely on that for their checks.
void* btkEvBaseHandler::operator new(size_t size) noexcept {
    return AllocHandlerWithRecord(size);
}

void btkEvBaseHandler::operator delete(void* block) {
    if (block != nullptr) {
        // The allocation began at the header, 16 bytes before the handler, so that address must be
        // given back.
        btk_sys_free(static_cast<char*>(block) - kBlockHeader);
    }
}

void* btkEvBaseHandler::GetUserData() {
    return record_->userData;
}

bool btkEvBaseHandler::OnRearmed(bool) {
    return false;
}

bool btkEvBaseHandler::OnDispatchDone() {
    return false;
}

bool btkEvBaseHandler::Activate() {
    return true;
}

// A null time passes -1 with no_add true, whatever absolute says. A relative time passes its units
// with no_add false. An absolute time is first shifted by the epoch offset and passed with no_add
// true.
bool btkEvBaseHandler::ArmHandler(const btkTimeVal* time, bool absolute) {
    int64_t due = -1;
    bool no_add = true;
    if (time != nullptr) {
        due = btk_ev_units(time->seconds, time->microseconds);
        no_add = absolute;
        if (absolute) {
            due += kBtkEvEpochOffset;
        }
    }
    std::lock_guard<std::mutex> held(record_->lock);
    return record_->Kick(due, no_add);
}

bool btkEvBaseHandler::StartHandler() {
    const btkTimeVal zero{};
    return ArmHandler(&zero, false);
}

void btkEvBaseHandler::Stop(bool wait) {
    std::unique_lock<std::mutex> held(record_->lock);
    if (record_->StopDispatch(wait, held)) {
        // Release may destroy the handler and, with it, the record whose lock is held, so the lock
        // has to go first.
        held.unlock();
        Release();
    }
}

void btkEvBaseEvent::OnEvent(int32_t flags, int32_t id, void* node, void* arg) {
    if (function_ != nullptr) {
        function_(this, flags, id, node, arg);
    }
}

void btkEvTimer::OnTimer(int32_t flags, intptr_t zero, void* userData) {
    if (function_ != nullptr) {
        function_(this, flags, zero, userData);
    }
}

// Frees the subscriptions that were never removed, each one's user data before its entry. The
// list's guard is not taken, as nobody may use the handler any more.
btkEvHandler::~btkEvHandler() {
    SubscriptionList* list = subscriptions_.load(std::memory_order_acquire);
    if (list == nullptr) {
        return;
    }
    for (Subscription* entry = list->first; entry != nullptr;) {
        Subscription* next = entry->next;
        if (entry->userDataFree != nullptr) {
            entry->userDataFree(entry->userData, entry->target);
        }
        delete entry;
        entry = next;
    }
    delete list;
}

void* btkEvHandler::GetUserData() {
    // Inside a subscription's callback the caller gets that subscription's user data, but only if
    // it was made for a specific target. One with a null target gets the handler's own, as does a
    // call from outside a dispatch.
    if (top_frame != nullptr && top_frame->handler == this && top_frame->target != nullptr) {
        return top_frame->userData;
    }
    return record_->userData;
}

void btkEvHandler::OnHandlerEvent(int32_t flags, uintptr_t code, intptr_t value, void* nodeUserData,
                                  void* target, void* userData) {
    if (function_ != nullptr) {
        function_(this, flags, code, value, nodeUserData, target, userData);
    }
}

// Takes the node over whenever it returns true; false means only that the node was null.
bool btkEvHandler::Deliver(btkNtfNode* node) {
    if (node == nullptr) {
        return false;
    }
    auto* record = static_cast<EvQueueEventT*>(record_);
    if ((record->options & btkEv::kDirectDeliver) != 0 && record->pump != nullptr &&
        record->pump->ThreadId() == btk_thread_id()) {
        // On the thread of its pump, a record that allows it takes the node at once.
        record->DeliverNode(node, false);
        return true;
    }
    record->signalQueue.PushNode(node);
    return true;
}

bool btkEvHandler::Post(btkNtfNode* node, uintptr_t code, intptr_t value, void* userData,
                        btkNtfReleaseFn releaseCb, uint32_t bits, void* target) {
    if (node == nullptr) {
        node = btkNtfMakeNode(code, value, target, userData, releaseCb, bits);
        if (node == nullptr) {
            return false;
        }
    } else {
        // A node supplied by the caller is filled afresh, with a count of one and only the maker
        // bits of the flags accepted.
        node->code = code;
        node->value = value;
        node->userData = userData;
        node->releaseCb = releaseCb;
        node->target = target;
        // -1 stands for no handler data; PeekNextMatching then reports the record's user data
        // instead.
        node->handlerData = -1;
        node->owner = node;
        node->flags.store((bits & btkNtf::kMakerBits) | 1, std::memory_order_relaxed);
    }
    return Deliver(node);
}

// Returns 35 for a reversed range or a null function and 112 without memory. On failure
// userDataFree is not called, so the user data stays with the caller. Ranges may overlap or
// repeat: entries are appended, and Serve uses the first that fits, so the oldest wins.
int32_t btkEvHandler::AddSubscription(uint64_t low, uint64_t high, void* target, btkEvHandlerFn function,
                                      void* userData, btkEvSubFree userDataFree) {
    if (high < low || function == nullptr) {
        return 35;
    }
    SubscriptionList* list = subscriptions_.load(std::memory_order_acquire);
    if (list == nullptr) {
        std::lock_guard<std::mutex> held(record_->lock);
        // Looked at again under the lock, as two threads may both have seen null and only one may
        // make the list.
        list = subscriptions_.load(std::memory_order_acquire);
        if (list == nullptr) {
            list = new (std::nothrow) SubscriptionList;
            if (list == nullptr) {
                return 112;
            }
            // The release store pairs with the acquire loads elsewhere, so a thread that sees the
            // pointer sees a complete list.
            subscriptions_.store(list, std::memory_order_release);
        }
    }
    auto* entry =
        new (std::nothrow) Subscription{nullptr, low, high, target, function, userData, userDataFree};
    if (entry == nullptr) {
        return 112;
    }
    std::lock_guard<std::mutex> held(list->guard);
    if (list->last != nullptr) {
        list->last->next = entry;
    } else {
        list->first = entry;
    }
    list->last = entry;
    return 0;
}

// Range and target must equal those of the subscription exactly; a range that merely covers it
// gives 43. Of several equal entries, one call removes the oldest.
int32_t btkEvHandler::RemoveSubscription(uint64_t low, uint64_t high, void* target) {
    if (high < low) {
        return 35;
    }
    SubscriptionList* list = subscriptions_.load(std::memory_order_acquire);
    if (list == nullptr) {
        return 43;
    }
    Subscription* found = nullptr;
    {
        std::lock_guard<std::mutex> held(list->guard);
        Subscription* before = nullptr;
        for (Subscription* entry = list->first; entry != nullptr; before = entry, entry = entry->next) {
            if (entry->low == low && entry->high == high && entry->target == target) {
                found = entry;
                (before != nullptr ? before->next : list->first) = entry->next;
                if (list->last == entry) {
                    // When the only entry goes, before is null and so is last, which
                    // AddSubscription reads as an empty list.
                    list->last = before;
                }
                break;
            }
        }
    }
    if (found == nullptr) {
        return 43;
    }
    // Runs after the guard is released, so the callback may itself add or remove subscriptions.
    if (found->userDataFree != nullptr) {
        found->userDataFree(found->userData, found->target);
    }
    delete found;
    return 0;
}

// Calls the first subscription that fits and returns true, or returns false so that the caller can
// try the general function.
bool btkEvHandler::Serve(btkNtfNode* node, int32_t flags, void* userData) {
    SubscriptionList* list = subscriptions_.load(std::memory_order_acquire);
    if (list == nullptr) {
        return false;
    }
    const uint32_t bits = node->flags.load(std::memory_order_relaxed);
    // A node that matches by code alone is looked up as if its value were 0, so a range has to
    // include the key of (code, 0) to receive it.
    const uint64_t key = KeyOf(node->code, (bits & btkNtf::kMatchCodeOnly) != 0 ? 0 : node->value);
    std::unique_lock<std::mutex> held(list->guard);
    for (Subscription* entry = list->first; entry != nullptr; entry = entry->next) {
        // A null target in the entry fits any node, and both ends of the range belong to it.
        if ((entry->target != nullptr && entry->target != node->target) || key < entry->low ||
            key > entry->high) {
            continue;
        }
        // All that the call needs is copied before the unlock, because the entry may be removed
        // and deleted while the function runs.
        DispatchFrame frame{nullptr, this, true, entry->low, entry->high, entry->target, entry->userData};
        const btkEvHandlerFn function = entry->function;
        void* entry_data = entry->userData;
        held.unlock();
        FrameScope scope(frame);
        function(this, flags, node->code, node->value, node->userData, node->target, entry_data);
        return true;
    }
    (void)userData;
    return false;
}

// The callback of each queue handler's record. It returns false when the node was not consumed by
// any function here, or whatever a function node's own function returns.
bool btkEvHandler::DeliverToHandler(btkEvBaseHandler* base, int32_t flags, void* raw, void* userData) {
    auto* handler = static_cast<btkEvHandler*>(base);
    auto* node = static_cast<btkNtfNode*>(raw);
    const uint32_t bits = node != nullptr ? node->flags.load(std::memory_order_relaxed) : 0;
    // Subscriptions are tried only for a real delivery of a node that has a target. Function nodes
    // skip them, as their code is an address and not a key.
    if (node != nullptr && node->target != nullptr && (flags & btkEv::kDelivery) != 0 &&
        (bits & btkNtf::kFunctionNode) == 0 && handler->Serve(node, flags, userData)) {
        return true;
    }
    // No bounds and no target: while the general function runs, matchesFrame accepts every node.
    DispatchFrame frame{nullptr, handler, false, 0, 0, nullptr, nullptr};
    FrameScope scope(frame);
    if (node == nullptr) {
        // A run without a node is reported with -1 for both code and value.
        handler->OnHandlerEvent(flags, static_cast<uintptr_t>(-1), -1, nullptr, nullptr, userData);
        return true;
    }
    if ((bits & btkNtf::kFunctionNode) != 0) {
        if (node->code == 0 && node->value == 0) {
            return false;
        }
        using NodeFn = bool (*)(btkEvHandler*, void*, void*, void*);
        return reinterpret_cast<NodeFn>(node->code)(handler, node->userData, node->target, userData);
    }
    // Reached only when no subscription took the node; a target-only node is not offered to the
    // general function.
    if (node->target != nullptr && (bits & btkNtf::kTargetOnly) != 0) {
        return false;
    }
    handler->OnHandlerEvent(flags, node->code, node->value, node->userData, node->target, userData);
    return true;
}

// The caller has already checked that this thread has a frame and that it belongs to this handler.
// The key is formed as in Serve, so a node fits exactly when its key lies in the range being
// served.
bool btkEvHandler::matchesFrame(const btkNtfNode* node) const {
    const DispatchFrame* frame = top_frame;
    if (frame->target != nullptr && node->target != frame->target) {
        return false;
    }
    if (!frame->hasBounds) {
        return true;
    }
    const uint32_t bits = node->flags.load(std::memory_order_relaxed);
    const uint64_t key = KeyOf(node->code, (bits & btkNtf::kMatchCodeOnly) != 0 ? 0 : node->value);
    return key >= frame->low && key <= frame->high;
}

// Lets a running callback consume the following node when it falls in the same range and target,
// so that a series can be handled in one call. Only the next node is considered; later ones are
// not searched.
bool btkEvHandler::TakeNextMatching(bool clearUserData) {
    if (top_frame == nullptr || top_frame->handler != this) {
        return false;
    }
    auto* record = static_cast<EvQueueEventT*>(record_);
    btkNtfNode* node = nullptr;
    if (!record->NextNode(&node)) {
        return false;
    }
    const uint32_t bits = node->flags.load(std::memory_order_relaxed);
    if ((bits & btkNtf::kFunctionNode) != 0) {
        btkNtfReleaseNode(node);
        return false;
    }
    // A marker stands for another object's queue: it stays for the record's own run.
    if ((bits & btkNtf::kMarkerNode) != 0 || !matchesFrame(node)) {
        // Already taken out of the queue by NextNode, so it has to be given back or it would be
        // lost.
        record->PushBack(node);
        return false;
    }
    if (clearUserData && (bits & btkNtf::kClearOnConsume) != 0) {
        // Cleared before the release, so the node no longer carries the pointer and a caller that
        // got it from PeekNextMatching keeps it.
        node->userData = nullptr;
    }
    btkNtfReleaseNode(node);
    return true;
}

// Leaves the node in the queue and writes the outputs only when it returns true.
bool btkEvHandler::PeekNextMatching(uintptr_t* code, intptr_t* value, void** userData, void** target,
                                    void** handlerData) {
    if (top_frame == nullptr || top_frame->handler != this) {
        return false;
    }
    btkNtfNode* node = nullptr;
    if (!static_cast<EvQueueEventT*>(record_)->PeekNode(&node)) {
        return false;
    }
    const uint32_t bits = node->flags.load(std::memory_order_relaxed);
    if ((bits & (btkNtf::kFunctionNode | btkNtf::kMarkerNode)) != 0 || !matchesFrame(node)) {
        return false;
    }
    *code = node->code;
    *value = node->value;
    *userData = node->userData;
    *target = node->target;
    *handlerData =
        node->handlerData != -1 ? reinterpret_cast<void*>(node->handlerData) : record_->userData.load();
    return true;
}

// The caller's pointer must be null on entry, so a handler already held there is not overwritten
// and lost.
bool CreateEvent(btkEvBaseEvent** out, int32_t id, btkEvEventFn function, void* userData,
                 EvUserDataFree userDataFree, uint32_t options, int32_t mode) {
    if (out == nullptr || *out != nullptr) {
        return false;
    }
    auto* event = new btkEvBaseEvent;
    if (event == nullptr) {
        return false;
    }
    event->function_ = function;
    // Built in the room behind the event, within the same block. Masking the options to 16 bits
    // keeps them clear of the mode bits.
    event->record_ = new (record_room(event)) EvEventT(event, id, &plain_callback, userData, userDataFree,
                                                       creation_flags(options & 0xFFFF, mode) | kInBlock);
    *out = event;
    return true;
}

// The timer is created but not armed; ArmHandler or StartHandler has to follow.
bool CreateTimer(btkEvTimer** out, const btkTimeVal* period, btkEvTimerFn function, void* userData,
                 EvUserDataFree userDataFree, int32_t mode) {
    if (out == nullptr || *out != nullptr) {
        return false;
    }
    auto* timer = new btkEvTimer;
    if (timer == nullptr) {
        return false;
    }
    timer->function_ = function;
    const int64_t units = period != nullptr ? btk_ev_units(period->seconds, period->microseconds) : 0;
    // A null or zero period gives a timer that fires once, any other one that repeats.
    const uint32_t options = units != 0 ? (btkEv::kTimer | btkEv::kRepeating) : btkEv::kTimer;
    timer->record_ = new (record_room(timer)) EvEventT(timer, -1, &plain_callback, userData, userDataFree,
                                                       creation_flags(options, mode) | kInBlock);
    timer->record_->period = units;
    *out = timer;
    return true;
}

bool CreateHandler(btkEvHandler** out, btkEvHandlerFn function, void* userData, EvUserDataFree userDataFree,
                   uint32_t options, int32_t mode) {
    if (out == nullptr || *out != nullptr) {
        return false;
    }
    constexpr uint32_t kKept = 0x80 | 0x100 | 0x200 | 0x400 | 0xF000;
    // Other option bits are dropped silently: 0x0FFF & 0xF780 leaves 0x0780.
    options &= kKept;
    if (mode == btkEv::kPumpBound) {
        options &= ~static_cast<uint32_t>(btkEv::kPassive);
    }
    // Added after the mask, so it is set whatever the caller passed.
    options |= btkEv::kQueueHandler;
    auto* handler = new btkEvHandler;
    if (handler == nullptr) {
        return false;
    }
    handler->function_ = function;
    if (!btkEvHandler::AttachQueueRecord(handler, options, mode, userData, userDataFree)) {
        // The handler has already been released by AttachQueueRecord and must not be touched; the
        // caller's pointer stays null.
        return false;
    }
    *out = handler;
    return true;
}

bool btkEvHandler::AttachQueueRecord(btkEvHandler* handler, uint32_t options, int32_t mode, void* userData,
                                     EvUserDataFree userDataFree) {
    // The record has to be in place before Activate or Release, which work on a complete handler.
    handler->record_ = EvQueueEventT::PlaceQueueRecord(mode, handler, record_room(handler),
                                                       creation_flags(options, mode) | kInBlock,
                                                       &btkEvHandler::DeliverToHandler, userData, userDataFree);
    // Only threaded handlers are activated here. If that fails, the reference from creation is
    // given up, so the caller has nothing to clean up.
    if (mode == btkEv::kThreaded && !handler->Activate()) {
        handler->Release();
        return false;
    }
    return true;
}
