// Parsing a name into a record and composing it back, against the same work
// done with std::filesystem::path.
#include "pfa/pfa_name.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Times one round trip per name over four sample paths, parse then compose. Ours reuses a single
// pfa record and writes into a fixed buffer, while the reference builds new path and string
// objects each time.
const char* const kNames[] = {"/usr/local/share/models/bracket.prt.3", "/tmp/a.txt", "relative/dir/file.asm",
                              "/home/user/projects/x/y/z/drawing.drw"};

void OursParseCompose(benchmark::State& state) {
    pfa* file = nullptr;
    pfa_alloc_ozm_file(&file);
    char out[PFA_NAME_SIZE];
    for (auto _ : state) {
        for (const char* name : kNames) {
            pfa_parse_to_ozm_file_private(file, nullptr, name, 0);
            pfa_get_full_name_mb(file, out);
            benchmark::DoNotOptimize(out);
        }
    }
    pfa_free_ozm_file(&file);
}

void RefParseCompose(benchmark::State& state) {
    for (auto _ : state) {
        for (const char* name : kNames) {
            const std::filesystem::path path(name);
            // stem and extension split at the last dot: bracket.prt.3 gives bracket.prt and .3, so
            // joining them restores the name.
            const std::filesystem::path joined = path.parent_path() / path.stem();
            std::string out = joined.string() + path.extension().string();
            benchmark::DoNotOptimize(out);
        }
    }
}

} // namespace

BENCHMARK(OursParseCompose)->Name("ours/parse_compose");
BENCHMARK(RefParseCompose)->Name("ref/parse_compose");
