/*
 * Keeps a peer's address, endpoints and opaque data, and turns them into a stream form and back.
 * SetAddress also resets the cached id, which GetId later parses from the name part. The endpoint
 * list owns one reference per entry, whether the entry came from AddEndpoint, Clone or Read, and
 * dropEndpoints gives them back. Write and Read must keep the same field order; ReadPeer wraps
 * Read for callers that need a new peer.
 */
#include "basictk/asyncore/srccommapi/msg_peer.h"

#include "basictk/asyncore/srccommapi/identity.h"
#include "basictk/baselib/streamsrc/streams.h"

#include <cstring>
#include <string>

btkMsgPeer::~btkMsgPeer() {
    dropEndpoints();
}

btkMsgPeer* btkMsgPeer::GetLocal() {
    // The initializer of a function-local static runs once even when several threads arrive
    // together; the others wait for it. If no random text can be had, the peer stays without an
    // address and its id is all zero.
    static btkMsgPeer* const local = [] {
        auto* peer = new btkMsgPeer; // never released: the process's identity outlives every user
        char name[kBtkIdTextSize];
        if (btk_random_id_text(name)) {
            (void)peer->SetAddress(name); // a non-empty text always takes
        }
        unsigned char id[16];
        peer->GetId(id); // filled now, so later readers on other threads only copy it
        return peer;
    }();
    return local;
}

void btkMsgPeer::dropEndpoints() {
    for (btkCommEndpoint* endpoint : endpoints_) {
        endpoint->Release();
    }
    endpoints_.clear();
}

int32_t btkMsgPeer::SetAddress(const char* value) {
    if (value == nullptr || *value == '\0') {
        return btkComm::kInvalidArg;
    }
    address_ = value;
    const char* slash = std::strrchr(value, '/');
    nameAt_ = slash != nullptr ? static_cast<int32_t>(slash - value + 1) : 0;
    // The cached id belongs to the former name, so GetId has to parse again.
    idFilled_ = false;
    return 0;
}

btkString btkMsgPeer::GetName(btkString* out) {
    btkString name = address_.IsEmpty() ? btkString::MakeEmpty() : btkString(address_.c_str() + nameAt_);
    if (out != nullptr) {
        *out = name;
    }
    return name;
}

void btkMsgPeer::GetId(unsigned char out[16]) {
    if (!idFilled_) {
        if (!btk_id_from_text(GetName(nullptr).c_str(), id_)) {
            // A failed parse is cached as zeros too; without this, id_ could still hold the id of
            // an earlier address.
            std::memset(id_, 0, sizeof id_);
        }
        idFilled_ = true;
    }
    std::memcpy(out, id_, sizeof id_);
}

void btkMsgPeer::AddEndpoint(btkCommEndpoint* endpoint) {
    endpoint->AddRef();
    endpoints_.push_back(endpoint);
}

void btkMsgPeer::SetData(const void* data, int32_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // A null pointer or a size of zero or less gives an empty range, which clears the data.
    data_.assign(bytes, bytes + (data != nullptr && size > 0 ? size : 0));
}

btkMsgPeer* btkMsgPeer::Clone() {
    auto* copy = new btkMsgPeer;
    if (copy == nullptr) {
        return nullptr;
    }
    copy->data_ = data_;
    copy->word1 = word1;
    copy->word2 = word2;
    copy->text = text;
    if (!address_.IsEmpty()) {
        // Going through SetAddress sets the copy's name offset as well; the copy parses its own id
        // when first asked.
        copy->SetAddress(address_.c_str());
    }
    for (btkCommEndpoint* endpoint : endpoints_) {
        btkCommEndpoint* endpoint_copy = endpoint->Clone();
        if (endpoint_copy == nullptr) {
            break;
        }
        // The copy's creation reference passes to the list, so AddEndpoint, which would take
        // another, is not used.
        copy->endpoints_.push_back(endpoint_copy);
    }
    return copy;
}

// Endpoints are tried in list order, so the order of adding decides between several matches. The
// returned endpoint gets no extra reference here, and transport is left untouched when nothing
// matches.
btkCommEndpoint* btkMsgPeer::FindEndpoint(int32_t mask, int32_t level, btkCommTransport** transport) {
    for (btkCommEndpoint* endpoint : endpoints_) {
        if (btkCommTransport* found = FindTransportByURL(endpoint->GetURL().c_str(), mask, level, nullptr)) {
            if (transport != nullptr) {
                *transport = found;
            }
            return endpoint;
        }
    }
    return nullptr;
}

