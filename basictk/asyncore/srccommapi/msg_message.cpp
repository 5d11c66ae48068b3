#include "basictk/asyncore/srccommapi/msg_message.h"

#include "basictk/asyncore/srccommapi/comm_transport.h"
#include "basictk/baselib/streamsrc/memstream.h"
#include "basictk/baselib/streamsrc/serializers.h"

#include <cstdint>
#include <limits>
#include <new>

btkMessage::btkMessage(btkIStream* input, int32_t size) {
    setStatus_ = Set(input, size);
}

btkMessage::~btkMessage() {
    Clear();
}

void btkMessage::Clear() {
    if (body_ != nullptr) {
        body_->Release();
        body_ = nullptr;
    }
    store_ = nullptr;
    size_ = 0;
}

int32_t btkMessage::Write(btkOStream* output) {
    if (body_ == nullptr || size_ == 0) {
        return 0;
    }
    if (output == nullptr) {
        return btkComm::kInvalidArg;
    }
    if (output->IsFailed()) {
        return btkComm::kStreamFailed;
    }
    int64_t copied = 0;
    const int32_t status = btk_stream_copy(output, body_, size_, &copied);
    return status != 0 || output->IsFailed() ? btkComm::kStreamFailed : 0;
}

int32_t btkMessage::Set(btkIStream* input, int32_t size) {
    if (input == nullptr) {
        return btkComm::kInvalidArg;
    }
    Clear();
    auto* store = new (std::nothrow) btkMemStream;
    if (store == nullptr) {
        return btkComm::kNoMemory;
    }
    store->AddRef();
    if (!store->OpenDefault(btkBinarySerializer::Instance())) {
        store->Release();
        return btkComm::kNoMemory;
    }
    const int64_t wanted = size == -1 ? std::numeric_limits<int64_t>::max() : size;
    int64_t copied = 0;
    int32_t status = btk_stream_copy(store, input, wanted, &copied);
    if (status == 0 && size != -1 && copied != size) {
        status = btkMsg::kBodyShort;
    }
    if (status == 0 && copied > std::numeric_limits<int32_t>::max()) {
        status = btkComm::kNoMemory;
    }
    if (status != 0) {
        store->Close();
        store->Release();
        return status;
    }
    store->SeekRead(0);
    store_ = store;
    body_ = store;
    size_ = static_cast<int32_t>(copied);
    return 0;
}

int32_t btkMessage::Attach(btkIStream* input, int32_t size) {
    if (size == -1) {
        return Set(input, size);
    }
    if (input == nullptr) {
        return btkComm::kInvalidArg;
    }
    Clear();
    if (size != 0) {
        input->AddRef();
        body_ = input;
        size_ = size;
    }
    return 0;
}

int32_t btkMessage::TakeStream(btkIStream** out) {
    if (out == nullptr) {
        return btkComm::kInvalidArg;
    }
    if (*out != nullptr) {
        (*out)->Release();
    }
    *out = body_;
    body_ = nullptr;
    store_ = nullptr;
    size_ = 0;
    return 0;
}
