#include "basictk/asyncore/srccommapi/msg_channel.h"

#include "basictk/asyncore/srcaevents/framework.h"
#include "basictk/asyncore/srccommapi/sink_binding.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_envelope.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_transport.h"
#include "basictk/baselib/streamsrc/streams.h"

namespace {

void hold_peer(btkMsgPeer** slot, btkMsgPeer* peer) {
    if (peer != nullptr) {
        peer->AddRef();
    }
    if (*slot != nullptr) {
        (*slot)->Release();
    }
    *slot = peer;
}

const char* instantiator_event_name(int32_t code) {
    switch (code) {
    case btkComm::kLinkPending:
        return "CHANNEL_PENDING";
    case btkMsg::kRecoveryCompleted:
        return "CHANNEL_RECOVERED";
    default:
        return "UNKNOWN";
    }
}

// TakePending of a channel instantiator, typed.
int32_t take_channel(btkCLInstantiatorImpl& instantiator, btkMsgChannelImpl** out,
                     btkEvBaseHandler** handlerOut) {
    if (out == nullptr) {
        return btkComm::kInvalidArg;
    }
    btkCommLinkImpl* link = nullptr;
    const int32_t status = instantiator.TakePending(&link, handlerOut);
    *out = status == 0 ? dynamic_cast<btkMsgChannelImpl*>(link) : nullptr;
    return status;
}

} // namespace

btkMsgChannelImpl::btkMsgChannelImpl(btkMsgPeer* local, btkMsgPeer* remote, const void* userData,
                                     uint32_t userDataSize) {
    hold_peer(&localPeer_, local);
    hold_peer(&remotePeer_, remote);
    if (userData != nullptr && userDataSize > 0) {
        userData_.assign(static_cast<const char*>(userData), userDataSize);
    }
}

btkMsgChannelImpl::~btkMsgChannelImpl() {
    for (btkMsgEnvelopeImpl* envelope : input_) {
        envelope->Release();
    }
    if (closeEnvelope_ != nullptr) {
        closeEnvelope_->Release();
    }
    hold_peer(&localPeer_, nullptr);
    hold_peer(&remotePeer_, nullptr);
}

btkMsgTransportImpl* btkMsgChannelImpl::GetTransport() {
    return btk_msg_transport();
}

bool btkMsgChannelImpl::SetSink(EventSink* sink, int32_t mode, btkEvHandler** handlerInOut) {
    // Read without the object lock by the threads that dispatch the channel, so it is set before the
    // binding lets a dispatch run, and put back when the binding fails.
    EventSink* previous = sink_.exchange(sink);
    EventSink* bound = nullptr;
    if (!btk_bind_sink(*this, &sinkSlot_, &bound, sink, mode, handlerInOut)) {
        sink_.store(previous);
        return false;
    }
    return true;
}

const void* btkMsgChannelImpl::GetUserData(uint32_t* size) const {
    if (size != nullptr) {
        *size = static_cast<uint32_t>(userData_.size());
    }
    return userData_.empty() ? nullptr : userData_.data();
}

void btkMsgChannelImpl::SetRemotePeer(btkMsgPeer* peer) {
    hold_peer(&remotePeer_, peer);
}

btkMsgEnvelopeImpl* btkMsgChannelImpl::NewEnvelope() {
    return new btkMsgEnvelopeImpl;
}

int32_t btkMsgChannelImpl::NewMessage(btkMsgEnvelopeImpl** out, btkIStream* body, int32_t size) {
    if (out == nullptr || *out != nullptr) {
        return btkComm::kInvalidArg;
    }
    if (body != nullptr && body->State() != 0) {
        return (body->State() & BTK_STREAM_EOF) != 0 ? btkMsg::kStreamClosed : btkMsg::kBadStreamState;
    }
    std::lock_guard<std::mutex> held(Lock());
    if (const int32_t status = GetStatus(); status != 0) {
        return status;
    }
    btkMsgEnvelopeImpl* envelope = NewEnvelope();
    if (envelope == nullptr) {
        return btkComm::kNoMemory;
    }
    envelope->SetSource(localPeer_, false);
    envelope->SetDestination(remotePeer_, false);
    envelope->SetId(++sendCount_);
    if (body != nullptr && size != 0) {
        if (envelope->AttachBody(body, size) != 0) {
            envelope->Release();
            return btkComm::kNoMemory;
        }
    }
    *out = envelope;
    return 0;
}

