// Rich-text layout: a line is read with its markup (the spans continuing from the line before),
// reordered for right-to-left runs, cut into segments and measured segment by segment with the font
// of each span; drawing places the lines and their segments. Texts with nothing rich in them take
// the plain path: one extent and one draw call.
#include "ui/native/text/layout.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/native/text/bidi.h"
#include "ui/native/text/layout_internal.h"
#include "ui/native/text/markup_internal.h"
#include "ui/native/text/segments.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace ui_richtext;

namespace {

// The style's image drawing without its disabled effect.
constexpr int kImageKeepColours = 0x10000;

int DefaultTextExtent(const char16_t* text, int32_t length, uint32_t flags, DBHandle font, ui_text_size* out) {
    return _ui_text_extent(text, length, flags, font, out);
}

int DefaultCharWidth(DBHandle font) {
    return _ui_font_char_width(font);
}

const ui_richtext_primitives kGraphicsPrimitives = {DefaultTextExtent, _ui_gfx_draw_text, _ui_style_text_extent,
                                                    _ui_style_draw_text, DefaultCharWidth};
// Text in this file is measured and drawn through this table, which _ui_richtext_set_primitives
// can replace; images, fonts, fills and pens are called directly.
const ui_richtext_primitives* primitives = &kGraphicsPrimitives;

// The flags handed on to the text primitive.
constexpr uint32_t kPrimitiveFlags = UI_TEXT_MNEMONIC | UI_TEXT_MORE | UI_TEXT_RTL | UI_TEXT_VISUAL |
                                     UI_TEXT_HIDE_MNEMONIC | UI_TEXT_UNDERLINE | UI_TEXT_STRIKE |
                                     UI_TEXT_STRAIGHT_QUOTES | UI_TEXT_GLYPHS;
constexpr int32_t kSpellingColour = 0x010033FF;

// A style part draws the text in its state, with the own-font flag too: that flag is about the font.
bool UsesStyle(const uiTextFormat* format) {
    return format != nullptr && format->style_part != -1;
}

ui_text_size MeasureText(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font) {
    ui_text_size size{0, 0};
    if (UsesStyle(format)) {
        int32_t out[2] = {0, 0};
        if (primitives->style_text_extent(format->style, format->style_part, font, text, UI_TEXT_TO_END,
                                          flags & kPrimitiveFlags, out) == 0) {
            size = {out[0], out[1]};
        }
        return size;
    }
    if (primitives->text_extent(text, UI_TEXT_TO_END, flags & kPrimitiveFlags, font, &size) != 0) {
        size = {0, 0};
    }
    return size;
}

int DrawText(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font, int x, int y,
             ui_text_size size, int alignment, uiGC* gc) {
    if (UsesStyle(format)) {
        // The style primitive gets the size as its rectangle and the alignment as flags, so for an
        // aligned text the size must be the space to align in; PlainDraw passes the whole
        // rectangle's width for that. UI_RICH_COLOUR_SET is passed on here only and masked off for
        // the plain primitive.
        const uiRect rect{x, y, size.width, size.height};
        const uint32_t align = alignment == 1 ? UI_RICH_RIGHT : alignment == 2 ? UI_RICH_CENTRE : 0;
        return primitives->style_draw_text(gc, format->style, format->style_part, format->style_state, font, text,
                                           (flags & (kPrimitiveFlags | UI_RICH_COLOUR_SET)) | align, &rect);
    }
    return primitives->draw_text(text, flags & kPrimitiveFlags, font, {x, y}, size, alignment, gc);
}


bool SymbolsApply(const char16_t* text, const uiTextFormat* format) {
    if (format == nullptr || format->symbol_count <= 0 || format->symbol_names == nullptr) {
        return false;
    }
    // Without a start character a symbol may stand anywhere, so the text has to be segmented; with
    // one, a text that lacks it cannot hold a symbol.
    return format->token_start == 0 || ct_wcschr(text, format->token_start) != nullptr;
}

// Nothing rich: no markup flag, no highlight data, no symbols to find, no fallback fonts to cut by.
bool IsPlain(const char16_t* text, const uiTextFormat* format, uint32_t flags) {
    // Once fallback fonts are installed no text is plain, since each one may need cutting by font.
    return (flags & (UI_RICH_RTF | UI_RICH_HTML)) == 0 && !HasHighlight(format) && !SymbolsApply(text, format) &&
           _ui_font_fallbacks(nullptr) == 0;
}

} // namespace

