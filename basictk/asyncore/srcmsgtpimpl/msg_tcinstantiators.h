// Transport-channel acceptors and connectors: they watch a connection acceptor or connector, run the
// one-envelope handshake on each new connection that tells each side the other's peer, and hand the
// new transport channel to their client. The recovery forms give a recovering channel its new
// connection instead.
#pragma once

#include "basictk/asyncore/srccommapi/msg_channel.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_tchannel.h"

#include <cstdint>
#include <set>

class btkMsgTChannel;

// An instantiator's handler runs while it has work pending.
void btk_mtp_start_handler(btkEvObject::EventProxyBase* handler);
void btk_mtp_stop_handler(btkEvObject::EventProxyBase* handler);

class btkTCAcceptorImpl : public btkChannelAcceptorImpl,
                          public btkAcceptorImpl::EventSink,
                          public btkConnectionImpl::EventSink {
public:
    btkTCAcceptorImpl(intptr_t context, btkAcceptorImpl* acceptor, btkMsgPeer* local);
    ~btkTCAcceptorImpl() override;

    // start: a btkTimeVal* after which the acceptor expires, or 0; the connection acceptor starts too.
    int32_t DoStart(intptr_t start, intptr_t argument) override;
    bool MakeEventHandler(btkEvBaseHandler** out) override;
    intptr_t GetContextWord() override { return reinterpret_cast<intptr_t>(handler_); }
    void OnFinished() override;
    void OnPendingEnd() override { btk_mtp_stop_handler(handler_); }
    void OnPendingBegin() override { btk_mtp_start_handler(handler_); }
    int32_t Execute() override;

    void OnConnectionPending(btkAcceptorImpl* acceptor) override;
    void OnAcceptorFinished(btkAcceptorImpl* acceptor) override;
    void OnConnectionInputOpened(btkConnectionImpl*, btkIStream* input) override;
    void OnConnectionInputPending(btkConnectionImpl* connection, intptr_t) override;
    void OnConnectionFinished(btkConnectionImpl* connection) override;

    // Without the object lock; null when no channel is to be had.
    virtual btkMsgTChannel* CreateChannel(btkConnectionImpl* connection, btkMsgPeer* remote,
                                          const void* userData, uint32_t size) = 0;
    // With the object lock held: the channel made for a connection (the caller's reference).
    virtual void ChannelMade(btkMsgTChannel* channel);

private:
    void dropConnection(btkConnectionImpl* connection, bool close);

    btkAcceptorImpl* connectionAcceptor_;
    btkEvObject::EventProxyBase* handler_ = nullptr;
    btkShutdownSubscription shutdown_;
    std::set<btkConnectionImpl*> handshaking_;
};

// The factory of an acceptor or connector that is no transport channel: there is nothing to recover.
class btkTCRecoveryFactory : public btkMsgRecoveryFactory {
public:
    int32_t CreateRecoveryAcceptor(btkChannelAcceptorImpl**, btkAcceptorImpl*, intptr_t, int32_t) override {
        return btkMtp::kNotImplemented;
    }
    int32_t CreateRecoveryConnector(btkChannelConnectorImpl**, btkConnectorImpl*, btkMsgPeer*,
                                    int32_t) override {
        return btkMtp::kNotImplemented;
    }
};

class btkTCAcceptor : public btkTCAcceptorImpl {
public:
    using RecoveryFactory = btkTCRecoveryFactory;

    btkTCAcceptor(intptr_t context, btkAcceptorImpl* acceptor, btkMsgPeer* local)
        : btkEvObject(context), btkTCAcceptorImpl(context, acceptor, local) {}
    const char* GetTypeName() override { return "MsgTCAcceptor"; }
    btkMsgTChannel* CreateChannel(btkConnectionImpl* connection, btkMsgPeer* remote, const void* userData,
                                  uint32_t size) override;
    btkMsgRecoveryFactory* GetRecoveryFactory() { return &recoveryFactory_; }

private:
    RecoveryFactory recoveryFactory_;
};

