#include "plugin_runtime/memstat.h"

#include "basictk/rtlcore/srcwrappers/memory_debug.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The reports print from the block walk of a kind-0 manager; without one each report answers this at
// once (the managers of this runtime are of kind 2 and install none).
constexpr int32_t kNoWalk = 2;
constexpr int32_t kEntries = 1024;

// Where a class table lies in the record: its count word (classes + 1 when entry 0 is "other"), the
// first class entry, and the three columns.
struct Table {
    int32_t count_word;
    int32_t first; // 1 when entry 0 is the "other" class, 0 for the clump table
    int32_t sizes, counts, bytes;
};
constexpr Table kPlain{0, 1, 5, 1029, 2053};
constexpr Table kArrays{3077, 1, 3082, 4106, 5130};
constexpr Table kClumps{6154, 0, 6157, 7181, 8205};

enum : int32_t {
    kUseful = 1,
    kOverhead = 2,
    kArrayOverhead = 3,
    kClumpOverhead = 4,
    kArrayData = 3078,
    kArrayHeaders = 3079,
    kEmptyArrays = 3080,
    kArrayReserve = 3081,
    kClumpUseful = 6155,
    kClumpOverheadTotal = 6156,
};

constinit memstat_walk g_walk = {};
constinit int32_t g_last = -1;
memstat_record g_kept[2];

bool has_walk() {
    return g_walk.next != nullptr;
}

// The kind of manager the reports run on: one that installed its block walk is of kind 0, otherwise
// the runtime's own managers answer.
int32_t manager_kind() {
    return has_walk() ? 0 : memmgr_kind();
}

int32_t& at(memstat_record* r, int32_t word) {
    return r->words[word];
}

// The number of classes a table holds, entry 0 included when it is the "other" class.
int32_t entries(const memstat_record* r, const Table& t) {
    return std::clamp(r->words[t.count_word], t.first, kEntries);
}

// The class of a size: searched from entry 1, an empty entry takes it; a full table counts it in
// entry 0 ("other").
int32_t class_of(memstat_record* r, const Table& t, int32_t size) {
    for (int32_t i = 1; i < kEntries; ++i) {
        int32_t& s = at(r, t.sizes + i);
        // Emptiness first: an empty entry reads as size 0, and a size-0 block must still open a class.
        if (s == 0 && at(r, t.counts + i) == 0) {
            s = size;
            at(r, t.count_word) = i + 1;
            return i;
        }
        if (s == size) {
            return i;
        }
    }
    return 0;
}

// Largest size first; entry 0 of a table with an "other" class stays in place.
void sort_table(memstat_record* r, const Table& t) {
    struct Entry {
        int32_t size, count, bytes;
    };
    const int32_t n = entries(r, t);
    std::vector<Entry> list;
    for (int32_t i = t.first; i < n; ++i) {
        list.push_back({r->words[t.sizes + i], r->words[t.counts + i], r->words[t.bytes + i]});
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& a, const Entry& b) { return a.size > b.size; });
    for (size_t k = 0; k < list.size(); ++k) {
        const int32_t i = t.first + int32_t(k);
        at(r, t.sizes + i) = list[k].size;
        at(r, t.counts + i) = list[k].count;
        at(r, t.bytes + i) = list[k].bytes;
    }
}

pfa* out(pfa* stream) {
    return stream != nullptr ? stream : pfa_get_stdout();
}

// The difference of one table: sizes merged from both sorted tables, largest first.
void difference_table(const memstat_record& now, const memstat_record& old, memstat_record* d,
                      const Table& t) {
    int32_t n = t.first;
    auto put = [&](int32_t size, int32_t count, int32_t bytes) {
        if (n < kEntries) {
            at(d, t.sizes + n) = size;
            at(d, t.counts + n) = count;
            at(d, t.bytes + n) = bytes;
            ++n;
        }
    };
    if (t.first == 1) { // the "other" class is always differenced first
        at(d, t.counts) = now.words[t.counts] - old.words[t.counts];
        at(d, t.bytes) = now.words[t.bytes] - old.words[t.bytes];
    }
    int32_t i = t.first;
    int32_t j = t.first;
    const int32_t ni = entries(&now, t);
    const int32_t nj = entries(&old, t);
    while (i < ni || j < nj) {
        const int32_t a = i < ni ? now.words[t.sizes + i] : 0; // an exhausted table reads as size 0
        const int32_t b = j < nj ? old.words[t.sizes + j] : 0;
        if (i < ni && j < nj && a == b) {
            const int32_t bytes = now.words[t.bytes + i] - old.words[t.bytes + j];
            if (bytes != 0) {
                put(a, now.words[t.counts + i] - old.words[t.counts + j], bytes);
            }
            ++i;
            ++j;
        } else if (i < ni && (j >= nj || a > b)) {
            put(a, now.words[t.counts + i], now.words[t.bytes + i]);
            ++i;
        } else {
            put(b, -old.words[t.counts + j], -old.words[t.bytes + j]);
            ++j;
        }
    }
    at(d, t.count_word) = n;
}

