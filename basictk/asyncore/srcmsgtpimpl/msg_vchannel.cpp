/*
 * Carries channels as posts between event handlers instead of over connections of their own. A
 * connector sends its request to the acceptor registered under the target's name, or over a route
 * when there is none. The acceptor builds a channel on its current proxy, hands that proxy back
 * and posts an acknowledgement, on which the connector builds its own channel around the proxy it
 * connected with. From then on each channel sends by posting to the other side's handler and
 * receives in OnProxyEvent under its lock. An acceptor that has a route forwards requests over it
 * instead.
 */
#include "basictk/asyncore/srcmsgtpimpl/msg_vchannel.h"

#include "basictk/asyncore/srcmsgtpimpl/msg_envelope.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_tchannel.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_tcinstantiators.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_transport.h"
#include "basictk/baselib/timeval.h"

namespace {

using namespace btkEvObj;

// Detaches the object before stopping the proxy, so that later posts no longer lead to it. The
// pointer is taken by reference and cleared, which lets OnFinished and the destructor both call
// this.
void drop_proxy(btkEvObject::EventProxyBase*& proxy) {
    if (proxy != nullptr) {
        proxy->SetUserObject(nullptr);
        proxy->Stop(false);
        proxy->Release();
        proxy = nullptr;
    }
}

} // namespace

btkMsgVChannel::btkMsgVChannel(intptr_t context, btkMsgPeer* local, btkMsgPeer* remote, btkEvHandler* sendTo,
                               btkEvObject::EventProxyBase* proxy, bool recoverable, const void* userData,
                               uint32_t userDataSize)
    : btkEvObject(context), btkMsgChannelImpl(local, remote, userData, userDataSize), proxy_(proxy),
      sendTo_(sendTo), recoverable_(recoverable) {
    // The proxy must not be null. Until now it belonged to an acceptor or connector; making this
    // channel its user object turns the posts that arrive at it over to the channel.
    proxy_->AddRef();
    proxy_->SetUserObject(this);
    if (sendTo_ != nullptr) {
        sendTo_->AddRef();
    }
}

btkMsgVChannel::~btkMsgVChannel() {
    drop_proxy(proxy_);
    if (sendTo_ != nullptr) {
        sendTo_->Release();
    }
}

int32_t btkMsgVChannel::DoSend(btkMsgEnvelopeImpl* envelope, int32_t, btkEvHandler*) {
    // 0 means that the envelope was posted, not that the other side has handled it.
    return btk_mtp_post(sendTo_, btkMtp::kPostData, envelope) ? 0 : btkComm::kNoMemory;
}

// Hands out the proxy the channel was built on instead of making one, and so fails once OnFinished
// has dropped it.
bool btkMsgVChannel::MakeEventHandler(btkEvBaseHandler** out) {
    if (proxy_ == nullptr) {
        return false;
    }
    if (out != nullptr) {
        proxy_->AddRef();
        *out = proxy_;
    }
    return true;
}

void btkMsgVChannel::OnFinished() {
    drop_proxy(proxy_);
}

void btkMsgVChannel::OnPendingBegin() {
    btk_mtp_start_handler(proxy_);
}

void btkMsgVChannel::OnPendingEnd() {
    btk_mtp_stop_handler(proxy_);
}

// Sends the channel's close to the other side. When NextCloseEnvelope answers false there is
// nothing to send and the result is 0; true with a null envelope means that it could not be made.
int32_t btkMsgVChannel::Execute() {
    btkMsgEnvelopeImpl* close = nullptr;
    if (!NextCloseEnvelope(&close)) {
        return 0;
    }
    if (close == nullptr) {
        return btkComm::kNoMemory;
    }
    return btk_mtp_post(sendTo_, btkMtp::kPostVClose, close) ? 0 : btkComm::kNoMemory;
}

