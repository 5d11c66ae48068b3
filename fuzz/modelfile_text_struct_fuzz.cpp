// Fuzz target: the text structure reader over any record lines, into a
// structure with scalars, arrays held in place and in blocks of the reader's
// making, strings through pointers, an embedded and a pointed-to part (their
// fields also named through the part by declarator), and lists linked one
// level out and at their own level; the first byte picks the file's version
// (old files announce and count their arrays otherwise).
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "fuzz/support.h"
#include "modelfile/codec/ugc_record_lines.h"
#include "modelfile/codec/ugc_text_struct.h"
#include "modelfile/tests/dd_fixture.h"
#include "pfa/pfa_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void free_chain(dd::Chain* chain) {
    while (chain != nullptr) {
        dd::Chain* next = chain->next;
        freemem(chain);
        chain = next;
    }
}

struct Sample {
    int32_t count;
    int32_t* values;
    double* weights;
    int32_t fixed[4];
    char name[8];
    char16_t title[4];
    char labels[2][5];
    dd::Part part;
    dd::Part* link;
    dd::Part parts[2];
    char* note;
    char16_t* wide_note;
    dd::Chain* out;
    dd::Chain* here;
};

constexpr ugc_dd_entry counted(const char* name, uint32_t type, int32_t size, int32_t offset) {
    ugc_dd_entry entry = dd::field(name, type, size, offset);
    entry.length_field = "count";
    return entry;
}

const ugc_dd_entry kFields[] = {
    dd::field("count", UGC_DD_INT, 4, offsetof(Sample, count)),
    counted("values", UGC_DD_LENGTH_FROM_DATA | 0x40 | UGC_DD_INT, 4, offsetof(Sample, values)),
    counted("weights", 0x100 | UGC_DD_DOUBLE, 8, offsetof(Sample, weights)),
    dd::field("fixed", dd::kFixedArray | UGC_DD_INT, 4, offsetof(Sample, fixed), 4),
    dd::field("name", UGC_DD_STRING, 1, offsetof(Sample, name), 8),
    dd::field("title", UGC_DD_WSTRING, 2, offsetof(Sample, title), 4),
    dd::dimensioned(dd::field("labels", dd::kFixedArray | UGC_DD_STRING, 1, offsetof(Sample, labels), 5), 2),
    dd::part("part", UGC_DD_STRUCT | UGC_DD_NESTED, sizeof(dd::Part), offsetof(Sample, part), dd::kPart, 2),
    dd::part("link", UGC_DD_STRUCT | UGC_DD_POINTER | UGC_DD_NESTED, sizeof(dd::Part), offsetof(Sample, link),
             dd::kPart, 2),
    dd::part("parts", dd::kFixedArray | UGC_DD_STRUCT, sizeof(dd::Part), offsetof(Sample, parts), dd::kPart,
             2, 2),
    dd::field("note", UGC_DD_STRING | UGC_DD_POINTER, 1, offsetof(Sample, note)),
    dd::field("wide_note", UGC_DD_WSTRING | UGC_DD_POINTER, 2, offsetof(Sample, wide_note)),
    dd::part("out", UGC_DD_STRUCT | UGC_DD_POINTER, sizeof(dd::Chain), offsetof(Sample, out), dd::kLinkedOut,
             2),
    dd::part("here", UGC_DD_STRUCT | UGC_DD_POINTER, sizeof(dd::Chain), offsetof(Sample, here),
             dd::kLinkedHere, 2),
};

const ugc_dd_entry kSample = dd::structure("Sample", sizeof(Sample), kFields, 14);

constexpr int32_t kVersions[] = {5, 11, 15, 25, 27, 1883};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string path = fuzz::write_scratch("modelfile_fuzz_text_struct.prt", data + 1, size - 1);
    pfa* stream = pfa_fopen_name(path.c_str(), "rb", 0);
    if (stream == nullptr) {
        return 0;
    }
    ugc_file* file = ugc_file_new(stream, u"fuzz");
    file->version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
    file->unformatted_doubles = (data[0] >> 4) & 1;
    Sample sample{};
    if (ugc_read_next_level(file)) {
        (void)ugc_read_text_struct(file, file->lookahead_level, &kSample, &sample); // any result will do
    }
    freemem(sample.values);
    freemem(sample.weights);
    freemem(sample.link);
    freemem(sample.note);
    freemem(sample.wide_note);
    free_chain(sample.out);
    free_chain(sample.here);
    ugc_dispose(&file);
    return 0;
}