namespace ui_richtext {

DBHandle SpanFont(DBHandle font, const uiTextSpan* span, bool reduced) {
    const uint32_t style = span != nullptr ? span->style : 0;
    // Underline, strike and colours are applied when drawing, so a span with only those keeps the
    // font.
    if ((style & (UI_SPAN_BOLD | UI_SPAN_ITALIC | UI_SPAN_SUPER | UI_SPAN_SUB)) == 0) {
        return font;
    }
    int32_t word = _ui_font_style_word(font);
    if (style & UI_SPAN_BOLD) {
        word |= UI_FONT_STYLED | UI_FONT_BOLD;
    }
    if (style & UI_SPAN_ITALIC) {
        word |= UI_FONT_STYLED | UI_FONT_ITALIC;
    }
    double size = 0;
    // Raised and lowered text is set at 70 % of the font's size, 10 becoming 7. The flag is false
    // where the full size is wanted: Measure takes the segment's height from it.
    if (reduced && (style & (UI_SPAN_SUPER | UI_SPAN_SUB)) != 0) {
        const char* face = nullptr;
        int32_t ignored = 0;
        if (_ui_font_get_info(int32_t(font), &face, &ignored, &size) == 0) {
            size *= 0.7;
        }
    }
    const DBHandle derived = _ui_font_derive(font, nullptr, (style & (UI_SPAN_BOLD | UI_SPAN_ITALIC)) ? word : 0, size);
    // Deriving can fail; the text then keeps the font it had. DrawSegment makes up for a missing
    // bold by drawing twice.
    return derived != DB_NULL_HANDLE ? derived : font;
}

DBHandle SegmentFont(DBHandle font, const uiTextSegment& segment, bool reduced) {
    return SpanFont(_ui_font_for_segment(font, segment.font), segment.span, reduced);
}

// Cuts the stretch of count characters at from out of a chain of consecutive spans. With lengths
// 3, 4 and a last span, from 2 and count 4, the first span gives 1 character (index 2), the second
// 3 (indices 3 to 5), and the last is not reached.
std::vector<uiTextSpan> SubChain(const uiTextSpan* chain, size_t from, size_t count) {
    std::vector<uiTextSpan> out;
    size_t start = 0;
    const size_t end = from + count;
    for (const uiTextSpan* s = chain; s != nullptr && start < end; s = s->next) {
        // A length of 0 or less, or the end of the chain, means that the span covers the rest of
        // the text.
        const bool rest = s->length <= 0 || s->next == nullptr;
        const size_t stop = rest ? SIZE_MAX : start + size_t(s->length);
        if (stop > from) {
            uiTextSpan piece = *s;
            piece.length = int32_t(std::min(stop, end) - std::max(start, from));
            out.push_back(piece);
        }
        if (rest) {
            break;
        }
        start = stop;
    }
    if (out.empty()) {
        out.push_back(DefaultSpan());
    }
    out.back().length = 0;
    // Linked only after the last push_back, because a growing vector moves its elements. Moving
    // the finished vector to its owner keeps them in place, so the links stay valid.
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        out[i].next = &out[i + 1];
    }
    out.back().next = nullptr;
    return out;
}

