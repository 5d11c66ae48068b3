// Storage for the graph's record blocks: exact allocations while the graph is small, then 2 MiB
// regions aligned to 2 MiB, which the system may back with one large page each.
#include "ui/trees/graph_pages.h"

#include "basictk/rtlcore/srcwrappers/sys_calls.h"

#include <cstdlib>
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

} // namespace

void* graph_pages_take(uiGraphPages* p, size_t bytes) {
    using Region = uiGraphPages::Region;
    bytes = round_up(bytes == 0 ? 1 : bytes, kLine);
    if (p->at != nullptr) {
        char* at = p->base + round_up(size_t(p->at - p->base), kPair);
        if (at <= p->end && size_t(p->end - at) >= bytes) {
            p->at = at + bytes;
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
        return memory;
    }
    void* memory = std::aligned_alloc(kGraphPagesRegion, kGraphPagesRegion);
    if (memory == nullptr) {
        return nullptr;
    }
    // Before the region is first written, so that its pages are taken large from the start.
    btk_advise_large_pages(memory, kGraphPagesRegion);
    p->base = static_cast<char*>(memory);
    p->regions = new (memory) Region{p->regions, p->base, true};
    p->taken += kGraphPagesRegion;
    p->at = p->base + kPair + bytes;
    p->end = p->base + kGraphPagesRegion;
    return p->base + kPair;
}

void graph_pages_release(uiGraphPages* p) {
    for (uiGraphPages::Region* r = p->regions; r != nullptr;) {
        uiGraphPages::Region* next = r->next;
        if (r->large) {
            std::free(r->base);
        } else {
            ::operator delete(r->base, std::align_val_t(kPair));
        }
        r = next;
    }
    *p = uiGraphPages{};
}
