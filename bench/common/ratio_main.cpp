// Benchmark main that prints, after the usual table, the ratio of each of our
// routines to its reference measured in the same run.
//
// Pairing is by name: "ours/<case>" is compared with "ref/<case>", where
// <case> includes the arguments and thread count Google Benchmark appends.
// A ratio below 1.0 means ours is faster.
//
// The file named by --benchmark_out is written under another name in its folder and put in place
// only when the run ends, so that a run killed on the way leaves the old file (or none), never a
// broken one.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            // With repetitions the median stands for the case; a lone run stands for itself.
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Iteration && medians_.count(name) == 0) {
                times_[name] = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians_.insert(name);
                times_[name] = run.GetAdjustedRealTime();
            }
        }
    }

    void PrintRatios() const {
        bool header = false;
        for (const auto& [name, ours] : times_) {
            if (name.rfind("ours/", 0) != 0) {
                continue;
            }
            std::string key = name.substr(5);
            auto ref = times_.find("ref/" + key);
            if (ref == times_.end() || ref->second <= 0) {
                continue;
            }
            if (!header) {
                std::printf("\n%-50s %10s\n", "case", "ours/ref");
                header = true;
            }
            std::printf("%-50s %10.3f\n", key.c_str(), ours / ref->second);
        }
    }

private:
    std::map<std::string, double> times_;
    std::set<std::string> medians_;
};

// The output file while the run writes it. Preferably a file without a name, which vanishes with
// the process however it ends; where the file system cannot make one, a named file beside the target.
class PendingOutput {
public:
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    // The target as Google Benchmark would take it: the last --benchmark_out=, else BENCHMARK_OUT.
    PendingOutput(int argc, char** argv) {
        const std::string flag = "--benchmark_out=";
        const char* given = std::getenv("BENCHMARK_OUT");
        for (int i = 1; i < argc; ++i) {
            if (std::string(argv[i]).rfind(flag, 0) == 0) {
                given = argv[i] + flag.size();
            }
        }
        if (given == nullptr || *given == '\0') {
            return;
        }
        target_ = given;
        std::error_code error;
        // A link keeps pointing at the file written, as when Google Benchmark wrote through it.
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(target_, error))) {
            const auto resolved = std::filesystem::weakly_canonical(target_, error);
            if (!error) {
                target_ = resolved.string();
            }
        }
        // A device or a pipe (/dev/stdout) is written as it is: renaming would replace its name.
        const auto status = std::filesystem::status(target_, error);
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            return;
        }
        std::filesystem::path folder = std::filesystem::path(target_).parent_path();
        if (folder.empty()) {
            folder = ".";
        }
        unnamed_ = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (unnamed_ >= 0) {
            written_ = "/proc/self/fd/" + std::to_string(unnamed_);
        } else {
            std::string name = target_ + ".XXXXXX";
            const int fd = mkstemp(name.data());
            if (fd < 0) {
                // Google Benchmark then reports the target it cannot open itself.
                return;
            }
            close(fd);
            written_ = name;
            named_ = name;
        }
        flag_ = flag + written_;
    }

    ~PendingOutput() {
        if (!named_.empty()) {
            std::remove(named_.c_str());
        }
        if (unnamed_ >= 0) {
            close(unnamed_);
        }
    }

    // Appended to the arguments, it sends the file reporter to the pending file (a later flag wins).
    char* Flag() { return flag_.empty() ? nullptr : flag_.data(); }

    // Puts the file in the target's place; a run that wrote nothing (no case matched, a listing)
    // leaves the target as it was.
    bool Commit() {
        if (flag_.empty()) {
            return true;
        }
        std::error_code error;
        const auto size = std::filesystem::file_size(written_, error);
        if (error) {
            return false;
        }
        if (size == 0) {
            return true;
        }
        if (unnamed_ >= 0) {
            // A name is needed to rename over the target; a file without one cannot take an existing name.
            std::string name = target_ + "." + std::to_string(getpid()) + ".tmp";
            std::remove(name.c_str());
            if (linkat(AT_FDCWD, written_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                return false;
            }
            named_ = name;
        }
        if (std::rename(named_.c_str(), target_.c_str()) != 0) {
            return false;
        }
        named_.clear();
        return true;
    }

private:
    std::string target_;
    std::string written_;
    std::string named_;
    std::string flag_;
    int unnamed_ = -1;
};

} // namespace

int main(int argc, char** argv) {
    PendingOutput output(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    if (char* flag = output.Flag()) {
        args.push_back(flag);
    }
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    if (!output.Commit()) {
        std::perror("cannot put the benchmark output in place");
        return 1;
    }
    return 0;
}
