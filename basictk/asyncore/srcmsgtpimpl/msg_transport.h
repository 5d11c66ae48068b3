// The message transport ("mtp"): the process's one registry of the message-transport layer: its
// identity, its default route, the acceptors of this process and those that other processes
// announced, the recover requests parked during the recovery window after its start, the factory
// of envelopes, channel acceptors and connectors, and its shut-down, which every object that
// subscribed to the shut-down topic holds up until it has closed.
#pragma once

#include "basictk/asyncore/srccommapi/msg_channel.h"
#include "basictk/asyncore/srccommapi/msg_transport_base.h"
#include "basictk/baselib/sync.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class btkAcceptorImpl;
class btkChannelAcceptorImpl;
class btkChannelConnectorImpl;
class btkConnectorImpl;
class btkEvBaseHandler;
class btkEvHandler;
class btkEvTimer;
class btkIStream;
class btkMsgEnvelopeImpl;
class btkMsgTChannel;
class btkVCAcceptor;

namespace btkMtp {
// The bus topic of the transport's shut-down; its data is the transport.
constexpr uintptr_t kShutdownTopic = 0x04A4D830;
constexpr int32_t kFinished = 164;
constexpr int32_t kNotAvailable = 47;
// Bit 0 of the creation flags: the channels may be recovered.
constexpr int32_t kRecoverable = 1;
} // namespace btkMtp

class btkMsgTransportImpl : public btkMsgTransportImplBase {
public:
    btkMsgTransportImpl();
    ~btkMsgTransportImpl() override;

    const char* GetScheme() override { return "mtp"; }
    // Takes the instance of peer's address (mtp://device/instance/name) for the peers made from now
    // on, and opens the recovery window (ASYNCORE_MTP_RECOVERY_MS, 30 s by default) or moves its end
    // on; 0.
    virtual int32_t Start(btkMsgPeer* peer);
    // Publishes the shut-down topic, then gives up the transport's own hold. With a handler: 0 (112
    // when a post fails), and the handler gets (code, code2) once the last hold goes. Without one:
    // waits for that, at most BTK_MTP_TIMEOUT_ON_SHUTDOWN seconds (30): 0 or 131. 164 the second time,
    // 1 without an event bus, 112 when the topic could not be published.
    virtual int32_t Shutdown(btkEvHandler* handler, intptr_t code, intptr_t code2);

    // Taken by each subscriber of the shut-down topic, given back when it has closed.
    void AcquireShutdownHold() { shutdown_.Hold(); }
    void ReleaseShutdownHold();
    bool RecoveryWindowOpen();

    // A new empty envelope, with a copy of size bytes of body when one is given: 35 for a filled out,
    // 236 for a failed body stream.
    int32_t NewEnvelope(btkMsgEnvelopeImpl** out, btkIStream* body, int32_t size);
    // Over a connection acceptor, an acceptor whose connections become transport channels; without
    // one, a virtual-channel acceptor registered under the local peer's name (recoverable with
    // kRecoverable). 35 for context 0, and unless a sink comes without handlerOut or handlerOut is
    // empty: the sink is bound in context, the handler goes to handlerOut, or is released.
    int32_t CreateChannelAcceptor(btkChannelAcceptorImpl** out, btkAcceptorImpl* connectionAcceptor,
                                  btkMsgPeer* local, intptr_t context,
                                  btkChannelAcceptorImpl::EventSink* sink, btkEvBaseHandler** handlerOut,
                                  int32_t flags);
    // Over a connection connector, or to the first endpoint of target that a comm transport serves, a
    // connector that opens a transport channel; otherwise a virtual-channel connector to target. Its
    // sink and handler as for an acceptor.
    int32_t CreateChannelConnector(btkChannelConnectorImpl** out, btkConnectorImpl* connectionConnector,
                                   btkMsgPeer* target, btkMsgPeer* local, intptr_t context,
                                   btkChannelConnectorImpl::EventSink* sink, btkEvBaseHandler** handlerOut,
                                   int32_t flags);

    // The factory steps under the three above: the object only, without its handler. A new empty
    // envelope (0, out null without memory).
    int32_t DoNewEnvelope(btkMsgEnvelopeImpl** out);
    int32_t DoCreateChannelAcceptor(btkChannelAcceptorImpl** out, btkAcceptorImpl* connectionAcceptor,
                                    btkMsgPeer* local, intptr_t context, int32_t flags);
    // 35 without a connection connector or target; a comm transport's failure as it is.
    int32_t DoCreateChannelConnector(btkChannelConnectorImpl** out, btkConnectorImpl* connectionConnector,
                                     btkMsgPeer* target, btkMsgPeer* local, intptr_t context, int32_t flags);

    // Routes are not added by name: reports and answers false.
    bool AddRoute(const char* name, btkMsgTChannel* channel);
    // Announces every registered local acceptor over the channel; true.
    bool SetDefaultRoute(btkMsgTChannel* channel);
    bool RemoveRoute(const char* name);
    // The route of peer's name, else the default route, with a reference.
    bool FindRoute(btkMsgTChannel** out, btkMsgPeer* peer);
    // 47 outside the recovery window; what a registered acceptor's AcceptRecover answers; else 43,
    // the request parked until the acceptor registers or the window closes.
    int32_t ParkRecoverRequest(const char* acceptorName, btkMsgEnvelopeImpl* request, btkEvHandler* handler,
                               btkEvHandler** proxySlot);
    int32_t UnparkRecoverRequest(const char* peerName, const char* acceptorName);
    // How many recover requests wait for an acceptor of this name.
    size_t ParkedRecoverRequests(const char* acceptorName);
    // Replaces (and releases) an acceptor of the same name; announces it over the default route and
    // offers it the requests parked for its name.
    bool RegisterAcceptor(btkVCAcceptor* acceptor, const char* name);
    bool FindAcceptor(btkVCAcceptor** out, const char* name);
    // The registry's reference moves to out, or is released without it.
    bool RemoveAcceptor(btkVCAcceptor** out, const char* name);

private:
    struct ParkedRequest {
        btkMsgEnvelopeImpl* envelope;
        btkEvHandler* handler;
        btkEvHandler** proxySlot;
    };
    using ParkedByPeer = std::map<std::string, ParkedRequest>;

    static void OnRecoveryExpired(btkEvTimer* timer, int32_t flags, intptr_t zero, void* self);
    void armRecoveryTimer(int32_t ms);
    void refuseParked(std::map<std::string, ParkedByPeer>& parked);

    std::mutex lock_;
    std::map<std::string, btkMsgTChannel*> routes_;
    std::map<std::string, btkVCAcceptor*> acceptors_;
    std::map<std::string, ParkedByPeer> parked_;
    btkMsgTChannel* defaultRoute_ = nullptr;
    bool recoveryWindowOpen_ = false;
    int64_t recoveryDeadline_ = 0; // framework clock
    btkEvTimer* recoveryTimer_ = nullptr;
    btkTransportShutdown shutdown_;
    btkWinEvent shutdownDone_;
};

// The process's message transport.
btkMsgTransportImpl* btk_msg_transport();
// Subscribes object (its lock held) to the transport's shut-down, which closes it, and takes a hold;
// false when it cannot.
bool btk_mtp_subscribe_shutdown(btkShutdownSubscription& subscription, btkEvObject* object);
// Ends a subscription made so and gives its hold back.
void btk_mtp_unsubscribe_shutdown(btkShutdownSubscription& subscription);
// Field index of an address cut at "/", empty fields not counted: 2 is the instance of
// scheme://device/instance/name.
std::string btk_address_field(const char* address, int index);
