// btk streams over disk files: text mode through a runtime FILE stream whose
// buffer is the file buffer's memory, binary mode straight on the descriptor
// with one read-and-write cache. The serializer chooses the mode.
#pragma once

#include "basictk/baselib/fsentry.h"
#include "basictk/baselib/streamsrc/streams.h"

#include <cstdio>
#include <memory>
#include <string>

// Open-mode bits (the standard library's values).
enum : uint32_t {
    BTK_OPEN_READ = 1,
    BTK_OPEN_WRITE = 2,
    BTK_OPEN_AT_END = 4,
    BTK_OPEN_APPEND = 8,
    BTK_OPEN_TRUNCATE = 16,
    BTK_OPEN_BINARY = 32,
};

class btkFileBuf : public std::basic_streambuf<char> {
public:
    explicit btkFileBuf(int32_t cache_size);
    ~btkFileBuf() override;
    btkFileBuf(const btkFileBuf&) = delete;
    btkFileBuf& operator=(const btkFileBuf&) = delete;

    virtual void SetBuffer(char* memory, int32_t size);
    virtual bool Open(const char* name, uint32_t mode);
    // Opens like Open but never truncates what the file already holds.
    bool Reopen(const char* name, uint32_t mode);
    // A new file "fb..." in the temporary folder, made with exclusive
    // creation. With `entry` the file stays and the entry names it; otherwise
    // it is unlinked at once and vanishes when closed.
    virtual bool OpenTemporary(bool append, btkFSEntry* entry);
    virtual int64_t RawRead(void* destination, int64_t count);
    virtual int64_t RawWrite(const void* source, int64_t count);
    virtual bool SetLength(int64_t length, int64_t position);
    virtual int64_t Seek(int64_t offset, int origin);
    virtual bool FlushRuntime();
    virtual int64_t Tell();
    virtual bool CloseFile();

    bool Close();
    bool IsOpen() const { return open_; }
    uint32_t Mode() const { return mode_; }
    int Handle() const { return fd_; }

protected:
    int_type overflow(int_type c) override;
    int_type underflow() override;
    int_type uflow() override;
    std::streamsize xsgetn(char* destination, std::streamsize count) override;
    std::streamsize xsputn(const char* source, std::streamsize count) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
    int sync() override;
    std::streamsize showmanyc() override { return 0; }

private:
    bool Binary() const { return (mode_ & BTK_OPEN_BINARY) != 0 && stream_ == nullptr; }
    bool Cached() const { return Binary() && cache_ != nullptr && cache_size_ > 0; }
    // Accounts for what the get area handed out: the peeked byte, or the unread rest of a read-ahead.
    void Settle();
    // Files opened for reading only read ahead into a get area of their own.
    bool ReadsAhead() const { return (mode_ & (BTK_OPEN_READ | BTK_OPEN_WRITE)) == BTK_OPEN_READ; }
    bool InReadAhead() const { return eback() != nullptr && eback() == ahead_.get(); }
    bool OpenFile(const char* name, uint32_t mode, bool keep_contents);
    bool WriteDirty();
    int64_t ReadAt(char* destination, int64_t count);
    int64_t WriteAt(const char* source, int64_t count);
    int64_t FileEnd();
    void ReleaseCache();
    // A runtime stream must be flushed or positioned between reads and writes.
    void TextDirection(bool writing);

    int fd_ = -1;
    std::FILE* stream_ = nullptr;
    bool open_ = false;
    bool owns_handle_ = false;
    uint32_t mode_ = 0;
    int64_t position_ = 0;
    int64_t window_start_ = 0, window_end_ = 0;
    int64_t dirty_start_ = 0, dirty_end_ = 0;
    int32_t cache_size_ = 0;
    char* cache_ = nullptr;
    bool owns_cache_ = false;
    char slot_ = 0;
    std::unique_ptr<char[]> ahead_;
    bool text_writing_ = false;
};

class btkFileStream : public btkProcessInput, public btkProcessOutput, public btkIOStream {
public:
    static constexpr int32_t kCacheSize = 4096;

    btkFileStream() = default;
    ~btkFileStream() override { Close(); }

    // Without a serializer the text one is used; a binary one opens the file
    // in binary mode.
    bool Open(const char* name, uint32_t mode, btkIOSerializer* serializer = nullptr);
    bool OpenRead(const char* name, btkIOSerializer* serializer = nullptr) {
        return Open(name, BTK_OPEN_READ, serializer);
    }
    bool OpenAppend(const char* name, btkIOSerializer* serializer = nullptr) {
        return Open(name, BTK_OPEN_READ | BTK_OPEN_WRITE | BTK_OPEN_APPEND, serializer);
    }
    bool OpenTruncate(const char* name, btkIOSerializer* serializer = nullptr) {
        return Open(name, BTK_OPEN_READ | BTK_OPEN_WRITE | BTK_OPEN_TRUNCATE, serializer);
    }

    virtual bool OnOpen(const char*, uint32_t, btkIOSerializer*) { return true; }
    virtual btkFileBuf* CreateBuffer() { return new btkFileBuf(kCacheSize); }

    bool DoClose() override;
    void OnSerializerChanged(btkIOSerializer* serializer) override;

    // End of data does not stop a write: a file read to its end can grow.
    btkOStream& Flush() override;
    btkOStream& WriteBytes(const void* data, int64_t count) override;
    btkOStream& Apply(Manipulator manipulator) override;
    btkOStream& Write(btkIStream& source) override;
    btkOStream& Write(const btkString& text) override;
    btkOStream& Write(const char* text) override;
    btkOStream& Write(double value) override;
    btkOStream& Write(int16_t value) override;
    btkOStream& Write(unsigned char value) override;
    btkOStream& Write(int64_t value) override;
    btkOStream& Write(int32_t value) override;
    btkOStream& Write(char value) override;

    // The descriptor a child process may take as its standard input or
    // output: the file's when opened that way, else the stream-owned one.
    int GetInputHandle() const override;
    int GetOutputHandle() const override;
    void SetOwnedHandle(int handle);
    const std::string& Name() const { return name_; }
    btkFileBuf* FileBuffer() const { return buffer_; }

private:
    uint32_t mode_ = 0;
    int owned_handle_ = -1;
    std::string name_;
    btkFileBuf* buffer_ = nullptr;
};
