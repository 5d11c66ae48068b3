/*
 * Keeps, behind one mutex, the maps that lead from names to channels and acceptors, and makes the
 * objects that use them. Recover requests that come before their acceptor wait in parked_ while
 * the window opened by Start lasts: RegisterAcceptor offers them to the acceptor, and the window's
 * expiry refuses those left. What the maps hold is used outside the mutex on a reference taken
 * inside it, and sending, posting and accepting wait until the mutex is free. The Create methods
 * check arguments, have a Do step make the bare object and then finish it with sink and handler.
 * The shut-down completes when the last hold in shutdown_ is given back.
 */
#include "basictk/asyncore/srcmsgtpimpl/msg_transport.h"

#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/asyncore/srcaevents/framework.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_envelope.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_tchannel.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_tcinstantiators.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_vchannel.h"
#include "basictk/baselib/streamsrc/streams.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <string>
#include <vector>

namespace {

constexpr int32_t kRecoveryWindowMs = 30000;
constexpr int32_t kShutdownWaitSeconds = 30;

// The announcement of a local acceptor; null without memory.
btkMsgEnvelopeImpl* announcement_of(btkVCAcceptor* acceptor) {
    // The second argument is the flag byte: 1 announces a recoverable acceptor, 0 a plain one. The
    // destination is null because an announcement goes to whoever is at the other end of the
    // route.
    return btkMsgEnvelopeImpl::MakeControl(btkMtp::kVAccept, acceptor->IsRecoverable() ? 1 : 0,
                                           acceptor->GetLocalPeer(), nullptr);
}

// Either a sink goes with the call and no handler slot, or an empty slot takes the handler.
bool creation_arguments_valid(intptr_t context, const void* sink, btkEvBaseHandler** handlerOut) {
    if (context == 0) {
        return false;
    }
    // With a slot given the sink is not looked at, so both may come together;
    // finish_channel_creation then binds the sink and fills the slot as well.
    return handlerOut != nullptr ? *handlerOut == nullptr : sink != nullptr;
}

// Makes the new object's handler: into handlerOut, or released; a failure releases the object. A sink
// given is bound in the object's own context.
template <typename Object, typename Sink>
int32_t finish_channel_creation(Object** out, Object* made, intptr_t context, Sink* sink,
                                btkEvBaseHandler** handlerOut) {
    btkEvBaseHandler* handler = nullptr;
    bool handled = false;
    {
        // MakeEventHandler runs under the object's own lock, which is given back before SetSink is
        // called below.
        std::lock_guard<std::mutex> held(made->Lock());
        handled = made->MakeEventHandler(&handler);
    }
    // A sink that cannot be bound undoes the handler too, so that a failed creation leaves nothing
    // in the caller's slots.
    if (handled && sink != nullptr && !made->SetSink(sink, static_cast<int32_t>(context), nullptr)) {
        if (handler != nullptr) {
            handler->Release();
        }
        handled = false;
    }
    if (!handled) {
        // Abandon comes before the last Release of an object that was never handed out; the out
        // slot stays null.
        made->Abandon();
        made->Release();
        return btkComm::kNoMemory;
    }
    if (handlerOut != nullptr) {
        *handlerOut = handler;
    } else if (handler != nullptr) {
        handler->Release();
    }
    *out = made;
    return 0;
}

} // namespace

// One subscription stands for one hold: a second call on a subscribed object returns true without
// taking another, which keeps the count in step with the single release in
// btk_mtp_unsubscribe_shutdown.
bool btk_mtp_subscribe_shutdown(btkShutdownSubscription& subscription, btkEvObject* object) {
    if (subscription.Subscribed()) {
        return true;
    }
    if (!subscription.Subscribe(btkMtp::kShutdownTopic, btk_msg_transport(), object)) {
        return false;
    }
    btk_msg_transport()->AcquireShutdownHold();
    return true;
}

void btk_mtp_unsubscribe_shutdown(btkShutdownSubscription& subscription) {
    // The test makes repeated calls harmless to the hold count. The subscription ends before the
    // hold is given back, since the last hold going may complete the shut-down at once.
    if (subscription.Subscribed()) {
        subscription.Unsubscribe();
        btk_msg_transport()->ReleaseShutdownHold();
    }
}