// Receives what the other side posts. Codes that are not listed are ignored.
void btkMsgVChannel::OnProxyEvent(intptr_t, intptr_t code, intptr_t, intptr_t data, intptr_t) {
    std::lock_guard<std::mutex> held(Lock());
    switch (static_cast<uintptr_t>(code)) {
    case btkMtp::kPostData:
        QueueInput(reinterpret_cast<btkMsgEnvelopeImpl*>(data), 0);
        break;
    case btkMtp::kPostVClose:
        // A close that finds the channel waiting or signaled is answered with this side's own
        // close and ends the channel. One that finds it ending with closeAttempts_ at 1 finishes
        // it; the step to 2 makes a further close fall through both tests.
        if ((Flags() & (kWaiting | kSignaled)) != 0) {
            if (Execute() != 0) {
                RequestError();
            } else {
                RequestEnd();
            }
        } else if ((Flags() & kAnyRequestBits) == kEnding && closeAttempts_ == 1) {
            closeAttempts_ = 2;
            RequestFinish();
        }
        break;
    case btkMtp::kPostVError:
    case btkMtp::kPostPeersClosed:
        RequestError();
        break;
    case btkMtp::kPostVRecoverAck:
        Signal(btkMsg::kRecoveryCompleted, nullptr, nullptr, false);
        break;
    case btkMtp::kPostRecoveryStartedNotice:
        Signal(btkMsg::kRecoveryStarted, nullptr, nullptr, false);
        break;
    case btkMtp::kPostRecoveryStarted:
        // This code is an error for a channel that cannot be recovered, whereas the notice above
        // is signaled for either kind.
        if (!recoverable_) {
            RequestError();
        } else {
            Signal(btkMsg::kRecoveryStarted, nullptr, nullptr, false);
        }
        break;
    case btkMtp::kPostRecoveryFailedNotice:
    case btkMtp::kPostRecoveryFailed:
        Signal(btkMsg::kRecoveryFailed, nullptr, nullptr, false);
        break;
    default:
        break;
    }
}

// Without a route the acceptor makes its channels itself; with one it passes requests on over that
// transport channel, to which it keeps a reference.
btkVCAcceptor::btkVCAcceptor(intptr_t context, btkMsgPeer* local, bool recoverable, btkMsgTChannel* route)
    : btkEvObject(context), btkChannelAcceptorImpl(local), route_(route), recoverable_(recoverable) {
    if (route_ != nullptr) {
        route_->AddRef();
    }
}

btkVCAcceptor::~btkVCAcceptor() {
    drop_proxy(proxy_);
    if (route_ != nullptr) {
        route_->Release();
    }
}

int32_t btkVCAcceptor::DoStart(intptr_t start, intptr_t argument) {
    // The start word carries a pointer to the time limit, which ArmExpiry watches; Execute and
    // OnFinished cancel it.
    return ArmExpiry(reinterpret_cast<const btkTimeVal*>(start), argument) ? 0 : btkComm::kNoMemory;
}

bool btkVCAcceptor::ensureProxy() {
    if (proxy_ == nullptr) {
        // The proxy starts without a user object, so it leads to no object until a channel is
        // built on it.
        proxy_ = NewProxyHandler(nullptr, static_cast<int32_t>(DispatchMode()));
    }
    return proxy_ != nullptr;
}

// With a route the handler is that of the transport channel; otherwise it is the proxy that the
// next accepted channel will take over.
bool btkVCAcceptor::MakeEventHandler(btkEvBaseHandler** out) {
    btkEvHandler* handler = nullptr;
    if (route_ != nullptr) {
        handler = route_->ProxyHandler();
    } else if (ensureProxy()) {
        handler = proxy_;
    }
    if (handler == nullptr) {
        return false;
    }
    if (out != nullptr) {
        handler->AddRef();
        *out = handler;
    }
    return true;
}

intptr_t btkVCAcceptor::GetContextWord() {
    // For a local acceptor the word is the address of the current proxy, so it changes with every
    // channel accepted.
    return route_ != nullptr ? route_->GetContextWord() : reinterpret_cast<intptr_t>(proxy_);
}

void btkVCAcceptor::OnPendingBegin() {
    // Makes up for what accept only counted before the start. After two parked recover requests,
    // NotifyRecovered runs twice and the counter is back at 0.
    for (; unannouncedRecovered_ > 0; --unannouncedRecovered_) {
        NotifyRecovered(0);
    }
    for (; unannouncedPending_ > 0; --unannouncedPending_) {
        NotifyPendingUnlocked();
    }
}

void btkVCAcceptor::OnFinished() {
    CancelExpiry();
    drop_proxy(proxy_);
}

int32_t btkVCAcceptor::Execute() {
    CancelExpiry();
    btkMsgTransportImpl* transport = btk_msg_transport();
    btkVCAcceptor* registered = nullptr;
    // Only this acceptor's own entry goes; a newer one of the same name stays.
    if (transport->FindAcceptor(&registered, GetLocalPeer()->GetName(nullptr).c_str())) {
        if (registered == this) {
            transport->RemoveAcceptor(nullptr, GetLocalPeer()->GetName(nullptr).c_str());
        }
        // Gives back the reference from FindAcceptor, which is due whether the entry was this
        // acceptor's or a newer one's.
        registered->Release();
    }
    return 0;
}

int32_t btkVCAcceptor::Accept(btkMsgEnvelopeImpl* request, btkEvHandler* handler, btkEvHandler** proxySlot,
                              int32_t flag) {
    // The flag matters only on the forwarding path: accept uses it in no other place.
    return accept(request, handler, proxySlot, flag != 0, false);
}

