/*
 * Carries many virtual channels, and its own data, over one connection. Envelopes read from the
 * connection are dispatched by kind to the handler of a peer entry, to an acceptor of the
 * transport, or to the channel's own input queue; what virtual channels send comes the other way,
 * as events on the proxy handler that proxyStep turns into sends. Entries are found by local and
 * then remote name, and are also listed under their handler so that it can be told once when the
 * connection goes. These tables change only under the channel's lock. A lost connection either
 * starts recovery, which keeps recoverable entries, or ends in cleanUp, which frees them.
 */
#include "basictk/asyncore/srcmsgtpimpl/msg_tchannel.h"

#include "basictk/asyncore/srcmsgtpimpl/msg_envelope.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_tcinstantiators.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_transport.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_vchannel.h"
#include "basictk/baselib/streamsrc/streams.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace btkEvObj;

// The virtual channel is open. DeliverData drops envelopes for an entry without this flag, and
// closes for it are ignored.
constexpr uint32_t kConnected = 0x1;
// The entry may outlive the connection. It is cleared when the acknowledgement, in either
// direction, carries a recoverable byte of 0.
constexpr uint32_t kRecoverableEntry = 0x2;
// The far side asked for this virtual channel. It decides who sends VRECOVER after a recovery:
// only the end without this flag does, so the two ends do not both ask.
constexpr uint32_t kRemoteOpened = 0x4;
// Set between the start and the completion of a recovery. It makes a failure go out as
// VRECOVERY_FAILED instead of VERROR, and an incoming VRECOVER go to the entry's handler.
constexpr uint32_t kRecoveringEntry = 0x10;
// The most one envelope may carry in-band.
constexpr uint32_t kMaxFrame = 0x7FFFFFFF;

// BTK_MTP_JUMBO_MSG_SIZE, read once; 0 or less sends every body in-band.
int64_t jumbo_limit() {
    // The static's initialiser runs once even with several threads. Unset gives 4096, so a body of
    // 4096 bytes stays in-band and one of 4097 goes apart; text without leading digits parses as 0
    // and so turns this off.
    static const int64_t limit = [] {
        const char* text = std::getenv("BTK_MTP_JUMBO_MSG_SIZE");
        return text != nullptr ? std::strtoll(text, nullptr, 10) : int64_t{4096};
    }();
    return limit;
}

// Handed to Post with the envelope, to give up the reference that the queued event holds.
void release_envelope(void* envelope, void*) {
    static_cast<btkMsgEnvelopeImpl*>(envelope)->Release();
}

void release_handler(void* handler, void*) {
    static_cast<btkEvHandler*>(handler)->Release();
}

// The request and the handler of a forwarded connect or recover request, both referenced, and
// whether the request came from the other side.
struct ForwardRecord {
    // These two references belong to the record until release_record gives them up; openVC takes
    // its own for what it keeps.
    btkMsgEnvelopeImpl* request;
    btkEvHandler* handler;
    bool remoteOpened;
};

// Runs as the release function of the posted event, and is called directly by forward when the
// post fails.
void release_record(void* record, void*) {
    auto* forwarded = static_cast<ForwardRecord*>(record);
    forwarded->request->Release();
    forwarded->handler->Release();
    delete forwarded;
}

// Field 2 of the peer's address, or an empty string without a peer. Sender and receiver of a jumbo
// body both name the tunnel's far end with it.
std::string instance_of(btkMsgPeer* peer) {
    return peer != nullptr ? btk_address_field(peer->Address().c_str(), 2) : std::string();
}

// Ends a proxy acceptor taken out of the transport. It is never started, so its close does not end
// it: it is given up as well, or it would keep itself for ever.
void end_proxy_acceptor(btkVCAcceptor* acceptor) {
    // kNotActive is what a close of an acceptor that was never started reports; only then is
    // Abandon needed. The Release afterwards gives up the reference the caller got from
    // RemoveAcceptor.
    if (acceptor->Close() == kNotActive) {
        acceptor->Abandon();
    }
    acceptor->Release();
}

} // namespace

// Posts envelope to handler with a reference of its own. That reference is taken before Post,
// since the handler may run and release it on another thread before Post returns; when Post fails
// it is taken back here. False for a null handler, which a parked entry can still have.
bool btk_mtp_post(btkEvHandler* handler, uintptr_t code, btkMsgEnvelopeImpl* envelope) {
    if (handler == nullptr || envelope == nullptr) {
        return false;
    }
    envelope->AddRef();
    if (!handler->Post(nullptr, code, 0, envelope, &release_envelope, 0, nullptr)) {
        envelope->Release();
        return false;
    }
    return true;
}

// The same for an event whose data is a handler. The receiver uses data as the key into its
// handlerLists_, so it must be the handler under which the receiver filed its entries.
bool btk_mtp_post_handler(btkEvHandler* handler, uintptr_t code, btkEvHandler* data) {
    if (handler == nullptr || data == nullptr) {
        return false;
    }
    data->AddRef();
    if (!handler->Post(nullptr, code, 0, data, &release_handler, 0, nullptr)) {
        data->Release();
        return false;
    }
    return true;
}

// Only references the connection. Its events do not reach this channel until MakeEventHandler has
// made the proxy handler and set the sink.
btkMsgTChannel::btkMsgTChannel(intptr_t context, btkConnectionImpl* connection, btkMsgPeer* remote,
                               btkMsgPeer* local, const void* userData, uint32_t userDataSize)
    : btkEvObject(context), btkMsgChannelImpl(local, remote, userData, userDataSize),
      connection_(connection) {
    if (connection_ != nullptr) {
        connection_->AddRef();
    }
}

// Peer entries are cleanUp's to free; what is given up here are the kept announcements, the policy
// and the connection.
btkMsgTChannel::~btkMsgTChannel() {
    for (auto& [name, announcement] : announcements_) {
        announcement->Release();
    }
    if (recoveryPolicy_ != nullptr) {
        recoveryPolicy_->Release();
    }
    if (connection_ != nullptr) {
        connection_->Release();
    }
}

// True once an end, error or similar request is under way. Most steps then do nothing, so late
// envelopes cannot change entries that are being cleaned up.
bool btkMsgTChannel::requestPending() const {
    return (Flags() & kAnyRequestBits) != 0;
}

int32_t btkMsgTChannel::SetRecoveryPolicy(btkMsgRecoveryPolicy* policy) {
    std::lock_guard<std::mutex> held(Lock());
    // The new policy is referenced before the old one is released, so setting the same policy
    // again does not destroy it.
    if (policy != nullptr) {
        policy->AddRef();
    }
    if (recoveryPolicy_ != nullptr) {
        recoveryPolicy_->Release();
    }
    recoveryPolicy_ = policy;
    return 0;
}

int32_t btkMsgTChannel::BecomeDefaultRoute() {
    // Any failure of the transport is reported as kNoMemory.
    return GetTransport()->SetDefaultRoute(this) ? 0 : btkComm::kNoMemory;
}

// Counts data envelopes given up in DeliverData: a request was pending, the pair had no connected
// entry, or the post to its handler failed.
int64_t btkMsgTChannel::DroppedCount() {
    std::lock_guard<std::mutex> held(Lock());
    return dropped_;
}

// Peer entries.

btkMsgTChannel::PeerT* btkMsgTChannel::GetOrCreatePeerEntry(const std::string& local,
                                                            const std::string& remote, btkMsgPeer* localPeer,
                                                            bool* existed) {
    // The first level is the local name, the second the remote name: one local name talking to two
    // remotes is one owner with two entries. An owner is created only together with an entry and
    // deleted with its last one, so it is never empty, which cleanUp relies on. The local peer of
    // the first request is kept; later requests under the same name do not replace it.
    ConnectedPeerT*& owner = peers_[local];
    if (owner == nullptr) {
        owner = new ConnectedPeerT;
        owner->localName = local;
        owner->localPeer = localPeer;
        if (localPeer != nullptr) {
            localPeer->AddRef();
        }
    }
    // A reference to the map's slot, so one lookup both answers whether the pair existed and takes
    // the new entry. The caller must fill or remove a new entry, which has no handler yet.
    PeerT*& entry = owner->remotes[remote];
    *existed = entry != nullptr;
    if (entry == nullptr) {
        entry = new PeerT;
        entry->remoteName = remote;
        entry->owner = owner;
    }
    return entry;
}

