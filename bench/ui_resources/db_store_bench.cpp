// Key lookup by path in the DB store against std::unordered_map of the same
// paths: a tree of resource-like keys, three levels deep.
#include "ui/resources/db/db.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// 20 dialogs of 10 groups of 8 components.
std::vector<std::string> BuildTree() {
    std::vector<std::string> paths;
    db_initialize(29);
    const DBHandle ui = db_add_key_by_handle(0, "UI", DB_DIRECT_KEY);
    for (int d = 0; d < 20; ++d) {
        const std::string dialog = "dialog" + std::to_string(d);
        const DBHandle dk = db_add_key_by_handle(ui, dialog.c_str(), DB_DIRECT_KEY);
        for (int g = 0; g < 10; ++g) {
            const std::string group = "group" + std::to_string(g);
            const DBHandle gk = db_add_key_by_handle(dk, group.c_str(), DB_DIRECT_KEY);
            for (int c = 0; c < 8; ++c) {
                const std::string component = "component" + std::to_string(c);
                db_add_key_by_handle(gk, component.c_str(), DB_DIRECT_KEY);
                paths.push_back("/UI/" + dialog + "/" + group + "/" + component);
            }
        }
    }
    return paths;
}

void ours_key_by_path(benchmark::State& state) {
    const std::vector<std::string> paths = BuildTree();
    size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db_key_by_name(paths[at++ % paths.size()].c_str()));
    }
    db_terminate();
}
BENCHMARK(ours_key_by_path)->Name("ours/key_by_path");

void ref_key_by_path(benchmark::State& state) {
    const std::vector<std::string> paths = BuildTree();
    std::unordered_map<std::string, DBHandle> map;
    for (const std::string& path : paths) {
        map[path] = db_key_by_name(path.c_str());
    }
    db_terminate();
    size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(paths[at++ % paths.size()]));
    }
}
BENCHMARK(ref_key_by_path)->Name("ref/key_by_path");

} // namespace
