// The graph layer at 10,000 and 100,000 nodes, as a balanced binary tree and as one chain: adding
// the nodes with their links, finding every node by name, laying them out again and releasing them
// all, each beside a std::unordered_map / std::vector model of the same work. Read the growth from
// 10,000 to 100,000 nodes off the two rows of a case (relayout and release should grow about 10x).
#include "ui/trees/graph.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Passed as the second benchmark argument, where the value doubles as the "chain" flag in the
// reported name.
enum Shape { kBalanced = 0, kChain = 1 };

std::vector<std::string> names(int count) {
    std::vector<std::string> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        out.push_back("node " + std::to_string(i));
    }
    return out;
}

// The index of the parent of node i, for i of 1 or more; callers skip node 0, the root. Balanced,
// nodes 3 and 4 both give 1; in a chain node 4 gives 3. The parent index is always below i, so a
// parent exists before its children are added.
int parent_of(int i, int shape) { return shape == kBalanced ? (i - 1) / 2 : i - 1; }

// Nodes, all shown and expanded, each but the first linked from its parent; added under one hold.
uiGraphTop* build(const std::vector<std::string>& keys, int shape) {
    uiGraphTop* g = _ui_graph_create(nullptr, uiGraphSettings{});
    _uiGraphRealize(nullptr, nullptr, g);
    // The hold is opened by raising the count directly and closed by _ui_graph_end_hold after the
    // last node, so the additions and links form one batch.
    ++g->hold_count;
    // Maps an index to its node, so that linking to a parent needs no search by name and the add
    // case measures no extra lookups.
    std::vector<uiGraphNode*> nodes;
    nodes.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        uiGraphNodeRequest r;
        r.name = keys[i].c_str();
        r.mask = kReqVisible | kReqExpanded;
        r.visible = 1;
        r.expanded = 1;
        int added = 0;
        nodes.push_back(_ui_graph_add_node(g, &r, &added));
        if (i > 0) {
            _ui_graph_add_link(g, nullptr, nullptr, nodes[parent_of(static_cast<int>(i), shape)], nodes[i],
                               nullptr, 1);
        }
    }
    _ui_graph_end_hold(g);
    return g;
}

// Empties the graph but leaves the top itself allocated; the caller still reads it and then frees
// it.
void release_all(uiGraphTop* g) {
    ++g->hold_count;
    // The header closes the node queue into a ring, so the queue is empty when the header's next
    // is the header itself. The first node is read afresh each time because the previous one has
    // just been deleted.
    while (g->header.queue_next != &g->header) {
        _ui_graph_delete_node(g, g->header.queue_next);
    }
    _ui_graph_end_hold(g);
}

// The reference model: nodes by name in a map, children in vectors.
struct Model {
    struct Node {
        int parent = -1;
        std::vector<int> children;
        int x = 0, y = 0;
    };
    std::unordered_map<std::string, int> by_name;
    std::vector<Node> nodes;
};

Model build_model(const std::vector<std::string>& keys, int shape) {
    Model m;
    // Sized up front, so the vector never reallocates while children are appended to earlier
    // nodes.
    m.nodes.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        m.by_name.emplace(keys[i], static_cast<int>(i));
        if (i > 0) {
            const int p = parent_of(static_cast<int>(i), shape);
            m.nodes[i].parent = p;
            m.nodes[p].children.push_back(static_cast<int>(i));
        }
    }
    return m;
}

// Only building is timed; freeing the graph happens with the clock paused.
void ours_add(benchmark::State& state) {
    const std::vector<std::string> keys = names(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        uiGraphTop* g = build(keys, static_cast<int>(state.range(1)));
        benchmark::DoNotOptimize(g->active_node_count);
        state.PauseTiming();
        _ui_graph_free_top(&g);
        state.ResumeTiming();
    }
}

void ref_add(benchmark::State& state) {
    const std::vector<std::string> keys = names(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Model m = build_model(keys, static_cast<int>(state.range(1)));
        benchmark::DoNotOptimize(m.nodes.data());
        state.PauseTiming();
        // Drops the contents while the clock is paused. Otherwise the destructor at the end of the
        // iteration would free them in timed code.
        m = Model{};
        state.ResumeTiming();
    }
}

