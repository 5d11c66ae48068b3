// UI Spy's browser filling the whole "Component Database" branch (100 dialogs of 100 labels each
// among the live dialogs, and their resources in the dialog cache: 20,530 keys) beside a walk of the
// same keys in the DB store that reads what the browser reads of each (its path, name and subkey
// count). Goal: at most 5x the reference; run it from a Release build.
#include "ui/builtin/point_help.h"
#include "ui/builtin/spy_browser.h"
#include "ui/builtin/spy_window.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/testing/fixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kComponents = 10000;
constexpr int kDialogs = 100;
constexpr const char* kBranch = "/UI/UI_COMPONENT_DB";
constexpr const char* kSpy = "UI Spy";

bool Ready() {
    static const bool ready = [] {
        setenv("ULMAR_CLOCK", "virtual", 0);
        setenv("UITESTING_DIRECTORY", ".", 0);
        ui_builtin_install();
        if (!ui_testing::start()) {
            std::fprintf(stderr, "the toolkit did not start\n");
            return false;
        }
        for (int d = 0; d < kDialogs; ++d) {
            const std::string name = "dialog" + std::to_string(d);
            std::string text = "(Dialog " + name + " (Components";
            for (int i = 0; i < kComponents / kDialogs; ++i) {
                text += " (Label l" + std::to_string(i) + ")";
            }
            text += ") (Resources (.Label \"Bench\")))";
            if (ui_create_device_from_string(name.c_str(), name.c_str(), text.c_str()) != 0) {
                std::fprintf(stderr, "dialog %d was not made\n", d);
                return false;
            }
        }
        return ui_global_do_operation(6084) == 0;
    }();
    return ready;
}

void ours_expand_component_database(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("no spy window");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        _dui_spy_db_collapse(kSpy, "db", kBranch);
        state.ResumeTiming();
        _dui_spy_database_browser(kSpy, "db", kBranch, 1, 1);
    }
}

void ref_expand_component_database(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("no spy window");
        return;
    }
    for (auto _ : state) {
        size_t seen = 0;
        std::vector<DBHandle> stack{db_key_by_name(kBranch)};
        while (!stack.empty()) {
            const DBHandle key = stack.back();
            stack.pop_back();
            for (DBHandle child = db_first_subkey(key); child != DB_NULL_HANDLE;
                 child = db_next_subkey(key, child)) {
                const std::string path = db_key_path(child);
                benchmark::DoNotOptimize(db_key_name(child));
                if (db_num_subkeys(child) > 0) {
                    stack.push_back(child);
                }
                seen += path.size();
            }
        }
        benchmark::DoNotOptimize(seen);
    }
}

} // namespace

BENCHMARK(ours_expand_component_database)
    ->Name("ours/expand_component_database_10000")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(ref_expand_component_database)
    ->Name("ref/expand_component_database_10000")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
