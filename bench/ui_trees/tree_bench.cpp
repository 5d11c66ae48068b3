// The Tree at 1,000, 10,000 and 100,000 nodes, with fan-out 10 and as one chain: expanding and
// collapsing the whole tree, beside a std::map model doing the same flag and visible-row work. Expand
// and collapse should grow about 10x from 10,000 to 100,000 nodes. 1,000 hover moves over the rows in
// view, beside a sorted vector of row tops, should not grow with the tree. Drawing the rows in view
// is measured with a display (tree_paint_bench.cpp).
#include "bench/ui_trees/bench_tree.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"
#include "ui/trees/tree.h"
#include "ui/trees/tree_input.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace tree_bench {

enum Shape { kFanOut = 0, kChain = 1 };

int parent_of(int i, int shape) {
    return shape == kFanOut ? (i - 1) / 10 : i - 1;
}

std::string name_of(int i) {
    return "node " + std::to_string(i);
}

// A Tree without a display holding the nodes, each but the first linked from its parent.
TreeData* build(int count, int shape) {
    std::string device;
    const DBHandle tree = bench_tree::make_tree("bench", &device);
    if (tree == DB_NULL_HANDLE) {
        return nullptr;
    }
    TreeData* data = tree_data_of(tree);
    uiGraphTop* g = data->graph;
    g->window_width = 400;
    g->window_height = 600;
    ++g->hold_count;
    std::vector<uiGraphNode*> nodes;
    nodes.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const std::string name = name_of(i);
        uiGraphNodeRequest r;
        r.name = name.c_str();
        r.mask = kReqVisible;
        r.visible = i == 0 ? 1 : 0;
        int added = 0;
        nodes.push_back(_ui_graph_add_node(g, &r, &added));
        if (i > 0) {
            _ui_graph_add_link(g, nullptr, nullptr, nodes[size_t(parent_of(i, shape))], nodes.back(), nullptr, 0);
        }
    }
    data->root = nodes[0];
    --g->hold_count;
    _ui_graph_relayout(g);
    return data;
}

// The reference: nodes by name in a map, children by name, an expanded flag and the visible rows.
struct Model {
    struct Node {
        std::vector<std::string> children;
        bool expanded = false;
    };
    std::map<std::string, Node> nodes;
    std::vector<const std::string*> rows;

    void set_all(bool expanded) {
        rows.clear();
        std::vector<const std::string*> stack{&nodes.find(name_of(0))->first};
        while (!stack.empty()) {
            const std::string* n = stack.back();
            stack.pop_back();
            rows.push_back(n);
            Node& node = nodes[*n];
            node.expanded = expanded;
            if (expanded) {
                for (auto c = node.children.rbegin(); c != node.children.rend(); ++c) {
                    stack.push_back(&nodes.find(*c)->first);
                }
            }
        }
        if (!expanded) {
            for (auto& entry : nodes) {
                entry.second.expanded = false;
            }
        }
    }
};

Model build_model(int count, int shape) {
    Model m;
    for (int i = 0; i < count; ++i) {
        m.nodes[name_of(i)];
        if (i > 0) {
            m.nodes[name_of(parent_of(i, shape))].children.push_back(name_of(i));
        }
    }
    return m;
}

void ours_expand_collapse(benchmark::State& state) {
    TreeData* data = build(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        _ui_tree_expand_node(data, data->root, 1);
        _ui_tree_collapse_node(data, data->root);
        benchmark::DoNotOptimize(data->graph->extent_height);
    }
}

void ref_expand_collapse(benchmark::State& state) {
    Model m = build_model(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        m.set_all(true);
        m.set_all(false);
        benchmark::DoNotOptimize(m.rows.data());
    }
}

// 1,000 pointer moves over the rows in view of the expanded tree: each looks up the node under the
// pointer by position.
void ours_hover(benchmark::State& state) {
    TreeData* data = build(int(state.range(0)), int(state.range(1)));
    _ui_tree_expand_node(data, data->root, 1);
    uiGraphTop* g = data->graph;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            _ui_tree_hover(data, 4 + i % 40, g->y_offset + (i * 7) % g->window_height, 0);
        }
        benchmark::DoNotOptimize(g->hovered);
    }
}

// The reference: the row tops of the shown nodes in a sorted vector, searched by binary search.
void ref_hover(benchmark::State& state) {
    TreeData* data = build(int(state.range(0)), int(state.range(1)));
    _ui_tree_expand_node(data, data->root, 1);
    uiGraphTop* g = data->graph;
    std::vector<std::pair<int, uiGraphNode*>> rows;
    for (uiGraphNode* n = data->root; n != nullptr; n = _ui_graph_next_node(n)) {
        rows.emplace_back(n->y, n);
    }
    uiGraphNode* hovered = nullptr;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const int y = g->y_offset + (i * 7) % g->window_height;
            auto at = std::upper_bound(rows.begin(), rows.end(), std::make_pair(y, static_cast<uiGraphNode*>(nullptr)),
                                       [](const auto& a, const auto& b) { return a.first < b.first; });
            hovered = at == rows.begin() ? nullptr : std::prev(at)->second;
        }
        benchmark::DoNotOptimize(hovered);
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int shape : {kFanOut, kChain}) {
        for (int n : {1000, 10000, 100000}) {
            b->Args({n, shape});
        }
    }
    b->ArgNames({"nodes", "chain"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(ours_expand_collapse)->Name("ours/expand_collapse")->Apply(sizes);
BENCHMARK(ref_expand_collapse)->Name("ref/expand_collapse")->Apply(sizes);
BENCHMARK(ours_hover)->Name("ours/hover")->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(ref_hover)->Name("ref/hover")->Apply(sizes)->Unit(benchmark::kMicrosecond);

} // namespace tree_bench