// The graph is built once outside the loop; an iteration looks up every name once, in the order of
// insertion.
void ours_find(benchmark::State& state) {
    const std::vector<std::string> keys = names(static_cast<int>(state.range(0)));
    uiGraphTop* g = build(keys, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        for (const std::string& k : keys) {
            benchmark::DoNotOptimize(_ui_graph_find_node(g, k.c_str()));
        }
    }
    _ui_graph_free_top(&g);
}

void ref_find(benchmark::State& state) {
    const std::vector<std::string> keys = names(static_cast<int>(state.range(0)));
    const Model m = build_model(keys, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        for (const std::string& k : keys) {
            benchmark::DoNotOptimize(m.by_name.find(k));
        }
    }
}

void ours_relayout(benchmark::State& state) {
    const std::vector<std::string> keys = names(static_cast<int>(state.range(0)));
    uiGraphTop* g = build(keys, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // The change accumulates over the iterations, so no relayout repeats the widths of the one
        // before.
        g->min_node_width += 4; // every node moves
        _ui_graph_relayout(g);
        benchmark::DoNotOptimize(g->extent_width);
    }
    _ui_graph_free_top(&g);
}

void ref_relayout(benchmark::State& state) {
    const std::vector<std::string> keys = names(static_cast<int>(state.range(0)));
    Model m = build_model(keys, static_cast<int>(state.range(1)));
    // The column width, raised by 4 in each iteration to match the change made to the graph's
    // minimum node width.
    int step = 20;
    for (auto _ : state) {
        step += 4;
        int x = step / 4, y = 4, count = 0;
        // Fills columns of 20 nodes in index order and ignores the links, so both shapes cost the
        // same here. In the first iteration step is 24: nodes 0 to 19 stand at x = 6 with y from 4
        // to 384, and node 20 starts the next column at x = 30, y = 4.
        for (Model::Node& n : m.nodes) {
            n.x = x;
            n.y = y;
            if (++count == 20) {
                x += step;
                y = 4;
                count = 0;
            } else {
                y += 20;
            }
        }
        benchmark::DoNotOptimize(m.nodes.data());
    }
}

// Each iteration needs a full graph, so one is built with the clock paused. The timed part is
// release_all alone, and the emptied top is freed after the clock stops again.
void ours_release(benchmark::State& state) {
    const std::vector<std::string> keys = names(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        uiGraphTop* g = build(keys, static_cast<int>(state.range(1)));
        state.ResumeTiming();
        release_all(g);
        benchmark::DoNotOptimize(g->active_node_count);
        state.PauseTiming();
        _ui_graph_free_top(&g);
        state.ResumeTiming();
    }
}

void ref_release(benchmark::State& state) {
    const std::vector<std::string> keys = names(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Model m = build_model(keys, static_cast<int>(state.range(1)));
        state.ResumeTiming();
        m.by_name.clear();
        // Destroys every node with its vector of children but keeps the outer buffer, which goes
        // when m leaves scope, with the clock still running.
        m.nodes.clear();
        benchmark::DoNotOptimize(m.nodes.data());
    }
}

// Registers four runs for each case, two sizes for each shape. The order of the arguments must
// match what the benchmarks read: range(0) is the node count and range(1) the shape.
void sizes(benchmark::internal::Benchmark* b) {
    for (int shape : {kBalanced, kChain}) {
        for (int n : {10000, 100000}) {
            b->Args({n, shape});
        }
    }
    b->ArgNames({"nodes", "chain"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(ours_add)->Name("ours/add")->Apply(sizes);
BENCHMARK(ref_add)->Name("ref/add")->Apply(sizes);
BENCHMARK(ours_find)->Name("ours/find")->Apply(sizes);
BENCHMARK(ref_find)->Name("ref/find")->Apply(sizes);
BENCHMARK(ours_relayout)->Name("ours/relayout")->Apply(sizes);
BENCHMARK(ref_relayout)->Name("ref/relayout")->Apply(sizes);
BENCHMARK(ours_release)->Name("ours/release")->Apply(sizes);
BENCHMARK(ref_release)->Name("ref/release")->Apply(sizes);

} // namespace
