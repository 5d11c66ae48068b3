// Fuzz target: a component text in either markup language (the input as UTF-8, invalid bytes
// replaced). Each reader reads it; writing what it read in the same language and reading that back
// must give the same text and the same formatting, but for the losses the languages document
// (underline with the spelling mark comes back as the spelling mark; in the HTML-like language a
// background ended inside upper case ends the upper case). The text read is also segmented and
// reordered right to left, which must keep every character.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/native/text/bidi.h"
#include "ui/native/text/richtext.h"
#include "ui/native/text/segments.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Run {
    uint32_t style;
    int32_t fg;
    int32_t bg;
    std::vector<int32_t> user;
    size_t length;
    bool operator==(const Run&) const = default;
};

struct Read {
    std::u16string text;
    std::vector<Run> runs;
    bool lossy = false;
};

// The runs of a chain by the characters they cover, alike neighbours merged (pictures stay apart).
Read ReadBack(const char16_t* markup, int mode) {
    uiTextSpan first = _ui_richtext_default_span();
    uiTextSpan* last = nullptr;
    char16_t* text = nullptr;
    if (_ui_richtext_from_markup(markup, mode, &first, &last, &text) != 0 || last == nullptr) {
        std::abort();
    }
    Read read{text, {}, false};
    freemem_and_clear(&text);
    size_t left = read.text.size();
    for (const uiTextSpan* s = &first; s != nullptr && left > 0; s = s->next) {
        const size_t n = s->length > 0 && size_t(s->length) < left ? size_t(s->length) : left;
        if (s->next == nullptr && s->length != 0) {
            std::abort(); // the last span covers the rest
        }
        left -= n;
        uint32_t style = s->style;
        if ((style & (UI_SPAN_UNDERLINE | UI_SPAN_SPELLING)) == (UI_SPAN_UNDERLINE | UI_SPAN_SPELLING)) {
            style &= ~UI_SPAN_UNDERLINE;
        }
        if (mode != 1 && (style & UI_SPAN_CAPS) != 0 && s->bg != -1) {
            read.lossy = true;
        }
        if ((style & UI_SPAN_SUPER) != 0 && (style & UI_SPAN_SUB) != 0) {
            std::abort(); // the readers never set both
        }
        Run run{style, s->fg, s->bg, std::vector<int32_t>(s->user, s->user + 8), n};
        if (n == 0) {
            continue;
        }
        if (!read.runs.empty() && (style & UI_SPAN_PICTURE) == 0) {
            Run& before = read.runs.back();
            run.length = before.length;
            if (run == before) {
                before.length += n;
                continue;
            }
            run.length = n;
        }
        read.runs.push_back(run);
    }
    _ui_richtext_free_spans(&first.next);
    return read;
}

// What the text read goes through before it is drawn: segments (with symbols and the spans read) and
// right-to-left reordering, which must keep every character.
void Lay(const char16_t* text, uiTextSpan* spans) {
    static char ok[] = "ok";
    static char image[] = "ok.png";
    static char* names[] = {ok};
    static char* images[] = {image};
    uiTextHighlight highlight{};
    highlight.spans = spans;
    highlight.link_mark = u'|';
    uiTextFormat format{u'[', u']', 1, names, images, 0, 0, 0, 0, -1, 0, &highlight};
    uiTextSegment* segments = nullptr;
    int count = 0;
    _ui_richtext_segment(text, &format, &segments, &count);
    _ui_richtext_free_segments(&segments, count);
    char16_t* visual = nullptr;
    uiTextSpan* reordered = nullptr;
    if (_ui_richtext_bidi_reorder(text, &format, 0x4, &visual, &reordered) == 1) {
        std::u16string before(text);
        std::u16string after(visual);
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        if (before != after) {
            std::abort();
        }
    }
    freemem_and_clear(&visual);
    _ui_richtext_free_spans(&reordered);
}

void RoundTrip(const char16_t* markup, int mode) {
    uiTextSpan first = _ui_richtext_default_span();
    uiTextSpan* last = nullptr;
    char16_t* text = nullptr;
    _ui_richtext_from_markup(markup, mode, &first, &last, &text);
    char16_t* written = nullptr;
    _ui_richtext_to_markup(text, mode, &first, nullptr, &written);
    Lay(text, &first);
    const Read once = ReadBack(markup, mode);
    const Read twice = ReadBack(written, mode);
    if (twice.text != once.text || (!once.lossy && twice.runs != once.runs)) {
        std::abort();
    }
    freemem_and_clear(&text);
    freemem_and_clear(&written);
    _ui_richtext_free_spans(&first.next);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char16_t> wide(size + 1);
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(wide.data()), int32_t(wide.size()), &length,
                         reinterpret_cast<const char*>(data), int32_t(size), 0xFFFD, nullptr, &error);
    if (U_FAILURE(error)) {
        return 0;
    }
    wide.resize(size_t(length));
    wide.push_back(0);
    RoundTrip(wide.data(), 1);
    RoundTrip(wide.data(), 2);
    return 0;
}
