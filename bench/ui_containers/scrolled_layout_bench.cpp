// The ScrolledLayout's cost per instance and per wheel notch. AddInstances of 10,000 rows against
// 1,000 rows made ten times, so both sides make 10,000 instances an iteration and the ratio is that
// of the time per instance (goal: within 1.5); one wheel notch over 10,000 instances against one over
// 100 (goal: within 2), since scrolling moves only the content, not the instances. Without a display,
// so that the window system is not what is measured.
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/action_queue.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/testing/fixture.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace scrolled_bench {

constexpr int kAddInstancesOp = 2107;
constexpr int kDelInstanceRangeOp = 2109;
constexpr intptr_t kWheelUp = 0x60000;
constexpr intptr_t kWheelDown = 0x70000;

std::string Resource(const std::string& name) {
    return "(Dialog " + name +
           " (Components (ScrolledLayout rows)) (Resources (.Layout (Grid (Rows 1) (Cols 1) rows))))"
           "(Layout rows (Components (SubLayout row)) (Resources (.VisibleRows 5)))"
           "(Layout row (Components) (Resources (.Decorated False) (.Columns 12) (.Rows 1)))";
}

struct Names {
    std::vector<std::string> names;
    std::vector<const char*> texts;
    std::vector<const char*> templates;
    explicit Names(int count) {
        for (int i = 0; i < count; ++i) {
            names.push_back("r" + std::to_string(i));
        }
        for (const std::string& name : names) {
            texts.push_back(name.c_str());
            templates.push_back("row");
        }
    }
};

DBHandle VerticalBar(DBHandle layout) {
    int32_t* subs = nullptr;
    return _ui_attr_retrieve(layout, uiattr::k_SubComponents, &subs) > 0 && subs != nullptr
               ? DBHandle(uint32_t(subs[0]))
               : DB_NULL_HANDLE;
}

int Add(const std::string& device, const Names& rows) {
    return ui_do_operation(device.c_str(), "rows", kAddInstancesOp, int(rows.texts.size()), rows.texts.data(),
                           rows.templates.data());
}

bool Ready() {
    static const bool ready = [] {
        ui_testing::StartOptions options;
        options.level = 0;
        return ui_testing::start(options) && ui_testing::create_device("adding", Resource("adding")) == 0 &&
               ui_testing::create_device("wheel100", Resource("wheel100")) == 0 &&
               ui_testing::create_device("wheel10000", Resource("wheel10000")) == 0 &&
               Add("wheel100", Names(100)) == 0 && Add("wheel10000", Names(10000)) == 0;
    }();
    return ready;
}

void AddRun(benchmark::State& state, int per_call) {
    if (!Ready()) {
        state.SkipWithError("the toolkit did not start or a layout was not made");
        return;
    }
    const Names rows(per_call);
    for (auto _ : state) {
        for (int i = 0; i < 10000 / per_call; ++i) {
            if (Add("adding", rows) != 0) {
                state.SkipWithError("AddInstances failed");
                return;
            }
            state.PauseTiming();
            ui_do_operation("adding", "rows", kDelInstanceRangeOp, 0, -1);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

void WheelRun(benchmark::State& state, const char* device) {
    if (!Ready()) {
        state.SkipWithError("the toolkit did not start or a layout was not made");
        return;
    }
    // The layout's own wheel slot: the kernel's search for the component that takes the wheel depends on
    // which dialog may take input, which is not what is measured here.
    const DBHandle layout = ui_testing::component(device, "rows");
    const ui_inst_methods* methods = _ui_krn_get_inst_methods(layout);
    if (methods == nullptr || methods->mousewheel == nullptr) {
        state.SkipWithError("the layout has no wheel slot");
        return;
    }
    // Both sides must really scroll: the vertical bar's value moves with the first notch.
    const DBHandle bar = VerticalBar(layout);
    const int before = _ui_attr_retrieve_int(bar, uiattr::kInteger);
    methods->mousewheel(layout, 0, 0, kWheelDown, 1);
    while (aq_queue_length() > 0) {
        aq_process_next();
    }
    if (_ui_attr_retrieve_int(bar, uiattr::kInteger) == before) {
        state.SkipWithError("the wheel did not scroll");
        return;
    }
    bool down = false;
    for (auto _ : state) {
        // Down and up in turn, so that the content never reaches an end.
        methods->mousewheel(layout, 0, 0, down ? kWheelDown : kWheelUp, 1);
        // The queued UPDATE moves the content; the stand-in bars' window painting is left out.
        while (aq_queue_length() > 0) {
            aq_process_next();
        }
        down = !down;
    }
}

void OursAdd(benchmark::State& state) {
    AddRun(state, 10000);
}
void RefAdd(benchmark::State& state) {
    AddRun(state, 1000);
}
void OursWheel(benchmark::State& state) {
    WheelRun(state, "wheel10000");
}
void RefWheel(benchmark::State& state) {
    WheelRun(state, "wheel100");
}

BENCHMARK(OursAdd)->Name("ours/add_instances_per_instance_10000_vs_1000")->Unit(benchmark::kMillisecond);
BENCHMARK(RefAdd)->Name("ref/add_instances_per_instance_10000_vs_1000")->Unit(benchmark::kMillisecond);
BENCHMARK(OursWheel)->Name("ours/wheel_notch_10000_vs_100_instances")->Unit(benchmark::kMicrosecond);
BENCHMARK(RefWheel)->Name("ref/wheel_notch_10000_vs_100_instances")->Unit(benchmark::kMicrosecond);

} // namespace scrolled_bench
