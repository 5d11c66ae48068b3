// A benchmark program for the output file's test: two short cases, then one that, when
// OUTPUT_TEST_MARK names a file, creates it and waits there to be killed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

void Sum(benchmark::State& state) {
    int total = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            benchmark::DoNotOptimize(total += i);
        }
    }
}

void Hold(benchmark::State& state) {
    if (const char* mark = std::getenv("OUTPUT_TEST_MARK")) {
        if (std::FILE* file = std::fopen(mark, "w")) {
            std::fclose(file);
        }
        std::this_thread::sleep_for(std::chrono::minutes(5));
    }
    Sum(state);
}

BENCHMARK(Sum)->Name("ours/sum");
BENCHMARK(Sum)->Name("ref/sum");
BENCHMARK(Hold)->Name("ours/hold");

} // namespace
