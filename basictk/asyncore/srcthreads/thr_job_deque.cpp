#include "basictk/asyncore/srcthreads/thr_job_deque.h"

#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <cstdlib>
#include <new>

namespace {

constexpr size_t kRegionBytes = 64 * 1024;
// Page header words: the next (newer) page, the previous (older) page, the region reserved before
// the page's own region. Job slots follow, used from the page's last word down.
constexpr size_t kNextWord = 0;
constexpr size_t kPrevWord = 1;
constexpr size_t kRegionWord = 2;
constexpr size_t kLowestSlot = 3;

struct Geometry {
    size_t pageBytes;
    size_t pageWords;
    uintptr_t pageMask;
    int32_t pagesPerRegion;
};

const Geometry& geometry() {
    static const Geometry made = [] {
        size_t bytes = static_cast<size_t>(btk_page_size());
        if (bytes < 256 || bytes > kRegionBytes || (bytes & (bytes - 1)) != 0) {
            bytes = 4096;
        }
        return Geometry{bytes, bytes / sizeof(void*), ~static_cast<uintptr_t>(bytes - 1),
                        static_cast<int32_t>(kRegionBytes / bytes)};
    }();
    return made;
}

char* reserve_region(char* before) {
    const Geometry& g = geometry();
    auto* region = static_cast<char*>(std::aligned_alloc(kRegionBytes, kRegionBytes));
    if (region == nullptr) {
        return nullptr;
    }
    for (int32_t i = 0; i < g.pagesPerRegion; ++i) {
        auto* page = reinterpret_cast<std::atomic<void*>*>(region + static_cast<size_t>(i) * g.pageBytes);
        for (size_t w = 0; w < kLowestSlot; ++w) {
            new (&page[w]) std::atomic<void*>(nullptr);
        }
        page[kRegionWord].store(before, std::memory_order_relaxed);
        for (size_t w = kLowestSlot; w < g.pageWords; ++w) {
            new (&page[w]) std::atomic<void*>(nullptr);
        }
    }
    return region;
}

} // namespace

btkThrJobDeque* btkThrJobDeque::New() {
    void* allocation = std::malloc(sizeof(btkThrJobDeque) + 63);
    if (allocation == nullptr) {
        return nullptr;
    }
    const uintptr_t at = (reinterpret_cast<uintptr_t>(allocation) + 63) & ~static_cast<uintptr_t>(63);
    auto* deque = new (reinterpret_cast<void*>(at)) btkThrJobDeque;
    deque->allocation_ = allocation;
    deque->region_ = reserve_region(nullptr);
    if (deque->region_ == nullptr) {
        std::free(allocation);
        return nullptr;
    }
    auto* first = reinterpret_cast<Word*>(deque->region_);
    deque->cursor_ = first;
    deque->oldest_ = first;
    Word* start = first + geometry().pageWords - 1;
    deque->head_.store(start, std::memory_order_relaxed);
    deque->tail_.store(start, std::memory_order_relaxed);
    return deque;
}

void btkThrJobDeque::Delete(btkThrJobDeque* deque) {
    if (deque == nullptr) {
        return;
    }
    // Every region's first page names the region reserved before it.
    char* region = deque->region_;
    while (region != nullptr) {
        char* before = static_cast<char*>(reinterpret_cast<Word*>(region)[kRegionWord].load());
        std::free(region);
        region = before;
    }
    void* allocation = deque->allocation_;
    deque->~btkThrJobDeque();
    std::free(allocation);
}

btkThrJobDeque::Word* btkThrJobDeque::PageOf(const Word* position) const {
    return reinterpret_cast<Word*>(reinterpret_cast<uintptr_t>(position) & geometry().pageMask);
}

btkThrJobDeque::Word* btkThrJobDeque::CutPage() {
    const Geometry& g = geometry();
    ++pages_;
    if (pages_ % g.pagesPerRegion == 0) {
        char* region = reserve_region(region_);
        if (region == nullptr) {
            --pages_;
            return nullptr;
        }
        regionBefore_ = region_;
        region_ = region;
        cursor_ = reinterpret_cast<Word*>(region);
    } else {
        cursor_ = reinterpret_cast<Word*>(reinterpret_cast<char*>(cursor_) + g.pageBytes);
    }
    return cursor_;
}