// Takes one line through markup reading, reordering, segmenting and measuring, each step working
// on the result of the one before. The carried span matters only with markup, the attached offset
// only for spans attached to the format. The copies of format and highlight let the line swap
// spans without changing the caller's.
RichLine::RichLine(const char16_t* line, size_t n, const uiTextFormat* format, uint32_t flags, DBHandle font,
                   const uiTextSpan* carried, size_t attached_offset)
    : flags_(flags), font_(font) {
    work_ = format != nullptr ? *format : uiTextFormat{0, 0, 0, nullptr, nullptr, 0, 0, 0, 0, -1, 0, nullptr, 0};
    highlight_ = format != nullptr && format->highlight != nullptr ? *format->highlight : uiTextHighlight{};
    work_.highlight = &highlight_;
    const std::u16string source(line, n);
    if ((flags & (UI_RICH_RTF | UI_RICH_HTML)) != 0) {
        // The first span is a member, and the spans read after it hang on its next pointer; the
        // destructor therefore frees from there, and only when read_ is set.
        first_ = carried != nullptr ? *carried : DefaultSpan();
        char16_t* text = nullptr;
        uiTextSpan* last = nullptr;
        _ui_richtext_read_markup(source.c_str(), format, flags, &first_, &last, &text);
        text_ = text != nullptr ? text : u"";
        freemem_and_clear(&text);
        // Kept for the next line, which opens with this span. Without a last span the line ends as
        // it began.
        last_ = last != nullptr ? *last : first_;
        highlight_.spans = &first_;
        read_ = true;
    } else {
        text_ = source;
        if (highlight_.spans != nullptr) {
            attached_ = SubChain(highlight_.spans, attached_offset, n);
            highlight_.spans = attached_.data();
        }
    }
    if ((flags & UI_TEXT_VISUAL) == 0) {
        char16_t* visual = nullptr;
        if (_ui_richtext_bidi_reorder(text_.c_str(), &work_, flags, &visual, &reordered_) == 1) {
            text_ = visual;
            freemem_and_clear(&visual);
            if (reordered_ != nullptr) {
                highlight_.spans = reordered_;
            }
        }
        // Set even when nothing was reordered, so that the primitives do not try to reorder the
        // pieces on their own.
        flags_ |= UI_TEXT_VISUAL;
    }
    if (_ui_richtext_segment(text_.c_str(), &work_, &segments_, &count_) != 0) {
        // A line that cannot be segmented stays empty, with width and height 0, and the other
        // lines are still laid out.
        count_ = 0;
        return;
    }
    const uiTextSpan* m_span = highlight_.spans != nullptr ? highlight_.spans : &DefaultSpan();
    bool images_only = count_ > 0;
    for (int i = 0; i < count_; ++i) {
        // UI_TEXT_MORE marks a piece with more of the line behind it; the last piece loses the
        // flag even if the caller passed it. Draw builds the same flags, so that pieces are
        // measured and drawn alike.
        const uint32_t piece_flags = i + 1 < count_ ? flags_ | UI_TEXT_MORE : flags_ & ~UI_TEXT_MORE;
        const ui_text_size size = Measure(segments_[i], piece_flags);
        sizes_.push_back(size);
        width_ += size.width;
        height_ = std::max(height_, size.height);
        images_only = images_only && segments_[i].kind == UI_SEGMENT_IMAGE;
    }
    // A line of images alone is at least as high as a letter in the font of its first span.
    if (images_only) {
        height_ = std::max(height_, MeasureText(u"M", &work_, flags_, SpanFont(font_, m_span, true)).height);
    }
}

RichLine::~RichLine() {
    _ui_richtext_free_segments(&segments_, count_);
    _ui_richtext_free_spans(&reordered_);
    if (read_) {
        _ui_richtext_free_spans(&first_.next);
    }
}

const char* RichLine::ImageName(const uiTextSegment& s) const {
    if ((s.span->style & UI_SPAN_PICTURE) != 0) {
        return s.name;
    }
    return work_.symbol_images != nullptr && s.index < work_.symbol_count ? work_.symbol_images[s.index] : nullptr;
}

