// InsertItem of 10,000 and 100,000 nodes (fan-out 10 and one chain) inside one user batch update, and
// DeleteItems of the root, each beside a std::map of the nodes doing the same naming and linking work.
// Both should grow about 10x from 10,000 to 100,000 nodes (at most 12x) and stay within 20x the
// reference.
#include "bench/ui_trees/bench_tree.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"
#include "ui/trees/tree.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace tree_ops_bench {

using namespace uiattr;

constexpr int kInsertItemByIndex = 2332;
constexpr int kDeleteItems = 2205;

// With fan-out 10, node p has the children 10p + 1 to 10p + 10, so node 11 hangs under 1 and node
// 10 under 0; in the chain node 11 hangs under 10. For i from 1 up the result is below i, so
// inserting in index order finds each parent already there. The root, 0, is not to be passed.
int parent_of(int i, int chain) {
    return chain == 0 ? (i - 1) / 10 : i - 1;
}

// The number makes each name unique, which matters because parents are found by name.
std::vector<std::string> names_of(int count) {
    std::vector<std::string> names;
    names.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        names.push_back("node " + std::to_string(i));
    }
    return names;
}

// The items appended under their parents in one batch update.
bool insert_all(DBHandle tree, const std::vector<std::string>& names, int chain) {
    // Redraw stays off until the last insert and is turned on again after a failed one too, since
    // the loop ends without returning.
    _ui_krn_modify(tree, k_TreeRedraw, 0, 0);
    bool ok = _ui_krn_do_operation_v(tree, kInsertItemByIndex, -1, names[0].c_str(), 0) == 0;
    for (size_t i = 1; ok && i < names.size(); ++i) {
        // The position 1 << 20 is beyond any count of siblings here, so the item goes last; the
        // closing 0 ends the attribute list.
        ok = _ui_krn_do_operation_v(tree, kInsertItemByIndex, 1 << 20, names[i].c_str(), k_ParentName,
                                    names[size_t(parent_of(int(i), chain))].c_str(), 0) == 0;
    }
    _ui_krn_modify(tree, k_TreeRedraw, 1, 0);
    return ok;
}

void delete_root(DBHandle tree, const std::vector<std::string>& names) {
    const char* root[] = {names[0].c_str()};
    _ui_krn_do_operation_v(tree, kDeleteItems, 1, root);
}

void ours_insert_items(benchmark::State& state) {
    const std::vector<std::string> names = names_of(int(state.range(0)));
    for (auto _ : state) {
        // Making and destroying the device are kept off the clock; each iteration gets a fresh
        // tree, so none starts with the nodes of the one before.
        state.PauseTiming();
        std::string device;
        const DBHandle tree = bench_tree::make_tree("opsbench", &device);
        state.ResumeTiming();
        // An error does not leave the iteration, so the device below is still destroyed.
        if (!insert_all(tree, names, int(state.range(1)))) {
            state.SkipWithError("an insert failed");
        }
        state.PauseTiming();
        ui_testing::destroy_device(device);
        state.ResumeTiming();
    }
}

void ours_delete_root(benchmark::State& state) {
    const std::vector<std::string> names = names_of(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::string device;
        const DBHandle tree = bench_tree::make_tree("opsbench", &device);
        insert_all(tree, names, int(state.range(1)));
        state.ResumeTiming();
        // Only the root is named; its descendants go with it, so this one call is the whole
        // measured work.
        delete_root(tree, names);
        state.PauseTiming();
        ui_testing::destroy_device(device);
        state.ResumeTiming();
    }
}

// The reference: nodes by name with their parent and children.
struct Model {
    // The pointers lead to keys inside the map, whose elements stay at their addresses while
    // others come and go.
    struct Node {
        const std::string* parent = nullptr;
        std::vector<const std::string*> children;
    };
    std::map<std::string, Node> nodes;

    void insert_all(const std::vector<std::string>& names, int chain) {
        nodes[names[0]];
        for (size_t i = 1; i < names.size(); ++i) {
            const auto parent = nodes.find(names[size_t(parent_of(int(i), chain))]);
            auto [at, added] = nodes.try_emplace(names[i]);
            at->second.parent = &parent->first;
            parent->second.children.push_back(&at->first);
        }
    }
    // The subtree goes, children before their parent.
    void erase(const std::string& top) {
        // The walk starts from the map's own key, so the list holds only pointers into the map.
        std::vector<const std::string*> order, stack{&nodes.find(top)->first};
        while (!stack.empty()) {
            const std::string* n = stack.back();
            stack.pop_back();
            order.push_back(n);
            for (const std::string* c : nodes.find(*n)->second.children) {
                stack.push_back(c);
            }
        }
        // Parents enter the list before their children, so it is read backwards: with 1 and 2
        // under 0, and 11 under 1, the list is 0, 2, 1, 11 and the erasing runs 11, 1, 2, 0.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            nodes.erase(**it);
        }
    }
};

void ref_insert_items(benchmark::State& state) {
    const std::vector<std::string> names = names_of(int(state.range(0)));
    for (auto _ : state) {
        Model m;
        m.insert_all(names, int(state.range(1)));
        benchmark::DoNotOptimize(m.nodes.size());
        state.PauseTiming();
        // Emptied off the clock, so that freeing the nodes does not count as inserting.
        m.nodes.clear();
        state.ResumeTiming();
    }
}

void ref_delete_root(benchmark::State& state) {
    const std::vector<std::string> names = names_of(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Model m;
        m.insert_all(names, int(state.range(1)));
        state.ResumeTiming();
        m.erase(names[0]);
        benchmark::DoNotOptimize(m.nodes.size());
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int chain : {0, 1}) {
        for (int n : {10000, 100000}) {
            b->Args({n, chain});
        }
    }
    // The count is fixed because the untimed set-up builds a whole tree for each iteration.
    b->ArgNames({"nodes", "chain"})->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(ours_insert_items)->Name("ours/insert_items")->Apply(sizes);
BENCHMARK(ref_insert_items)->Name("ref/insert_items")->Apply(sizes);
BENCHMARK(ours_delete_root)->Name("ours/delete_root")->Apply(sizes);
BENCHMARK(ref_delete_root)->Name("ref/delete_root")->Apply(sizes);

} // namespace tree_ops_bench
