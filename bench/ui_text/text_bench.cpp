// Text measurement with a warm width cache: `_ui_text_extent` over 10,000 strings in 10-point DejaVu
// Sans, against summing FreeType's unhinted advances of the same strings in the same face and size.
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/testing/fixture.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace {

constexpr int kStrings = 10000;
// 10 * 96 / 72 is 13.33, cut to whole pixels.
constexpr int kPixels = 13; // 10 points at 96 dpi

// Built once, on the first call, and shared by both benchmarks so that they measure identical
// text. The two indices give 100 distinct strings, each occurring 100 times: i = 23 joins words 3
// and 2 into "Cancel Save as", and so does i = 123.
const std::vector<std::u16string>& Strings() {
    static const std::vector<std::u16string> strings = [] {
        static const char16_t* const kWords[] = {
            u"File",    u"Open",       u"Save as",  u"Cancel",           u"Apply",
            u"Options", u"Width (mm)", u"Layer 12", u"R\x00E9sum\x00E9", u"OK"};
        std::vector<std::u16string> out;
        for (int i = 0; i < kStrings; ++i) {
            out.push_back(std::u16string(kWords[i % 10]) + u" " + kWords[(i / 10) % 10]);
        }
        return out;
    }();
    return strings;
}

// Starts the toolkit on the first call and keeps the result, so a failed start stays
// DB_NULL_HANDLE for the rest of the run.
DBHandle Font() {
    static const DBHandle font = [] {
        return ui_testing::start() ? _ui_font_find("dejavu sans", UI_FONT_STYLED, 10) : DB_NULL_HANDLE;
    }();
    return font;
}

void OursExtent(benchmark::State& state) {
    const DBHandle font = Font();
    if (font == DB_NULL_HANDLE) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    // Runs ahead of the timed loop, so that the first iteration does not pay for filling the
    // cache.
    for (const std::u16string& s : Strings()) {
        _ui_text_width(s.c_str(), UI_TEXT_TO_END, 0, font); // warms the cache
    }
    for (auto _ : state) {
        int64_t sum = 0;
        for (const std::u16string& s : Strings()) {
            ui_text_size size{};
            _ui_text_extent(s.c_str(), UI_TEXT_TO_END, 0, font, &size);
            sum += size.width;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kStrings);
}

void RefFreeTypeAdvances(benchmark::State& state) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) != 0) {
        state.SkipWithError("FreeType cannot open DejaVu Sans");
        return;
    }
    // The size is in 1/64 point. At 72 dpi a point is one pixel, so this asks for 13 pixels; the
    // width of 0 means the same as the height.
    FT_Set_Char_Size(face, 0, kPixels * 64, 72, 72);
    for (auto _ : state) {
        int64_t sum = 0;
        for (const std::u16string& s : Strings()) {
            FT_Fixed total = 0;
            for (char16_t c : s) {
                // Each UTF-16 unit is passed as a code point, which holds for these words because
                // none needs a surrogate pair. A glyph that fails to load adds nothing.
                if (FT_Load_Char(face, c, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
                    total += face->glyph->linearHoriAdvance;
                }
            }
            // linearHoriAdvance is in 16.16 pixels. The fractions are kept over the whole string
            // and rounded once: a total of 0x28000 (2.5 pixels) gives 3.
            sum += (total + 0x8000) >> 16;
        }
        benchmark::DoNotOptimize(sum);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    state.SetItemsProcessed(state.iterations() * kStrings);
}

BENCHMARK(OursExtent)->Name("ours/text_extent")->Unit(benchmark::kMillisecond);
BENCHMARK(RefFreeTypeAdvances)->Name("ref/text_extent")->Unit(benchmark::kMillisecond);

} // namespace