int32_t btkVCAcceptor::AcceptRecover(btkMsgEnvelopeImpl* request, btkEvHandler* handler,
                                     btkEvHandler** proxySlot, int32_t flag) {
    return accept(request, handler, proxySlot, flag != 0, true);
}

int32_t btkVCAcceptor::accept(btkMsgEnvelopeImpl* request, btkEvHandler* handler, btkEvHandler** proxySlot,
                              bool remoteOpened, bool recover) {
    // The source becomes the new channel's remote peer and the destination of the answer, so a
    // request without one cannot be served.
    if (request == nullptr || request->Source() == nullptr) {
        return btkMtp::kInvalidData;
    }
    if (route_ != nullptr) {
        const int32_t status = recover ? route_->ForwardRecover(request, handler, remoteOpened, true)
                                       : route_->ForwardConnect(request, handler, remoteOpened, true);
        // A forwarded request normally stays pending, and the slot is filled for that too. It
        // receives a reference to the handler, which the caller must release.
        if ((status == 0 || status == kPending) && proxySlot != nullptr) {
            route_->ProxyHandler()->AddRef();
            *proxySlot = route_->ProxyHandler();
        }
        return status;
    }
    std::lock_guard<std::mutex> held(Lock());
    if (!ensureProxy()) {
        return btkComm::kNoMemory;
    }
    // The successor is made before anything is changed, so that running out of memory here leaves
    // the acceptor with the proxy it had.
    btkEvObject::EventProxyBase* fresh = NewProxyHandler(nullptr, static_cast<int32_t>(DispatchMode()));
    if (fresh == nullptr) {
        return btkComm::kNoMemory;
    }
    uint32_t payloadSize = 0;
    // A recover request is not asked for user data; its channel starts without any.
    const unsigned char* payload = recover ? nullptr : request->GetPayload(&payloadSize);
    auto* channel =
        new btkMsgVChannel(DispatchMode(), GetLocalPeer(), request->Source(), handler, proxy_,
                           recover || (request->Recoverable() != 0 && recoverable_), payload, payloadSize);
    // The acceptor's reference to the old proxy moves into given. The channel has taken its own,
    // so this one can go to the caller's slot or be released.
    btkEvObject::EventProxyBase* given = proxy_;
    proxy_ = fresh;
    // On failure the slot is left untouched, so the caller has no handler to release.
    if (!AddPending(channel)) {
        RequestError();
        channel->Abandon();
        channel->Release();
        given->Release();
        return btkComm::kNoMemory;
    }
    if (proxySlot != nullptr) {
        *proxySlot = given;
    } else {
        given->Release();
    }
    if ((Flags() & kNotStarted) != 0) {
        // A parked request is offered at registration, before the start: told at the start.
        ++(recover ? unannouncedRecovered_ : unannouncedPending_);
    } else if (recover) {
        NotifyRecovered(0);
    } else {
        NotifyPendingUnlocked();
    }
    // A connect is answered with this acceptor's recoverable flag, which the connector combines
    // with its own; a recover answer carries 0.
    btkMsgEnvelopeImpl* answer = btkMsgEnvelopeImpl::MakeControl(
        recover ? btkMtp::kVRecoverAck : btkMtp::kVAck, recover ? 0 : static_cast<uint8_t>(recoverable_),
        GetLocalPeer(), request->Source());
    if (answer != nullptr) {
        btk_mtp_post(handler, recover ? btkMtp::kPostVRecoverAck : btkMtp::kPostVAck, answer);
        answer->Release();
    }
    channel->Release();
    return 0;
}

btkVCConnector::btkVCConnector(intptr_t context, btkMsgPeer* local, btkMsgPeer* target, bool recoverable)
    : btkEvObject(context), btkChannelConnectorImpl(local, target), recoverable_(recoverable) {}

btkVCConnector::~btkVCConnector() {
    // The partner's proxy came with a reference from the acceptor's slot and the route with one
    // from FindRoute; both are kept until here because complete needs one of them to send through.
    drop_proxy(proxy_);
    if (partnerProxy_ != nullptr) {
        partnerProxy_->Release();
    }
    if (route_ != nullptr) {
        route_->Release();
    }
}

bool btkVCConnector::MakeEventHandler(btkEvBaseHandler** out) {
    if (proxy_ == nullptr) {
        // The connector is the proxy's user object, so answers and the time-out arrive in its
        // OnProxyEvent. Later calls hand out the same proxy.
        proxy_ = NewProxyHandler(this, static_cast<int32_t>(DispatchMode()));
    }
    if (proxy_ == nullptr) {
        return false;
    }
    if (out != nullptr) {
        proxy_->AddRef();
        *out = proxy_;
    }
    return true;
}

void btkVCConnector::OnFinished() {
    drop_proxy(proxy_);
}

