// A command-line face of the chapter dictionary coder, so the benchmark can time it as a process
// beside ncompress's compress and uncompress: lzw_tool -c|-d INPUT OUTPUT ("-" is standard output).
#include "modelfile/codec/ugc_lzw.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr size_t kBlock = 0x20000;

bool Write(std::FILE* out, const void* data, size_t length) {
    return length == 0 || std::fwrite(data, 1, length, out) == length;
}

bool Compress(const std::vector<uint8_t>& data, std::FILE* out) {
    std::vector<uint8_t> area(2 * kBlock + 256);
    ugc_lzw_state* state = nullptr;
    for (size_t at = 0; at < data.size(); at += kBlock) {
        uint8_t* piece = area.data();
        const int32_t n = ugc_lzw_compress_block(&state, data.data() + at,
                                                 int32_t(std::min(kBlock, data.size() - at)), &piece, 1);
        if (n < 0 || !Write(out, area.data(), size_t(n))) {
            return false;
        }
    }
    const int32_t n = ugc_lzw_compress_finish(&state, area.data());
    return n >= 0 && Write(out, area.data(), size_t(n));
}

bool Decompress(const std::vector<uint8_t>& stream, std::FILE* out) {
    std::vector<uint32_t> table(UGC_LZW_STRING_TABLE_ENTRIES);
    uint32_t* strings = table.data();
    ugc_lzw_decoder* state = nullptr;
    ugc_lzw_pool* pool = nullptr;
    char* plain = nullptr;
    bool ok = true;
    for (size_t at = 0; ok && at < stream.size(); at += kBlock) {
        const int32_t n = uncompress_buffer(stream.data() + at, int32_t(std::min(kBlock, stream.size() - at)),
                                            &plain, &state, &strings, &pool, ugc_lzw_block_size,
                                            ugc_lzw_block_grow, nullptr, nullptr);
        ok = n >= 0 && Write(out, plain, size_t(n));
    }
    const int32_t n = uncompress_buffer_finish(&plain, &state, &strings, &pool, ugc_lzw_block_size,
                                               ugc_lzw_block_grow, nullptr);
    ok = ok && n >= 0 && Write(out, plain, size_t(n));
    ugc_lzw_output_free(&plain);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "-c") != 0 && std::strcmp(argv[1], "-d") != 0)) {
        std::fprintf(stderr, "usage: lzw_tool -c|-d INPUT OUTPUT\n");
        return 2;
    }
    // The input in one read, as compress reads its own.
    std::ifstream in(argv[2], std::ios::binary | std::ios::ate);
    std::vector<uint8_t> data(in ? size_t(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()));
    const bool to_stdout = std::strcmp(argv[3], "-") == 0;
    std::FILE* out = to_stdout ? stdout : std::fopen(argv[3], "wb");
    if (!in || out == nullptr) {
        std::fprintf(stderr, "lzw_tool: cannot open %s\n", out == nullptr ? argv[3] : argv[2]);
        return 1;
    }
    const bool ok = argv[1][1] == 'c' ? Compress(data, out) : Decompress(data, out);
    return (to_stdout ? std::fflush(out) : std::fclose(out)) == 0 && ok ? 0 : 1;
}
