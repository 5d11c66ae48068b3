// Benchmark main that prints, after the usual table, the ratio of each of our
// routines to its reference measured in the same run.
//
// Pairing is by name: "ours/<case>" is compared with "ref/<case>", where
// <case> includes the arguments and thread count Google Benchmark appends.
// A ratio below 1.0 means ours is faster.
#include <benchmark/benchmark.h>

#include <cstdio>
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

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