std::string btk_address_field(const char* text, int index) {
    std::string field;
    int at = -1;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '/') {
            // The counter moves only for a field that is not empty, because the && stops before
            // the increment otherwise.
            if (!field.empty() && ++at == index) {
                return field;
            }
            field.clear();
        } else {
            field += *c;
        }
    }
    return !field.empty() && ++at == index ? field : std::string();
}

btkMsgTransportImpl::btkMsgTransportImpl() {
    shutdownDone_.Create(false, false);
    // The timer gets this object as its argument and stays unarmed until Start.
    CreateTimer(&recoveryTimer_, nullptr, &btkMsgTransportImpl::OnRecoveryExpired, this, nullptr,
                btkEv::kThreaded);
}

btkMsgTransportImpl::~btkMsgTransportImpl() {
    // The timer goes first, because its callback works on this object's lock and maps.
    if (recoveryTimer_ != nullptr) {
        recoveryTimer_->Stop(true);
        recoveryTimer_->Release();
    }
    // Parked requests are moved out under the lock and released after it. They are dropped without
    // the refusal that an expired window sends.
    std::map<std::string, ParkedByPeer> parked;
    {
        std::lock_guard<std::mutex> held(lock_);
        parked.swap(parked_);
        for (auto& [name, acceptor] : acceptors_) {
            acceptor->Release();
        }
        acceptors_.clear();
        for (auto& [name, route] : routes_) {
            route->Release();
        }
        routes_.clear();
        if (defaultRoute_ != nullptr) {
            defaultRoute_->Release();
            defaultRoute_ = nullptr;
        }
    }
    for (auto& [name, requests] : parked) {
        for (auto& [peer, request] : requests) {
            request.envelope->Release();
            request.handler->Release();
        }
    }
}

int32_t btkMsgTransportImpl::Start(btkMsgPeer* peer) {
    // The identity first: made later, it would write a fresh instance over the one taken here.
    EnsureIdentity();
    if (peer != nullptr) {
        SetInstanceText(btk_address_field(peer->Address().c_str(), 2).c_str());
    }
    const int32_t ms = btk_asyncore_setting_ms("ASYNCORE_MTP_RECOVERY_MS", kRecoveryWindowMs);
    {
        // The window is open and its deadline set before the timer is armed, so an expiry finds
        // the values of this start. A repeated call replaces the deadline with a later one counted
        // from now.
        std::lock_guard<std::mutex> held(lock_);
        recoveryWindowOpen_ = true;
        recoveryDeadline_ = btk_ev_now() + btk_ev_units(0, int64_t{ms} * 1000);
    }
    armRecoveryTimer(ms);
    return 0;
}

void btkMsgTransportImpl::armRecoveryTimer(int32_t ms) {
    if (recoveryTimer_ != nullptr) {
        // An armed timer stays armed; its expiry looks at the deadline a later start moved on.
        const btkTimeVal window{ms / 1000, (ms % 1000) * 1000};
        recoveryTimer_->ArmHandler(&window, false);
    }
}

// Runs on the timer's expiry, which may come before the deadline when Start was called again in
// the meantime. It then arms the timer for the rest; otherwise it closes the window and refuses
// what is still parked.
void btkMsgTransportImpl::OnRecoveryExpired(btkEvTimer*, int32_t, intptr_t, void* self) {
    auto* transport = static_cast<btkMsgTransportImpl*>(self);
    int64_t rest = 0;
    std::map<std::string, ParkedByPeer> parked;
    {
        std::lock_guard<std::mutex> held(transport->lock_);
        rest = transport->recoveryDeadline_ - btk_ev_now();
        if (rest <= 0) {
            // Closing the window and taking the parked requests happen under one lock, so
            // ParkRecoverRequest cannot add a request that no expiry would come for.
            transport->recoveryWindowOpen_ = false;
            parked.swap(transport->parked_);
        }
    }
    if (rest > 0) {
        // The clock counts 10000 units to the millisecond. The division rounds up, so that a small
        // rest does not become a wait of 0: 25001 units give 3 ms, and 1 unit gives 1 ms.
        transport->armRecoveryTimer(static_cast<int32_t>((rest + 9999) / 10000));
        return;
    }
    transport->refuseParked(parked);
}

