// The popup pane's measurement per item: a pane of 2,000 push buttons measured cold once, against a
// pane of 20 measured cold 100 times, so both sides measure 2,000 items an iteration and the ratio is
// that of the time per item (goal: within 1.5). Cold: the command revision is forgotten and every
// item's size is reset, so each measurement asks every item again. Without a display (level 0): the
// measurement, not the window system, is what is timed.
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/methods.h"
#include "ui/testing/fixture.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A device holding one pane of `items` push buttons, named after the count.
DBHandle MakePane(int items) {
    const std::string name = "menu" + std::to_string(items);
    std::string components;
    std::string resources;
    for (int i = 0; i < items; ++i) {
        components += " (PushButton i" + std::to_string(i) + ")";
        resources += " (i" + std::to_string(i) + ".Label \"Item " + std::to_string(i) + "\")";
    }
    const std::string text = "(Dialog " + name + " (Components) (Resources (.Label \"Bench\")))" +
                             " (MenuPane ctx (Components" + components + ") (Resources" + resources + "))";
    if (ui_create_device_from_string(name.c_str(), name.c_str(), text.c_str()) != 0) {
        return DB_NULL_HANDLE;
    }
    return ui_testing::component(name, "ctx");
}

struct Panes {
    DBHandle small = DB_NULL_HANDLE;
    DBHandle large = DB_NULL_HANDLE;
};

const Panes& Ready() {
    static const Panes panes = [] {
        Panes made;
        ui_testing::StartOptions options;
        options.level = 0;
        if (ui_testing::start(options)) {
            made.small = MakePane(20);
            made.large = MakePane(2000);
        }
        return made;
    }();
    return panes;
}

int MeasureCold(DBHandle pane) {
    _ui_attr_modify(pane, uiattr::k_CommandRevnum, -1, 0);
    ui_krn_size size{0, 0};
    ui_krn_size minimum{0, 0};
    _ui_krn_get_inst_methods(pane)->get_size(pane, &size, &minimum);
    return size.height;
}

void Run(benchmark::State& state, bool large) {
    const Panes& panes = Ready();
    if (panes.small == DB_NULL_HANDLE || panes.large == DB_NULL_HANDLE) {
        state.SkipWithError("the toolkit did not start or a pane was not made");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < (large ? 1 : 100); ++i) {
            benchmark::DoNotOptimize(MeasureCold(large ? panes.large : panes.small));
        }
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}

void Ours(benchmark::State& state) {
    Run(state, true);
}
void Ref(benchmark::State& state) {
    Run(state, false);
}

BENCHMARK(Ours)->Name("ours/measure_per_item_2000_vs_20")->Unit(benchmark::kMillisecond);
BENCHMARK(Ref)->Name("ref/measure_per_item_2000_vs_20")->Unit(benchmark::kMillisecond);

} // namespace
