// The job scheduler's work-stealing deque: its owner pushes and pops at the tail (newest first), other
// threads steal at the head (oldest first). Job pointers live in pages of the system page size, cut
// 16 at a time (64 KiB) from regions that are freed together with the deque.
#pragma once

#include <atomic>
#include <cstdint>

class btkThrJob;

class btkThrJobDeque {
public:
    // Null when the first region cannot be had.
    static btkThrJobDeque* New();
    static void Delete(btkThrJobDeque* deque);
    btkThrJobDeque(const btkThrJobDeque&) = delete;
    btkThrJobDeque& operator=(const btkThrJobDeque&) = delete;

    // 0, or 112 when no page can be had (the job is then not in the deque).
    int32_t DequePush(btkThrJob* job);
    // The owner's end: the newest job, or null.
    btkThrJob* Pop();
    // Any thread: the oldest job, or null when empty or when another thread won the race.
    btkThrJob* Steal();
    // Pages cut so far beyond the first.
    int32_t PageCount() const { return pages_; }

private:
    using Word = std::atomic<void*>;
    btkThrJobDeque() = default;
    ~btkThrJobDeque() = default;
    Word* PageOf(const Word* position) const;
    Word* NextPage();
    Word* CutPage();

    void* allocation_ = nullptr;
    // Head and tail on lines of their own: thieves write the one, the owner the other.
    alignas(64) std::atomic<Word*> head_{nullptr};
    alignas(64) std::atomic<Word*> tail_{nullptr};
    Word* cursor_ = nullptr;
    char* region_ = nullptr;
    char* regionBefore_ = nullptr;
    Word* oldest_ = nullptr;
    int32_t pages_ = 0;
};
