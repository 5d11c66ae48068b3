/*
 * Moves bytes between a stream buffer's get and put areas and the RawRead and RawWrite of a
 * derived class. Reading enters through underflow, which has Refill fetch more; writing enters
 * through overflow and sync, which drain the put area with FlushSome or FlushAll. The memory is
 * made on first use, so null area pointers mean that nothing has been buffered yet. The two-way
 * buffer holds both areas in one block and flushes its output before it waits for input.
 */
#include "basictk/baselib/streamsrc/gensbuf.h"

#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <cstdlib>
#include <cstring>

void btkIStreamBuf::AllocateBuffer() {
    delete[] memory_;
    memory_ = new char[static_cast<size_t>(size_)];
    setg(memory_, memory_, memory_);
}

bool btkIStreamBuf::Refill() {
    if (memory_ == nullptr) {
        AllocateBuffer();
    }
    // Unread bytes move to the front and new ones land behind them: with a size of 4096 and 96
    // unread, RawRead is asked for 4000. When the unread bytes already fill the buffer, nothing is
    // read and the result is still true.
    int64_t kept = egptr() - gptr();
    std::memmove(eback(), gptr(), static_cast<size_t>(kept));
    int64_t got = 0;
    if (size_ - kept > 0) {
        while ((got = RawRead(eback() + kept, size_ - kept)) == 0) {
        }
        if (got < 0) {
            // The unread bytes stay readable although the refill failed.
            setg(eback(), eback(), eback() + kept);
            return false;
        }
    }
    setg(eback(), eback(), eback() + kept + got);
    return true;
}

btkIStreamBuf::int_type btkIStreamBuf::underflow() {
    if (gptr() != nullptr && gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    return Refill() && gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

btkIStreamBuf::int_type btkIStreamBuf::overflow(int_type) {
    btk_abort("btkIStreamBuf::overflow () can not be called", "btkIStreamBuf::overflow",
              "basictk/baselib/streamsrc/gensbuf", 161);
    return traits_type::eof();
}

bool btkIStreamBuf::SetSize(int32_t size) {
    // Before the first allocation only the number changes; later the unread bytes must fit the new
    // size, or the call fails and leaves the buffer as it was.
    int64_t unread = memory_ != nullptr ? egptr() - gptr() : 0;
    if (size < unread) {
        return false;
    }
    if (memory_ != nullptr) {
        char* fresh = new char[static_cast<size_t>(size)];
        std::memcpy(fresh, gptr(), static_cast<size_t>(unread));
        delete[] memory_;
        memory_ = fresh;
        setg(fresh, fresh, fresh + unread);
    }
    size_ = size;
    return true;
}

void btkOStreamBuf::AllocateBuffer() {
    delete[] memory_;
    memory_ = new char[static_cast<size_t>(size_)];
    setp(memory_, memory_ + size_);
}

int64_t btkOStreamBuf::WriteSome(const char* source, int64_t count) {
    int64_t written;
    while ((written = RawWrite(source, count)) == 0) {
    }
    return written;
}

int btkOStreamBuf::FlushAll() {
    char* start = pbase();
    while (start != nullptr && start < pptr()) {
        int64_t written = WriteSome(start, pptr() - start);
        if (written < 0) {
            return -1;
        }
        start += written;
    }
    if (pbase() != nullptr) {
        setp(pbase(), epptr());
    }
    return 0;
}

int64_t btkOStreamBuf::FlushSome() {
    if (pbase() == nullptr) {
        // AllocateBuffer is virtual, so in a two-way buffer a first write sets up the get area as
        // well.
        AllocateBuffer();
    }
    int64_t pending = pptr() - pbase();
    if (pending == 0) {
        return 0;
    }
    int64_t written = WriteSome(pbase(), pending);
    if (written < 0) {
        return -1;
    }
    std::memmove(pbase(), pbase() + written, static_cast<size_t>(pending - written));
    char* base = pbase();
    char* end = epptr();
    setp(base, end);
    // setp has put the write position back to the start, so it must step over the bytes still
    // waiting: of 4096 pending with 1000 written, 3096 remain.
    pbump(static_cast<int>(pending - written));
    return written;
}

btkOStreamBuf::int_type btkOStreamBuf::overflow(int_type c) {
    // An end-of-file argument carries no character and asks for a full flush; for a real character
    // one write that frees some room is enough.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return FlushAll() == 0 ? traits_type::not_eof(c) : traits_type::eof();
    }
    if (FlushSome() < 0) {
        return traits_type::eof();
    }
    if (pptr() == epptr()) {
        return traits_type::eof();
    }
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

btkOStreamBuf::int_type btkOStreamBuf::underflow() {
    btk_abort("btkOStreamBuf::underflow () can not be called", "btkOStreamBuf::underflow",
              "basictk/baselib/streamsrc/gensbuf", 315);
    return traits_type::eof();
}

int btkOStreamBuf::sync() {
    return FlushAll();
}

bool btkOStreamBuf::SetSize(int32_t size) {
    int64_t pending = pbase() != nullptr ? pptr() - pbase() : 0;
    if (size < pending) {
        return false;
    }
    if (pbase() != nullptr) {
        char* fresh = new char[static_cast<size_t>(size)];
        std::memcpy(fresh, pbase(), static_cast<size_t>(pending));
        delete[] memory_;
        memory_ = fresh;
        setp(fresh, fresh + size);
        pbump(static_cast<int>(pending));
    }
    size_ = size;
    return true;
}

void btkIOStreamBuf::AllocateBuffer() {
    delete[] memory_;
    memory_ = new char[static_cast<size_t>(size_) * 2];
    setg(memory_, memory_, memory_);
    // `size_` is the size of one half: 4096 gives a block of 8192 with the put area starting at
    // 4096.
    setp(memory_ + size_, memory_ + 2 * size_);
}

btkIOStreamBuf::int_type btkIOStreamBuf::underflow() {
    if (gptr() != nullptr && gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    // Pending output goes first: a peer may wait for it before it answers.
    if (FlushAll() != 0) {
        return traits_type::eof();
    }
    return Refill() && gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

// Both bases override overflow; the output one is chosen here, since the input one aborts.
btkIOStreamBuf::int_type btkIOStreamBuf::overflow(int_type c) {
    return btkOStreamBuf::overflow(c);
}

bool btkIOStreamBuf::SetSize(int32_t size) {
    if (memory_ == nullptr) {
        size_ = size;
        return true;
    }
    int64_t unread = egptr() - gptr();
    int64_t pending = pptr() - pbase();
    // Each half must hold its own bytes: 30 unread and 120 pending refuse a size of 100.
    if (size < unread || size < pending) {
        return false;
    }
    char* fresh = new char[static_cast<size_t>(size) * 2];
    std::memcpy(fresh, gptr(), static_cast<size_t>(unread));
    std::memcpy(fresh + size, pbase(), static_cast<size_t>(pending));
    delete[] memory_;
    memory_ = fresh;
    setg(fresh, fresh, fresh + unread);
    setp(fresh + size, fresh + 2 * size);
    pbump(static_cast<int>(pending));
    size_ = size;
    return true;
}
