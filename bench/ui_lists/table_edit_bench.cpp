// The Table's edits at 100,000 rows by 5 columns: inserting 10,000 rows against inserting 100
// ("ours/table_insert_rows_growth" against "ref/table_insert_rows_growth", goal: at most 3, since one
// call costs O(n + N)); selecting 1,000 cells by their names beside a reference that finds the names
// in a std::unordered_map, sorts the cells in a std::vector and names them again (goal: at most 10);
// and one wheel step with 100 components in cells at 100,000 rows against the same at 1,000 rows
// ("*_growth", goal: at most 1.3, since only the cells holding components are placed).
#include "bench/ui_lists/bench_names.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/lists/detail/table.h"
#include "ui/testing/fixture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

// A namespace of its own: the benchmarks of this folder are built as one unit.
namespace table_edit_bench {
namespace {

namespace a = uiattr;

constexpr int kRows = 100000;
constexpr int kColumns = 5;
constexpr int kComponents = 100;
constexpr int kSelected = 1000;

// UI_insert_rows_by_index_Op, UI_delete_rows_by_index_Op, UI_add_component_Op, UI_cell_index_modify_Op.
enum : int { kInsertRowsByIndex = 2227, kDeleteRowsByIndex = 2305, kAddComponent = 2053, kCellIndexModify = 2237 };

using bench_names::Names;
using bench_names::Words;

struct Made {
    std::string device;
    DBHandle table = DB_NULL_HANDLE;
    int rows = 0;
};

// A realized Table of n labelled rows by five columns in a dialog of its own; with components, 100
// PushButtons in cells spread evenly down the rows.
Made MakeTable(const std::string& device, int n, bool components) {
    Made made;
    made.device = device;
    const std::string text = "(Dialog " + device +
                             " (Components (Table t)) (Resources (.Layout (Grid (Rows 1) (Cols 1) t)) "
                             "(t.VisibleRows 20) (t.Columns 60) (t.SelectionPolicy 3) "
                             "(t.ColumnNames \"a\" \"b\" \"c\" \"d\" \"e\") (t.ColumnWidths 8 8 8 8 8)))";
    if (ui_testing::create_device(device, text) != 0) {
        return made;
    }
    const std::vector<std::string> names = Names("row", n);
    const std::vector<const char*> words = Words(names);
    std::vector<std::u16string> labels;
    std::vector<const char16_t*> label_words;
    labels.reserve(size_t(n));
    for (const std::string& name : names) {
        const std::u16string number(name.begin(), name.end());
        labels.push_back(number + u"\t" + number + u"\tb\tc\td");
    }
    for (const std::u16string& label : labels) {
        label_words.push_back(label.c_str());
    }
    if (ui_modify(device.c_str(), "t", a::kRowNames, n, words.data(), 0) != 0 ||
        ui_modify(device.c_str(), "t", a::kLabels, n, label_words.data(), 0) != 0) {
        return made;
    }
    for (int i = 0; components && i < kComponents; ++i) {
        const std::string child = "b" + std::to_string(i);
        if (ui_do_operation(device.c_str(), "t", kAddComponent, child.c_str(), int(UI_CLASS_PUSH_BUTTON)) != 0 ||
            ui_do_operation(device.c_str(), "t", kCellIndexModify, i * (n / kComponents), i % kColumns,
                            a::kComponent, child.c_str(), 0) != 0) {
            return made;
        }
    }
    ui_testing::run_until_idle();
    made.table = ui_testing::component(device, "t");
    made.rows = n;
    return made;
}

struct Tables {
    Made edits;
    Made wheel_small;
    Made wheel_large;
};

const Tables& Ready() {
    static const Tables tables = [] {
        Tables made;
        ui_testing::StartOptions options;
        if (ui_testing::start(options)) {
            made.edits = MakeTable("tableedits", kRows, false);
            made.wheel_small = MakeTable("tablewheel1000", 1000, true);
            made.wheel_large = MakeTable("tablewheel100000", kRows, true);
        }
        return made;
    }();
    return tables;
}

const Made* Pick(benchmark::State& state, const Made& made) {
    if (made.table == DB_NULL_HANDLE || table::PartsOf(made.table) == nullptr) {
        state.SkipWithError("the toolkit did not start or the Table was not made");
        return nullptr;
    }
    return &made;
}

void Insert(benchmark::State& state, int count) {
    const Made* made = Pick(state, Ready().edits);
    if (made == nullptr) {
        return;
    }
    const std::vector<std::string> names = Names("new", count);
    const std::vector<const char*> words = Words(names);
    std::vector<int32_t> inserted(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        inserted[size_t(i)] = kRows / 2 + 1 + i;
    }
    for (auto _ : state) {
        if (ui_do_operation(made->device.c_str(), "t", kInsertRowsByIndex, kRows / 2, count, words.data(), 0) != 0) {
            state.SkipWithError("the insertion was refused");
            return;
        }
        state.PauseTiming();
        ui_do_operation(made->device.c_str(), "t", kDeleteRowsByIndex, count, inserted.data());
        state.ResumeTiming();
    }
}

void OursInsertGrowth(benchmark::State& state) {
    Insert(state, 10000);
}
void RefInsertGrowth(benchmark::State& state) {
    Insert(state, 100);
}

// 1,000 cells spread over the Table as row, column name pairs.
std::vector<std::string> Pairs() {
    std::vector<std::string> pairs;
    const char* columns[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < kSelected; ++i) {
        pairs.push_back("row" + std::to_string((kSelected - i) * (kRows / kSelected - 1)));
        pairs.push_back(columns[i % kColumns]);
    }
    return pairs;
}

void OursSelect(benchmark::State& state) {
    const Made* made = Pick(state, Ready().edits);
    if (made == nullptr) {
        return;
    }
    const std::vector<std::string> pairs = Pairs();
    const std::vector<const char*> words = Words(pairs);
    for (auto _ : state) {
        if (ui_modify(made->device.c_str(), "t", a::k_SelectedNames, int(words.size()), words.data(), 0) != 0) {
            state.SkipWithError("the selection was refused");
            return;
        }
        state.PauseTiming();
        ui_modify(made->device.c_str(), "t", a::k_SelectedNames, 0, nullptr, 0);
        state.ResumeTiming();
    }
}

// The reference: each name found in a map of the row and column names, the flat cells sorted, and
// the pairs named again from them.
void RefSelect(benchmark::State& state) {
    const std::vector<std::string> rows = Names("row", kRows);
    const std::vector<std::string> columns = {"a", "b", "c", "d", "e"};
    std::unordered_map<std::string, int> row_index;
    std::unordered_map<std::string, int> column_index;
    for (size_t i = 0; i < rows.size(); ++i) {
        row_index.emplace(rows[i], int(i));
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        column_index.emplace(columns[i], int(i));
    }
    const std::vector<std::string> pairs = Pairs();
    for (auto _ : state) {
        std::vector<int32_t> cells;
        cells.reserve(pairs.size() / 2);
        for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
            const auto r = row_index.find(pairs[i]);
            const auto c = column_index.find(pairs[i + 1]);
            if (r != row_index.end() && c != column_index.end()) {
                cells.push_back(r->second * kColumns + c->second);
            }
        }
        std::sort(cells.begin(), cells.end());
        std::vector<const char*> named;
        named.reserve(cells.size() * 2);
        for (const int32_t cell : cells) {
            named.push_back(rows[size_t(cell / kColumns)].c_str());
            named.push_back(columns[size_t(cell % kColumns)].c_str());
        }
        benchmark::DoNotOptimize(named);
    }
}

// One wheel notch down and one back, each placing the components in cells.
void Wheel(benchmark::State& state, const Made& which) {
    const Made* made = Pick(state, which);
    if (made == nullptr) {
        return;
    }
    table::table_scroll_vertical(made->table, 0, 0, made->rows / 2, false);
    for (auto _ : state) {
        table::MouseWheel(made->table, 7u << 16, 1);
        table::MouseWheel(made->table, 6u << 16, 1);
    }
}

void OursWheelGrowth(benchmark::State& state) {
    Wheel(state, Ready().wheel_large);
}
void RefWheelGrowth(benchmark::State& state) {
    Wheel(state, Ready().wheel_small);
}

BENCHMARK(OursInsertGrowth)->Name("ours/table_insert_rows_growth");
BENCHMARK(RefInsertGrowth)->Name("ref/table_insert_rows_growth");
BENCHMARK(OursSelect)->Name("ours/table_select_1000_cells_by_name");
BENCHMARK(RefSelect)->Name("ref/table_select_1000_cells_by_name");
BENCHMARK(OursWheelGrowth)->Name("ours/table_wheel_step_100_components_growth");
BENCHMARK(RefWheelGrowth)->Name("ref/table_wheel_step_100_components_growth");

} // namespace
} // namespace table_edit_bench
