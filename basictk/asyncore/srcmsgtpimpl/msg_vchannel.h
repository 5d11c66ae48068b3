// Virtual channels between a local and a remote peer, riding on a transport channel, or directly on
// their partner when both peers live in this process; the acceptors that make them (local ones, and
// proxies that stand for an acceptor another process announced) and the connectors that open them.
#pragma once

#include "basictk/asyncore/srccommapi/msg_channel.h"

#include <cstdint>

class btkMsgTChannel;

class btkMsgVChannel : public btkMsgChannelImpl {
public:
    // Sends go to sendTo; events arrive through proxy, whose user object becomes the channel. Both are
    // referenced.
    btkMsgVChannel(intptr_t context, btkMsgPeer* local, btkMsgPeer* remote, btkEvHandler* sendTo,
                   btkEvObject::EventProxyBase* proxy, bool recoverable, const void* userData,
                   uint32_t userDataSize);
    ~btkMsgVChannel() override;

    int32_t DoSend(btkMsgEnvelopeImpl* envelope, int32_t options, btkEvHandler* batch) override;
    bool MakeEventHandler(btkEvBaseHandler** out) override;
    intptr_t GetContextWord() override { return reinterpret_cast<intptr_t>(proxy_); }
    void OnFinished() override;
    void OnAbandoned() override { OnFinished(); }
    const char* GetTypeName() override { return "MsgVChannel"; }
    void OnPendingEnd() override;
    void OnPendingBegin() override;
    int32_t Execute() override;
    void OnProxyEvent(intptr_t flags, intptr_t code, intptr_t value, intptr_t data, intptr_t target) override;
    bool IsRecoverable() const { return recoverable_; }

private:
    btkEvObject::EventProxyBase* proxy_;
    btkEvHandler* sendTo_;
    bool recoverable_;
};

class btkVCAcceptor : public btkChannelAcceptorImpl {
public:
    // route: for a proxy acceptor, the transport channel where the announced acceptor lives.
    btkVCAcceptor(intptr_t context, btkMsgPeer* local, bool recoverable, btkMsgTChannel* route);
    ~btkVCAcceptor() override;

    // start: a btkTimeVal* after which the acceptor expires, or 0.
    int32_t DoStart(intptr_t start, intptr_t argument) override;
    bool MakeEventHandler(btkEvBaseHandler** out) override;
    intptr_t GetContextWord() override;
    void OnFinished() override;
    const char* GetTypeName() override { return "MsgVCAcceptor"; }
    void OnPendingEnd() override {}
    // Tells of the channels accepted before the start.
    void OnPendingBegin() override;
    int32_t Execute() override;
    void OnProxyEvent(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override {}

    // A new virtual channel for request, answered through handler; the proxy its events arrive through
    // goes to proxySlot (with a reference). A proxy acceptor forwards the request (162).
    int32_t Accept(btkMsgEnvelopeImpl* request, btkEvHandler* handler, btkEvHandler** proxySlot,
                   int32_t flag);
    int32_t AcceptRecover(btkMsgEnvelopeImpl* request, btkEvHandler* handler, btkEvHandler** proxySlot,
                          int32_t flag);
    bool IsRecoverable() const { return recoverable_; }
    bool IsProxy() const { return route_ != nullptr; }

private:
    int32_t accept(btkMsgEnvelopeImpl* request, btkEvHandler* handler, btkEvHandler** proxySlot,
                   bool remoteOpened, bool recover);
    bool ensureProxy();

    btkEvObject::EventProxyBase* proxy_ = nullptr;
    btkMsgTChannel* route_;
    bool recoverable_;
    int32_t unannouncedRecovered_ = 0;
    int32_t unannouncedPending_ = 0;
};

class btkVCConnector : public btkChannelConnectorImpl {
public:
    btkVCConnector(intptr_t context, btkMsgPeer* local, btkMsgPeer* target, bool recoverable);
    ~btkVCConnector() override;

    // The connect: to a local acceptor directly, to an announced one through its transport channel,
    // else over the default route; 297 without one. timeout: a btkTimeVal* after which a connect still
    // unanswered expires, or 0.
    int32_t DoStart(intptr_t timeout, intptr_t) override;
    bool MakeEventHandler(btkEvBaseHandler** out) override;
    intptr_t GetContextWord() override { return reinterpret_cast<intptr_t>(proxy_); }
    void OnFinished() override;
    void OnAbandoned() override { OnFinished(); }
    const char* GetTypeName() override { return "MsgVCConnector"; }
    void OnPendingEnd() override;
    void OnPendingBegin() override;
    int32_t Execute() override { return 0; }
    void OnProxyEvent(intptr_t flags, intptr_t code, intptr_t value, intptr_t data, intptr_t target) override;

private:
    void complete(btkMsgEnvelopeImpl* answer);

    btkEvObject::EventProxyBase* proxy_ = nullptr;
    btkEvHandler* partnerProxy_ = nullptr;
    btkMsgTChannel* route_ = nullptr;
    bool recoverable_;
};
