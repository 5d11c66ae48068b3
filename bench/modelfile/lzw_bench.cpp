// The chapter dictionary coder against zlib level 1 on the same data, and, as processes on the same
// file, a command-line face of it (lzw_tool) against ncompress's compress and compress -d.
#include "modelfile/codec/ugc_lzw.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
// 5,242,880 bytes, which is exactly 40 blocks of 131,072, so the plain data has no short last
// block.
constexpr size_t kSize = 5u << 20;
constexpr size_t kBlock = 0x20000;

// Builds lines such as "3 feat_120 -4512,NULL", whose repeated words give a dictionary coder much
// to reuse. The seed is a constant, and the data is made at the first call and then shared by
// reference.
const Bytes& text() {
    static const Bytes made = [] {
        std::mt19937 random(7);
        std::string t;
        while (t.size() < kSize) {
            // The cast to a signed type comes before the subtraction, so values run from -100000
            // to 99999 instead of wrapping around in unsigned arithmetic.
            t += std::to_string(random() % 7) + " feat_" + std::to_string(random() % 300) + " " +
                 std::to_string(int32_t(random() % 200000) - 100000) + ",NULL\n";
        }
        // The last line added can pass kSize; cutting it, even in mid-line, gives both data sets
        // the same length.
        t.resize(kSize);
        return Bytes(t.begin(), t.end());
    }();
    return made;
}

// The opposite case to text(): the low byte of each generator draw, with almost nothing for a
// coder to exploit.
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

