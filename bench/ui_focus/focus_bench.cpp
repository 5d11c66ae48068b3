// Tab at the native layer: one Tab moves the focus on through a dialog of 500 focusable test-class
// buttons (the focus search, the class's set_focus, the native focus change and the focus-out and
// focus-in it reports), against one walk of the same 500 keys reading Sensitive and Visible.
#include "ui/events/focus/focus_events.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/focus.h"
#include "ui/testing/fixture.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kComponents = 500;

DBHandle Dialog() {
    return ui_testing::component("bench", "bench");
}

bool Ready() {
    static const bool ready = [] {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
        options.keyboard = true;
        if (!ui_testing::start(options)) {
            return false;
        }
        std::string text = "(Dialog bench (Components";
        for (int i = 0; i < kComponents; ++i) {
            text += " (PushButton b" + std::to_string(i) + ")";
        }
        text += ") (Resources))";
        if (ui_testing::create_device("bench", text) != 0) {
            return false;
        }
        // The dialog has no window of its own here and places nothing: it counts as shown and its
        // buttons as placed.
        _ui_attr_modify(Dialog(), uiattr::kMapped, 1, 0);
        for (DBHandle key = db_first_subkey(Dialog()); key != DB_NULL_HANDLE;
             key = db_next_subkey(Dialog(), key)) {
            _ui_attr_modify(key, uiattr::k_X, 0, 0);
            _ui_attr_modify(key, uiattr::k_Y, 0, 0);
        }
        _ui_update_focus(ui_testing::component("bench", "b0"));
        ui_testing::run_until_idle();
        return _ui_get_focus_component() != DB_NULL_HANDLE;
    }();
    return ready;
}

void OursTab(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    const uint32_t tab = ui_key_code(0, UI_KEY_TAB);
    for (auto _ : state) {
        benchmark::DoNotOptimize(_ui_focus_key(_ui_get_focus_component(), tab));
    }
    ui_testing::run_until_idle();
    state.SetItemsProcessed(state.iterations());
}

void RefWalk(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    const DBHandle dialog = Dialog();
    for (auto _ : state) {
        int shown = 0;
        for (DBHandle key = db_first_subkey(dialog); key != DB_NULL_HANDLE;
             key = db_next_subkey(dialog, key)) {
            shown +=
                _ui_attr_retrieve_int(key, uiattr::kSensitive) & _ui_attr_retrieve_int(key, uiattr::kVisible);
        }
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(OursTab)->Name("ours/tab_500");
BENCHMARK(RefWalk)->Name("ref/tab_500");

} // namespace