int32_t btkMsgPeer::Write(btkOStream* stream) {
    if (stream == nullptr) {
        return btkComm::kInvalidArg;
    }
    if (stream->IsFailed()) {
        return btkComm::kStreamFailed;
    }
    stream->Write(static_cast<int16_t>(word1));
    stream->Write(static_cast<int16_t>(word2));
    stream->Write(text.c_str());
    stream->Write(address_.c_str());
    stream->Write(static_cast<int32_t>(endpoints_.size()));
    int32_t status = 0;
    for (btkCommEndpoint* endpoint : endpoints_) {
        status = endpoint->Write(*stream);
        if (status != 0) {
            break;
        }
    }
    if (stream->IsGood()) {
        stream->Write(static_cast<int32_t>(data_.size()));
        if (!data_.empty()) {
            stream->WriteBytes(data_.data(), static_cast<int64_t>(data_.size()));
        }
    }
    // A failed stream outranks the status an endpoint returned.
    return stream->IsFailed() ? btkComm::kStreamFailed : status;
}

int32_t btkMsgPeer::Read(btkIStream* stream) {
    if (stream == nullptr) {
        return btkComm::kInvalidArg;
    }
    if (stream->IsFailed()) {
        return btkComm::kStreamFailed;
    }
    int16_t first = 0;
    int16_t second = 0;
    std::string text_read;
    std::string address_read;
    int32_t count = 0;
    // The values go into locals and are checked once after the last read, so a stream that fails
    // here leaves the peer as it was.
    stream->Read(first).Read(second).Read(text_read).Read(address_read).Read(count);
    if (stream->IsFailed()) {
        return btkComm::kStreamFailed;
    }
    // Counts come from the other side: bounded before anything is made for them.
    if (count < 0 || count > btkMsg::kMaxEndpoints) {
        return btkMsg::kBadSize;
    }
    word1 = static_cast<uint16_t>(first);
    word2 = static_cast<uint16_t>(second);
    text = text_read.c_str();
    // SetAddress refuses an empty text, so an empty address is skipped and the peer keeps the one
    // it had.
    if (!address_read.empty()) {
        SetAddress(address_read.c_str());
    }
    // New endpoints gather apart from endpoints_, so a later failure can release them and leave
    // the peer's old endpoints and data in place.
    std::vector<btkCommEndpoint*> read_endpoints;
    int32_t status = 0;
    for (int32_t i = 0; i < count && status == 0; ++i) {
        btkCommEndpoint* endpoint = nullptr;
        status = ReadEndpoint(&endpoint, stream);
        if (status == 0) {
            read_endpoints.push_back(endpoint);
        }
    }
    int32_t size = 0;
    if (status == 0) {
        stream->Read(size);
        if (stream->IsFailed()) {
            status = btkComm::kStreamFailed;
        } else if (size < 0 || size > btkMsg::kMaxPeerData) {
            status = btkMsg::kBadSize;
        }
    }
    std::vector<unsigned char> bytes;
    if (status == 0 && size > 0) {
        bytes.resize(static_cast<size_t>(size));
        if (stream->ReadBytes(bytes.data(), size) != size || stream->IsFailed()) {
            status = btkComm::kStreamFailed;
        }
    }
    if (status != 0) {
        for (btkCommEndpoint* endpoint : read_endpoints) {
            endpoint->Release();
        }
        return status;
    }
    // Everything has been read by now. The old references must go before the list is overwritten,
    // since the vector holds bare pointers.
    dropEndpoints();
    endpoints_ = std::move(read_endpoints);
    data_ = std::move(bytes);
    return 0;
}

int32_t ReadPeer(btkMsgPeer** out, btkIStream* stream) {
    if (out == nullptr || *out != nullptr || stream == nullptr) {
        return btkComm::kInvalidArg;
    }
    auto* peer = new btkMsgPeer;
    if (peer == nullptr) {
        return btkComm::kNoMemory;
    }
    const int32_t status = peer->Read(stream);
    if (status != 0) {
        // Drops the creation reference, which on success passes to the caller instead.
        peer->Release();
        return status;
    }
    *out = peer;
    return 0;
}
