// The chapter dictionary coder against zlib level 1 on the same data.
#include "modelfile/codec/ugc_lzw.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kSize = 5u << 20;
constexpr size_t kBlock = 0x20000;

const Bytes& text() {
    static const Bytes made = [] {
        std::mt19937 random(7);
        std::string t;
        while (t.size() < kSize) {
            t += std::to_string(random() % 7) + " feat_" + std::to_string(random() % 300) + " " +
                 std::to_string(int32_t(random() % 200000) - 100000) + ",NULL\n";
        }
        t.resize(kSize);
        return Bytes(t.begin(), t.end());
    }();
    return made;
}

const Bytes& noise() {
    static const Bytes made = [] {
        std::mt19937 random(11);
        Bytes b(kSize);
        for (uint8_t& x : b) {
            x = static_cast<uint8_t>(random());
        }
        return b;
    }();
    return made;
}

Bytes ours_compress(const Bytes& data) {
    Bytes stream;
    stream.reserve(data.size() * 2);
    Bytes area(2 * kBlock + 256);
    ugc_lzw_state* state = nullptr;
    for (size_t at = 0; at < data.size(); at += kBlock) {
        uint8_t* out = area.data();
        const int32_t n = ugc_lzw_compress_block(&state, data.data() + at,
                                                 int32_t(std::min(kBlock, data.size() - at)), &out, 1);
        stream.insert(stream.end(), area.begin(), area.begin() + n);
    }
    const int32_t n = ugc_lzw_compress_finish(&state, area.data());
    stream.insert(stream.end(), area.begin(), area.begin() + n);
    return stream;
}

size_t ours_decompress(const Bytes& stream) {
    std::vector<uint32_t> table(UGC_LZW_STRING_TABLE_ENTRIES);
    uint32_t* strings = table.data();
    ugc_lzw_decoder* state = nullptr;
    ugc_lzw_pool* pool = nullptr;
    char* out = nullptr;
    size_t total = 0;
    for (size_t at = 0; at < stream.size(); at += kBlock) {
        total += size_t(uncompress_buffer(stream.data() + at, int32_t(std::min(kBlock, stream.size() - at)),
                                          &out, &state, &strings, &pool, ugc_lzw_block_size,
                                          ugc_lzw_block_grow, nullptr, nullptr));
    }
    total += size_t(uncompress_buffer_finish(&out, &state, &strings, &pool, ugc_lzw_block_size,
                                             ugc_lzw_block_grow, nullptr));
    ugc_lzw_output_free(&out);
    return total;
}

Bytes zlib_compress(const Bytes& data) {
    uLongf length = compressBound(data.size());
    Bytes out(length);
    compress2(out.data(), &length, data.data(), data.size(), 1);
    out.resize(length);
    return out;
}

size_t zlib_decompress(const Bytes& stream, size_t plain) {
    Bytes out(plain);
    uLongf length = plain;
    uncompress(out.data(), &length, stream.data(), stream.size());
    return length;
}

void report(benchmark::State& state, size_t plain, size_t stored) {
    state.SetBytesProcessed(int64_t(state.iterations() * plain));
    state.counters["stored_bytes"] = double(stored);
}

template <const Bytes& (*Data)()> void OursCompress(benchmark::State& state) {
    size_t stored = 0;
    for (auto _ : state) {
        stored = ours_compress(Data()).size();
        benchmark::DoNotOptimize(stored);
    }
    report(state, Data().size(), stored);
}

template <const Bytes& (*Data)()> void RefCompress(benchmark::State& state) {
    size_t stored = 0;
    for (auto _ : state) {
        stored = zlib_compress(Data()).size();
        benchmark::DoNotOptimize(stored);
    }
    report(state, Data().size(), stored);
}

template <const Bytes& (*Data)()> void OursDecompress(benchmark::State& state) {
    const Bytes stream = ours_compress(Data());
    for (auto _ : state) {
        if (ours_decompress(stream) != Data().size()) {
            state.SkipWithError("decoded length differs");
            break;
        }
    }
    report(state, Data().size(), stream.size());
}

template <const Bytes& (*Data)()> void RefDecompress(benchmark::State& state) {
    const Bytes stream = zlib_compress(Data());
    for (auto _ : state) {
        if (zlib_decompress(stream, Data().size()) != Data().size()) {
            state.SkipWithError("decoded length differs");
            break;
        }
    }
    report(state, Data().size(), stream.size());
}

BENCHMARK(OursCompress<text>)->Name("ours/compress_text")->Unit(benchmark::kMillisecond);
BENCHMARK(RefCompress<text>)->Name("ref/compress_text")->Unit(benchmark::kMillisecond);
BENCHMARK(OursCompress<noise>)->Name("ours/compress_random")->Unit(benchmark::kMillisecond);
BENCHMARK(RefCompress<noise>)->Name("ref/compress_random")->Unit(benchmark::kMillisecond);
BENCHMARK(OursDecompress<text>)->Name("ours/decompress_text")->Unit(benchmark::kMillisecond);
BENCHMARK(RefDecompress<text>)->Name("ref/decompress_text")->Unit(benchmark::kMillisecond);
BENCHMARK(OursDecompress<noise>)->Name("ours/decompress_random")->Unit(benchmark::kMillisecond);
BENCHMARK(RefDecompress<noise>)->Name("ref/decompress_random")->Unit(benchmark::kMillisecond);

} // namespace
