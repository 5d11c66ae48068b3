// Memory usage reports: plain blocks by size, growable arrays by element size and clumps, as a
// snapshot or as the increment since the previous report. The statistics come from a block walk that
// only a kind-0 memory manager offers: such a manager installs its walk (memstat_set_block_walk).
// Without one, as with the managers of this runtime (memmgr_kind answers 2), every report answers 2
// and prints nothing, and the gathering leaves its record alone.
#pragma once

#include <cstdint>

struct pfa;

extern "C" {

// 9229 words: totals and three class tables of 1024 entries each.
struct memstat_record {
    int32_t words[9229];
};

// One block of the walk. Kinds: 0 plain block, 1 growable array, 2 clump; any other is a block the
// walk cannot classify. Sizes are bytes; an array's capacity and count are elements.
enum : int32_t { MEMSTAT_PLAIN = 0, MEMSTAT_ARRAY = 1, MEMSTAT_CLUMP = 2 };
struct memstat_block {
    int32_t kind;
    int32_t size;            // a plain block's size
    int32_t overhead;        // the manager's overhead of the block
    int32_t element_size;    // an array's element size
    int32_t capacity;        // an array's room, in elements
    int32_t count;           // an array's elements
    int32_t header_overhead; // an array's header
};

// The walk of a kind-0 manager: next gives the blocks one by one (1 while there is one, 0 at the
// end); clumps fills the clump words of the record (6154 to 9228: class count, useful bytes,
// overhead, sizes, objects, bytes) from the manager's clump statistics, or is null.
struct memstat_walk {
    int (*next)(void* context, memstat_block* block);
    void (*clumps)(void* context, memstat_record* record);
    void* context;
};
// Installs the walk (null takes it away); the increment report starts afresh.
void memstat_set_block_walk(const memstat_walk* walk);

// Fills the record from the block walk; 0, or 1 when the walk meets a block it cannot classify.
int32_t memstat_gather_sorted(memstat_record* record);
// NULL stream: the standard output stream.
int32_t memstat_report(pfa* stream);
// Gives the index of the record it filled.
int32_t memstat_increment_report(pfa* stream);
int32_t memstat_report_kept(pfa* stream);
// Prints a record in the report's form.
void memstat_print(pfa* stream, const memstat_record* record);
int memstat_key_listed(const char* key);
int memstat_key_listed_2(const char* key);
}