// Looks up without creating anything, so a stray envelope leaves no empty owner behind.
btkMsgTChannel::PeerT* btkMsgTChannel::FindPeerEntry(const std::string& local, const std::string& remote) {
    auto owner = peers_.find(local);
    if (owner == peers_.end()) {
        return nullptr;
    }
    auto entry = owner->second->remotes.find(remote);
    return entry != owner->second->remotes.end() ? entry->second : nullptr;
}

// Completes an entry once its request is under way: keeps the remote peer and lists the entry
// under its handler. A null handler records the peer alone, as for a parked request. The list's
// key is a bare pointer; it stays valid because each listed entry holds a reference to that
// handler.
void btkMsgTChannel::FileEntry(PeerT* entry, btkMsgPeer* remote, btkEvHandler* handler) {
    if (remote != nullptr && remote != entry->remotePeer) {
        remote->AddRef();
        if (entry->remotePeer != nullptr) {
            entry->remotePeer->Release();
        }
        entry->remotePeer = remote;
    }
    // An entry stands in at most one list, once; filing it again changes only the peer.
    if (handler == nullptr || entry->filed) {
        return;
    }
    std::vector<PeerT*>& list = handlerLists_[handler];
    list.insert(list.begin(), entry);
    entry->filed = true;
}

// Must run while entry->handler is still set, as that is the key of the list. A list left empty is
// erased, so no key outlives the last entry that kept its handler alive.
void btkMsgTChannel::unfile(PeerT* entry) {
    if (!entry->filed) {
        return;
    }
    auto list = handlerLists_.find(entry->handler);
    if (list != handlerLists_.end()) {
        list->second.erase(std::remove(list->second.begin(), list->second.end(), entry), list->second.end());
        if (list->second.empty()) {
            handlerLists_.erase(list);
        }
    }
    entry->filed = false;
}

void btkMsgTChannel::RemovePeerEntry(const std::string& local, const std::string& remote) {
    // Unfiling comes first: DeletePeerEntry does not touch handlerLists_ and would leave a
    // dangling pointer there.
    if (PeerT* entry = FindPeerEntry(local, remote)) {
        unfile(entry);
        DeletePeerEntry(entry);
    }
}

// Frees an entry and, with the last one, its owner. The caller must have taken it out of its
// handler's list or be dropping that list, and must not use the entry afterwards.
void btkMsgTChannel::DeletePeerEntry(PeerT* entry) {
    ConnectedPeerT* owner = entry->owner;
    // A request still parked would have an acceptor registered later store its proxy in this entry.
    if (entry->parked) {
        GetTransport()->UnparkRecoverRequest(entry->remoteName.c_str(), owner->localName.c_str());
    }
    // The keys passed to erase are members of the entry and the owner, so both objects are deleted
    // only after their map slots are gone.
    owner->remotes.erase(entry->remoteName);
    if (owner->remotes.empty()) {
        peers_.erase(owner->localName);
        if (owner->localPeer != nullptr) {
            owner->localPeer->Release();
        }
        delete owner;
    }
    if (entry->handler != nullptr) {
        entry->handler->Release();
    }
    if (entry->remotePeer != nullptr) {
        entry->remotePeer->Release();
    }
    if (entry->heldEnvelope != nullptr) {
        entry->heldEnvelope->Release();
    }
    delete entry;
}

// Sending.

int32_t btkMsgTChannel::DoSend(btkMsgEnvelopeImpl* envelope, int32_t mode, btkEvHandler* batch) {
    // While the channel recovers nothing goes out, and that is no failure of the send.
    if (recovering_) {
        return 0;
    }
    // connectionFinished clears connection_, so a step that is still queued can get here without
    // one.
    if (connection_ == nullptr) {
        return btkComm::kNotConnected;
    }
    btkOStream* output = nullptr;
    // The lock is held by the caller from here to the Release of the stream, so envelopes of two
    // sends cannot mix in the output.
    if (const int32_t status = connection_->OpenOutput(&output, false, nullptr, nullptr, mode != 0, envelope);
        status != 0) {
        return status;
    }
    output->SetSerializer(btkXDRSerializer::Instance());
    // A failure stops the batch and leaves the sends not yet taken in the queue. Each envelope
    // that nextQueuedSend returns carries a reference, given up after its send.
    int32_t status = sendOne(output, envelope, mode);
    // The sends queued behind this one in the same dispatch go out in the same write.
    while (status == 0 && batch != nullptr) {
        btkMsgEnvelopeImpl* next = nextQueuedSend(batch);
        if (next == nullptr) {
            break;
        }
        status = sendOne(output, next, mode);
        next->Release();
    }
    output->Release();
    return status;
}

// Looks at the next event before taking it, so that only data is pulled forward. An event of
// another kind, such as a close, ends the batch and keeps its place behind the data posted before
// it.
btkMsgEnvelopeImpl* btkMsgTChannel::nextQueuedSend(btkEvHandler* batch) {
    uintptr_t code = 0;
    intptr_t value = 0;
    void* userData = nullptr;
    void* target = nullptr;
    void* handlerData = nullptr;
    if (!batch->PeekNextMatching(&code, &value, &userData, &target, &handlerData) ||
        code != btkMtp::kPostData || userData == nullptr) {
        return nullptr;
    }
    auto* envelope = static_cast<btkMsgEnvelopeImpl*>(userData);
    // Taking the notification gives up the reference it held.
    envelope->AddRef();
    // The event seen by the peek may no longer be there to take; the extra reference is then given
    // back and the batch ends.
    if (!batch->TakeNextMatching(false)) {
        envelope->Release();
        return nullptr;
    }
    return envelope;
}

int32_t btkMsgTChannel::sendOne(btkOStream* output, btkMsgEnvelopeImpl* envelope, int32_t mode) {
    const int64_t limit = jumbo_limit();
    // An envelope that already has a route is written as it stands, so its body is not sent twice.
    // The limit is above 0 when it is cast, and a body larger than it exists, so TakeMessage has
    // one to hand over.
    if (!envelope->IsJumbo() && limit > 0 && envelope->GetBodySize() > static_cast<uint64_t>(limit)) {
        btkMessage* body = nullptr;
        // Moves the body out of the envelope, so that Serialize writes the envelope with only the
        // route and the size in its place.
        envelope->TakeMessage(&body);
        std::string instance = instance_of(envelope->Destination());
        // The address field "server" does not tell one instance from another, so the instance of
        // the channel's remote peer is used; DeliverData makes the same replacement with the
        // source.
        if (instance == "server") {
            instance = instance_of(GetRemotePeer());
        }
        // A body's size word is never -1 (a body of unknown size is counted when it is set), so the
        // body's stream goes to the connection with its size and is read as the tunnel sends it.
        const int32_t size = body->Size();
        btkIStream* stream = nullptr;
        body->TakeStream(&stream);
        body->Release();
        btkString route;
        // The body goes first because the connection yields the route here, and the envelope must
        // carry that route for the receiver to open the side stream.
        const int32_t status = connection_->Send(stream, size, true, instance.c_str(), &route, mode,
                                                 reinterpret_cast<intptr_t>(envelope));
        stream->Release();
        if (status != 0) {
            return status;
        }
        envelope->SetJumbo(route.c_str(), static_cast<uint32_t>(size));
    }
    return envelope->Serialize(output);
}

