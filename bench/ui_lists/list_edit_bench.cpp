// The List's shape changes in a List of 100,000 items: inserting 1,000 items in the middle, deleting
// 50,000 and moving 1,000, each beside a reference that does the same work on a std::vector of names
// and rebuilds a std::unordered_map of them ("ref/<case>", goal: at most 10 times the reference); and
// inserting 10,000 items against inserting 100 ("ours/insert_growth" against "ref/insert_growth"),
// whose ratio shows that one call costs O(n + N) (goal: at most 3).
#include "bench/ui_lists/bench_names.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/testing/fixture.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

// A namespace of its own: the benchmarks of this folder are built as one unit.
namespace edit_bench {

constexpr int kItems = 100000;
constexpr const char* kDevice = "editbench";

// UI_insert_items_by_index_Op, UI_delete_items_by_index_Op, UI_move_items_by_index_Op.
enum : int { kInsertByIndex = 2300, kDeleteByIndex = 2304, kMoveByIndex = 2301 };

using bench_names::Names;
using bench_names::Words;

// Gives the List its kItems names "item 0" ... again, so every run starts from the same List.
bool ResetNames() {
    const std::vector<std::string> names = Names("item", kItems);
    const std::vector<const char*> words = Words(names);
    return ui_modify(kDevice, "l", uiattr::kNames, kItems, words.data(), 0) == 0;
}

bool Ready() {
    static const bool ready = [] {
        ui_testing::StartOptions options;
        if (!ui_testing::start(options)) {
            return false;
        }
        const std::string text = std::string("(Dialog ") + kDevice +
                                 " (Components (List l)) (Resources (.Layout (Grid (Rows 1) (Cols 1) l)) "
                                 "(l.SelectionPolicy 3) (l.VisibleRows 20) (l.Names \"first\")))";
        if (ui_testing::create_device(kDevice, text) != 0) {
            return false;
        }
        const bool made = ResetNames();
        ui_testing::run_until_idle();
        return made;
    }();
    return ready;
}

int InsertAt(int after, const std::vector<const char*>& words) {
    return ui_do_operation(kDevice, "l", kInsertByIndex, after, int(words.size()), words.data(), 0);
}

int DeleteRun(int first, int count) {
    std::vector<int32_t> indexes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        indexes[size_t(i)] = first + i;
    }
    return ui_do_operation(kDevice, "l", kDeleteByIndex, count, indexes.data());
}

void Insert(benchmark::State& state, int count) {
    if (!Ready()) {
        state.SkipWithError("the toolkit did not start or the List was not made");
        return;
    }
    const std::vector<std::string> names = Names("new", count);
    const std::vector<const char*> words = Words(names);
    const int middle = kItems / 2;
    for (auto _ : state) {
        if (InsertAt(middle, words) != 0) {
            state.SkipWithError("the insertion was refused");
            return;
        }
        state.PauseTiming();
        DeleteRun(middle + 1, count);
        state.ResumeTiming();
    }
}

// The reference's insertion: the names inserted into the vector and the name index rebuilt.
void RefInsertWork(std::vector<std::string>* names, const std::vector<std::string>& fresh, size_t at) {
    names->insert(names->begin() + long(at), fresh.begin(), fresh.end());
    std::unordered_map<std::string, int> index;
    index.reserve(names->size());
    for (size_t i = 0; i < names->size(); ++i) {
        index.emplace((*names)[i], int(i));
    }
    benchmark::DoNotOptimize(index);
}

void OursInsert1000(benchmark::State& state) {
    Insert(state, 1000);
}
void RefInsert1000(benchmark::State& state) {
    std::vector<std::string> names = Names("item", kItems);
    const std::vector<std::string> fresh = Names("new", 1000);
    for (auto _ : state) {
        RefInsertWork(&names, fresh, kItems / 2 + 1);
        state.PauseTiming();
        names.erase(names.begin() + kItems / 2 + 1, names.begin() + kItems / 2 + 1 + 1000);
        state.ResumeTiming();
    }
}
void OursInsertGrowth(benchmark::State& state) {
    Insert(state, 10000);
}
void RefInsertGrowth(benchmark::State& state) {
    Insert(state, 100);
}

void OursDelete50000(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("the toolkit did not start or the List was not made");
        return;
    }
    // Every other item of the first 100,000 positions.
    std::vector<int32_t> gone;
    for (int i = 0; i < kItems; i += 2) {
        gone.push_back(i);
    }
    for (auto _ : state) {
        if (ui_do_operation(kDevice, "l", kDeleteByIndex, int(gone.size()), gone.data()) != 0) {
            state.SkipWithError("the deletion was refused");
            return;
        }
        state.PauseTiming();
        ResetNames();
        state.ResumeTiming();
    }
}
void RefDelete50000(benchmark::State& state) {
    const std::vector<std::string> start = Names("item", kItems);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> names = start;
        state.ResumeTiming();
        std::vector<std::string> kept;
        kept.reserve(names.size() / 2);
        for (size_t i = 0; i < names.size(); ++i) {
            if (i % 2 != 0) {
                kept.push_back(std::move(names[i]));
            }
        }
        std::unordered_map<std::string, int> index;
        index.reserve(kept.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            index.emplace(kept[i], int(i));
        }
        benchmark::DoNotOptimize(index);
    }
}

void OursMove1000(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("the toolkit did not start or the List was not made");
        return;
    }
    // 1,000 items spread over the List moved behind the first.
    std::vector<int32_t> moved;
    for (int i = 0; i < 1000; ++i) {
        moved.push_back(10 + i * (kItems / 1000 - 1));
    }
    for (auto _ : state) {
        if (ui_do_operation(kDevice, "l", kMoveByIndex, 0, int(moved.size()), moved.data()) != 0) {
            state.SkipWithError("the move was refused");
            return;
        }
        state.PauseTiming();
        ResetNames();
        state.ResumeTiming();
    }
}
void RefMove1000(benchmark::State& state) {
    const std::vector<std::string> start = Names("item", kItems);
    std::vector<int32_t> moved;
    for (int i = 0; i < 1000; ++i) {
        moved.push_back(10 + i * (kItems / 1000 - 1));
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> names = start;
        state.ResumeTiming();
        std::vector<char> is_moved(names.size(), 0);
        for (const int32_t m : moved) {
            is_moved[size_t(m)] = 1;
        }
        std::vector<std::string> order;
        order.reserve(names.size());
        order.push_back(std::move(names[0]));
        for (const int32_t m : moved) {
            order.push_back(std::move(names[size_t(m)]));
        }
        for (size_t i = 1; i < names.size(); ++i) {
            if (!is_moved[i]) {
                order.push_back(std::move(names[i]));
            }
        }
        std::unordered_map<std::string, int> index;
        index.reserve(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            index.emplace(order[i], int(i));
        }
        benchmark::DoNotOptimize(index);
    }
}

BENCHMARK(OursInsert1000)->Name("ours/insert_1000_into_100000");
BENCHMARK(RefInsert1000)->Name("ref/insert_1000_into_100000");
BENCHMARK(OursInsertGrowth)->Name("ours/insert_growth");
BENCHMARK(RefInsertGrowth)->Name("ref/insert_growth");
BENCHMARK(OursDelete50000)->Name("ours/delete_50000_of_100000");
BENCHMARK(RefDelete50000)->Name("ref/delete_50000_of_100000");
BENCHMARK(OursMove1000)->Name("ours/move_1000_of_100000");
BENCHMARK(RefMove1000)->Name("ref/move_1000_of_100000");

} // namespace edit_bench