bool btkMsgChannelImpl::NextCloseEnvelope(btkMsgEnvelopeImpl** close) {
    if (closeAttempts_ > 1 || (Flags() & btkEvObj::kFaultRequestBits) != 0) {
        return false;
    }
    ++closeAttempts_;
    *close = btkMsgEnvelopeImpl::MakeControl(btkMtp::kVClose, 0, GetLocalPeer(), GetRemotePeer());
    if (*close != nullptr) {
        if (closeEnvelope_ != nullptr) {
            closeEnvelope_->Release();
        }
        closeEnvelope_ = *close;
    }
    return true;
}

int32_t btkMsgChannelImpl::Send(btkMsgEnvelopeImpl* envelope, int32_t options) {
    if (envelope == nullptr) {
        return btkComm::kInvalidArg;
    }
    if (envelope->GetTransport() != GetTransport()) {
        return btkMsg::kNoRoute;
    }
    std::lock_guard<std::mutex> held(Lock());
    if (const int32_t status = GetStatus(); status != 0) {
        return status;
    }
    if (envelope->GetId() == 0) {
        envelope->SetId(++sendCount_);
    }
    if (envelope->Source() == nullptr) {
        envelope->SetSource(localPeer_, false);
    }
    if (envelope->Destination() == nullptr) {
        envelope->SetDestination(remotePeer_, false);
    }
    return DoSend(envelope, options, nullptr);
}

int32_t btkMsgChannelImpl::Receive(btkMsgEnvelopeImpl** out) {
    if (out == nullptr || *out != nullptr) {
        return btkComm::kInvalidArg;
    }
    std::lock_guard<std::mutex> held(Lock());
    if (input_.empty()) {
        return GetStatus();
    }
    btkMsgEnvelopeImpl* envelope = input_.front();
    input_.pop_front();
    if (envelope->GetId() == 0) {
        envelope->SetId(++receiveCount_);
    }
    *out = envelope;
    return 0;
}

void btkMsgChannelImpl::QueueInput(btkMsgEnvelopeImpl* envelope, intptr_t value) {
    envelope->AddRef();
    input_.push_back(envelope);
    // The queue holds the envelope, so the signal carries it without a reference of its own.
    NotifyInput(envelope, value);
}

void btkMsgChannelImpl::signalRecovery(int32_t code) {
    std::lock_guard<std::mutex> held(Lock());
    Signal(code, nullptr, nullptr, false);
}

void btkMsgChannelImpl::OnInputPending(void*, intptr_t argument) {
    btk_tell(sink_.load(), &EventSink::OnChannelInputPending, static_cast<btkMsgChannelImpl*>(this),
             argument);
}

void btkMsgChannelImpl::OnOutputCompleted(void* userData) {
    btk_tell(sink_.load(), &EventSink::OnChannelOutputCompleted, static_cast<btkMsgChannelImpl*>(this),
             userData);
    if (userData != nullptr) {
        static_cast<btkMsgEnvelopeImpl*>(userData)->Release();
    }
}

const char* btkMsgChannelImpl::GetEventName(int32_t code) {
    switch (code) {
    case btkMsg::kRecoveryStarted:
        return "RECOVERY_STARTED";
    case btkMsg::kRecoveryFailed:
        return "RECOVERY_FAILED";
    case btkMsg::kRecoveryCompleted:
        return "RECOVERY_COMPLETED";
    default:
        return btkCommLinkImpl::GetEventName(code);
    }
}

const void* btkMsgChannelImpl::GetClassInfo() {
    return btk_commapi_logger("MsgChannel");
}

bool btkMsgChannelImpl::AcceptSignal(intptr_t value, void*) {
    switch (value) {
    case btkMsg::kRecoveryStarted:
        recovering_ = true;
        return OnRecoveryStarted();
    case btkMsg::kRecoveryFailed:
        recovering_ = false;
        return OnRecoveryFailed();
    case btkMsg::kRecoveryCompleted:
        recovering_ = false;
        return OnRecoveryCompleted();
    default:
        return true;
    }
}

