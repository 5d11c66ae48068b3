// Fuzz target: the binary structure walk over any item stream, into a
// structure with arrays, strings, an embedded and a pointed-to part (each may
// head a linked list of parts), rows of their own (a dual-dimension array of
// growable rows), and a field at an absolute address that a file may not reach.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "modelfile/codec/ugc_field_codec.h"
#include "modelfile/codec/ugc_struct_walk.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Part {
    int32_t id;
    double weight;
    char label[6];
    Part* next;
};

struct Sample {
    int32_t counts[5];
    float ratios[3];
    char name[8];
    char16_t title[4];
    int16_t small;
    uint8_t flag;
    Part part;
    Part* link;
    Part parts[2];
    void* grid[3];
};

int32_t guarded = 0;

constexpr uint32_t kFixed = 0x20;

extern const ugc_dd_entry kPart[4];
const ugc_dd_entry kPart[4] = {
    {"id",
     UGC_DD_INT,
     "3",
     0,
     {},
     nullptr,
     nullptr,
     nullptr,
     4,
     nullptr,
     0,
     nullptr,
     nullptr,
     offsetof(Part, id),
     nullptr,
     nullptr},
    {"weight",
     UGC_DD_DOUBLE,
     nullptr,
     0,
     {},
     nullptr,
     nullptr,
     nullptr,
     8,
     nullptr,
     0,
     nullptr,
     nullptr,
     offsetof(Part, weight),
     nullptr,
     nullptr},
    {"label",
     UGC_DD_STRING,
     "NULL",
     6,
     {},
     nullptr,
     nullptr,
     nullptr,
     1,
     nullptr,
     0,
     nullptr,
     nullptr,
     offsetof(Part, label),
     nullptr,
     nullptr},
    {"next",
     UGC_DD_STRUCT | UGC_DD_POINTER | UGC_DD_LIST_LINK,
     nullptr,
     0,
     {},
     nullptr,
     nullptr,
     nullptr,
     sizeof(Part),
     kPart,
     4,
     nullptr,
     nullptr,
     offsetof(Part, next),
     nullptr,
     nullptr},
};

const ugc_dd_entry kSample[] = {
    {"counts",
     kFixed | UGC_DD_INT,
     "1",
     5,
     {},
     nullptr,
     nullptr,
     nullptr,
     4,
     nullptr,
     0,
     nullptr,
     nullptr,
     offsetof(Sample, counts),
     nullptr,
     nullptr},
    {"ratios",
     kFixed | UGC_DD_FLOAT,
     nullptr,
     3,
     {},
     nullptr,
     nullptr,
     nullptr,
     4,
     nullptr,
     0,
     nullptr,
     nullptr,
     offsetof(Sample, ratios),
     nullptr,
     nullptr},
    {"name",
     UGC_DD_STRING,
     nullptr,
     8,
     {},
     nullptr,
     nullptr,
     nullptr,
     1,
     nullptr,
     0,
     nullptr,
     nullptr,
     offsetof(Sample, name),
     nullptr,
     nullptr},
    {"title",
     UGC_DD_WSTRING,
     nullptr,
     4,
     {},
     nullptr,
     nullptr,
     nullptr,
     2,
     nullptr,
     0,
     nullptr,
     nullptr,
     offsetof(Sample, title),
     nullptr,
     nullptr},
    {"small",
     UGC_DD_SHORT,
     nullptr,
     0,
     {},
     nullptr,
     nullptr,
     nullptr,
     2,
     nullptr,
     0,
     nullptr,
     nullptr,
     offsetof(Sample, small),
     nullptr,
     nullptr},
    {"flag",
     UGC_DD_UCHAR,
     nullptr,
     0,
     {},
     nullptr,
     nullptr,
     nullptr,
     1,
     nullptr,
     0,
     nullptr,
     nullptr,
     offsetof(Sample, flag),
     nullptr,
     nullptr},
    {"part",
     UGC_DD_STRUCT,
     nullptr,
     0,
     {},
     nullptr,
     nullptr,
     nullptr,
     sizeof(Part),
     kPart,
     4,
     nullptr,
     nullptr,
     offsetof(Sample, part),
     nullptr,
     nullptr},
    {"link",
     UGC_DD_STRUCT | UGC_DD_POINTER,
     nullptr,
     0,
     {},
     nullptr,
     nullptr,
     nullptr,
     sizeof(Part),
     kPart,
     4,
     nullptr,
     nullptr,
     offsetof(Sample, link),
     nullptr,
     nullptr},
    {"parts",
     kFixed | UGC_DD_STRUCT,
     nullptr,
     2,
     {},
     nullptr,
     nullptr,
     nullptr,
     sizeof(Part),
     kPart,
     4,
     nullptr,
     nullptr,
     offsetof(Sample, parts),
     nullptr,
     nullptr},
    {"grid",
     UGC_DD_DUAL | UGC_DD_INT,
     nullptr,
     3,
     {},
     nullptr,
     nullptr,
     nullptr,
     4,
     nullptr,
     0,
     nullptr,
     nullptr,
     offsetof(Sample, grid),
     nullptr,
     nullptr},
    {"guarded",
     UGC_DD_INT | UGC_DD_GLOBAL,
     nullptr,
     0,
     {},
     nullptr,
     nullptr,
     nullptr,
     4,
     nullptr,
     0,
     nullptr,
     &guarded,
     0,
     nullptr,
     nullptr},
};

const ugc_dd_entry kSampleEntry = {"Sample", UGC_DD_STRUCT,  nullptr, 0,  {},      nullptr, nullptr,
                                   nullptr,  sizeof(Sample), kSample, 11, nullptr, nullptr, 0,
                                   nullptr,  nullptr};

// Frees a list's elements after `part`.
void free_list(Part* part) {
    for (Part* next = part != nullptr ? part->next : nullptr; next != nullptr;) {
        Part* after = next->next;
        std::free(next);
        next = after;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The walk may only look at the input's own bytes.
    std::vector<uint8_t> input(data, data + size);
    Sample sample{};
    // Rows of two lengths around a missing one.
    sample.grid[0] = xar_alloc(2, 4, 4);
    sample.grid[2] = xar_alloc(3, 4, 4);
    (void)ugc22_read_struct_bytes(
        nullptr, &kSampleEntry, &sample, input.data(),
        int32_t(input.size())); // every outcome is an answer; only a crash is a finding
    free_list(sample.link);
    std::free(sample.link);
    free_list(&sample.part);
    for (Part& part : sample.parts) {
        free_list(&part);
    }
    for (void*& row : sample.grid) {
        if (row != nullptr) {
            xar_free(&row);
        }
    }
    if (guarded != 0) {
        std::abort();
    }
    return 0;
}
