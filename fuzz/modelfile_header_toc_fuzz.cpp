// Fuzz target: a model file's header, banner and table of contents (line or
// structure form), then each listed chapter's stored bytes (up to a size that
// keeps runs quick) and, with the strongbox read for their keys, each chapter
// decoded by its format and read as up to two structures of a small table;
// and the same bytes as header text handed to a sink.
#include "fuzz/support.h"
#include "modelfile/codec/ugc_coded.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_strongbox.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/tests/dd_fixture.h"
#include "pfa/pfa_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int32_t kLargestChapter = 1 << 20;

struct Hole {
    int32_t id;
    double depth;
    char name[12];
};

const ugc_dd_entry kHoleFields[] = {
    dd::field("id", UGC_DD_INT, 4, offsetof(Hole, id)),
    dd::field("depth", UGC_DD_DOUBLE, 8, offsetof(Hole, depth)),
    dd::field("name", UGC_DD_STRING, 1, offsetof(Hole, name), 12),
};
const ugc_dd_entry kHole = dd::structure("Hole", sizeof(Hole), kHoleFields, 3);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::write_scratch("modelfile_fuzz_input.prt", data, size);
    pfa* stream = pfa_fopen_name(path.c_str(), "rb", 0);
    if (stream == nullptr) {
        return 0;
    }
    ugc_file* file = ugc_file_new(stream, u"fuzz");
    if (ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr)) {
        // Older files have their table read on demand, as a chapter lookup would.
        (void)ugc_toc_ensure_read(file); // a table that does not read lists nothing
        const ugc_toc_entry* const* entries = nullptr;
        const int32_t count = ugc_toc_get_entries(file, &entries);
        std::vector<char> bytes;
        std::vector<std::u16string> tags;
        for (int32_t i = 0; i < count; ++i) {
            if (entries[i]->bytes >= 0 && entries[i]->bytes <= kLargestChapter) {
                bytes.resize(size_t(entries[i]->bytes) + 1);
                (void)ugc_toc_read_stored(file, entries[i], bytes.data()); // any outcome is fine here
                tags.emplace_back(entries[i]->tag);
            }
        }
        (void)ugc_read_sbox(file, 1); // without it, enciphered chapters fail as they should
        for (const std::u16string& tag : tags) {
            ugc_out_area plain{};
            (void)ugc_read_chapter_data(file, tag.c_str(), &plain); // any outcome is fine here
            ugc_out_area_free(&plain);
            Hole holes[2] = {};
            void* const slots[] = {&holes[0], &holes[1]};
            int32_t read = 0;
            (void)ugc_read_tagstructs(&kHole, file, tag.c_str(), slots, 2, &read); // any outcome is fine here
        }
    }
    ugc_dispose(&file);

    const std::string text(reinterpret_cast<const char*>(data), size);
    ugc_header_sink sink{};
    sink.first_line = [](void*, int32_t, int32_t, const char16_t*, int32_t) {};
    sink.lines = [](void*, const ugc_header_summary*) {};
    ugc_header_fields fields;
    ugc_header_record record;
    (void)ugc_parse_header_text(text.c_str(), &fields, &record, &sink); // any field count is fine here
    return 0;
}
