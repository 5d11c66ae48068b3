// Listing a 10,000-entry folder through directory objects (with the listing
// kept in the directory cache, and read afresh each time) against readdir;
// the file-name matcher against fnmatch(3), including the star-heavy pattern
// that makes a backtracking matcher slow.
#include "pfa/pfa_dir.h"
#include "pfa/pfa_glob.h"
#include "pfa/pfa_name.h"
#include "testing/files.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

// Times two things: listing a folder and matching file names, each beside its C library
// counterpart. The listing benchmarks share the folder that Folder() fills on first use, and our
// directory and entry objects are made before the timed loop and reused. The uncached variant
// drops the kept listing before each pass. The reference scan is registered twice, so both
// variants have a partner.
constexpr int kEntries = 10000;

// The folder is made once and removed at exit; its times are set back so that its listing may
// be kept.
const std::string& Folder() {
    static const ulmar::test::ScratchFolder folder("bench_pfa_dir");
    // folder is constructed first and so destroyed last. The initialiser runs once, and a file
    // that cannot be created is skipped, leaving a shorter listing.
    static const std::string path = [] {
        const std::string pattern = folder.path().string();
        for (int i = 0; i < kEntries; ++i) {
            const std::string name = pattern + "/part_" + std::to_string(i) + ".prt";
            const int fd = open(name.c_str(), O_CREAT | O_WRONLY, 0644);
            if (fd >= 0) {
                close(fd);
            }
        }
        timeval times[2];
        // Done after the files are made, since creating an entry moves the folder's modification
        // time to now. Both times, access and modification, become one minute ago.
        gettimeofday(&times[0], nullptr);
        times[0].tv_sec -= 60;
        times[1] = times[0];
        utimes(pattern.c_str(), times);
        return pattern;
    }();
    return path;
}

int64_t ListOurs(pfa* dir, pfa* entry) {
    int64_t n = 0;
    if (pfa_open_dir(dir) != PFA_OK) {
        return -1;
    }
    while (pfa_dir_read_next(dir, entry) == PFA_OK) {
        ++n;
    }
    pfa_dir_close(dir);
    return n;
}

void OursScanCached(benchmark::State& state) {
    pfa* dir = pfa_new_dir_from_name(Folder().c_str());
    pfa* entry = nullptr;
    pfa_alloc_ozm_file(&entry);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ListOurs(dir, entry));
    }
    pfa_free_ozm_file(&entry);
    pfa_free_ozm_file(&dir);
}

void OursScanUncached(benchmark::State& state) {
    pfa* dir = pfa_new_dir_from_name(Folder().c_str());
    pfa* entry = nullptr;
    pfa_alloc_ozm_file(&entry);
    char16_t location[PFA_NAME_SIZE] = {};
    // The cache is told what to forget by location string, so the string is fetched once here,
    // outside the timing.
    pfa_get_location_string(dir, location, nullptr, PfaGetLocationString);
    for (auto _ : state) {
        pfa_dir_cache_forget(location);
        benchmark::DoNotOptimize(ListOurs(dir, entry));
    }
    pfa_free_ozm_file(&entry);
    pfa_free_ozm_file(&dir);
}

void RefScan(benchmark::State& state) {
    for (auto _ : state) {
        DIR* d = opendir(Folder().c_str());
        int64_t n = 0;
        // readdir also returns . and .., so n is two more than the number of files.
        while (dirent* e = readdir(d)) {
            benchmark::DoNotOptimize(e->d_name);
            ++n;
        }
        closedir(d);
        benchmark::DoNotOptimize(n);
    }
}

const char* const kNames[] = {"bracket.prt", "bracket.prt.3", "housing.asm", "drawing_01.drw",
                              "notes.txt",   ".profile",      "BOX.PRT",     "a_long_name_of_a_part.prt"};

void OursGlobSimple(benchmark::State& state) {
    for (auto _ : state) {
        int hits = 0;
        for (const char* n : kNames) {
            // Results are summed as numbers, so hits can equal the reference's count only if a
            // match returns 1. Both patterns fit bracket.prt: the second takes b, then racket, the
            // dot, p, and rt for the two question marks.
            hits += ozm_glob_match("*.prt", n, 0) + ozm_glob_match("[a-c]*.[pa]??", n, 0);
        }
        benchmark::DoNotOptimize(hits);
    }
}

void RefGlobSimple(benchmark::State& state) {
    for (auto _ : state) {
        int hits = 0;
        for (const char* n : kNames) {
            hits += (fnmatch("*.prt", n, 0) == 0) + (fnmatch("[a-c]*.[pa]??", n, 0) == 0);
        }
        benchmark::DoNotOptimize(hits);
    }
}

void OursGlobWorst(benchmark::State& state) {
    const std::string name(size_t(state.range(0)), 'a');
    for (auto _ : state) {
        // A name made only of the letter a cannot match a pattern ending in b, so a backtracking
        // matcher tries the many ways of placing the five a's before it gives up.
        benchmark::DoNotOptimize(ozm_glob_match("*a*a*a*a*a*b", name.c_str(), 0));
    }
    state.SetComplexityN(state.range(0));
}

void RefGlobWorst(benchmark::State& state) {
    const std::string name(size_t(state.range(0)), 'a');
    for (auto _ : state) {
        benchmark::DoNotOptimize(fnmatch("*a*a*a*a*a*b", name.c_str(), 0));
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(OursScanCached)->Name("ours/scan_cached");
BENCHMARK(RefScan)->Name("ref/scan_cached");
BENCHMARK(OursScanUncached)->Name("ours/scan_uncached");
BENCHMARK(RefScan)->Name("ref/scan_uncached");
BENCHMARK(OursGlobSimple)->Name("ours/glob_simple");
BENCHMARK(RefGlobSimple)->Name("ref/glob_simple");
// Lengths run 64, 512, 4096 and 32768; Complexity() fits a growth curve to the values given to
// SetComplexityN.
BENCHMARK(OursGlobWorst)->Name("ours/glob_worst")->RangeMultiplier(8)->Range(64, 32768)->Complexity();
BENCHMARK(RefGlobWorst)->Name("ref/glob_worst")->RangeMultiplier(8)->Range(64, 32768)->Complexity();
