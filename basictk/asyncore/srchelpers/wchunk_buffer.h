// Output buffer for wide text that grows in doubling chunks without moving what was written, and the
// allocation of an empty wide string. Inline, so that the text layer below the framework can use it.
#pragma once

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <cstdint>
#include <cstring>

class btkWChunkBuffer {
public:
    static constexpr int32_t kFirstCapacity = 512;
    static constexpr int kSlots = 16;

    btkWChunkBuffer() { Init(); }
    ~btkWChunkBuffer() { Reset(); }
    btkWChunkBuffer(const btkWChunkBuffer&) = delete;
    btkWChunkBuffer& operator=(const btkWChunkBuffer&) = delete;

    void Init() {
        slots_[0] = inline_;
        for (int k = 1; k < kSlots; ++k)
            slots_[k] = nullptr;
        current_ = 0;
        lastAllocated_ = 0;
        capacity_ = kFirstCapacity;
    }

    char16_t* Start() const { return slots_[current_]; }
    char16_t* End() const { return slots_[current_] + capacity_; }
    int32_t Capacity() const { return capacity_; }
    // True when the current chunk is the last one the buffer can hold: NextChunk will refuse.
    bool AtLastChunk() const { return current_ == kSlots - 1; }

    // The start of the next chunk, or null when allocation fails or all 16 chunks are used.
    char16_t* NextChunk() {
        if (current_ + 1 >= kSlots)
            return nullptr;
        int next = current_ + 1;
        int32_t cap = capacity_ * 2;
        if (slots_[next] == nullptr) {
            auto* chunk = static_cast<char16_t*>(btk_malloc(sizeof(char16_t) * static_cast<size_t>(cap)));
            if (chunk == nullptr)
                return nullptr;
            slots_[next] = chunk;
            if (next > lastAllocated_)
                lastAllocated_ = next;
        }
        current_ = next;
        capacity_ = cap;
        return slots_[next];
    }

    // Joins the full chunks before the current one and [start, end) of the current one into one
    // allocation with `leading` unused units in front and a terminating 0. The result is freed with
    // freemem(). On failure `failed` is set and an allocated empty string is returned.
    char16_t* Detach(int32_t* length, const char16_t* start, const char16_t* end, bool* failed,
                     int32_t leading) {
        if (length)
            *length = 0;
        if (start == nullptr) {
            if (failed)
                *failed = true;
            return btkWChunkBuffer::EmptyString();
        }
        int64_t before = int64_t(kFirstCapacity) * ((int64_t(1) << current_) - 1);
        int64_t tail = end - start;
        int64_t total = before + tail;
        char16_t* cur = slots_[current_];
        // The chunk resized into the result, or -1 for a new allocation. Reusing the first allocated
        // chunk saves copying it when later chunks from an earlier use are still held.
        int resized = -1;
        if (leading == 0 && current_ > 0 && tail < kFirstCapacity)
            resized = current_;
        else if (leading == 0 && current_ != lastAllocated_ && slots_[1] != nullptr)
            resized = 1;
        char16_t* result = nullptr;
        if (resized == current_) {
            int64_t offset = start - cur;
            result = static_cast<char16_t*>(btk_realloc(cur, sizeof(char16_t) * size_t(total + 1)));
            if (result != nullptr)
                std::memmove(result + before, result + offset, sizeof(char16_t) * size_t(tail));
        } else if (resized == 1) {
            result = static_cast<char16_t*>(btk_realloc(slots_[1], sizeof(char16_t) * size_t(total + 1)));
            if (result != nullptr) {
                if (current_ > 1) // its characters follow the inline chunk's
                    std::memmove(result + kFirstCapacity, result,
                                 sizeof(char16_t) * size_t(2 * kFirstCapacity));
                std::memcpy(result + before, start, sizeof(char16_t) * size_t(tail));
            }
        } else {
            result = static_cast<char16_t*>(btk_malloc(sizeof(char16_t) * size_t(leading + total + 1)));
            if (result != nullptr) {
                std::memcpy(result + leading + before, start, sizeof(char16_t) * size_t(tail));
                if (current_ > 0) {
                    freemem(cur);
                    EmptySlot(current_);
                }
            }
        }
        if (result == nullptr) {
            if (failed)
                *failed = true;
            current_ = 0;
            capacity_ = kFirstCapacity;
            return btkWChunkBuffer::EmptyString();
        }
        if (resized >= 0)
            EmptySlot(resized);
        char16_t* out = result + leading;
        int64_t pos = 0;
        for (int k = 0; k < current_; ++k) {
            int64_t n = int64_t(kFirstCapacity) << k;
            if (k != resized) // a resized first chunk holds its characters in place already
                std::memcpy(out + pos, slots_[k], sizeof(char16_t) * size_t(n));
            pos += n;
        }
        out[total] = 0;
        if (length)
            *length = static_cast<int32_t>(total);
        current_ = 0;
        capacity_ = kFirstCapacity;
        return result;
    }

    void Reset() {
        for (int k = 1; k < kSlots; ++k) {
            freemem(slots_[k]);
            slots_[k] = nullptr;
        }
        current_ = 0;
        lastAllocated_ = 0;
        capacity_ = kFirstCapacity;
    }

    static char16_t* EmptyString() {
        auto* s = static_cast<char16_t*>(btk_malloc(sizeof(char16_t)));
        if (s != nullptr)
            *s = 0;
        return s;
    }

private:
    void EmptySlot(int k) {
        slots_[k] = nullptr;
        while (lastAllocated_ > 0 && slots_[lastAllocated_] == nullptr)
            --lastAllocated_;
    }

    char16_t inline_[kFirstCapacity];
    char16_t* slots_[kSlots];
    int current_;
    int lastAllocated_;
    int32_t capacity_;
};

// A newly allocated wide string holding only the terminator (freed with freemem()), null when out of memory.
inline char16_t* btk_alloc_empty_wstring() {
    return btkWChunkBuffer::EmptyString();
}
