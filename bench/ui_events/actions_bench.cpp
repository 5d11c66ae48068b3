// Actions through the toolkit's queue at the no-display level: one ACTIVATE of a push button pushed
// and dispatched to its callback, against a std::deque<std::function> queue that pushes, pops and calls
// the same callback, and against calling it directly.
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/resources/db/db.h"

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <deque>
#include <functional>

namespace {

int calls = 0;

int Activated(void*, void*) {
    ++calls;
    return 0;
}

DBHandle instance_root = DB_NULL_HANDLE;

int MakeInstanceRoot(DBHandle component_db) {
    instance_root = db_add_key_by_handle(component_db, "_UI_INSTANCE_DB", DB_DIRECT_KEY);
    return instance_root != DB_NULL_HANDLE ? 0 : -1;
}

DBHandle InstanceRoot() {
    return instance_root;
}

const ui_krn_resource_hooks kHooks{MakeInstanceRoot, InstanceRoot, nullptr, nullptr,
                                   nullptr,          nullptr,      nullptr};

DBHandle CreateDialog(const char* name, ...) {
    va_list list;
    va_start(list, name);
    const DBHandle dialog = _ui_krn_create_dialog_component(name, list);
    va_end(list);
    return dialog;
}

// A started kernel with a dialog whose push button "go" has the callback; the null handle on failure.
DBHandle Button() {
    static const DBHandle button = [] {
        _ui_krn_set_resource_hooks(&kHooks);
        if (!db_initialize(29) || _ui_krn_initialize(db_add_key("/", "UI", DB_DIRECT_KEY)) != 0) {
            return DB_NULL_HANDLE;
        }
        const DBHandle dialog = CreateDialog("bench", 0);
        const DBHandle go = dialog == DB_NULL_HANDLE
                                ? DB_NULL_HANDLE
                                : _ui_krn_create_component(dialog, "go", UI_CLASS_PUSH_BUTTON, 0);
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
        state.SkipWithError("the kernel did not start");
        return;
    }
    for (auto _ : state) {
        _ui_krn_push_action_simple(go, UI_ACTIVATE_ACTION);
        _ui_krn_process_queued_action();
    }
    benchmark::DoNotOptimize(calls);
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
