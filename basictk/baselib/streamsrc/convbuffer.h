// Chunked byte output buffer of the conversion routines that allocate their result, and the helpers
// that copy symbol escapes into chunked or caller buffers.
#pragma once

#include <cstdint>

class btkConvBuffer {
public:
    static constexpr int32_t kFirstCapacity = 512;
    // 512 * (2^22 - 1) bytes: as much as a 32-bit length can report.
    static constexpr int kSlots = 22;

    btkConvBuffer() { Init(); }
    ~btkConvBuffer() { Reset(); }
    btkConvBuffer(const btkConvBuffer&) = delete;
    btkConvBuffer& operator=(const btkConvBuffer&) = delete;

    void Init();
    char* Start() const { return slots_[current_]; }
    char* End() const { return slots_[current_] + capacity_; }
    int32_t Capacity() const { return capacity_; }
    bool AtLastChunk() const { return current_ == kSlots - 1; }
    // The start of the next chunk (reused when allocated before), null when allocation fails or the
    // last chunk is in use.
    char* NextChunk();
    // Joins the full chunks and [pos-start of the current chunk, pos) into one NUL-terminated string
    // with `leading` free bytes in front, freed with freemem(). On failure sets `failed` and returns an
    // allocated empty string.
    char* TakeString(int32_t* length, const char* pos, const char* end, bool* failed, int32_t leading);
    void Reset();

private:
    char inline_[kFirstCapacity];
    char* slots_[kSlots];
    int current_;
    int lastAllocated_;
    int32_t capacity_;
};

// An allocated string holding only the NUL byte (freed with freemem()), or null.
char* btk_empty_string_alloc();

// Copies n units into a chunked buffer at pos (up to end), moving to further chunks as needed. False
// when a chunk could not be had; pos and end then stand where the copy stopped.
template <class ChunkBuffer, class Unit>
bool btk_escape_chunk_copy(ChunkBuffer& buffer, Unit*& pos, Unit*& end, const Unit* src, int32_t n) {
    while (n > 0) {
        if (pos == end) {
            Unit* next = buffer.NextChunk();
            if (next == nullptr)
                return false;
            pos = next;
            end = buffer.End();
        }
        int32_t room = static_cast<int32_t>(end - pos);
        int32_t take = n < room ? n : room;
        for (int32_t i = 0; i < take; ++i)
            pos[i] = src[i];
        pos += take;
        src += take;
        n -= take;
    }
    return true;
}

// Copies a symbol escape of n units into a caller buffer with `room` free units. When it does not fit
// and at least four of its units fit, the last unit that fits becomes 0x02, so the output ends with a
// closed escape; with fewer, nothing is written. `written` receives the units written. False when the
// escape did not fit whole.
template <class Unit>
bool btk_escape_chunk_copy(Unit* out, int32_t room, int32_t* written, const Unit* esc, int32_t n) {
    if (n <= room) {
        for (int32_t i = 0; i < n; ++i)
            out[i] = esc[i];
        *written = n;
        return true;
    }
    if (room >= 4) {
        for (int32_t i = 0; i < room - 1; ++i)
            out[i] = esc[i];
        out[room - 1] = Unit(0x02);
        *written = room;
    } else {
        *written = 0;
    }
    return false;
}
