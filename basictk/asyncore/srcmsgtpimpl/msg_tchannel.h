// Transport channels: the message transport's end of one connection to another process. It carries
// the envelopes of every virtual channel between peers of the two processes, moves large bodies into
// sidebands of the connection, runs the virtual-channel protocol in its own event context (other
// objects post to its proxy handler), and when its connection breaks either fails or, with a recovery
// policy, takes a new connection.
#pragma once

#include "basictk/asyncore/srccommapi/msg_channel.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class btkMsgTChannel;

namespace btkMtp {
// Events posted to a transport channel's proxy handler, and by it to the local ends.
constexpr uintptr_t kPostVAck = 4208;
constexpr uintptr_t kPostVNack = 4209;
constexpr uintptr_t kPostVConnect = 4210;
constexpr uintptr_t kPostVClose = 4211;
constexpr uintptr_t kPostVAccept = 4212;
constexpr uintptr_t kPostStopVAccept = 4213;
constexpr uintptr_t kPostVError = 4214;
constexpr uintptr_t kPostVRecover = 4215;
constexpr uintptr_t kPostVRecoverAck = 4216;
constexpr uintptr_t kPostVRecoverNack = 4217;
constexpr uintptr_t kPostRecoveryStartedNotice = 4218;
constexpr uintptr_t kPostRecoveryFailedNotice = 4220;
constexpr uintptr_t kPostForwardConnect = 4221;
constexpr uintptr_t kPostForwardRecover = 4222;
constexpr uintptr_t kPostFileParked = 4223;
constexpr uintptr_t kPostData = 4228;
constexpr uintptr_t kPostPeersClosed = 4230;
constexpr uintptr_t kPostRecoveryStarted = 4231;
constexpr uintptr_t kPostRecoveryFailed = 4232;
constexpr uintptr_t kPostRecoveryCompleted = 4233;
constexpr int32_t kAlreadyExists = 261;
constexpr int32_t kNotImplemented = 32;
} // namespace btkMtp

// Posts code to handler with envelope (a reference taken for the event); false when it could not.
bool btk_mtp_post(btkEvHandler* handler, uintptr_t code, btkMsgEnvelopeImpl* envelope);
// Posts code to handler with another handler as its data (a reference taken for the event).
bool btk_mtp_post_handler(btkEvHandler* handler, uintptr_t code, btkEvHandler* data);

// Makes the recovery acceptor or connector that gives a recovering channel its new connection.
class btkMsgRecoveryFactory {
public:
    virtual int32_t CreateRecoveryAcceptor(btkChannelAcceptorImpl** out, btkAcceptorImpl* acceptor,
                                           intptr_t reserved, int32_t cookie) = 0;
    virtual int32_t CreateRecoveryConnector(btkChannelConnectorImpl** out, btkConnectorImpl* connector,
                                            btkMsgPeer* endpointPeer, int32_t cookie) = 0;
    virtual ~btkMsgRecoveryFactory() = default;
};

// The application's decision whether and how a channel whose connection broke is recovered.
class btkMsgRecoveryPolicy : public virtual btkRefCountable {
public:
    // Writes the cookie; true when recovery is under way.
    virtual bool StartRecovery(int32_t* cookie, btkMsgTChannel* channel, btkMsgRecoveryFactory* factory) = 0;
    // True lets the channel take the new connection.
    virtual bool AcceptRecovery(int32_t cookie, btkMsgTChannel* channel) = 0;
};

class btkMsgTChannel : public btkMsgChannelImpl, public btkConnectionImpl::EventSink {
public:
    // Holds a reference on the connection and the peers; the user data is copied.
    btkMsgTChannel(intptr_t context, btkConnectionImpl* connection, btkMsgPeer* remote, btkMsgPeer* local,
                   const void* userData, uint32_t userDataSize);
    ~btkMsgTChannel() override;

    // Message channel.
    int32_t SetRecoveryPolicy(btkMsgRecoveryPolicy* policy) override;
    int32_t BecomeDefaultRoute() override;
    bool OnRecoveryStarted() override;
    bool OnRecoveryFailed() override;
    bool OnRecoveryCompleted() override;
    // 297 while recovering and 292 without a connection: nothing is sent then.
    int32_t DoSend(btkMsgEnvelopeImpl* envelope, int32_t mode, btkEvHandler* batch) override;

