// plat::temp_dir against reading TMPDIR directly: the price of the fallbacks.
#include "platform/paths/paths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// Times fetching the temporary folder's name. Both benchmarks set TMPDIR to the same value before
// the loop, and the reference builds a std::string from getenv's result on each pass.
void ours_temp_dir(benchmark::State& state) {
    setenv("TMPDIR", "/var/tmp/", 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(plat::temp_dir());
    }
}
BENCHMARK(ours_temp_dir)->Name("ours/temp_dir");

void ref_getenv(benchmark::State& state) {
    setenv("TMPDIR", "/var/tmp/", 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::string(std::getenv("TMPDIR")));
    }
}
BENCHMARK(ref_getenv)->Name("ref/temp_dir");

} // namespace
