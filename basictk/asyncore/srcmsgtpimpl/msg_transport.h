// The message transport ("mtp"): the process's one registry of the message-transport layer. This is
// its identity, its recovery window after start and its shut-down, which every object that
// subscribed to the shut-down topic holds up until it has closed.
#pragma once

#include "basictk/asyncore/srccommapi/msg_transport_base.h"
#include "basictk/baselib/sync.h"

#include <cstdint>
#include <mutex>

class btkEvHandler;
class btkEvTimer;

namespace btkMtp {
// The bus topic of the transport's shut-down; its data is the transport.
constexpr uintptr_t kShutdownTopic = 0x04A4D830;
constexpr int32_t kFinished = 164;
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

private:
    static void OnRecoveryExpired(btkEvTimer* timer, int32_t flags, intptr_t zero, void* self);
    void armRecoveryTimer(int32_t ms);

    std::mutex lock_;
    bool recoveryWindowOpen_ = false;
    int64_t recoveryDeadline_ = 0; // framework clock
    btkEvTimer* recoveryTimer_ = nullptr;
    btkTransportShutdown shutdown_;
    btkWinEvent shutdownDone_;
};

// The process's message transport.
btkMsgTransportImpl* btk_msg_transport();
