// The Shell sort and the in-place record sorter against std::sort and qsort
// on random, sorted and adversarial inputs of the same size.
#include "coretools/search_sort.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// Four input orders of 4096 keys feed two groups of benchmarks: one sorts bare integers, the other
// 64-byte records with the same keys. Each benchmark makes its input once, then copies it into a
// work vector and sorts that in every iteration, so the copy is part of the time on both sides.
// Nothing uses the BENCHMARK macro here; the initializer of registered adds all combinations
// during static initialization.
constexpr int32_t kCount = 4096;

enum class Input { kRandom, kSorted, kReversed, kInterleaved };

// Interleaved: small values on odd places and large ones on even places never
// meet before the last gap of a halving Shell sort (its worst case); it also
// defeats insertion-based runs of other sorts.
std::vector<int32_t> make_input(Input kind) {
    std::vector<int32_t> v(kCount);
    // The fixed seed gives the same sequence on each call, so every sorter gets the same random
    // keys.
    std::mt19937 random(3);
    for (int32_t i = 0; i < kCount; ++i) {
        switch (kind) {
        case Input::kRandom:
            v[i] = static_cast<int32_t>(random() % 1000000);
            break;
        case Input::kSorted:
            v[i] = i;
            break;
        case Input::kReversed:
            v[i] = kCount - i;
            break;
        case Input::kInterleaved:
            // Gives 2048, 0, 2049, 1 and so on up to 4095, 2047: each value from 0 to 4095 once.
            v[i] = i % 2 == 0 ? kCount / 2 + i / 2 : i / 2;
            break;
        }
    }
    return v;
}

// Compares instead of subtracting, since x - y could overflow. It reads only the first four bytes
// of an element, which lets the record sorts use it as well.
int compare_ints(const void* a, const void* b) {
    const int32_t x = *static_cast<const int32_t*>(a);
    const int32_t y = *static_cast<const int32_t*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

void ours_shell(benchmark::State& state, Input kind) {
    const std::vector<int32_t> input = make_input(kind);
    std::vector<int32_t> work;
    for (auto _ : state) {
        // Restores the unsorted order; without it, every iteration after the first would sort
        // sorted data. The vector keeps its capacity, so only the first copy allocates.
        work = input;
        int_shell_sort(work.data(), kCount);
        benchmark::DoNotOptimize(work.data());
    }
}

void ref_std_sort(benchmark::State& state, Input kind) {
    const std::vector<int32_t> input = make_input(kind);
    std::vector<int32_t> work;
    for (auto _ : state) {
        work = input;
        std::sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
}

void ref_qsort(benchmark::State& state, Input kind) {
    const std::vector<int32_t> input = make_input(kind);
    std::vector<int32_t> work;
    for (auto _ : state) {
        work = input;
        std::qsort(work.data(), kCount, sizeof(int32_t), compare_ints);
        benchmark::DoNotOptimize(work.data());
    }
}

// key must stay the first member, because compare_ints reads an int32_t at the start of the
// record. The payload brings the size to 64 bytes, so that moving elements has a cost.
struct Record {
    int32_t key;
    char payload[60];
};

std::vector<Record> make_records(Input kind) {
    const std::vector<int32_t> keys = make_input(kind);
    std::vector<Record> records(kCount);
    for (int32_t i = 0; i < kCount; ++i) {
        records[i].key = keys[i];
        // Keeps the low eight bits of the index: record 300 gets 44. The other payload bytes are
        // zero from the vector's value-initialization.
        records[i].payload[0] = static_cast<char>(i);
    }
    return records;
}

// Adapts compare_ints to the three-argument callback; the third argument is ignored, which is why
// ours_order passes nullptr for it.
int compare_records(const void* a, const void* b, void*) {
    return compare_ints(a, b);
}

void ours_order(benchmark::State& state, Input kind) {
    const std::vector<Record> input = make_records(kind);
    std::vector<Record> work;
    for (auto _ : state) {
        work = input;
        ORDER_ARRAY(kCount, compare_records, work.data(), sizeof(Record), nullptr);
        benchmark::DoNotOptimize(work.data());
    }
}

void ref_order_std_sort(benchmark::State& state, Input kind) {
    const std::vector<Record> input = make_records(kind);
    std::vector<Record> work;
    for (auto _ : state) {
        work = input;
        // The comparison is a lambda the compiler can inline, while qsort calls its own through a
        // pointer.
        std::sort(work.begin(), work.end(), [](const Record& a, const Record& b) { return a.key < b.key; });
        benchmark::DoNotOptimize(work.data());
    }
}

void ref_order_qsort(benchmark::State& state, Input kind) {
    const std::vector<Record> input = make_records(kind);
    std::vector<Record> work;
    for (auto _ : state) {
        work = input;
        std::qsort(work.data(), kCount, sizeof(Record), compare_ints);
        benchmark::DoNotOptimize(work.data());
    }
}

struct NamedInput {
    const char* name;
    Input kind;
};
constexpr NamedInput kInputs[] = {
    {"random", Input::kRandom},
    {"sorted", Input::kSorted},
    {"reversed", Input::kReversed},
    {"interleaved", Input::kInterleaved},
};

// Each of ours is measured once per reference, so every pair prints its ratio.
const bool registered = [] {
    // Eight registrations per input, 32 in all. The two halves of a pair differ only in the
    // prefix: "ours/shell_random_vs_std_sort" goes with "ref/shell_random_vs_std_sort".
    for (const NamedInput& in : kInputs) {
        const std::string n = in.name;
        const Input k = in.kind;
        benchmark::RegisterBenchmark(("ours/shell_" + n + "_vs_std_sort").c_str(), ours_shell, k);
        benchmark::RegisterBenchmark(("ref/shell_" + n + "_vs_std_sort").c_str(), ref_std_sort, k);
        benchmark::RegisterBenchmark(("ours/shell_" + n + "_vs_qsort").c_str(), ours_shell, k);
        benchmark::RegisterBenchmark(("ref/shell_" + n + "_vs_qsort").c_str(), ref_qsort, k);
        benchmark::RegisterBenchmark(("ours/records_" + n + "_vs_std_sort").c_str(), ours_order, k);
        benchmark::RegisterBenchmark(("ref/records_" + n + "_vs_std_sort").c_str(), ref_order_std_sort, k);
        benchmark::RegisterBenchmark(("ours/records_" + n + "_vs_qsort").c_str(), ours_order, k);
        benchmark::RegisterBenchmark(("ref/records_" + n + "_vs_qsort").c_str(), ref_order_qsort, k);
    }
    return true;
}();

} // namespace
