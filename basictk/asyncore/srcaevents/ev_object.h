// Event objects: the base of every active object of the framework. Requests (finish, expire, error,
// end, signal) become notifications in the object's side queue, handled in order on the thread that
// dispatches its event handler, where they call the subclass's hooks and then the after-steps.
#pragma once

#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/rtlcore/srcwrappers/notify.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

class btkNtfSideQueue;
class btkEvObject;
class btkEvPump;

namespace btkEvObj {
// Request and state bits of the flags word.
constexpr uint32_t kNotStarted = 0x01;
constexpr uint32_t kFinished = 0x02;
constexpr uint32_t kError = 0x04;
constexpr uint32_t kExpired = 0x08;
constexpr uint32_t kEnding = 0x10;
constexpr uint32_t kWaiting = 0x20;
constexpr uint32_t kSignaled = 0x40;
// A request of any kind, and one that ends the object otherwise than by its end.
constexpr uint32_t kFaultRequestBits = kNotStarted | kFinished | kError | kExpired;
constexpr uint32_t kAnyRequestBits = kFaultRequestBits | kEnding;
// Notification codes.
constexpr uintptr_t kSignal = 220;
constexpr uintptr_t kExpire = 221;
constexpr uintptr_t kErrorCode = 222;
constexpr uintptr_t kEnd = 223;
constexpr uintptr_t kFinish = 224;
// Status codes.
constexpr int32_t kOk = 0;
constexpr int32_t kFailed = 1;
constexpr int32_t kNotActive = 33;
constexpr int32_t kInvalidArg = 35;
constexpr int32_t kNotFound = 43;
constexpr int32_t kTimedOut = 131;
constexpr int32_t kCancelled = 160;
constexpr int32_t kPending = 162;
} // namespace btkEvObj

class btkEvObject : public virtual btkRefCountable {
public:
    // A queue handler whose deliveries go to the event object it serves, its user object.
    class EventProxyBase : public btkEvHandler {
    public:
        // Calls the user object's OnProxyEvent with the flags, code, value, node user data and target.
        void OnHandlerEvent(int32_t flags, uintptr_t code, intptr_t value, void* nodeUserData, void* target,
                            void* userData) override;
        // Holds a reference on object (null clears); the previous user object is let go.
        void SetUserObject(btkEvObject* object);
        // A pump-bound proxy without a pump is bound to pump (the default pump when null), which is
        // also its waiter binding; false when it has a pump already, is threaded, or none is given.
        bool BindToPump(btkEvPump* pump);
        // The waiter binding of a pump-bound proxy with a pump, else null.
        btkEvPump* GetPumpBinding();

    private:
        friend EventProxyBase* NewProxyHandler(btkEvObject* userObject, int32_t mode);
    };

    // dispatchMode: the mode of the handlers the object makes (0 pump-bound, 1 threaded).
    explicit btkEvObject(intptr_t dispatchMode);
    ~btkEvObject() override;

    virtual int32_t Close();
    // End without waiting, from outside the object: takes its lock, and a reference while it may
    // finish at once.
    int32_t EndLocked();
    // The handler that runs the object (a queue handler, a timer, an event).
    virtual bool MakeEventHandler(btkEvBaseHandler** out) = 0;
    virtual intptr_t GetContextWord() = 0;
    virtual void OnFinished() {}
    // An abandoned object lets go of what holds it in turn (a proxy whose user object it is).
    virtual void OnAbandoned() {}
    virtual int32_t GetStatus();
    virtual const char* GetTypeName() { return "type-non-specified"; }
    virtual const char* GetEventName(int32_t) { return "event-non-specified"; }
    virtual const char* GetWaitStateName(int32_t state);
    virtual bool CanDispatchInline() { return false; }

    // With the object lock held.
    virtual void RequestFinish();
    virtual void RequestExpire();
    virtual void RequestError();
    virtual void RequestEnd();
    // The flags word when a blocking state refused the signal; otherwise 0.
    virtual uint32_t Signal(intptr_t value, void* userData, btkNtfReleaseFn releaseCb, bool allowInline);

    virtual bool AcceptFinish() { return true; }
    virtual bool AcceptExpire() { return true; }
    virtual bool AcceptError() { return true; }
    virtual bool AcceptEnd() { return true; }
    virtual bool AcceptSignal(intptr_t, void*) { return true; }
    virtual void PostFinish(bool inlineOk);
    virtual void PostExpire(bool inlineOk);
    virtual void PostError(bool inlineOk);
    virtual void PostEnd(bool inlineOk);
    virtual void PostSignal(intptr_t value, void* userData, btkNtfReleaseFn releaseCb, bool allowInline);