    // Connection sink.
    void OnConnectionInputOpened(btkConnectionImpl*, btkIStream* input) override;
    void OnConnectionInputPending(btkConnectionImpl* connection, intptr_t) override;
    void OnConnectionOutputCompleted(btkConnectionImpl*, void*) override;
    void OnConnectionEnd(btkConnectionImpl* connection) override;
    void OnConnectionError(btkConnectionImpl* connection) override;
    void OnConnectionFinished(btkConnectionImpl* connection) override;

    // Event object.
    bool MakeEventHandler(btkEvBaseHandler** out) override;
    intptr_t GetContextWord() override { return reinterpret_cast<intptr_t>(proxyHandler_); }
    void OnFinished() override;
    const char* GetTypeName() override { return "MsgTChannel"; }
    bool AcceptError() override;
    bool AcceptEnd() override;
    void AfterEnd() override;
    void OnProxyEvent(intptr_t flags, intptr_t code, intptr_t value, intptr_t data, intptr_t target) override;
    void OnPendingEnd() override {}
    void OnPendingBegin() override {}
    int32_t Execute() override;

    // Keeps the announcement to send again after a recovery and sends it.
    int32_t SendAnnouncement(btkMsgEnvelopeImpl* envelope);
    int32_t ConnectVC(btkMsgEnvelopeImpl* request, btkEvHandler* handler, bool remoteOpened);
    int32_t RecoverVC(btkMsgEnvelopeImpl* request, btkEvHandler* handler, bool remoteOpened);
    // Deferred: handed to the channel's own context (162). remoteOpened: the request came from the
    // other side of another transport channel.
    int32_t ForwardConnect(btkMsgEnvelopeImpl* request, btkEvHandler* handler, bool flag, bool deferred);
    int32_t ForwardRecover(btkMsgEnvelopeImpl* request, btkEvHandler* handler, bool flag, bool deferred);
    btkEvHandler* ProxyHandler() const { return proxyHandler_; }
    // The connection the channel runs over now, or null.
    btkConnectionImpl* Connection() const { return connection_; }
    // Data envelopes that had nowhere to go.
    int64_t DroppedCount();
    // For a recovery acceptor or connector whose policy accepted: the new connection and peer.
    void TakeConnection(btkConnectionImpl* connection, btkMsgPeer* remote, int32_t cookie);
    btkMsgRecoveryFactory* GetRecoveryFactory() { return &recoveryFactory_; }
    btkMsgRecoveryPolicy* Policy() const { return recoveryPolicy_; }

private:
    struct ConnectedPeerT;
    struct PeerT {
        std::string remoteName;
        btkEvHandler* handler = nullptr;
        uint32_t flags = 0;
        int32_t pending = 1;
        btkMsgPeer* remotePeer = nullptr;
        ConnectedPeerT* owner = nullptr;
        btkMsgEnvelopeImpl* heldEnvelope = nullptr;
        bool filed = false;
        // A recover request of the pair waits in the transport for its acceptor.
        bool parked = false;
    };
    struct ConnectedPeerT {
        btkMsgPeer* localPeer = nullptr;
        std::string localName;
        std::map<std::string, PeerT*> remotes;
    };
    class RecoveryFactory : public btkMsgRecoveryFactory {
    public:
        explicit RecoveryFactory(btkMsgTChannel* channel) : channel_(channel) {}
        int32_t CreateRecoveryAcceptor(btkChannelAcceptorImpl** out, btkAcceptorImpl* acceptor,
                                       intptr_t reserved, int32_t cookie) override;
        int32_t CreateRecoveryConnector(btkChannelConnectorImpl** out, btkConnectorImpl* connector,
                                        btkMsgPeer* endpointPeer, int32_t cookie) override;

    private:
        btkMsgTChannel* channel_;
    };

