// The HTMLWindow's find_text search over the plain text of a 1 MB document beside
// std::boyer_moore_horspool_searcher on the same folded text, the match at the end so that both read
// the whole text. Goal: at most 3x the reference. The same search over 100 KB and over 1 MB of a text
// that repeats the pattern's prefix (the case a position-by-position compare pays m times for) shows
// the growth: at most 12x for ten times the text.
#include "ui/surfaces/html_window_find.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace {

constexpr size_t kMegabyte = 1 << 20;

// Words of a help page in UTF-16, folded, about `bytes` long, with the pattern once at the end.
std::u16string Document(size_t bytes, const std::u16string& pattern) {
    static const char16_t* const kWords[] = {u"hole ", u"chart ", u"table ", u"drawing ", u"note ",
                                             u"the ",  u"of ",    u"axis ",  u"thread ",  u"depth "};
    std::u16string text;
    text.reserve(bytes / sizeof(char16_t) + pattern.size());
    for (size_t i = 0; text.size() * sizeof(char16_t) < bytes; ++i) {
        text += kWords[(i * 7 + i / 3) % 10];
    }
    return _ui_htmlwin_fold(text + pattern);
}

const std::u16string kPattern = u"counterbore depth";

// "aaaa...a" with "aaa...ab" at its end: every position matches the pattern up to its last character.
std::u16string Repeats(size_t bytes, const std::u16string& pattern) {
    return std::u16string(bytes / sizeof(char16_t), u'a') + pattern;
}

const std::u16string kRepeatPattern = std::u16string(63, u'a') + u"b";

void Ours(benchmark::State& state, const std::u16string& text, const std::u16string& pattern) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(_ui_htmlwin_search(text, pattern, 0, 0, 1, UI_HTMLWIN_FIND_EXACT_CASE));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size() * sizeof(char16_t)));
}

void OursFind1M(benchmark::State& state) {
    static const std::u16string text = Document(kMegabyte, kPattern);
    Ours(state, text, kPattern);
}

void RefFind1M(benchmark::State& state) {
    static const std::u16string text = Document(kMegabyte, kPattern);
    const std::boyer_moore_horspool_searcher searcher(kPattern.begin(), kPattern.end());
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::search(text.begin(), text.end(), searcher));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size() * sizeof(char16_t)));
}

// The case-insensitive search as find_text runs it, folding the text on each call.
void OursFolding1M(benchmark::State& state) {
    static const std::u16string text = Document(kMegabyte, kPattern);
    for (auto _ : state) {
        benchmark::DoNotOptimize(_ui_htmlwin_search(text, kPattern, 0, 0, 1, 0));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size() * sizeof(char16_t)));
}

void OursRepeats100K(benchmark::State& state) {
    static const std::u16string text = Repeats(kMegabyte / 10, kRepeatPattern);
    Ours(state, text, kRepeatPattern);
}

void OursRepeats1M(benchmark::State& state) {
    static const std::u16string text = Repeats(kMegabyte, kRepeatPattern);
    Ours(state, text, kRepeatPattern);
}

} // namespace

BENCHMARK(OursFind1M)->Name("ours/find_text_1mb")->Unit(benchmark::kMicrosecond);
BENCHMARK(RefFind1M)->Name("ref/find_text_1mb")->Unit(benchmark::kMicrosecond);
BENCHMARK(OursFolding1M)->Name("ours_folding/find_text_1mb")->Unit(benchmark::kMicrosecond);
BENCHMARK(OursRepeats100K)->Name("growth/find_text_repeats_100kb")->Unit(benchmark::kMicrosecond);
BENCHMARK(OursRepeats1M)->Name("growth/find_text_repeats_1mb")->Unit(benchmark::kMicrosecond);
