// Lookups in a sorted btkMap of integer keys against std::map and
// std::unordered_map holding the same pairs.
#include "basictk/baselib/inc/containers.h"

#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

constexpr int32_t kPairs = 10000;

std::vector<int32_t> probe_keys() {
    // The fixed seed gives the same key sequence on each call, so the three containers are probed
    // alike.
    std::mt19937 random(7);
    std::vector<int32_t> keys(4096);
    for (int32_t& key : keys) {
        // Keys run from 0 to 19999, while the maps hold just the even ones up to 19998. About half
        // of the lookups therefore miss.
        key = static_cast<int32_t>(random() % (2 * kPairs));
    }
    return keys;
}

void ours_map(benchmark::State& state) {
    btkMap<int32_t, int32_t> map;
    for (int32_t i = 0; i < kPairs; ++i) {
        map.Set(2 * i, i);
    }
    std::vector<int32_t> keys = probe_keys();
    size_t at = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division: 4096 & 4095 is 0 again. It works because
        // the number of keys is a power of two, so the two must change together.
        benchmark::DoNotOptimize(map.Find(keys[at++ & 4095]));
    }
}
// The part after "ours/" must equal the part after "ref/" in the reference's name, or no ratio is
// printed for the pair.
BENCHMARK(ours_map)->Name("ours/map_lookup");
// The same measurement again, paired with the hash map.
BENCHMARK(ours_map)->Name("ours/map_lookup_unordered");

void ref_map(benchmark::State& state) {
    std::map<int32_t, int32_t> map;
    for (int32_t i = 0; i < kPairs; ++i) {
        map[2 * i] = i;
    }
    std::vector<int32_t> keys = probe_keys();
    size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(keys[at++ & 4095]));
    }
}
BENCHMARK(ref_map)->Name("ref/map_lookup");

void ref_unordered_map(benchmark::State& state) {
    std::unordered_map<int32_t, int32_t> map;
    for (int32_t i = 0; i < kPairs; ++i) {
        map[2 * i] = i;
    }
    std::vector<int32_t> keys = probe_keys();
    size_t at = 0;
    for (auto _ : state) {
        // DoNotOptimize keeps the otherwise unused result alive, so the lookup is not removed.
        benchmark::DoNotOptimize(map.find(keys[at++ & 4095]));
    }
}
BENCHMARK(ref_unordered_map)->Name("ref/map_lookup_unordered");

} // namespace
