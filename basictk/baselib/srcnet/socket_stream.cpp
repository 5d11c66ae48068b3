/*
 * Carries a stream's bytes over one connected socket. RawRead and RawWrite make the socket calls
 * beneath the buffer, wait first when a time-out is set, and record failed calls in the socket's
 * status word. SetState later reads that word to tell a broken connection from the peer's end. The
 * stream owns both socket and buffer: AttachSocket installs them and DoClose flushes and frees
 * them, the buffer first because it points at the socket.
 */
#include "basictk/baselib/srcnet/socket_stream.h"

#include "basictk/baselib/streamsrc/events.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <cerrno>

btkSocketStreamBuf::btkSocketStreamBuf(btkStreamSocket* socket) : socket_(socket) {}

void btkSocketStreamBuf::EnsureBuffers() {
    if (memory_ == nullptr) {
        AllocateBuffer();
    }
}

int64_t btkSocketStreamBuf::RawRead(char* destination, int64_t count) {
    // Cleared per read, so TimedOut speaks of the latest one; write_timed_out_ stays set once a
    // write has timed out.
    timed_out_ = false;
    if (!timeout_.IsNoLimit() && socket_->WaitReady(timeout_, BTK_SOCK_READ) != BTK_SOCK_READY) {
        timed_out_ = true;
        return -1;
    }
    int64_t got = 0;
    if (!socket_->Recv(destination, count, &got, 0)) {
        socket_->RecordFailure();
        return -1;
    }
    // Zero bytes mean the peer's end and become -1 without RecordFailure, which lets SetState keep
    // them apart from a failed call.
    return got > 0 ? got : -1;
}

int64_t btkSocketStreamBuf::RawWrite(const char* source, int64_t count) {
    int flags = 0;
    if (!write_timeout_.IsNoLimit()) {
        if (socket_->WaitReady(write_timeout_, BTK_SOCK_WRITE) != BTK_SOCK_READY) {
            write_timed_out_ = true;
            return -1;
        }
        // Only what the socket takes now: a blocking send of the rest could wait past the limit.
        flags = MSG_DONTWAIT;
    }
    int64_t sent = 0;
    if (!socket_->Send(source, count, &sent, flags)) {
        // A full socket is no failure: 0 bytes are reported and the status word is left alone.
        if (flags != 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return 0;
        }
        socket_->RecordFailure();
        return -1;
    }
    return sent;
}

btkEvent* xsocketbuf::CreateReadEvent() {
    return new btkEvent(new btkRdSOCKETEvent(buffer_.Socket()->Handle()));
}

btkEvent* xsocketbuf::CreateWriteEvent() {
    return new btkEvent(new btkWrSOCKETEvent(buffer_.Socket()->Handle()));
}

std::basic_streambuf<char>* xsocketbuf::LockRead() {
    buffer_.EnsureBuffers();
    // The refill is tried only once the socket reports data, so a silent peer does not hold the
    // caller in it.
    if (buffer_.Socket()->WaitReady(btkTimeVal{}, BTK_SOCK_READ) == BTK_SOCK_READY &&
        !buffer_.RefillInput()) {
        SetEndReached(true);
    }
    try_.ReadOver(buffer_.InputBegin(), buffer_.InputEnd());
    return &try_;
}

std::basic_streambuf<char>* xsocketbuf::LockWrite() {
    buffer_.EnsureBuffers();
    if (buffer_.Socket()->WaitReady(btkTimeVal{}, BTK_SOCK_WRITE) == BTK_SOCK_READY &&
        buffer_.FlushPending() < 0) {
        SetEndReached(true);
    }
    try_.WriteOver(buffer_.OutputFree(), buffer_.OutputEnd());
    writing_ = true;
    return &try_;
}

// The view wrote straight into the buffer's free area, so only the put position has to move: 10
// bytes written advance it by 10. Clearing writing_ keeps a second unlock from counting them
// again.
void xsocketbuf::UnlockWrite() {
    if (writing_) {
        buffer_.CommitOutput(try_.Written());
        writing_ = false;
    }
}

btkSocketStream::~btkSocketStream() {
    Close();
    // A stream that was never opened may still hold an attached socket.
    delete buffer_;
    delete socket_;
}

void btkSocketStream::AttachSocket(btkStreamSocket* socket, btkIOSerializer* serializer) {
    delete buffer_;
    // Attaching the socket already held keeps it and renews the buffer alone.
    if (socket_ != socket) {
        delete socket_;
    }
    socket_ = socket;
    buffer_ = new xsocketbuf(socket);
    AttachClosable(buffer_->Buffer(), buffer_,
                   serializer != nullptr ? serializer : btkXDRSerializer::Instance());
    // A new buffer starts without limits, so the stream's own are handed on.
    buffer_->SetTimeout(ReadTimeout());
    buffer_->Buffer()->SetWriteTimeout(write_timeout_);
}

void btkSocketStream::SetWriteTimeout(const btkTimeVal& timeout) {
    write_timeout_ = timeout;
    if (buffer_ != nullptr) {
        buffer_->Buffer()->SetWriteTimeout(timeout);
    }
}

void btkSocketStream::AttachSocket(btkStreamSocket* socket) {
    AttachSocket(socket, nullptr);
}

btkStreamSocket* btkSocketStream::CreateSocket() {
    return new btkStreamSocket;
}

bool btkSocketStream::Connect(btkNetAddress& address, const btkTimeVal&) {
    btkStreamSocket* socket = CreateSocket();
    btkAddressRecord record;
    // The stream takes the socket only after it has connected, so a failed attempt leaves an
    // attached one in place.
    if (btk_make_address(&record, AF_UNSPEC, address.GetHost().c_str(), address.GetPort()) != 0 ||
        !socket->ConnectTo(&record)) {
        delete socket;
        return false;
    }
    AttachSocket(socket);
    return true;
}

bool btkSocketStream::GetPeerAddress(btkNetAddress& out) const {
    if (socket_ == nullptr) {
        return false;
    }
    btkAddressRecord record;
    unsigned length = sizeof record.storage;
    if (btk_getpeername(socket_->Handle(), &record.storage.any, &length) != 0) {
        return false;
    }
    char host[1025];
    char service[32];
    if (btk_getnameinfo(&record.storage.any, host, sizeof host, service, sizeof service, NI_NUMERICSERV) !=
        0) {
        return false;
    }
    out.SetHost(host);
    out.SetPort(btk_address_port(&record));
    return true;
}

bool btkSocketStream::DoClose() {
    if (buffer_ != nullptr) {
        // Must run while the socket exists, since pending output leaves through it.
        buffer_->Buffer()->pubsync();
    }
    delete buffer_;
    buffer_ = nullptr;
    delete socket_;
    socket_ = nullptr;
    return true;
}

uint32_t btkSocketStream::SetState(uint32_t bits) {
    // An end that follows a failed socket call is a failure, not the peer's end.
    if ((bits & BTK_STREAM_EOF) != 0 && socket_ != nullptr && socket_->StatusWord() != 1) {
        bits = (bits & ~uint32_t{BTK_STREAM_EOF}) | BTK_STREAM_FAILED;
    }
    return btkICLStream::SetState(bits);
}
