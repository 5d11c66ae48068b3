// The toolkit's start without a display (kernel start with the built-in classes, then opening the
// application), against a std::unordered_map that takes as many named
// entries as the start leaves under the class root.
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/class.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/kernel_calls.h"
#include "ui/resources/db/db.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Argv {
    char program[4] = "b";
    char nographics[16] = "-nographics";
    char* words[3] = {program, nographics, nullptr};
    int count = 2;
};

// The store's names under the class root after one start: a class key's name, and one
// "class/attribute" name per value it holds.
struct ClassEntries {
    std::vector<std::string> names;
};

bool StartOnce() {
    static const bool started = [] {
        setenv("B_DIRECTORY", ".", 1);
        Argv args;
        return ui_initialize(&args.count, args.words, "B", "b") == 0 && _ui_krn_class_count() > 0;
    }();
    return started;
}

const ClassEntries& Entries() {
    static const ClassEntries entries = [] {
        ClassEntries found;
        const DBHandle root = db_key_by_name("/UI/UI_CLASS");
        for (DBHandle key = db_first_subkey(root); key != DB_NULL_HANDLE; key = db_next_subkey(root, key)) {
            const std::string name = db_key_name(key);
            found.names.push_back(name);
            for (int i = 0; i < db_num_values(key); ++i) {
                int id = 0;
                db_value_info_name(db_value_by_index(key, i), &id);
                found.names.push_back(name + "/" + std::to_string(id));
            }
        }
        return found;
    }();
    return entries;
}

void OursToolkitStart(benchmark::State& state) {
    if (!StartOnce()) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    for (auto _ : state) {
        // Only the start counts: the shut-down before it is the previous round's.
        state.PauseTiming();
        _ui_shutdown();
        state.ResumeTiming();
        Argv args;
        if (_ui_initialize(&args.count, args.words, "B", "b") != 0 || _ui_open_application("B", "b") != 0) {
            state.SkipWithError("the toolkit did not start again");
            return;
        }
    }
    if (_ui_krn_class_count() != 39) {
        state.SkipWithError("the start did not register the built-in classes");
    }
    state.counters["entries"] = double(Entries().names.size());
}

void RefMapInserts(benchmark::State& state) {
    if (!StartOnce()) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    const std::vector<std::string>& names = Entries().names;
    for (auto _ : state) {
        std::unordered_map<std::string, intptr_t> map;
        intptr_t value = 0;
        for (const std::string& name : names) {
            map.emplace(name, ++value);
        }
        benchmark::DoNotOptimize(map);
    }
    state.counters["entries"] = double(names.size());
}

} // namespace

BENCHMARK(OursToolkitStart)->Name("ours/toolkit_start")->Unit(benchmark::kMicrosecond);
BENCHMARK(RefMapInserts)->Name("ref/toolkit_start")->Unit(benchmark::kMicrosecond);