ui_text_size RichLine::Measure(const uiTextSegment& s, uint32_t flags) const {
    if (s.kind == UI_SEGMENT_IMAGE) {
        const char* name = ImageName(s);
        uiImageFrame frame{};
        frame.flags = UI_FRAME_WIDTH | UI_FRAME_HEIGHT;
        // An unknown image takes no room, and the rest of the line closes up.
        if (name == nullptr || _ui_image_handle_by_name(name) == 0 || GetImageInfo(name, &frame, nullptr) != 0) {
            return {0, 0};
        }
        return {frame.width, frame.height};
    }
    const char16_t* text = _ui_richtext_segment_text(&s, &work_);
    ui_text_size size = MeasureText(text, &work_, flags, SegmentFont(font_, s, true));
    // The width is that of the small font but the height that of the full one, so the line keeps
    // its normal height and DrawSegment has room to set a subscript at the bottom.
    if ((s.span->style & (UI_SPAN_SUPER | UI_SPAN_SUB)) != 0) {
        size.height = MeasureText(u"M", &work_, flags, SegmentFont(font_, s, false)).height;
    }
    return size;
}

int RichLine::Draw(int x, int y, int vertical, const uiRect* area, uiGC* gc) const {
    int result = 0;
    const bool leftwards = (flags_ & UI_TEXT_RTL) != 0;
    for (int i = 0; i < count_; ++i) {
        const uiTextSegment& s = segments_[i];
        const ui_text_size size = sizes_[size_t(i)];
        // With UI_TEXT_RTL x is the right edge of what is still to be drawn and moves left by each
        // segment's width.
        const int left = leftwards ? x - size.width : x;
        x = leftwards ? x - size.width : x + size.width;
        const int top = vertical == 3 ? y : vertical == 4 ? y + height_ - size.height : y + (height_ - size.height) / 2;
        // x has moved on already, so a segment skipped for lying outside the area still takes its
        // room.
        if (area != nullptr && (left + size.width <= area->x || left >= area->x + area->width ||
                                top + size.height <= area->y || top >= area->y + area->height)) {
            continue;
        }
        const uint32_t piece_flags = i + 1 < count_ ? flags_ | UI_TEXT_MORE : flags_ & ~UI_TEXT_MORE;
        const int drawn = DrawSegment(s, piece_flags, left, top, size, gc);
        // An error does not stop the line; the last nonzero result is returned.
        if (drawn != 0) {
            result = drawn;
        }
    }
    return result;
}

