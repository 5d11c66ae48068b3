// Socket streams: a closable btk stream over one connected stream socket,
// big-endian by default, with 4096-byte buffers each way, optional read and
// write time-outs and reads and writes that can be tried without blocking.
#pragma once

#include "basictk/baselib/srcnet/socket.h"
#include "basictk/baselib/streamsrc/clstream.h"
#include "basictk/baselib/streamsrc/gensbuf.h"

#include <streambuf>

class btkSocketStreamBuf : public btkIOStreamBuf {
public:
    explicit btkSocketStreamBuf(btkStreamSocket* socket);

    // -1 at the peer's end, on a failure (status word set) or on a time-out.
    int64_t RawRead(char* destination, int64_t count) override;
    int64_t RawWrite(const char* source, int64_t count) override;

    btkStreamSocket* Socket() const { return socket_; }
    void SetTimeout(const btkTimeVal& timeout) { timeout_ = timeout; }
    const btkTimeVal& Timeout() const { return timeout_; }
    bool TimedOut() const { return timed_out_; }
    // A write that finds the peer taking nothing for this long fails, so that a peer that stopped
    // reading cannot hold its writer.
    void SetWriteTimeout(const btkTimeVal& timeout) { write_timeout_ = timeout; }
    bool WriteTimedOut() const { return write_timed_out_; }

    // What the non-blocking views need of the buffer areas.
    bool RefillInput() { return Refill(); }
    int64_t FlushPending() { return FlushSome(); }
    char* InputBegin() { return gptr(); }
    char* InputEnd() { return egptr(); }
    char* OutputFree() { return pptr(); }
    char* OutputEnd() { return epptr(); }
    void CommitOutput(int64_t count) { pbump(static_cast<int>(count)); }
    // Makes both areas exist.
    void EnsureBuffers();

private:
    btkStreamSocket* socket_;
    btkTimeVal timeout_{btkTimeVal::kNoLimit, 0};
    btkTimeVal write_timeout_{btkTimeVal::kNoLimit, 0};
    bool timed_out_ = false;
    bool write_timed_out_ = false;
};

// A view over a byte range with its own read or write position.
class xtrystreambuf : public std::basic_streambuf<char> {
public:
    void ReadOver(char* begin, char* end) { setg(begin, begin, end); }
    void WriteOver(char* begin, char* end) { setp(begin, end); }
    int64_t Written() const { return pptr() - pbase(); }
};

class xsocketbuf : public xstreambuf {
public:
    explicit xsocketbuf(btkStreamSocket* socket) : buffer_(socket) {}

    btkEvent* CreateReadEvent() override;
    btkEvent* CreateWriteEvent() override;
    int32_t QueryFirst() override { return 0; }
    int32_t QuerySecond() override { return 0; }
    void SetTimeout(const btkTimeVal& timeout) override { buffer_.SetTimeout(timeout); }
    btkTimeVal GetTimeout() const override { return buffer_.Timeout(); }
    bool IsTimedOut() const override { return buffer_.TimedOut(); }
    std::basic_streambuf<char>* LockRead() override;
    void UnlockRead() override {}
    std::basic_streambuf<char>* LockWrite() override;
    void UnlockWrite() override;

    btkSocketStreamBuf* Buffer() { return &buffer_; }

private:
    btkSocketStreamBuf buffer_;
    xtrystreambuf try_;
    bool writing_ = false;
};

class btkSocketStream : public btkCLStream, public btkProcess::IStream, public btkProcess::OStream {
public:
    btkSocketStream() = default;
    ~btkSocketStream() override;
    btkSocketStream(const btkSocketStream&) = delete;
    btkSocketStream& operator=(const btkSocketStream&) = delete;

    virtual bool IsSocketStream() const { return true; }
    // Takes `socket` over; the big-endian serializer when none is given.
    virtual void AttachSocket(btkStreamSocket* socket, btkIOSerializer* serializer);
    virtual void AttachSocket(btkStreamSocket* socket);
    virtual bool Connect(btkNetAddress& address, const btkTimeVal& timeout);
    virtual btkStreamSocket* CreateSocket();

    bool GetPeerAddress(btkNetAddress& out) const;
    bool DoClose() override;
    uint32_t SetState(uint32_t bits) override;
    btkStreamSocket* Socket() const { return socket_; }
    // The buffer whose readiness events other threads wait for.
    xsocketbuf* EventBuffer() const { return buffer_; }
    // Whether the last read ended by the read time-out.
    bool IsTimedOut() const { return buffer_ != nullptr && buffer_->IsTimedOut(); }
    // Kept for sockets attached later too; no limit by default.
    void SetWriteTimeout(const btkTimeVal& timeout);
    // Whether a write failed because the peer took nothing within the write time-out.
    bool IsWriteTimedOut() const { return buffer_ != nullptr && buffer_->Buffer()->WriteTimedOut(); }

private:
    btkStreamSocket* socket_ = nullptr;
    xsocketbuf* buffer_ = nullptr;
    btkTimeVal write_timeout_{btkTimeVal::kNoLimit, 0};
};