int32_t btkMsgTChannel::SendAnnouncement(btkMsgEnvelopeImpl* envelope) {
    if (envelope == nullptr) {
        return btkComm::kInvalidArg;
    }
    std::lock_guard<std::mutex> held(Lock());
    if (const int32_t status = GetStatus(); status != 0) {
        return status;
    }
    // One announcement is kept per source name, the latest, and OnRecoveryCompleted sends them
    // again on a new connection. It is kept even when the send below fails or is skipped because
    // the channel recovers.
    btkMsgEnvelopeImpl*& kept = announcements_[envelope->GetSourceName().c_str()];
    // Referenced before the old one is released, since both may be the same envelope.
    envelope->AddRef();
    if (kept != nullptr) {
        kept->Release();
    }
    kept = envelope;
    return DoSend(envelope, 0, nullptr);
}

// Tells the far side about an entry, from its local peer to its remote peer. Both must be set,
// which holds once FileEntry has run with the remote peer.
void btkMsgTChannel::sendAbout(PeerT* entry, uint8_t kind) {
    btkMsgEnvelopeImpl* notice =
        btkMsgEnvelopeImpl::MakeControl(kind, 0, entry->owner->localPeer, entry->remotePeer);
    if (notice != nullptr) {
        // A failed send leaves the entry to the clean-up.
        DoSend(notice, 0, nullptr);
        notice->Release();
    }
}

// Sends an answer straight back by swapping the request's source and destination. It needs no
// entry, so it also works after the entry was removed or when none was made.
void btkMsgTChannel::answerRequest(uint8_t kind, btkMsgEnvelopeImpl* request) {
    btkMsgEnvelopeImpl* refusal =
        btkMsgEnvelopeImpl::MakeControl(kind, 0, request->Destination(), request->Source());
    if (refusal != nullptr) {
        DoSend(refusal, 0, nullptr);
        refusal->Release();
    }
}

// Starting virtual channels from this side.

int32_t btkMsgTChannel::openVC(btkMsgEnvelopeImpl* request, btkEvHandler* handler, bool remoteOpened,
                               bool recover) {
    // Common part of ConnectVC, RecoverVC and the forwarded requests; the caller holds Lock(). The
    // request's source is the local name here, since it goes out from this side.
    if (const int32_t status = GetStatus(); status != 0) {
        return status;
    }
    bool existed = false;
    const std::string local = request->GetSourceName().c_str();
    const std::string remote = request->GetDestinationName().c_str();
    PeerT* entry = GetOrCreatePeerEntry(local, remote, request->Source(), &existed);
    // The pair belongs to another virtual channel, so its entry is left exactly as it was.
    if (existed) {
        return btkMtp::kAlreadyExists;
    }
    // A new connect is refused while the channel recovers, and the entry just made is taken away
    // again. A recover request goes on; DoSend then reports 0 without writing anything.
    if (!recover && recovering_) {
        RemovePeerEntry(local, remote);
        return btkMsg::kNoRoute;
    }
    if (recover || request->Recoverable() != 0) {
        entry->flags |= kRecoverableEntry;
    }
    if (remoteOpened) {
        entry->flags |= kRemoteOpened;
    }
    // The entry owns this reference. It is set before the send so that RemovePeerEntry gives it up
    // on failure; the entry is not filed yet, so unfiling does nothing there.
    handler->AddRef();
    entry->handler = handler;
    const int32_t status = DoSend(request, 0, nullptr);
    if (status != 0) {
        RemovePeerEntry(local, remote);
        return status;
    }
    // Filed only after the send succeeded, so the handler gets no notices about a request that was
    // returned as failed.
    FileEntry(entry, request->Destination(), handler);
    return 0;
}

// Takes the lock itself, so it must not be called from a step that already holds it; such steps
// call openVC.
int32_t btkMsgTChannel::ConnectVC(btkMsgEnvelopeImpl* request, btkEvHandler* handler, bool remoteOpened) {
    std::lock_guard<std::mutex> held(Lock());
    return openVC(request, handler, remoteOpened, false);
}

int32_t btkMsgTChannel::RecoverVC(btkMsgEnvelopeImpl* request, btkEvHandler* handler, bool remoteOpened) {
    std::lock_guard<std::mutex> held(Lock());
    return openVC(request, handler, remoteOpened, true);
}

int32_t btkMsgTChannel::forward(btkMsgEnvelopeImpl* request, btkEvHandler* handler, bool remoteOpened,
                                bool recover, bool deferred) {
    // Without deferred the request runs now, under this channel's lock, so the caller must not
    // hold that lock. With deferred it only queues a record and returns kPending; a refusal then
    // reaches handler as an event instead of a status.
    if (request == nullptr || handler == nullptr || request->Source() == nullptr ||
        request->Destination() == nullptr) {
        return btkComm::kInvalidArg;
    }
    if (!deferred) {
        return recover ? RecoverVC(request, handler, remoteOpened)
                       : ConnectVC(request, handler, remoteOpened);
    }
    auto* record = new ForwardRecord{request, handler, remoteOpened};
    request->AddRef();
    handler->AddRef();
    const uintptr_t code = recover ? btkMtp::kPostForwardRecover : btkMtp::kPostForwardConnect;
    // After a successful post the record belongs to the event; otherwise it is released here and
    // the request counts as not made.
    if (proxyHandler_ == nullptr ||
        !proxyHandler_->Post(nullptr, code, 0, record, &release_record, 0, nullptr)) {
        release_record(record, nullptr);
        return btkComm::kNoMemory;
    }
    return kPending;
}

int32_t btkMsgTChannel::ForwardConnect(btkMsgEnvelopeImpl* request, btkEvHandler* handler, bool remoteOpened,
                                       bool deferred) {
    return forward(request, handler, remoteOpened, false, deferred);
}

int32_t btkMsgTChannel::ForwardRecover(btkMsgEnvelopeImpl* request, btkEvHandler* handler, bool remoteOpened,
                                       bool deferred) {
    return forward(request, handler, remoteOpened, true, deferred);
}

// Input.

void btkMsgTChannel::OnConnectionInputOpened(btkConnectionImpl*, btkIStream* input) {
    // The same serializer that DoSend sets on the output, so both directions use one coding of
    // words.
    input->SetSerializer(btkXDRSerializer::Instance());
}

void btkMsgTChannel::OnConnectionInputPending(btkConnectionImpl* connection, intptr_t) {
    std::lock_guard<std::mutex> held(Lock());
    // A late event of a connection that recovery has replaced, or that has finished, must not be
    // read as input of the current one.
    if (connection != connection_) {
        return;
    }
    btkIStream* input = nullptr;
    // No input now: the connection's own end or error follows when it is gone.
    if (connection->OpenInput(&input, nullptr, nullptr) != 0) {
        return;
    }
    // Reads one envelope at least, then goes on only while bytes are already buffered, so the loop
    // does not start on input that has not arrived. A close handled by dispatch may finish the
    // connection, so connection_ is compared again before each further round.
    do {
        auto* envelope = new btkMsgEnvelopeImpl;
        const int32_t status = envelope->ReadFrom(input, kMaxFrame);
        // The loop's own reference ends after dispatch; whatever keeps the envelope longer, such
        // as a posted event, holds its own.
        if (status == 0) {
            dispatch(envelope);
        }
        envelope->Release();
        if (status == btkMtp::kInvalidData) {
            // The stream cannot be trusted past a frame that disagrees with itself.
            RequestError();
            break;
        }
        if (status != 0) {
            break;
        }
    } while (connection_ == connection && connection->InputBuffered() > 0);
    input->Release();
    // Uses the argument, since dispatch may have cleared connection_ by now.
    connection->ResetInputCountdown();
}

