// The same 100,000-row work on our Tree, List and Table ("ours/<case>") and on Qt's model/view classes
// ("ref/<case>": a QStandardItemModel shown in a QTreeView, QListView or QTableView on the offscreen
// platform): building the rows, expanding and collapsing the whole tree, scrolling a page and drawing
// the rows in view, and deleting every row. The tree has fan-out 10 under one root; the table has five
// columns. Both sides draw into an offscreen picture of about the same size (400 by 600).
#include "bench/ui_rows/row_work.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/trees/graph.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QHeaderView>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace qt_peer_bench {
namespace {

namespace a = uiattr;

using namespace row_work;

// The List and Table loops read names() by index up to this count and hand its pointers over with
// it, so names() must hold at least this many entries. The Qt tree takes its size from names()
// itself.
constexpr int kRows = kMostRows;
constexpr int kColumns = 5;
constexpr int kWidth = 400;
constexpr int kHeight = 600;
constexpr int kDeleteItems = 2205;

// Created on the first call and kept until exit. The platform variable is set first because Qt
// reads it while the QApplication is constructed. argc and argv are static because QApplication
// keeps referring to them for as long as it lives.
QApplication* qt() {
    static std::unique_ptr<QApplication> app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_qt_peer";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QApplication>(argc, argv);
    }();
    return app.get();
}

// ---- Tree ----

// All rows appended under their parents through the Tree's operations, in one batch update.
OurTree our_tree() {
    OurTree t;
    t.tree = shown_tree("qtpeer", &t.device);
    if (t.tree == DB_NULL_HANDLE) {
        return t;
    }
    const bool ok = insert_rows(t.tree, kRows);
    ui_testing::run_until_idle();
    // A refused insert is turned into a null data, the one field that ready_tree and
    // ours_tree_build test. The tree data is fetched only after the pending work has run.
    t.data = ok ? tree_data_of(t.tree) : nullptr;
    return t;
}

// A built Tree for a benchmark, or none after the benchmark is told why.
OurTree ready_tree(benchmark::State& state) {
    if (!toolkit_started(state)) {
        return {};
    }
    OurTree t = our_tree();
    if (t.data == nullptr) {
        state.SkipWithError("the Tree was not built");
    }
    return t;
}

// Hands over one item name, the root's. The other rows all hang under the root, so a count of 1 is
// enough to cover the whole tree.
void our_tree_delete(OurTree& t) {
    const char* root[] = {names()[0].c_str()};
    _ui_krn_do_operation_v(t.tree, kDeleteItems, 1, root);
}

// Members are destroyed in reverse order, so the view goes before the model it shows. setModel
// does not pass ownership, so the model has to stay a member here.
struct QtTree {
    QStandardItemModel model;
    QTreeView view;
    QImage picture{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
};

std::unique_ptr<QtTree> qt_tree() {
    // Qt needs the application object before any widget is constructed, and QtTree holds a
    // QTreeView by value.
    qt();
    auto t = std::make_unique<QtTree>();
    const std::vector<std::string>& n = names();
    std::vector<QStandardItem*> items;
    items.reserve(n.size());
    // items keeps each row's pointer under its index, so a child finds its parent without a
    // search. This needs parent_of(i) to be smaller than i, as the parent must already have been
    // made. appendRow hands the item to the model, which deletes it later; items itself owns
    // nothing.
    for (size_t i = 0; i < n.size(); ++i) {
        items.push_back(new QStandardItem(QString::fromStdString(n[i])));
        if (i == 0) {
            t->model.appendRow(items.back());
        } else {
            items[size_t(parent_of(int(i)))]->appendRow(items.back());
        }
    }
    t->view.resize(kWidth, kHeight);
    // Lets the view take one row's height for all of them instead of measuring each. The model is
    // attached last, once it is full, so the view does not have to follow the separate inserts.
    t->view.setUniformRowHeights(true);
    t->view.setModel(&t->model);
    return t;
}

// Renders the viewport alone, so headers, scroll bars and frame are not part of the picture. The
// painting happens inside the call, with no need for a window on screen or a turn of the event
// loop.
void qt_draw(QAbstractItemView& view, QImage& picture) {
    view.viewport()->render(&picture);
}

// Qt's page step, as its scroll bar's page-down and page-up actions take it.
void qt_page(QAbstractItemView& view, bool down) {
    view.verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderPageStepAdd
                                                 : QAbstractSlider::SliderPageStepSub);
}

