// Storage for the graph's record blocks. A graph's first blocks take exactly their own size, as a
// small graph should; once its blocks pass 2 MiB, the next are cut from 2 MiB regions
// that the system is asked to back with large pages, so that a walk over 100,000 records needs a few
// address translations instead of one for every 4 KiB. The blocks are never given back one by one:
// all of them go when the graph goes.
#pragma once

#include <cstddef>

constexpr size_t kGraphPagesSmallLimit = size_t{1} << 21;
constexpr size_t kGraphPagesRegion = size_t{1} << 21;

struct uiGraphPages {
    struct Region {
        Region* next;
        char* base; // where the region's memory starts
        bool large;
    };
    Region* regions = nullptr;
    char* base = nullptr; // the newest large region
    char* at = nullptr;   // its next free byte
    char* end = nullptr;
    size_t taken = 0; // bytes of every region, headers included
};

// `bytes` (rounded up to whole cache lines), starting on a 128-byte pair of lines; null when memory
// runs out.
void* graph_pages_take(uiGraphPages*, size_t bytes);
// Frees every region.
void graph_pages_release(uiGraphPages*);