bool btkMsgChannelImpl::OnSignal(intptr_t value, void* userData, void* handlerData) {
    auto* self = static_cast<btkMsgChannelImpl*>(this);
    switch (value) {
    case btkMsg::kRecoveryStarted:
        btk_tell(sink_.load(), &EventSink::OnChannelRecoveryStarted, self);
        return true;
    case btkMsg::kRecoveryFailed:
        btk_tell(sink_.load(), &EventSink::OnChannelRecoveryFailed, self);
        return true;
    case btkMsg::kRecoveryCompleted:
        btk_tell(sink_.load(), &EventSink::OnChannelRecoveryCompleted, self);
        return true;
    case btkMsg::kIgnoredSignal:
        return true;
    default:
        return btkCommLinkImpl::OnSignal(value, userData, handlerData);
    }
}

void btkMsgChannelImpl::OnSignalDone(intptr_t value) {
    // Received envelopes wait in the queue; nothing is armed again after an input signal.
    if (value == btkMsg::kRecoveryFailed && (Flags() & btkEvObj::kFinished) == 0) {
        flags_ = (flags_ & ~btkEvObj::kWaiting) | btkEvObj::kError;
        AfterError();
    }
}

void btkMsgChannelImpl::OnEnd(void*) {
    btk_tell(sink_.load(), &EventSink::OnChannelEnd, static_cast<btkMsgChannelImpl*>(this));
}

void btkMsgChannelImpl::OnError(void*) {
    btk_tell(sink_.load(), &EventSink::OnChannelError, static_cast<btkMsgChannelImpl*>(this));
}

void btkMsgChannelImpl::OnFinish(void*) {
    btk_tell(sink_.load(), &EventSink::OnChannelFinished, static_cast<btkMsgChannelImpl*>(this));
}

btkChannelAcceptorImpl::btkChannelAcceptorImpl(btkMsgPeer* local) {
    hold_peer(&localPeer_, local);
}

btkChannelAcceptorImpl::~btkChannelAcceptorImpl() {
    CancelExpiry();
    for (btkMsgChannelImpl* channel : pending_) {
        channel->Abandon();
        channel->Release();
    }
    hold_peer(&localPeer_, nullptr);
}

bool btkChannelAcceptorImpl::SetSink(EventSink* sink, int32_t mode, btkEvHandler** handlerInOut) {
    return btk_bind_sink(*this, &sinkSlot_, &sink_, sink, mode, handlerInOut);
}

bool btkChannelAcceptorImpl::AddPending(btkMsgChannelImpl* channel) {
    channel->AddRef();
    pending_.push_back(channel);
    return true;
}

void btkChannelAcceptorImpl::onExpiry(btkEvTimer*, int32_t, intptr_t, void* self) {
    static_cast<btkChannelAcceptorImpl*>(self)->RequestExpireLocked();
}

bool btkChannelAcceptorImpl::ArmExpiry(const btkTimeVal* interval, intptr_t argument) {
    if (interval == nullptr) {
        return true;
    }
    CancelExpiry();
    AddRef();
    if (!CreateTimer(
            &expiry_, nullptr, &btkChannelAcceptorImpl::onExpiry, static_cast<void*>(this),
            [](void* self) { static_cast<btkChannelAcceptorImpl*>(self)->Release(); }, btkEv::kThreaded)) {
        Release();
        return false;
    }
    // The argument tells an absolute time from an interval, as the timer's own arm call does.
    return expiry_->ArmHandler(interval, argument != 0);
}

void btkChannelAcceptorImpl::CancelExpiry() {
    if (expiry_ != nullptr) {
        expiry_->Stop(false);
        expiry_->Release();
        expiry_ = nullptr;
    }
}

int32_t btkChannelAcceptorImpl::TakeChannel(btkMsgChannelImpl** out, btkEvBaseHandler** handlerOut) {
    return take_channel(*this, out, handlerOut);
}

void btkChannelAcceptorImpl::NotifyRecovered(intptr_t argument) {
    Signal(btkMsg::kRecoveryCompleted, reinterpret_cast<void*>(argument), nullptr, false);
}

int32_t btkChannelAcceptorImpl::PopPending(btkCommLinkImpl** out) {
    if (out == nullptr || pending_.empty() || pending_.front() == nullptr) {
        return btkEvObj::kFailed;
    }
    *out = pending_.front();
    pending_.pop_front();
    return 0;
}

bool btkChannelAcceptorImpl::MayAccept() {
    EventSink* sink = sink_.load();
    return sink == nullptr || sink->OnMayAccept(this);
}

void btkChannelAcceptorImpl::OnPending(intptr_t) {
    btk_tell(sink_.load(), &EventSink::OnConnectionPending, this);
}

