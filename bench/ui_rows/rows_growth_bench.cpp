// The Tree, List and Table at 10,000 and at 100,000 rows, measured in the same rounds: each iteration
// is one round that does the work at both sizes (and the reference's at both sizes), so a change of the
// machine's load falls on every side alike. The counters carry the growth from 10,000 to 100,000:
//   - scrolling a page and drawing the rows in view should not grow (`growth` at most 1.2);
//   - inserting, expanding and collapsing the Tree should grow no faster than a std::map doing the same
//     naming, linking and flag work (`over_ref`, ours' growth over the reference's, at most 1.2).
// The tree has fan-out 10 under one root; the table has five columns.
#include "bench/ui_rows/row_work.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/trees/graph.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rows_growth_bench {
namespace {

namespace a = uiattr;

using namespace row_work;

constexpr int kSmall = 10000;
constexpr int kLarge = kMostRows;
constexpr int kPagesARound = 20;

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The times of one side at both sizes, summed over the rounds.
struct Sizes {
    double small = 0;
    double large = 0;
    double growth() const {
        return small > 0 ? large / small : 0;
    }
};

// Reports the round's time and the growth counters; `ref` is empty for the rows without a reference.
void report(benchmark::State& state, const Sizes& ours, const Sizes* ref) {
    state.counters["ours_10k_ms"] = benchmark::Counter(ours.small * 1e3 / double(state.iterations()));
    state.counters["ours_100k_ms"] = benchmark::Counter(ours.large * 1e3 / double(state.iterations()));
    state.counters["growth"] = ours.growth();
    if (ref != nullptr) {
        state.counters["ref_growth"] = ref->growth();
        state.counters["over_ref"] = ref->growth() > 0 ? ours.growth() / ref->growth() : 0;
    }
}

// ---- Tree ----

OurTree tree_dialog() {
    OurTree t;
    t.tree = shown_tree("rowsgrowth", &t.device);
    return t;
}

bool tree_insert(OurTree& t, int count) {
    const bool ok = insert_rows(t.tree, count);
    t.data = ok ? tree_data_of(t.tree) : nullptr;
    return ok;
}

// A built Tree of `count` rows, kept for the program's life; null data when it cannot be made.
OurTree& built_tree(int count) {
    static std::map<int, OurTree> trees;
    auto [at, added] = trees.try_emplace(count);
    if (added) {
        at->second = tree_dialog();
        if (at->second.tree != DB_NULL_HANDLE) {
            tree_insert(at->second, count);
            ui_testing::run_until_idle();
        }
    }
    return at->second;
}

// The reference: rows by name in a std::map, with parent, children and an expanded flag, and the rows
// shown after an expand or collapse.
struct Model {
    struct Node {
        const std::string* parent = nullptr;
        std::vector<const std::string*> children;
        bool expanded = false;
    };
    std::map<std::string, Node> nodes;
    std::vector<const std::string*> rows;

