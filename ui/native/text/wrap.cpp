// Wrapping at the line breaks of the session's language and truncating with "...", both on the text
// with its markup read into spans and written back in its own language afterwards.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/unicode/breakiter.h"
#include "ui/native/text/layout.h"
#include "ui/native/text/layout_internal.h"
#include "ui/native/text/markup_internal.h"
#include "ui/native/text/segments.h"

#include <memory>
#include <string>
#include <vector>

using namespace ui_richtext;

namespace {

bool HasMarkup(uint32_t flags) {
    return (flags & (UI_RICH_RTF | UI_RICH_HTML)) != 0;
}

// A text with its spans in a vector the wrapping may grow.
struct SpannedText {
    std::u16string text;
    std::vector<uiTextSpan> spans;

    void Link() {
        for (size_t i = 0; i < spans.size(); ++i) {
            spans[i].next = i + 1 < spans.size() ? &spans[i + 1] : nullptr;
        }
    }
    // Grows the span that covers the position by one character (the last span covers the rest anyway).
    void Grow(size_t position) {
        size_t start = 0;
        for (size_t i = 0; i + 1 < spans.size(); ++i) {
            if (spans[i].length > 0 && position < start + size_t(spans[i].length)) {
                ++spans[i].length;
                return;
            }
            start += size_t(std::max(spans[i].length, 0));
        }
    }
    char16_t* Write(const uiTextFormat* format, uint32_t flags) {
        Link();
        char16_t* out = nullptr;
        if ((flags & UI_RICH_RTF) != 0) {
            _ui_richtext_write_rtf(text.c_str(), format, spans.data(), nullptr, &out);
        } else {
            _ui_richtext_write_html(text.c_str(), format, spans.data(), nullptr, &out);
        }
        return out;
    }
};

SpannedText Read(const char16_t* text, const uiTextFormat* format, uint32_t flags) {
    SpannedText read;
    if (!HasMarkup(flags)) {
        read.text = text;
        if (format != nullptr && format->highlight != nullptr) {
            for (const uiTextSpan* s = format->highlight->spans; s != nullptr; s = s->next) {
                read.spans.push_back(*s);
            }
        }
        return read;
    }
    uiTextSpan first = _ui_richtext_default_span();
    char16_t* plain = nullptr;
    _ui_richtext_read_markup(text, format, flags, &first, nullptr, &plain);
    read.text = plain != nullptr ? plain : u"";
    freemem_and_clear(&plain);
    for (const uiTextSpan* s = &first; s != nullptr; s = s->next) {
        read.spans.push_back(*s);
    }
    _ui_richtext_free_spans(&first.next);
    return read;
}

// The width of text[from, to) with the formatting that covers it, in `font` as the whole text is drawn.
int PieceWidth(const SpannedText& t, size_t from, size_t to, const uiTextFormat* format, DBHandle font) {
    while (to > from && (t.text[to - 1] == u'\n' || t.text[to - 1] == u'\r')) {
        --to;
    }
    if (to == from) {
        return 0;
    }
    const std::u16string piece = t.text.substr(from, to - from);
    uiTextFormat work = format != nullptr ? *format : uiTextFormat{0, 0, 0, nullptr, nullptr, 0, 0, 0, 0, -1, 0, nullptr, 0};
    uiTextHighlight highlight = work.highlight != nullptr ? *work.highlight : uiTextHighlight{};
    std::vector<uiTextSpan> sub;
    if (!t.spans.empty()) {
        SpannedText linked = t;
        linked.Link();
        sub = SubChain(linked.spans.data(), from, to - from);
        highlight.spans = sub.data();
    }
    work.highlight = &highlight;
    ui_text_size size{0, 0};
    _ui_richtext_extent(piece.c_str(), &work, UI_TEXT_MORE | UI_RICH_OWN_FONT, font, &size);
    return size.width;
}

char16_t* Copy(const char16_t* text) {
    return ct_wcsdup(text);
}

} // namespace

