// Fuzz target: the binary structure walk over any item stream, into a
// structure with arrays, strings, an embedded and a pointed-to part (each
// named through by declarator, each may head a linked list of parts), rows
// of their own (a dual-dimension array of growable rows), and a field at an
// absolute address that a file may not reach; two structures one after the
// other, each into a slot of its own.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "modelfile/codec/ugc_field_codec.h"
#include "modelfile/codec/ugc_struct_walk.h"
#include "modelfile/tests/dd_fixture.h"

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

using dd::kFixedArray;

extern const ugc_dd_entry kPart[4];
const ugc_dd_entry kPart[4] = {
    dd::field("id", UGC_DD_INT, 4, offsetof(Part, id), 0, "3"),
    dd::field("weight", UGC_DD_DOUBLE, 8, offsetof(Part, weight)),
    dd::field("label", UGC_DD_STRING, 1, offsetof(Part, label), 6, "NULL"),
    dd::part("next", UGC_DD_STRUCT | UGC_DD_POINTER | UGC_DD_LIST_LINK, sizeof(Part), offsetof(Part, next),
             kPart, 4),
};

const ugc_dd_entry kSample[] = {
    dd::field("counts", kFixedArray | UGC_DD_INT, 4, offsetof(Sample, counts), 5, "1"),
    dd::field("ratios", kFixedArray | UGC_DD_FLOAT, 4, offsetof(Sample, ratios), 3),
    dd::field("name", UGC_DD_STRING, 1, offsetof(Sample, name), 8),
    dd::field("title", UGC_DD_WSTRING, 2, offsetof(Sample, title), 4),
    dd::field("small", UGC_DD_SHORT, 2, offsetof(Sample, small)),
    dd::field("flag", UGC_DD_UCHAR, 1, offsetof(Sample, flag)),
    dd::part("part", UGC_DD_STRUCT | UGC_DD_NESTED, sizeof(Part), offsetof(Sample, part), kPart, 4),
    dd::part("link", UGC_DD_STRUCT | UGC_DD_POINTER | UGC_DD_NESTED, sizeof(Part), offsetof(Sample, link),
             kPart, 4),
    dd::part("parts", kFixedArray | UGC_DD_STRUCT, sizeof(Part), offsetof(Sample, parts), kPart, 4, 2),
    dd::field("grid", UGC_DD_DUAL | UGC_DD_INT, 4, offsetof(Sample, grid), 3),
    dd::global("guarded", UGC_DD_INT | UGC_DD_GLOBAL, 4, &guarded),
};

const ugc_dd_entry kSampleEntry = dd::structure("Sample", sizeof(Sample), kSample, 11);

// Frees a list's elements after `part`.
void free_list(Part* part) {
    for (Part* next = part != nullptr ? part->next : nullptr; next != nullptr;) {
        Part* after = next->next;
        freemem(next);
        next = after;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The walk may only look at the input's own bytes.
    std::vector<uint8_t> input(data, data + size);
    // Two structures one after the other, each in its own slot.
    Sample samples[2] = {};
    for (Sample& sample : samples) {
        // Rows of two lengths around a missing one.
        sample.grid[0] = xar_alloc(2, 4, 4);
        sample.grid[2] = xar_alloc(3, 4, 4);
    }
    void* const slots[] = {&samples[0], &samples[1]};
    int32_t read = 0;
    (void)ugc22_read_structs_bytes(nullptr, &kSampleEntry, slots, 2, input.data(), int32_t(input.size()),
                                   &read); // every outcome is an answer; only a crash is a finding
    for (Sample& sample : samples) {
        free_list(sample.link);
        freemem(sample.link);
        free_list(&sample.part);
        for (Part& part : sample.parts) {
            free_list(&part);
        }
        for (void*& row : sample.grid) {
            if (row != nullptr) {
                xar_free(&row);
            }
        }
    }
    // A global field is read at the address the program's table gives, so the file may set it.
    guarded = 0;
    if (read < 0 || read > 2) {
        std::abort();
    }
    return 0;
}
