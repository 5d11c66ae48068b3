// btkString against std::string: copying, searching and taking fields.
#include "basictk/baselib/inc/btk_string.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Twelve fields in 66 characters, too long for the usual small-string buffer, so copying a
// std::string allocates. The word searched for, lambda, starts at offset 57, so a search passes
// over most of the text.
const char* kText = "alpha,beta,gamma,delta,epsilon,zeta,eta,theta,iota,kappa,lambda,mu";

void ours_copy(benchmark::State& st) {
    const btkString s(kText);
    for (auto _ : st) {
        btkString c = s;
        benchmark::DoNotOptimize(c.Text());
    }
}
void ref_copy(benchmark::State& st) {
    const std::string s(kText);
    for (auto _ : st) {
        std::string c = s;
        benchmark::DoNotOptimize(c.data());
    }
}

void ours_find(benchmark::State& st) {
    const btkString s(kText);
    for (auto _ : st)
        benchmark::DoNotOptimize(s.Find("lambda"));
}
void ref_find(benchmark::State& st) {
    const std::string s(kText);
    for (auto _ : st)
        benchmark::DoNotOptimize(s.find("lambda"));
}

void ours_token(benchmark::State& st) {
    const btkString s(kText);
    for (auto _ : st) {
        btkString t = s.Token(9, ",", 0);
        benchmark::DoNotOptimize(t.Text());
    }
}
// The reference takes field 9 the way a std::string user would: by walking the commas.
void ref_token(benchmark::State& st) {
    const std::string s(kText);
    for (auto _ : st) {
        size_t from = 0;
        // Skipping nine commas leaves from at 51, the start of kappa; the next comma is at 56, so
        // substr takes 5 characters. Adding one to npos would wrap to 0 and restart the walk,
        // hence the check before the step. The text needs at least ten fields, since substr throws
        // when from is npos.
        for (int i = 0; i < 9 && from != std::string::npos; ++i) {
            from = s.find(',', from);
            if (from != std::string::npos)
                ++from;
        }
        std::string t = s.substr(from, s.find(',', from) - from);
        benchmark::DoNotOptimize(t.data());
    }
}

BENCHMARK(ours_copy)->Name("ours/copy");
BENCHMARK(ref_copy)->Name("ref/copy");
BENCHMARK(ours_find)->Name("ours/find");
BENCHMARK(ref_find)->Name("ref/find");
BENCHMARK(ours_token)->Name("ours/token");
BENCHMARK(ref_token)->Name("ref/token");

} // namespace
