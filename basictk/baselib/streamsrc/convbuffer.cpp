/*
 * Collects output of unknown length in chunks that double in size, 512 bytes inline and then 1024,
 * 2048 and so on from the heap, and joins them into one allocated string. A writer fills from
 * Start() to End() and calls NextChunk() when the chunk is full; TakeString() relies on each
 * earlier chunk being full and rewinds to the inline one. Earlier chunks stay allocated for the
 * next string until Reset().
 */
#include "basictk/baselib/streamsrc/convbuffer.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <cstdlib>
#include <cstring>

void btkConvBuffer::Init() {
    slots_[0] = inline_;
    for (int k = 1; k < kSlots; ++k)
        slots_[k] = nullptr;
    current_ = 0;
    lastAllocated_ = 0;
    capacity_ = kFirstCapacity;
}

char* btkConvBuffer::NextChunk() {
    if (current_ + 1 >= kSlots)
        return nullptr;
    int next = current_ + 1;
    int32_t cap = capacity_ * 2;
    if (slots_[next] == nullptr) {
        auto* chunk = static_cast<char*>(btk_malloc(static_cast<size_t>(cap)));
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

char* btkConvBuffer::TakeString(int32_t* length, const char* pos, const char* end, bool* failed,
                                int32_t leading) {
    (void)end;
    if (length)
        *length = 0;
    char* cur = slots_[current_];
    if (pos == nullptr || pos < cur || pos > cur + capacity_) {
        if (failed)
            *failed = true;
        return btk_empty_string_alloc();
    }
    // The full chunks below slot k hold 512 * (2^k - 1) bytes: with current_ at 2 that is 512 +
    // 1024 = 1536, so a tail of 10 gives a total of 1546.
    int64_t before = int64_t(kFirstCapacity) * ((int64_t(1) << current_) - 1);
    int64_t tail = pos - cur;
    int64_t total = before + tail;
    char* result = nullptr;
    if (leading == 0 && current_ > 0 && tail < kFirstCapacity) {
        // Small tail in an allocated chunk: grow that chunk and move the tail up.
        result = static_cast<char*>(btk_realloc(cur, size_t(total + 1)));
        if (result != nullptr) {
            // The tail has to move up before the earlier chunks are copied to the front, over its
            // old place.
            std::memmove(result + before, result, size_t(tail));
            slots_[current_] = nullptr;
        }
    } else {
        result = static_cast<char*>(btk_malloc(size_t(leading + total + 1)));
        if (result != nullptr) {
            std::memcpy(result + leading + before, cur, size_t(tail));
            if (current_ > 0) {
                freemem(cur);
                slots_[current_] = nullptr;
            }
        }
    }
    if (result != nullptr && slots_[current_] == nullptr && lastAllocated_ == current_)
        lastAllocated_ = current_ - 1;
    // A failed allocation discards the collected text but keeps the chunks, so the buffer can be
    // used again.
    if (result == nullptr) {
        if (failed)
            *failed = true;
        current_ = 0;
        capacity_ = kFirstCapacity;
        return btk_empty_string_alloc();
    }
    char* out = result + leading;
    int64_t at = 0;
    for (int k = 0; k < current_; ++k) {
        int64_t n = int64_t(kFirstCapacity) << k;
        std::memcpy(out + at, slots_[k], size_t(n));
        at += n;
    }
    out[total] = 0;
    if (length)
        *length = static_cast<int32_t>(total);
    current_ = 0;
    capacity_ = kFirstCapacity;
    return result;
}

void btkConvBuffer::Reset() {
    // Slot 0 points at the inline array and must not be freed.
    for (int k = 1; k < kSlots; ++k) {
        freemem(slots_[k]);
        slots_[k] = nullptr;
    }
    current_ = 0;
    lastAllocated_ = 0;
    capacity_ = kFirstCapacity;
}

char* btk_empty_string_alloc() {
    auto* s = static_cast<char*>(btk_malloc(1));
    if (s != nullptr)
        *s = 0;
    return s;
}
