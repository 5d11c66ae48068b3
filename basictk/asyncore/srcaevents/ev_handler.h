// Event handlers: plain events, timers and queue handlers. Each owns one event record that decides
// where and when it runs, and a function that the record's runs call.
#pragma once

#include "basictk/asyncore/srcaevents/ev_record.h"
#include "basictk/baselib/timeval.h"
#include "basictk/rtlcore/srcwrappers/notify.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

class btkEvBaseEvent;
class btkEvTimer;
class btkEvHandler;

using btkEvEventFn = void (*)(btkEvBaseEvent* handler, int32_t flags, int32_t id, void* node, void* arg);
using btkEvTimerFn = void (*)(btkEvTimer* handler, int32_t flags, intptr_t zero, void* userData);
using btkEvHandlerFn = void (*)(btkEvHandler* handler, int32_t flags, uintptr_t code, intptr_t value,
                                void* nodeUserData, void* target, void* userData);
using btkEvSubFree = void (*)(void* userData, void* target);

namespace btkEvDetail {
// What a thread is delivering right now, innermost first; a frame without a handler stands for an
// inline dispatch.
struct DispatchFrame {
    DispatchFrame* previous;
    btkEvHandler* handler;
    bool hasBounds;
    uint64_t low;
    uint64_t high;
    void* target;
    void* userData;
};
} // namespace btkEvDetail

class btkEvBaseHandler : public virtual btkRefCountable {
public:
    ~btkEvBaseHandler() override;
    // Every handler, of any class derived from this one, lives in one block with room for its
    // record after it (AllocHandlerWithRecord); null when there is no memory.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);

    EvEventT* Record() const { return record_; }
    virtual void* GetUserData();
    virtual bool OnRearmed(bool flag);
    virtual bool OnDispatchDone();
    virtual bool Activate();

    // time null: due at once; zero seconds and microseconds: the period from now.
    bool ArmHandler(const btkTimeVal* time, bool absolute);
    bool StartHandler();
    // Withdraws a requested dispatch; with wait, waits for a run in progress on another thread.
    void Stop(bool wait);
    int32_t GetDispatchMode() const { return record_->DispatchMode(); }

protected:
    btkEvBaseHandler() = default;
    EvEventT* record_ = nullptr;
};

class btkEvBaseEvent : public btkEvBaseHandler {
public:
    virtual void OnEvent(int32_t flags, int32_t id, void* node, void* arg);

private:
    friend bool CreateEvent(btkEvBaseEvent**, int32_t, btkEvEventFn, void*, EvUserDataFree, uint32_t,
                            int32_t);
    btkEvEventFn function_ = nullptr;
};

class btkEvTimer : public btkEvBaseHandler {
public:
    virtual void OnTimer(int32_t flags, intptr_t zero, void* userData);

private:
    friend bool CreateTimer(btkEvTimer**, const btkTimeVal*, btkEvTimerFn, void*, EvUserDataFree, int32_t);
    btkEvTimerFn function_ = nullptr;
};

class btkEvHandler : public btkEvBaseHandler {
public:
    ~btkEvHandler() override;

    // The user data of the subscription being served on this thread, else the record's.
    void* GetUserData() override;
    // Hands a node to the record: at once on a bound waiter's thread, else into the queue. False for null.
    virtual bool Deliver(btkNtfNode* node);
    // Makes a node when none is given (false when none can be had) and delivers it.
    virtual bool Post(btkNtfNode* node, uintptr_t code, intptr_t value, void* userData,
                      btkNtfReleaseFn releaseCb, uint32_t bits, void* target);
    virtual void OnHandlerEvent(int32_t flags, uintptr_t code, intptr_t value, void* nodeUserData,
                                void* target, void* userData);

    // 35 for high < low or no function, 112 without memory, else 0.
    int32_t AddSubscription(uint64_t low, uint64_t high, void* target, btkEvHandlerFn function,
                            void* userData, btkEvSubFree userDataFree);
    // 0, 35 for high < low, 43 when no entry has exactly these bounds and target.
    int32_t RemoveSubscription(uint64_t low, uint64_t high, void* target);
    // The next queued node when it belongs to the subscription served now: consumed and true.
    bool TakeNextMatching(bool clearUserData);
    // The same test without taking the node; on a match its code, value, user data, target and handler
    // data (the record's user data when the node has none) are returned.
    bool PeekNextMatching(uintptr_t* code, intptr_t* value, void** userData, void** target,
                          void** handlerData);

    // The record's callback.
    static bool DeliverToHandler(btkEvBaseHandler* handler, int32_t flags, void* node, void* userData);
    static uint64_t KeyOf(uintptr_t code, intptr_t value) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(value)) << 32) | static_cast<uint32_t>(code);
    }

protected:
    // Gives the handler its queue record; false when none could be made, or a threaded handler's
    // Activate refused.
    static bool AttachQueueRecord(btkEvHandler* handler, uint32_t options, int32_t mode, void* userData,
                                  EvUserDataFree userDataFree);

private:
    friend bool CreateHandler(btkEvHandler**, btkEvHandlerFn, void*, EvUserDataFree, uint32_t, int32_t);
    struct Subscription {
        Subscription* next;
        uint64_t low;
        uint64_t high;
        void* target;
        btkEvHandlerFn function;
        void* userData;
        btkEvSubFree userDataFree;
    };
    struct SubscriptionList {
        std::mutex guard;
        Subscription* first = nullptr;
        Subscription* last = nullptr;
    };
    bool Serve(btkNtfNode* node, int32_t flags, void* userData);
    bool matchesFrame(const btkNtfNode* node) const;

    btkEvHandlerFn function_ = nullptr;
    std::atomic<SubscriptionList*> subscriptions_{nullptr};
};

// A block from the system allocator for a handler of handlerSize bytes followed by room for its queue
// record; null when there is no memory. Freed by the handler's deletion.
void* AllocHandlerWithRecord(size_t handlerSize);

// Each returns false and does nothing when out is null or already holds a handler; the new handler comes
// with one reference. mode: 0 pump-bound, 1 threaded.
bool CreateEvent(btkEvBaseEvent** out, int32_t id, btkEvEventFn function, void* userData,
                 EvUserDataFree userDataFree, uint32_t options, int32_t mode);
// A period of zero (or none) makes a one-shot timer.
bool CreateTimer(btkEvTimer** out, const btkTimeVal* period, btkEvTimerFn function, void* userData,
                 EvUserDataFree userDataFree, int32_t mode);
bool CreateHandler(btkEvHandler** out, btkEvHandlerFn function, void* userData, EvUserDataFree userDataFree,
                   uint32_t options, int32_t mode);

// Holds a frame without a handler on the calling thread's chain for its lifetime: an inline dispatch.
class btkEvInlineFrame {
public:
    btkEvInlineFrame();
    ~btkEvInlineFrame();
    btkEvInlineFrame(const btkEvInlineFrame&) = delete;
    btkEvInlineFrame& operator=(const btkEvInlineFrame&) = delete;

private:
    btkEvDetail::DispatchFrame frame_;
};

// True when the calling thread dispatches, right now, an inline dispatch or the record that drains
// sideQueue: then a notification for that queue may be handled at once instead of queued.
bool btkEvDispatchingQueueNow(const btkNtfSideQueue* sideQueue);

// The message with which a handler released while it still has a dispatch requested or queued is reported.
const char* btkEvOverReleaseMessage();
