// Documents of paragraphs, lists and 50 by 20 tables read, built and laid out at 400 pixels: the time
// per byte of 1 MB and 10 MB documents against that of the 100 KB document read as many times as
// make the same bytes (ratio 1 is time linear in size); and reading 1 MB into an element tree
// against the HTML reader of libxml2.
#include "ui/native/html/html_doc.h"
#include "ui/native/html/layout.h"
#include "ui/native/html/markup.h"
#include "ui/native/html/tags.h"
#include "ui/native/html/tests/support.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/testing/fixture.h"

#include <benchmark/benchmark.h>
#include <libxml/HTMLparser.h>

#include <string>

namespace {

constexpr size_t kKb = 1024;

// A document of about `size` bytes: paragraphs with inline markup, lists and 50 by 20 tables in turn.
std::string Document(size_t size) {
    std::string out = "<html><body>";
    for (int i = 0; out.size() < size; ++i) {
        switch (i % 3) {
        case 0:
            for (int p = 0; p < 20; ++p) {
                out += "<p>A paragraph of <b>bold</b> and <i>slanted</i> words that wraps over the width of the "
                       "document, with a <a href=x title=t>link</a> in it.</p>";
            }
            break;
        case 1:
            out += "<ol type=i>";
            for (int item = 0; item < 20; ++item) {
                out += "<li>an item of the list</li>";
            }
            out += "</ol>";
            break;
        default:
            out += "<table border=1 width=90%>";
            for (int row = 0; row < 50; ++row) {
                out += "<tr>";
                for (int column = 0; column < 20; ++column) {
                    out += "<td>c" + std::to_string(column) + "</td>";
                }
                out += "</tr>";
            }
            out += "</table>";
            break;
        }
    }
    return out + "</body></html>";
}

const std::string& Sized(size_t size) {
    static const std::string small = Document(100 * kKb);
    static const std::string medium = Document(1024 * kKb);
    static const std::string large = Document(10 * 1024 * kKb);
    return size == 100 * kKb ? small : size == 1024 * kKb ? medium : large;
}

bool Started() {
    static const bool started = ui_testing::start();
    return started;
}

void ReadAndLayOut(const std::string& text) {
    btk_arena* arena = arena_create(nullptr, 64 * 1024, 4);
    uiMarkupNode* root = markup_parse(arena, text.data(), int32_t(text.size()));
    uiHtmlStyle style = creation_style();
    style.face = "DejaVu Sans";
    uiHtmlBox* doc = nullptr;
    _ui_html_build_boxes(root, &style, &doc);
    _ui_html_layout(doc, 400);
    const uiHtmlRect at{0, 0, 400, 0};
    _ui_html_place(doc, &at);
    benchmark::DoNotOptimize(doc);
    _ui_html_free_boxes(&doc);
    arena_destroy(arena);
}

// The document of `size` at once, or (as the reference) the 100 KB document as often as makes the
// same bytes.
void Layout(benchmark::State& state, size_t size, bool in_pieces) {
    if (!Started()) {
        state.SkipWithError("the toolkit did not start");
        return;
    }
    const std::string& whole = Sized(size);
    const std::string& piece = Sized(100 * kKb);
    const size_t times = in_pieces ? (whole.size() + piece.size() / 2) / piece.size() : 1;
    for (auto _ : state) {
        for (size_t i = 0; i < times; ++i) {
            ReadAndLayOut(in_pieces ? piece : whole);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in_pieces ? times * piece.size() : whole.size()));
}

void OursLayout1M(benchmark::State& state) {
    Layout(state, 1024 * kKb, false);
}
void RefLayout1M(benchmark::State& state) {
    Layout(state, 1024 * kKb, true);
}
void OursLayout10M(benchmark::State& state) {
    Layout(state, 10 * 1024 * kKb, false);
}
void RefLayout10M(benchmark::State& state) {
    Layout(state, 10 * 1024 * kKb, true);
}

void OursTokenize(benchmark::State& state) {
    const std::string& text = Sized(1024 * kKb);
    for (auto _ : state) {
        btk_arena* arena = arena_create(nullptr, 64 * 1024, 4);
        benchmark::DoNotOptimize(markup_parse(arena, text.data(), int32_t(text.size())));
        arena_destroy(arena);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void RefTokenize(benchmark::State& state) {
    const std::string& text = Sized(1024 * kKb);
    for (auto _ : state) {
        htmlDocPtr doc = htmlReadMemory(text.data(), int(text.size()), "bench.html", "ISO-8859-1",
                                        HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

BENCHMARK(OursLayout1M)->Name("ours/layout_1mb")->Unit(benchmark::kMillisecond);
BENCHMARK(RefLayout1M)->Name("ref/layout_1mb")->Unit(benchmark::kMillisecond);
BENCHMARK(OursLayout10M)->Name("ours/layout_10mb")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RefLayout10M)->Name("ref/layout_10mb")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(OursTokenize)->Name("ours/tokenize_1mb")->Unit(benchmark::kMillisecond);
BENCHMARK(RefTokenize)->Name("ref/tokenize_1mb")->Unit(benchmark::kMillisecond);

} // namespace
