#include "basictk/baselib/streamsrc/clstream.h"

std::basic_streambuf<char>* xstreambuf::BeginRead() {
    std::basic_streambuf<char>* buffer = LockRead();
    if (buffer != nullptr) {
        in_use_ = true;
    }
    return buffer;
}

void xstreambuf::EndRead() {
    in_use_ = false;
    UnlockRead();
}

std::basic_streambuf<char>* xstreambuf::BeginWrite() {
    std::basic_streambuf<char>* buffer = LockWrite();
    if (buffer != nullptr) {
        in_use_ = true;
    }
    return buffer;
}

void xstreambuf::EndWrite() {
    in_use_ = false;
    UnlockWrite();
}

uint32_t btkICLStream::SetState(uint32_t bits) {
    if ((bits & BTK_STREAM_EOF) != 0 &&
        (end_is_final_ || (in_event_buffer_ != nullptr && in_event_buffer_->IsTimedOut()))) {
        bits = (bits & ~uint32_t{BTK_STREAM_EOF}) | BTK_STREAM_FAILED;
    }
    return btkIStream::SetState(bits);
}

void btkICLStream::SetReadTimeout(const btkTimeVal& timeout) {
    read_timeout_ = timeout;
    if (in_event_buffer_ != nullptr) {
        in_event_buffer_->SetTimeout(timeout);
    }
}

int32_t btkICLStream::TryReadChar(char& value) {
    std::basic_streambuf<char>* view = in_event_buffer_ != nullptr ? in_event_buffer_->BeginRead() : nullptr;
    if (view == nullptr) {
        return BTK_TRY_READ_NO_BUFFER;
    }
    int32_t result = Serializer()->Read(&value, view);
    if (result == BTK_SER_END && !in_event_buffer_->EndReached()) {
        result = BTK_TRY_READ_LATER;
    }
    in_event_buffer_->EndRead();
    return result;
}

void btkCLStream::AttachClosable(std::basic_streambuf<char>* buffer, xstreambuf* events,
                                 btkIOSerializer* serializer) {
    btkICLStream::AttachEventBuffer(events);
    btkOCLStream::AttachEventBuffer(events);
    Attach(buffer, serializer);
}
