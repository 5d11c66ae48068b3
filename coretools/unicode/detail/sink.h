// Output of the conversion engines: a caller buffer (one unit kept for the terminator unless asked not
// to), a counting call, or a chunked buffer that grows and is joined at the end. Characters are put
// whole, so an overflow never leaves a split character.
#pragma once

#include "basictk/asyncore/srchelpers/wchunk_buffer.h"
#include "basictk/baselib/streamsrc/convbuffer.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "coretools/unicode/encoding.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace btk_udetail {

template <class Unit> struct ChunkOf;
template <> struct ChunkOf<char16_t> { using type = btkWChunkBuffer; };
template <> struct ChunkOf<char> { using type = btkConvBuffer; };

template <class Unit> class Sink {
public:
    using Chunks = typename ChunkOf<Unit>::type;

    // Caller buffer (out non-null) or counting call (out null).
    Sink(Unit* out, int32_t capacity, uint32_t flags) : out_(out), d_(out), flags_(flags) {
        if (out == nullptr) {
            counting_ = true;
        } else {
            de_ = out + capacity - ((flags & BTK_CONV_NO_TERMINATOR) ? 0 : 1);
        }
    }
    explicit Sink(Chunks* chunks) : chunks_(chunks), d_(chunks->Start()), de_(chunks->End()) {}

    bool Counting() const { return counting_; }
    bool Stopped() const { return stopped_; }
    int32_t Status() const { return status_; }
    // Room left in a caller buffer (a large number when counting or chunked).
    int64_t Room() const { return (counting_ || chunks_) ? (int64_t(1) << 40) : de_ - d_; }

    // Puts one character of n units; false when the walk must stop.
    bool Put(const Unit* u, int32_t n) {
        if (counting_) {
            extra_ += n;
            return true;
        }
        if (n <= de_ - d_) {
            for (int32_t i = 0; i < n; ++i)
                d_[i] = u[i];
            d_ += n;
            return true;
        }
        if (chunks_)
            return ChunkPut(u, n);
        return Overflow(n);
    }
    bool Put1(Unit u) { return Put(&u, 1); }

    // Puts a run of n units of which char_len(unit) gives each character's length.
    template <class CharLen> bool PutRun(const Unit* u, int32_t n, CharLen char_len) {
        if (counting_) {
            extra_ += n;
            return true;
        }
        if (n <= de_ - d_) {
            std::memcpy(d_, u, sizeof(Unit) * size_t(n));
            d_ += n;
            return true;
        }
        if (chunks_)
            return ChunkPut(u, n);
        int32_t i = 0;
        while (i < n) {
            int32_t len = char_len(u + i, n - i);
            if (!Put(u + i, len)) {
                return false;
            }
            i += len;
            if (counting_) {
                extra_ += n - i;
                return true;
            }
        }
        return true;
    }

    // Puts a symbol escape given by its character values (0x01 ... 0x02): one unit each in wide output,
    // one byte each in legacy output (raw) or one or two bytes in UTF-8 output.
    bool PutEscape(const uint32_t* chars, int32_t n, bool utf8) {
        Unit units[2 * BTK_SYMBOL_ESCAPE_MAX_UNITS];
        int32_t starts[BTK_SYMBOL_ESCAPE_MAX_UNITS + 1];
        int32_t k = 0;
        for (int32_t i = 0; i < n; ++i) {
            starts[i] = k;
            uint32_t c = chars[i];
            if (std::is_same_v<Unit, char> && utf8 && c >= 0x80) {
                units[k++] = Unit(0xC2);
                units[k++] = Unit(c);
            } else {
                units[k++] = Unit(c);
            }
        }
        starts[n] = k;
        if (counting_) {
            extra_ += k;
            return true;
        }
        if (k <= de_ - d_) {
            std::memcpy(d_, units, sizeof(Unit) * size_t(k));
            d_ += k;
            return true;
        }
        if (chunks_)
            return ChunkPut(units, k);
        if (!(flags_ & BTK_CONV_COUNT_ON_OVERFLOW)) {
            int32_t room = int32_t(de_ - d_);
            int32_t fit = 0;
            while (fit < n && starts[fit + 1] <= room)
                ++fit;
            if (starts[fit] >= 4) {
                std::memcpy(d_, units, sizeof(Unit) * size_t(starts[fit - 1]));
                d_ += starts[fit - 1];
                *d_++ = Unit(0x02);
            }
        }
        return Overflow(k);
    }

    // Marks an error that stops the walk (the output so far stays).
    void Fail(int32_t status) {
        if (status_ == BTK_E_OK)
            status_ = status;
        stopped_ = true;
    }

    // Terminates a caller buffer and gives the length; for a chunked sink joins the result.
    int32_t Finish(int32_t* length) {
        int64_t n = (out_ ? d_ - out_ : 0) + extra_;
        if (out_ && !(flags_ & BTK_CONV_NO_TERMINATOR))
            *d_ = 0;
        if (length)
            *length = static_cast<int32_t>(n);
        return status_;
    }
    int32_t FinishAlloc(Unit** result, int32_t* length) {
        bool failed = false;
        if constexpr (std::is_same_v<Unit, char16_t>)
            *result = chunks_->Detach(length, chunks_->Start(), d_, &failed, 0);
        else
            *result = chunks_->TakeString(length, d_, de_, &failed, 0);
        if (failed)
            return BTK_E_NO_MEMORY;
        return status_;
    }

    static constexpr int32_t BTK_SYMBOL_ESCAPE_MAX_UNITS = 19;

private:
    bool Overflow(int32_t n) {
        status_ = BTK_E_BUFFER_OVERFLOW;
        if (flags_ & BTK_CONV_COUNT_ON_OVERFLOW) {
            counting_ = true;
            extra_ += n;
            return true;
        }
        stopped_ = true;
        return false;
    }
    bool ChunkPut(const Unit* u, int32_t n) {
        if (btk_escape_chunk_copy(*chunks_, d_, de_, u, n))
            return true;
        Fail(chunks_->AtLastChunk() ? BTK_E_BUFFER_OVERFLOW : BTK_E_NO_MEMORY);
        return false;
    }

    Chunks* chunks_ = nullptr;
    Unit* out_ = nullptr;
    Unit* d_ = nullptr;
    Unit* de_ = nullptr;
    uint32_t flags_ = 0;
    bool counting_ = false;
    bool stopped_ = false;
    int32_t status_ = BTK_E_OK;
    int64_t extra_ = 0;
};

// Character lengths of runs.
inline int32_t WideCharLen(const char16_t* u, int32_t n) {
    return (n >= 2 && (u[0] & 0xFC00) == 0xD800 && (u[1] & 0xFC00) == 0xDC00) ? 2 : 1;
}
inline int32_t Utf8CharLen(const char* u, int32_t n) {
    uint8_t b = uint8_t(u[0]);
    int32_t len = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    return len < n ? len : n;
}

} // namespace btk_udetail