// Answers each request through the handler it was parked with and gives back both references taken
// at parking. The caller passes a map already taken out of parked_, so no lock is needed here.
void btkMsgTransportImpl::refuseParked(std::map<std::string, ParkedByPeer>& parked) {
    for (auto& [name, requests] : parked) {
        for (auto& [peer, request] : requests) {
            // The refusal travels the other way, so the request's destination becomes its source.
            // Without memory for it the requester gets no answer, but the references are still
            // given back.
            btkMsgEnvelopeImpl* refusal = btkMsgEnvelopeImpl::MakeControl(
                btkMtp::kVRecoverNack, 0, request.envelope->Destination(), request.envelope->Source());
            if (refusal != nullptr) {
                btk_mtp_post(request.handler, btkMtp::kPostVRecoverNack, refusal);
                refusal->Release();
            }
            request.envelope->Release();
            request.handler->Release();
        }
    }
    parked.clear();
}

size_t btkMsgTransportImpl::ParkedRecoverRequests(const char* acceptorName) {
    std::lock_guard<std::mutex> held(lock_);
    // Looked up with find, since operator[] would leave an empty entry behind for each name asked
    // about.
    const auto found = parked_.find(acceptorName);
    return found != parked_.end() ? found->second.size() : 0;
}

bool btkMsgTransportImpl::RecoveryWindowOpen() {
    std::lock_guard<std::mutex> held(lock_);
    return recoveryWindowOpen_;
}

// Begin publishes the topic and the Release below gives up the transport's own hold. What follows
// depends on whether subscribers still hold the shut-down and on whether a handler was given.
int32_t btkMsgTransportImpl::Shutdown(btkEvHandler* handler, intptr_t code, intptr_t code2) {
    const int32_t status = shutdown_.Begin(btkMtp::kShutdownTopic, this, handler, code, code2);
    if (status != 0) {
        return status;
    }
    bool told = false;
    // True means that no other hold was left and the shut-down is complete already. With a handler
    // the result then depends on whether its post went out, which told reports.
    if (shutdown_.Release(&told)) {
        return handler == nullptr || told ? 0 : btkComm::kNoMemory;
    }
    // Subscribers still hold the shut-down: the handler is posted to later, by the
    // ReleaseShutdownHold that gives back the last hold.
    if (handler != nullptr) {
        return 0;
    }
    // The setting is read as a plain number and taken as seconds, hence the factor in the wait: 30
    // becomes 30000 ms.
    const int32_t seconds = btk_asyncore_setting_ms("BTK_MTP_TIMEOUT_ON_SHUTDOWN", kShutdownWaitSeconds);
    return shutdownDone_.Wait(seconds * 1000);
}

// Called for each subscriber that has closed. The event is set by the last hold only, and only
// when no handler was told, which is the case where Shutdown may be waiting on it.
void btkMsgTransportImpl::ReleaseShutdownHold() {
    bool told = false;
    if (shutdown_.Release(&told) && !told) {
        shutdownDone_.Set();
    }
}

int32_t btkMsgTransportImpl::DoNewEnvelope(btkMsgEnvelopeImpl** out) {
    *out = new btkMsgEnvelopeImpl;
    return 0;
}

int32_t btkMsgTransportImpl::NewEnvelope(btkMsgEnvelopeImpl** out, btkIStream* body, int32_t size) {
    // The slot must be empty, so that a reference already in it is not overwritten and lost.
    if (out == nullptr || *out != nullptr) {
        return btkComm::kInvalidArg;
    }
    if (body != nullptr && body->IsFailed()) {
        return btkMtp::kBadStreamState;
    }
    btkMsgEnvelopeImpl* envelope = nullptr;
    if (const int32_t status = DoNewEnvelope(&envelope); status != 0 || envelope == nullptr) {
        return status != 0 ? status : btkComm::kNoMemory;
    }
    // A body with size 0 is not attached: the caller gets an empty envelope and 0.
    if (body != nullptr && size != 0) {
        if (envelope->AttachBody(body, size) != 0) {
            envelope->Release();
            return btkComm::kNoMemory;
        }
    }
    *out = envelope;
    return 0;
}

