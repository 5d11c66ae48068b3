// Actions through the toolkit's queue at the no-display level: one ACTIVATE of a push button pushed
// and dispatched to its callback, against a std::deque<std::function> queue that pushes, pops and calls
// the same callback, and against calling it directly.
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <functional>

namespace {

int calls = 0;

int Activated(void*, void*) {
    ++calls;
    return 0;
}

// The push button "go" of a managed dialog at the no-display level, with the callback on its
// ACTIVATE; the null handle on failure.
DBHandle Button() {
    static const DBHandle button = [] {
        ui_testing::StartOptions options;
        options.level = 0;
        if (!ui_testing::start(options) ||
            ui_testing::create_device("bench", "(Dialog bench (Components (PushButton go)) (Resources))") !=
                0) {
            return DB_NULL_HANDLE;
        }
        const DBHandle go = ui_testing::component("bench", "go");
        if (go == DB_NULL_HANDLE ||
            _ui_krn_add_action(go, UI_ACTIVATE_ACTION, reinterpret_cast<void*>(Activated), nullptr,
                               nullptr) != 0) {
            return DB_NULL_HANDLE;
        }
        return go;
    }();
    return button;
}

void OursQueuedAction(benchmark::State& state) {
    const DBHandle go = Button();
    if (go == DB_NULL_HANDLE) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    const int before = calls;
    for (auto _ : state) {
        _ui_krn_push_action_simple(go, UI_ACTIVATE_ACTION);
        _ui_krn_process_queued_action();
    }
    if (calls - before != static_cast<int>(state.iterations())) {
        state.SkipWithError("not every action reached its callback");
    }
    state.SetItemsProcessed(state.iterations());
}

void RefFunctionQueue(benchmark::State& state) {
    std::deque<std::function<int()>> queue;
    for (auto _ : state) {
        queue.emplace_back([] { return Activated(nullptr, nullptr); });
        std::function<int()> next = std::move(queue.front());
        queue.pop_front();
        next();
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations());
}

void RefFunctionCall(benchmark::State& state) {
    int (*volatile callback)(void*, void*) = Activated;
    for (auto _ : state) {
        callback(nullptr, nullptr);
    }
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(OursQueuedAction)->Name("ours/dispatch_action");
BENCHMARK(RefFunctionQueue)->Name("ref/dispatch_action");
BENCHMARK(OursQueuedAction)->Name("ours/dispatch_action_vs_call");
BENCHMARK(RefFunctionCall)->Name("ref/dispatch_action_vs_call");