// Data goes to DeliverData, control envelopes to the step for their kind; an unknown kind is
// ignored without an answer. The caller holds Lock().
void btkMsgTChannel::dispatch(btkMsgEnvelopeImpl* envelope) {
    if (!envelope->IsControl()) {
        DeliverData(envelope);
        return;
    }
    switch (envelope->GetKind()) {
    case btkMtp::kVAck:
        OnVAck(envelope);
        break;
    case btkMtp::kVNack:
        OnVNack(envelope);
        break;
    case btkMtp::kVConnect:
        OnVConnect(envelope);
        break;
    case btkMtp::kVClose:
        OnVClose(envelope);
        break;
    case btkMtp::kVRecover:
        OnVRecover(envelope);
        break;
    case btkMtp::kVRecoverAck:
        OnVRecoverAck(envelope);
        break;
    case btkMtp::kVRecoverNack:
        OnVRecoverNack(envelope);
        break;
    case btkMtp::kVAccept:
        OnVAccept(envelope);
        break;
    case btkMtp::kStopVAccept:
        OnStopVAccept(envelope);
        break;
    case btkMtp::kVRecoveryStarted:
        OnRecoveryStartedNotice(envelope);
        break;
    case btkMtp::kVRecoveryFailed:
        OnRecoveryFailedNotice(envelope);
        break;
    case btkMtp::kVRecoveryCompleted:
        OnRecoveryCompletedNotice(envelope);
        break;
    case btkMtp::kVError:
        OnVError(envelope);
        break;
    default:
        break;
    }
}

// The far side accepted a request of ours. The handler is told, and the entry becomes connected
// when pending reaches 0: from 1 a single acknowledgement does it, from 2 a second one is needed.
void btkMsgTChannel::OnVAck(btkMsgEnvelopeImpl* envelope) {
    PeerT* entry = receivedEntry(envelope);
    if (entry == nullptr) {
        return;
    }
    if (envelope->Recoverable() == 0) {
        entry->flags &= ~kRecoverableEntry;
    }
    btk_mtp_post(entry->handler, btkMtp::kPostVAck, envelope);
    if (--entry->pending == 0) {
        entry->flags |= kConnected;
    }
}

// A refusal ends the entry: the handler gets the envelope, then the pair is free to be opened
// again.
void btkMsgTChannel::OnVNack(btkMsgEnvelopeImpl* envelope) {
    answerEntry(envelope, btkMtp::kPostVNack, true);
}

// Connects the entry whatever pending holds, and leaves the recovering flag for
// OnRecoveryCompleted to clear.
void btkMsgTChannel::OnVRecoverAck(btkMsgEnvelopeImpl* envelope) {
    PeerT* entry = receivedEntry(envelope);
    if (entry != nullptr) {
        entry->flags |= kConnected;
        btk_mtp_post(entry->handler, btkMtp::kPostVRecoverAck, envelope);
    }
}

void btkMsgTChannel::OnVRecoverNack(btkMsgEnvelopeImpl* envelope) {
    answerEntry(envelope, btkMtp::kPostVRecoverNack, true);
}

// The entry stays, as the far side is only starting its recovery and may still complete it or
// report failure.
void btkMsgTChannel::OnRecoveryStartedNotice(btkMsgEnvelopeImpl* envelope) {
    answerEntry(envelope, btkMtp::kPostRecoveryStartedNotice, false);
}

void btkMsgTChannel::OnRecoveryFailedNotice(btkMsgEnvelopeImpl* envelope) {
    answerEntry(envelope, btkMtp::kPostRecoveryFailedNotice, true);
}

// The far side kept the virtual channel: an end opened here asks to recover it.
void btkMsgTChannel::OnRecoveryCompletedNotice(btkMsgEnvelopeImpl* envelope) {
    PeerT* entry = receivedEntry(envelope);
    // The mask must leave kConnected alone: flags 0x3 give 0x1 and VRECOVER is sent, while 0x7
    // gives 0x5 and the far side is left to ask.
    if (entry != nullptr && (entry->flags & (kConnected | kRemoteOpened)) == kConnected) {
        sendAbout(entry, btkMtp::kVRecover);
    }
}

void btkMsgTChannel::OnVError(btkMsgEnvelopeImpl* envelope) {
    answerEntry(envelope, btkMtp::kPostVError, true);
}

// Passes an envelope to the entry's handler and, with remove, drops the entry. The post must come
// first, because removing the entry releases the handler and frees the entry.
void btkMsgTChannel::answerEntry(btkMsgEnvelopeImpl* envelope, uintptr_t code, bool remove) {
    PeerT* entry = receivedEntry(envelope);
    if (entry == nullptr) {
        return;
    }
    // The names are taken before the post hands the envelope on.
    const std::string local = envelope->GetDestinationName().c_str();
    const std::string remote = envelope->GetSourceName().c_str();
    btk_mtp_post(entry->handler, code, envelope);
    if (remove) {
        RemovePeerEntry(local, remote);
    }
}

// Delivers by destination name. A name no entry uses locally means data for the channel itself,
// which goes to its input queue; a known local name with an unknown or unconnected remote is
// dropped and counted.
void btkMsgTChannel::DeliverData(btkMsgEnvelopeImpl* envelope) {
    if (envelope->IsJumbo()) {
        const std::string instance = instance_of(envelope->Destination());
        // The side stream is opened only when the body is meant for this instance. Otherwise the
        // envelope goes on with its route and size and without a body.
        if (instance == "server" || instance == instance_of(GetLocalPeer())) {
            std::string from = instance_of(envelope->Source());
            if (from == "server") {
                from = instance_of(GetRemotePeer());
            }
            btkIStream* side = nullptr;
            // When the side stream cannot be opened the envelope is still delivered, with the
            // route but no body set from it.
            if (connection_ != nullptr &&
                connection_->OpenInput(&side, from.c_str(), envelope->JumboRoute().c_str()) == 0) {
                auto* body = new btkMessage;
                body->Attach(side, static_cast<int32_t>(envelope->JumboSize()));
                side->Release();
                envelope->SetMessage(body);
                body->Release();
            }
        }
    }
    if (requestPending()) {
        ++dropped_;
        return;
    }
    const std::string local = envelope->GetDestinationName().c_str();
    if (peers_.find(local) == peers_.end()) {
        QueueInput(envelope, 0);
        return;
    }
    PeerT* entry = FindPeerEntry(local, envelope->GetSourceName().c_str());
    if (entry == nullptr || (entry->flags & kConnected) == 0 ||
        !btk_mtp_post(entry->handler, btkMtp::kPostData, envelope)) {
        ++dropped_;
    }
}

// A request from the far side: its destination is the local name here. An acceptor found under
// that name fills in the entry's handler. No acceptor, a refusal by it or a pair already in use is
// answered with VNACK; a request lacking a peer, or one that comes while the channel ends, gets no
// answer.
void btkMsgTChannel::OnVConnect(btkMsgEnvelopeImpl* request) {
    if (request->Source() == nullptr || request->Destination() == nullptr || requestPending()) {
        return;
    }
    const std::string local = request->GetDestinationName().c_str();
    const std::string remote = request->GetSourceName().c_str();
    bool answered = false;
    btkVCAcceptor* acceptor = nullptr;
    if (GetTransport()->FindAcceptor(&acceptor, local.c_str())) {
        bool existed = false;
        PeerT* entry = GetOrCreatePeerEntry(local, remote, request->Destination(), &existed);
        // For a pair that exists nothing is touched, and answered stays false, so only the new
        // request is refused.
        if (!existed) {
            entry->flags |= kRemoteOpened | (request->Recoverable() != 0 ? kRecoverableEntry : 0);
            const int32_t status = acceptor->Accept(request, proxyHandler_, &entry->handler, 1);
            // No acknowledgement is sent here. The handler answers later through proxyHandler_,
            // where SendVAck or SendRefusal finds this entry, so it must stay also for kPending.
            if (status == 0 || status == kPending) {
                FileEntry(entry, request->Source(), entry->handler);
                answered = true;
            } else {
                RemovePeerEntry(local, remote);
            }
        }
        acceptor->Release();
    }
    if (!answered) {
        answerRequest(btkMtp::kVNack, request);
    }
}

