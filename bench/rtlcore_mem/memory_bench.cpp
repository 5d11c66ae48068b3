// getmem/freemem against glibc malloc followed by memset (getmem gives zero-filled memory), and
// against calloc, for 16 B to 4 KiB on one thread and eight.
#include "basictk/rtlcore/srcwrappers/memory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kBatch = 64;

void ours_getmem(benchmark::State& state) {
    const auto size = static_cast<int32_t>(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& b : blocks) {
            b = getmem(size);
        }
        benchmark::DoNotOptimize(blocks);
        for (void* b : blocks) {
            freemem(b);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void ref_malloc_memset(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& b : blocks) {
            b = std::malloc(size);
            std::memset(b, 0, size);
        }
        benchmark::DoNotOptimize(blocks);
        for (void* b : blocks) {
            std::free(b);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void ref_calloc(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& b : blocks) {
            b = std::calloc(1, size);
        }
        benchmark::DoNotOptimize(blocks);
        for (void* b : blocks) {
            std::free(b);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// The zero-filled case is measured against both references under its own names.
void ours_getmem_zeroed(benchmark::State& state) {
    ours_getmem(state);
}

// The pooled style's small-block path: sizes up to 1 KiB with the small-block switch on.
void ours_small_blocks(benchmark::State& state) {
    if (state.thread_index() == 0) {
        memmgr_small_blocks(1, nullptr);
    }
    ours_getmem(state);
    if (state.thread_index() == 0) {
        memmgr_small_blocks(0, nullptr);
    }
}

} // namespace

BENCHMARK(ours_getmem)->Name("ours/getmem")->RangeMultiplier(4)->Range(16, 4096)->Threads(1)->Threads(8);
BENCHMARK(ref_malloc_memset)->Name("ref/getmem")->RangeMultiplier(4)->Range(16, 4096)->Threads(1)->Threads(8);
BENCHMARK(ours_getmem_zeroed)
    ->Name("ours/getmem_vs_calloc")
    ->RangeMultiplier(4)
    ->Range(16, 4096)
    ->Threads(1)
    ->Threads(8);
BENCHMARK(ref_calloc)
    ->Name("ref/getmem_vs_calloc")
    ->RangeMultiplier(4)
    ->Range(16, 4096)
    ->Threads(1)
    ->Threads(8);
BENCHMARK(ours_small_blocks)
    ->Name("ours/small_blocks")
    ->RangeMultiplier(4)
    ->Range(16, 1024)
    ->Threads(1)
    ->Threads(8);
BENCHMARK(ref_malloc_memset)
    ->Name("ref/small_blocks")
    ->RangeMultiplier(4)
    ->Range(16, 1024)
    ->Threads(1)
    ->Threads(8);
