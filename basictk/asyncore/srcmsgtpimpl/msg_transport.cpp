#include "basictk/asyncore/srcmsgtpimpl/msg_transport.h"

#include "basictk/asyncore/srcaevents/ev_handler.h"
#include "basictk/asyncore/srcaevents/framework.h"

#include <string>

namespace {

constexpr int32_t kRecoveryWindowMs = 30000;
constexpr int32_t kShutdownWaitSeconds = 30;

// Field `index` of text cut at "/", empty fields not counted: the instance of scheme://device/instance/name.
std::string slash_field(const char* text, int index) {
    std::string field;
    int at = -1;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '/') {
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

} // namespace

btkMsgTransportImpl::btkMsgTransportImpl() {
    shutdownDone_.Create(false, false);
    CreateTimer(&recoveryTimer_, nullptr, &btkMsgTransportImpl::OnRecoveryExpired, this, nullptr,
                btkEv::kThreaded);
}

btkMsgTransportImpl::~btkMsgTransportImpl() {
    if (recoveryTimer_ != nullptr) {
        recoveryTimer_->Stop(true);
        recoveryTimer_->Release();
    }
}

int32_t btkMsgTransportImpl::Start(btkMsgPeer* peer) {
    // The identity first: made later, it would write a fresh instance over the one taken here.
    EnsureIdentity();
    if (peer != nullptr) {
        SetInstanceText(slash_field(peer->Address().c_str(), 2).c_str());
    }
    const int32_t ms = btk_asyncore_setting_ms("ASYNCORE_MTP_RECOVERY_MS", kRecoveryWindowMs);
    {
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

void btkMsgTransportImpl::OnRecoveryExpired(btkEvTimer*, int32_t, intptr_t, void* self) {
    auto* transport = static_cast<btkMsgTransportImpl*>(self);
    int64_t rest = 0;
    {
        std::lock_guard<std::mutex> held(transport->lock_);
        rest = transport->recoveryDeadline_ - btk_ev_now();
        if (rest <= 0) {
            transport->recoveryWindowOpen_ = false;
            return;
        }
    }
    transport->armRecoveryTimer(static_cast<int32_t>((rest + 9999) / 10000));
}

bool btkMsgTransportImpl::RecoveryWindowOpen() {
    std::lock_guard<std::mutex> held(lock_);
    return recoveryWindowOpen_;
}

int32_t btkMsgTransportImpl::Shutdown(btkEvHandler* handler, intptr_t code, intptr_t code2) {
    const int32_t status = shutdown_.Begin(btkMtp::kShutdownTopic, this, handler, code, code2);
    if (status != 0) {
        return status;
    }
    bool told = false;
    if (shutdown_.Release(&told)) {
        return handler == nullptr || told ? 0 : btkComm::kNoMemory;
    }
    if (handler != nullptr) {
        return 0;
    }
    const int32_t seconds = btk_asyncore_setting_ms("BTK_MTP_TIMEOUT_ON_SHUTDOWN", kShutdownWaitSeconds);
    return shutdownDone_.Wait(seconds * 1000);
}

void btkMsgTransportImpl::ReleaseShutdownHold() {
    bool told = false;
    if (shutdown_.Release(&told) && !told) {
        shutdownDone_.Set();
    }
}

btkMsgTransportImpl* btk_msg_transport() {
    // Lives to the end of the process: peers and channels return it from anywhere.
    static auto* transport = new btkMsgTransportImpl;
    return transport;
}