int RichLine::DrawSegment(const uiTextSegment& s, uint32_t flags, int x, int y, ui_text_size size,
                          uiGC* gc) const {
    // A negative colour_override switches the spans' colours off, but not those of links and
    // keywords, which replace the span's where they are set.
    const bool colours = work_.colour_override >= 0;
    int32_t fg = colours ? s.span->fg : -1;
    int32_t bg = colours ? s.span->bg : -1;
    if (s.kind == UI_SEGMENT_LINK && highlight_.link_colour != -1) {
        fg = highlight_.link_colour;
    }
    if (s.kind == UI_SEGMENT_KEYWORD) {
        if (highlight_.keyword_fg != nullptr && highlight_.keyword_fg[s.index] != -1) {
            fg = highlight_.keyword_fg[s.index];
        }
        if (highlight_.keyword_bg != nullptr && highlight_.keyword_bg[s.index] != -1) {
            bg = highlight_.keyword_bg[s.index];
        }
    }
    const uint32_t saved = gc != nullptr ? _ui_gfx_get_foreground(gc) : 0;
    // Filling uses the context's foreground, so the saved pixel goes back before the text;
    // otherwise a text without its own colour would vanish into its background.
    if (bg != -1 && gc != nullptr) {
        _ui_gfx_set_foreground(gc, bg);
        _ui_gfx_fill_rect(gc, nullptr, x, y, size.width, size.height);
        _ui_gfx_set_foreground_pixel(gc, saved);
    }
    if (fg != -1 && gc != nullptr) {
        _ui_gfx_set_foreground(gc, fg);
        flags |= UI_RICH_COLOUR_SET;
    }
    int result = 0;
    if (s.kind == UI_SEGMENT_IMAGE) {
        const char* name = ImageName(s);
        if (name != nullptr && _ui_image_handle_by_name(name) != 0 && UsesStyle(&work_)) {
            // The style draws the image in its state (a disabled one greyed) unless the text has a colour.
            const int image_flags = s.span->fg != -1 || (flags & UI_RICH_COLOUR_SET) != 0 ? kImageKeepColours : 0;
            const uiRect rect{x, y, size.width, size.height};
            result = _ui_style_draw_image(gc, work_.style, work_.style_part, work_.style_state, name, image_flags,
                                          &rect);
        } else if (name != nullptr && _ui_image_handle_by_name(name) != 0) {
            uiImageDesc desc;
            desc.name = name;
            desc.x = x;
            desc.y = y;
            desc.gc = gc;
            result = _ui_image_draw(&desc, 0);
        }
    } else {
        const uint32_t style = s.span->style;
        // A spelling span gets the squiggle below in place of its underline.
        if ((style & UI_SPAN_UNDERLINE) != 0 && (style & UI_SPAN_SPELLING) == 0) {
            flags |= UI_TEXT_UNDERLINE;
        }
        if ((style & UI_SPAN_STRIKE) != 0) {
            flags |= UI_TEXT_STRIKE;
        }
        if (s.kind == UI_SEGMENT_LINK) {
            flags |= UI_TEXT_UNDERLINE;
        }
        const DBHandle font = SegmentFont(font_, s, true);
        int top = y;
        if ((style & UI_SPAN_SUB) != 0) {
            // The segment has the full font's height, so the small text moves down by the
            // difference: 16 against 11 gives y + 5. A superscript stays at the top.
            top = y + size.height - MeasureText(u"M", &work_, flags, font).height;
        }
        const char16_t* text = _ui_richtext_segment_text(&s, &work_);
        const int width = (flags & UI_TEXT_RTL) != 0 ? x + size.width : x;
        result = DrawText(text, &work_, flags, font, width, top, size, 0, gc);
        // When the font did not come out bold, a second pass one pixel to the right thickens the
        // strokes.
        if ((style & UI_SPAN_BOLD) != 0 && (_ui_font_style_word(font) & UI_FONT_BOLD) == 0) {
            DrawText(text, &work_, flags, font, width + 1, top, size, 0, gc);
        }
        if ((style & UI_SPAN_SPELLING) != 0 && gc != nullptr) {
            DrawSquiggle(gc, x, y + size.height - 2, size.width);
        }
    }
    if (fg != -1 && gc != nullptr) {
        _ui_gfx_set_foreground_pixel(gc, saved);
    }
    return result;
}

void RichLine::DrawSquiggle(uiGC* gc, int x, int y, int width) {
    std::vector<plat::win::Point> points;
    // A point every 2 pixels, alternately at y and y + 2: width 6 gives x offsets 0, 2, 4, 6 with
    // y offsets 0, 2, 0, 2. A width under 2 leaves fewer than two points, and nothing is drawn.
    for (int i = 0; i <= width; i += 2) {
        points.push_back({x + i, y + ((i / 2) % 2 == 0 ? 0 : 2)});
    }
    if (points.size() < 2) {
        return;
    }
    uiPen pen = _ui_gfx_create_pen(gc, kSpellingColour, 0, 1);
    _ui_gfx_draw_polyline(gc, pen, points.data(), int(points.size()));
    _ui_gfx_destroy_pen(&pen);
}

// The lines of a whole text, each read with the span the line before left open.
Lines::Lines(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font) {
    const std::u16string all(text);
    const uiTextSpan* carried = nullptr;
    size_t start = 0;
    while (true) {
        size_t end = all.find(u'\n', start);
        if (end == std::u16string::npos) {
            end = all.size();
        }
        // Held by pointer because a RichLine points into itself and the carried span lies in the
        // line before; neither may move when the vector grows.
        lines.push_back(std::make_unique<RichLine>(all.c_str() + start, end - start, format, flags, font, carried,
                                                   start));
        carried = &lines.back()->last_span();
        width = std::max(width, lines.back()->width());
        height += lines.back()->height();
        // The loop ends only at a line without a newline behind it, so a newline at the very end
        // gives one more, empty line.
        if (end == all.size()) {
            break;
        }
        start = end + 1;
    }
}

} // namespace ui_richtext