char16_t* _ui_richtext_wrap(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font,
                            int width) {
    if (text == nullptr) {
        return nullptr;
    }
    if (_ui_richtext_html_document_hooks(text, flags) != nullptr) {
        return Copy(text);
    }
    const DBHandle drawn = DrawnFont(text, format, flags, font);
    SpannedText t = Read(text, format, flags);
    btkUBreakIter breaks(0, BTK_BREAK_LINE);
    if (!breaks.IsOpen()) {
        return Copy(text);
    }
    breaks.SetText(t.text.c_str());
    uiTextFormat caret = format != nullptr ? *format : uiTextFormat{0, 0, 0, nullptr, nullptr, 0, 0, 0, 0, -1, 0, nullptr, 0};
    // The caret step finds pictures in the spans read from the markup.
    uiTextHighlight highlight = caret.highlight != nullptr ? *caret.highlight : uiTextHighlight{};
    t.Link();
    highlight.spans = t.spans.empty() ? nullptr : t.spans.data();
    caret.highlight = &highlight;
    int remaining = width;
    size_t line_start = 0;
    size_t previous = 0;
    while (true) {
        int32_t found = breaks.Following(int32_t(previous));
        if (found < 0 || size_t(found) <= previous) {
            break;
        }
        // A break inside a symbol token or a picture moves behind it.
        caret.caret = found;
        _ui_richtext_step_caret(t.text.c_str(), &caret, 1);
        size_t at = size_t(std::max(caret.caret, found));
        const int piece = PieceWidth(t, previous, at, format, drawn);
        if (previous == line_start) {
            // The first piece of a line stays, even one wider than the whole width.
            remaining = width - piece;
        } else if (remaining - piece >= 0) {
            remaining -= piece;
        } else {
            if (btk_iswspace(t.text[previous - 1]) && t.text[previous - 1] != u'\n') {
                t.text[previous - 1] = u'\n';
            } else {
                t.text.insert(t.text.begin() + long(previous), u'\n');
                t.Grow(previous);
                ++previous;
                ++at;
            }
            breaks.SetText(t.text.c_str());
            line_start = previous;
            remaining = width - piece;
        }
        if (t.text[at - 1] == u'\n') {
            line_start = at;
            remaining = width;
        }
        previous = at;
    }
    if (HasMarkup(flags)) {
        return t.Write(format, flags);
    }
    return HandOut(t.text);
}

char16_t* _ui_richtext_truncate(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font,
                                int width) {
    return ui_richtext::Truncate(text, format, flags, font, width, false);
}

char16_t* ui_richtext::Truncate(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font,
                                int width, bool dots_for_units) {
    if (text == nullptr) {
        return nullptr;
    }
    if (_ui_richtext_html_document_hooks(text, flags) != nullptr) {
        return Copy(text);
    }
    if (width <= 0) {
        return Copy(u"");
    }
    if (TextIsPlain(text, format, flags)) {
        std::unique_ptr<char16_t[]> cut(
            _ui_text_ellipsize(text, flags & ~(UI_RICH_RTF | UI_RICH_HTML), PlainFont(format, flags, font), width));
        return Copy(cut != nullptr ? cut.get() : text);
    }
    const RichLine line(text, ct_wcslen(text), format, flags | UI_TEXT_VISUAL, font, nullptr, 0);
    if (line.width() <= width) {
        return Copy(text);
    }
    const uiTextSegment* segments = line.segments();
    const std::vector<ui_text_size>& sizes = line.sizes();
    std::vector<int> starts(size_t(line.count()) + 1, 0);
    for (int i = 0; i < line.count(); ++i) {
        starts[size_t(i) + 1] = starts[size_t(i)] + sizes[size_t(i)].width;
    }
    int k = line.count() - 1;
    while (k > 0 && starts[size_t(k)] > width) {
        --k;
    }
    std::u16string cut;
    while (k >= 0 && segments[k].kind == UI_SEGMENT_TEXT) {
        const DBHandle span_font = SegmentFont(font, segments[k], true);
        std::unique_ptr<char16_t[]> fitted(
            _ui_text_ellipsize(segments[k].text, flags & UI_TEXT_MNEMONIC, span_font, width - starts[size_t(k)]));
        cut = fitted != nullptr ? fitted.get() : u"";
        const bool dots_only = cut.empty() || cut == u"." || cut == u"..";
        if (!dots_only || k == 0 || segments[k - 1].kind != UI_SEGMENT_TEXT) {
            break;
        }
        --k;
    }
    if (dots_for_units && k >= 0 && segments[k].kind != UI_SEGMENT_TEXT) {
        // In a column an image, link or keyword at the edge gives way to dots.
        std::unique_ptr<char16_t[]> fitted(_ui_text_ellipsize(u"...", flags & UI_TEXT_MNEMONIC,
                                                              SegmentFont(font, segments[k], true),
                                                              width - starts[size_t(k)]));
        cut = fitted != nullptr ? fitted.get() : u"";
    }
    const bool cut_text = k >= 0 && (segments[k].kind == UI_SEGMENT_TEXT || dots_for_units);
    const int kept = std::max(k, 0);
    SpannedText out;
    const uiTextFormat& work = line.format();
    for (int i = 0; i < kept + (cut_text ? 1 : 0); ++i) {
        char16_t* source = nullptr;
        std::u16string piece;
        if (i == kept && cut_text) {
            piece = cut;
        } else {
            _ui_richtext_join_segments(&segments[i], 1, &work, &source);
            piece = source != nullptr ? source : u"";
            freemem_and_clear(&source);
            if (segments[i].kind == UI_SEGMENT_TEXT && piece.empty()) {
                piece = segments[i].text;
            }
        }
        out.text += piece;
        uiTextSpan span = *segments[i].span;
        if (i == kept && cut_text) {
            span.style &= ~(UI_SPAN_PICTURE | UI_SPAN_SYMBOL);
        }
        span.length = int32_t(piece.size());
        out.spans.push_back(span);
    }
    if (out.spans.empty()) {
        out.spans.push_back(DefaultSpan());
    }
    out.spans.back().length = 0;
    if (HasMarkup(flags)) {
        return out.Write(format, flags);
    }
    return HandOut(out.text);
}
