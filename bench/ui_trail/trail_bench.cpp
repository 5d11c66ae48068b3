// Trail playback at the no-display level: a 10,000-line trail of value and action lines played on a
// test-class dialog (each line parsed, its data read into the component and its action run), against
// reading the same file line by line.
#include "testing/files.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/playback.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/class.h"
#include "ui/kernel/krn.h"
#include "ui/testing/fixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kLines = 10000;

// The trail file, in a folder of its own under the temporary folder, removed at exit.
const std::string& TrailPath() {
    static const ulmar::test::ScratchFolder folder("ulmar-bench-trail");
    static const std::string path = (folder.path() / "bench_ui_trail.txt").string();
    return path;
}

bool Ready() {
    static const bool ready = [] {
        std::ofstream trail(TrailPath(), std::ios::binary);
        trail << "!UI trail file version 1\n!Application name  `bench`\n";
        for (int i = 0; i < kLines / 2; ++i) {
            trail << "~ Input `bench` `name` `value number " << i << "`\n~ Activate `bench` `ok`\n";
        }
        trail.close();
        ui_testing::StartOptions options;
        options.level = 0;
        options.test_classes = {{UI_CLASS_TEXT_AREA, ui_testing::TestVariant::text_field},
                                {UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
        ui_trail_install();
        _ui_trail_set_output_enabled(0);
        return ui_testing::start(options) &&
               ui_testing::create_device("bench", "(Dialog bench (Components (TextArea name) (PushButton ok))"
                                                  " (Resources (ok.Label \"OK\")))") == 0 &&
               _ui_krn_global_add_action(
                   UI_TRAIL_END_ACTION, [](void*, void*) { return 0; }, nullptr, nullptr) == 0;
    }();
    return ready;
}

void OursPlayback(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    // Playback echoes each line to standard output; the measurement keeps the echo but not the noise.
    FILE* console = stdout;
    stdout = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        ui_testing::reset_trail();
        _ui_trail_set_input_file(TrailPath().c_str());
        _ui_krn_open_trail();
        while (_ui_trail_play_step() != 0) {
            while (_ui_krn_actions_pending() != 0) {
                _ui_krn_process_queued_action();
            }
        }
    }
    std::fclose(stdout);
    stdout = console;
    state.SetItemsProcessed(state.iterations() * kLines);
}

void RefReadLines(benchmark::State& state) {
    if (!Ready()) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    for (auto _ : state) {
        std::ifstream trail(TrailPath(), std::ios::binary);
        size_t bytes = 0;
        for (std::string line; std::getline(trail, line);) {
            bytes += line.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(OursPlayback)->Name("ours/trail_playback")->Unit(benchmark::kMillisecond);
BENCHMARK(RefReadLines)->Name("ref/trail_playback")->Unit(benchmark::kMillisecond);

} // namespace
