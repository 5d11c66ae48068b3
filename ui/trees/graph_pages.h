// Storage for the graph's record blocks. A graph's first blocks take exactly their own size, as a
// small graph should; once its blocks pass 2 MiB, the next are cut from 2 MiB regions
// that the system is asked to back with large pages, so that a walk over 100,000 records needs a few
// address translations instead of one for every 4 KiB. The blocks are never given back one by one:
// all of them go when the graph goes. Also the stages in which a release asks for records ahead.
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

struct uiGraphTop;
struct uiGraphNode;

// At 100,000 nodes a release waits on memory for every record it reaches unless each is asked for
// some releases before. What releasing a node reads, in stages from the farthest to the nearest:
// each stage reads only lines that an earlier stage asked for, so no stage waits.
enum uiGraphReleaseStage : int {
    kReleaseRecord = 0,  // the node's two lines
    kReleaseDetail = 1,  // its detail record and its first link
    kReleaseOwned = 2,   // its name, label, Tree record, bucket, the first link's far end and detail
    kReleaseBucket = 3,  // the head of its bucket's chain
    kReleaseChain = 4,   // the next one
};
// How many releases before its own each stage is asked for.
constexpr size_t kReleaseStageAhead[] = {15, 11, 7, 4, 2};
// Asks for what releasing `n` reads in that stage. `n` is any record of the graph's blocks, in use
// or free: records are never given back while the graph lives.
void graph_prefetch_release(const uiGraphTop*, const uiGraphNode* n, int stage);