int32_t btkMsgTransportImpl::DoCreateChannelAcceptor(btkChannelAcceptorImpl** out,
                                                     btkAcceptorImpl* connectionAcceptor, btkMsgPeer* local,
                                                     intptr_t context, int32_t flags) {
    if (connectionAcceptor != nullptr) {
        *out = new btkTCAcceptor(context, connectionAcceptor, local);
    } else {
        auto* acceptor = new btkVCAcceptor(context, local, (flags & btkMtp::kRecoverable) != 0, nullptr);
        // Registration happens here, before the acceptor has its handler or is started. Parked
        // recover requests may therefore reach it at once, and btkVCAcceptor counts them to report
        // them at its start. The registry takes its own reference; the one from new goes to out.
        RegisterAcceptor(acceptor, local->GetName(nullptr).c_str());
        *out = acceptor;
    }
    return 0;
}

int32_t btkMsgTransportImpl::CreateChannelAcceptor(btkChannelAcceptorImpl** out,
                                                   btkAcceptorImpl* connectionAcceptor, btkMsgPeer* local,
                                                   intptr_t context, btkChannelAcceptorImpl::EventSink* sink,
                                                   btkEvBaseHandler** handlerOut, int32_t flags) {
    // The local peer is required in both forms; the virtual form is registered under its name.
    if (out == nullptr || *out != nullptr || local == nullptr ||
        !creation_arguments_valid(context, sink, handlerOut)) {
        return btkComm::kInvalidArg;
    }
    btkChannelAcceptorImpl* made = nullptr;
    if (const int32_t status = DoCreateChannelAcceptor(&made, connectionAcceptor, local, context, flags);
        status != 0 || made == nullptr) {
        return status != 0 ? status : btkComm::kNoMemory;
    }
    return finish_channel_creation(out, made, context, sink, handlerOut);
}

// Chooses among three ways: over the connection connector given, over a new one to an endpoint of
// the target, or, when no comm transport serves the target, as a virtual channel.
int32_t btkMsgTransportImpl::DoCreateChannelConnector(btkChannelConnectorImpl** out,
                                                      btkConnectorImpl* connectionConnector,
                                                      btkMsgPeer* target, btkMsgPeer* local, intptr_t context,
                                                      int32_t flags) {
    if (connectionConnector != nullptr) {
        *out = new btkTCConnector(context, connectionConnector, local, nullptr);
        return 0;
    }
    // The target is checked here and not by CreateChannelConnector, because a connector over a
    // given connection does not need one.
    if (target == nullptr) {
        return btkComm::kInvalidArg;
    }
    btkCommTransport* found = nullptr;
    btkCommEndpoint* endpoint = target->FindEndpoint(-1, -1, &found);
    // A dynamic_cast of null gives null, so a target without an endpoint and one whose transport
    // is of another kind both fall through to the virtual-channel connector.
    auto* comm = dynamic_cast<btkTransportImplBase*>(found);
    if (endpoint != nullptr && comm != nullptr) {
        btkConnectorImpl* connector = nullptr;
        if (const int32_t status =
                comm->CreateConnector(&connector, endpoint->GetHostPort().c_str(), context, nullptr);
            status != 0) {
            return status;
        }
        *out = new btkTCConnector(context, connector, local, nullptr);
        // This gives back the reference that came from CreateConnector. A connection connector
        // passed in by the caller, as in the first branch, is not released.
        connector->Release();
    } else {
        *out = new btkVCConnector(context, local, target, (flags & btkMtp::kRecoverable) != 0);
    }
    return 0;
}

int32_t btkMsgTransportImpl::CreateChannelConnector(btkChannelConnectorImpl** out,
                                                    btkConnectorImpl* connectionConnector, btkMsgPeer* target,
                                                    btkMsgPeer* local, intptr_t context,
                                                    btkChannelConnectorImpl::EventSink* sink,
                                                    btkEvBaseHandler** handlerOut, int32_t flags) {
    if (out == nullptr || *out != nullptr || local == nullptr ||
        !creation_arguments_valid(context, sink, handlerOut)) {
        return btkComm::kInvalidArg;
    }
    btkChannelConnectorImpl* made = nullptr;
    if (const int32_t status =
            DoCreateChannelConnector(&made, connectionConnector, target, local, context, flags);
        status != 0 || made == nullptr) {
        return status != 0 ? status : btkComm::kNoMemory;
    }
    return finish_channel_creation(out, made, context, sink, handlerOut);
}

