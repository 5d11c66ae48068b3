#include "basictk/asyncore/srcmsgtpimpl/msg_tcinstantiators.h"

#include "basictk/asyncore/srcmsgtpimpl/msg_envelope.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_tchannel.h"
#include "basictk/asyncore/srcmsgtpimpl/msg_transport.h"
#include "basictk/baselib/streamsrc/streams.h"
#include "basictk/baselib/timeval.h"

namespace {

using namespace btkEvObj;

// A handshake envelope is small: a peer or two and the connect data.
constexpr uint32_t kMaxHandshake = 1 << 20;

// Writes one envelope as an in-band message of connection.
int32_t write_envelope(btkConnectionImpl* connection, btkMsgEnvelopeImpl* envelope) {
    btkOStream* output = nullptr;
    if (const int32_t status = connection->OpenOutput(&output, false, nullptr, nullptr, false, nullptr);
        status != 0) {
        return status;
    }
    output->SetSerializer(btkXDRSerializer::Instance());
    const int32_t status = envelope->Serialize(output);
    output->Release();
    return status;
}

// Reads the next in-band message of connection as an envelope (one reference), or null.
btkMsgEnvelopeImpl* read_envelope(btkConnectionImpl* connection) {
    btkIStream* input = nullptr;
    if (connection->OpenInput(&input, nullptr, nullptr) != 0) {
        return nullptr;
    }
    auto* envelope = new btkMsgEnvelopeImpl;
    const int32_t status = envelope->ReadFrom(input, kMaxHandshake);
    input->Release();
    connection->ResetInputCountdown();
    if (status != 0) {
        envelope->Release();
        return nullptr;
    }
    return envelope;
}

// The handler, and the subscription to the transport's shut-down with its hold.
bool make_handler(btkEvObject* object, btkEvObject::EventProxyBase** handler,
                  btkShutdownSubscription& shutdown, btkEvBaseHandler** out) {
    if (*handler == nullptr) {
        *handler = NewProxyHandler(nullptr, static_cast<int32_t>(object->DispatchMode()));
    }
    if (*handler == nullptr) {
        return false;
    }
    if (!btk_mtp_subscribe_shutdown(shutdown, object)) {
        (*handler)->Release();
        *handler = nullptr;
        return false;
    }
    if (out != nullptr) {
        (*handler)->AddRef();
        *out = *handler;
    }
    return true;
}

void drop_handler(btkEvObject::EventProxyBase*& handler, btkShutdownSubscription& shutdown) {
    btk_mtp_unsubscribe_shutdown(shutdown);
    if (handler != nullptr) {
        handler->Stop(false);
        handler->Release();
        handler = nullptr;
    }
}

} // namespace

void btk_mtp_start_handler(btkEvObject::EventProxyBase* handler) {
    if (handler != nullptr) {
        handler->StartHandler();
    }
}

void btk_mtp_stop_handler(btkEvObject::EventProxyBase* handler) {
    if (handler != nullptr) {
        handler->Stop(false);
    }
}

btkTCAcceptorImpl::btkTCAcceptorImpl(intptr_t context, btkAcceptorImpl* acceptor, btkMsgPeer* local)
    : btkEvObject(context), btkChannelAcceptorImpl(local), connectionAcceptor_(acceptor) {
    connectionAcceptor_->AddRef();
}

btkTCAcceptorImpl::~btkTCAcceptorImpl() {
    for (btkConnectionImpl* connection : handshaking_) {
        connection->Release();
    }
    if (connectionAcceptor_ != nullptr) {
        connectionAcceptor_->Release();
    }
    drop_handler(handler_, shutdown_);
}

int32_t btkTCAcceptorImpl::DoStart(intptr_t start, intptr_t argument) {
    if (!ArmExpiry(reinterpret_cast<const btkTimeVal*>(start), argument)) {
        return btkComm::kNoMemory;
    }
    return connectionAcceptor_ != nullptr ? connectionAcceptor_->Start(start, argument) : btkComm::kNotConnected;
}

bool btkTCAcceptorImpl::MakeEventHandler(btkEvBaseHandler** out) {
    if (!make_handler(this, &handler_, shutdown_, out)) {
        return false;
    }
    return connectionAcceptor_ != nullptr &&
           connectionAcceptor_->SetSink(this, static_cast<int32_t>(DispatchMode()), nullptr);
}

