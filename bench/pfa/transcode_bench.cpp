// Line reading of a 20 MB UTF-16LE text file with a byte-order mark through a
// transcoding stream, against glibc's iconv converting the same file to UTF-8
// in chunks and splitting it into lines.
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "testing/files.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <string>

namespace {

// Makes one UTF-16 sample file of 20 MB and times two ways of reading it as lines. Both benchmarks
// get the file from SampleFile(), which writes it on the first call, outside the timed loops. Each
// iteration opens the file, reads it through and closes it. The reference reports its rate in
// bytes of converted UTF-8, not in bytes of the file.
constexpr size_t kFileBytes = 20u << 20;

// Made once per run in a fresh temporary folder, removed at exit.
struct Sample {
    ulmar::test::ScratchFolder folder{"pfa_bench"};
    std::string name = (folder.path() / "utf16.txt").string();
    Sample() {
        const std::u16string line =
            u"Zeile mit Umlauten äöü, Euro €, Kana カタカナ and plain ASCII text 0123456789\n";
        std::ofstream out(name, std::ios::binary);
        out.write("\xFF\xFE", 2);
        // Starts at 2 for the byte-order mark and writes whole lines, so the file ends in a
        // newline and overshoots 20,971,520 bytes by less than one line.
        for (size_t written = 2; written < kFileBytes; written += line.size() * 2) {
            out.write(reinterpret_cast<const char*>(line.data()), std::streamsize(line.size() * 2));
        }
    }
};

const std::string& SampleFile() {
    static const Sample sample;
    return sample.name;
}

void OursTranscodedLines(benchmark::State& state) {
    const std::string& name = SampleFile();
    int64_t bytes = 0;
    for (auto _ : state) {
        pfa* file = pfa_fopen_name(name.c_str(), "r", 0);
        char line[1024];
        int32_t n = 0;
        int64_t lines = 0;
        while (pfa_fgets(file, sizeof line, &n, line) == PFA_OK) {
            bytes += n;
            ++lines;
        }
        benchmark::DoNotOptimize(lines);
        pfa_dispose(&file);
    }
    state.SetBytesProcessed(bytes);
}

void RefTranscodedLines(benchmark::State& state) {
    const std::string& name = SampleFile();
    int64_t bytes = 0;
    for (auto _ : state) {
        FILE* in = std::fopen(name.c_str(), "rb");
        // Opened anew for each pass, because the UTF-16 decoder looks for the byte-order mark at
        // the start of its input.
        iconv_t cd = iconv_open("UTF-8", "UTF-16");
        char raw[4096 + 4];
        // Enough for a full chunk: 4,100 bytes are 2,050 units, at most 3 UTF-8 bytes each, 6,150
        // in all.
        char utf8[4096 * 3];
        size_t held = 0;
        int64_t lines = 0;
        std::string pending;
        size_t got;
        while ((got = std::fread(raw + held, 1, 4096, in)) > 0) {
            char* from = raw;
            size_t left = held + got;
            char* to = utf8;
            size_t room = sizeof utf8;
            iconv(cd, &from, &left, &to, &room);
            // iconv stops before a character cut off by the end of the chunk; its bytes move to
            // the front and the next read goes after them. The 4 spare bytes of raw leave room for
            // them.
            std::memmove(raw, from, left);
            held = left;
            const char* at = utf8;
            const char* end = to;
            while (const char* newline = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)))) {
                pending.append(at, size_t(newline - at + 1));
                bytes += int64_t(pending.size());
                benchmark::DoNotOptimize(pending.data());
                pending.clear();
                ++lines;
                at = newline + 1;
            }
            pending.append(at, size_t(end - at));
        }
        benchmark::DoNotOptimize(lines);
        iconv_close(cd);
        std::fclose(in);
    }
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(OursTranscodedLines)->Name("ours/utf16_lines")->Unit(benchmark::kMillisecond);
BENCHMARK(RefTranscodedLines)->Name("ref/utf16_lines")->Unit(benchmark::kMillisecond);
