// Logging: records per second into a log file against fprintf plus fflush of a line of the same
// shape, and a level test of a disabled area against an empty inline check.
#include "basictk/baselib/streamsrc/logging.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Logging is decided at the first call of the process, so the set-up runs before any case.
struct BenchLogging {
    fs::path folder;
    btkLogger* logger = nullptr;
    btkLogArea* enabled = nullptr;
    btkLogArea* disabled = nullptr;

    // Steps run in a fixed order: folder, configuration file, environment, then btk_log_configure,
    // since logging is settled at that call and later changes to the variables would come too
    // late.
    BenchLogging() {
        folder = fs::temp_directory_path() / ("ulmar-bench-logging-" + std::to_string(getpid()));
        fs::create_directories(folder);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before logging is configured.
        std::ofstream(folder / "logging.cfg") << "enable Bench.On DEBUG\n"
                                                 "enable Bench.Off DISABLED\n"
                                                 "tie Bench.* bench.log\n";
        setenv("ULMAR_LOG_ACTIVATE", "t", 1);
        setenv("ULMAR_LOG_CONFIG", (folder / "logging.cfg").c_str(), 1);
        setenv("ULMAR_LOG_DIR", folder.c_str(), 1);
        btkLogManager* manager = btk_log_configure(nullptr);
        logger = manager->GetLogger("Bench", "benchmark", nullptr);
        btkLogger* child = logger->GetChildLogger("Writer", "writer", nullptr);
        // Two references are given up here: the one to the logger that SetCurrent returns, then
        // the one obtained from GetChildLogger.
        btkLogger::SetCurrent(child)->Release();
        child->Release();
        enabled = btk_log_get_area("Bench.On", "written");
        disabled = btk_log_get_area("Bench.Off", "never written");
    }
    ~BenchLogging() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which runs at process exit.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

BenchLogging& bench_logging() {
    // Built by the first case that asks and shared by the later ones, whichever cases a filter
    // selects.
    static BenchLogging logging;
    return logging;
}

void ours_record(benchmark::State& state) {
    BenchLogging& logging = bench_logging();
    int32_t n = 0;
    for (auto _ : state) {
        // The level test is timed together with formatting and Release, as a caller would pay for
        // all three.
        if (btk_log_level_enabled(logging.enabled, BTK_LOG_DEBUG)) {
            btkLogger::OStream* stream = btk_log_get_stream(logging.enabled, BTK_LOG_DEBUG);
            stream->Printf("record %d of the benchmark", ++n);
            stream->Release();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ours_record)->Name("ours/record_to_file");

void ref_record(benchmark::State& state) {
    // Same folder as the measured log, so both write to one file system and are removed together.
    const fs::path path = bench_logging().folder / "ref.log";
    std::FILE* file = std::fopen(path.c_str(), "w");
    int32_t n = 0;
    for (auto _ : state) {
        // The time stamp is fixed text, so the reference pays nothing for reading or formatting a
        // clock.
        std::fprintf(
            file, "2026-01-01T00:00:00.000Z: D: T%04x: Bench.Writer: Bench.On: record %d of the benchmark\n",
            static_cast<unsigned>(getpid()), ++n);
        std::fflush(file);
    }
    std::fclose(file);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ref_record)->Name("ref/record_to_file");

void ours_disabled(benchmark::State& state) {
    btkLogArea* area = bench_logging().disabled;
    for (auto _ : state) {
        bool on = btk_log_level_enabled(area, BTK_LOG_DEBUG);
        benchmark::DoNotOptimize(on);
    }
}
BENCHMARK(ours_disabled)->Name("ours/disabled_call");

void ref_disabled(benchmark::State& state) {
    // Being volatile, the flag is loaded in every pass; a plain constant false could be folded
    // away.
    static volatile bool flag = false;
    for (auto _ : state) {
        bool on = flag;
        benchmark::DoNotOptimize(on);
    }
}
BENCHMARK(ref_disabled)->Name("ref/disabled_call");

} // namespace
