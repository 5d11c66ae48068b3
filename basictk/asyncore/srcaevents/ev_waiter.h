// Waiters and the wait pump. A waiter lets a thread block until a queue handler's waiter is
// signalled (a pump-bound handler's waiter runs the handler's pump meanwhile); the pump keeps up to 64
// waitable descriptors per pump state (eventfds, timerfds, pidfds) and waits until some of them are ready.
#pragma once

#include "basictk/asyncore/srcaevents/ev_handler.h"

#include <condition_variable>
#include <cstdint>

// A signal's absolute value must equal this for a waiter to accept it: positive ends the wait with
// success, negative cancels it.
constexpr intptr_t kBtkEvWaitKey = 1;

class EvWaiter_BaseT {
public:
    explicit EvWaiter_BaseT(btkEvHandler* handler) : handler_(handler) {}
    virtual ~EvWaiter_BaseT() = default;
    EvWaiter_BaseT(const EvWaiter_BaseT&) = delete;
    EvWaiter_BaseT& operator=(const EvWaiter_BaseT&) = delete;

    // 0 with the value; 160 cancelled; 131 timed out (TimedWait).
    virtual int32_t Wait(intptr_t* value) = 0;
    // Negative milliseconds wait without limit.
    virtual int32_t TimedWait(int32_t milliseconds, intptr_t* value) = 0;
    virtual bool Signal(intptr_t value) = 0;

protected:
    btkEvHandler* handler_;
};

class btkEvWaiterAPI_Base {
public:
    // Null for a pump-bound handler without a pump, or when the waiter cannot be made.
    EvWaiter_BaseT* CreateWaiter(btkEvHandler* handler);
    int32_t WaitOn(EvWaiter_BaseT* waiter, intptr_t* value);
    int32_t TimedWaitOn(EvWaiter_BaseT* waiter, int32_t milliseconds, intptr_t* value);
    bool SignalWaiter(EvWaiter_BaseT* waiter, intptr_t value);
    void DestroyWaiter(EvWaiter_BaseT* waiter);
};
btkEvWaiterAPI_Base* btkEvWaiterAPI();

// A pump state's registered descriptor.
struct btkEvPumpItem {
    btkEvPumpItem* next;
    int handle;
    void* argument;
    int16_t index;
    uint16_t flags;
};
namespace btkPump {
constexpr uint16_t kWaitable = 0x4;
constexpr uint16_t kPersistent = 0x200;
constexpr int32_t kMaxHandles = 64;
constexpr int32_t kHandleSignalled = 4;
} // namespace btkPump

struct btkEvPumpResult {
    int handle;
    int32_t kind;
    void* argument;
};

class btkEvPumpAPI_Win32Wait;
struct btkEvPumpState;

// What the owner of a pump state tells its waits about the thread's messages (the dialog toolkit's
// window messages and the display connection they come through).
class btkEvMessageHooks {
public:
    virtual ~btkEvMessageHooks() = default;
    // True when the waits of the state are to watch messages too.
    virtual bool MessageMode() = 0;
    // The descriptor that becomes readable when input arrives for the thread (the wake mask of the
    // message wait), -1 when there is none.
    virtual int WakeDescriptor() = 0;
    virtual bool LoopRunning() = 0;
    // True when messages are queued for the thread or for its first visible window.
    virtual bool MessagesWaiting() = 0;
    // One step of the message loop, which may look at the state's descriptors (PollHandles) until
    // due; a result of 0 or less ends the wait.
    virtual int32_t RunStep(btkEvPumpAPI_Win32Wait* api, btkEvPumpState* state, int64_t due) = 0;
};

struct btkEvPumpState {
    btkEvMessageHooks* hooks = nullptr;
    int32_t count = 0;
    int handles[btkPump::kMaxHandles] = {};
    btkEvPumpItem* items[btkPump::kMaxHandles] = {};
    btkEvPumpItem* freeList = nullptr;
    btkEvPumpItem* parked = nullptr;
    // The result buffer of the wait in progress, which polls add to, and how much it holds.
    btkEvPumpResult* results = nullptr;
    int32_t resultMax = 0;
    int32_t resultCount = 0;
    // Input arrived for the thread during a wait and no message step has taken it yet.
    bool messagesPending = false;
    // The result of the last message step of a message-aware wait.
    int32_t lastStep = 0;
};

class btkEvPumpAPI_Win32Wait {
public:
    // hooks: the owner's message hooks, or null for waits on descriptors only.
    btkEvPumpState* CreatePumpState(btkEvMessageHooks* hooks = nullptr);
    void DestroyPumpState(btkEvPumpState* state);
    // 1 added; 0 when 64 are registered; -1 with status 35 (bad argument), 34 (not waitable) or 112.
    int32_t AddHandle(btkEvPumpState* state, int handle, uint16_t flags, void* argument, btkEvPumpItem** item,
                      int32_t* status);
    // Waits until at least one descriptor is readable or the time-out (-1 none) has passed; each ready
    // one is a result and leaves the state, persistent ones come back at the end. With hooks in
    // message mode the wait also watches the thread's input and runs message steps while messages
    // wait (the last step's result is kept in the state). 1, or -1 with status 35 or 166 (nothing to
    // wait for).
    int32_t WaitHandles(btkEvPumpState* state, btkEvPumpResult* results, int32_t maximum, int32_t* count,
                        int32_t milliseconds, int32_t* status);
    bool RemoveHandle(btkEvPumpState* state, btkEvPumpItem* item);
    // For a message step inside a wait: true when results are pending, when due (not -1) has passed
    // on the framework clock, or when a zero-time look found ready descriptors (added to the wait's
    // result buffer); false with no descriptors or none ready.
    bool PollHandles(btkEvPumpState* state, int64_t due);

private:
    // One look at the descriptors and, unless wakeFd is -1, at the wake descriptor (input tells that
    // it was ready): ready descriptors become results up to maximum and leave the state. 0 when
    // nothing was ready within the milliseconds, 1 when something was, -1 when the look failed.
    int32_t pollOnce(btkEvPumpState* state, int wakeFd, int32_t milliseconds, btkEvPumpResult* results,
                     int32_t maximum, int32_t* count, bool* input);
    // Waits for a descriptor while noting (in pending) input that arrives meanwhile: 1 a result, 0
    // the time-out, -1 a failure.
    int32_t messageAwareWait(btkEvPumpState* state, int32_t milliseconds, btkEvPumpResult* results,
                             int32_t maximum, int32_t* count, bool* pending);
    void messageWait(btkEvPumpState* state, btkEvPumpResult* results, int32_t maximum, int32_t* count,
                     int32_t milliseconds);
    void RemoveAt(btkEvPumpState* state, int32_t index);
    void Reregister(btkEvPumpState* state);
};
btkEvPumpAPI_Win32Wait* btkEvPumpAPI();
