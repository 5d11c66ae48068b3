// getmem/freemem on the shipped default path against glibc malloc followed by memset (getmem gives
// zero-filled memory) and against calloc, for 16 B to 4 KiB on one thread and eight, with the batch
// freed in the order it was taken, in reverse and in a random order.
#include "basictk/rtlcore/srcwrappers/memory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kBatch = 64;

enum class Order { kForward, kReverse, kRandom };

// The positions of the batch in the order they are freed; the random one is fixed, so every run and
// both sides free alike.
std::array<int, kBatch> FreeOrder(Order order) {
    std::array<int, kBatch> positions;
    for (int i = 0; i < kBatch; ++i) {
        positions[static_cast<size_t>(i)] = order == Order::kReverse ? kBatch - 1 - i : i;
    }
    if (order == Order::kRandom) {
        std::shuffle(positions.begin(), positions.end(), std::mt19937(1958));
    }
    return positions;
}

template <typename Alloc, typename Free>
void Batches(benchmark::State& state, Order order, Alloc alloc, Free release) {
    const auto size = static_cast<int32_t>(state.range(0));
    const std::array<int, kBatch> positions = FreeOrder(order);
    void* blocks[kBatch];
    for (auto _ : state) {
        for (void*& b : blocks) {
            b = alloc(size);
        }
        benchmark::DoNotOptimize(blocks);
        for (int at : positions) {
            release(blocks[at]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Ours(benchmark::State& state, Order order) {
    Batches(
        state, order, [](int32_t size) { return getmem(size); }, [](void* b) { freemem(b); });
}

void MallocMemset(benchmark::State& state, Order order) {
    Batches(
        state, order,
        [](int32_t size) {
            void* b = std::malloc(static_cast<size_t>(size));
            std::memset(b, 0, static_cast<size_t>(size));
            return b;
        },
        [](void* b) { std::free(b); });
}

void Calloc(benchmark::State& state, Order order) {
    Batches(
        state, order, [](int32_t size) { return std::calloc(1, static_cast<size_t>(size)); },
        [](void* b) { std::free(b); });
}

// The pooled style's small-block path: sizes up to 1 KiB with the small-block switch on.
void OursSmallBlocks(benchmark::State& state) {
    if (state.thread_index() == 0) {
        memmgr_small_blocks(1, nullptr);
    }
    Ours(state, Order::kForward);
    if (state.thread_index() == 0) {
        memmgr_small_blocks(0, nullptr);
    }
}

// The two fills alone that a slot of the size class goes through, with nothing else: zeroed when
// taken, 0xFF when freed, each over its usable bytes (a stride of a multiple of 16 less the 8-byte
// header), for a batch of 64 slots side by side. What the small-block path cannot go below.
void SlotFillsAlone(benchmark::State& state) {
    const auto size = static_cast<size_t>(state.range(0));
    const size_t stride = (size + 8 + 15) & ~size_t{15};
    const size_t usable = stride - 8;
    std::vector<char> page(kBatch * stride + 16);
    char* const first = page.data() + (16 - reinterpret_cast<uintptr_t>(page.data()) % 16) % 16 + 8;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            std::memset(first + i * stride, 0, usable);
        }
        benchmark::ClobberMemory();
        for (int i = 0; i < kBatch; ++i) {
            std::memset(first + i * stride, 0xFF, usable);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Sizes(benchmark::internal::Benchmark* b, int64_t largest) {
    b->RangeMultiplier(4)->Range(16, largest)->Threads(1)->Threads(8);
}

// Each case against malloc plus memset ("<order>") and against calloc ("<order>_vs_calloc").
void Register(const char* order_name, Order order) {
    const std::string name = std::string("getmem") + order_name;
    Sizes(benchmark::RegisterBenchmark(("ours/" + name).c_str(), Ours, order), 4096);
    Sizes(benchmark::RegisterBenchmark(("ref/" + name).c_str(), MallocMemset, order), 4096);
    Sizes(benchmark::RegisterBenchmark(("ours/" + name + "_vs_calloc").c_str(), Ours, order), 4096);
    Sizes(benchmark::RegisterBenchmark(("ref/" + name + "_vs_calloc").c_str(), Calloc, order), 4096);
}

const bool registered = [] {
    Register("", Order::kForward);
    Register("_reverse_free", Order::kReverse);
    Register("_random_free", Order::kRandom);
    Sizes(benchmark::RegisterBenchmark("ours/small_blocks", OursSmallBlocks), 1024);
    Sizes(benchmark::RegisterBenchmark("ref/small_blocks", MallocMemset, Order::kForward), 1024);
    Sizes(benchmark::RegisterBenchmark("ours/small_blocks_vs_calloc", OursSmallBlocks), 1024);
    Sizes(benchmark::RegisterBenchmark("ref/small_blocks_vs_calloc", Calloc, Order::kForward), 1024);
    benchmark::RegisterBenchmark("ours/slot_fills_alone_vs_calloc", SlotFillsAlone)->Arg(256)->Arg(1024);
    benchmark::RegisterBenchmark("ref/slot_fills_alone_vs_calloc", Calloc, Order::kForward)
        ->Arg(256)
        ->Arg(1024);
    return true;
}();

} // namespace
