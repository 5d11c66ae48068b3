// Closable streams over event-capable buffers (the base of socket streams):
// a closed or timed-out connection reads as a hard failure, not as an end of
// data, and single characters can be tried without blocking.
#pragma once

#include "basictk/baselib/streamsrc/streams.h"
#include "basictk/baselib/timeval.h"

#include <streambuf>

class btkEvent;

// The interface of buffers whose readiness another thread may wait for.
class xstreambuf {
public:
    virtual ~xstreambuf() = default;
    // A temporary buffer over the bytes that can be read without blocking,
    // or null.
    virtual std::basic_streambuf<char>* BeginRead();
    virtual void EndRead();
    virtual btkEvent* CreateReadEvent() = 0;
    virtual std::basic_streambuf<char>* BeginWrite();
    virtual void EndWrite();
    virtual btkEvent* CreateWriteEvent() = 0;
    virtual int32_t QueryFirst() = 0;
    virtual int32_t QuerySecond() = 0;
    virtual void SetTimeout(const btkTimeVal&) {}
    virtual btkTimeVal GetTimeout() const { return {btkTimeVal::kNoLimit, 0}; }
    virtual bool IsTimedOut() const { return false; }
    virtual std::basic_streambuf<char>* LockRead() = 0;
    virtual void UnlockRead() = 0;
    virtual std::basic_streambuf<char>* LockWrite() = 0;
    virtual void UnlockWrite() = 0;

    bool EndReached() const { return end_reached_; }
    void SetEndReached(bool reached) { end_reached_ = reached; }

protected:
    void* owner_ = nullptr;
    bool in_use_ = false;
    bool end_reached_ = false;
};

// Results of TryReadChar.
enum : int32_t {
    BTK_TRY_READ_OK = 0,
    BTK_TRY_READ_LATER = 1,
    BTK_TRY_READ_CLOSED = 2,
    BTK_TRY_READ_NO_BUFFER = 5
};

class btkICLStream : public virtual btkIStream {
public:
    virtual bool IsClosable() const { return true; }
    uint32_t SetState(uint32_t bits) override;
    void SetReadTimeout(const btkTimeVal& timeout);
    const btkTimeVal& ReadTimeout() const { return read_timeout_; }
    // An end of data becomes final: it then reads as a hard failure.
    void SetEndIsFinal(bool final) { end_is_final_ = final; }
    int32_t TryReadChar(char& value);

protected:
    void AttachEventBuffer(xstreambuf* buffer) { in_event_buffer_ = buffer; }

private:
    xstreambuf* in_event_buffer_ = nullptr;
    btkTimeVal read_timeout_{btkTimeVal::kNoLimit, 0};
    bool end_is_final_ = false;
    // A second time-out of the input side; it starts infinite and no stream operation reads it.
    btkTimeVal second_timeout_{btkTimeVal::kNoLimit, 0};
};

class btkOCLStream : public virtual btkOStream {
protected:
    void AttachEventBuffer(xstreambuf* buffer) { out_event_buffer_ = buffer; }

private:
    xstreambuf* out_event_buffer_ = nullptr;
    // The output side's time-out: it starts infinite and no stream operation reads it.
    btkTimeVal write_timeout_{btkTimeVal::kNoLimit, 0};
};

class btkCLStream : public btkICLStream, public btkOCLStream, public btkIOStream {
protected:
    // Both sides on one standard buffer that is also event-capable.
    void AttachClosable(std::basic_streambuf<char>* buffer, xstreambuf* events, btkIOSerializer* serializer);
};
