/*
 * Holds one message with its source, destination, id words and optional payload, and converts it
 * to and from a length-prefixed big-endian frame. Serialize builds everything but the body in
 * memory and then writes it out; ReadFrom collects one whole frame and passes it to Decode, which
 * walks it with a FrameCursor in the same field order. The content is either a body carried in the
 * frame or, for a jumbo envelope, only a route and a size. Peers and body are reference counted,
 * and the envelope holds one reference on each.
 */
#include "basictk/asyncore/srcmsgtpimpl/msg_envelope.h"

#include "basictk/asyncore/srcmsgtpimpl/msg_transport.h"
#include "basictk/baselib/streamsrc/memstream.h"
#include "basictk/baselib/streamsrc/serializers.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <sstream>

namespace {

// Appends the low width bytes of value, highest first: 0x1234 with width 2 gives 0x12, then 0x34.
void put_be(std::string& out, uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

// Reads big-endian words from one frame; a read past its end fails and every later one too.
class FrameCursor {
public:
    FrameCursor(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    bool Take(uint64_t* value, int width) {
        // at_ never passes size_, so the subtraction cannot wrap. A failed read leaves value
        // untouched and does not advance.
        if (!ok_ || size_ - at_ < static_cast<size_t>(width)) {
            ok_ = false;
            return false;
        }
        uint64_t result = 0;
        for (int i = 0; i < width; ++i) {
            result = (result << 8) | data_[at_++];
        }
        *value = result;
        return true;
    }
    // Gives 0 after a failed read as well, so where 0 is a valid value the caller has to ask Ok().
    uint32_t Word() {
        uint64_t value = 0;
        Take(&value, 4);
        return static_cast<uint32_t>(value);
    }
    uint8_t Byte() {
        uint64_t value = 0;
        Take(&value, 1);
        return static_cast<uint8_t>(value);
    }
    // The next count bytes, when that many are left.
    const unsigned char* Bytes(size_t count) {
        // The pointer leads into the frame itself and is good only as long as the frame is. The
        // cursor moves past the bytes at once.
        if (!ok_ || size_ - at_ < count) {
            ok_ = false;
            return nullptr;
        }
        const unsigned char* at = data_ + at_;
        at_ += count;
        return at;
    }
    size_t Left() const { return size_ - at_; }
    size_t At() const { return at_; }
    bool Ok() const { return ok_; }

private:
    const unsigned char* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

// A peer's wire form: 32-bit 0, then the peer's serialized form.
bool peer_bytes(btkMsgPeer* peer, std::string* out) {
    btkMemStream stream;
    if (!stream.OpenDefault(btkXDRSerializer::Instance())) {
        return false;
    }
    stream.Write(int32_t{0});
    if (peer->Write(&stream) != 0 || stream.IsFailed()) {
        return false;
    }
    // Rewinds to the start so that the leading zero word is part of the copied bytes; read_peer
    // skips it again.
    stream.SeekRead(0);
    out->resize(static_cast<size_t>(stream.Size()));
    return stream.ReadBytes(out->data(), static_cast<int64_t>(out->size())) ==
           static_cast<int64_t>(out->size());
}

void put_peer(std::string& header, const std::string* bytes) {
    if (bytes == nullptr) {
        // This marker takes the place of the length and no bytes follow it.
        put_be(header, btkMtp::kNoPeerOrPayload, 4);
        return;
    }
    put_be(header, bytes->size(), 4);
    header += *bytes;
}

// A stream over bytes that it does not own, read through the XDR serializer.
class ByteStream : public btkIStream {
public:
    ByteStream(const unsigned char* data, size_t size)
        : buffer_(std::string(reinterpret_cast<const char*>(data), size)) {
        // The bytes were copied into buffer_ above, so the stream no longer needs the frame.
        // Attaching waits for the constructor body because the base class is built before buffer_.
        AttachInput(&buffer_);
        Opened(btkXDRSerializer::Instance());
    }
    // Close has to run here, while buffer_ and this class's DoClose still exist; in the base
    // destructor both would be gone.
    ~ByteStream() override { Close(); }
    bool DoClose() override { return true; }

private:
    std::stringbuf buffer_;
};

// A peer of length bytes at the cursor; 0 with none for an absent peer, 1 (stop reading) for length 0.
int32_t read_peer(FrameCursor& cursor, size_t headerEnd, btkMsgPeer** out) {
    const uint32_t length = cursor.Word();
    if (!cursor.Ok()) {
        return btkMtp::kInvalidData;
    }
    if (length == 0) {
        return 1;
    }
    // A length with the top bit set means an absent peer, and out stays null.
    if ((length & 0x80000000u) != 0) {
        return 0;
    }
    // The length counts the leading zero word, so anything below 4 cannot be a peer. A peer whose
    // serialized form takes 40 bytes has length 44.
    if (length < 4 || length > headerEnd - cursor.At()) {
        return btkMtp::kInvalidData;
    }
    const unsigned char* bytes = cursor.Bytes(length);
    if (bytes == nullptr) {
        return btkMtp::kInvalidData; // a header end that lies past the frame
    }
    // The cursor has already moved by the full length, so the next field is found however many
    // bytes ReadPeer consumes.
    ByteStream stream(bytes + 4, length - 4);
    return ReadPeer(out, &stream) == 0 ? 0 : btkMtp::kInvalidData;
}

} // namespace

btkMsgEnvelopeImpl::btkMsgEnvelopeImpl(btkMsgEnvelopeImpl* answered) {
    if (answered != nullptr) {
        // The even id words of the answered envelope become the odd words of the reply: words a,
        // b, c, d, e, f put a, c and e at 1, 3 and 5.
        idWords_[1] = answered->idWords_[0];
        idWords_[3] = answered->idWords_[2];
        idWords_[5] = answered->idWords_[4];
        // The sender becomes the receiver. The peer object is shared, not cloned, so a later
        // change to it shows in both envelopes.
        setPeer(&destination_, answered->source_, false);
    }
}

btkMsgEnvelopeImpl::btkMsgEnvelopeImpl(uint8_t kind, uint8_t recoverable)
    : control_(1), kind_(kind), recoverable_(recoverable) {}

btkMsgEnvelopeImpl::~btkMsgEnvelopeImpl() {
    ClearMessage();
    setPeer(&source_, nullptr, false);
    setPeer(&destination_, nullptr, false);
}

btkMsgEnvelopeImpl* btkMsgEnvelopeImpl::MakeControl(uint8_t kind, uint8_t recoverable, btkMsgPeer* source,
                                                    btkMsgPeer* destination) {
    auto* envelope = new btkMsgEnvelopeImpl(kind, recoverable);
    if (envelope != nullptr) {
        // Without cloning, setPeer cannot fail, so its result needs no check here or on the next
        // line.
        envelope->SetSource(source, false);
        envelope->SetDestination(destination, false);
    }
    return envelope;
}

btkMsgTransportImpl* btkMsgEnvelopeImpl::GetTransport() {
    return btk_msg_transport();
}

// Empties the slot first, so a null peer just clears it and a failed clone leaves it null with
// false returned.
bool btkMsgEnvelopeImpl::setPeer(btkMsgPeer** slot, btkMsgPeer* peer, bool clone) {
    if (*slot != nullptr) {
        (*slot)->Release();
        *slot = nullptr;
    }
    if (peer == nullptr) {
        return true;
    }
    btkMsgPeer* kept = clone ? peer->Clone() : peer;
    if (kept == nullptr) {
        return false;
    }
    // A clone arrives with its creation reference, which the slot takes over; only a shared peer
    // needs another one.
    if (!clone) {
        kept->AddRef();
    }
    *slot = kept;
    return true;
}

bool btkMsgEnvelopeImpl::SetDestination(btkMsgPeer* peer, bool clone) {
    return setPeer(&destination_, peer, clone);
}

bool btkMsgEnvelopeImpl::SetSource(btkMsgPeer* peer, bool clone) {
    return setPeer(&source_, peer, clone);
}

btkString btkMsgEnvelopeImpl::GetDestinationName() {
    return destination_ != nullptr ? destination_->GetName(nullptr) : btkString::MakeEmpty();
}

btkString btkMsgEnvelopeImpl::GetSourceName() {
    return source_ != nullptr ? source_->GetName(nullptr) : btkString::MakeEmpty();
}

unsigned char* btkMsgEnvelopeImpl::GetDestinationId(unsigned char out[16]) {
    if (destination_ != nullptr) {
        destination_->GetId(out);
    } else {
        std::memset(out, 0, 16);
    }
    return out;
}

unsigned char* btkMsgEnvelopeImpl::GetSourceId(unsigned char out[16]) {
    if (source_ != nullptr) {
        source_->GetId(out);
    } else {
        std::memset(out, 0, 16);
    }
    return out;
}

bool btkMsgEnvelopeImpl::CreateReply(btkMsgEnvelopeImpl** out) {
    auto* reply = new btkMsgEnvelopeImpl(this);
    if (reply == nullptr) {
        return false;
    }
    *out = reply;
    return true;
}

uint32_t btkMsgEnvelopeImpl::GetBodySize() const {
    // For a jumbo envelope this is the announced size of content that is not in the frame.
    if (IsJumbo()) {
        return jumboSize_;
    }
    return body_ != nullptr ? static_cast<uint32_t>(body_->Size()) : 0;
}

int32_t btkMsgEnvelopeImpl::SetMessage(btkMessage* message) {
    if (message == nullptr) {
        return btkComm::kInvalidArg;
    }
    // Taken before ClearMessage releases the old body, so that setting the message already held
    // does not destroy it.
    message->AddRef();
    ClearMessage();
    body_ = message;
    return 0;
}

int32_t btkMsgEnvelopeImpl::AttachBody(btkIStream* body, int32_t size) {
    auto* message = new btkMessage(body, size);
    const int32_t status = message->SetStatus();
    // A failed copy leaves the envelope's present body in place. On success SetMessage takes its
    // own reference, and the Release below drops the creation one.
    if (status == 0) {
        SetMessage(message);
    }
    message->Release();
    return status;
}

int32_t btkMsgEnvelopeImpl::TakeMessage(btkMessage** out) {
    if (out == nullptr || *out != nullptr) {
        return btkComm::kInvalidArg;
    }
    *out = body_;
    // Cleared first so that ClearMessage resets only the jumbo fields and does not release the
    // body, whose reference now belongs to the caller. Without a body the caller gets null and
    // still a 0 status.
    body_ = nullptr;
    ClearMessage();
    return 0;
}

void btkMsgEnvelopeImpl::ClearMessage() {
    jumboRoute_.clear();
    jumboSize_ = 0;
    if (body_ != nullptr) {
        body_->Release();
        body_ = nullptr;
    }
}

void btkMsgEnvelopeImpl::SetPayload(const void* data, uint32_t size) {
    // A null pointer or size 0 counts as no payload, which Serialize writes as the marker, not as
    // a length of 0.
    hasPayload_ = data != nullptr && size > 0;
    payload_.assign(hasPayload_ ? static_cast<const char*>(data) : "", hasPayload_ ? size : 0);
}

const unsigned char* btkMsgEnvelopeImpl::GetPayload(uint32_t* size) const {
    if (size != nullptr) {
        *size = static_cast<uint32_t>(payload_.size());
    }
    // Points into payload_, so it holds only until the payload is set again or the envelope goes.
    return hasPayload_ ? reinterpret_cast<const unsigned char*>(payload_.data()) : nullptr;
}

// Leaves a body already held where it is; while IsJumbo() is true, GetBodySize and Serialize pass
// over it.
void btkMsgEnvelopeImpl::SetJumbo(const std::string& route, uint32_t size) {
    jumboRoute_ = route;
    jumboSize_ = size;
}

int32_t btkMsgEnvelopeImpl::Serialize(btkOStream* output) {
    if (output == nullptr) {
        return btkComm::kInvalidArg;
    }
    if (output->State() != 0 || !output->IsOpen()) {
        return (output->State() & BTK_STREAM_EOF) != 0 ? btkMtp::kStreamClosed : btkMtp::kBadStreamState;
    }
    // The whole header is made in memory before anything goes to the output.
    std::string header;
    header.reserve(btkMtp::kHeaderFixedSize + 8);
    put_be(header, 0, 4);
    put_be(header, extraWord_, 2);
    for (uint64_t word : idWords_) {
        put_be(header, word, 8);
    }
    // Decode skips these 48 bytes, so both sides must agree on the count.
    header.append(48, '\0');
    header += static_cast<char>(control_);
    header += static_cast<char>(kind_);
    header += static_cast<char>(IsJumbo() ? 1 : 0);
    header += static_cast<char>(recoverable_ != 0 ? 1 : 0);
    // Source before destination, the order in which Decode fills the slots. A peer that cannot be
    // serialized ends the call before the output has received a byte.
    for (btkMsgPeer* peer : {source_, destination_}) {
        std::string bytes;
        if (peer != nullptr && !peer_bytes(peer, &bytes)) {
            return btkMtp::kIoFailure;
        }
        put_peer(header, peer != nullptr ? &bytes : nullptr);
    }
    const uint64_t payloadSize = hasPayload_ ? payload_.size() : 0;
    // Besides the header and the payload, 16 covers four words: header size, payload size, body
    // size and the closing zero. The jumbo form has one more, the route size, hence 20. The total
    // leaves out its own word: a 114-byte header, no payload and a 10-byte body give 140 in a
    // frame of 144 bytes.
    const uint64_t tail = IsJumbo() ? jumboRoute_.size() + 20 : uint64_t{GetBodySize()} + 16;
    const uint64_t total = header.size() + payloadSize + tail;
    // Checked before the first write, because ReadFrom refuses totals beyond the signed 32-bit
    // range.
    if (total > std::numeric_limits<int32_t>::max()) {
        return btkComm::kInvalidArg;
    }
    std::string front;
    put_be(front, total, 4);
    put_be(front, header.size(), 4);
    front += header;
    put_be(front, hasPayload_ ? payload_.size() : btkMtp::kNoPeerOrPayload, 4);
    front += payload_;
    if (IsJumbo()) {
        put_be(front, jumboSize_, 4);
        put_be(front, jumboRoute_.size(), 4);
        front += jumboRoute_;
        output->WriteBytes(front.data(), static_cast<int64_t>(front.size()));
    } else {
        put_be(front, GetBodySize(), 4);
        output->WriteBytes(front.data(), static_cast<int64_t>(front.size()));
        if (body_ != nullptr) {
            // The body goes straight from the message to the output without being gathered in
            // memory. It has to supply exactly the GetBodySize() bytes announced just before, or
            // the closing word would be misplaced.
            if (const int32_t status = body_->Write(output); status != 0) {
                return status;
            }
        }
    }
    const char end[4] = {};
    output->WriteBytes(end, sizeof end);
    if (output->IsFailed()) {
        return btkMtp::kIoFailure;
    }
    // Buffered bytes may fail only when flushed, so the state is tested again afterwards.
    output->Flush();
    return output->IsFailed() ? btkMtp::kIoFailure : 0;
}

int32_t btkMsgEnvelopeImpl::ReadFrom(btkIStream* input, uint32_t maxFrame) {
    if (input == nullptr || input->State() != 0) {
        return btkMtp::kIoFailure;
    }
    unsigned char word[4];
    if (input->ReadBytes(word, 4) != 4) {
        return btkMtp::kIoFailure;
    }
    const uint32_t total =
        (uint32_t{word[0]} << 24) | (uint32_t{word[1]} << 16) | (uint32_t{word[2]} << 8) | word[3];
    // The limit is applied to the announced length before any of the frame is read.
    if (total > maxFrame || total > std::numeric_limits<int32_t>::max()) {
        return btkMtp::kInvalidData;
    }
    // The frame grows with the bytes that arrive, so a length that lies costs no large block.
    std::string frame(reinterpret_cast<const char*>(word), 4);
    char piece[65536];
    while (frame.size() - 4 < total) {
        // Never asks for more than this frame still lacks, so the bytes of a following frame stay
        // in the input. A total of 100000 is requested as 65536 and then, if all of that came,
        // 34464.
        const int64_t want = std::min<int64_t>(sizeof piece, total - static_cast<int64_t>(frame.size() - 4));
        const int64_t got = input->ReadBytes(piece, want);
        // An input that ends inside the frame is an I/O failure, not a format error.
        if (got <= 0) {
            return btkMtp::kIoFailure;
        }
        frame.append(piece, static_cast<size_t>(got));
    }
    return Decode(reinterpret_cast<const unsigned char*>(frame.data()), frame.size());
}

// Expects one whole frame including its length word. Fields are stored as they are read, so an
// error return leaves those decoded before it in the envelope.
int32_t btkMsgEnvelopeImpl::Decode(const unsigned char* frame, size_t size) {
    FrameCursor cursor(frame, size);
    const uint32_t total = cursor.Word();
    // The length has to match the remaining bytes exactly; a short frame and one with extra bytes
    // are both refused.
    if (!cursor.Ok() || total != cursor.Left()) {
        return btkMtp::kInvalidData;
    }
    const uint32_t headerSize = cursor.Word();
    if (!cursor.Ok() || headerSize < btkMtp::kHeaderFixedSize + 8 || headerSize > cursor.Left()) {
        return btkMtp::kInvalidData;
    }
    const size_t headerEnd = cursor.At() + headerSize;
    cursor.Word();
    uint64_t value = 0;
    cursor.Take(&value, 2);
    extraWord_ = static_cast<uint16_t>(value);
    for (uint64_t& idWord : idWords_) {
        // Results are not tested field by field: a failed read sticks to the cursor, and read_peer
        // checks for it after its first word.
        cursor.Take(&idWord, 8);
    }
    cursor.Bytes(48);
    control_ = cursor.Byte();
    kind_ = cursor.Byte();
    const uint8_t jumbo = cursor.Byte();
    recoverable_ = cursor.Byte() != 0 ? 1 : 0;
    for (btkMsgPeer** slot : {&source_, &destination_}) {
        btkMsgPeer* peer = nullptr;
        const int32_t status = read_peer(cursor, headerEnd, &peer);
        // A zero peer length ends decoding with success; payload, body and any later peer are not
        // read.
        if (status == 1) {
            return 0;
        }
        if (status != 0) {
            return status;
        }
        // setPeer takes its own reference, so the one from ReadPeer is released below. An absent
        // peer clears the slot.
        setPeer(slot, peer, false);
        if (peer != nullptr) {
            peer->Release();
        }
    }
    // The peers must fill the header exactly. This also catches a length word that was read across
    // the header's end.
    if (cursor.At() != headerEnd) {
        return btkMtp::kInvalidData;
    }
    const uint32_t payloadSize = cursor.Word();
    if (payloadSize != btkMtp::kNoPeerOrPayload) {
        const unsigned char* bytes = cursor.Bytes(payloadSize);
        if (bytes == nullptr) {
            return btkMtp::kInvalidData;
        }
        SetPayload(bytes, payloadSize);
    }
    if (jumbo == 0) {
        const uint32_t bodySize = cursor.Word();
        // With the size checked here, Bytes below cannot return null, and the cast to a signed
        // size keeps its value.
        if (!cursor.Ok() || bodySize > cursor.Left() || bodySize > std::numeric_limits<int32_t>::max()) {
            return btkMtp::kInvalidData;
        }
        if (bodySize > 0) {
            ByteStream stream(cursor.Bytes(bodySize), bodySize);
            // The constructor copies the body at once, so the message does not depend on the
            // stream, which ends with this block.
            auto* message = new btkMessage(&stream, static_cast<int32_t>(bodySize));
            if (message == nullptr) {
                return btkComm::kNoMemory;
            }
            const int32_t status = message->SetStatus();
            if (status == 0) {
                SetMessage(message);
            }
            message->Release();
            if (status != 0) {
                return status;
            }
        }
    } else if (jumbo == 1) {
        const uint32_t size = cursor.Word();
        const uint32_t routeSize = cursor.Word();
        // If either word before it could not be read, the cursor has failed and Bytes returns
        // null, so one test covers all three reads.
        const unsigned char* route = cursor.Bytes(routeSize);
        if (route == nullptr) {
            return btkMtp::kInvalidData;
        }
        SetJumbo(std::string(reinterpret_cast<const char*>(route), routeSize), size);
    } else {
        // A flag other than 0 or 1 ends decoding here with success and sets neither body nor
        // route.
        return 0;
    }
    const uint32_t end = cursor.Word();
    // Ok() is needed beside end == 0 because a missing closing word also reads as 0.
    return cursor.Ok() && end == 0 && cursor.Left() == 0 ? 0 : btkMtp::kInvalidData;
}