void difference(const memstat_record& now, const memstat_record& old, memstat_record* d) {
    std::memset(d, 0, sizeof *d);
    for (int32_t w : {int32_t(kUseful), int32_t(kOverhead), int32_t(kArrayOverhead), int32_t(kClumpOverhead),
                      int32_t(kArrayData), int32_t(kArrayHeaders), int32_t(kEmptyArrays),
                      int32_t(kArrayReserve), int32_t(kClumpUseful), int32_t(kClumpOverheadTotal)}) {
        at(d, w) = now.words[w] - old.words[w];
    }
    difference_table(now, old, d, kPlain);
    difference_table(now, old, d, kArrays);
    difference_table(now, old, d, kClumps);
}

// The heading, a line (size, count, bytes) per class from the table's first class entry, and the
// sum of the counts printed.
int32_t print_classes(pfa* s, const memstat_record* r, const Table& t, const char* const heading[3]) {
    pfa_fprintf(s, "|%10s |%10s |%10s |\n", heading[0], heading[1], heading[2]);
    int32_t objects = 0;
    for (int32_t i = t.first; i < entries(r, t); ++i) {
        pfa_fprintf(s, "|%10d |%10d |%10d |\n", r->words[t.sizes + i], r->words[t.counts + i],
                    r->words[t.bytes + i]);
        objects += r->words[t.counts + i];
    }
    return objects;
}

void print_plain(pfa* s, const memstat_record* r) {
    static const char* const heading[3] = {"  SIZE    ", "   COUNT  ", "   BYTES  "};
    pfa_fprintf(s, "\n ** Getmem (!xarray & !clump) memory blocks **\n");
    const int32_t n = entries(r, kPlain);
    int32_t objects = print_classes(s, r, kPlain, heading);
    if (r->words[kPlain.bytes] != 0) {
        pfa_fprintf(s, "|%10s |%10d |%10d |\n", "  other   ", r->words[kPlain.counts],
                    r->words[kPlain.bytes]);
        objects += r->words[kPlain.counts];
    }
    pfa_fprintf(s, " %d objects of %d sizes tracked.\n", objects, n - 1);
    pfa_fprintf(s, " ** Subcategory total - %d bytes; Overhead - %d bytes. **\n", r->words[kUseful],
                r->words[kOverhead]);
    pfa_fprintf(s, " **   %d bytes of getmem overhead are caused by xarrays\n", r->words[kArrayOverhead]);
    pfa_fprintf(s, " **   %d bytes of getmem overhead are caused by clumps\n", r->words[kClumpOverhead]);
}

void print_arrays(pfa* s, const memstat_record* r) {
    pfa_fprintf(s, "\n ** Xarray memory usage\n");
    pfa_fprintf(s, "|%10s |%10s |%10s |%10s |\n", " OBJ_SIZE ", " N_ARRAYS ", "DATA_BYTES", " OBJinARR ");
    const int32_t n = entries(r, kArrays);
    int32_t arrays = 0;
    for (int32_t i = 1; i < n; ++i) {
        const int32_t size = r->words[kArrays.sizes + i];
        const int32_t count = r->words[kArrays.counts + i];
        const int32_t bytes = r->words[kArrays.bytes + i];
        const double per_array =
            size != 0 && count != 0 ? double(bytes) / (double(size) * double(count)) : 0.0;
        pfa_fprintf(s, "|%10d |%10d |%10d| %10g |\n", size, count, bytes, per_array);
        arrays += count;
    }
    pfa_fprintf(s, "|%10s |%10d |%10d %s |\n", "  other   ", r->words[kArrays.counts],
                r->words[kArrays.bytes], " ");
    arrays += r->words[kArrays.counts];
    pfa_fprintf(s, " %d xarrays of %d object sizes tracked.\n", arrays, n - 1);
    pfa_fprintf(s, " Total memory used by valid data in xarrays: %d bytes\n", r->words[kArrayData]);
    pfa_fprintf(s, " Additional memory reserved for xarray expansions: %d bytes\n", r->words[kArrayReserve]);
    pfa_fprintf(s, " %d expandable arrays are empty\n", r->words[kEmptyArrays]);
    pfa_fprintf(s, " Overhead imposed by xarrays - %d bytes\n", r->words[kArrayHeaders]);
}

void print_clumps(pfa* s, const memstat_record* r) {
    static const char* const heading[3] = {" OBJ_SIZE ", " N_OBJECT ", "DATA_BYTES"};
    pfa_fprintf(s, "\n ** Clump memory usage\n");
    const int32_t n = entries(r, kClumps);
    const int32_t objects = print_classes(s, r, kClumps, heading);
    pfa_fprintf(s, " %d objects in clumps of %d object sizes tracked.\n", objects, n);
    pfa_fprintf(s, " Total useful memory in clumps %d bytes\n", r->words[kClumpUseful]);
    pfa_fprintf(s, " Total clump overhead is %d bytes\n", r->words[kClumpOverheadTotal]);
    if (r->words[kClumpOverheadTotal] < 0) {
        pfa_fprintf(s, "%5s A negative value of clump overhead indicates overhead reduction\n", " ");
    }
}