// Closes one virtual channel when the names match an entry, else the channel itself. A close for
// an entry that is not connected yet is ignored.
void btkMsgTChannel::OnVClose(btkMsgEnvelopeImpl* envelope) {
    const std::string local = envelope->GetDestinationName().c_str();
    const std::string remote = envelope->GetSourceName().c_str();
    if (PeerT* entry = FindPeerEntry(local, remote)) {
        if ((entry->flags & kConnected) == 0) {
            return;
        }
        btk_mtp_post(entry->handler, btkMtp::kPostVClose, envelope);
        // A connected entry normally has pending at 0, so the first close makes it 1 and removes
        // the entry.
        if (++entry->pending == 1) {
            RemovePeerEntry(local, remote);
        }
        return;
    }
    // A close that no virtual channel takes is meant for this channel.
    if (!requestPending()) {
        End(false);
    } else if ((Flags() & kEnding) != 0 && closeAttempts_ == 1) {
        // This close comes while ours is under way, so the closing is done. Setting 2 makes the
        // test in endAgain (2 < 2) fail, so the connection is not ended again from there. Entries
        // are cleaned up first, because endConnection may finish the connection, and complete the
        // channel, before it returns.
        closeAttempts_ = 2;
        cleanUp(btkMtp::kPostPeersClosed);
        endConnection();
    }
}

// The far side wants to resume a virtual channel after a lost connection. An entry still here is
// resumed; otherwise the request is treated like a connect, except that a missing acceptor parks
// it instead of refusing it.
void btkMsgTChannel::OnVRecover(btkMsgEnvelopeImpl* request) {
    if (request->Source() == nullptr || request->Destination() == nullptr || requestPending()) {
        return;
    }
    const std::string local = request->GetDestinationName().c_str();
    const std::string remote = request->GetSourceName().c_str();
    bool existed = false;
    PeerT* entry = GetOrCreatePeerEntry(local, remote, request->Destination(), &existed);
    if (existed) {
        // A recovering entry lets its handler answer, through SendVRecoverAck or SendRefusal. For
        // one that is not recovering there is nothing to wait for: the handler hears that recovery
        // completed and the acknowledgement goes out at once.
        if ((entry->flags & kRecoveringEntry) != 0) {
            btk_mtp_post(entry->handler, btkMtp::kPostVRecover, request);
        } else {
            btk_mtp_post_handler(entry->handler, btkMtp::kPostRecoveryCompleted, proxyHandler_);
            answerRequest(btkMtp::kVRecoverAck, request);
        }
        return;
    }
    entry->flags |= kRecoverableEntry | kRemoteOpened;
    bool answered = false;
    btkVCAcceptor* acceptor = nullptr;
    int32_t status = 0;
    bool parked = false;
    if (GetTransport()->FindAcceptor(&acceptor, local.c_str())) {
        status = acceptor->AcceptRecover(request, proxyHandler_, &entry->handler, 1);
        acceptor->Release();
    } else {
        // The transport is given the address of the entry's handler field, to be filled when an
        // acceptor registers. The entry must therefore stay where it is, and DeletePeerEntry must
        // unpark it before freeing it. kNotFound is the status that means parked.
        status = GetTransport()->ParkRecoverRequest(local.c_str(), request, proxyHandler_, &entry->handler);
        parked = status == kNotFound;
    }
    if (status == 0 || status == kPending) {
        FileEntry(entry, request->Source(), entry->handler);
        answered = true;
    } else if (parked) {
        // Filed when the acceptor registers (4223), answered by the transport otherwise.
        entry->parked = true;
        FileEntry(entry, request->Source(), nullptr);
        answered = true;
    } else {
        RemovePeerEntry(local, remote);
    }
    if (!answered) {
        answerRequest(btkMtp::kVRecoverNack, request);
    }
}

// The far side offers an acceptor under its source name. Unless that name is taken, a proxy
// acceptor bound to this channel is registered, so that connects made on this side can be
// forwarded over the connection.
void btkMsgTChannel::OnVAccept(btkMsgEnvelopeImpl* announcement) {
    if (requestPending() || announcement->Source() == nullptr) {
        return;
    }
    const std::string name = announcement->GetSourceName().c_str();
    btkVCAcceptor* acceptor = nullptr;
    if (!GetTransport()->FindAcceptor(&acceptor, name.c_str())) {
        acceptor =
            new btkVCAcceptor(DispatchMode(), announcement->Source(), announcement->Recoverable() != 0, this);
        // Only names registered here are remembered. A name that already had an acceptor is not
        // listed, so neither OnStopVAccept nor the clean-up removes that acceptor for this
        // channel.
        if (GetTransport()->RegisterAcceptor(acceptor, name.c_str())) {
            proxyAcceptorNames_.push_back(name);
        }
    }
    // Gives up the local reference, whether the acceptor was found or made.
    acceptor->Release();
}

void btkMsgTChannel::OnStopVAccept(btkMsgEnvelopeImpl* announcement) {
    // Only a name this channel's peer announced may be withdrawn by it.
    const std::string name = announcement->GetSourceName().c_str();
    if (std::find(proxyAcceptorNames_.begin(), proxyAcceptorNames_.end(), name) ==
        proxyAcceptorNames_.end()) {
        return;
    }
    btkVCAcceptor* acceptor = nullptr;
    if (GetTransport()->RemoveAcceptor(&acceptor, name.c_str())) {
        end_proxy_acceptor(acceptor);
    }
}

// Steps posted to the proxy handler.

void btkMsgTChannel::OnProxyEvent(intptr_t, intptr_t code, intptr_t, intptr_t data, intptr_t) {
    // The steps below run under this lock, and so must not call methods that take it again, such
    // as ConnectVC.
    std::lock_guard<std::mutex> held(Lock());
    proxyStep(static_cast<uintptr_t>(code), reinterpret_cast<void*>(data));
}

// Runs what virtual channels posted. The code fixes the type of data: an envelope, a
// ForwardRecord, a handler, or the address of an entry's handler field. The cast to an envelope is
// used only in the cases that carry one. The event owns data, so a step that keeps it needs a
// reference of its own.
void btkMsgTChannel::proxyStep(uintptr_t code, void* data) {
    auto* envelope = static_cast<btkMsgEnvelopeImpl*>(data);
    switch (code) {
    case btkMtp::kPostVAck:
        SendVAck(envelope);
        break;
    case btkMtp::kPostVNack:
    case btkMtp::kPostVError:
    case btkMtp::kPostVRecoverNack:
        SendRefusal(code, envelope);
        break;
    // This code and the next two have no step that sends them; they go to btk_abort, so they must
    // not be posted to this proxy handler.
    case btkMtp::kPostVConnect:
        btk_abort("Bridging of VCONNECT is not yet supported", "btkMsgTChannel::OnPushConnectMessage",
                  "basictk\\asyncore\\srcmsgtpimpl\\btkmsgchimpl", 1558);
        break;
    case btkMtp::kPostVAccept:
        btk_abort("Bridging of VACCEPT is not yet supported", "btkMsgTChannel::OnPushAcceptMessage",
                  "basictk\\asyncore\\srcmsgtpimpl\\btkmsgchimpl", 1658);
        break;
    case btkMtp::kPostStopVAccept:
        btk_abort("Bridging of STOP_VACCEPT is not yet supported", "btkMsgTChannel::OnPushStopAcceptMessage",
                  "basictk\\asyncore\\srcmsgtpimpl\\btkmsgchimpl", 1664);
        break;
    case btkMtp::kPostVClose:
        SendVClose(envelope);
        break;
    case btkMtp::kPostVRecover:
        SendVRecover(envelope);
        break;
    case btkMtp::kPostVRecoverAck:
        SendVRecoverAck(envelope);
        break;
    case btkMtp::kPostForwardConnect:
        ConnectForwarded(data);
        break;
    case btkMtp::kPostForwardRecover:
        RecoverForwarded(data);
        break;
    case btkMtp::kPostFileParked:
        FileParkedEntry(data);
        break;
    case btkMtp::kPostData:
        SendData(envelope);
        break;
    case btkMtp::kPostPeersClosed:
        NotifyPeersClosed(static_cast<btkEvHandler*>(data));
        break;
    case btkMtp::kPostRecoveryStarted:
        NotifyPeersRecoveryStarted(static_cast<btkEvHandler*>(data));
        break;
    case btkMtp::kPostRecoveryFailed:
        NotifyPeersRecoveryFailed(static_cast<btkEvHandler*>(data));
        break;
    case btkMtp::kPostRecoveryCompleted:
        NotifyPeersRecoveryCompleted(static_cast<btkEvHandler*>(data));
        break;
    default:
        break;
    }
}

