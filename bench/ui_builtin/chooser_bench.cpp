// The file chooser's listing of a folder of 100,000 files (scan, pattern test, names sorted without
// regard to case) against its floor: the same scan through the file layer and one std::sort of the
// names.
#include "pfa/pfa.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_scan.h"
#include "testing/files.h"
#include "ui/builtin/chooser_paths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 100000;

// Made once per run under the temporary folder, in a mixed-case order the sort has to work at, and
// removed when the program ends.
struct Tree {
    ulmar::test::ScratchFolder folder{"ulmar-chooser-bench"};
    const fs::path& path = folder.path();
    std::string text;
    Tree() {
        for (int i = 0; i < kFiles; ++i) {
            const int scrambled = int((i * 7919L) % kFiles);
            std::ofstream(path / ((scrambled % 2 ? "File" : "file") + std::to_string(scrambled) + ".txt"));
        }
        text = path.string() + "/";
    }
};

const std::string& Folder() {
    static const Tree tree;
    return tree.text;
}

void ours_list_folder(benchmark::State& st) {
    const std::vector<std::string> patterns = {"*.txt"};
    for (auto _ : st) {
        std::vector<std::string> names = _ui_chooser_scan(Folder(), PFA_SCAN_FILES, &patterns);
        benchmark::DoNotOptimize(names.data());
    }
}

void ref_list_folder(benchmark::State& st) {
    for (auto _ : st) {
        pfa* dir = pfa_new_dir_from_name(Folder().c_str());
        int32_t count = 0;
        pfa** entries = nullptr;
        pfa_scandir_pattern(dir, PFA_SCAN_FILES | PFA_SCAN_CALLER_OWNS, u"*", &count, &entries, 2);
        std::vector<std::string> names;
        names.reserve(size_t(count));
        for (int32_t i = 0; i < count && entries != nullptr && entries[i] != nullptr; ++i) {
            char full[PFA_MB_SIZE] = {};
            pfa_get_full_name_mb_case(entries[i], full, 0);
            names.emplace_back(full);
        }
        pfa_free_array(entries);
        pfa_free_ozm_file(&dir);
        std::sort(names.begin(), names.end(),
                  [](const std::string& x, const std::string& y) {
                      return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
                          return std::tolower(static_cast<unsigned char>(p)) < std::tolower(static_cast<unsigned char>(q));
                      });
                  });
        benchmark::DoNotOptimize(names.data());
    }
}

} // namespace

BENCHMARK(ours_list_folder)->Name("ours/list_folder_100000")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ref_list_folder)->Name("ref/list_folder_100000")->Unit(benchmark::kMillisecond)->Iterations(3);
