// Transport envelopes: every message the message transport moves, user data or a control message of
// the virtual-channel protocol, travels in one. Its wire form is fixed: big-endian fixed-width words,
// no padding, one envelope per in-band message of a connection, its length in its first word.
#pragma once

#include "basictk/asyncore/srccommapi/msg_message.h"
#include "basictk/asyncore/srccommapi/msg_peer.h"

#include <cstddef>
#include <cstdint>
#include <string>

class btkMsgTransportImpl;
class btkIStream;
class btkOStream;

namespace btkMtp {
// Control kinds.
constexpr uint8_t kVAck = 1;
constexpr uint8_t kVNack = 2;
constexpr uint8_t kVConnect = 10;
constexpr uint8_t kVClose = 11;
constexpr uint8_t kVRecover = 12;
constexpr uint8_t kVRecoverAck = 13;
constexpr uint8_t kVRecoverNack = 14;
constexpr uint8_t kVAccept = 20;
constexpr uint8_t kStopVAccept = 21;
constexpr uint8_t kVRecoveryStarted = 25;
constexpr uint8_t kVRecoveryFailed = 26;
constexpr uint8_t kVRecoveryCompleted = 27;
constexpr uint8_t kVError = 30;
// Status codes.
constexpr int32_t kInvalidData = 42;
constexpr int32_t kIoFailure = 225;
constexpr int32_t kStreamClosed = 234;
constexpr int32_t kBadStreamState = 236;
// The words of a header without peers: 4 + 2 + 64 + 48 + 4 flag bytes.
constexpr uint32_t kHeaderFixedSize = 122;
constexpr uint32_t kNoPeerOrPayload = 0xFFFFFFFFu;
} // namespace btkMtp

class btkMsgEnvelopeImpl : public virtual btkRefCountable {
public:
    // The reply to answered (ids 1, 3, 5 from its 0, 2, 4; destination its source), or an empty
    // envelope without it.
    explicit btkMsgEnvelopeImpl(btkMsgEnvelopeImpl* answered = nullptr);
    // A control envelope of kind.
    btkMsgEnvelopeImpl(uint8_t kind, uint8_t recoverable);
    ~btkMsgEnvelopeImpl() override;
    btkMsgEnvelopeImpl(const btkMsgEnvelopeImpl&) = delete;
    btkMsgEnvelopeImpl& operator=(const btkMsgEnvelopeImpl&) = delete;

    // A control envelope from source to destination (neither cloned); null without memory.
    static btkMsgEnvelopeImpl* MakeControl(uint8_t kind, uint8_t recoverable, btkMsgPeer* source,
                                           btkMsgPeer* destination);

    btkMsgTransportImpl* GetTransport();
    btkString GetDestinationName();
    unsigned char* GetDestinationId(unsigned char out[16]);
    // Null clears; with clone a copy is kept (false when it cannot be made), else peer itself.
    bool SetDestination(btkMsgPeer* peer, bool clone);
    btkString GetSourceName();
    unsigned char* GetSourceId(unsigned char out[16]);
    bool SetSource(btkMsgPeer* peer, bool clone);
    uint64_t GetId() const { return idWords_[0]; }
    uint64_t GetReplyToId() const { return idWords_[1]; }
    bool CreateReply(btkMsgEnvelopeImpl** out);
    // The jumbo size of a body sent apart, else the body's size.
    uint32_t GetBodySize() const;
    // 35 for null.
    int32_t SetMessage(btkMessage* message);
    // A message over size bytes of body becomes the envelope's; its status when it cannot be made.
    int32_t AttachBody(btkIStream* body, int32_t size);
    // 35 when out already holds a message.
    int32_t TakeMessage(btkMessage** out);
    void ClearMessage();
    // 35 without a stream, 234 or 236 for a stream not good, 225 when it failed at the end.
    int32_t Serialize(btkOStream* output);
    void SetId(uint64_t id) { idWords_[0] = id; }
    bool IsControl() const { return control_ != 0; }
    uint8_t GetKind() const { return kind_; }

    // Reads one envelope of the wire form from input, at most maxFrame bytes after the length word;
    // 42 for a frame whose words disagree with its length, 225 when the stream failed first.
    int32_t ReadFrom(btkIStream* input, uint32_t maxFrame);
    // The same from the bytes of one whole frame, the length word included.
    int32_t Decode(const unsigned char* frame, size_t size);

    btkMsgPeer* Source() const { return source_; }
    btkMsgPeer* Destination() const { return destination_; }
    btkMessage* Body() const { return body_; }
    uint8_t Recoverable() const { return recoverable_; }
    uint16_t ExtraWord() const { return extraWord_; }
    uint64_t IdWord(int index) const { return idWords_[index]; }
    // Copies the block; null or 0 bytes clears it.
    void SetPayload(const void* data, uint32_t size);
    const unsigned char* GetPayload(uint32_t* size) const;
    bool HasPayload() const { return hasPayload_; }
    const std::string& JumboRoute() const { return jumboRoute_; }
    uint32_t JumboSize() const { return jumboSize_; }
    void SetJumbo(const std::string& route, uint32_t size);
    bool IsJumbo() const { return !jumboRoute_.empty(); }

private:
    bool setPeer(btkMsgPeer** slot, btkMsgPeer* peer, bool clone);

    uint16_t extraWord_ = 0;
    std::string payload_;
    bool hasPayload_ = false;
    btkMsgPeer* source_ = nullptr;
    btkMsgPeer* destination_ = nullptr;
    btkMessage* body_ = nullptr;
    uint64_t idWords_[8] = {};
    uint8_t control_ = 0;
    uint8_t kind_ = 0;
    uint8_t recoverable_ = 0;
    uint32_t jumboSize_ = 0;
    std::string jumboRoute_;
};
