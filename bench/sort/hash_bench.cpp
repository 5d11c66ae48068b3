// Lookups and insertions in the keyed hash table against std::unordered_map
// with the same keys (narrow names and integers).
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/keyed_hash.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Each pair of benchmarks gives the keyed table and std::unordered_map the same 2000 distinct
// keys, then times either lookups that cycle through them or a whole build. The find benchmarks
// fill their table before the timed loop, so only the lookup and the choice of key are measured.
// With 251 buckets, a bucket holds about eight entries on average.
constexpr int32_t kKeys = 2000;
constexpr int32_t kBuckets = 251; // the 8-bit hash spreads over at most 256 buckets
// Must hold the longest name and its terminator: "part_" plus five digits plus ".prt" is 14
// characters.
constexpr int32_t kNameSize = 32;

std::vector<std::string> names() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < kKeys; ++i) {
        // 7919 and 100000 have no common factor, so no number repeats within the 2000 keys. For i
        // = 13, 102947 % 100000 gives "part_2947.prt".
        out.push_back("part_" + std::to_string(i * 7919 % 100000) + ".prt");
    }
    return out;
}

// Owns the buckets and the entry arrays hanging from them. table points into buckets, so a Table
// must stay uncopied: a copy would refer to the first one's buckets and free the same entries
// again.
struct Table {
    std::vector<keyed_hash_bucket> buckets = std::vector<keyed_hash_bucket>(kBuckets);
    keyed_hash_table table{};
    Table(int32_t key_size) {
        // An entry is the key plus eight bytes for an int64_t value: 40 bytes for names, 12 for
        // integers.
        table = {.bucket_count = kBuckets,
                 .key_size = key_size,
                 .entry_size = key_size + 8,
                 .buckets = buckets.data()};
    }
    ~Table() {
        for (keyed_hash_bucket& b : buckets) {
            // A bucket may have no entry array, so null is skipped.
            if (b.entries != nullptr) {
                xar_free(&b.entries);
            }
        }
    }
};

void ours_find_names(benchmark::State& state) {
    const std::vector<std::string> keys = names();
    Table t(kNameSize);
    for (int32_t i = 0; i < kKeys; ++i) {
        *static_cast<int64_t*>(
            keyed_hash_access(&t.table, keys[i].c_str(), KEYED_HASH_NARROW, 0, KEYED_HASH_ADD)) = i;
    }
    size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            keyed_hash_access(&t.table, keys[at++ % kKeys].c_str(), KEYED_HASH_NARROW, 0, KEYED_HASH_FIND));
    }
}
BENCHMARK(ours_find_names)->Name("ours/find_names");

void ref_find_names(benchmark::State& state) {
    const std::vector<std::string> keys = names();
    std::unordered_map<std::string, int64_t> map;
    for (int32_t i = 0; i < kKeys; ++i) {
        map[keys[i]] = i;
    }
    size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(keys[at++ % kKeys]));
    }
}
BENCHMARK(ref_find_names)->Name("ref/find_names");

void ours_find_ints(benchmark::State& state) {
    Table t(4);
    for (int32_t i = 0; i < kKeys; ++i) {
        // The largest key is 1999 * 7919 = 15830081, well within int32_t.
        const int32_t key = i * 7919;
        keyed_hash_access(&t.table, &key, KEYED_HASH_INT, 0, KEYED_HASH_ADD);
    }
    int32_t at = 0;
    for (auto _ : state) {
        // Repeats the keys in the order they were added, so each lookup hits: at = 2001 gives 1 *
        // 7919 again.
        const int32_t key = (at++ % kKeys) * 7919;
        benchmark::DoNotOptimize(keyed_hash_access(&t.table, &key, KEYED_HASH_INT, 0, KEYED_HASH_FIND));
    }
}
BENCHMARK(ours_find_ints)->Name("ours/find_ints");

void ref_find_ints(benchmark::State& state) {
    std::unordered_map<int32_t, int64_t> map;
    for (int32_t i = 0; i < kKeys; ++i) {
        map[i * 7919] = i;
    }
    int32_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find((at++ % kKeys) * 7919));
    }
}
BENCHMARK(ref_find_ints)->Name("ref/find_ints");

void ours_build_names(benchmark::State& state) {
    const std::vector<std::string> keys = names();
    for (auto _ : state) {
        // Built and destroyed within the iteration, so setting up the buckets and freeing the
        // entries count, as they do for the map below.
        Table t(kNameSize);
        for (int32_t i = 0; i < kKeys; ++i) {
            keyed_hash_access(&t.table, keys[i].c_str(), KEYED_HASH_NARROW, 0, KEYED_HASH_FIND_OR_ADD);
        }
        benchmark::DoNotOptimize(t.buckets.data());
    }
}
BENCHMARK(ours_build_names)->Name("ours/build_names");

void ref_build_names(benchmark::State& state) {
    const std::vector<std::string> keys = names();
    for (auto _ : state) {
        std::unordered_map<std::string, int64_t> map;
        for (int32_t i = 0; i < kKeys; ++i) {
            map.try_emplace(keys[i], 0);
        }
        benchmark::DoNotOptimize(map.size());
    }
}
BENCHMARK(ref_build_names)->Name("ref/build_names");

} // namespace