btkThrJobDeque::Word* btkThrJobDeque::NextPage() {
    Word* current = PageOf(tail_.load(std::memory_order_relaxed));
    if (auto* linked = static_cast<Word*>(current[kNextWord].load(std::memory_order_relaxed))) {
        return linked;
    }
    Word* page = nullptr;
    Word* head_page = PageOf(head_.load(std::memory_order_acquire));
    auto* after_oldest = static_cast<Word*>(oldest_[kNextWord].load(std::memory_order_relaxed));
    if (oldest_ != current && after_oldest != nullptr && head_page != oldest_ && head_page != after_oldest) {
        // Thieves are past it: the oldest page leaves the chain's start and is used again.
        page = oldest_;
        after_oldest[kPrevWord].store(nullptr, std::memory_order_relaxed);
        oldest_ = after_oldest;
    } else {
        page = CutPage();
        if (page == nullptr) {
            return nullptr;
        }
    }
    page[kPrevWord].store(current, std::memory_order_relaxed);
    page[kNextWord].store(nullptr, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    current[kNextWord].store(page, std::memory_order_release);
    return page;
}

int32_t btkThrJobDeque::DequePush(btkThrJob* job) {
    Word* tail = tail_.load(std::memory_order_relaxed);
    tail->store(job, std::memory_order_relaxed);
    if (tail != PageOf(tail) + kLowestSlot) {
        tail_.store(tail - 1, std::memory_order_release);
        return 0;
    }
    Word* page = NextPage();
    if (page == nullptr) {
        return 112;
    }
    tail_.store(page + geometry().pageWords - 1, std::memory_order_release);
    return 0;
}

btkThrJob* btkThrJobDeque::Pop() {
    Word* tail = tail_.load(std::memory_order_relaxed);
    Word* page = PageOf(tail);
    Word* slot = nullptr;
    if (tail == page + geometry().pageWords - 1) {
        auto* previous = static_cast<Word*>(page[kPrevWord].load(std::memory_order_relaxed));
        if (previous == nullptr) {
            return nullptr;
        }
        slot = previous + kLowestSlot;
    } else {
        slot = tail + 1;
    }
    tail_.store(slot, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    Word* head = head_.load(std::memory_order_relaxed);
    if (head == tail) {
        tail_.store(tail, std::memory_order_relaxed);
        return nullptr;
    }
    auto* job = static_cast<btkThrJob*>(slot->load(std::memory_order_relaxed));
    if (head == slot) {
        // The last job: thieves may race for it.
        const bool won = head_.compare_exchange_strong(head, tail, std::memory_order_seq_cst,
                                                       std::memory_order_relaxed);
        tail_.store(tail, std::memory_order_relaxed);
        return won ? job : nullptr;
    }
    return job;
}

btkThrJob* btkThrJobDeque::Steal() {
    Word* head = head_.load(std::memory_order_acquire);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    Word* tail = tail_.load(std::memory_order_acquire);
    Word* page = PageOf(head);
    if (head == tail) {
        return nullptr;
    }
    // An owner's pop moves the tail one place back before it looks at the head: on an empty deque
    // the tail then stands just behind the head for a moment.
    if (head == page + geometry().pageWords - 1) {
        auto* older = static_cast<Word*>(page[kPrevWord].load(std::memory_order_acquire));
        if (older != nullptr && tail == older + kLowestSlot) {
            return nullptr;
        }
    } else if (tail == head + 1) {
        return nullptr;
    }
    auto* job = static_cast<btkThrJob*>(head->load(std::memory_order_relaxed));
    Word* next = nullptr;
    if (head == page + kLowestSlot) {
        auto* newer = static_cast<Word*>(page[kNextWord].load(std::memory_order_acquire));
        if (newer == nullptr) {
            return nullptr;
        }
        next = newer + geometry().pageWords - 1;
    } else {
        next = head - 1;
    }
    if (!head_.compare_exchange_strong(head, next, std::memory_order_seq_cst, std::memory_order_relaxed)) {
        return nullptr;
    }
    return job;
}
