/*
 * Obtains the transport's device and instance ids on first need and composes peer addresses from
 * them. The accessors go through EnsureIdentity, which fills the texts and the binary ids
 * together, so a caller gets a complete identity or an error. MakeAddress takes missing parts from
 * the same texts.
 */
#include "basictk/asyncore/srccommapi/msg_transport_base.h"

#include <cstdio>
#include <cstring>
#include <new>

bool btkMsgTransportImplBase::EnsureIdentity() {
    // call_once counts a lambda that returns normally as done, so a failed attempt is not
    // repeated: identityReady_ then stays false for this transport's life.
    std::call_once(identityOnce_, [this] {
        if (btk_device_id_get(deviceText_) && btk_random_id_text(instanceText_) &&
            btk_id_from_text(deviceText_, deviceId_) && btk_id_from_text(instanceText_, instanceId_)) {
            identityReady_ = true;
        }
    });
    return identityReady_;
}

bool btkMsgTransportImplBase::SetInstanceText(const char* text) {
    unsigned char parsed[16];
    // The identity comes first because its one-time run writes instanceText_ and would otherwise
    // overwrite the text set here. Parsing into a scratch array checks the text before anything
    // changes.
    if (!EnsureIdentity() || !btk_id_from_text(text, parsed)) {
        return false;
    }
    std::memcpy(instanceText_, text, kBtkIdTextSize - 1);
    instanceText_[kBtkIdTextSize - 1] = '\0';
    return true;
}

const char* btkMsgTransportImplBase::DeviceText() {
    return EnsureIdentity() ? deviceText_ : nullptr;
}

const char* btkMsgTransportImplBase::InstanceText() {
    return EnsureIdentity() ? instanceText_ : nullptr;
}

int32_t btkMsgTransportImplBase::GetDeviceId(unsigned char out[16]) {
    if (out == nullptr) {
        return btkComm::kInvalidArg;
    }
    if (!EnsureIdentity()) {
        return btkMsg::kNoIdentity;
    }
    std::memcpy(out, deviceId_, sizeof deviceId_);
    return 0;
}

int32_t btkMsgTransportImplBase::GetInstanceId(unsigned char out[16]) {
    if (out == nullptr) {
        return btkComm::kInvalidArg;
    }
    if (!EnsureIdentity()) {
        return btkMsg::kNoIdentity;
    }
    std::memcpy(out, instanceId_, sizeof instanceId_);
    return 0;
}

int32_t btkMsgTransportImplBase::MakeAddress(btkMsgPeer** out, const char* name, const char* instance,
                                             const char* device) {
    if (out == nullptr || *out != nullptr) {
        return btkComm::kInvalidArg;
    }
    if (device == nullptr || *device == '\0') {
        if ((device = DeviceText()) == nullptr) {
            return btkMsg::kNoIdentity;
        }
    }
    if (instance == nullptr || *instance == '\0') {
        if ((instance = InstanceText()) == nullptr) {
            return btkMsg::kNoIdentity;
        }
    }
    // Declared outside the branch because name may point into it until the address is formatted.
    char fresh[kBtkIdTextSize];
    if (name == nullptr || *name == '\0') {
        if (!btk_random_id_text(fresh)) {
            return btkMsg::kNoIdentity;
        }
        name = fresh;
    }
    auto* peer = new btkMsgPeer;
    if (peer == nullptr) {
        return btkComm::kNoMemory;
    }
    char address[btkMsg::kAddressSize];
    // Three parts of 32 digits and the five separator characters take 101, which leaves 26 for the
    // scheme before the terminator.
    std::snprintf(address, sizeof address, "%s://%s/%s/%s", GetScheme(), device, instance, name);
    const int32_t status = peer->SetAddress(address);
    if (status != 0) {
        peer->Release();
        return status;
    }
    *out = peer;
    return 0;
}
