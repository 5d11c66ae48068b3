// btk streams: typed reads and writes through a serializer onto a standard
// stream buffer, with state bits that make every later operation a no-op once
// one failed, so a chain of calls is checked once at its end.
#pragma once

#include "basictk/baselib/inc/btk_string.h"
#include "basictk/baselib/object.h"
#include "basictk/baselib/streamsrc/process.h"
#include "basictk/baselib/streamsrc/serializers.h"

#include <cstdint>
#include <streambuf>
#include <string>

// State bits of a stream.
enum : uint32_t { BTK_STREAM_EOF = 1, BTK_STREAM_FORMAT = 2, BTK_STREAM_FAILED = 4 };

class btkStreamBase : public virtual btkObject {
public:
    using Buffer = std::basic_streambuf<char>;
    ~btkStreamBase() override = default;

    virtual bool Query(int32_t) { return false; }
    virtual bool DoClose() = 0;
    virtual void OnSerializerChanged(btkIOSerializer*) {}
    // Adds the bits to the state and returns the bits added.
    virtual uint32_t SetState(uint32_t bits) {
        state_ |= bits;
        return bits;
    }

    // DoClose once while open; true when already closed.
    bool Close();
    void SetSerializer(btkIOSerializer* serializer);
    btkIOSerializer* Serializer() const { return serializer_; }
    bool IsOpen() const { return open_; }
    bool IsGood() const { return open_ && state_ == 0; }
    bool IsFailed() const { return !IsGood(); }
    bool HasError() const { return state_ != 0; }
    uint32_t State() const { return state_; }
    explicit operator bool() const { return IsGood(); }

protected:
    // Marks the stream open with `serializer` (the text one when null).
    void Opened(btkIOSerializer* serializer);
    void MarkClosed() { open_ = false; }
    void ClearStateBits(uint32_t bits) { state_ &= ~bits; }
    // Turns a serializer result into state bits.
    void ApplyResult(int32_t serializer_status);

private:
    btkIOSerializer* serializer_ = nullptr;
    bool open_ = false;
    uint32_t state_ = 0;
};

class btkIStream : public virtual btkStreamBase {
public:
    btkIStream& Read(char& value);
    btkIStream& Read(int16_t& value);
    btkIStream& Read(int32_t& value);
    // One word.
    btkIStream& Read(btkString& value);
    btkIStream& Read(std::string& value);
    btkIStream& ReadUntil(btkString& value, int32_t terminator);
    // To the end (BTK_READ_TO_END), a line (BTK_READ_LINE) or a character.
    btkIStream& ReadUntil(std::string& value, int32_t terminator);
    int64_t ReadBytes(void* destination, int64_t count);
    btkIStream& Skip(int64_t count);
    Buffer* InputBuffer() const { return in_; }

protected:
    void AttachInput(Buffer* buffer) { in_ = buffer; }

private:
    Buffer* in_ = nullptr;
};

class btkOStream : public virtual btkStreamBase {
public:
    using Manipulator = btkOStream& (*)(btkOStream&);

    virtual btkOStream& Flush();
    virtual btkOStream& WriteBytes(const void* data, int64_t count);
    virtual btkOStream& Apply(Manipulator manipulator);
    // Copies the whole remaining input of `source`.
    virtual btkOStream& Write(btkIStream& source);
    virtual btkOStream& Write(const btkString& text);
    virtual btkOStream& Write(const char* text);
    virtual btkOStream& Write(double value);
    virtual btkOStream& Write(int16_t value);
    virtual btkOStream& Write(unsigned char value);
    virtual btkOStream& Write(int64_t value);
    virtual btkOStream& Write(int32_t value);
    virtual btkOStream& Write(char value);
    Buffer* OutputBuffer() const { return out_; }

protected:
    void AttachOutput(Buffer* buffer) { out_ = buffer; }

private:
    Buffer* out_ = nullptr;
};

btkOStream& btk_endl(btkOStream& stream);
btkOStream& btk_flush(btkOStream& stream);

// A stream that is both kinds would answer both queries with one override;
// these give each query its own name, so a stream can answer them apart.
class btkProcessInput : public btkProcess::IStream {
public:
    int GetHandle() const final { return GetInputHandle(); }
    virtual int GetInputHandle() const = 0;
};

class btkProcessOutput : public btkProcess::OStream {
public:
    int GetHandle() const final { return GetOutputHandle(); }
    virtual int GetOutputHandle() const = 0;
};

class btkIOStream : public virtual btkIStream, public virtual btkOStream {
protected:
    // Both sides on one buffer, opened with `serializer`.
    void Attach(Buffer* buffer, btkIOSerializer* serializer);
};

// A stream over a buffer it does not own, for tests and in-memory text.
class btkBufferStream : public btkIOStream {
public:
    btkBufferStream(Buffer* buffer, btkIOSerializer* serializer) { Attach(buffer, serializer); }
    ~btkBufferStream() override { Close(); }
    bool DoClose() override { return true; }
};

// Copies up to `count` bytes; 0 on success, 35 for a missing stream, 234
// when one has already failed, 225 when the output failed.
int32_t btk_stream_copy(btkOStream* output, btkIStream* input, int64_t count, int64_t* copied);

// The stream status for an errno value, and for the calling thread's last one.
int32_t btk_stream_status_from_errno(int error);
int32_t btk_stream_status_from_last_error();
