// Key lookup in the DB store against std::unordered_map: by path (a map of the
// same paths) and by name under a parent (a map of that parent's names), over a
// tree of resource-like keys, three levels deep.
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

// The 80 components of one dialog's groups, each found by its name under its group.
struct NameLookups {
    std::vector<DBHandle> groups;
    std::vector<std::string> names;
};

NameLookups Lookups() {
    NameLookups lookups;
    const DBHandle dialog = db_key_by_name("/UI/dialog7");
    for (int g = 0; g < 10; ++g) {
        const DBHandle group = db_subkey_by_name(dialog, ("group" + std::to_string(g)).c_str());
        for (int c = 0; c < 8; ++c) {
            lookups.groups.push_back(group);
            lookups.names.push_back("component" + std::to_string(c));
        }
    }
    return lookups;
}

void ours_key_by_name(benchmark::State& state) {
    BuildTree();
    const NameLookups lookups = Lookups();
    size_t at = 0;
    for (auto _ : state) {
        const size_t i = at++ % lookups.names.size();
        benchmark::DoNotOptimize(db_subkey_by_name(lookups.groups[i], lookups.names[i].c_str()));
    }
    db_terminate();
}
BENCHMARK(ours_key_by_name)->Name("ours/key_by_name");

void ref_key_by_name(benchmark::State& state) {
    BuildTree();
    const NameLookups lookups = Lookups();
    // One map per parent, as a tree of hash maps would keep them.
    std::unordered_map<DBHandle, std::unordered_map<std::string, DBHandle>> children;
    for (size_t i = 0; i < lookups.names.size(); ++i) {
        children[lookups.groups[i]][lookups.names[i]] =
            db_subkey_by_name(lookups.groups[i], lookups.names[i].c_str());
    }
    db_terminate();
    size_t at = 0;
    for (auto _ : state) {
        const size_t i = at++ % lookups.names.size();
        benchmark::DoNotOptimize(children.find(lookups.groups[i])->second.find(lookups.names[i]));
    }
}
BENCHMARK(ref_key_by_name)->Name("ref/key_by_name");

} // namespace
