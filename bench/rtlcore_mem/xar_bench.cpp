// xar_append of one element at a time against std::vector::push_back.
#include "basictk/rtlcore/srcwrappers/memory.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Both benchmarks grow an array of n integers from empty in each iteration and release it again,
// so allocation, regrowth and freeing count on both sides.
void ours_append(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        int32_t* a = static_cast<int32_t*>(xar_alloc(0, 4, 8));
        for (int32_t i = 0; i < n; ++i) {
            // The array pointer goes in by address, so that an append can replace it.
            xar_append(&a, 1, &i);
        }
        benchmark::DoNotOptimize(a);
        xar_free(&a);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void ref_push_back(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        // Nothing is reserved, so the vector pays for its regrowth too.
        std::vector<int32_t> v;
        for (int32_t i = 0; i < n; ++i) {
            v.push_back(i);
        }
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(ours_append)->Name("ours/xar_append")->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(ref_push_back)->Name("ref/xar_append")->Arg(16)->Arg(1024)->Arg(65536);
