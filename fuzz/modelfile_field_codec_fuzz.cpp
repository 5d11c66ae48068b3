// Fuzz target: the binary field codec's readers over any bytes. Each step
// takes a type from the input, reads one value of it and, when that worked,
// writes the value again and reads it back, which must give the same bits.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "modelfile/codec/ugc_converters.h"
#include "modelfile/codec/ugc_field_codec.h"
#include "modelfile/codec/ugc_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The string readers of a file whose Windows-1251 texts are converted, in place and into new memory.
void read_converted(const std::vector<uint8_t>& input) {
    static ugc_file* file = [] {
        ugc_file* f = ugc_file_new(nullptr, u"fuzz");
        f->version = 1883;
        if (ugc_setup_converters(f, 4, 0, 0) != 0 || ugc_setup_type_tables(f) != 0) {
            return static_cast<ugc_file*>(nullptr);
        }
        return f;
    }();
    if (file == nullptr) {
        return;
    }
    for (int through = 0; through < 2; ++through) {
        for (const int32_t type : {UGC_DD_STRING, UGC_DD_WSTRING}) {
            const ugc_type_row& row = ugc_file_type_table(file, through)[type];
            ugc22_cursor cursor{input.data(), input.data() + input.size(), 0, 0, nullptr, file};
            while (cursor.error == 0 && cursor.at < cursor.end) {
                alignas(8) uint8_t value[64] = {};
                const int32_t read = row.reader(&cursor, value, int32_t(sizeof value));
                // The allocating readers hand out new memory also when they fail (an empty text).
                if (through != 0) {
                    void* made = nullptr;
                    std::memcpy(&made, value, sizeof made);
                    freemem(made);
                }
                if (read == 0) {
                    break;
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The readers may only look at the input's own bytes.
    std::vector<uint8_t> input(data, data + size);
    read_converted(input);
    ugc22_cursor cursor{input.data(), input.data() + input.size(), 0, 0, nullptr};
    const ugc_type_row* rows = ugc_type_table(0);
    while (cursor.error == 0 && cursor.at < cursor.end) {
        const int32_t type = 1 + *cursor.at++ % (UGC_DD_TYPES - 1);
        const ugc_type_row& row = rows[type];
        alignas(8) uint8_t value[64] = {};
        const int32_t room = type == UGC_DD_STRING || type == UGC_DD_WSTRING ? int32_t(sizeof value) - 2 : 8;
        if (row.reader(&cursor, value, room) == 0) {
            break;
        }
        // A string read back whole writes and reads the same again; cut ones need not.
        if (cursor.truncated != 0) {
            cursor.truncated = 0;
            continue;
        }
        std::vector<uint8_t> again(sizeof value * 4 + 16);
        const uint8_t* end = row.writer(again.data(), value);
        ugc22_cursor back{again.data(), end, 0, 0, nullptr};
        alignas(8) uint8_t second[64] = {};
        if (row.reader(&back, second, room) != 1 || back.at != end) {
            std::abort();
        }
        if (row.equal != nullptr && row.equal(value, second) == 0) {
            std::abort();
        }
    }
    return 0;
}