// For an envelope from the far side the destination is the local name. Returns null while a
// request is pending, which makes the callers ignore the envelope.
btkMsgTChannel::PeerT* btkMsgTChannel::receivedEntry(btkMsgEnvelopeImpl* received) {
    return requestPending() ? nullptr
                            : FindPeerEntry(received->GetDestinationName().c_str(), received->GetSourceName().c_str());
}

// For an envelope going out the source is the local name. It does not look at pending requests;
// the callers test for those themselves.
btkMsgTChannel::PeerT* btkMsgTChannel::sentEntry(btkMsgEnvelopeImpl* sent) {
    return FindPeerEntry(sent->GetSourceName().c_str(), sent->GetDestinationName().c_str());
}

// The accepting side's half of OnVAck: the same flag and the same count, changed when the
// acknowledgement goes out instead of when it comes in.
void btkMsgTChannel::SendVAck(btkMsgEnvelopeImpl* envelope) {
    PeerT* entry = !requestPending() && !recovering_ ? sentEntry(envelope) : nullptr;
    if (entry == nullptr) {
        return;
    }
    if (envelope->Recoverable() == 0) {
        entry->flags &= ~kRecoverableEntry;
    }
    --entry->pending;
    // Passing proxyHandler_ lets data queued directly behind the acknowledgement leave in the same
    // write, after it.
    DoSend(envelope, 0, proxyHandler_);
    if (entry->pending == 0) {
        entry->flags |= kConnected;
    }
}

// A VNACK or VERROR, not while recovering; a VRECOVER_NACK also then (the send itself does nothing).
void btkMsgTChannel::SendRefusal(uintptr_t code, btkMsgEnvelopeImpl* envelope) {
    // Without an entry nothing is sent, so a refusal is not repeated for a pair that is already
    // gone. The entry goes whatever the send returns.
    if (!requestPending() && (!recovering_ || code == btkMtp::kPostVRecoverNack) && sentEntry(envelope) != nullptr) {
        DoSend(envelope, 0, nullptr);
        RemovePeerEntry(envelope->GetSourceName().c_str(), envelope->GetDestinationName().c_str());
    }
}

void btkMsgTChannel::SendVClose(btkMsgEnvelopeImpl* envelope) {
    if (requestPending() || recovering_) {
        // Only the channel's own close still goes out.
        if (envelope == closeEnvelope_) {
            DoSend(envelope, 0, nullptr);
        }
        return;
    }
    // Counted like OnVClose: pending goes from 0 to 1 and the entry is removed once the close was
    // sent. An entry not connected yet is left alone.
    PeerT* entry = sentEntry(envelope);
    if (entry != nullptr && (entry->flags & kConnected) != 0) {
        ++entry->pending;
        DoSend(envelope, 0, nullptr);
        if (entry->pending == 1) {
            RemovePeerEntry(envelope->GetSourceName().c_str(), envelope->GetDestinationName().c_str());
        }
    }
}

// Needs no test for recovery, since DoSend does nothing while the channel recovers.
void btkMsgTChannel::SendVRecover(btkMsgEnvelopeImpl* envelope) {
    if (!requestPending() && sentEntry(envelope) != nullptr) {
        DoSend(envelope, 0, nullptr);
    }
}

void btkMsgTChannel::SendVRecoverAck(btkMsgEnvelopeImpl* envelope) {
    PeerT* entry = !requestPending() ? sentEntry(envelope) : nullptr;
    if (entry == nullptr) {
        return;
    }
    // The count starts afresh with the resumed virtual channel; a later close then finds 0, makes
    // it 1 and removes the entry.
    entry->pending = 0;
    DoSend(envelope, 0, nullptr);
    if (entry->pending == 0) {
        entry->flags |= kConnected;
    }
}

// A request forwarded from a proxy acceptor; a refusal goes back to the handler that asked.
void btkMsgTChannel::forwarded(void* data, bool recover) {
    // OnProxyEvent already holds the lock, so openVC is called directly. Any status but 0 becomes
    // a refusal with the peers swapped, so the handler sees it as if the far side had answered; it
    // needs no second path for local failures.
    auto* record = static_cast<ForwardRecord*>(data);
    if (openVC(record->request, record->handler, record->remoteOpened, recover) == 0) {
        return;
    }
    btkMsgEnvelopeImpl* refusal = btkMsgEnvelopeImpl::MakeControl(recover ? btkMtp::kVRecoverNack : btkMtp::kVNack,
                                                                  0, record->request->Destination(),
                                                                  record->request->Source());
    if (refusal != nullptr) {
        btk_mtp_post(record->handler, recover ? btkMtp::kPostVRecoverNack : btkMtp::kPostVNack, refusal);
        refusal->Release();
    }
}

void btkMsgTChannel::ConnectForwarded(void* record) {
    forwarded(record, false);
}

void btkMsgTChannel::RecoverForwarded(void* record) {
    forwarded(record, true);
}

// The acceptor has registered and the transport has filled in the handler. The address is only
// compared with the entries in peers_ and never read through, so an event that outlives its entry
// does not touch freed memory.
void btkMsgTChannel::FileParkedEntry(void* handler) {
    for (auto& [name, owner] : peers_) {
        for (auto& [remote, entry] : owner->remotes) {
            if (&entry->handler == handler) {
                entry->parked = false;
                // Null leaves the remote peer that OnVRecover stored when it parked the request.
                FileEntry(entry, nullptr, entry->handler);
            }
        }
    }
}

// Tests only the fault bits, unlike the other steps, so a pending request outside those bits does
// not hold data back. Sends queued behind this one go out with it.
void btkMsgTChannel::SendData(btkMsgEnvelopeImpl* envelope) {
    if ((Flags() & kFaultRequestBits) == 0 && !recovering_) {
        DoSend(envelope, 0, proxyHandler_);
    }
}

void btkMsgTChannel::NotifyPeersClosed(btkEvHandler* handler) {
    notifyPeers(btkMtp::kPostPeersClosed, handler);
}

void btkMsgTChannel::NotifyPeersRecoveryStarted(btkEvHandler* handler) {
    notifyPeers(btkMtp::kPostRecoveryStarted, handler);
}

void btkMsgTChannel::NotifyPeersRecoveryFailed(btkEvHandler* handler) {
    notifyPeers(btkMtp::kPostRecoveryFailed, handler);
}

void btkMsgTChannel::NotifyPeersRecoveryCompleted(btkEvHandler* handler) {
    notifyPeers(btkMtp::kPostRecoveryCompleted, handler);
}

