#include "basictk/asyncore/srccommapi/comm_link.h"

#include "basictk/asyncore/srccommapi/sink_binding.h"

#include "basictk/asyncore/srcaevents/framework.h"
#include "basictk/baselib/streamsrc/streams.h"

#include <cstdlib>

namespace {

using namespace btkEvObj;

const char* name_of(int32_t code, const char* pending, bool link) {
    switch (code) {
    case btkComm::kLinkPending:
        return pending != nullptr ? pending : "UNKNOWN";
    case btkComm::kInputPending:
        return link ? "INPUT_PENDING" : "UNKNOWN";
    case btkComm::kOutputCompleted:
        return link ? "OUTPUT_COMPLETED" : "UNKNOWN";
    default:
        return "UNKNOWN";
    }
}

// Makes the link's handler; on failure the link is released and out cleared.
template <typename Link> int32_t finish_creation(Link** out, Link* link, btkEvBaseHandler** handlerOut) {
    btkEvBaseHandler* handler = nullptr;
    bool made = false;
    {
        std::lock_guard<std::mutex> held(link->Lock());
        made = link->MakeEventHandler(&handler);
    }
    if (!made) {
        link->Abandon();
        link->Release();
        *out = nullptr;
        return btkComm::kNoMemory;
    }
    if (handlerOut != nullptr) {
        *handlerOut = handler;
    } else if (handler != nullptr) {
        handler->Release();
    }
    *out = link;
    return 0;
}

// What out and the handler slot held before a creation.
template <typename Link> void clear_slots(Link** out, btkEvBaseHandler** handlerOut) {
    if (*out != nullptr) {
        (*out)->Release();
        *out = nullptr;
    }
    if (handlerOut != nullptr && *handlerOut != nullptr) {
        (*handlerOut)->Release();
        *handlerOut = nullptr;
    }
}

} // namespace

btkCommLinkImpl::btkCommLinkImpl() {
    flags_ = kWaiting;
}

void btkCommLinkImpl::NotifyInput(void* userData, intptr_t argument) {
    Signal(btkComm::kInputPending, userData, nullptr, argument != 0);
}

void btkCommLinkImpl::NotifyOutputDone(void* userData) {
    Signal(btkComm::kOutputCompleted, userData, nullptr, false);
}

int32_t btkCommLinkImpl::GetStatus() {
    const int32_t status = btkEvObject::GetStatus();
    return status == kNotActive ? btkComm::kNotConnected : status;
}

const char* btkCommLinkImpl::GetEventName(int32_t code) {
    return name_of(code, nullptr, true);
}

bool btkCommLinkImpl::OnSignal(intptr_t value, void* userData, void* handlerData) {
    if (value == btkComm::kInputPending) {
        OnInputPending(userData, reinterpret_cast<intptr_t>(handlerData));
        return true;
    }
    if (value == btkComm::kOutputCompleted) {
        OnOutputCompleted(userData);
        return true;
    }
    return false;
}

void btkCommLinkImpl::OnSignalDone(intptr_t value) {
    if (value == btkComm::kInputPending && (Flags() & (kEnding | kWaiting | kSignaled)) != 0) {
        BeginPending();
    }
}

bool btkConnectionImpl::SetSink(EventSink* sink, int32_t mode, btkEvHandler** handlerInOut) {
    return btk_bind_sink(*this, &sinkSlot_, &sink_, sink, mode, handlerInOut);
}

int32_t btkConnectionImpl::OpenOutput(btkOStream** out, bool sideband, const char* name, btkString* outId,
                                      bool notify, void* userValue) {
    if (out == nullptr || *out != nullptr) {
        return btkComm::kInvalidArg;
    }
    if (sideband && outId != nullptr) {
        return DoOpenOutput(out, sideband, name, outId, notify, userValue);
    }
    std::lock_guard<std::mutex> held(Lock());
    if (const int32_t status = GetStatus(); status != 0) {
        return status;
    }
    if ((Flags() & kEnding) != 0) {
        return btkComm::kEnding;
    }
    return DoOpenOutput(out, sideband, name, outId, notify, userValue);
}

int32_t btkConnectionImpl::Send(btkIStream* object, int64_t length, bool sideband, const char* name,
                                btkString* outId, intptr_t a, intptr_t b) {
    if (object == nullptr) {
        return btkComm::kInvalidArg;
    }
    if (sideband && outId != nullptr) {
        return DoSend(object, length, sideband, name, outId, a, b);
    }
    std::lock_guard<std::mutex> held(Lock());
    if (const int32_t status = GetStatus(); status != 0) {
        return status;
    }
    if ((Flags() & kEnding) != 0) {
        return btkComm::kEnding;
    }
    return DoSend(object, length, sideband, name, outId, a, b);
}

