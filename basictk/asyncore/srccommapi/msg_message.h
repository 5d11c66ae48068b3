// COMMAPI message bodies: the bytes a message carries, copied into the message's own memory stream or
// read from an attached stream when the message is written.
#pragma once

#include "basictk/rtlcore/srcwrappers/notify.h"

#include <cstdint>

class btkIStream;
class btkOStream;
class btkMemStream;

namespace btkMsg {
constexpr int32_t kBodyShort = 227;
} // namespace btkMsg

class btkMessage : public virtual btkRefCountable {
public:
    btkMessage() = default;
    // Copies the body at once (Set); SetStatus tells how that went.
    btkMessage(btkIStream* input, int32_t size);
    ~btkMessage() override;

    // 0 without a body; 35 for a null output, 225 when it failed before or during the copy.
    int32_t Write(btkOStream* output);
    // Copies size bytes, or everything to the end with -1; 227 when the input ends first.
    int32_t Set(btkIStream* input, int32_t size);
    // Keeps a reference on input and reads it at Write; size -1 copies at once as Set does.
    int32_t Attach(btkIStream* input, int32_t size);
    void Clear();
    // Hands the body stream with the message's reference to out; the message is then empty.
    int32_t TakeStream(btkIStream** out);
    int32_t Size() const { return size_; }
    int32_t SetStatus() const { return setStatus_; }

private:
    int32_t size_ = 0;
    btkIStream* body_ = nullptr;
    btkMemStream* store_ = nullptr;
    int32_t setStatus_ = 0;
};
