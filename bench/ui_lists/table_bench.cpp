// The Table's cost as it grows: drawing the visible rows and 1,000 wheel steps of a Table of 100,000
// rows by 5 columns, each beside a reference ("ref/<case>"): the visible cells painted with the window
// system's calls, and the same data work on a std::vector of cell labels for the wheel, and beside the Table itself at 1,000 rows ("ours/<case>_growth" against
// "ref/<case>_growth"), whose ratio is the growth (goal: at most 1.3 for both).
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/lists/detail/table.h"
#include "ui/native/paint.h"
#include "ui/testing/fixture.h"

#include "paint_rows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

// Its own namespace: the build may compile it together with the List's benchmarks.
namespace table_bench {
namespace {

namespace a = uiattr;

constexpr int kColumns = 5;
constexpr int kVisibleRows = 20;
constexpr int kWheelSteps = 1000;

struct Made {
    DBHandle table = DB_NULL_HANDLE;
    int rows = 0;
};

// A realized Table of n rows by five columns, every cell labelled, in a dialog of its own.
Made MakeTable(int n) {
    Made made;
    const std::string device = "tablebench" + std::to_string(n);
    const std::string text = "(Dialog " + device +
                             " (Components (Table t)) (Resources (.Layout (Grid (Rows 1) (Cols 1) t)) "
                             "(t.VisibleRows " + std::to_string(kVisibleRows) +
                             ") (t.Columns 60) (t.ColumnNames \"a\" \"b\" \"c\" \"d\" \"e\") (t.ColumnWidths 8 8 8 8 8)))";
    if (ui_testing::create_device(device, text) != 0) {
        return made;
    }
    made.table = ui_testing::component(device, "t");
    std::vector<std::string> names;
    std::vector<std::u16string> labels;
    names.reserve(size_t(n));
    labels.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        names.push_back("row" + std::to_string(i));
        const std::u16string number(names.back().begin(), names.back().end());
        labels.push_back(number + u"\t" + number + u"\tb\tc\td");
    }
    std::vector<const char*> name_words;
    std::vector<const char16_t*> label_words;
    for (int i = 0; i < n; ++i) {
        name_words.push_back(names[size_t(i)].c_str());
        label_words.push_back(labels[size_t(i)].c_str());
    }
    if (ui_modify(device.c_str(), "t", a::kRowNames, n, name_words.data(), 0) != 0 ||
        ui_modify(device.c_str(), "t", a::kLabels, n, label_words.data(), 0) != 0) {
        made.table = DB_NULL_HANDLE;
        return made;
    }
    ui_testing::run_until_idle();
    made.rows = n;
    return made;
}

struct Tables {
    Made small;
    Made large;
};

const Tables& Ready() {
    static const Tables tables = [] {
        Tables made;
        ui_testing::StartOptions options;
        if (ui_testing::start(options)) {
            made.small = MakeTable(1000);
            made.large = MakeTable(100000);
        }
        return made;
    }();
    return tables;
}

const Made* Pick(benchmark::State& state, bool large) {
    const Tables& tables = Ready();
    const Made& made = large ? tables.large : tables.small;
    if (made.table == DB_NULL_HANDLE || table::PartsOf(made.table) == nullptr) {
        state.SkipWithError("the toolkit did not start or the Table was not made");
        return nullptr;
    }
    return &made;
}

void PaintCells(DBHandle t) {
    _ui_view_paint_now(table::PartsOf(t)->main, nullptr, 1);
}

// The reference: the labels of a row-major vector of cells.
struct Reference {
    std::vector<std::u16string> cells;
    int rows = 0;
};

const Reference& ReferenceOf(int rows) {
    static Reference small;
    static Reference large;
    Reference& r = rows <= 1000 ? small : large;
    if (r.rows != rows) {
        r.rows = rows;
        r.cells.clear();
        for (int i = 0; i < rows; ++i) {
            const std::string name = "row" + std::to_string(i);
            const std::u16string number(name.begin(), name.end());
            for (const std::u16string& cell : {number, number, std::u16string(u"b"), std::u16string(u"c"),
                                               std::u16string(u"d")}) {
                r.cells.push_back(cell);
            }
        }
    }
    return r;
}

// The data work of drawing: each visible cell's label fetched and measured.
size_t ReferenceRows(const Reference& r, int top) {
    size_t sum = 0;
    for (int row = top; row < std::min(r.rows, top + kVisibleRows); ++row) {
        for (int column = 0; column < kColumns; ++column) {
            sum += std::u16string(r.cells[size_t(row) * kColumns + size_t(column)]).size();
        }
    }
    return sum;
}

void Draw(benchmark::State& state, bool large) {
    const Made* made = Pick(state, large);
    if (made == nullptr) {
        return;
    }
    table::table_scroll_vertical(made->table, 0, 0, made->rows / 2, false);
    for (auto _ : state) {
        PaintCells(made->table);
    }
}

// A thousand wheel notches down and back, then the rows shown painted.
void Wheel(benchmark::State& state, bool large) {
    const Made* made = Pick(state, large);
    if (made == nullptr) {
        return;
    }
    table::table_scroll_vertical(made->table, 0, 0, made->rows / 2, false);
    for (auto _ : state) {
        for (int step = 0; step < kWheelSteps; ++step) {
            table::MouseWheel(made->table, (step % 2 == 0 ? 7u : 6u) << 16, 1);
        }
        PaintCells(made->table);
    }
}

void RefWheelOf(benchmark::State& state, int rows) {
    const Reference& r = ReferenceOf(rows);
    const int most = rows - kVisibleRows;
    for (auto _ : state) {
        int top = rows / 2;
        for (int step = 0; step < kWheelSteps; ++step) {
            top = std::clamp(top + (step % 2 == 0 ? 3 : -3), 0, most);
        }
        benchmark::DoNotOptimize(ReferenceRows(r, top));
    }
}

void OursDraw(benchmark::State& state) {
    Draw(state, true);
}
// The visible cells' labels painted with the window system's calls into a bitmap of the cells' area.
void RefDraw(benchmark::State& state) {
    const Made* made = Pick(state, true);
    if (made == nullptr) {
        return;
    }
    const Reference& r = ReferenceOf(100000);
    const uiView* main = table::PartsOf(made->table)->main;
    bench_lists::RowPainter painter(main->width, main->height);
    for (auto _ : state) {
        painter.Paint(r.cells, size_t(r.rows / 2), kVisibleRows, kColumns);
    }
}
void RefDrawGrowth(benchmark::State& state) {
    Draw(state, false);
}
void OursWheel(benchmark::State& state) {
    Wheel(state, true);
}
void RefWheel(benchmark::State& state) {
    RefWheelOf(state, 100000);
}
void RefWheelGrowth(benchmark::State& state) {
    Wheel(state, false);
}

BENCHMARK(OursDraw)->Name("ours/table_draw_visible_rows_100000");
BENCHMARK(RefDraw)->Name("ref/table_draw_visible_rows_100000");
BENCHMARK(OursDraw)->Name("ours/table_draw_visible_rows_growth");
BENCHMARK(RefDrawGrowth)->Name("ref/table_draw_visible_rows_growth");
BENCHMARK(OursWheel)->Name("ours/table_wheel_1000_steps_100000");
BENCHMARK(RefWheel)->Name("ref/table_wheel_1000_steps_100000");
BENCHMARK(OursWheel)->Name("ours/table_wheel_1000_steps_growth");
BENCHMARK(RefWheelGrowth)->Name("ref/table_wheel_1000_steps_growth");

} // namespace
} // namespace table_bench
