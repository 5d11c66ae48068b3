// A command-line face of the chapter dictionary coder, so the benchmark can time it as a process
// beside ncompress's compress and uncompress: lzw_tool -c|-d INPUT OUTPUT ("-" is standard output).
#include "modelfile/codec/ugc_lzw.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kBlock = 0x20000;

bool Write(std::FILE* out, const void* data, size_t length) {
    return length == 0 || std::fwrite(data, 1, length, out) == length;
}

// Reads the next block of up to kBlock bytes into `block`: its length, 0 at the end, -1 on failure.
long Read(std::FILE* in, std::vector<uint8_t>& block) {
    const size_t n = std::fread(block.data(), 1, kBlock, in);
    return n == 0 && std::ferror(in) ? -1 : long(n);
}

bool Compress(std::FILE* in, std::FILE* out) {
    std::vector<uint8_t> block(kBlock);
    std::vector<uint8_t> area(2 * kBlock + 256);
    ugc_lzw_state* state = nullptr;
    long length = 0;
    while ((length = Read(in, block)) > 0) {
        uint8_t* piece = area.data();
        const int32_t n = ugc_lzw_compress_block(&state, block.data(), int32_t(length), &piece, 1);
        if (n < 0 || !Write(out, area.data(), size_t(n))) {
            return false;
        }
    }
    const int32_t n = ugc_lzw_compress_finish(&state, area.data());
    return length == 0 && n >= 0 && Write(out, area.data(), size_t(n));
}

bool Decompress(std::FILE* in, std::FILE* out) {
    std::vector<uint8_t> block(kBlock);
    std::vector<uint32_t> table(UGC_LZW_STRING_TABLE_ENTRIES);
    uint32_t* strings = table.data();
    ugc_lzw_decoder* state = nullptr;
    ugc_lzw_pool* pool = nullptr;
    char* plain = nullptr;
    bool ok = true;
    long length = 0;
    while (ok && (length = Read(in, block)) > 0) {
        const int32_t n = uncompress_buffer(block.data(), int32_t(length), &plain, &state, &strings, &pool,
                                            ugc_lzw_block_size, ugc_lzw_block_grow, nullptr, nullptr);
        ok = n >= 0 && Write(out, plain, size_t(n));
    }
    const int32_t n = uncompress_buffer_finish(&plain, &state, &strings, &pool, ugc_lzw_block_size,
                                               ugc_lzw_block_grow, nullptr);
    ok = ok && length == 0 && n >= 0 && Write(out, plain, size_t(n));
    ugc_lzw_output_free(&plain);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "-c") != 0 && std::strcmp(argv[1], "-d") != 0)) {
        std::fprintf(stderr, "usage: lzw_tool -c|-d INPUT OUTPUT\n");
        return 2;
    }
    // The input a block at a time into one buffer, as compress reads its own.
    std::FILE* in = std::fopen(argv[2], "rb");
    const bool to_stdout = std::strcmp(argv[3], "-") == 0;
    std::FILE* out = to_stdout ? stdout : std::fopen(argv[3], "wb");
    if (in == nullptr || out == nullptr) {
        std::fprintf(stderr, "lzw_tool: cannot open %s\n", in == nullptr ? argv[2] : argv[3]);
        return 1;
    }
    const bool ok = argv[1][1] == 'c' ? Compress(in, out) : Decompress(in, out);
    std::fclose(in);
    return (to_stdout ? std::fflush(out) : std::fclose(out)) == 0 && ok ? 0 : 1;
}
