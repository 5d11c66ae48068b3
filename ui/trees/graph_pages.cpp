// Storage for the graph's record blocks: exact allocations while the graph is small, then 2 MiB
// regions aligned to 2 MiB, which the system may back with one large page each.
#include "ui/trees/graph_pages.h"

#include "basictk/rtlcore/srcwrappers/sys_calls.h"

#include <cstdlib>
#include <new>

namespace {

constexpr size_t kLine = 64;

size_t round_up(size_t n, size_t to) {
    return (n + to - 1) / to * to;
}

// Each region starts with its header, one cache line, so that the records after it keep their lines.
constexpr size_t kHead = 64;
static_assert(sizeof(uiGraphPages::Region) <= kHead);

} // namespace

void* graph_pages_take(uiGraphPages* p, size_t bytes) {
    using Region = uiGraphPages::Region;
    bytes = round_up(bytes == 0 ? 1 : bytes, kLine);
    if (p->at != nullptr && size_t(p->end - p->at) >= bytes) {
        void* r = p->at;
        p->at += bytes;
        return r;
    }
    if (p->taken < kGraphPagesSmallLimit || kHead + bytes > kGraphPagesRegion) {
        void* memory = ::operator new(kHead + bytes, std::align_val_t(kLine), std::nothrow);
        if (memory == nullptr) {
            return nullptr;
        }
        p->regions = new (memory) Region{p->regions, false};
        p->taken += kHead + bytes;
        return static_cast<char*>(memory) + kHead;
    }
    void* memory = std::aligned_alloc(kGraphPagesRegion, kGraphPagesRegion);
    if (memory == nullptr) {
        return nullptr;
    }
    // Before the region is first written, so that its pages are taken large from the start.
    btk_advise_large_pages(memory, kGraphPagesRegion);
    p->regions = new (memory) Region{p->regions, true};
    p->taken += kGraphPagesRegion;
    p->at = static_cast<char*>(memory) + kHead + bytes;
    p->end = static_cast<char*>(memory) + kGraphPagesRegion;
    return static_cast<char*>(memory) + kHead;
}

void graph_pages_release(uiGraphPages* p) {
    for (uiGraphPages::Region* r = p->regions; r != nullptr;) {
        uiGraphPages::Region* next = r->next;
        if (r->large) {
            std::free(r);
        } else {
            ::operator delete(r, std::align_val_t(kLine));
        }
        r = next;
    }
    *p = uiGraphPages{};
}
