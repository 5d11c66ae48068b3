// Rich text on the window system in 10-point DejaVu Sans: wrapping 10 KB of plain text at 300
// pixels against the window system's DrawTextW (DT_WORDBREAK | DT_CALCRECT) on the same text, and
// reordering a 1,000-character right-to-left line against ICU's ubidi.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/gdi.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/native/text/bidi.h"
#include "ui/native/text/layout.h"
#include "ui/testing/fixture.h"

#include <benchmark/benchmark.h>
#include <unicode/ubidi.h>

#include <string>
#include <vector>

namespace {

// Each text is generated once and shared by the two sides that measure it, and Font starts the
// toolkit and finds the font on its first call. The toolkit's functions return buffers that the
// caller frees, so the ours loops include the freeing, whereas the reference loops only measure a
// rectangle or write into a buffer made beforehand. The reordering by ICU needs neither the
// toolkit nor a font.
constexpr int kWidth = 300;

// Seven and ten have no common factor, so the index steps through all ten words before repeating:
// 0, 7, 4, 1, 8, 5, 2, 9, 6, 3. A newline follows each fortieth word in place of the space. The
// size counts UTF-16 units, and the last word may carry it slightly past 10,240.
const std::u16string& Paragraph() {
    static const std::u16string text = [] {
        static const char16_t* const kWords[] = {u"hole", u"chart", u"drawing", u"table", u"of", u"the",
                                                 u"configuration", u"a", u"note", u"diameter"};
        std::u16string out;
        for (int i = 0; out.size() < 10 * 1024; ++i) {
            out += kWords[(i * 7) % 10];
            out += i % 40 == 39 ? u"\n" : u" ";
        }
        return out;
    }();
    return text;
}

// Eight Hebrew words are followed by a number, which still reads left to right inside the
// right-to-left run, so the reordering has to handle nested directions. Nine steps give 8 * 5 + 6
// = 46 characters.
const std::u16string& RtlLine() {
    static const std::u16string text = [] {
        std::u16string out;
        for (int i = 0; out.size() < 1000; ++i) {
            out += i % 9 == 8 ? u" 12.5 " : u"\x05E9\x05DC\x05D5\x05DD ";
        }
        // The loop may overshoot, so the line is cut to exactly 1,000 characters.
        out.resize(1000);
        return out;
    }();
    return text;
}

// Null when the toolkit did not start, on which the callers skip. OursReorder uses no font and
// calls this for the start and the right-to-left setup alone.
DBHandle Font() {
    static const DBHandle font = [] {
        if (!ui_testing::start()) {
            return DB_NULL_HANDLE;
        }
        _ui_text_install_rtl_letters(1);
        return _ui_font_find("dejavu sans", UI_FONT_STYLED, 10);
    }();
    return font;
}

void OursWrap(benchmark::State& state) {
    const DBHandle font = Font();
    if (font == DB_NULL_HANDLE) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    for (auto _ : state) {
        char16_t* wrapped = _ui_richtext_wrap(Paragraph().c_str(), nullptr, 0, font, kWidth);
        // Handed over as a value: with the address sanitizer, gcc 12 writes the in-out operand of
        // DoNotOptimize(T&) back to a slot other than the variable's, so freeing through &wrapped
        // freed whatever that variable held before.
        benchmark::DoNotOptimize(static_cast<const char16_t*>(wrapped));
        freemem(wrapped);
    }
}

void RefWrap(benchmark::State& state) {
    const DBHandle font = Font();
    if (font == DB_NULL_HANDLE) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    const plat::win::Hdc dc = plat::win::GetDC(nullptr);
    // DrawTextW measures with the font selected in the context. The former font is put back before
    // the context is released.
    const plat::win::Hgdiobj previous =
        plat::win::SelectObject(dc, static_cast<plat::win::Hgdiobj>(_ui_font_native_handle(font)));
    for (auto _ : state) {
        // Made anew each time because DT_CALCRECT writes the measured size into it. On entry its
        // width is the wrapping width, so a rectangle left from the last call could wrap
        // differently.
        plat::win::Rect rect{0, 0, kWidth, 0};
        benchmark::DoNotOptimize(plat::win::DrawTextW(dc, Paragraph().c_str(), int(Paragraph().size()), &rect,
                                                      plat::win::DT_WORDBREAK | plat::win::DT_CALCRECT));
    }
    plat::win::SelectObject(dc, previous);
    plat::win::ReleaseDC(nullptr, dc);
}

void OursReorder(benchmark::State& state) {
    if (Font() == DB_NULL_HANDLE) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    for (auto _ : state) {
        // Receives a new buffer on each call, freed within the same iteration.
        char16_t* visual = nullptr;
        benchmark::DoNotOptimize(_ui_richtext_bidi_reorder(RtlLine().c_str(), nullptr, 0, &visual, nullptr));
        freemem_and_clear(&visual);
    }
}

void RefReorder(benchmark::State& state) {
    const std::u16string& line = RtlLine();
    // One more than the line, leaving room for the terminating zero.
    std::vector<UChar> visual(line.size() + 1);
    // One object serves all iterations, so its working memory is reused.
    UBiDi* bidi = ubidi_open();
    for (auto _ : state) {
        // Reset each time, since ICU functions return at once when handed an error code that
        // already reports a failure.
        UErrorCode error = U_ZERO_ERROR;
        ubidi_setPara(bidi, reinterpret_cast<const UChar*>(line.c_str()), int32_t(line.size()), UBIDI_LTR,
                      nullptr, &error);
        benchmark::DoNotOptimize(ubidi_writeReordered(bidi, visual.data(), int32_t(visual.size()),
                                                      UBIDI_DO_MIRRORING, &error));
    }
    ubidi_close(bidi);
}

BENCHMARK(OursWrap)->Name("ours/wrap_10k_at_300")->Unit(benchmark::kMillisecond);
BENCHMARK(RefWrap)->Name("ref/wrap_10k_at_300")->Unit(benchmark::kMillisecond);
BENCHMARK(OursReorder)->Name("ours/reorder_rtl_1000")->Unit(benchmark::kMicrosecond);
BENCHMARK(RefReorder)->Name("ref/reorder_rtl_1000")->Unit(benchmark::kMicrosecond);

} // namespace
