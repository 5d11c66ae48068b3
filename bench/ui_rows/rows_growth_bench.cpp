// The Tree, List and Table at 10,000 and at 100,000 rows, measured in the same rounds: each iteration
// is one round that does the work at both sizes (and the reference's at both sizes), so a change of the
// machine's load falls on every side alike. The counters carry the growth from 10,000 to 100,000:
//   - scrolling a page and drawing the rows in view should not grow (`growth` at most 1.2);
//   - inserting, expanding and collapsing the Tree should grow no faster than a std::map doing the same
//     naming, linking and flag work (`over_ref`, ours' growth over the reference's, at most 1.2).
// The tree has fan-out 10 under one root; the table has five columns.
#include "bench/ui_trees/bench_tree.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/detail/table.h"
#include "ui/lists/list_class.h"
#include "ui/native/paint.h"
#include "ui/testing/fixture.h"
#include "ui/trees/graph.h"
#include "ui/trees/tree_draw.h"
#include "ui/trees/tree.h"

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

constexpr int kSmall = 10000;
constexpr int kLarge = 100000;
constexpr int kVisibleRows = 20;
constexpr int kPagesARound = 20;
constexpr int kInsertItemByIndex = 2332;

using Clock = std::chrono::steady_clock;

double seconds(const std::function<void()>& work) {
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int parent_of(int i) {
    return (i - 1) / 10;
}

const std::vector<std::string>& names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> n;
        n.reserve(kLarge);
        for (int i = 0; i < kLarge; ++i) {
            n.push_back("row " + std::to_string(i));
        }
        return n;
    }();
    return all;
}

bool toolkit_started(benchmark::State& state) {
    static const bool started = [] {
        setenv("ULMAR_CLOCK", "virtual", 0);
        setenv("UITESTING_DIRECTORY", ".", 0);
        // With the headless display, so that every component paints what it shows.
        return ui_testing::start();
    }();
    if (!started) {
        state.SkipWithError("the toolkit did not start");
    }
    return started;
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

struct OurTree {
    std::string device;
    DBHandle tree = DB_NULL_HANDLE;
    TreeData* data = nullptr;
};

OurTree tree_dialog() {
    OurTree t;
    // Laid out in its dialog and realized, so that it shows its rows as the List and Table do.
    t.tree = bench_tree::make_tree("rowsgrowth", &t.device,
                                   " (.Layout (Grid (Rows 1) (Cols 1) t)) (t.Rows " + std::to_string(kVisibleRows) + ")");
    return t;
}

// The first `count` rows appended under their parents through the Tree's operations, in one batch update.
bool tree_insert(OurTree& t, int count) {
    const std::vector<std::string>& n = names();
    _ui_krn_modify(t.tree, a::k_TreeRedraw, 0, 0);
    bool ok = _ui_krn_do_operation_v(t.tree, kInsertItemByIndex, -1, n[0].c_str(), 0) == 0;
    for (int i = 1; ok && i < count; ++i) {
        ok = _ui_krn_do_operation_v(t.tree, kInsertItemByIndex, 1 << 20, n[size_t(i)].c_str(), a::k_ParentName,
                                    n[size_t(parent_of(i))].c_str(), 0) == 0;
    }
    _ui_krn_modify(t.tree, a::k_TreeRedraw, 1, 0);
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

// The node pane painted, as the display would have it paint the rows in view.
void tree_draw(const OurTree& t) {
    _ui_view_paint_now(tree_window_of(t.tree)->nodes, nullptr, 1);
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
        if (tree_window_of(t.tree) == nullptr || tree_window_of(t.tree)->nodes == nullptr) {
            state.SkipWithError("the Tree has no pane to paint");
            return;
        }
        _ui_tree_expand_node(t.data, t.data->root, 1);
        uiGraphTop* g = t.data->graph;
        _ui_graph_process_v_scroll(g, 5, g->max_y_offset / 2 - g->y_offset);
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
                    tree_draw(t);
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

std::string dialog_text(const std::string& device, bool table) {
    return table ? "(Dialog " + device +
                       " (Components (Table t)) (Resources (.Layout (Grid (Rows 1) (Cols 1) t)) (t.VisibleRows " +
                       std::to_string(kVisibleRows) +
                       ") (t.Columns 60) (t.ColumnNames \"a\" \"b\" \"c\" \"d\" \"e\") (t.ColumnWidths 8 8 8 8 8)))"
                 : "(Dialog " + device +
                       " (Components (List t)) (Resources (.Layout (Grid (Rows 1) (Cols 1) t)) (t.VisibleRows " +
                       std::to_string(kVisibleRows) + ")))";
}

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

void rows_draw(const OurRows& r, bool table) {
    if (table) {
        _ui_view_paint_now(table::PartsOf(r.component)->main, nullptr, 1);
    } else {
        _ui_view_paint_now(list::PartsOf(r.component)->body, nullptr, 1);
    }
}

void rows_page(const OurRows& r, bool table, bool down) {
    // Page down and page up in the high word, as the scroll bar's callback passes them.
    const uint32_t code = (down ? 11u : 10u) << 16;
    if (table) {
        table::table_scroll_vertical(r.component, code, 1, 0, true);
    } else {
        _ui_list_vscroll(r.component, code, 1, 0, true);
    }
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
                        rows_page(r, table, page % 2 == 0);
                    }
                    rows_draw(r, table);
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