// Passes a change on the handler's side to the far end of each entry filed under it. Completion
// goes to connected entries. A start marks connected recoverable entries as recovering, ends
// connected ones that are not recoverable and skips the unconnected. A failure or a close ends the
// entries, as VRECOVERY_FAILED for one marked recovering when recovery failed and as VERROR
// otherwise.
void btkMsgTChannel::notifyPeers(uintptr_t code, btkEvHandler* handler) {
    // Neither while a request is pending nor while the channel recovers.
    if (requestPending() || recovering_) {
        return;
    }
    auto list = handlerLists_.find(handler);
    if (list == handlerLists_.end()) {
        return;
    }
    // A copy, because unfile erases from the list being walked and erases the list itself with its
    // last entry.
    const std::vector<PeerT*> entries = list->second;
    for (PeerT* entry : entries) {
        const bool connected = (entry->flags & kConnected) != 0;
        if (code == btkMtp::kPostRecoveryCompleted) {
            if (connected) {
                sendAbout(entry, btkMtp::kVRecoveryCompleted);
            }
            continue;
        }
        if (code == btkMtp::kPostRecoveryStarted && connected && (entry->flags & kRecoverableEntry) != 0) {
            entry->flags |= kRecoveringEntry;
            sendAbout(entry, btkMtp::kVRecoveryStarted);
            continue;
        }
        if (code == btkMtp::kPostRecoveryStarted && !connected) {
            continue;
        }
        const bool failedRecovery =
            code == btkMtp::kPostRecoveryFailed && (entry->flags & kRecoveringEntry) != 0;
        sendAbout(entry, failedRecovery ? btkMtp::kVRecoveryFailed : btkMtp::kVError);
        unfile(entry);
        DeletePeerEntry(entry);
    }
}

// Ending.

int32_t btkMsgTChannel::Execute() {
    // Asks the base for the next close to send: false means there is nothing left to do and the
    // step is complete, true with null that the envelope could not be made.
    btkMsgEnvelopeImpl* close = nullptr;
    if (!NextCloseEnvelope(&close)) {
        return 0;
    }
    if (close == nullptr) {
        return btkComm::kNoMemory;
    }
    if (Handler() == nullptr) {
        BeginPending();
    }
    // The close is queued on the proxy handler instead of written here, so it goes out behind what
    // was posted there before. The step then stays pending.
    return btk_mtp_post(proxyHandler_, btkMtp::kPostVClose, close) ? kPending : btkComm::kNoMemory;
}

// Frees the whole peer table and withdraws the proxy acceptors. Each handler gets code once,
// before its entries go, since they hold the references that keep the handler alive.
void btkMsgTChannel::cleanUp(uintptr_t code) {
    for (auto& [handler, entries] : handlerLists_) {
        btk_mtp_post_handler(handler, code, proxyHandler_);
        for (PeerT* entry : entries) {
            // The flag is cleared by hand: unfile would erase from the vector this loop walks. The
            // lists are cleared together afterwards.
            entry->filed = false;
            DeletePeerEntry(entry);
        }
    }
    handlerLists_.clear();
    // Entries never filed (still connecting, or parked) go too.
    while (!peers_.empty()) {
        // An owner has at least one entry, so begin() is valid. Deleting its last entry removes
        // the owner from peers_, which brings the loop to its end.
        ConnectedPeerT* owner = peers_.begin()->second;
        DeletePeerEntry(owner->remotes.begin()->second);
    }
    dropProxyAcceptors();
}

void btkMsgTChannel::dropProxyAcceptors() {
    for (const std::string& name : proxyAcceptorNames_) {
        btkVCAcceptor* acceptor = nullptr;
        // A name may have been withdrawn already by OnStopVAccept; RemoveAcceptor then finds
        // nothing and the name is passed over.
        if (GetTransport()->RemoveAcceptor(&acceptor, name.c_str())) {
            end_proxy_acceptor(acceptor);
        }
    }
    proxyAcceptorNames_.clear();
}

// Error and end give the handlers the same code, for which notifyPeers sends VERROR. Only a failed
// recovery uses another one.
bool btkMsgTChannel::AcceptError() {
    cleanUp(btkMtp::kPostPeersClosed);
    return true;
}

bool btkMsgTChannel::AcceptEnd() {
    cleanUp(btkMtp::kPostPeersClosed);
    return true;
}

// While the channel recovers the base's closing step is held back.
void btkMsgTChannel::AfterEnd() {
    if (!recovering_) {
        btkMsgChannelImpl::AfterEnd();
    }
}

// An end of the connection while the channel is ending belongs to that ending; with another
// request pending it is ignored. Otherwise the policy may start a recovery, and without one the
// channel fails.
void btkMsgTChannel::OnConnectionEnd(btkConnectionImpl* connection) {
    std::lock_guard<std::mutex> held(Lock());
    if (connection != connection_) {
        return;
    }
    if ((Flags() & kEnding) != 0) {
        endAgain();
        return;
    }
    if (requestPending()) {
        return;
    }
    // The policy is asked under the lock: a new connection it finds is taken only after the channel
    // has begun recovering, however soon it comes.
    if (recoveryPolicy_ != nullptr &&
        recoveryPolicy_->StartRecovery(&recoveryCookie_, this, &recoveryFactory_)) {
        Signal(btkMsg::kRecoveryStarted, nullptr, nullptr, false);
    } else {
        RequestError();
    }
}

// Unlike an end, an error does not ask the recovery policy: the channel fails at once unless it is
// already ending or has a request pending.
void btkMsgTChannel::OnConnectionError(btkConnectionImpl* connection) {
    std::lock_guard<std::mutex> held(Lock());
    if (connection != connection_) {
        return;
    }
    if ((Flags() & kEnding) != 0) {
        endAgain();
    } else if (!requestPending()) {
        RequestError();
    }
}

// The connection went while the channel was ending: it is closed (twice at most over the channel's
// life), and the end is requested afresh, so that its close step runs again and sees the attempts.
void btkMsgTChannel::endAgain() {
    // The count is tested before it grows: at 0 and 1 the connection is ended, at 2 it is not.
    if (closeAttempts_++ < 2) {
        endConnection();
    }
    flags_ &= ~kEnding;
    RequestEnd();
}

// Does no work on completion; taking the lock only waits until a step in progress on another
// thread is over.
void btkMsgTChannel::OnConnectionOutputCompleted(btkConnectionImpl*, void*) {
    std::lock_guard<std::mutex> held(Lock());
}

namespace {
// The channel, if any, whose lock this thread holds while it ends its connection: the connection may
// finish at once, on this thread.
thread_local btkMsgTChannel* t_endingChannel = nullptr;
} // namespace

// The caller holds Lock(). connection_ may be null on return, as the connection can finish inside
// EndLocked.
void btkMsgTChannel::endConnection() {
    if (connection_ == nullptr) {
        return;
    }
    // The former value is put back, so ending a connection from within another channel's ending
    // leaves the outer mark intact.
    btkMsgTChannel* outer = t_endingChannel;
    t_endingChannel = this;
    connection_->EndLocked();
    t_endingChannel = outer;
}

// The lock is a std::mutex, which a thread may not take twice. When the finish comes from within
// endConnection on this thread the lock is already held, so it is not taken again.
void btkMsgTChannel::OnConnectionFinished(btkConnectionImpl* connection) {
    if (t_endingChannel == this) {
        connectionFinished(connection);
        return;
    }
    std::lock_guard<std::mutex> held(Lock());
    connectionFinished(connection);
}

void btkMsgTChannel::connectionFinished(btkConnectionImpl* connection) {
    if (connection != connection_) {
        return;
    }
    // The sink is cleared before the reference goes, so the connection keeps no way back to this
    // channel.
    connection_->SetSink(nullptr, -1, nullptr);
    connection_->Release();
    connection_ = nullptr;
    // Completes a pending request, such as an end that waited for the connection. Without one the
    // channel stays, and TakeConnection may give it a new connection.
    if (requestPending()) {
        Complete();
    }
}

