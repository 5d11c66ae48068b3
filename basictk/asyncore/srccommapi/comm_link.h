// Comm links and their instantiators: what message channels and connections share (a link made
// active, announcing input and finished output), what acceptors and connectors share (a start, links
// announced as pending and taken one by one), and the connection, acceptor and connector bases.
#pragma once

#include "basictk/asyncore/srcaevents/ev_object.h"
#include "basictk/asyncore/srccommapi/comm_transport.h"

#include <atomic>
#include <cstdint>
#include <deque>

class btkIStream;
class btkOStream;

namespace btkComm {
constexpr int32_t kLinkPending = 4160;
constexpr int32_t kInputPending = 4161;
constexpr int32_t kOutputCompleted = 4162;
constexpr int32_t kNotConnected = 292;
constexpr int32_t kEnding = 45;
constexpr int32_t kAlreadyStarted = 162;
constexpr int32_t kNoEndpoint = 33;
} // namespace btkComm

class btkCommLinkImpl : public virtual btkEvObject {
public:
    // A link is made active: WAITING rather than NOT_STARTED.
    btkCommLinkImpl();

    // Signals 4161 (dispatched inline when argument is set and the link allows it) and 4162.
    virtual void NotifyInput(void* userData, intptr_t argument);
    virtual void NotifyOutputDone(void* userData);
    virtual void OnInputPending(void* userData, intptr_t argument) = 0;
    virtual void OnOutputCompleted(void* userData) = 0;

    // Not started or finished: 292.
    int32_t GetStatus() override;
    const char* GetEventName(int32_t code) override;
    bool OnSignal(intptr_t value, void* userData, void* handlerData) override;
    // After an input signal the link arms its input again while it is active.
    void OnSignalDone(intptr_t value) override;
};

class btkConnectionImpl : public btkCommLinkImpl {
public:
    class EventSink : public virtual btkRefCountable {
    public:
        virtual void OnConnectionInputOpened(btkConnectionImpl*, btkIStream*) {}
        virtual void OnConnectionInputPending(btkConnectionImpl*, intptr_t) {}
        virtual void OnConnectionOutputCompleted(btkConnectionImpl*, void*) {}
        virtual void OnConnectionEnd(btkConnectionImpl*) {}
        virtual void OnConnectionError(btkConnectionImpl*) {}
        virtual void OnConnectionFinished(btkConnectionImpl*) {}
    };

    bool SetSink(EventSink* sink, int32_t mode, btkEvHandler** handlerInOut);
    EventSink* GetSink() const { return sink_; }
    int32_t OpenOutput(btkOStream** out, bool sideband, const char* name, btkString* outId, bool notify,
                       void* userValue);
    // With sideband and an id slot, object's bytes travel through a sideband stream whose identifier
    // lands in outId; a and b are the concrete connection's (the socket connection's notify flag and
    // user value).
    int32_t Send(btkIStream* object, int64_t length, bool sideband, const char* name, btkString* outId,
                 intptr_t a, intptr_t b);
    // Announces to the sink the first input opened after the countdown reached 0.
    int32_t OpenInput(btkIStream** out, const char* name, const char* id);
    int32_t ResetInputCountdown();
    int32_t SetInputCountdown(int32_t count);

    virtual int32_t DoOpenOutput(btkOStream** out, bool sideband, const char* name, btkString* outId,
                                 bool notify, void* userValue) = 0;
    virtual int32_t DoSend(btkIStream* object, int64_t length, bool sideband, const char* name,
                           btkString* outId, intptr_t a, intptr_t b) = 0;
    virtual int32_t DoOpenInput(btkIStream** out, const char* name, const char* id) = 0;
    virtual int32_t OnInputCountdownReached() { return 0; }
    // Bytes of in-band input that a read gets without waiting.
    virtual int64_t InputBuffered() { return 0; }

    void OnInputPending(void* userData, intptr_t argument) override;
    void OnOutputCompleted(void* userData) override;
    // The "Connection" logger.
    const void* GetClassInfo() override;
    void OnEnd(void*) override;
    void OnError(void*) override;
    void OnFinish(void*) override;
    void OnExpire(void*) override {}

private:
    btkRefCountable* sinkSlot_ = nullptr;
    // Read by the dispatching threads without the object lock.
    std::atomic<EventSink*> sink_{nullptr};
    int32_t inputCountdown_ = 0;
};

class btkCLInstantiatorImpl : public virtual btkEvObject {
public:
    btkCLInstantiatorImpl();

    void NotifyPending();
    // With the object lock held.
    void NotifyPendingUnlocked();
    virtual bool MayAccept() { return true; }
    virtual void OnPending(intptr_t) {}
    virtual int32_t DoStart(intptr_t a, intptr_t b) = 0;
    // Moves the oldest pending link to out; the status of an empty store is the subclass's.
    virtual int32_t PopPending(btkCommLinkImpl** out) = 0;