void btkVCConnector::OnPendingBegin() {
    if (proxy_ != nullptr) {
        // Starting keeps the connect's time-out; only a stop withdraws it.
        proxy_->StartHandler();
    }
}

void btkVCConnector::OnPendingEnd() {
    if (proxy_ != nullptr) {
        proxy_->Stop(false);
    }
}

int32_t btkVCConnector::DoStart(intptr_t timeout, intptr_t) {
    // MakeEventHandler must have run before the start, since the proxy is both the return address
    // of the request and the timer of the connect.
    if (proxy_ == nullptr || GetTargetPeer() == nullptr || GetLocalPeer() == nullptr) {
        return btkComm::kInvalidArg;
    }
    btkMsgEnvelopeImpl* request = btkMsgEnvelopeImpl::MakeControl(
        btkMtp::kVConnect, static_cast<uint8_t>(recoverable_), GetLocalPeer(), GetTargetPeer());
    if (request == nullptr) {
        return btkComm::kNoMemory;
    }
    request->SetPayload(userData_.data(), static_cast<uint32_t>(userData_.size()));
    // Armed before the request goes, so that no answer comes before its time-out is set.
    if (timeout != 0 && !proxy_->ArmHandler(reinterpret_cast<const btkTimeVal*>(timeout), false)) {
        request->Release();
        return btkComm::kNoMemory;
    }
    btkMsgTransportImpl* transport = btk_msg_transport();
    int32_t status = 0;
    btkVCAcceptor* acceptor = nullptr;
    // The registry is asked first, and it holds acceptors announced by other processes as well as
    // local ones. A route is looked for only when the name is unknown there.
    if (transport->FindAcceptor(&acceptor, GetTargetPeer()->GetName(nullptr).c_str())) {
        btkEvHandler* slot = nullptr;
        status = acceptor->Accept(request, proxy_, &slot, 0);
        // An announced acceptor forwards the request (162): its channel answers later, and the
        // transport channel in the slot is where this connector's channel sends.
        if (status == 0 || status == kPending) {
            partnerProxy_ = slot;
            status = 0;
        } else if (slot != nullptr) {
            slot->Release();
        }
        acceptor->Release();
    } else if (!transport->FindRoute(&route_, GetTargetPeer())) {
        status = btkMsg::kNoRoute;
    } else {
        // No slot is filled on this path; complete finds route_ set and sends through its handler.
        status = route_->ConnectVC(request, proxy_, false);
    }
    request->Release();
    if (status != 0) {
        // An armed time-out holds the connector until it comes.
        proxy_->Stop(false);
    }
    return status;
}

void btkVCConnector::OnProxyEvent(intptr_t flags, intptr_t code, intptr_t, intptr_t data, intptr_t) {
    std::lock_guard<std::mutex> held(Lock());
    if ((flags & btkEv::kTimeOut) != 0) {
        // No answer in time: the base reports the expiry. An answer that came first stopped the proxy.
        if ((Flags() & kAnyRequestBits) == 0) {
            RequestExpire();
        }
        return;
    }
    switch (static_cast<uintptr_t>(code)) {
    case btkMtp::kPostVAck:
        complete(reinterpret_cast<btkMsgEnvelopeImpl*>(data));
        break;
    case btkMtp::kPostVNack:
    case btkMtp::kPostVClose:
    case btkMtp::kPostVError:
        RequestError();
        break;
    default:
        break;
    }
}

// Turns the acknowledgement into this side's channel. The channel keeps the proxy used for
// connecting, because that is the handler the acceptor's channel was given to send to.
void btkVCConnector::complete(btkMsgEnvelopeImpl* answer) {
    if ((Flags() & kAnyRequestBits) != 0 || answer->Source() == nullptr || proxy_ == nullptr) {
        return;
    }
    btkMsgPeer* remote = answer->Source()->Clone();
    if (remote == nullptr) {
        return;
    }
    btkEvHandler* sendTo = route_ != nullptr ? route_->ProxyHandler() : partnerProxy_;
    // Recoverable only when the answer and this connector both say so: an answer with 1 to a
    // connector made without recovery gives a plain channel.
    auto* channel = new btkMsgVChannel(DispatchMode(), GetLocalPeer(), remote, sendTo, proxy_,
                                       answer->Recoverable() != 0 && recoverable_, nullptr, 0);
    remote->Release();
    // The channel has the proxy now, without the connect's time-out.
    proxy_->Stop(false);
    // The connector gives up its reference and clears the pointer. Were it still set, drop_proxy
    // in OnFinished would detach the proxy from the new channel and stop it.
    proxy_->Release();
    proxy_ = nullptr;
    SetPendingChannel(channel);
    NotifyPendingUnlocked();
}