// Points the connection's events at this channel. TakeConnection does not do so; a new connection
// is bound only in OnRecoveryCompleted.
void btkMsgTChannel::bindConnection() {
    if (connection_ != nullptr) {
        connection_->SetSink(this, DispatchMode(), nullptr);
    }
}

// Makes the proxy handler once; later calls only hand out another reference to it. The connection
// is bound last, because its input can reach acceptors that are given proxyHandler_.
bool btkMsgTChannel::MakeEventHandler(btkEvBaseHandler** out) {
    if (proxyHandler_ == nullptr) {
        proxyHandler_ = NewProxyHandler(this, static_cast<int32_t>(DispatchMode()));
        if (proxyHandler_ == nullptr) {
            return false;
        }
        if (!btk_mtp_subscribe_shutdown(shutdown_, this)) {
            // The handler is detached from the channel before it is released, and the field is
            // cleared so that a later call starts again.
            proxyHandler_->SetUserObject(nullptr);
            proxyHandler_->Release();
            proxyHandler_ = nullptr;
            return false;
        }
        bindConnection();
    }
    if (out != nullptr) {
        proxyHandler_->AddRef();
        *out = proxyHandler_;
    }
    return true;
}

// The sink goes before Close, so closing does not call back into the channel. The handler loses
// its user object before Stop, so events still queued do not reach the channel either.
void btkMsgTChannel::OnFinished() {
    btk_mtp_unsubscribe_shutdown(shutdown_);
    if (connection_ != nullptr) {
        connection_->SetSink(nullptr, -1, nullptr);
        connection_->Close();
    }
    if (proxyHandler_ != nullptr) {
        proxyHandler_->SetUserObject(nullptr);
        proxyHandler_->Stop(false);
        proxyHandler_->Release();
        proxyHandler_ = nullptr;
    }
}

// Recovery.

bool btkMsgTChannel::OnRecoveryStarted() {
    // Sorts the filed entries. Unconnected ones stay but lose the recoverable flag, and their
    // handler gets a VERROR; connected recoverable ones are marked recovering; the other connected
    // ones are deleted. Each handler is told first, while its entries still keep it alive.
    for (auto list = handlerLists_.begin(); list != handlerLists_.end();) {
        btk_mtp_post_handler(list->first, btkMtp::kPostRecoveryStarted, proxyHandler_);
        std::vector<PeerT*>& entries = list->second;
        for (auto it = entries.begin(); it != entries.end();) {
            PeerT* entry = *it;
            if ((entry->flags & kConnected) == 0) {
                btkMsgEnvelopeImpl* error = btkMsgEnvelopeImpl::MakeControl(
                    btkMtp::kVError, 0, entry->owner->localPeer, entry->remotePeer);
                if (error != nullptr) {
                    btk_mtp_post(entry->handler, btkMtp::kPostVError, error);
                    error->Release();
                }
                entry->flags &= ~kRecoverableEntry;
                ++it;
            } else if ((entry->flags & kRecoverableEntry) != 0) {
                entry->flags |= kRecoveringEntry;
                ++it;
            } else {
                // Not unfile, which would invalidate the iterators of both loops; the vector's
                // erase returns the next position.
                entry->filed = false;
                it = entries.erase(it);
                DeletePeerEntry(entry);
            }
        }
        list = entries.empty() ? handlerLists_.erase(list) : std::next(list);
    }
    return true;
}

// Resumes on the new connection. DoSend writes nothing while recovering_ is set, so the flag must
// be clear by now. Announcements go first: a far side that runs OnVAccept then has its proxy
// acceptors before the VRECOVER requests arrive.
bool btkMsgTChannel::OnRecoveryCompleted() {
    bindConnection();
    for (auto& [name, announcement] : announcements_) {
        DoSend(announcement, 0, nullptr);
    }
    for (auto& [handler, entries] : handlerLists_) {
        btk_mtp_post_handler(handler, btkMtp::kPostRecoveryCompleted, proxyHandler_);
        for (PeerT* entry : entries) {
            entry->flags &= ~kRecoveringEntry;
        }
    }
    for (auto& [name, owner] : peers_) {
        for (auto& [remote, entry] : owner->remotes) {
            // The same test as in OnRecoveryCompletedNotice: only entries that this side opened
            // ask, and the others wait for the far side's VRECOVER.
            if ((entry->flags & (kConnected | kRemoteOpened)) == kConnected) {
                sendAbout(entry, btkMtp::kVRecover);
            }
        }
    }
    return true;
}

// The separate code lets notifyPeers, on a channel that gets it, send VRECOVERY_FAILED for entries
// it had marked recovering.
bool btkMsgTChannel::OnRecoveryFailed() {
    cleanUp(btkMtp::kPostRecoveryFailed);
    return true;
}

// Gives the channel its replacement connection and the cookie that the next StartRecovery
// receives. The new connection is referenced before the old one is released, in case they are the
// same.
void btkMsgTChannel::TakeConnection(btkConnectionImpl* connection, btkMsgPeer* remote, int32_t cookie) {
    std::lock_guard<std::mutex> held(Lock());
    recoveryCookie_ = cookie;
    connection->AddRef();
    if (connection_ != nullptr) {
        connection_->SetSink(nullptr, -1, nullptr);
        connection_->Release();
    }
    connection_ = connection;
    SetRemotePeer(remote);
}

// Wraps an acceptor so that a connection it brings can go to this channel. *out is set only on
// success, and the caller then owns the reference.
int32_t btkMsgTChannel::RecoveryFactory::CreateRecoveryAcceptor(btkChannelAcceptorImpl** out,
                                                                btkAcceptorImpl* acceptor, intptr_t,
                                                                int32_t cookie) {
    if (acceptor == nullptr || out == nullptr) {
        return btkComm::kInvalidArg;
    }
    auto* made = new btkMsgRecoveryAcceptor(channel_, acceptor, cookie);
    bool handled = false;
    {
        // Held only for the call. The scope must close before the failure path, as the Release
        // there may destroy the object that contains the lock.
        std::lock_guard<std::mutex> held(made->Lock());
        handled = made->MakeEventHandler(nullptr);
    }
    if (!handled) {
        made->Abandon();
        made->Release();
        return btkComm::kNoMemory;
    }
    *out = made;
    return 0;
}

// Wraps the given connector or, without one, a connector made for an endpoint found in
// endpointPeer. Like the acceptor's version it sets *out only on success, with a reference for the
// caller.
int32_t btkMsgTChannel::RecoveryFactory::CreateRecoveryConnector(btkChannelConnectorImpl** out,
                                                                 btkConnectorImpl* connector,
                                                                 btkMsgPeer* endpointPeer, int32_t cookie) {
    if (out == nullptr) {
        return btkComm::kInvalidArg;
    }
    int32_t status = 0;
    if (connector == nullptr) {
        btkCommTransport* transport = nullptr;
        btkCommEndpoint* endpoint =
            endpointPeer != nullptr ? endpointPeer->FindEndpoint(-1, -1, &transport) : nullptr;
        // The cast of a null transport gives null, so the test below also covers a peer without a
        // usable transport.
        auto* comm = dynamic_cast<btkTransportImplBase*>(transport);
        if (endpoint == nullptr || comm == nullptr) {
            return btkComm::kInvalidArg;
        }
        status =
            comm->CreateConnector(&connector, endpoint->GetHostPort().c_str(), btkEv::kThreaded, nullptr);
        if (status != 0) {
            return status;
        }
    } else {
        // Matches the reference CreateConnector yields in the other branch, so the single Release
        // after the construction is right for both.
        connector->AddRef();
    }
    auto* made = new btkMsgRecoveryConnector(channel_, connector, cookie);
    connector->Release();
    bool handled = false;
    {
        std::lock_guard<std::mutex> held(made->Lock());
        handled = made->MakeEventHandler(nullptr);
    }
    if (!handled) {
        made->Abandon();
        made->Release();
        return btkComm::kNoMemory;
    }
    *out = made;
    return status;
}
