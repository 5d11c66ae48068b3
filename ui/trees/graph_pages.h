// Storage for the graph's record blocks, one set of pages for each kind of record the graph keeps
// apart. A set's first blocks take exactly their own size, as a small graph should; once its blocks
// pass 2 MiB, the next are cut from 2 MiB regions that the system is asked to back with large pages,
// so that a walk over 100,000 records needs a few address translations instead of one for every 4 KiB.
// The blocks are never given back one by one: all of them go when the graph goes.
//
// The 2 MiB regions a released graph gives back are kept, for the whole process, for the next graph to take:
// at most kGraphPagesKeptLimit of them (64 MiB; a Tree of 100,000 items leaves 18), the rest go
// back to the system at once. Nothing else is kept: a set's first 2 MiB of exact blocks and arrays larger
// than a region go back to the C library as before. A kept region's pages stay backed, so a Tree built after
// one is destroyed writes into memory the system need not fault in and zero again. While kept they still
// count as the process's memory, but are marked free: a system running short takes them back first, without
// writing them anywhere. The cache is shared by every thread; graph_pages_drop_kept empties it.
#pragma once

#include <cstddef>

constexpr size_t kGraphPagesSmallLimit = size_t{1} << 21;
constexpr size_t kGraphPagesRegion = size_t{1} << 21;
constexpr int kGraphPagesKeptLimit = 32;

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
// runs out. The memory holds whatever it held before: the caller initialises it.
void* graph_pages_take(uiGraphPages*, size_t bytes);
// As graph_pages_take for `front_bytes`, with `back_bytes` more in the same region set at *back: in a
// large region from its far end, so that what is taken from the front lies densely, and the two
// parts stay within one region of each other. Null (and *back null) when memory runs out.
void* graph_pages_take_pair(uiGraphPages*, size_t front_bytes, size_t back_bytes, void** back);
// Frees every region; the large ones are kept for the next graph while there is room.
void graph_pages_release(uiGraphPages*);

// A whole region of its own, from the kept ones when there are any, for one array of up to
// kGraphPagesRegion bytes that is given back alone (graph_pages_give_region); null when memory runs out.
void* graph_pages_take_region();
void graph_pages_give_region(void* region);

// The regions kept now, and a release of all of them to the system.
int graph_pages_kept_count();
void graph_pages_drop_kept();
