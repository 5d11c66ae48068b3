// Generic buffered stream buffers that socket and pipe buffers build on: the
// buffer memory and its size, a refilling input side over RawRead and a
// flushing output side over RawWrite.
#pragma once

#include <cstdint>
#include <streambuf>

class btkStreamBufferSize {
public:
    virtual ~btkStreamBufferSize() = default;
    virtual bool SetSize(int32_t size) {
        size_ = size;
        return true;
    }
    int32_t Size() const { return size_; }

protected:
    int32_t size_ = 4096;
};

class btkStreamBufferBase {
public:
    virtual ~btkStreamBufferBase() { delete[] memory_; }

protected:
    char* memory_ = nullptr;
};

class btkIStreamBuf : public virtual std::basic_streambuf<char>,
                      public virtual btkStreamBufferSize,
                      public virtual btkStreamBufferBase {
public:
    virtual void AllocateBuffer();
    // Bytes read; 0 when nothing could be read yet (tried again at once); -1
    // at the end of the data or on an error.
    virtual int64_t RawRead(char* destination, int64_t count) = 0;
    bool SetSize(int32_t size) override;

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    // Refills the get area keeping the unread bytes; false at the end.
    bool Refill();
};

class btkOStreamBuf : public virtual std::basic_streambuf<char>,
                      public virtual btkStreamBufferSize,
                      public virtual btkStreamBufferBase {
public:
    virtual void AllocateBuffer();
    // Calls RawWrite again while it gives 0; its first other result.
    virtual int64_t WriteSome(const char* source, int64_t count);
    // Bytes written; 0 when nothing could be written yet; -1 on an error.
    virtual int64_t RawWrite(const char* source, int64_t count) = 0;
    bool SetSize(int32_t size) override;

protected:
    int_type overflow(int_type c) override;
    int_type underflow() override;
    int sync() override;
    // Writes all pending bytes; -1 on an error.
    int FlushAll();
    // One write of the pending bytes; the rest moves to the front.
    int64_t FlushSome();
};

// Input and output in one memory block: the first half reads, the second
// half writes.
class btkIOStreamBuf : public btkIStreamBuf, public btkOStreamBuf {
public:
    void AllocateBuffer() override;
    bool SetSize(int32_t size) override;

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    int sync() override { return btkOStreamBuf::sync(); }
};
