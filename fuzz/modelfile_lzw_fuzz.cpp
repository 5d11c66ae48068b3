// Fuzz target: the chapter dictionary decompressor on any stream, fed in
// pieces whose size the first byte picks; output is capped so that a stream
// that expands without end is refused rather than filling memory.
#include "modelfile/codec/ugc_lzw.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr size_t kLargestOutput = 32u << 20;

char* capped_grow(char* buffer, size_t capacity, void* context, void* memory) {
    return capacity > kLargestOutput ? nullptr : ugc_lzw_block_grow(buffer, capacity, context, memory);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const size_t piece = size_t(data[0]) * 64 + 1;
    ++data;
    --size;
    std::vector<uint32_t> table(UGC_LZW_STRING_TABLE_ENTRIES);
    uint32_t* strings = table.data();
    ugc_lzw_decoder* state = nullptr;
    ugc_lzw_pool* pool = nullptr;
    char* out = nullptr;
    for (size_t at = 0; at < size; at += piece) {
        const size_t length = size - at < piece ? size - at : piece;
        if (uncompress_buffer(data + at, int32_t(length), &out, &state, &strings, &pool, ugc_lzw_block_size,
                              capped_grow, nullptr, nullptr) < 0) {
            break;
        }
    }
    (void)uncompress_buffer_finish(&out, &state, &strings, &pool, ugc_lzw_block_size, capped_grow,
                                   nullptr); // the bytes of the last group are of no interest here
    ugc_lzw_output_free(&out);
    return 0;
}