namespace {

int PlainDraw(const uiTextDrawRequest& r) {
    const DBHandle font = PlainFont(r.format, r.flags, r.font);
    const ui_text_size size = MeasureText(r.text, r.format, r.flags, font);
    int x = r.rect->x;
    int y = r.rect->y;
    // The vertical code is used only with an area; otherwise the text starts at the rectangle's
    // top.
    if (r.area != nullptr) {
        y = r.vertical == 3 ? r.rect->y
            : r.vertical == 4 ? r.rect->y + r.area->height - size.height
                              : r.rect->y + (r.area->height - size.height) / 2;
    }
    int result = 0;
    if (UsesStyle(r.format)) {
        result = DrawText(r.text, r.format, r.flags, font, x, y, {r.rect->width, size.height}, r.horizontal, r.gc);
    } else {
        // A single line is aligned here: a text 40 wide in a rectangle of 100 starts 60 in when
        // right-aligned and 30 in when centred. With several lines x stays put and the alignment
        // is left to the primitive.
        const bool single = ct_wcschr(r.text, u'\n') == nullptr;
        if (single && r.horizontal == 1) {
            x += r.rect->width - size.width;
        } else if (single && r.horizontal == 2) {
            x += (r.rect->width - size.width) / 2;
        }
        result = DrawText(r.text, r.format, r.flags, font, x, y, size, r.horizontal, r.gc);
    }
    r.rect->width = size.width;
    return result;
}

} // namespace

// Null puts the built-in table back. Only the pointer is kept, so an installed table must outlive
// its use; the return value lets a caller restore what was there before.
const ui_richtext_primitives* _ui_richtext_set_primitives(const ui_richtext_primitives* installed) {
    const ui_richtext_primitives* previous = primitives;
    primitives = installed != nullptr ? installed : &kGraphicsPrimitives;
    return previous;
}

uiHtmlBox* _ui_richtext_html_document(const char16_t* text, const uiTextFormat* format, uint32_t flags,
                                      DBHandle font, int32_t width) {
    const ui_richtext_html_hooks* html = _ui_richtext_html_document_hooks(text, flags | UI_RICH_HTML);
    if (html == nullptr || html->document == nullptr) {
        return nullptr;
    }
    return html->document(text, format, flags, font, width);
}

int _ui_richtext_draw_html(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font,
                           uiRect* rect, const uiRect* area, uiGC* gc) {
    const ui_richtext_html_hooks* html = _ui_richtext_html_document_hooks(text, flags | UI_RICH_HTML);
    if (html == nullptr || html->draw == nullptr) {
        return -1;
    }
    return html->draw(text, format, flags, font, rect, area, gc);
}

int _ui_richtext_draw_ex(const uiTextDrawRequest* r) {
    if (r == nullptr || r->text == nullptr || r->rect == nullptr) {
        return -1;
    }
    // The same order of tests as in _ui_richtext_extent: an HTML document first, then plain text,
    // then lines. If the two differed, a text could be measured one way and drawn another.
    if (_ui_richtext_html_document_hooks(r->text, r->flags) != nullptr) {
        return _ui_richtext_draw_html(r->text, r->format, r->flags, r->font, r->rect, r->area, r->gc);
    }
    if (IsPlain(r->text, r->format, r->flags)) {
        return PlainDraw(*r);
    }
    const Lines lines(r->text, r->format, r->flags, r->font);
    int result = 0;
    int y = r->rect->y;
    for (const auto& line : lines.lines) {
        int x = r->rect->x;
        // Lines are aligned against the widest line, not against the rectangle's width.
        const int slack = lines.width - line->width();
        if (r->horizontal == 1) {
            x += slack;
        } else if (r->horizontal == 2) {
            x += slack / 2;
        }
        const int drawn = line->Draw(x, y, r->vertical, r->area, r->gc);
        if (drawn != 0) {
            result = drawn;
        }
        y += line->height();
    }
    r->rect->width = lines.width;
    return result;
}

