// The base of message transports: the transport's identity (the machine's device id and a random
// instance id made once per transport) and the message addresses built from it.
#pragma once

#include "basictk/asyncore/srccommapi/identity.h"
#include "basictk/asyncore/srccommapi/msg_peer.h"

#include <cstdint>
#include <mutex>

namespace btkMsg {
constexpr int32_t kNoIdentity = 44;
} // namespace btkMsg

class btkMsgTransportImplBase : public virtual btkRefCountable {
public:
    virtual const char* GetScheme() = 0;
    // 35 for null, 44 when the identity cannot be had.
    virtual int32_t GetDeviceId(unsigned char out[16]);
    virtual int32_t GetInstanceId(unsigned char out[16]);
    // scheme://device/instance/name; an empty part is this transport's device or instance, or a new
    // random name.
    virtual int32_t MakeAddress(btkMsgPeer** out, const char* name, const char* instance, const char* device);

    // Null until the identity is ready.
    const char* DeviceText();
    const char* InstanceText();

protected:
    bool EnsureIdentity();
    // Makes the transport's new peers under another instance: only a text of exactly 32 hex digits
    // is taken; false otherwise. The instance id itself does not change.
    bool SetInstanceText(const char* text);

private:
    std::once_flag identityOnce_;
    unsigned char deviceId_[16] = {};
    unsigned char instanceId_[16] = {};
    char deviceText_[kBtkIdTextSize] = {};
    char instanceText_[kBtkIdTextSize] = {};
    bool identityReady_ = false;
};
