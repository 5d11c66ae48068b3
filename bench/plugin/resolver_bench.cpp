// The host-function resolver against std::lower_bound over the same sorted
// table, and a call through a generated stub against a direct call.
#include "plugin/base/host_binding.h"
#include "toolkit/api/ozm_calls.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Times two things, each against a plain reference: finding a name in a sorted table with
// tvq::find_host_function and with std::lower_bound over strcmp, and calling OzmMessageClear after
// a one-entry table has gone to tvq::attach_to_host, beside a call through a function pointer.
// Both lookups get their data from make_table and walk the names in the same order. The attach
// comes before the timing loop, so it is not measured. Under the linker's symbol wrapping,
// __wrap_dbg_err_crash takes the calls meant for dbg_err_crash and returns 1 without printing.
extern "C" int __wrap_dbg_err_crash(const char*, const char*, ...) {
    return 1;
}

namespace {

// The entries point into the strings of names. Moving a Table keeps those pointers good; copying
// one would leave them aimed at the source's strings.
struct Table {
    std::vector<std::string> names;
    std::vector<OzmHostFunctionEntry> entries;
};

Table make_table(int count) {
    Table t;
    for (int i = 0; i < count; ++i) {
        char name[48];
        // 1000003 is prime, so the numbers do not repeat at these counts, but they come unsorted:
        // i = 1 gives 007919 and i = 127 gives 005710.
        std::snprintf(name, sizeof name, "OzmFunction%06dGet_v", i * 7919 % 1000003);
        t.names.emplace_back(name);
    }
    // Sorted before any pointer is taken, since sorting moves the strings.
    std::sort(t.names.begin(), t.names.end());
    for (const std::string& n : t.names) {
        t.entries.push_back({const_cast<char*>(n.c_str()), n.c_str()});
    }
    return t;
}

void ours_lookup(benchmark::State& state) {
    Table t = make_table(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& name = t.names[i++ % t.names.size()];
        benchmark::DoNotOptimize(
            tvq::find_host_function(t.entries.data(), int(t.entries.size()), name.c_str()));
    }
}
BENCHMARK(ours_lookup)->Name("ours/lookup")->Arg(1000)->Arg(5000);

void ref_lookup(benchmark::State& state) {
    Table t = make_table(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const char* name = t.names[i++ % t.names.size()].c_str();
        auto it = std::lower_bound(
            t.entries.begin(), t.entries.end(), name,
            [](const OzmHostFunctionEntry& e, const char* n) { return std::strcmp(e.name, n) < 0; });
        benchmark::DoNotOptimize(it != t.entries.end() && std::strcmp(it->name, name) == 0 ? it->function
                                                                                           : nullptr);
    }
}
BENCHMARK(ref_lookup)->Name("ref/lookup")->Arg(1000)->Arg(5000);

int host_message_clear(int) {
    return 0;
}

void ours_stub_call(benchmark::State& state) {
    static OzmHostFunctionEntry table[] = {
        {reinterpret_cast<void*>(&host_message_clear), "OzmMessageClear_v"}};
    tvq::HostStart start;
    start.table = table;
    start.table_count = 1;
    start.application_id = 1;
    start.language_key = 0;
    // Only the context matters here; the rest of the start fails harmlessly.
    tvq::attach_to_host(start, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(OzmMessageClear());
    }
}
BENCHMARK(ours_stub_call)->Name("ours/stub_call");

void ref_direct_call(benchmark::State& state) {
    // The volatile pointer is read again on each pass, which keeps the compiler from inlining the
    // call.
    int (*volatile direct)(int) = &host_message_clear;
    for (auto _ : state) {
        benchmark::DoNotOptimize(direct(1));
    }
}
BENCHMARK(ref_direct_call)->Name("ref/stub_call");

} // namespace
