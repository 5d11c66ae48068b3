// COMMAPI peers: a peer is named by a message address scheme://device/instance/name and lists the
// transport endpoints at which it can be reached. Its serialized form travels between processes, so
// reading it checks every count and size before anything is made.
#pragma once

#include "basictk/asyncore/srccommapi/comm_transport.h"

#include <cstdint>
#include <vector>

namespace btkMsg {
constexpr int32_t kAddressSize = 128; // with the terminator
// The most endpoints and opaque bytes a peer read from a stream may carry.
constexpr int32_t kMaxEndpoints = 64;
constexpr int32_t kMaxPeerData = 64 * 1024;
constexpr int32_t kBadSize = 4;
} // namespace btkMsg

class btkMsgPeer : public virtual btkRefCountable {
public:
    btkMsgPeer() = default;
    ~btkMsgPeer() override;

    // The process's own peer, named by a random id made once; it lives as long as the process.
    static btkMsgPeer* GetLocal();

    // The name part of the address (all of it without a "/"); empty without an address.
    virtual btkString GetName(btkString* out);
    // The name part parsed as 32 hex digits, on first use; all zero when it does not parse.
    virtual void GetId(unsigned char out[16]);
    virtual int32_t Check(const void* pointer) { return pointer == nullptr ? btkComm::kInvalidArg : 0; }
    // A deep copy; an endpoint that cannot be copied ends the copy's list there. Null without memory.
    virtual btkMsgPeer* Clone();
    virtual int32_t Write(btkOStream* stream);
    virtual int32_t Read(btkIStream* stream);

    // 35 for an empty text.
    int32_t SetAddress(const char* text);
    const btkString& Address() const { return address_; }
    // Takes a reference on the endpoint.
    void AddEndpoint(btkCommEndpoint* endpoint);
    int32_t EndpointCount() const { return static_cast<int32_t>(endpoints_.size()); }
    btkCommEndpoint* Endpoint(int32_t index) const { return endpoints_[static_cast<size_t>(index)]; }
    // The first endpoint whose URL names a registered transport matching mask and level.
    btkCommEndpoint* FindEndpoint(int32_t mask, int32_t level, btkCommTransport** transport);
    void SetData(const void* data, int32_t size);
    const std::vector<unsigned char>& Data() const { return data_; }

    uint16_t word1 = 0;
    uint16_t word2 = 0;
    btkString text;

private:
    void dropEndpoints();

    std::vector<unsigned char> data_;
    std::vector<btkCommEndpoint*> endpoints_;
    btkString address_;
    int32_t nameAt_ = 0;
    unsigned char id_[16] = {};
    bool idFilled_ = false;
};

// 35 for a null or filled out, or a null stream; on failure out stays null.
int32_t ReadPeer(btkMsgPeer** out, btkIStream* stream);