class btkTCConnectorImpl : public btkChannelConnectorImpl,
                           public btkConnectorImpl::EventSink,
                           public btkConnectionImpl::EventSink {
public:
    btkTCConnectorImpl(intptr_t context, btkConnectorImpl* connector, btkMsgPeer* local, btkMsgPeer* target);
    ~btkTCConnectorImpl() override;

    int32_t DoStart(intptr_t a, intptr_t b) override;
    bool MakeEventHandler(btkEvBaseHandler** out) override;
    intptr_t GetContextWord() override { return reinterpret_cast<intptr_t>(handler_); }
    void OnFinished() override;
    void OnPendingEnd() override { btk_mtp_stop_handler(handler_); }
    void OnPendingBegin() override { btk_mtp_start_handler(handler_); }
    int32_t Execute() override;

    void OnConnected(btkConnectorImpl* connector) override;
    void OnConnectorExpired(btkConnectorImpl*) override { RequestExpireLocked(); }
    void OnConnectorError(btkConnectorImpl*) override { RequestErrorLocked(); }
    void OnConnectorFinished(btkConnectorImpl* connector) override;
    void OnConnectionInputOpened(btkConnectionImpl*, btkIStream* input) override;
    void OnConnectionInputPending(btkConnectionImpl* connection, intptr_t) override;
    void OnConnectionEnd(btkConnectionImpl*) override { RequestErrorLocked(); }
    void OnConnectionError(btkConnectionImpl*) override { RequestErrorLocked(); }
    void OnConnectionFinished(btkConnectionImpl* connection) override;

    // Without the object lock; null when no channel is to be had.
    virtual btkMsgTChannel* CreateChannel(btkConnectionImpl* connection, btkMsgPeer* remote,
                                          const void* userData, uint32_t size) = 0;
    // With the object lock held: the channel made (the caller's reference).
    virtual void ChannelMade(btkMsgTChannel* channel);

private:
    // With the lock held: the handshake's answer read; false when it is not (yet) an acceptance.
    // *target is the peer it names (a reference), or null.
    bool takeAnswer(btkConnectionImpl* connection, btkMsgPeer** target);

    btkConnectorImpl* connectionConnector_;
    btkConnectionImpl* connection_ = nullptr;
    btkEvObject::EventProxyBase* handler_ = nullptr;
    btkShutdownSubscription shutdown_;
};

class btkTCConnector : public btkTCConnectorImpl {
public:
    using RecoveryFactory = btkTCRecoveryFactory;

    btkTCConnector(intptr_t context, btkConnectorImpl* connector, btkMsgPeer* local, btkMsgPeer* target)
        : btkEvObject(context), btkTCConnectorImpl(context, connector, local, target) {}
    const char* GetTypeName() override { return "MsgTCConnector"; }
    btkMsgTChannel* CreateChannel(btkConnectionImpl* connection, btkMsgPeer* remote, const void* userData,
                                  uint32_t size) override;
    btkMsgRecoveryFactory* GetRecoveryFactory() { return &recoveryFactory_; }

private:
    RecoveryFactory recoveryFactory_;
};

// The recovery forms: the connection they get, once the channel's policy accepts it, goes to the
// channel, which then completes its recovery; their clients are not told.
class btkMsgRecoveryAcceptor : public btkTCAcceptorImpl {
public:
    btkMsgRecoveryAcceptor(btkMsgTChannel* channel, btkAcceptorImpl* acceptor, int32_t cookie);
    ~btkMsgRecoveryAcceptor() override;
    const char* GetTypeName() override { return "MsgRecoveryAcceptor"; }
    btkMsgTChannel* CreateChannel(btkConnectionImpl* connection, btkMsgPeer* remote, const void* userData,
                                  uint32_t size) override;
    void ChannelMade(btkMsgTChannel* channel) override;

private:
    btkMsgTChannel* channel_;
    int32_t cookie_;
};

class btkMsgRecoveryConnector : public btkTCConnectorImpl {
public:
    btkMsgRecoveryConnector(btkMsgTChannel* channel, btkConnectorImpl* connector, int32_t cookie);
    ~btkMsgRecoveryConnector() override;
    const char* GetTypeName() override { return "MsgRecoveryConnector"; }
    btkMsgTChannel* CreateChannel(btkConnectionImpl* connection, btkMsgPeer* remote, const void* userData,
                                  uint32_t size) override;
    void ChannelMade(btkMsgTChannel* channel) override;

private:
    btkMsgTChannel* channel_;
    int32_t cookie_;
};
