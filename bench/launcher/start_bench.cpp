// Time from starting runvane on a one-command installation to the first line
// of its product, against starting the product alone.
#include "platform/process/process.h"
#include "testing/files.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Installation {
    ulmar::test::ScratchFolder folder{"runvane-bench"};
    const fs::path& root = folder.path();
    std::string probe;

    Installation() {
        fs::create_directories(root / "bin");
        fs::create_symlink(RUNVANE_PATH, root / "bin" / "runvane");
        probe = (root / "bin" / "probe").string();
        std::ofstream(probe) << "#!/bin/sh\necho first\n";
        fs::permissions(probe, fs::perms::owner_all);
        std::ofstream(root / "bin" / "bench.psf") << "! Ulmar - PSF: runvane\nRUN=" << probe << "\n";
        // runvane stops at start-up without its message files.
        fs::create_directories(root / "text/usascii");
        for (const char* file : {"rvnmsg.ndx", "rvnmsg.msg"}) {
            fs::copy_file(fs::path(LAUNCHER_TEXT_DIR) / file, root / "text/usascii" / file);
        }
    }
};

Installation& installation() {
    static Installation inst;
    return inst;
}

// Starts the program and reads its standard output up to the first line.
void run_to_first_line(benchmark::State& state, const std::vector<std::string>& argv) {
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        plat::proc::SpawnRequest request;
        request.argv = argv;
        request.std_out = fds[1];
        plat::proc::Process process;
        if (plat::proc::spawn(request, process) != plat::proc::Result::kOk) {
            state.SkipWithError("start failed");
            return;
        }
        close(fds[1]);
        std::string line;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        state.PauseTiming();
        // Only the probe's own line counts: anything else is runvane stopping before it started it.
        if (line != "first") {
            state.SkipWithError(("first line was \"" + line + "\"").c_str());
            close(fds[0]);
            process.wait(-1);
            return;
        }
        while (read(fds[0], &c, 1) == 1) {
        }
        close(fds[0]);
        process.wait(-1);
        state.ResumeTiming();
    }
}

void BM_Runvane(benchmark::State& state) {
    run_to_first_line(state, {(installation().root / "bin" / "runvane").string(), "-v"});
}

void BM_ProbeAlone(benchmark::State& state) {
    run_to_first_line(state, {installation().probe});
}

// The shell that runvane puts in front of its command, alone: what is left is runvane's own cost.
void BM_ShellRunningProbe(benchmark::State& state) {
    run_to_first_line(state, {"/bin/sh", "-c", installation().probe});
}

} // namespace

BENCHMARK(BM_Runvane)->Name("ours/start_to_first_line")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProbeAlone)->Name("ref/start_to_first_line")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Runvane)->Name("ours/start_to_first_line_over_the_shell")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShellRunningProbe)->Name("ref/start_to_first_line_over_the_shell")->Unit(benchmark::kMillisecond);
