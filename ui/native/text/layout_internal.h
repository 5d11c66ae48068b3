// The laid-out lines that measuring, drawing, wrapping, truncating and tab columns share.
#pragma once

#include "ui/native/text/layout.h"
#include "ui/native/text/segments.h"

#include <memory>
#include <string>
#include <vector>

namespace ui_richtext {

// The font of a span's run: bold and italic derived, super- and subscripts at 0.7 of the size unless
// `reduced` is false.
DBHandle SpanFont(DBHandle font, const uiTextSpan* span, bool reduced);
// The same for a segment: its own fallback font, in the style and size of `font`, or `font`.
DBHandle SegmentFont(DBHandle font, const uiTextSegment& segment, bool reduced);
// The spans covering [from, from + count) of a chain as a chain of their own (linked in the vector).
std::vector<uiTextSpan> SubChain(const uiTextSpan* chain, size_t from, size_t count);

// One line read, reordered, segmented and measured.
class RichLine {
public:
    // `carried`: the formatting left open by the line before (markup); `attached_offset`: where the line
    // starts in the text the attached spans cover.
    RichLine(const char16_t* line, size_t n, const uiTextFormat* format, uint32_t flags, DBHandle font,
             const uiTextSpan* carried, size_t attached_offset);
    ~RichLine();
    RichLine(const RichLine&) = delete;
    RichLine& operator=(const RichLine&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int count() const { return count_; }
    const uiTextSegment* segments() const { return segments_; }
    const std::vector<ui_text_size>& sizes() const { return sizes_; }
    const uiTextFormat& format() const { return work_; }
    const std::u16string& text() const { return text_; }
    const uiTextSpan& last_span() const { return last_; }
    // Draws the segments from x (leftwards with the right-to-left flag), each placed vertically in the
    // line; segments wholly outside the area are skipped.
    int Draw(int x, int y, int vertical, const uiRect* area, uiGC* gc) const;

private:
    const char* ImageName(const uiTextSegment& s) const;
    ui_text_size Measure(const uiTextSegment& s, uint32_t flags) const;
    int DrawSegment(const uiTextSegment& s, uint32_t flags, int x, int y, ui_text_size size, uiGC* gc) const;
    static void DrawSquiggle(uiGC* gc, int x, int y, int width);

    uint32_t flags_;
    DBHandle font_;
    uiTextFormat work_{};
    uiTextHighlight highlight_{};
    uiTextSpan first_{};
    uiTextSpan last_{};
    bool read_ = false;
    std::vector<uiTextSpan> attached_;
    uiTextSpan* reordered_ = nullptr;
    std::u16string text_;
    uiTextSegment* segments_ = nullptr;
    int count_ = 0;
    std::vector<ui_text_size> sizes_;
    int width_ = 0;
    int height_ = 0;
};

struct Lines {
    Lines(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font);
    std::vector<std::unique_ptr<RichLine>> lines;
    int width = 0;
    int height = 0;
};

// The truncation of _ui_richtext_truncate; with `dots_for_units` an image, link or keyword at the
// crossing point becomes dots instead of going without them, as columns of tabbed drawing need.
char16_t* Truncate(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font, int width,
                   bool dots_for_units);

// Where each tab column of a line starts, as the tabbed drawing places it.
std::vector<int> ColumnStarts(const std::u16string& line, const uiTextFormat* format, uint32_t flags,
                              int tab_count, const int32_t* stops, int tab, DBHandle font);

// The primitives of the installed table.
int CharWidth(DBHandle font);
ui_text_size MeasurePlain(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font);
int DrawPlain(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font, int x, int y,
              ui_text_size size, uiGC* gc);
bool TextIsPlain(const char16_t* text, const uiTextFormat* format, uint32_t flags);
// The font a plain text is measured and drawn in: a style part's own unless UI_RICH_OWN_FONT is set.
DBHandle PlainFont(const uiTextFormat* format, uint32_t flags, DBHandle font);
// The font a text is drawn from: the plain one for a plain text, else the caller's (for the segments).
DBHandle DrawnFont(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font);

} // namespace ui_richtext
