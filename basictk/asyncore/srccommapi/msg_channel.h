// COMMAPI message channels and channel instantiators: what every channel of a message transport
// shares (its two peers, the queue of received envelopes, numbered sends, the recovery signals) and
// what its acceptors and connectors share (channels announced as pending and taken one by one).
#pragma once

#include "basictk/asyncore/srccommapi/comm_link.h"
#include "basictk/asyncore/srccommapi/msg_peer.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

class btkMsgEnvelopeImpl;
class btkMsgTransportImpl;
class btkMsgRecoveryPolicy;
class btkEvTimer;
struct btkTimeVal;

namespace btkMsg {
constexpr int32_t kIgnoredSignal = 4229;
constexpr int32_t kRecoveryStarted = 4231;
constexpr int32_t kRecoveryFailed = 4232;
constexpr int32_t kRecoveryCompleted = 4233;
constexpr int32_t kUnsupported = 34;
constexpr int32_t kNoPendingChannel = 292;
constexpr int32_t kNoRoute = 297;
constexpr int32_t kStreamClosed = 234;
constexpr int32_t kBadStreamState = 236;
} // namespace btkMsg

class btkMsgChannelImpl : public btkCommLinkImpl {
public:
    class EventSink : public virtual btkRefCountable {
    public:
        virtual void OnChannelInputPending(btkMsgChannelImpl*, intptr_t) {}
        virtual void OnChannelOutputCompleted(btkMsgChannelImpl*, void*) {}
        virtual void OnChannelEnd(btkMsgChannelImpl*) {}
        virtual void OnChannelError(btkMsgChannelImpl*) {}
        virtual void OnChannelFinished(btkMsgChannelImpl*) {}
        virtual void OnChannelRecoveryCompleted(btkMsgChannelImpl*) {}
        virtual void OnChannelRecoveryStarted(btkMsgChannelImpl*) {}
        virtual void OnChannelRecoveryFailed(btkMsgChannelImpl*) {}
    };

    // Holds a reference on each peer; the user data is copied.
    btkMsgChannelImpl(btkMsgPeer* local, btkMsgPeer* remote, const void* userData, uint32_t userDataSize);
    ~btkMsgChannelImpl() override;

    btkMsgTransportImpl* GetTransport();
    bool SetSink(EventSink* sink, int32_t mode, btkEvHandler** handlerInOut);
    btkMsgPeer* GetLocalPeer() const { return localPeer_; }
    btkMsgPeer* GetRemotePeer() const { return remotePeer_; }
    const void* GetUserData(uint32_t* size) const;
    void ClearUserData() { userData_.clear(); }
    // A new envelope from the local to the remote peer, numbered, with a copy of size bytes of body.
    int32_t NewMessage(btkMsgEnvelopeImpl** out, btkIStream* body, int32_t size);
    // 35 for null, 297 for another transport's envelope, the channel's status when it is not active.
    int32_t Send(btkMsgEnvelopeImpl* envelope, int32_t options);
    // The oldest received envelope; with none, the channel's status and out stays null.
    int32_t Receive(btkMsgEnvelopeImpl** out);
    virtual int32_t SetRecoveryPolicy(btkMsgRecoveryPolicy*) { return btkMsg::kUnsupported; }
    virtual int32_t BecomeDefaultRoute() { return btkMsg::kUnsupported; }
    virtual bool OnRecoveryStarted() { return true; }
    virtual bool OnRecoveryFailed() { return true; }
    virtual bool OnRecoveryCompleted() { return true; }
    // A new, empty envelope (with one reference), or null.
    btkMsgEnvelopeImpl* NewEnvelope();
    // With the object lock held. batch: the handler whose queued sends may go out with this one.
    virtual int32_t DoSend(btkMsgEnvelopeImpl* envelope, int32_t options, btkEvHandler* batch) = 0;
    void SignalRecoveryStarted() { signalRecovery(btkMsg::kRecoveryStarted); }
    void SignalRecoveryFailed() { signalRecovery(btkMsg::kRecoveryFailed); }
    void SignalRecoveryCompleted() { signalRecovery(btkMsg::kRecoveryCompleted); }
    // With the object lock held: takes a reference on envelope and signals 4161 with it as user data
    // and value as argument (NotifyInput); the sink is told the argument.
    void QueueInput(btkMsgEnvelopeImpl* envelope, intptr_t value);
    size_t QueuedInput() const { return input_.size(); }
    bool Recovering() const { return recovering_; }

    void OnInputPending(void* userData, intptr_t argument) override;
    void OnOutputCompleted(void* userData) override;
    const char* GetEventName(int32_t code) override;
    // The "MsgChannel" logger.
    const void* GetClassInfo() override;
    bool AcceptSignal(intptr_t value, void* userData) override;
    bool OnSignal(intptr_t value, void* userData, void* handlerData) override;
    void OnSignalDone(intptr_t value) override;
    void OnEnd(void*) override;
    void OnError(void*) override;
    void OnFinish(void*) override;
    void OnExpire(void*) override {}

protected:
    // Releases the old remote peer; takes a reference on the new one.
    void SetRemotePeer(btkMsgPeer* peer);
    // A close step's start: false when it has nothing more to do (closed twice, or faulted); else the
    // VCLOSE to the remote peer, kept as closeEnvelope_, is in *close, or null without memory.
    bool NextCloseEnvelope(btkMsgEnvelopeImpl** close);