void print_summary(pfa* s, const memstat_record* r) {
    const int32_t useful = r->words[kUseful] + r->words[kArrayData] + r->words[kClumpUseful];
    const int32_t overhead = r->words[kOverhead] + r->words[kArrayReserve] + r->words[kArrayHeaders] +
                             r->words[kClumpOverheadTotal];
    pfa_fprintf(s, "\n ** Memory usage summary: \n");
    pfa_fprintf(s, " %10s useful = %d + %d + %d = %d\n", "", r->words[kUseful], r->words[kArrayData],
                r->words[kClumpUseful], useful);
    pfa_fprintf(s, " %10s overhead = %d + %d + %d + %d = %d\n", "", r->words[kOverhead],
                r->words[kArrayReserve], r->words[kArrayHeaders], r->words[kClumpOverheadTotal], overhead);
    pfa_fprintf(s, " %10s total = %d + %d = %d\n", "", useful, overhead, useful + overhead);
    pfa_fprintf(s, "\n ********************************************** \n");
}

const char kReportLine[] = " *** MEMORY USAGE STATISTICS REPORT *** \n";

} // namespace

extern "C" void memstat_set_block_walk(const memstat_walk* walk) {
    g_walk = walk != nullptr ? *walk : memstat_walk{};
    g_last = -1;
}

extern "C" int32_t memstat_gather_sorted(memstat_record* record) {
    if (manager_kind() != 0) {
        return 0; // without a block walk there is nothing to gather; the record stays as it is
    }
    std::memset(record, 0, sizeof *record);
    memstat_block b{};
    while (g_walk.next(g_walk.context, &b) != 0) {
        at(record, kOverhead) += b.overhead;
        if (b.kind == MEMSTAT_PLAIN) {
            const int32_t c = class_of(record, kPlain, b.size);
            at(record, kPlain.counts + c) += 1;
            at(record, kPlain.bytes + c) += b.size;
            at(record, kUseful) += b.size;
        } else if (b.kind == MEMSTAT_ARRAY) {
            at(record, kArrayOverhead) += b.overhead;
            at(record, kArrayReserve) += (b.capacity - b.count) * b.element_size;
            at(record, kArrayHeaders) += b.header_overhead;
            if (b.count == 0) {
                at(record, kEmptyArrays) += 1;
            }
            const int32_t c = class_of(record, kArrays, b.element_size);
            at(record, kArrays.counts + c) += 1;
            at(record, kArrays.bytes + c) += b.element_size * b.count;
            at(record, kArrayData) += b.element_size * b.count;
        } else if (b.kind == MEMSTAT_CLUMP) {
            at(record, kClumpOverhead) += b.overhead;
        } else {
            pfa_fprintf(pfa_get_stdout(), " Memory corruption detected.\n");
            return 1;
        }
        b = memstat_block{};
    }
    if (g_walk.clumps != nullptr) {
        g_walk.clumps(g_walk.context, record);
    }
    sort_table(record, kPlain);
    sort_table(record, kArrays);
    sort_table(record, kClumps);
    return 0;
}

extern "C" void memstat_print(pfa* stream, const memstat_record* record) {
    pfa* s = out(stream);
    pfa_fprintf(s, "\n ************* Memory usage statistics ******** \n");
    print_plain(s, record);
    print_arrays(s, record);
    print_clumps(s, record);
    print_summary(s, record);
}

extern "C" int32_t memstat_report(pfa* stream) {
    if (manager_kind() != 0) {
        return kNoWalk;
    }
    auto record = std::make_unique<memstat_record>();
    if (const int32_t status = memstat_gather_sorted(record.get()); status != 0) {
        return status;
    }
    pfa_fprintf(out(stream), kReportLine);
    memstat_print(stream, record.get());
    return 0;
}

extern "C" int32_t memstat_increment_report(pfa* stream) {
    if (manager_kind() != 0) {
        return kNoWalk;
    }
    const int32_t index = g_last == 0 ? 1 : 0;
    if (const int32_t status = memstat_gather_sorted(&g_kept[index]); status != 0) {
        return status;
    }
    pfa_fprintf(out(stream), " *** MEMORY USAGE INCREMENT REPORT *** \n");
    if (g_last >= 0) {
        auto d = std::make_unique<memstat_record>();
        difference(g_kept[index], g_kept[g_last], d.get());
        memstat_print(stream, d.get());
    } else {
        memstat_print(stream, &g_kept[index]);
    }
    g_last = index;
    return index;
}

extern "C" int32_t memstat_report_kept(pfa* stream) {
    if (manager_kind() != 0) {
        return kNoWalk;
    }
    // Before the first increment report the kept record is an empty one.
    static const memstat_record empty{};
    pfa_fprintf(out(stream), kReportLine);
    memstat_print(stream, g_last >= 0 ? &g_kept[g_last] : &empty);
    return 0;
}

// The key lists are empty in this system.
extern "C" int memstat_key_listed(const char*) {
    return 0;
}

extern "C" int memstat_key_listed_2(const char*) {
    return 0;
}
