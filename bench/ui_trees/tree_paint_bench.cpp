// The Tree's paint of the rows in view, at 1,000, 10,000 and 100,000 nodes, fan-out 10 and one chain:
// the Tree shown in its dialog with the headless display, filled through its operations, expanded and
// scrolled to its middle, its rows pane painted; beside the same rows' labels painted by the window
// system alone into a bitmap of the pane's size. Painting should not grow with the tree.
#include "bench/ui_lists/paint_rows.h"
#include "bench/ui_rows/row_work.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tree_paint_bench {

enum Shape { kFanOut = 0, kChain = 1 };

int parent_of(int i, int shape) {
    return shape == kFanOut ? row_work::parent_of(i) : i - 1;
}

// A shown Tree of `count` rows in the shape, expanded and scrolled to its middle, kept for the
// program's life; null data when it cannot be made.
const row_work::OurTree& shown(int count, int shape) {
    static std::map<std::pair<int, int>, row_work::OurTree> made;
    auto [at, added] = made.try_emplace(std::make_pair(count, shape));
    row_work::OurTree& t = at->second;
    if (!added) {
        return t;
    }
    t.tree = row_work::shown_tree("treepaint", &t.device);
    if (t.tree == DB_NULL_HANDLE || !row_work::has_pane(t.tree)) {
        return t;
    }
    namespace a = uiattr;
    const std::vector<std::string>& n = row_work::names();
    _ui_krn_modify(t.tree, a::k_TreeRedraw, 0, 0);
    bool ok = _ui_krn_do_operation_v(t.tree, row_work::kInsertItemByIndex, -1, n[0].c_str(), 0) == 0;
    for (int i = 1; ok && i < count; ++i) {
        ok = _ui_krn_do_operation_v(t.tree, row_work::kInsertItemByIndex, 1 << 20, n[size_t(i)].c_str(),
                                    a::k_ParentName, n[size_t(parent_of(i, shape))].c_str(), 0) == 0;
    }
    _ui_krn_modify(t.tree, a::k_TreeRedraw, 1, 0);
    if (ok) {
        t.data = tree_data_of(t.tree);
        row_work::expand_to_middle(t.data);
    }
    return t;
}

void ours_draw_rows(benchmark::State& state) {
    if (!row_work::toolkit_started(state)) {
        return;
    }
    const row_work::OurTree& t = shown(int(state.range(0)), int(state.range(1)));
    if (t.data == nullptr) {
        state.SkipWithError("the Tree was not built");
        return;
    }
    for (auto _ : state) {
        row_work::paint_tree(t.tree);
    }
    // The pane's height, so that a tree too small to show rows cannot pass unnoticed.
    state.counters["pane_height"] = tree_window_of(t.tree)->nodes->height;
}

// The reference: the labels of the rows in view, one a row, painted into a bitmap of the pane's size.
void ref_draw_rows(benchmark::State& state) {
    if (!row_work::toolkit_started(state)) {
        return;
    }
    const row_work::OurTree& t = shown(int(state.range(0)), int(state.range(1)));
    if (t.data == nullptr) {
        state.SkipWithError("the Tree was not built");
        return;
    }
    const uiView* pane = tree_window_of(t.tree)->nodes;
    uiGraphTop* g = t.data->graph;
    const int rows = pane->height / (g->row_height > 0 ? g->row_height : 18) + 1;
    std::vector<std::u16string> labels;
    for (uiGraphNode* n = tree_first_visible_node(g); n != nullptr && int(labels.size()) < rows;
         n = _ui_graph_next_node(n)) {
        labels.push_back(_ui_graph_get_node_label(g, n));
    }
    bench_lists::RowPainter painter(pane->width, pane->height);
    for (auto _ : state) {
        painter.Paint(labels, 0, rows, 1);
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int shape : {kFanOut, kChain}) {
        for (int n : {1000, 10000, 100000}) {
            b->Args({n, shape});
        }
    }
    b->ArgNames({"nodes", "chain"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(ours_draw_rows)->Name("ours/draw_rows")->Apply(sizes);
BENCHMARK(ref_draw_rows)->Name("ref/draw_rows")->Apply(sizes);

} // namespace tree_paint_bench