int _ui_richtext_draw(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font, uiRect* rect,
                      int horizontal, int vertical, uiGC* gc) {
    // Without an area a plain text starts at the rectangle's top whatever the vertical code says,
    // and no segment is skipped.
    const uiTextDrawRequest request{text, format, flags, font, rect, horizontal, vertical, nullptr, gc};
    return _ui_richtext_draw_ex(&request);
}

int _ui_richtext_extent(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font,
                        ui_text_size* size) {
    if (text == nullptr || size == nullptr) {
        return -1;
    }
    if (const ui_richtext_html_hooks* html = _ui_richtext_html_document_hooks(text, flags)) {
        return html->extent != nullptr ? html->extent(text, format, flags, font, size) : -1;
    }
    if (IsPlain(text, format, flags)) {
        *size = MeasureText(text, format, flags, PlainFont(format, flags, font));
        return 0;
    }
    const Lines lines(text, format, flags, font);
    *size = {lines.width, lines.height};
    return 0;
}

// The caller owns the string handed out, which is a copy even when the text has neither markup nor
// symbols. Images drop out, and other segments give their text.
int _ui_richtext_plain_text(const char16_t* text, const uiTextFormat* format, uint32_t flags, char16_t** out) {
    if (text == nullptr || out == nullptr) {
        return -1;
    }
    if (const ui_richtext_html_hooks* html = _ui_richtext_html_document_hooks(text, flags)) {
        return html->plain_text != nullptr ? html->plain_text(text, out) : -1;
    }
    const bool markup = (flags & (UI_RICH_RTF | UI_RICH_HTML)) != 0;
    const bool symbols = format != nullptr && format->symbol_count > 0;
    if (!markup && !symbols) {
        *out = ct_wcsdup(text);
        return 0;
    }
    char16_t* read = nullptr;
    if (markup) {
        _ui_richtext_read_markup(text, format, flags, nullptr, nullptr, &read);
    } else {
        read = ct_wcsdup(text);
    }
    if (!symbols) {
        *out = read;
        return 0;
    }
    // The highlight plays no part in the characters wanted here, so a copy without it is segmented
    // and the caller's format stays unchanged.
    uiTextFormat bare = *format;
    bare.highlight = nullptr;
    uiTextSegment* segments = nullptr;
    int count = 0;
    std::u16string plain;
    // If segmenting fails, an empty string is handed out and the result is still 0.
    if (_ui_richtext_segment(read, &bare, &segments, &count) == 0) {
        for (int i = 0; i < count; ++i) {
            if (segments[i].kind != UI_SEGMENT_IMAGE) {
                plain += _ui_richtext_segment_text(&segments[i], &bare);
            }
        }
    }
    _ui_richtext_free_segments(&segments, count);
    freemem_and_clear(&read);
    *out = HandOut(plain);
    return 0;
}

namespace ui_richtext {

int CharWidth(DBHandle font) {
    return primitives->char_width(font);
}

ui_text_size MeasurePlain(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font) {
    return MeasureText(text, format, flags, font);
}

int DrawPlain(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font, int x, int y,
              ui_text_size size, uiGC* gc) {
    return DrawText(text, format, flags, font, x, y, size, 0, gc);
}

bool TextIsPlain(const char16_t* text, const uiTextFormat* format, uint32_t flags) {
    return IsPlain(text, format, flags);
}

// Segments always start from the caller's font.
DBHandle PlainFont(const uiTextFormat* format, uint32_t flags, DBHandle font) {
    // A style part may bring its own font; UI_RICH_OWN_FONT keeps the caller's, which hit testing
    // needs once it has chosen the font.
    if (!UsesStyle(format) || (flags & UI_RICH_OWN_FONT) != 0) {
        return font;
    }
    return _ui_style_get_font(format->style, format->style_part, font);
}

DBHandle DrawnFont(const char16_t* text, const uiTextFormat* format, uint32_t flags, DBHandle font) {
    // Rich text is drawn from the caller's font, so only a plain text gets the style's. The null
    // test comes first because IsPlain may search the text.
    return text != nullptr && IsPlain(text, format, flags) ? PlainFont(format, flags, font) : font;
}

} // namespace ui_richtext