void btkTCAcceptorImpl::OnFinished() {
    drop_handler(handler_, shutdown_);
}

int32_t btkTCAcceptorImpl::Execute() {
    CancelExpiry();
    if (connectionAcceptor_ == nullptr) {
        return 0;
    }
    const int32_t status = connectionAcceptor_->Close();
    return status == 0 ? kPending : status;
}

void btkTCAcceptorImpl::OnConnectionPending(btkAcceptorImpl* acceptor) {
    btkCommLinkImpl* link = nullptr;
    if (acceptor->TakePending(&link, nullptr) != 0) {
        return;
    }
    auto* connection = static_cast<btkConnectionImpl*>(link);
    {
        std::lock_guard<std::mutex> held(Lock());
        handshaking_.insert(connection);
    }
    if (!connection->SetSink(this, static_cast<int32_t>(DispatchMode()), nullptr)) {
        std::lock_guard<std::mutex> held(Lock());
        dropConnection(connection, true);
    }
}

void btkTCAcceptorImpl::dropConnection(btkConnectionImpl* connection, bool close) {
    if (handshaking_.erase(connection) == 0) {
        return;
    }
    if (close) {
        connection->Close();
    }
    connection->Release();
}

void btkTCAcceptorImpl::OnConnectionInputOpened(btkConnectionImpl*, btkIStream* input) {
    input->SetSerializer(btkXDRSerializer::Instance());
}

void btkTCAcceptorImpl::OnConnectionInputPending(btkConnectionImpl* connection, intptr_t) {
    {
        std::lock_guard<std::mutex> held(Lock());
        if (handshaking_.count(connection) == 0) {
            return;
        }
        if ((Flags() & kFaultRequestBits) != 0) {
            connection->SetSink(nullptr, -1, nullptr);
            dropConnection(connection, true);
            return;
        }
    }
    btkMsgEnvelopeImpl* request = read_envelope(connection);
    if (request == nullptr || request->Source() == nullptr) {
        // Ignored: the connection stays without a channel until it ends.
        if (request != nullptr) {
            request->Release();
        }
        return;
    }
    // The channel made from the connection reads what follows the handshake.
    connection->SetSink(nullptr, -1, nullptr);
    btkMsgEnvelopeImpl* answer =
        btkMsgEnvelopeImpl::MakeControl(btkMtp::kVAck, 1, GetLocalPeer(), request->Source());
    if (answer != nullptr) {
        write_envelope(connection, answer);
        answer->Release();
    }
    bool accepting = false;
    {
        std::lock_guard<std::mutex> held(Lock());
        accepting = (Flags() & kAnyRequestBits) == 0;
    }
    // Made without this lock: a recovering channel takes its own lock to take the connection.
    btkMsgTChannel* channel = nullptr;
    if (accepting) {
        uint32_t size = 0;
        const unsigned char* payload = request->GetPayload(&size);
        channel = CreateChannel(connection, request->Source(), payload, size);
    }
    std::lock_guard<std::mutex> held(Lock());
    if (channel != nullptr) {
        ChannelMade(channel);
    }
    dropConnection(connection, channel == nullptr);
    request->Release();
}

void btkTCAcceptorImpl::ChannelMade(btkMsgTChannel* channel) {
    if (AddPending(channel)) {
        NotifyPendingUnlocked();
    } else {
        RequestError();
    }
    channel->Release();
}

void btkTCAcceptorImpl::OnConnectionFinished(btkConnectionImpl* connection) {
    connection->SetSink(nullptr, -1, nullptr);
    std::lock_guard<std::mutex> held(Lock());
    dropConnection(connection, false);
}

void btkTCAcceptorImpl::OnAcceptorFinished(btkAcceptorImpl* acceptor) {
    acceptor->SetSink(nullptr, -1, nullptr);
    // Finishing may give up the last reference to this object, whose lock is still held then.
    AddRef();
    {
        std::lock_guard<std::mutex> held(Lock());
        if (connectionAcceptor_ == acceptor) {
            connectionAcceptor_->Release();
            connectionAcceptor_ = nullptr;
        }
        Complete();
    }
    Release();
}

