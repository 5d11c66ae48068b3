// Memory usage reports: plain blocks by size, growable arrays by element size and clumps, as a
// snapshot or as the increment since the previous report. The statistics come from a block walk that
// only a kind-0 memory manager offers; with the managers of this runtime (kind 2) every report answers 2
// and prints nothing.
#pragma once

#include <cstdint>

struct pfa;

extern "C" {

// 9229 words: totals and three class tables of 1024 entries each.
struct memstat_record {
    int32_t words[9229];
};

// Fills the record from the block walk; 0, or 1 when the walk meets a block it cannot classify.
int32_t memstat_gather_sorted(memstat_record* record);
// NULL stream: the standard output stream.
int32_t memstat_report(pfa* stream);
// Gives the index of the record it filled.
int32_t memstat_increment_report(pfa* stream);
int32_t memstat_report_kept(pfa* stream);
int memstat_key_listed(const char* key);
int memstat_key_listed_2(const char* key);
}