bool btkMsgTransportImpl::AddRoute(const char*, btkMsgTChannel*) {
    btk_abort("Not implemented", "btkMsgTransportImpl::AddRoute",
              "basictk\\asyncore\\srcmsgtpimpl\\btkmsgtportimpl", 129);
    return false;
}

// Swaps the route and prepares the announcements under the lock, then sends them without it. The
// caller must keep its own reference to the channel during the call, since another call may
// release the registry's. Null clears the default route.
bool btkMsgTransportImpl::SetDefaultRoute(btkMsgTChannel* channel) {
    std::vector<btkMsgEnvelopeImpl*> announcements;
    {
        std::lock_guard<std::mutex> held(lock_);
        if (channel != nullptr) {
            // The new reference is taken before the old one goes, so that setting the same channel
            // again cannot destroy it.
            channel->AddRef();
        }
        // The route replaced is given back rather than kept for ever.
        if (defaultRoute_ != nullptr) {
            defaultRoute_->Release();
        }
        defaultRoute_ = channel;
        for (auto& [name, acceptor] : acceptors_) {
            // Proxies stand for acceptors of other processes, so they are not announced as local
            // ones.
            if (acceptor->IsProxy()) {
                continue;
            }
            if (btkMsgEnvelopeImpl* announcement = announcement_of(acceptor)) {
                announcements.push_back(announcement);
            }
        }
    }
    for (btkMsgEnvelopeImpl* announcement : announcements) {
        if (channel != nullptr) {
            channel->SendAnnouncement(announcement);
        }
        announcement->Release();
    }
    return true;
}

// Releases the registry's reference to the channel; a null name is looked up as the empty one.
bool btkMsgTransportImpl::RemoveRoute(const char* name) {
    std::lock_guard<std::mutex> held(lock_);
    auto route = routes_.find(name != nullptr ? name : "");
    if (route == routes_.end()) {
        return false;
    }
    route->second->Release();
    routes_.erase(route);
    return true;
}

bool btkMsgTransportImpl::FindRoute(btkMsgTChannel** out, btkMsgPeer* peer) {
    std::lock_guard<std::mutex> held(lock_);
    // The default route is the starting value, and an entry under the peer's name takes its place.
    // A null peer asks for the default route itself.
    btkMsgTChannel* channel = defaultRoute_;
    if (peer != nullptr) {
        auto route = routes_.find(peer->GetName(nullptr).c_str());
        if (route != routes_.end()) {
            channel = route->second;
        }
    }
    if (channel == nullptr) {
        return false;
    }
    // Taken while the lock is held, so that RemoveRoute or SetDefaultRoute cannot release the
    // channel between the look-up and the reference.
    channel->AddRef();
    *out = channel;
    return true;
}

// With the acceptor registered, the request goes to it at once. Otherwise the request, its handler
// and the address of the slot are kept. Just the address is stored, so the slot has to stay valid
// until the request is unparked, offered or refused.
int32_t btkMsgTransportImpl::ParkRecoverRequest(const char* acceptorName, btkMsgEnvelopeImpl* request,
                                                btkEvHandler* handler, btkEvHandler** proxySlot) {
    btkVCAcceptor* acceptor = nullptr;
    {
        std::lock_guard<std::mutex> held(lock_);
        if (!recoveryWindowOpen_) {
            return btkMtp::kNotAvailable;
        }
        auto found = acceptors_.find(acceptorName);
        if (found == acceptors_.end()) {
            // The entry is keyed by acceptor name and then by the request's source name. A new one
            // starts with null pointers, which is how the tests below tell a first request from a
            // repeated one.
            ParkedRequest& parked = parked_[acceptorName][request->GetSourceName().c_str()];
            // A peer of another connection does not take over what was parked for this one.
            if (parked.handler != nullptr && parked.handler != handler) {
                return btkMtp::kAlreadyExists;
            }
            // The new references come before the old ones go, because a repeated request may bring
            // the same envelope or handler.
            request->AddRef();
            handler->AddRef();
            if (parked.envelope != nullptr) {
                parked.envelope->Release();
                parked.handler->Release();
            }
            parked = ParkedRequest{request, handler, proxySlot};
            return btkComm::kNotFound;
        }
        acceptor = found->second;
        // This reference keeps the acceptor alive while AcceptRecover runs outside the lock, even
        // if it is removed from the registry meanwhile.
        acceptor->AddRef();
    }
    const int32_t status = acceptor->AcceptRecover(request, handler, proxySlot, 1);
    acceptor->Release();
    return status;
}