const char* btkChannelAcceptorImpl::GetEventName(int32_t code) {
    return instantiator_event_name(code);
}

const void* btkChannelAcceptorImpl::GetClassInfo() {
    return btk_commapi_logger("MCAcceptor");
}

bool btkChannelAcceptorImpl::OnSignal(intptr_t value, void* userData, void* handlerData) {
    if (value == btkMsg::kRecoveryCompleted) {
        btk_tell(sink_.load(), &EventSink::OnChannelRecovered, this, reinterpret_cast<intptr_t>(userData));
        return true;
    }
    return btkCLInstantiatorImpl::OnSignal(value, userData, handlerData);
}

void btkChannelAcceptorImpl::OnFinish(void*) {
    btk_tell(sink_.load(), &EventSink::OnAcceptorFinished, this);
}

void btkChannelAcceptorImpl::OnExpire(void*) {
    btk_tell(sink_.load(), &EventSink::OnAcceptorExpired, this);
}

void btkChannelAcceptorImpl::OnError(void*) {
    btk_tell(sink_.load(), &EventSink::OnAcceptorError, this);
}

btkChannelConnectorImpl::btkChannelConnectorImpl(btkMsgPeer* local, btkMsgPeer* target) {
    hold_peer(&localPeer_, local);
    hold_peer(&targetPeer_, target);
}

btkChannelConnectorImpl::~btkChannelConnectorImpl() {
    if (pending_ != nullptr) {
        pending_->Abandon();
        pending_->Release();
    }
    hold_peer(&localPeer_, nullptr);
    hold_peer(&targetPeer_, nullptr);
}

void btkChannelConnectorImpl::SetTargetPeer(btkMsgPeer* peer) {
    hold_peer(&targetPeer_, peer);
}

int32_t btkChannelConnectorImpl::SetUserData(const void* data, uint32_t size) {
    std::lock_guard<std::mutex> held(Lock());
    userData_.assign(data != nullptr && size > 0 ? static_cast<const char*>(data) : "",
                     data != nullptr ? size : 0);
    return 0;
}

bool btkChannelConnectorImpl::SetSink(EventSink* sink, int32_t mode, btkEvHandler** handlerInOut) {
    return btk_bind_sink(*this, &sinkSlot_, &sink_, sink, mode, handlerInOut);
}

int32_t btkChannelConnectorImpl::TakeChannel(btkMsgChannelImpl** out, btkEvBaseHandler** handlerOut) {
    return take_channel(*this, out, handlerOut);
}

void btkChannelConnectorImpl::SetPendingChannel(btkMsgChannelImpl* channel) {
    if (pending_ != nullptr) {
        pending_->Abandon();
        pending_->Release();
    }
    pending_ = channel;
}

void btkChannelConnectorImpl::NotifyRecovered(intptr_t argument) {
    Signal(btkMsg::kRecoveryCompleted, reinterpret_cast<void*>(argument), nullptr, false);
}

int32_t btkChannelConnectorImpl::PopPending(btkCommLinkImpl** out) {
    if (out == nullptr || pending_ == nullptr) {
        return btkMsg::kNoPendingChannel;
    }
    *out = pending_;
    pending_ = nullptr;
    return 0;
}

void btkChannelConnectorImpl::OnPending(intptr_t) {
    btk_tell(sink_.load(), &EventSink::OnChannelAvailable, this);
}

const char* btkChannelConnectorImpl::GetEventName(int32_t code) {
    return instantiator_event_name(code);
}

const void* btkChannelConnectorImpl::GetClassInfo() {
    return btk_commapi_logger("MCConnector");
}

bool btkChannelConnectorImpl::OnSignal(intptr_t value, void* userData, void* handlerData) {
    if (value == btkMsg::kRecoveryCompleted) {
        btk_tell(sink_.load(), &EventSink::OnChannelRecovered, this, reinterpret_cast<intptr_t>(userData));
        return true;
    }
    return btkCLInstantiatorImpl::OnSignal(value, userData, handlerData);
}

void btkChannelConnectorImpl::OnFinish(void*) {
    btk_tell(sink_.load(), &EventSink::OnConnectorFinished, this);
}

void btkChannelConnectorImpl::OnExpire(void*) {
    btk_tell(sink_.load(), &EventSink::OnConnectorExpired, this);
}

void btkChannelConnectorImpl::OnError(void*) {
    btk_tell(sink_.load(), &EventSink::OnConnectorError, this);
}