int32_t btkConnectionImpl::OpenInput(btkIStream** out, const char* name, const char* id) {
    if (out == nullptr || *out != nullptr) {
        return btkComm::kInvalidArg;
    }
    if (id != nullptr) {
        return DoOpenInput(out, name, id);
    }
    btkIStream* stream = nullptr;
    EventSink* sink = nullptr;
    {
        std::lock_guard<std::mutex> held(Lock());
        if (const int32_t status = GetStatus(); status != 0) {
            return status;
        }
        if (const int32_t status = DoOpenInput(&stream, name, nullptr); status != 0) {
            return status;
        }
        const int32_t old = inputCountdown_--;
        if (old != 0) {
            *out = stream;
            return 0;
        }
        if (const int32_t status = OnInputCountdownReached(); status != 0) {
            stream->Release();
            return status;
        }
        sink = sink_;
    }
    // Sinks are called without the lock.
    if (sink != nullptr) {
        sink->OnConnectionInputOpened(this, stream);
    }
    *out = stream;
    return 0;
}

int32_t btkConnectionImpl::ResetInputCountdown() {
    std::lock_guard<std::mutex> held(Lock());
    inputCountdown_ = 0;
    return 0;
}

int32_t btkConnectionImpl::SetInputCountdown(int32_t count) {
    if (count == 0) {
        return btkComm::kInvalidArg;
    }
    std::lock_guard<std::mutex> held(Lock());
    inputCountdown_ = count;
    return 0;
}

void btkConnectionImpl::OnInputPending(void*, intptr_t argument) {
    btk_tell(sink_.load(), &EventSink::OnConnectionInputPending, this, argument);
}

void btkConnectionImpl::OnOutputCompleted(void* userData) {
    btk_tell(sink_.load(), &EventSink::OnConnectionOutputCompleted, this, userData);
}

void btkConnectionImpl::OnEnd(void*) {
    btk_tell(sink_.load(), &EventSink::OnConnectionEnd, this);
}

void btkConnectionImpl::OnError(void*) {
    btk_tell(sink_.load(), &EventSink::OnConnectionError, this);
}

void btkConnectionImpl::OnFinish(void*) {
    btk_tell(sink_.load(), &EventSink::OnConnectionFinished, this);
}

const void* btkConnectionImpl::GetClassInfo() {
    return btk_commapi_logger("Connection");
}

btkCLInstantiatorImpl::btkCLInstantiatorImpl() = default;

void btkCLInstantiatorImpl::NotifyPending() {
    std::lock_guard<std::mutex> held(Lock());
    NotifyPendingUnlocked();
}

void btkCLInstantiatorImpl::NotifyPendingUnlocked() {
    Signal(btkComm::kLinkPending, nullptr, nullptr, false);
}

int32_t btkCLInstantiatorImpl::Start(intptr_t a, intptr_t b) {
    std::lock_guard<std::mutex> held(Lock());
    if ((Flags() & (kWaiting | kSignaled)) != 0) {
        return btkComm::kAlreadyStarted;
    }
    if (Flags() != kNotStarted) {
        return kFailed;
    }
    const int32_t status = DoStart(a, b);
    if (status == 0) {
        flags_ = kWaiting;
        BeginPending();
    }
    return status;
}

int32_t btkCLInstantiatorImpl::TakePending(btkCommLinkImpl** out, btkEvBaseHandler** handlerOut) {
    if (out == nullptr || *out != nullptr || (handlerOut != nullptr && *handlerOut != nullptr)) {
        return btkComm::kInvalidArg;
    }
    std::lock_guard<std::mutex> held(Lock());
    btkCommLinkImpl* link = nullptr;
    if (const int32_t status = PopPending(&link); status != 0) {
        return status;
    }
    if (link == nullptr) {
        return btkComm::kNotConnected;
    }
    btkEvBaseHandler* handler = nullptr;
    bool made = false;
    {
        std::lock_guard<std::mutex> linkHeld(link->Lock());
        made = link->MakeEventHandler(&handler);
        if (made) {
            link->BeginPending();
        }
    }
    if (!made) {
        link->Abandon();
        link->Release();
        return btkComm::kNoMemory;
    }
    if (handlerOut != nullptr) {
        *handlerOut = handler;
    } else if (handler != nullptr) {
        handler->Release();
    }
    OnNotify(btkComm::kLinkPending);
    *out = link;
    return 0;
}

const char* btkCLInstantiatorImpl::GetEventName(int32_t code) {
    return name_of(code, "COMMLINK_PENDING", false);
}

bool btkCLInstantiatorImpl::OnSignal(intptr_t value, void*, void* handlerData) {
    if (value == btkComm::kLinkPending) {
        OnPending(reinterpret_cast<intptr_t>(handlerData));
        return true;
    }
    return false;
}

bool btkConnectorImpl::SetSink(EventSink* sink, int32_t mode, btkEvHandler** handlerInOut) {
    return btk_bind_sink(*this, &sinkSlot_, &sink_, sink, mode, handlerInOut);
}

void btkConnectorImpl::OnPending(intptr_t) {
    btk_tell(sink_.load(), &EventSink::OnConnected, this);
    std::lock_guard<std::mutex> held(Lock());
    Complete();
}

