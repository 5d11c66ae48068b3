// Memory streams: btk streams whose bytes live in fixed-size pages, so the
// data never moves when a stream grows, with independent 64-bit read and write
// positions over one random-access buffer.
#pragma once

#include "basictk/baselib/streamsrc/streams.h"

#include <cstdint>
#include <ios>
#include <streambuf>

// A table of equally sized pages, each made zero-filled on first touch. A page
// block holds a 32-bit header word in front of its data.
class btkMemoryArray {
public:
    btkMemoryArray() = default;
    btkMemoryArray(const btkMemoryArray&) = delete;
    btkMemoryArray& operator=(const btkMemoryArray&) = delete;

    virtual void OnNewPage(int32_t, char*, int32_t*) {}
    virtual void OnFreePage(int32_t, char*, int32_t*) {}
    virtual ~btkMemoryArray();

    // Frees every page and the table; the array is then not set up.
    void Reset();
    // Frees every page, sets the page size and makes a table of `entries`;
    // false (and not set up) when the table cannot be made.
    bool SetUp(int32_t page_size, int32_t entries);
    int32_t PageSize() const { return page_size_; }
    int32_t Entries() const { return entries_; }
    bool HasPage(int32_t index) const { return index >= 0 && index < entries_ && pages_[index] != nullptr; }
    int32_t PageCount() const;

    // The page's data, made when missing; null when it cannot be made.
    char* GetPage(int32_t index);
    // The data at `offset` and the bytes from there to the end of its page.
    bool Locate(int64_t offset, char** data, int32_t* available);
    // Frees the pages at and beyond `entries` and keeps the pointers that fit.
    bool Resize(int32_t entries);
    void FreePages(int32_t first, int32_t count);
    // Moves the whole pages in front of `*offset` to the end of the table for
    // reuse and leaves the rest of the offset.
    void DropLeading(int64_t* offset);

private:
    int32_t page_size_ = 0;
    char** pages_ = nullptr;
    int32_t entries_ = 0;
};

// The random-access stream buffer base.
class btkRandomBuf : public std::basic_streambuf<char> {};

class btkMemoryBuf : public btkRandomBuf {
public:
    btkMemoryBuf() = default;

    // Frees all pages and starts over with `page_size` and table room for
    // `capacity` bytes; false when the table cannot be made.
    bool SetUp(int32_t page_size, int64_t capacity);

    virtual void OnWritten(int64_t position, const char* data, int64_t count);
    virtual bool MapForWrite(int64_t position, char** data, int32_t* available);
    virtual bool MapForRead(int64_t position, char** data, int32_t* available);
    virtual int64_t SetSize(int64_t size);
    virtual int64_t GetSize() const { return size_; }

    // With the tie set every seek moves both positions.
    void SetTie(bool tie) { tie_ = tie; }
    btkMemoryArray& Pages() { return pages_; }

protected:
    int_type overflow(int_type c) override;
    int_type pbackfail(int_type c) override;
    int_type underflow() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
    int sync() override;
    std::streamsize showmanyc() override { return 0; }

private:
    int64_t ReadPosition() const { return get_window_ + (gptr() - eback()); }
    int64_t WritePosition() const { return put_window_ + (pptr() - pbase()); }
    // Reports the bytes of the put area that are not yet counted.
    void ReportPending();

    bool tie_ = false;
    int64_t get_window_ = 0;
    int64_t put_window_ = 0;
    int64_t size_ = 0;
    btkMemoryArray pages_;
};

class btkMemStream : public btkIOStream {
public:
    static constexpr int32_t kDefaultPageSize = 1024;

    btkMemStream() = default;
    ~btkMemStream() override { Close(); }

    // A new buffer of `page_size` pages; the binary serializer when none is given.
    bool Open(int32_t page_size, btkIOSerializer* serializer = nullptr);
    bool OpenDefault(btkIOSerializer* serializer = nullptr) { return Open(kDefaultPageSize, serializer); }
    // Takes over a buffer made elsewhere.
    bool Attach(btkMemoryBuf* buffer, btkIOSerializer* serializer = nullptr);
    // Gives the buffer back and closes the stream without deleting it.
    btkMemoryBuf* Detach();
    bool DoClose() override;

    // The read position.
    int64_t Tell();
    // The end of the data; the read position stays where it was.
    int64_t Size();
    // Moves the read position; state bit 4 when that is impossible.
    bool SeekRead(int64_t position, std::ios_base::seekdir direction = std::ios_base::beg);
    btkMemoryBuf* MemoryBuffer() const { return buffer_; }

private:
    btkMemoryBuf* buffer_ = nullptr;
};
