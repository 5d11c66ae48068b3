// The name-pattern matchers on long names: the patterns that made them backtrack, against a plain
// scan of the same name, and a common pattern against the system's fnmatch.
#include "basictk/baselib/inc/btk_string.h"
#include "basictk/rtlcore/srcwrappers/star_match.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const char* const kWorstFind = "*a*a*a*a*a*a*a*b";
const char* const kWorstString = "*a*a*a*a*a*a*a*a*a*a*a*ab";

std::string name_of(benchmark::State& st, const char* tail = "") {
    return std::string(static_cast<size_t>(st.range(0)), 'a') + tail;
}

void finish(benchmark::State& st) {
    st.SetComplexityN(st.range(0));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * st.range(0));
}

void ours_worst_find(benchmark::State& st) {
    const std::string name = name_of(st);
    for (auto _ : st)
        benchmark::DoNotOptimize(btk::find_name_matches(kWorstFind, name.c_str()));
    finish(st);
}

void ours_worst_string(benchmark::State& st) {
    const btkString name(name_of(st).c_str());
    for (auto _ : st)
        benchmark::DoNotOptimize(name.MatchPattern(kWorstString));
    finish(st);
}

// The reference for both worst cases: one pass over the name looking for the 'b' it lacks.
void ref_scan(benchmark::State& st) {
    const std::string name = name_of(st);
    for (auto _ : st) {
        benchmark::DoNotOptimize(name.data());
        benchmark::DoNotOptimize(name.find('b'));
    }
    finish(st);
}

void ours_suffix_find(benchmark::State& st) {
    const std::string name = name_of(st, ".txt");
    for (auto _ : st)
        benchmark::DoNotOptimize(btk::find_name_matches("*.txt", name.c_str()));
    finish(st);
}

void ref_suffix_find(benchmark::State& st) {
    const std::string name = name_of(st, ".txt");
    for (auto _ : st)
        benchmark::DoNotOptimize(btk_fnmatch("*.txt", name.c_str()));
    finish(st);
}

#define LENGTHS Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)

BENCHMARK(ours_worst_find)->Name("ours/worst_find")->LENGTHS;
BENCHMARK(ref_scan)->Name("ref/worst_find")->LENGTHS;
BENCHMARK(ours_worst_string)->Name("ours/worst_string")->LENGTHS;
BENCHMARK(ref_scan)->Name("ref/worst_string")->LENGTHS;
BENCHMARK(ours_suffix_find)->Name("ours/suffix_find")->LENGTHS;
BENCHMARK(ref_suffix_find)->Name("ref/suffix_find")->LENGTHS;

} // namespace
