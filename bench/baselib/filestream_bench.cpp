// Line reads of a 100 MB text file: btkFileStream in text mode against
// std::ifstream with std::getline.
#include "basictk/baselib/streamsrc/filestream.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The file is removed when the program ends.
struct SampleFile {
    // The process id keeps two runs at the same time from writing and removing each other's file.
    std::string path = "/tmp/ulmar-bench-lines-" + std::to_string(getpid()) + ".txt";
    SampleFile() {
        std::ofstream out(path);
        // 79 characters and the newline make 80 bytes, so 104857600 / 80 = 1310720 lines fill the
        // file exactly, matching the byte count both benchmarks report.
        std::string line(79, 'x');
        // 100 MB of 80-byte lines.
        for (int i = 0; i < 100 * 1024 * 1024 / 80; ++i) {
            out << line << '\n';
        }
    }
    ~SampleFile() { std::remove(path.c_str()); }
};

const char* sample_file() {
    // Written on the first call and shared by both benchmarks, which call this before their timed
    // loops. The returned pointer stays valid until static objects are destroyed at exit.
    static const SampleFile file;
    return file.path.c_str();
}

void ours_lines(benchmark::State& state) {
    const char* path = sample_file();
    for (auto _ : state) {
        btkFileStream stream;
        // Opened anew in each iteration, so every pass reads from the start; the cost of opening
        // is included, as it is for the reference.
        stream.OpenRead(path);
        std::string line;
        int64_t lines = 0;
        while (stream.ReadUntil(line, BTK_READ_LINE).IsGood()) {
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * 100LL * 1024 * 1024);
}
// Fixed at two passes, 200 MB in all, instead of letting the library choose a count.
BENCHMARK(ours_lines)->Name("ours/lines_100MB")->Unit(benchmark::kMillisecond)->Iterations(2);

void ref_lines(benchmark::State& state) {
    const char* path = sample_file();
    for (auto _ : state) {
        std::ifstream in(path);
        std::string line;
        int64_t lines = 0;
        while (std::getline(in, line)) {
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * 100LL * 1024 * 1024);
}
BENCHMARK(ref_lines)->Name("ref/lines_100MB")->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