    // 162 when running already, 1 in any state but not started; otherwise DoStart's status, and on
    // success the instantiator waits with its pending operation begun.
    int32_t Start(intptr_t a, intptr_t b);
    // The oldest pending link with its handler made: into handlerOut when given, else released (the
    // link keeps its own reference).
    int32_t TakePending(btkCommLinkImpl** out, btkEvBaseHandler** handlerOut);

    const char* GetEventName(int32_t code) override;
    bool OnSignal(intptr_t value, void* userData, void* handlerData) override;
};

// What acceptors and connectors have in common: each makes the connections it hands out.
class btkConnectionInstantiatorImpl : public btkCLInstantiatorImpl {
public:
    // A new connection of the concrete kind, taking what the instantiator has ready for it.
    virtual int32_t MakeConnection(btkConnectionImpl** out) = 0;
};

class btkConnectorImpl : public btkConnectionInstantiatorImpl {
public:
    class EventSink : public virtual btkRefCountable {
    public:
        virtual void OnConnected(btkConnectorImpl*) {}
        virtual void OnConnectorExpired(btkConnectorImpl*) {}
        virtual void OnConnectorError(btkConnectorImpl*) {}
        virtual void OnConnectorFinished(btkConnectorImpl*) {}
    };

    bool SetSink(EventSink* sink, int32_t mode, btkEvHandler** handlerInOut);
    // A connector completes after its one connection.
    void OnPending(intptr_t argument) override;
    const char* GetEventName(int32_t code) override;
    // The "Connector" logger.
    const void* GetClassInfo() override;
    void OnFinish(void*) override;
    void OnExpire(void*) override;
    void OnError(void*) override;

private:
    btkRefCountable* sinkSlot_ = nullptr;
    // Read by the dispatching threads without the object lock.
    std::atomic<EventSink*> sink_{nullptr};
};

class btkAcceptorImpl : public btkConnectionInstantiatorImpl {
public:
    class EventSink : public virtual btkRefCountable {
    public:
        // False leaves an incoming connection waiting at the listening socket.
        virtual bool OnMayAccept(btkAcceptorImpl*) { return true; }
        virtual void OnConnectionPending(btkAcceptorImpl*) {}
        virtual void OnAcceptorExpired(btkAcceptorImpl*) {}
        virtual void OnAcceptorError(btkAcceptorImpl*) {}
        virtual void OnAcceptorFinished(btkAcceptorImpl*) {}
    };

    ~btkAcceptorImpl() override;

    bool SetSink(EventSink* sink, int32_t mode, btkEvHandler** handlerInOut);
    // A copy of the local endpoint: 35 for a null or filled out, 33 without an endpoint.
    int32_t GetEndpoint(btkCommEndpoint** out);
    // Takes over the caller's reference; the previous endpoint is released.
    void SetEndpoint(btkCommEndpoint* endpoint);
    // With the object lock held; takes over the caller's reference.
    void AddPending(btkCommLinkImpl* link);
    int32_t PendingCount() const { return static_cast<int32_t>(pending_.size()); }

    bool MayAccept() override;
    void OnPending(intptr_t argument) override;
    int32_t PopPending(btkCommLinkImpl** out) override;
    const char* GetEventName(int32_t code) override;
    // The "Acceptor" logger.
    const void* GetClassInfo() override;
    void OnFinish(void*) override;
    void OnExpire(void*) override;
    void OnError(void*) override;

private:
    btkRefCountable* sinkSlot_ = nullptr;
    // Read by the dispatching threads without the object lock.
    std::atomic<EventSink*> sink_{nullptr};
    std::deque<btkCommLinkImpl*> pending_;
    btkCommEndpoint* endpoint_ = nullptr;
};

// A transport's creation of acceptors and connectors around the objects its subclass makes: the new
// object's event handler is made at once, and a failure leaves nothing behind.
class btkTransportImplBase : public btkCommTransport {
public:
    // The COMMAPI log areas are set up with the first transport.
    btkTransportImplBase();

    // 35 without out, or without both context and handler slot; what out and the slot held is
    // released first.
    int32_t CreateAcceptor(btkAcceptorImpl** out, const char* address, intptr_t context,
                           btkEvBaseHandler** handlerOut);
    // As CreateAcceptor; a null address is refused too.
    int32_t CreateConnector(btkConnectorImpl** out, const char* address, intptr_t context,
                            btkEvBaseHandler** handlerOut);

    virtual int32_t DoCreateAcceptor(btkAcceptorImpl** out, const char* address, intptr_t context) = 0;
    virtual int32_t DoCreateConnector(btkConnectorImpl** out, const char* address, intptr_t context) = 0;
};
