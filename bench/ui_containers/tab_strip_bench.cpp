// The Tab strip's row search: 60 buttons of mixed lengths in 10 rows against 20 in 4 rows. The walk
// over every distribution would visit about 10^10 of them for the first and 969 for the second; the
// bounded search keeps the ratio of the two small (goal: at most 50).
#include "ui/containers/detail/tab.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<int32_t> Lengths(int count) {
    std::vector<int32_t> lengths;
    for (int i = 0; i < count; ++i) {
        lengths.push_back(40 + (i * 37) % 61);
    }
    return lengths;
}

// Room for the buttons in the given rows with a little to spare, as the wrapping count gives it.
int64_t Room(const std::vector<int32_t>& lengths, int rows) {
    int64_t total = 0;
    for (const int32_t length : lengths) {
        total += length;
    }
    return total / rows + 100;
}

void Run(benchmark::State& state, int count, int rows) {
    const std::vector<int32_t> lengths = Lengths(count);
    const int64_t room = Room(lengths, rows);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tab::DistributeRows(lengths, rows, room));
    }
}

void Ours(benchmark::State& state) {
    Run(state, 60, 10);
}
void Ref(benchmark::State& state) {
    Run(state, 20, 4);
}

BENCHMARK(Ours)->Name("ours/tab_rows_60_in_10_vs_20_in_4")->Unit(benchmark::kMicrosecond);
BENCHMARK(Ref)->Name("ref/tab_rows_60_in_10_vs_20_in_4")->Unit(benchmark::kMicrosecond);

} // namespace