    void insert(int count) {
        const std::vector<std::string>& n = names();
        nodes[n[0]];
        for (int i = 1; i < count; ++i) {
            const auto parent = nodes.find(n[size_t(parent_of(i))]);
            auto [at, added] = nodes.try_emplace(n[size_t(i)]);
            at->second.parent = &parent->first;
            parent->second.children.push_back(&at->first);
        }
    }
    // Every row with children expanded (or collapsed) and the rows shown listed.
    void set_all(bool expanded) {
        rows.clear();
        std::vector<const std::string*> stack{&nodes.begin()->first};
        while (!stack.empty()) {
            const std::string* name = stack.back();
            stack.pop_back();
            Node& node = nodes.find(*name)->second;
            if (expanded || rows.empty()) {
                rows.push_back(name);
            }
            if (node.children.empty()) {
                continue;
            }
            node.expanded = expanded;
            for (auto c = node.children.rbegin(); c != node.children.rend(); ++c) {
                stack.push_back(*c);
            }
        }
    }
};

Model& built_model(int count) {
    static std::map<int, Model> models;
    auto [at, added] = models.try_emplace(count);
    if (added) {
        at->second.insert(count);
    }
    return at->second;
}

void tree_insert_rounds(benchmark::State& state) {
    if (!toolkit_started(state)) {
        return;
    }
    Sizes ours, ref;
    for (auto _ : state) {
        double round = 0;
        for (const int count : {kSmall, kLarge}) {
            OurTree t = tree_dialog();
            if (t.tree == DB_NULL_HANDLE) {
                state.SkipWithError("the Tree was not made");
                return;
            }
            bool ok = true;
            const double s = seconds([&] { ok = tree_insert(t, count); });
            ui_testing::destroy_device(t.device);
            if (!ok) {
                state.SkipWithError("an insert failed");
                return;
            }
            (count == kSmall ? ours.small : ours.large) += s;
            round += s;
            Model m;
            const double r = seconds([&] {
                m.insert(count);
                benchmark::DoNotOptimize(m.nodes.size());
            });
            (count == kSmall ? ref.small : ref.large) += r;
            round += r;
        }
        state.SetIterationTime(round);
    }
    report(state, ours, &ref);
}

// Expanding (or collapsing) the whole tree at both sizes; the other step is done untimed.
void tree_expand_collapse_rounds(benchmark::State& state, bool expand) {
    if (!toolkit_started(state)) {
        return;
    }
    Sizes ours, ref;
    for (auto _ : state) {
        double round = 0;
        for (const int count : {kSmall, kLarge}) {
            OurTree& t = built_tree(count);
            if (t.data == nullptr) {
                state.SkipWithError("the Tree was not built");
                return;
            }
            if (!expand) {
                _ui_tree_expand_node(t.data, t.data->root, 1);
            }
            const double s = seconds([&] {
                if (expand) {
                    _ui_tree_expand_node(t.data, t.data->root, 1);
                } else {
                    _ui_tree_collapse_node(t.data, t.data->root);
                }
                benchmark::DoNotOptimize(t.data->graph->extent_height);
            });
            if (expand) {
                _ui_tree_collapse_node(t.data, t.data->root);
            }
            (count == kSmall ? ours.small : ours.large) += s;
            Model& m = built_model(count);
            if (!expand) {
                m.set_all(true);
            }
            const double r = seconds([&] {
                m.set_all(expand);
                benchmark::DoNotOptimize(m.rows.data());
            });
            if (expand) {
                m.set_all(false);
            }
            (count == kSmall ? ref.small : ref.large) += r;
            round += s + r;
        }
        state.SetIterationTime(round);
    }
    report(state, ours, &ref);
}

void tree_expand_rounds(benchmark::State& state) {
    tree_expand_collapse_rounds(state, true);
}
void tree_collapse_rounds(benchmark::State& state) {
    tree_expand_collapse_rounds(state, false);
}

// Expanded and from the middle: kPagesARound times a page down or up and the rows in view drawn (or
// the rows in view drawn alone), at both sizes.
void tree_scroll_draw_rounds(benchmark::State& state, bool scroll) {
    if (!toolkit_started(state)) {
        return;
    }
    for (const int count : {kSmall, kLarge}) {
        OurTree& t = built_tree(count);
        if (t.data == nullptr) {
            state.SkipWithError("the Tree was not built");
            return;
        }
        if (!has_pane(t.tree)) {
            state.SkipWithError("the Tree has no pane to paint");
            return;
        }
        expand_to_middle(t.data);
    }
    Sizes ours;
    for (auto _ : state) {
        double round = 0;
        for (const int count : {kSmall, kLarge}) {
            const OurTree& t = built_tree(count);
            uiGraphTop* g = t.data->graph;
            const double s = seconds([&] {
                for (int page = 0; page < kPagesARound; ++page) {
                    if (scroll) {
                        const bool down = page % 2 == 0;
                        _ui_graph_process_v_scroll(g, down ? 4 : 3, down ? g->window_height : -g->window_height);
                    }
                    paint_tree(t.tree);
                }
            });
            (count == kSmall ? ours.small : ours.large) += s;
            round += s;
        }
        state.SetIterationTime(round);
    }
    // The picture's height, so that a tree too small to show rows cannot pass unnoticed.
    state.counters["shown_height"] = built_tree(kLarge).data->graph->window_height;
    state.counters["pane_height"] = tree_window_of(built_tree(kLarge).tree)->nodes->height;
    for (const int count : {kSmall, kLarge}) {
        OurTree& t = built_tree(count);
        _ui_tree_collapse_node(t.data, t.data->root);
    }
    report(state, ours, nullptr);
}

void tree_scroll_page_rounds(benchmark::State& state) {
    tree_scroll_draw_rounds(state, true);
}
void tree_draw_rounds(benchmark::State& state) {
    tree_scroll_draw_rounds(state, false);
}

// ---- List and Table ----

struct OurRows {
    std::string device;
    DBHandle component = DB_NULL_HANDLE;
};

// A realized List or Table of `count` rows in a dialog of its own, scrolled to its middle, kept for the
// program's life; a null component when it cannot be made.
const OurRows& built_rows(bool table, int count) {
    static std::map<std::pair<bool, int>, OurRows> made;
    auto [at, added] = made.try_emplace(std::make_pair(table, count));
    if (!added) {
        return at->second;
    }
    OurRows& r = at->second;
    r.device = std::string(table ? "growthtable" : "growthlist") + std::to_string(count);
    if (ui_testing::create_device(r.device, dialog_text(r.device, table)) != 0) {
        return r;
    }
    r.component = ui_testing::component(r.device, "t");
    const std::vector<std::string>& n = names();
    std::vector<const char*> name_words;
    std::vector<std::u16string> labels;
    std::vector<const char16_t*> label_words;
    for (int i = 0; i < count; ++i) {
        name_words.push_back(n[size_t(i)].c_str());
        const std::u16string text(n[size_t(i)].begin(), n[size_t(i)].end());
        labels.push_back(text + u"\t" + text + u"\tb\tc\td");
    }
    for (const std::u16string& label : labels) {
        label_words.push_back(label.c_str());
    }
    const bool ok = table ? ui_modify(r.device.c_str(), "t", a::kRowNames, count, name_words.data(), 0) == 0 &&
                                ui_modify(r.device.c_str(), "t", a::kLabels, count, label_words.data(), 0) == 0
                          : ui_modify(r.device.c_str(), "t", a::kNames, count, name_words.data(), 0) == 0;
    ui_testing::run_until_idle();
    if (!ok || (table ? table::PartsOf(r.component) == nullptr : list::PartsOf(r.component) == nullptr)) {
        r.component = DB_NULL_HANDLE;
        return r;
    }
    if (table) {
        table::table_scroll_vertical(r.component, 0, 0, count / 2, true);
    } else {
        _ui_list_vscroll(r.component, 0, 0, count / 2, false);
    }
    return r;
}

void rows_scroll_draw_rounds(benchmark::State& state, bool table, bool scroll) {
    if (!toolkit_started(state)) {
        return;
    }
    for (const int count : {kSmall, kLarge}) {
        if (built_rows(table, count).component == DB_NULL_HANDLE) {
            state.SkipWithError("the rows were not set");
            return;
        }
    }
    Sizes ours;
    for (auto _ : state) {
        double round = 0;
        for (const int count : {kSmall, kLarge}) {
            const OurRows& r = built_rows(table, count);
            const double s = seconds([&] {
                for (int page = 0; page < kPagesARound; ++page) {
                    if (scroll) {
                        page_rows(r.component, table, page % 2 == 0);
                    }
                    paint_rows(r.component, table);
                }
            });
            (count == kSmall ? ours.small : ours.large) += s;
            round += s;
        }
        state.SetIterationTime(round);
    }
    report(state, ours, nullptr);
}

void rounds(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond);
}
void fixed_rounds(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK(tree_insert_rounds)->Name("growth/tree_insert")->Apply(fixed_rounds);
BENCHMARK(tree_expand_rounds)->Name("growth/tree_expand_all")->Apply(rounds);
BENCHMARK(tree_collapse_rounds)->Name("growth/tree_collapse_all")->Apply(rounds);
BENCHMARK(tree_scroll_page_rounds)->Name("growth/tree_scroll_page")->Apply(rounds);
BENCHMARK(tree_draw_rounds)->Name("growth/tree_draw_visible_rows")->Apply(rounds);
BENCHMARK_CAPTURE(rows_scroll_draw_rounds, list_scroll, false, true)->Name("growth/list_scroll_page")->Apply(rounds);
BENCHMARK_CAPTURE(rows_scroll_draw_rounds, list_draw, false, false)
    ->Name("growth/list_draw_visible_rows")
    ->Apply(rounds);
BENCHMARK_CAPTURE(rows_scroll_draw_rounds, table_scroll, true, true)->Name("growth/table_scroll_page")->Apply(rounds);
BENCHMARK_CAPTURE(rows_scroll_draw_rounds, table_draw, true, false)
    ->Name("growth/table_draw_visible_rows")
    ->Apply(rounds);

} // namespace
} // namespace rows_growth_bench