btkMsgTChannel* btkTCAcceptor::CreateChannel(btkConnectionImpl* connection, btkMsgPeer* remote,
                                             const void* userData, uint32_t size) {
    return new btkMsgTChannel(DispatchMode(), connection, remote, GetLocalPeer(), userData, size);
}

btkTCConnectorImpl::btkTCConnectorImpl(intptr_t context, btkConnectorImpl* connector, btkMsgPeer* local,
                                       btkMsgPeer* target)
    : btkEvObject(context), btkChannelConnectorImpl(local, target), connectionConnector_(connector) {
    connectionConnector_->AddRef();
}

btkTCConnectorImpl::~btkTCConnectorImpl() {
    if (connection_ != nullptr) {
        connection_->Release();
    }
    if (connectionConnector_ != nullptr) {
        connectionConnector_->Release();
    }
    drop_handler(handler_, shutdown_);
}

int32_t btkTCConnectorImpl::DoStart(intptr_t a, intptr_t b) {
    return connectionConnector_ != nullptr ? connectionConnector_->Start(a, b) : btkComm::kNotConnected;
}

bool btkTCConnectorImpl::MakeEventHandler(btkEvBaseHandler** out) {
    if (!make_handler(this, &handler_, shutdown_, out)) {
        return false;
    }
    return connectionConnector_ != nullptr &&
           connectionConnector_->SetSink(this, static_cast<int32_t>(DispatchMode()), nullptr);
}

void btkTCConnectorImpl::OnFinished() {
    drop_handler(handler_, shutdown_);
}

int32_t btkTCConnectorImpl::Execute() {
    if (connectionConnector_ != nullptr && connection_ == nullptr) {
        return connectionConnector_->Close();
    }
    if (connection_ != nullptr) {
        // Let go before ending it: the connection may finish at once, on this thread.
        btkConnectionImpl* connection = connection_;
        connection_ = nullptr;
        connection->SetSink(nullptr, -1, nullptr);
        connection->EndLocked();
        connection->Release();
    }
    return 0;
}

void btkTCConnectorImpl::OnConnected(btkConnectorImpl* connector) {
    std::lock_guard<std::mutex> held(Lock());
    if (connectionConnector_ == nullptr) {
        return;
    }
    btkCommLinkImpl* link = nullptr;
    if (connector->TakePending(&link, nullptr) != 0) {
        RequestError();
        return;
    }
    connection_ = static_cast<btkConnectionImpl*>(link);
    if (!connection_->SetSink(this, static_cast<int32_t>(DispatchMode()), nullptr)) {
        connection_->Close();
        RequestError();
        return;
    }
    btkMsgEnvelopeImpl* request =
        btkMsgEnvelopeImpl::MakeControl(btkMtp::kVConnect, 1, GetLocalPeer(), GetTargetPeer());
    if (request == nullptr) {
        RequestError();
        return;
    }
    request->SetPayload(userData_.data(), static_cast<uint32_t>(userData_.size()));
    if (write_envelope(connection_, request) != 0) {
        RequestError();
    }
    request->Release();
}

void btkTCConnectorImpl::OnConnectionInputOpened(btkConnectionImpl*, btkIStream* input) {
    input->SetSerializer(btkXDRSerializer::Instance());
}

void btkTCConnectorImpl::OnConnectionInputPending(btkConnectionImpl* connection, intptr_t) {
    btkMsgPeer* target = nullptr;
    {
        std::lock_guard<std::mutex> held(Lock());
        if (connection != connection_ || !takeAnswer(connection, &target)) {
            return;
        }
        // The connection is this call's now.
        connection_ = nullptr;
    }
    // Made without this lock: a recovering channel takes its own lock to take the connection.
    btkMsgTChannel* channel = CreateChannel(connection, target, nullptr, 0);
    connection->Release();
    if (target != nullptr) {
        target->Release();
    }
    std::lock_guard<std::mutex> held(Lock());
    if (channel != nullptr) {
        ChannelMade(channel);
    }
}