// The peer name must be the source name under which the request was parked. A request that is not
// there counts as done and gives 0.
int32_t btkMsgTransportImpl::UnparkRecoverRequest(const char* peerName, const char* acceptorName) {
    std::lock_guard<std::mutex> held(lock_);
    if (!recoveryWindowOpen_) {
        return btkMtp::kNotAvailable;
    }
    auto requests = parked_.find(acceptorName);
    if (requests == parked_.end()) {
        return 0;
    }
    auto request = requests->second.find(peerName);
    if (request != requests->second.end()) {
        request->second.envelope->Release();
        request->second.handler->Release();
        requests->second.erase(request);
        // An acceptor's entry goes with its last request. With peers A and B parked, removing A
        // keeps the entry and removing B erases it.
        if (requests->second.empty()) {
            parked_.erase(requests);
        }
    }
    return 0;
}

// Enters the acceptor, announces it if it is local, and then offers it the parked requests. Just
// the first step runs under the lock.
bool btkMsgTransportImpl::RegisterAcceptor(btkVCAcceptor* acceptor, const char* name) {
    ParkedByPeer parked;
    btkMsgTChannel* route = nullptr;
    // This is the registry's own reference, given back by RemoveAcceptor, by a later acceptor of
    // the same name or by the destructor.
    acceptor->AddRef();
    {
        std::lock_guard<std::mutex> held(lock_);
        btkVCAcceptor*& entry = acceptors_[name];
        // The acceptor replaced is given back rather than kept for ever.
        if (entry != nullptr) {
            entry->Release();
        }
        entry = acceptor;
        if (recoveryWindowOpen_) {
            // The requests are taken out under the same lock that enters the acceptor. A request
            // therefore is either among those taken or finds the acceptor in ParkRecoverRequest;
            // none is left between.
            auto requests = parked_.find(name);
            if (requests != parked_.end()) {
                parked.swap(requests->second);
                parked_.erase(requests);
            }
        }
        route = acceptor->IsProxy() ? nullptr : defaultRoute_;
        if (route != nullptr) {
            route->AddRef();
        }
    }
    if (route != nullptr) {
        btkMsgEnvelopeImpl* announcement = announcement_of(acceptor);
        if (announcement == nullptr) {
            RemoveAcceptor(nullptr, name);
            route->Release();
            return false;
        }
        route->SendAnnouncement(announcement);
        announcement->Release();
        route->Release();
    }
    for (auto& [peer, request] : parked) {
        const int32_t status =
            acceptor->AcceptRecover(request.envelope, request.handler, request.proxySlot, 1);
        // The call that parked the request returned long ago, so this post tells its handler that
        // the slot at this address has been filled. A pending answer counts too, because an
        // acceptor that forwards over a route fills the slot in that case as well.
        if ((status == 0 || status == btkEvObj::kPending) && request.proxySlot != nullptr) {
            request.handler->Post(nullptr, btkMtp::kPostFileParked, 0, request.proxySlot, nullptr, 0,
                                  nullptr);
        }
        request.envelope->Release();
        request.handler->Release();
    }
    return true;
}

bool btkMsgTransportImpl::FindAcceptor(btkVCAcceptor** out, const char* name) {
    std::lock_guard<std::mutex> held(lock_);
    auto found = acceptors_.find(name != nullptr ? name : "");
    if (found == acceptors_.end()) {
        return false;
    }
    // Without out this only tells whether the name is registered. With it the caller gets a
    // reference to release.
    if (out != nullptr) {
        found->second->AddRef();
        *out = found->second;
    }
    return true;
}

bool btkMsgTransportImpl::RemoveAcceptor(btkVCAcceptor** out, const char* name) {
    std::lock_guard<std::mutex> held(lock_);
    auto found = acceptors_.find(name != nullptr ? name : "");
    if (found == acceptors_.end()) {
        return false;
    }
    if (out != nullptr) {
        *out = found->second;
    } else {
        found->second->Release();
    }
    acceptors_.erase(found);
    return true;
}

btkMsgTransportImpl* btk_msg_transport() {
    // Lives to the end of the process: peers and channels return it from anywhere.
    static auto* transport = new btkMsgTransportImpl;
    return transport;
}