// The timed part covers creating the device and its tree as well as inserting the rows and running
// until idle; only the teardown is left out. The Qt side likewise counts making its model and
// view. The List and Table builds differ: there the empty dialog or view is made off the clock.
void ours_tree_build(benchmark::State& state) {
    if (!toolkit_started(state)) {
        return;
    }
    for (auto _ : state) {
        OurTree t = our_tree();
        if (t.data == nullptr) {
            state.SkipWithError("the Tree was not built");
            // SkipWithError only marks the run as failed and does not leave the function, so the
            // return is needed.
            return;
        }
        state.PauseTiming();
        ui_testing::destroy_device(t.device);
        state.ResumeTiming();
    }
}

void ref_tree_build(benchmark::State& state) {
    for (auto _ : state) {
        auto t = qt_tree();
        benchmark::DoNotOptimize(t->model.rowCount());
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
}

// Both halves run on each pass and expand picks the one that is timed. A collapse comes last
// either way, so the next pass starts from a collapsed tree. To time the collapse, the tree is
// first expanded with the clock stopped, as there would otherwise be nothing to close.
void ours_tree_expand_collapse(benchmark::State& state, bool expand) {
    OurTree t = ready_tree(state);
    if (t.data == nullptr) {
        return;
    }
    for (auto _ : state) {
        if (!expand) {
            state.PauseTiming();
            _ui_tree_expand_node(t.data, t.data->root, 1);
            state.ResumeTiming();
            _ui_tree_collapse_node(t.data, t.data->root);
        } else {
            _ui_tree_expand_node(t.data, t.data->root, 1);
            state.PauseTiming();
            _ui_tree_collapse_node(t.data, t.data->root);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(t.data->graph->extent_height);
    }
    ui_testing::destroy_device(t.device);
}

// Keeps the same order as our side: expandAll then collapseAll, with the clock stopped around the
// half that is not being measured.
void ref_tree_expand_collapse(benchmark::State& state, bool expand) {
    auto t = qt_tree();
    for (auto _ : state) {
        if (!expand) {
            state.PauseTiming();
            t->view.expandAll();
            state.ResumeTiming();
            t->view.collapseAll();
        } else {
            t->view.expandAll();
            state.PauseTiming();
            t->view.collapseAll();
            state.ResumeTiming();
        }
    }
}

void ours_tree_expand_all(benchmark::State& state) {
    ours_tree_expand_collapse(state, true);
}
void ref_tree_expand_all(benchmark::State& state) {
    ref_tree_expand_collapse(state, true);
}
void ours_tree_collapse_all(benchmark::State& state) {
    ours_tree_expand_collapse(state, false);
}
void ref_tree_collapse_all(benchmark::State& state) {
    ref_tree_expand_collapse(state, false);
}

// Expanded, from the middle: a page down or up, then the rows in view drawn.
void ours_tree_scroll_draw(benchmark::State& state, bool scroll) {
    OurTree t = ready_tree(state);
    if (t.data == nullptr) {
        return;
    }
    // Checked before the loop, because paint_tree would have no pane to draw into and the timing
    // would mean nothing.
    if (!has_pane(t.tree)) {
        state.SkipWithError("the Tree has no pane to paint");
        return;
    }
    expand_to_middle(t.data);
    uiGraphTop* g = t.data->graph;
    // The direction flips after each step, so the view swings around the middle. Paging one way
    // only would reach the end, after which a step would move nothing.
    bool down = true;
    for (auto _ : state) {
        if (scroll) {
            // The code and the sign of the distance change together. With a window_height of 580,
            // successive passes send 4 with 580, then 3 with -580.
            _ui_graph_process_v_scroll(g, down ? 4 : 3, down ? g->window_height : -g->window_height);
            down = !down;
        }
        paint_tree(t.tree);
    }
    // The pane's height, so that a Tree too small to show rows cannot pass unnoticed.
    state.counters["pane_height"] = tree_window_of(t.tree)->nodes->height;
    ui_testing::destroy_device(t.device);
}

void ref_tree_scroll_draw(benchmark::State& state, bool scroll) {
    auto t = qt_tree();
    // Expanded before scrolling, since the middle is worked out from the scroll bar's maximum, and
    // a collapsed tree has only the root to show.
    t->view.expandAll();
    t->view.verticalScrollBar()->setValue(t->view.verticalScrollBar()->maximum() / 2);
    bool down = true;
    for (auto _ : state) {
        if (scroll) {
            qt_page(t->view, down);
            down = !down;
        }
        qt_draw(t->view, t->picture);
    }
}

void ours_tree_scroll_page(benchmark::State& state) {
    ours_tree_scroll_draw(state, true);
}
void ref_tree_scroll_page(benchmark::State& state) {
    ref_tree_scroll_draw(state, true);
}
void ours_tree_draw_visible_rows(benchmark::State& state) {
    ours_tree_scroll_draw(state, false);
}
void ref_tree_draw_visible_rows(benchmark::State& state) {
    ref_tree_scroll_draw(state, false);
}

// Deleting uses the tree up, so each pass builds a fresh one with the clock stopped. Only
// our_tree_delete is timed.
void ours_tree_delete_all(benchmark::State& state) {
    if (!toolkit_started(state)) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        OurTree t = our_tree();
        state.ResumeTiming();
        our_tree_delete(t);
        state.PauseTiming();
        ui_testing::destroy_device(t.device);
        state.ResumeTiming();
    }
}

void ref_tree_delete_all(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto t = qt_tree();
        state.ResumeTiming();
        // rowCount() counts top-level rows, and the root is the only one, so this removes a single
        // row and the model deletes everything beneath it.
        t->model.removeRows(0, t->model.rowCount());
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
}

// ---- List and Table ----

struct OurRows {
    std::string device;
    DBHandle component = DB_NULL_HANDLE;
};

// Holds the pointer arrays that ui_modify is given. names points into the strings behind names(),
// so those must live as long as this does; label_words points into labels, in the same object.
struct Words {
    std::vector<const char*> names;
    std::vector<std::u16string> labels;
    std::vector<const char16_t*> label_words;
};

// Built once, on the first call, and then shared. Returning made moves the vectors at most, which
// leaves their strings where they are, so the pointers stay good. A copied Words would still point
// into the original's labels.
const Words& words() {
    static const Words w = [] {
        Words made;
        for (const std::string& name : names()) {
            made.names.push_back(name.c_str());
            // Widens byte by byte, which gives the right text for ASCII names only.
            const std::u16string text(name.begin(), name.end());
            // One label holds a whole table row, its columns split by tabs. A name "n5" becomes
            // n5, n5, b, c, d: five columns, the same texts the Qt table gets as separate cells.
            made.labels.push_back(text + u"\t" + text + u"\tb\tc\td");
        }
        // Needs its own loop. While labels is still growing, a push_back may move its strings, and
        // a short string keeps its characters inside itself, so a pointer taken earlier could
        // dangle.
        for (const std::u16string& label : made.labels) {
            made.label_words.push_back(label.c_str());
        }
        return made;
    }();
    return w;
}

// The dialog made untimed; the rows set (timed by the caller) and laid out.
OurRows our_rows_dialog(bool table) {
    static int made = 0;
    OurRows r;
    // The counter is shared by both kinds and never goes back, so no device name is used twice in
    // a run: a first list is qtpeerlist1 and a table after it qtpeertable2.
    r.device = std::string(table ? "qtpeertable" : "qtpeerlist") + std::to_string(++made);
    if (ui_testing::create_device(r.device, dialog_text(r.device, table)) == 0) {
        r.component = ui_testing::component(r.device, "t");
    }
    return r;
}

// A table takes two calls, row names first and then labels, and the second is skipped if the first
// does not return 0. Running until idle is part of the fill, so the work queued by the change
// falls inside the caller's timing. It happens after a failed call too.
bool our_rows_fill(const OurRows& r, bool table) {
    const Words& w = words();
    const bool ok = table ? ui_modify(r.device.c_str(), "t", a::kRowNames, kRows, w.names.data(), 0) == 0 &&
                                ui_modify(r.device.c_str(), "t", a::kLabels, kRows, w.label_words.data(), 0) == 0
                          : ui_modify(r.device.c_str(), "t", a::kNames, kRows, w.names.data(), 0) == 0;
    ui_testing::run_until_idle();
    return ok;
}

// Sets the names again with a count of 0 and no array. For a table only the row names are set, not
// the labels. The idle run belongs to the measured time here as well.
void our_rows_clear(const OurRows& r, bool table) {
    ui_modify(r.device.c_str(), "t", table ? a::kRowNames : a::kNames, 0, nullptr, 0);
    ui_testing::run_until_idle();
}

// The view is a pointer because its class, table or list, is chosen at run time. It is declared
// after the model so that it is destroyed first.
struct QtRows {
    QStandardItemModel model;
    std::unique_ptr<QAbstractItemView> view;
    QImage picture{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
};

std::unique_ptr<QtRows> qt_rows_view(bool table) {
    qt();
    auto r = std::make_unique<QtRows>();
    if (table) {
        auto view = std::make_unique<QTableView>();
        // Fixed sections keep the header from sizing rows by their contents. At 18 pixels a row, a
        // height of 600 holds at most 33 whole rows.
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(18);
        r->view = std::move(view);
    } else {
        auto view = std::make_unique<QListView>();
        // Lets the list measure one item and use that size for the rest.
        view->setUniformItemSizes(true);
        r->view = std::move(view);
    }
    r->view->resize(kWidth, kHeight);
    return r;
}

void qt_rows_fill(QtRows& r, bool table) {
    // The rows go into the model before it is shown, as Qt's own advice has it; each row added to
    // a shown model would be laid out on its own.
    const std::vector<std::string>& n = names();
    r.model.setColumnCount(table ? kColumns : 1);
    for (int row = 0; row < kRows; ++row) {
        const QString text = QString::fromStdString(n[size_t(row)]);
        // The model takes ownership of these items in appendRow. A list row has this one cell; a
        // table row gets four more, which makes the five of kColumns.
        QList<QStandardItem*> cells{new QStandardItem(text)};
        if (table) {
            cells << new QStandardItem(text) << new QStandardItem(QStringLiteral("b"))
                  << new QStandardItem(QStringLiteral("c")) << new QStandardItem(QStringLiteral("d"));
        }
        r.model.appendRow(cells);
    }
    r.view->setModel(&r.model);
    // Lays the rows out as our side does before it answers.
    r.view->doItemsLayout();
}

void ours_rows_build(benchmark::State& state, bool table) {
    if (!toolkit_started(state)) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        OurRows r = our_rows_dialog(table);
        state.ResumeTiming();
        // The component is tested first, so a dialog that failed to open is never filled.
        if (r.component == DB_NULL_HANDLE || !our_rows_fill(r, table)) {
            state.SkipWithError("the rows were not set");
            return;
        }
        state.PauseTiming();
        ui_testing::destroy_device(r.device);
        state.ResumeTiming();
    }
}

void ref_rows_build(benchmark::State& state, bool table) {
    for (auto _ : state) {
        state.PauseTiming();
        auto r = qt_rows_view(table);
        state.ResumeTiming();
        qt_rows_fill(*r, table);
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
}

// table picks the component and scroll decides whether a page step comes before each paint.
// Without the step, the same rows are painted on every pass, so the difference between the two
// results shows what paging costs. Filling and moving to the middle happen once, before the clock
// starts.
void ours_rows_scroll_draw(benchmark::State& state, bool table, bool scroll) {
    if (!toolkit_started(state)) {
        return;
    }
    OurRows r = our_rows_dialog(table);
    if (r.component == DB_NULL_HANDLE || !our_rows_fill(r, table)) {
        state.SkipWithError("the rows were not set");
        return;
    }
    // From the middle.
    if (table) {
        table::table_scroll_vertical(r.component, 0, 0, kRows / 2, true);
    } else {
        _ui_list_vscroll(r.component, 0, 0, kRows / 2, false);
    }
    bool down = true;
    for (auto _ : state) {
        if (scroll) {
            page_rows(r.component, table, down);
            down = !down;
        }
        paint_rows(r.component, table);
    }
    ui_testing::destroy_device(r.device);
}

void ref_rows_scroll_draw(benchmark::State& state, bool table, bool scroll) {
    auto r = qt_rows_view(table);
    qt_rows_fill(*r, table);
    // The start is half of the scroll bar's maximum, so a page step in either direction has room
    // to move.
    r->view->verticalScrollBar()->setValue(r->view->verticalScrollBar()->maximum() / 2);
    bool down = true;
    for (auto _ : state) {
        if (scroll) {
            qt_page(*r->view, down);
            down = !down;
        }
        qt_draw(*r->view, r->picture);
    }
}

// Clearing empties the component, so each pass opens and fills a new dialog off the clock, then
// times our_rows_clear alone.
void ours_rows_delete(benchmark::State& state, bool table) {
    if (!toolkit_started(state)) {
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        OurRows r = our_rows_dialog(table);
        our_rows_fill(r, table);
        state.ResumeTiming();
        our_rows_clear(r, table);
        state.PauseTiming();
        ui_testing::destroy_device(r.device);
        state.ResumeTiming();
    }
}

void ref_rows_delete(benchmark::State& state, bool table) {
    for (auto _ : state) {
        state.PauseTiming();
        auto r = qt_rows_view(table);
        qt_rows_fill(*r, table);
        state.ResumeTiming();
        // The rows here are all top-level ones, so rowCount() is kRows and one call removes them
        // as a single range.
        r->model.removeRows(0, r->model.rowCount());
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
}

// The pass count is fixed because the library otherwise adds passes until enough timed work has
// built up. Time spent paused does not count towards that, so a quick delete behind a slow rebuild
// could run for very long.
void fixed(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Iterations(3);
}
// Leaves the number of passes to the library. These benchmarks prepare their rows once, before the
// loop, so extra passes are cheap.
void steps(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond);
}

// Each ours/ name has a ref/ partner with the same ending and the same settings, so the two
// results can be set side by side.
BENCHMARK(ours_tree_build)->Name("ours/tree_build")->Apply(fixed);
BENCHMARK(ref_tree_build)->Name("ref/tree_build")->Apply(fixed);
BENCHMARK(ours_tree_expand_all)->Name("ours/tree_expand_all")->Apply(fixed);
BENCHMARK(ref_tree_expand_all)->Name("ref/tree_expand_all")->Apply(fixed);
BENCHMARK(ours_tree_collapse_all)->Name("ours/tree_collapse_all")->Apply(fixed);
BENCHMARK(ref_tree_collapse_all)->Name("ref/tree_collapse_all")->Apply(fixed);
BENCHMARK(ours_tree_scroll_page)->Name("ours/tree_scroll_page")->Apply(steps);
BENCHMARK(ref_tree_scroll_page)->Name("ref/tree_scroll_page")->Apply(steps);
BENCHMARK(ours_tree_draw_visible_rows)->Name("ours/tree_draw_visible_rows")->Apply(steps);
BENCHMARK(ref_tree_draw_visible_rows)->Name("ref/tree_draw_visible_rows")->Apply(steps);
BENCHMARK(ours_tree_delete_all)->Name("ours/tree_delete_all")->Apply(fixed);
BENCHMARK(ref_tree_delete_all)->Name("ref/tree_delete_all")->Apply(fixed);

// The word after the function is only a label, and Name replaces the name made from it. The values
// that follow are the function's arguments: here table is false.
BENCHMARK_CAPTURE(ours_rows_build, list, false)->Name("ours/list_build")->Apply(fixed);
BENCHMARK_CAPTURE(ref_rows_build, list, false)->Name("ref/list_build")->Apply(fixed);
// Two values follow the label here, table and then scroll: false, true pages through a list, and
// false, false only draws it.
BENCHMARK_CAPTURE(ours_rows_scroll_draw, list, false, true)->Name("ours/list_scroll_page")->Apply(steps);
BENCHMARK_CAPTURE(ref_rows_scroll_draw, list, false, true)->Name("ref/list_scroll_page")->Apply(steps);
BENCHMARK_CAPTURE(ours_rows_scroll_draw, list, false, false)->Name("ours/list_draw_visible_rows")->Apply(steps);
BENCHMARK_CAPTURE(ref_rows_scroll_draw, list, false, false)->Name("ref/list_draw_visible_rows")->Apply(steps);
BENCHMARK_CAPTURE(ours_rows_delete, list, false)->Name("ours/list_delete_all")->Apply(fixed);
BENCHMARK_CAPTURE(ref_rows_delete, list, false)->Name("ref/list_delete_all")->Apply(fixed);

BENCHMARK_CAPTURE(ours_rows_build, table, true)->Name("ours/table_build")->Apply(fixed);
BENCHMARK_CAPTURE(ref_rows_build, table, true)->Name("ref/table_build")->Apply(fixed);
BENCHMARK_CAPTURE(ours_rows_scroll_draw, table, true, true)->Name("ours/table_scroll_page")->Apply(steps);
BENCHMARK_CAPTURE(ref_rows_scroll_draw, table, true, true)->Name("ref/table_scroll_page")->Apply(steps);
BENCHMARK_CAPTURE(ours_rows_scroll_draw, table, true, false)->Name("ours/table_draw_visible_rows")->Apply(steps);
BENCHMARK_CAPTURE(ref_rows_scroll_draw, table, true, false)->Name("ref/table_draw_visible_rows")->Apply(steps);
BENCHMARK_CAPTURE(ours_rows_delete, table, true)->Name("ours/table_delete_all")->Apply(fixed);
BENCHMARK_CAPTURE(ref_rows_delete, table, true)->Name("ref/table_delete_all")->Apply(fixed);

} // namespace
} // namespace qt_peer_bench
