// Fuzz target: the record part of a model file read by level, with field-name
// lines, end marks and user data; the first byte picks the data format.
#include "modelfile/codec/ugc_record_lines.h"
#include "fuzz/support.h"
#include "pfa/pfa_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string path = fuzz::write_scratch("modelfile_fuzz_records.prt", data, size);
    pfa* stream = pfa_fopen_name(path.c_str(), "rb", 0);
    if (stream == nullptr) {
        return 0;
    }
    ugc_file* file = ugc_file_new(stream, u"fuzz");
    file->version = 1883;
    file->data_format = data[0] & 1;
    char buffer[UGC_LINE_SIZE];
    // Every read consumes a line or ends the structure, so the file bounds the loop.
    for (int round = 0; round < 4096 && ugc_read_next_level(file); ++round) {
        const int32_t level = file->lookahead_level;
        while (ugc_get_level_record(file, buffer, level) != nullptr) {
        }
    }
    ugc_dispose(&file);
    return 0;
}
