// btk_snprintf against glibc snprintf ("ref/<case>") and against {fmt} ("ref/<case>_vs_fmt").
#include "basictk/rtlcore/srcwrappers/format_calls.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdio>

namespace {

// Shared by all the calls below. The longest output is %f of 1e300: 301 digits, a point and 6
// decimals make 308 characters, which fits with its terminator, so no result is cut short.
char g_buf[512];

// Makes four functions and registers four benchmarks; PAIR(g17, ...) gives ours/g17, ref/g17,
// ours/g17_vs_fmt and ref/g17_vs_fmt. The second ours entry runs the same loop as the first, so
// that each ref entry has a partner with the same ending. The calls are pasted into the loops as
// text and so evaluated on each pass. Commas inside them must sit within parentheses or quotes, or
// the macro would split the argument there.
#define PAIR(name, ours_call, glibc_call, fmt_call)                                                          \
    void ours_##name(benchmark::State& st) {                                                                 \
        for (auto _ : st)                                                                                    \
            benchmark::DoNotOptimize(ours_call);                                                             \
    }                                                                                                        \
    void ref_##name(benchmark::State& st) {                                                                  \
        for (auto _ : st)                                                                                    \
            benchmark::DoNotOptimize(glibc_call);                                                            \
    }                                                                                                        \
    void ours_##name##_vs_fmt(benchmark::State& st) {                                                        \
        ours_##name(st);                                                                                     \
    }                                                                                                        \
    void ref_##name##_vs_fmt(benchmark::State& st) {                                                         \
        for (auto _ : st)                                                                                    \
            benchmark::DoNotOptimize(fmt_call);                                                              \
    }                                                                                                        \
    BENCHMARK(ours_##name)->Name("ours/" #name);                                                             \
    BENCHMARK(ref_##name)->Name("ref/" #name);                                                               \
    BENCHMARK(ours_##name##_vs_fmt)->Name("ours/" #name "_vs_fmt");                                          \
    BENCHMARK(ref_##name##_vs_fmt)->Name("ref/" #name "_vs_fmt");

// Volatile, so the values are read at run time and the compiler cannot format them in advance.
volatile int g_i = 123456789;
// Outside the 32-bit range, so this needs a 64-bit long.
volatile long g_l = -9876543210L;
volatile double g_d = 3.14159265358979;
volatile double g_big = 1e300;
// The pointer is volatile, not the characters, so it can still be passed as a plain const char*.
const char* volatile g_s = "a string of moderate length";

// The size from format_to_n is the full length before any cut, the same count snprintf returns,
// though fmt writes no terminator. This case prints 123456789 -9876543210 75bcd15. In the
// positional case the printf arguments count from 1 and the fmt ones from 0, so 3$ and {2} both
// name g_s.
PAIR(integers, btk_snprintf(g_buf, sizeof g_buf, "%d %ld %x", g_i, g_l, g_i),
     std::snprintf(g_buf, sizeof g_buf, "%d %ld %x", g_i, g_l, g_i),
     fmt::format_to_n(g_buf, sizeof g_buf, "{} {} {:x}", g_i, g_l, g_i).size)
PAIR(g, btk_snprintf(g_buf, sizeof g_buf, "%g", g_d), std::snprintf(g_buf, sizeof g_buf, "%g", g_d),
     fmt::format_to_n(g_buf, sizeof g_buf, "{:g}", g_d).size)
PAIR(e, btk_snprintf(g_buf, sizeof g_buf, "%e", g_d), std::snprintf(g_buf, sizeof g_buf, "%e", g_d),
     fmt::format_to_n(g_buf, sizeof g_buf, "{:e}", g_d).size)
PAIR(g17, btk_snprintf(g_buf, sizeof g_buf, "%.17g", g_d), std::snprintf(g_buf, sizeof g_buf, "%.17g", g_d),
     fmt::format_to_n(g_buf, sizeof g_buf, "{:.17g}", g_d).size)
PAIR(f_1e300, btk_snprintf(g_buf, sizeof g_buf, "%f", g_big), std::snprintf(g_buf, sizeof g_buf, "%f", g_big),
     fmt::format_to_n(g_buf, sizeof g_buf, "{:f}", g_big).size)
PAIR(strings, btk_snprintf(g_buf, sizeof g_buf, "[%s] [%-30s] [%.5s]", g_s, g_s, g_s),
     std::snprintf(g_buf, sizeof g_buf, "[%s] [%-30s] [%.5s]", g_s, g_s, g_s),
     fmt::format_to_n(g_buf, sizeof g_buf, "[{}] [{:<30}] [{:.5}]", g_s, g_s, g_s).size)
PAIR(positional, btk_snprintf(g_buf, sizeof g_buf, "%3$s %1$d %2$.2f", g_i, g_d, g_s),
     std::snprintf(g_buf, sizeof g_buf, "%3$s %1$d %2$.2f", g_i, g_d, g_s),
     fmt::format_to_n(g_buf, sizeof g_buf, "{2} {0} {1:.2f}", g_i, g_d, g_s).size)

} // namespace