    // On the dispatching thread, without the lock.
    virtual void HandleFinish(void* handlerData);
    virtual void HandleExpire(void* handlerData);
    virtual void HandleError(void* handlerData);
    virtual void HandleEnd(void* handlerData);
    virtual bool HandleSignal(intptr_t value, void* userData, void* handlerData);

    // With the lock held.
    virtual void AfterFinish();
    virtual void AfterExpire();
    virtual void AfterError();
    virtual void AfterEnd();
    virtual void AfterSignal(intptr_t value);
    virtual void OnSignalDone(intptr_t) {}
    virtual void OnNotify(int32_t) {}
    virtual void Complete();
    virtual void OnProxyEvent(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {}
    virtual int32_t End(bool sync);
    virtual int32_t Proceed(bool sync);

    // Hooks, called without the lock.
    virtual void OnFinish(void* handlerData) = 0;
    virtual void OnExpire(void* handlerData) = 0;
    virtual void OnError(void* handlerData) = 0;
    virtual void OnEnd(void*) {}
    virtual bool OnSignal(intptr_t value, void* userData, void* handlerData) = 0;

    virtual bool Subscribe(btkEvHandler* handler);
    virtual int32_t Unsubscribe(btkEvHandler* handler);
    virtual void OnPendingEnd() = 0;
    virtual void OnPendingBegin() = 0;
    // The work step: 0 done, 162 pending, 131 timed out, anything else failed.
    virtual int32_t Execute() = 0;
    virtual const void* GetClassInfo() { return nullptr; }

    // Gives up an object that its maker could not complete: the side queue's own reference goes, so
    // the object goes with its last reference although it never finished. The caller holds a reference.
    void Abandon();
    void RequestErrorLocked();
    void RequestExpireLocked();
    void BeginPending();
    void EndPending();
    // Installs (sink given) or removes (sink null) a subclass's sink together with the handler binding.
    // handlerInOut: a handler to bind, or an empty slot that receives the handler made here.
    bool SetEventSink(btkRefCountable** sinkSlot, btkRefCountable* sink, btkRefCountable* sinkOwner,
                      int32_t mode, btkEvHandler** handlerInOut);
    bool BindOwnHandler(int32_t mode, btkEvHandler** out);
    void UnbindHandler(int32_t keepMode, btkEvHandler** out);
    bool WaitForOtherDispatch();
    // -4 bogus, -3 not started, -2 finished, -1 error, 0 expired, 1 ending, 2 waiting, 3 signaled.
    int32_t GetWaitState() const;
    static int32_t WaitStateOf(uint32_t flags);

    std::mutex& Lock() { return lock_; }
    uint32_t Flags() const { return flags_; }
    uint32_t PostedBits() const { return postedBits_; }
    int32_t SignalCount() const { return signalCount_; }
    int32_t PendingCount() const { return pendingCount_; }
    btkEvHandler* Handler() const { return handler_; }
    intptr_t DispatchMode() const { return dispatchMode_; }

    // The callback of the object's own handler and of its subscriptions.
    static void Dispatch(btkEvHandler* handler, int32_t flags, uintptr_t code, intptr_t value,
                         void* nodeUserData, void* target, void* userData);

protected:
    uint32_t flags_ = btkEvObj::kNotStarted;

private:
    void post(uintptr_t code, uint32_t bit, bool candidate, void (btkEvObject::*hook)(void*),
              void (btkEvObject::*after)());
    void requestFault(uint32_t bit, bool (btkEvObject::*accept)(), void (btkEvObject::*post)(bool));
    void runAtOnce(void (btkEvObject::*hook)(void*), void (btkEvObject::*after)());
    void afterLocked(void (btkEvObject::*after)());
    void dispatchSignalInline(intptr_t value, void* userData);
    void repostUnhandledRequest();

    intptr_t dispatchMode_;
    bool endPending_ = false;
    btkEvHandler* handler_ = nullptr;
    btkRefCountable* handlerSink_ = nullptr;
    std::mutex lock_;
    uint32_t postedBits_ = 0;
    int32_t signalCount_ = 0;
    int32_t dispatchDepth_ = 0;
    int32_t waiterCount_ = 0;
    int32_t bindMode_ = -1;
    int32_t pendingCount_ = 0;
    btkNtfSideQueue* sideQueue_ = nullptr;
    std::condition_variable_any waitCond_;
    int32_t dispatchThread_ = 0;
};

// A proxy for userObject (which it holds a reference on, when given), with one reference; null when it
// could not be made. mode: 0 pump-bound, 1 threaded.
btkEvObject::EventProxyBase* NewProxyHandler(btkEvObject* userObject, int32_t mode);