    bool requestPending() const;
    PeerT* GetOrCreatePeerEntry(const std::string& local, const std::string& remote, btkMsgPeer* localPeer,
                                bool* existed);
    PeerT* FindPeerEntry(const std::string& local, const std::string& remote);
    void FileEntry(PeerT* entry, btkMsgPeer* remote, btkEvHandler* handler);
    void unfile(PeerT* entry);
    void RemovePeerEntry(const std::string& local, const std::string& remote);
    void DeletePeerEntry(PeerT* entry);
    int32_t openVC(btkMsgEnvelopeImpl* request, btkEvHandler* handler, bool remoteOpened, bool recover);
    int32_t forward(btkMsgEnvelopeImpl* request, btkEvHandler* handler, bool remoteOpened, bool recover,
                    bool deferred);
    // Inside batch's dispatch: the envelope of the data send queued next on it (a reference), or null.
    btkMsgEnvelopeImpl* nextQueuedSend(btkEvHandler* batch);
    int32_t sendOne(btkOStream* output, btkMsgEnvelopeImpl* envelope, int32_t mode);
    // A control envelope from the entry's local peer to its remote peer, sent.
    void sendAbout(PeerT* entry, uint8_t kind);
    void answerRequest(uint8_t kind, btkMsgEnvelopeImpl* request);
    void dispatch(btkMsgEnvelopeImpl* envelope);
    void DeliverData(btkMsgEnvelopeImpl* envelope);
    void OnVConnect(btkMsgEnvelopeImpl* request);
    void OnVClose(btkMsgEnvelopeImpl* envelope);
    void OnVRecover(btkMsgEnvelopeImpl* request);
    void OnVAccept(btkMsgEnvelopeImpl* announcement);
    void OnStopVAccept(btkMsgEnvelopeImpl* announcement);
    void OnVAck(btkMsgEnvelopeImpl* envelope);
    void OnVNack(btkMsgEnvelopeImpl* envelope);
    void OnVRecoverAck(btkMsgEnvelopeImpl* envelope);
    void OnVRecoverNack(btkMsgEnvelopeImpl* envelope);
    void OnRecoveryStartedNotice(btkMsgEnvelopeImpl* envelope);
    void OnRecoveryFailedNotice(btkMsgEnvelopeImpl* envelope);
    void OnRecoveryCompletedNotice(btkMsgEnvelopeImpl* envelope);
    void OnVError(btkMsgEnvelopeImpl* envelope);
    // The sending steps posted to the proxy handler, by event code.
    void SendVAck(btkMsgEnvelopeImpl* envelope);
    void SendRefusal(uintptr_t code, btkMsgEnvelopeImpl* envelope);
    void SendVClose(btkMsgEnvelopeImpl* envelope);
    void SendVRecover(btkMsgEnvelopeImpl* envelope);
    void SendVRecoverAck(btkMsgEnvelopeImpl* envelope);
    void ConnectForwarded(void* record);
    void RecoverForwarded(void* record);
    void FileParkedEntry(void* handler);
    void SendData(btkMsgEnvelopeImpl* envelope);
    void NotifyPeersClosed(btkEvHandler* handler);
    void NotifyPeersRecoveryStarted(btkEvHandler* handler);
    void NotifyPeersRecoveryFailed(btkEvHandler* handler);
    void NotifyPeersRecoveryCompleted(btkEvHandler* handler);
    void forwarded(void* record, bool recover);
    // The entry of an envelope about to be sent: its source is the local peer.
    PeerT* sentEntry(btkMsgEnvelopeImpl* sent);
    // The entry of a received envelope (its destination is the local peer); none while a request is
    // pending.
    PeerT* receivedEntry(btkMsgEnvelopeImpl* received);
    // Posts code to the entry's handler and, with remove, removes the entry.
    void answerEntry(btkMsgEnvelopeImpl* envelope, uintptr_t code, bool remove);
    void proxyStep(uintptr_t code, void* data);
    void notifyPeers(uintptr_t code, btkEvHandler* handler);
    void cleanUp(uintptr_t code);
    void dropProxyAcceptors();
    void bindConnection();
    // Ends the connection, with the lock held; it may finish at once.
    void endConnection();
    void endAgain();
    void connectionFinished(btkConnectionImpl* connection);

    std::map<std::string, ConnectedPeerT*> peers_;
    std::map<btkEvHandler*, std::vector<PeerT*>> handlerLists_;
    btkEvObject::EventProxyBase* proxyHandler_ = nullptr;
    btkConnectionImpl* connection_ = nullptr;
    std::vector<std::string> proxyAcceptorNames_;
    std::map<std::string, btkMsgEnvelopeImpl*> announcements_;
    btkMsgRecoveryPolicy* recoveryPolicy_ = nullptr;
    RecoveryFactory recoveryFactory_{this};
    int32_t recoveryCookie_ = 0;
    int64_t dropped_ = 0;
    btkShutdownSubscription shutdown_;
};
