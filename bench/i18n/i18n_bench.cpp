// ct_vsprintf into the thread's result ring against glibc's vsnprintf into a caller buffer, on a
// typical message line (text, an integer, a string and a double).
#include "coretools/ctwcfun/ct_format.h"

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>

namespace {

char* Ours(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char* text = ct_vsprintf(nullptr, format, args);
    va_end(args);
    return text;
}

int Ref(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return n;
}

constexpr const char* kFormat = "Table %d of drawing %s: %8.3f mm\n";

void BM_Ours(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(Ours(kFormat, 42, "holes_front.drw", 12.5));
    }
}

void BM_Ref(benchmark::State& state) {
    char buffer[256];
    for (auto _ : state) {
        benchmark::DoNotOptimize(Ref(buffer, sizeof buffer, kFormat, 42, "holes_front.drw", 12.5));
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_Ours)->Name("ours/message_line");
BENCHMARK(BM_Ref)->Name("ref/message_line");
