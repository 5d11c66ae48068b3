// The grid engine's cost per child: sizing and placing a dialog whose grid holds 100 by 100 test-class
// children, against the same work on a 10 by 10 grid done 100 times, so both sides lay out 10,000
// children an iteration and the ratio is that of the time per child (goal: within 1.5). Placement
// gets one pixel more than the natural size per strip, so every strip is shared out. The dialogs are
// created but not realized: 10,000 windows would measure the window system instead; the children get
// the sizes realizing would give them.
#include "ui/containers/grid_layout.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kChildWidth = 40;
constexpr int kChildHeight = 20;

std::string Weights(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += " 1";
    }
    return text;
}

// A dialog named after its side whose grid of side x side children fills row after row.
DBHandle MakeGrid(int side) {
    const std::string name = "grid" + std::to_string(side);
    std::string components;
    std::string cells;
    for (int i = 0; i < side * side; ++i) {
        components += " (Label c" + std::to_string(i) + ")";
        cells += " c" + std::to_string(i);
    }
    const std::string text = "(Dialog " + name + " (Components" + components +
                             ") (Resources (.Layout (Grid (Rows" + Weights(side) + ") (Cols" + Weights(side) +
                             ")" + cells + "))))";
    if (ui_create_device_from_string(name.c_str(), name.c_str(), text.c_str()) != 0) {
        return DB_NULL_HANDLE;
    }
    for (int i = 0; i < side * side; ++i) {
        const DBHandle child = ui_testing::component(name, "c" + std::to_string(i));
        for (const auto& [attribute, value] : {std::pair{uiattr::k_InitWidth, kChildWidth},
                                               {uiattr::k_Width, kChildWidth},
                                               {uiattr::k_MinWidth, kChildWidth},
                                               {uiattr::k_InitHeight, kChildHeight},
                                               {uiattr::k_Height, kChildHeight},
                                               {uiattr::k_MinHeight, kChildHeight}}) {
            if (_ui_attr_modify(child, attribute, value, 0) != 0) {
                return DB_NULL_HANDLE;
            }
        }
    }
    return ui_testing::component(name, name);
}

struct Grids {
    DBHandle small = DB_NULL_HANDLE;
    DBHandle large = DB_NULL_HANDLE;
};

const Grids& Ready() {
    static const Grids grids = [] {
        Grids made;
        ui_testing::StartOptions options;
        options.level = 0;
        options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain}};
        if (ui_testing::start(options)) {
            made.small = MakeGrid(10);
            made.large = MakeGrid(100);
        }
        return made;
    }();
    return grids;
}

void Place(DBHandle dialog, int side) {
    DBHandle resized = DB_NULL_HANDLE;
    _ui_adjust_layout(dialog, UI_LAYOUT_PLACE, 0, 0, side * (kChildWidth + 1), side * (kChildHeight + 1),
                      &resized);
}

void Run(benchmark::State& state, bool large, int mode) {
    const Grids& grids = Ready();
    if (grids.small == DB_NULL_HANDLE || grids.large == DB_NULL_HANDLE) {
        state.SkipWithError("the toolkit did not start or a grid was not made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The test class logs every resize.
        ui_testing::slot_log_take();
        state.ResumeTiming();
        for (int i = 0; i < (large ? 1 : 100); ++i) {
            if (mode == UI_LAYOUT_PLACE) {
                Place(large ? grids.large : grids.small, large ? 100 : 10);
            } else {
                _ui_adjust_layout(large ? grids.large : grids.small, UI_LAYOUT_SIZE, 0, 0, 0, 0, nullptr);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

void OursPlace(benchmark::State& state) {
    Run(state, true, UI_LAYOUT_PLACE);
}
void RefPlace(benchmark::State& state) {
    Run(state, false, UI_LAYOUT_PLACE);
}
void OursSize(benchmark::State& state) {
    Run(state, true, UI_LAYOUT_SIZE);
}
void RefSize(benchmark::State& state) {
    Run(state, false, UI_LAYOUT_SIZE);
}

BENCHMARK(OursPlace)->Name("ours/place_per_child_100x100_vs_10x10")->Unit(benchmark::kMillisecond);
BENCHMARK(RefPlace)->Name("ref/place_per_child_100x100_vs_10x10")->Unit(benchmark::kMillisecond);
BENCHMARK(OursSize)->Name("ours/size_per_child_100x100_vs_10x10")->Unit(benchmark::kMillisecond);
BENCHMARK(RefSize)->Name("ref/size_per_child_100x100_vs_10x10")->Unit(benchmark::kMillisecond);

} // namespace