bool btkTCConnectorImpl::takeAnswer(btkConnectionImpl* connection, btkMsgPeer** target) {
    btkMsgEnvelopeImpl* answer = read_envelope(connection);
    if (answer == nullptr) {
        return false;
    }
    if (answer->IsControl() && answer->GetKind() == btkMtp::kVNack) {
        answer->Release();
        RequestError();
        return false;
    }
    btkMessage* body = nullptr;
    answer->TakeMessage(&body);
    if (body != nullptr) {
        btkIStream* stream = nullptr;
        body->TakeStream(&stream);
        if (stream != nullptr) {
            stream->SetSerializer(btkXDRSerializer::Instance());
            ReadPeer(target, stream);
            stream->Release();
        }
        body->Release();
    } else if (answer->Source() != nullptr) {
        *target = answer->Source();
        (*target)->AddRef();
    }
    answer->Release();
    SetTargetPeer(*target);
    connection->SetSink(nullptr, -1, nullptr);
    return true;
}

void btkTCConnectorImpl::ChannelMade(btkMsgTChannel* channel) {
    SetPendingChannel(channel);
    NotifyPendingUnlocked();
}

void btkTCConnectorImpl::OnConnectorFinished(btkConnectorImpl* connector) {
    connector->SetSink(nullptr, -1, nullptr);
    std::lock_guard<std::mutex> held(Lock());
    if (connectionConnector_ == connector) {
        connectionConnector_->Release();
        connectionConnector_ = nullptr;
    }
}

void btkTCConnectorImpl::OnConnectionFinished(btkConnectionImpl* connection) {
    connection->SetSink(nullptr, -1, nullptr);
    std::lock_guard<std::mutex> held(Lock());
    if (connection == connection_) {
        connection_->Release();
        connection_ = nullptr;
    }
}

btkMsgTChannel* btkTCConnector::CreateChannel(btkConnectionImpl* connection, btkMsgPeer* remote,
                                              const void* userData, uint32_t size) {
    return new btkMsgTChannel(DispatchMode(), connection, remote, GetLocalPeer(), userData, size);
}

btkMsgRecoveryAcceptor::btkMsgRecoveryAcceptor(btkMsgTChannel* channel, btkAcceptorImpl* acceptor,
                                               int32_t cookie)
    : btkEvObject(channel->DispatchMode()),
      btkTCAcceptorImpl(channel->DispatchMode(), acceptor, channel->GetLocalPeer()), channel_(channel),
      cookie_(cookie) {
    channel_->AddRef();
}

btkMsgRecoveryAcceptor::~btkMsgRecoveryAcceptor() {
    channel_->Release();
}

namespace {

// The recovering channel takes the connection, and has recovered, when its policy accepts it; the
// channel, referenced, or null.
btkMsgTChannel* recover_onto(btkMsgTChannel* channel, int32_t cookie, btkConnectionImpl* connection,
                             btkMsgPeer* remote) {
    btkMsgRecoveryPolicy* policy = channel->Policy();
    if (policy == nullptr || !policy->AcceptRecovery(cookie, channel)) {
        return nullptr;
    }
    channel->TakeConnection(connection, remote, cookie);
    channel->SignalRecoveryCompleted();
    channel->AddRef();
    return channel;
}

} // namespace

btkMsgTChannel* btkMsgRecoveryAcceptor::CreateChannel(btkConnectionImpl* connection, btkMsgPeer* remote,
                                                      const void*, uint32_t) {
    return recover_onto(channel_, cookie_, connection, remote);
}

void btkMsgRecoveryAcceptor::ChannelMade(btkMsgTChannel* channel) {
    channel->Release();
    // One recovery: no further connection is taken.
    RequestEnd();
}

btkMsgRecoveryConnector::btkMsgRecoveryConnector(btkMsgTChannel* channel, btkConnectorImpl* connector,
                                                 int32_t cookie)
    : btkEvObject(channel->DispatchMode()),
      btkTCConnectorImpl(channel->DispatchMode(), connector, channel->GetLocalPeer(), nullptr),
      channel_(channel), cookie_(cookie) {
    channel_->AddRef();
}

btkMsgRecoveryConnector::~btkMsgRecoveryConnector() {
    channel_->Release();
}

btkMsgTChannel* btkMsgRecoveryConnector::CreateChannel(btkConnectionImpl* connection, btkMsgPeer* remote,
                                                       const void*, uint32_t) {
    return recover_onto(channel_, cookie_, connection, remote);
}

void btkMsgRecoveryConnector::ChannelMade(btkMsgTChannel* channel) {
    channel->Release();
    RequestFinish();
}