const char* btkConnectorImpl::GetEventName(int32_t code) {
    return name_of(code, "CONNECTION_PENDING", false);
}

const void* btkConnectorImpl::GetClassInfo() {
    return btk_commapi_logger("Connector");
}

void btkConnectorImpl::OnFinish(void*) {
    btk_tell(sink_.load(), &EventSink::OnConnectorFinished, this);
}

void btkConnectorImpl::OnExpire(void*) {
    btk_tell(sink_.load(), &EventSink::OnConnectorExpired, this);
}

void btkConnectorImpl::OnError(void*) {
    btk_tell(sink_.load(), &EventSink::OnConnectorError, this);
}

btkAcceptorImpl::~btkAcceptorImpl() {
    // Links nobody took never got a handler to finish them on.
    for (btkCommLinkImpl* link : pending_) {
        link->Abandon();
        link->Release();
    }
    if (endpoint_ != nullptr) {
        endpoint_->Release();
    }
}

bool btkAcceptorImpl::SetSink(EventSink* sink, int32_t mode, btkEvHandler** handlerInOut) {
    return btk_bind_sink(*this, &sinkSlot_, &sink_, sink, mode, handlerInOut);
}

int32_t btkAcceptorImpl::GetEndpoint(btkCommEndpoint** out) {
    if (out == nullptr || *out != nullptr) {
        return btkComm::kInvalidArg;
    }
    std::lock_guard<std::mutex> held(Lock());
    if (endpoint_ == nullptr) {
        return btkComm::kNoEndpoint;
    }
    btkCommEndpoint* copy = endpoint_->Clone();
    if (copy == nullptr) {
        return btkComm::kNoMemory;
    }
    *out = copy;
    return 0;
}

void btkAcceptorImpl::SetEndpoint(btkCommEndpoint* endpoint) {
    std::lock_guard<std::mutex> held(Lock());
    if (endpoint_ != nullptr) {
        endpoint_->Release();
    }
    endpoint_ = endpoint;
}

void btkAcceptorImpl::AddPending(btkCommLinkImpl* link) {
    pending_.push_back(link);
}

bool btkAcceptorImpl::MayAccept() {
    EventSink* sink = sink_.load();
    return sink == nullptr || sink->OnMayAccept(this);
}

void btkAcceptorImpl::OnPending(intptr_t) {
    btk_tell(sink_.load(), &EventSink::OnConnectionPending, this);
}

int32_t btkAcceptorImpl::PopPending(btkCommLinkImpl** out) {
    if (out == nullptr) {
        return btkComm::kNotConnected;
    }
    if (pending_.empty()) {
        *out = nullptr;
        return btkComm::kNotConnected;
    }
    *out = pending_.front();
    pending_.pop_front();
    return 0;
}

const char* btkAcceptorImpl::GetEventName(int32_t code) {
    return name_of(code, "CONNECTION_PENDING", false);
}

const void* btkAcceptorImpl::GetClassInfo() {
    return btk_commapi_logger("Acceptor");
}

void btkAcceptorImpl::OnFinish(void*) {
    btk_tell(sink_.load(), &EventSink::OnAcceptorFinished, this);
}

void btkAcceptorImpl::OnExpire(void*) {
    btk_tell(sink_.load(), &EventSink::OnAcceptorExpired, this);
}

void btkAcceptorImpl::OnError(void*) {
    btk_tell(sink_.load(), &EventSink::OnAcceptorError, this);
}

btkTransportImplBase::btkTransportImplBase() {
    // The log start is counted, so its stop is owed even when the start failed (logging stays off).
    // Registered before the first transport is complete, the stop runs after static transports are gone.
    static const int32_t logs = [] {
        const int32_t status = btk_commapi_log_start();
        std::atexit([] { btk_commapi_log_stop(); });
        return status;
    }();
    (void)logs;
}

int32_t btkTransportImplBase::CreateAcceptor(btkAcceptorImpl** out, const char* address, intptr_t context,
                                             btkEvBaseHandler** handlerOut) {
    if (out == nullptr || (context == 0 && handlerOut == nullptr)) {
        return btkComm::kInvalidArg;
    }
    clear_slots(out, handlerOut);
    btkAcceptorImpl* acceptor = nullptr;
    if (const int32_t status = DoCreateAcceptor(&acceptor, address, context); status != 0) {
        return status;
    }
    return finish_creation(out, acceptor, handlerOut);
}

int32_t btkTransportImplBase::CreateConnector(btkConnectorImpl** out, const char* address, intptr_t context,
                                              btkEvBaseHandler** handlerOut) {
    if (out == nullptr || address == nullptr || (context == 0 && handlerOut == nullptr)) {
        return btkComm::kInvalidArg;
    }
    clear_slots(out, handlerOut);
    btkConnectorImpl* connector = nullptr;
    if (const int32_t status = DoCreateConnector(&connector, address, context); status != 0) {
        return status;
    }
    return finish_creation(out, connector, handlerOut);
}