// Feeds the data block by block through one coder state, which starts null and is carried between
// calls, so the result is one continuous stream. The finish call adds what the coder still has to
// write.
Bytes ours_compress(const Bytes& data) {
    Bytes stream;
    stream.reserve(data.size() * 2);
    // Room for twice a block plus 256 bytes, 262,400 in all. The area is reused, so each call's
    // output is appended to the stream before the next call overwrites it.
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

// Cuts the stream every 131,072 bytes regardless of where the coder's own blocks ended, so
// decoding has to continue across calls through the state passed by address. The result is the sum
// of the lengths the calls return, not the decoded bytes.
size_t ours_decompress(const Bytes& stream) {
    // The vector owns the string table and must outlive the finish call; the decoder gets the
    // address of a pointer to it.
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
    // The length returned by the finish call belongs to the total; without it the callers'
    // comparison with the plain size could fail.
    total += size_t(uncompress_buffer_finish(&out, &state, &strings, &pool, ugc_lzw_block_size,
                                             ugc_lzw_block_grow, nullptr));
    ugc_lzw_output_free(&out);
    return total;
}

Bytes zlib_compress(const Bytes& data) {
    // compressBound gives the largest size the result can need. On entry length is the capacity of
    // the buffer, afterwards the bytes written, hence the resize.
    uLongf length = compressBound(data.size());
    Bytes out(length);
    compress2(out.data(), &length, data.data(), data.size(), 1);
    out.resize(length);
    return out;
}

// A zlib stream does not state its plain size, so the caller has to supply it to size the buffer.
size_t zlib_decompress(const Bytes& stream, size_t plain) {
    Bytes out(plain);
    uLongf length = plain;
    uncompress(out.data(), &length, stream.data(), stream.size());
    return length;
}

// Rates count plain bytes in both directions, so compressing and decompressing speeds can be
// compared directly.
void report(benchmark::State& state, size_t plain, size_t stored) {
    state.SetBytesProcessed(int64_t(state.iterations() * plain));
    state.counters["stored_bytes"] = double(stored);
}

// Data is a function fixed at compile time, so one template serves both data sets and registers as
// separate cases.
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
    // Compressed once ahead of the loop, so the timing covers decoding alone.
    const Bytes stream = ours_compress(Data());
    for (auto _ : state) {
        if (ours_decompress(stream) != Data().size()) {
            // SkipWithError marks the case as failed but does not leave the loop; the break does.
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

// Files of the process cases, made once in a private temporary folder.
struct Files {
    std::filesystem::path folder;
    bool ok = false;
    ~Files() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

std::filesystem::path In(const Files& f, const char* name) {
    return f.folder / name;
}

// Runs argv with standard output sent to `out`: true on exit status 0.
bool Run(const std::vector<std::string>& argv, const std::filesystem::path& out) {
    // The pointers borrow the characters of argv, which outlives the call. posix_spawn takes
    // non-const pointers, hence the cast, and needs the closing null.
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened as descriptor 1 in the child, leaving this process's own output alone. O_TRUNC
    // discards what an earlier run left in the file.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // waitpid is reached only if the start succeeded, as pid means nothing otherwise. A child
    // ended by a signal fails WIFEXITED and counts as a failure.
    return started == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Save(const std::filesystem::path& path, const Bytes& data) {
    // The temporary stream closes with this statement, so a process started afterwards finds the
    // whole file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

const Files& files() {
    // Two statics: one holds the folder and removes it at exit, the other's initializer fills it
    // exactly once.
    static Files made;
    static const bool ready = [] {
        Files& f = made;
        f.folder = std::filesystem::temp_directory_path() / ("ulmar_lzw_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(f.folder);
        Save(In(f, "text"), text());
        Save(In(f, "random"), noise());
        // Each decompressor gets its own coder's output: .lzw files come from ours_compress, .Z
        // files from the compress program.
        Save(In(f, "text.lzw"), ours_compress(text()));
        Save(In(f, "random.lzw"), ours_compress(noise()));
        f.ok = Run({ULMAR_COMPRESS, "-c", "-f", In(f, "text").string()}, In(f, "text.Z")) &&
               Run({ULMAR_COMPRESS, "-c", "-f", In(f, "random").string()}, In(f, "random.Z"));
        return true;
    }();
    (void)ready;
    return made;
}

// One process per iteration: `argv` with standard output to the scratch file.
void Process(benchmark::State& state, std::vector<std::string> argv, size_t plain) {
    const Files& f = files();
    // Checked for our cases as well as the reference ones, so if compress cannot run, the whole
    // set of process cases is skipped.
    if (!f.ok) {
        state.SkipWithError("compress did not run");
        return;
    }
    const std::filesystem::path out = In(f, "out");
    for (auto _ : state) {
        if (!Run(argv, out)) {
            state.SkipWithError("the process failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * plain));
    // Size of the file left by the last run; since each run truncates it, output does not add up
    // over iterations.
    state.counters["stored_bytes"] = double(std::filesystem::file_size(out));
}

std::vector<std::string> Tool(const char* mode, const char* input) {
    // Calling files() here creates the inputs before the command line that names them is used.
    return {ULMAR_LZW_TOOL, mode, In(files(), input).string(), "-"};
}

// name must fit Data: "text" with text, "random" with noise. The file is chosen by the one and the
// byte count by the other, and nothing compares them.
template <const Bytes& (*Data)()> void OursCompressProcess(benchmark::State& state, const char* name) {
    Process(state, Tool("-c", name), Data().size());
}
template <const Bytes& (*Data)()> void RefCompressProcess(benchmark::State& state, const char* name) {
    Process(state, {ULMAR_COMPRESS, "-c", "-f", In(files(), name).string()}, Data().size());
}
template <const Bytes& (*Data)()> void OursDecompressProcess(benchmark::State& state, const char* name) {
    // For "text" the input is text.lzw. The joined string is a temporary that lasts until the full
    // expression ends, long enough for Tool to read it.
    Process(state, Tool("-d", (std::string(name) + ".lzw").c_str()), Data().size());
}
template <const Bytes& (*Data)()> void RefDecompressProcess(benchmark::State& state, const char* name) {
    Process(state, {ULMAR_COMPRESS, "-d", "-c", In(files(), (std::string(name) + ".Z").c_str()).string()},
            Data().size());
}

// Initializing this constant registers the cases before main runs, with the file name as an extra
// argument for the case function. The input files are not made here but when a process case first
// runs.
const bool processes = [] {
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("ours/compress_text_process", OursCompressProcess<text>, "text")->Unit(ms);
    benchmark::RegisterBenchmark("ref/compress_text_process", RefCompressProcess<text>, "text")->Unit(ms);
    benchmark::RegisterBenchmark("ours/compress_random_process", OursCompressProcess<noise>, "random")
        ->Unit(ms);
    benchmark::RegisterBenchmark("ref/compress_random_process", RefCompressProcess<noise>, "random")
        ->Unit(ms);
    benchmark::RegisterBenchmark("ours/decompress_text_process", OursDecompressProcess<text>, "text")
        ->Unit(ms);
    benchmark::RegisterBenchmark("ref/decompress_text_process", RefDecompressProcess<text>, "text")->Unit(ms);
    benchmark::RegisterBenchmark("ours/decompress_random_process", OursDecompressProcess<noise>, "random")
        ->Unit(ms);
    benchmark::RegisterBenchmark("ref/decompress_random_process", RefDecompressProcess<noise>, "random")
        ->Unit(ms);
    return true;
}();

} // namespace