    btkMsgEnvelopeImpl* closeEnvelope_ = nullptr;
    int32_t closeAttempts_ = 0;
    bool recovering_ = false;

private:
    void signalRecovery(int32_t code);

    std::deque<btkMsgEnvelopeImpl*> input_;
    btkMsgPeer* localPeer_ = nullptr;
    btkMsgPeer* remotePeer_ = nullptr;
    std::string userData_;
    btkRefCountable* sinkSlot_ = nullptr;
    std::atomic<EventSink*> sink_{nullptr};
    uint64_t receiveCount_ = 0;
    uint64_t sendCount_ = 0;
};

class btkChannelAcceptorImpl : public btkCLInstantiatorImpl {
public:
    class EventSink : public virtual btkRefCountable {
    public:
        virtual bool OnMayAccept(btkChannelAcceptorImpl*) { return true; }
        virtual void OnConnectionPending(btkChannelAcceptorImpl*) {}
        virtual void OnAcceptorExpired(btkChannelAcceptorImpl*) {}
        virtual void OnAcceptorError(btkChannelAcceptorImpl*) {}
        virtual void OnAcceptorFinished(btkChannelAcceptorImpl*) {}
        virtual void OnChannelRecovered(btkChannelAcceptorImpl*, intptr_t) {}
    };

    explicit btkChannelAcceptorImpl(btkMsgPeer* local);
    ~btkChannelAcceptorImpl() override;

    bool SetSink(EventSink* sink, int32_t mode, btkEvHandler** handlerInOut);
    btkMsgPeer* GetLocalPeer() const { return localPeer_; }
    // With the object lock held; the queue takes its own reference.
    bool AddPending(btkMsgChannelImpl* channel);
    // A null interval does nothing; argument non-zero: interval is an absolute time. The expiry asks
    // the acceptor to expire.
    bool ArmExpiry(const btkTimeVal* interval, intptr_t argument);
    void CancelExpiry();
    int32_t TakeChannel(btkMsgChannelImpl** out, btkEvBaseHandler** handlerOut);
    // With the object lock held: signals 4233 with argument.
    void NotifyRecovered(intptr_t argument);
    int32_t PendingChannels() const { return static_cast<int32_t>(pending_.size()); }

    int32_t PopPending(btkCommLinkImpl** out) override;
    bool MayAccept() override;
    void OnPending(intptr_t argument) override;
    const char* GetEventName(int32_t code) override;
    // The "MCAcceptor" logger.
    const void* GetClassInfo() override;
    bool OnSignal(intptr_t value, void* userData, void* handlerData) override;
    void OnFinish(void*) override;
    void OnExpire(void*) override;
    void OnError(void*) override;

private:
    static void onExpiry(btkEvTimer* timer, int32_t flags, intptr_t zero, void* self);

    btkMsgPeer* localPeer_ = nullptr;
    btkRefCountable* sinkSlot_ = nullptr;
    // Read by the dispatching threads without the object lock.
    std::atomic<EventSink*> sink_{nullptr};
    std::deque<btkMsgChannelImpl*> pending_;
    btkEvTimer* expiry_ = nullptr;
};

class btkChannelConnectorImpl : public btkCLInstantiatorImpl {
public:
    class EventSink : public virtual btkRefCountable {
    public:
        virtual void OnChannelAvailable(btkChannelConnectorImpl*) {}
        virtual void OnConnectorExpired(btkChannelConnectorImpl*) {}
        virtual void OnConnectorError(btkChannelConnectorImpl*) {}
        virtual void OnConnectorFinished(btkChannelConnectorImpl*) {}
        virtual void OnChannelRecovered(btkChannelConnectorImpl*, intptr_t) {}
    };

    // Holds a reference on each peer given.
    btkChannelConnectorImpl(btkMsgPeer* local, btkMsgPeer* target);
    ~btkChannelConnectorImpl() override;

    // Copies the block; null or 0 bytes clears it.
    int32_t SetUserData(const void* data, uint32_t size);
    bool SetSink(EventSink* sink, int32_t mode, btkEvHandler** handlerInOut);
    btkMsgPeer* GetLocalPeer() const { return localPeer_; }
    btkMsgPeer* GetTargetPeer() const { return targetPeer_; }
    int32_t TakeChannel(btkMsgChannelImpl** out, btkEvBaseHandler** handlerOut);
    // With the object lock held: the one pending channel, with the caller's reference.
    void SetPendingChannel(btkMsgChannelImpl* channel);
    void NotifyRecovered(intptr_t argument);

    int32_t PopPending(btkCommLinkImpl** out) override;
    void OnPending(intptr_t argument) override;
    const char* GetEventName(int32_t code) override;
    // The "MCConnector" logger.
    const void* GetClassInfo() override;
    bool OnSignal(intptr_t value, void* userData, void* handlerData) override;
    void OnFinish(void*) override;
    void OnExpire(void*) override;
    void OnError(void*) override;

protected:
    // Releases the old target; takes a reference on the new one.
    void SetTargetPeer(btkMsgPeer* peer);

    std::string userData_;

private:
    btkMsgPeer* localPeer_ = nullptr;
    btkMsgPeer* targetPeer_ = nullptr;
    btkMsgChannelImpl* pending_ = nullptr;
    btkRefCountable* sinkSlot_ = nullptr;
    // Read by the dispatching threads without the object lock.
    std::atomic<EventSink*> sink_{nullptr};
};
