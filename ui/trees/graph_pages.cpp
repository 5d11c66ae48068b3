// Storage for the graph's record blocks: exact allocations while the graph is small, then 2 MiB
// regions aligned to 2 MiB, which the system may back with one large page each, kept across graphs.
#include "ui/trees/graph_pages.h"

#include "basictk/rtlcore/srcwrappers/sys_calls.h"

#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr size_t kLine = 64;
// Takes start on a pair of lines, which the memory system fetches together: a 128-byte node record
// then lies in one pair, and a walk reading both its lines waits for memory once.
constexpr size_t kPair = 128;

size_t round_up(size_t n, size_t to) {
    return (n + to - 1) / to * to;
}

// Each region's header takes one cache line: after the records of a small region, at the start of a
// large one, whose first take then begins on the next pair.
constexpr size_t kHead = 64;
static_assert(sizeof(uiGraphPages::Region) <= kHead);

// The regions released graphs left, the one given back last on top: the next graph takes it first.
struct Kept {
    std::mutex lock;
    void* regions[kGraphPagesKeptLimit] = {};
    int count = 0;
};

Kept& kept() {
    // Never destroyed: a graph may go after the program's static objects have.
    static Kept* k = new Kept;
    return *k;
}

void* new_region() {
    {
        Kept& k = kept();
        std::lock_guard<std::mutex> held(k.lock);
        if (k.count > 0) {
            return k.regions[--k.count];
        }
    }
    void* memory = std::aligned_alloc(kGraphPagesRegion, kGraphPagesRegion);
    if (memory != nullptr) {
        // Before the region is first written, so that its pages are taken large from the start.
        btk_advise_large_pages(memory, kGraphPagesRegion);
    }
    return memory;
}

void keep_region(void* region) {
    {
        Kept& k = kept();
        std::lock_guard<std::mutex> held(k.lock);
        if (k.count < kGraphPagesKeptLimit) {
            k.regions[k.count++] = region;
            region = nullptr;
        }
    }
    if (region == nullptr) {
        // Outside the lock: the system call need not hold up another thread's take.
        return;
    }
    std::free(region);
}

} // namespace

namespace {

// A take of `front_bytes` with `back_bytes` more at *back: one exact allocation while the pages are
// small, else the front from the region's free start and the back from its free end.
char* Take(uiGraphPages* p, size_t front_bytes, size_t back_bytes, char** back) {
    using Region = uiGraphPages::Region;
    front_bytes = round_up(front_bytes == 0 ? 1 : front_bytes, kLine);
    back_bytes = round_up(back_bytes, kLine);
    const size_t bytes = front_bytes + back_bytes;
    *back = nullptr;
    if (p->at != nullptr) {
        char* at = p->base + round_up(size_t(p->at - p->base), kPair);
        if (at <= p->end && size_t(p->end - at) >= bytes) {
            p->at = at + front_bytes;
            p->end -= back_bytes;
            *back = p->end;
            return at;
        }
    }
    if (p->taken < kGraphPagesSmallLimit || kPair + bytes > kGraphPagesRegion) {
        auto* memory = static_cast<char*>(::operator new(bytes + kHead, std::align_val_t(kPair), std::nothrow));
        if (memory == nullptr) {
            return nullptr;
        }
        p->regions = new (memory + bytes) Region{p->regions, memory, false};
        p->taken += kHead + bytes;
        *back = memory + front_bytes;
        return memory;
    }
    void* memory = new_region();
    if (memory == nullptr) {
        return nullptr;
    }
    p->base = static_cast<char*>(memory);
    p->regions = new (memory) Region{p->regions, p->base, true};
    p->taken += kGraphPagesRegion;
    p->at = p->base + kPair + front_bytes;
    p->end = p->base + kGraphPagesRegion - back_bytes;
    *back = p->end;
    return p->base + kPair;
}

} // namespace

void* graph_pages_take(uiGraphPages* p, size_t bytes) {
    char* back = nullptr;
    return Take(p, bytes, 0, &back);
}

void* graph_pages_take_pair(uiGraphPages* p, size_t front_bytes, size_t back_bytes, void** back) {
    char* at = nullptr;
    char* front = Take(p, front_bytes, back_bytes, &at);
    *back = at;
    return front;
}

void graph_pages_release(uiGraphPages* p) {
    // Oldest first, so that the newest large region, whose records a graph's teardown (in the order
    // the nodes came) wrote last and the cache most likely still holds, is the next one taken.
    uiGraphPages::Region* oldest_first = nullptr;
    for (uiGraphPages::Region* r = p->regions; r != nullptr;) {
        uiGraphPages::Region* next = r->next;
        r->next = oldest_first;
        oldest_first = r;
        r = next;
    }
    for (uiGraphPages::Region* r = oldest_first; r != nullptr;) {
        uiGraphPages::Region* next = r->next;
        if (r->large) {
            graph_pages_give_region(r->base);
        } else {
            ::operator delete(r->base, std::align_val_t(kPair));
        }
        r = next;
    }
    *p = uiGraphPages{};
}

void* graph_pages_take_region() {
    return new_region();
}

void graph_pages_give_region(void* region) {
    if (region == nullptr) {
        return;
    }
    // What the region holds is not needed again: the system may take its pages back under pressure
    // instead of writing them out, and a region it took reads as zeros, which the next taker writes over.
    btk_advise_pages_unneeded(region, kGraphPagesRegion);
    keep_region(region);
}

int graph_pages_kept_count() {
    Kept& k = kept();
    std::lock_guard<std::mutex> held(k.lock);
    return k.count;
}

void graph_pages_drop_kept() {
    void* regions[kGraphPagesKeptLimit];
    int count = 0;
    {
        Kept& k = kept();
        std::lock_guard<std::mutex> held(k.lock);
        count = k.count;
        for (int i = 0; i < count; ++i) {
            regions[i] = k.regions[i];
        }
        k.count = 0;
    }
    for (int i = 0; i < count; ++i) {
        std::free(regions[i]);
    }
}
