// Cutting a text into segments: symbol tokens and links between the delimiters, single-character
// symbols, keywords between separators, and runs of one span each (pictures among them).
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/native/text/markup_internal.h"
#include "ui/native/text/segments.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace ui_richtext;

namespace {

// Cuts a text into an array of segments in text order. _ui_richtext_segment either returns the
// whole text as one segment or runs a Segmenter, whose stages cut ever finer: Run separates
// tokens, Plain single-character symbols, Keywords whole words, Spans runs of one formatting, and
// Text runs of one font. All stages share one SpanWalk, which only moves forward, so positions
// must be processed from left to right. Segments own their texts and picture names but borrow
// their spans, so the span chain must stay alive until _ui_richtext_free_segments has run.
constexpr char16_t kEmpty[] = u"";


bool HasSymbols(const uiTextFormat* format) {
    return format->symbol_count > 0 && format->symbol_names != nullptr && format->symbol_images != nullptr;
}

// The conversion needs a terminated string, hence the copy of the n characters first. A failed
// conversion gives an empty name.
std::string Narrow(const char16_t* text, size_t n) {
    const std::u16string piece(text, n);
    char* narrow = ct_wcs_to_mbs_dup(piece.c_str());
    std::string result = narrow != nullptr ? narrow : "";
    freemem_and_clear(&narrow);
    return result;
}

// The copy comes from getmem because _ui_richtext_free_segments releases it with freemem.
char16_t* OwnedText(const char16_t* text, size_t n) {
    return HandOut(std::u16string(text, n));
}

// Follows a text position through the attached span chain.
class SpanWalk {
public:
    // Without attached spans the walk stands on the default span, so span_ is never null and every
    // segment gets a formatting.
    explicit SpanWalk(const uiTextFormat* format)
        : span_(format->highlight != nullptr && format->highlight->spans != nullptr ? format->highlight->spans
                                                                                    : &DefaultSpan()) {}
    // The span in force at the position and the end of what it covers.
    const uiTextSpan* At(size_t position, size_t* end) {
        // Spans wholly before the position are skipped for good; a smaller position later would
        // get the wrong span. With lengths 3, 4 and 0, position 3 moves to the second span and
        // reports the end 7. A length of 0 or less, or the last span, covers everything that
        // remains, reported as SIZE_MAX.
        while (span_->length > 0 && span_->next != nullptr && start_ + size_t(span_->length) <= position) {
            start_ += size_t(span_->length);
            span_ = span_->next;
        }
        *end = span_->length > 0 && span_->next != nullptr ? start_ + size_t(span_->length) : SIZE_MAX;
        return span_;
    }

private:
    const uiTextSpan* span_;
    size_t start_ = 0;
};

// Does the cutting for one text. It keeps pointers to the text and the format, so both must
// outlive it, and it serves for a single Run, which uses up the walk and gives away the segments.
class Segmenter {
public:
    Segmenter(const char16_t* text, const uiTextFormat* format)
        : text_(text), length_(ct_wcslen(text)), format_(format), walk_(format),
          symbols_(_ui_richtext_char_symbols(format)), fallback_count_(_ui_font_fallbacks(&fallbacks_)) {}
    // The symbol table is the one thing owned here that needs explicit release, so the object must
    // not be copied.
    ~Segmenter() { freemem_and_clear(&symbols_); }

    // With "<" and ">" as delimiters, "a<b<c>d" gives "a", then "<b" as plain text because another
    // start comes before the close, then the token "c", then "d". AddText joins "a" and "<b" again
    // when font and span agree.
    std::vector<uiTextSegment> Run() {
        const char16_t start = format_->token_start;
        const char16_t end = format_->token_end;
        size_t position = 0;
        while (position < length_) {
            // Without a start delimiter there are no tokens; this is also the only case in which
            // single-character symbols can exist.
            if (start == 0) {
                Plain(position, length_);
                break;
            }
            const size_t open = Find(start, position);
            Plain(position, open);
            if (open == length_) {
                break;
            }
            const size_t next_open = Find(start, open + 1);
            // A missing end delimiter is treated like one that is never found: the rest of the
            // text, start delimiter included, is plain.
            const size_t close = end != 0 ? Find(end, open + 1) : length_;
            if (close == length_) {
                Plain(open, length_);
                break;
            }
            // The comparison is strict, so the same character can serve as both delimiters:
            // next_open and close are then equal and the token is accepted.
            if (next_open < close) {
                Plain(open, next_open);
                position = next_open;
                continue;
            }
            Token(open, close);
            position = close + 1;
        }
        return std::move(segments_);
    }

private:
    // Returns the text length when nothing is found, so the result can be used directly as the end
    // of a range.
    size_t Find(char16_t c, size_t from) const {
        for (size_t i = from; i < length_; ++i) {
            if (text_[i] == c) {
                return i;
            }
        }
        return length_;
    }

    // Tries a link first, then a symbol name. A body that is neither goes back through Plain with
    // its delimiters, so no character is lost.
    void Token(size_t open, size_t close) {
        const char16_t* body = text_ + open + 1;
        const size_t n = close - open - 1;
        size_t ignored = 0;
        const uiTextSpan* span = walk_.At(open, &ignored);
        const uiTextHighlight* h = format_->highlight;
        // The link keeps its whole body, mark included, so that joining can restore it;
        // AfterLinkMark cuts the front off when the text is asked for.
        if (h != nullptr && h->link_mark != 0 && std::find(body, body + n, h->link_mark) != body + n) {
            uiTextSegment link{};
            link.text = OwnedText(body, n);
            link.kind = UI_SEGMENT_LINK;
            link.font = DB_NULL_HANDLE;
            link.span = span;
            segments_.push_back(link);
            return;
        }
        const std::string name = Narrow(body, n);
        // Names are compared in their narrow form, and the first entry with the name wins.
        for (int i = 0; i < format_->symbol_count; ++i) {
            if (format_->symbol_names != nullptr && format_->symbol_names[i] != nullptr &&
                name == format_->symbol_names[i]) {
                Symbol(i, span);
                return;
            }
        }
        Plain(open, close + 1);
    }

    // Stores the position in the symbol arrays, counted from 0, and no name of its own, so there
    // is nothing to release for it.
    void Symbol(int index, const uiTextSpan* span) {
        uiTextSegment symbol{};
        symbol.index = index;
        symbol.kind = UI_SEGMENT_IMAGE;
        symbol.font = DB_NULL_HANDLE;
        symbol.span = span;
        segments_.push_back(symbol);
    }

    // The scan ends at the entry with character 0, which the table must therefore have.
    const uiCharSymbol* CharSymbol(char16_t c) const {
        if (symbols_ == nullptr) {
            return nullptr;
        }
        for (const uiCharSymbol* s = symbols_; s->character != 0; ++s) {
            if (s->character == c) {
                return s;
            }
        }
        return nullptr;
    }

    // Hands on the stretches between single-character symbols. In "ab*c" with "*" as a symbol it
    // passes on 0 to 2, adds the symbol and passes on 3 to 4. Without a table the loop is skipped
    // and the range goes on whole.
    void Plain(size_t from, size_t to) {
        size_t piece = from;
        for (size_t i = from; symbols_ != nullptr && i < to; ++i) {
            if (const uiCharSymbol* s = CharSymbol(text_[i])) {
                Keywords(piece, i);
                size_t ignored = 0;
                Symbol(s->index, walk_.At(i, &ignored));
                piece = i + 1;
            }
        }
        Keywords(piece, to);
    }

    // The separator table has 128 entries, so characters beyond it separate only when they are
    // white space. Needs a highlight, which Keywords has checked.
    bool Separates(char16_t c) const {
        return c < 128 ? format_->highlight->separators[c] != 0 : btk_iswspace(c) != 0;
    }

    // Matches whole words only, exactly as spelled. With the keyword "end" and the text "x end;",
    // where space and semicolon separate, the text 0 to 2, the keyword and the text 5 to 6 come
    // out; "ending" stays text. The ends of the range also bound a word.
    void Keywords(size_t from, size_t to) {
        const uiTextHighlight* h = format_->highlight;
        if (h == nullptr || h->keyword_count == 0 || h->keywords == nullptr) {
            Spans(from, to);
            return;
        }
        size_t piece = from;
        size_t i = from;
        while (i < to) {
            if (Separates(text_[i])) {
                ++i;
                continue;
            }
            size_t word_end = i;
            while (word_end < to && !Separates(text_[word_end])) {
                ++word_end;
            }
            for (uint32_t k = 0; k < h->keyword_count; ++k) {
                const char16_t* keyword = h->keywords[k];
                if (keyword != nullptr && ct_wcslen(keyword) == word_end - i &&
                    std::equal(text_ + i, text_ + word_end, keyword)) {
                    // The text before the keyword must go out first, both to keep the segments in
                    // order and because the walk cannot go back.
                    Spans(piece, i);
                    uiTextSegment segment{};
                    segment.index = intptr_t(k);
                    segment.kind = UI_SEGMENT_KEYWORD;
                    segment.font = DB_NULL_HANDLE;
                    size_t ignored = 0;
                    // A keyword is not divided at span boundaries; it takes the span of its first
                    // character.
                    segment.span = walk_.At(i, &ignored);
                    segments_.push_back(segment);
                    piece = word_end;
                    break;
                }
            }
            i = word_end;
        }
        Spans(piece, to);
    }

    // The walk reports an end beyond the position asked for, so each round advances. An empty
    // range adds nothing, which lets callers pass one without a check.
    void Spans(size_t from, size_t to) {
        while (from < to) {
            size_t span_end = 0;
            const uiTextSpan* span = walk_.At(from, &span_end);
            const size_t end = std::min(to, span_end);
            if ((span->style & UI_SPAN_PICTURE) != 0) {
                Picture(from, end, span);
            } else {
                Text(from, end, span);
            }
            from = end;
        }
    }

    void Picture(size_t from, size_t to, const uiTextSpan* span) {
        std::u16string name;
        for (size_t i = from; i < to; ++i) {
            // "\~" is how a picture name carries a space through the RTF-like markup, whose reader
            // leaves it in the name: "my\~icon" becomes "my icon".
            if (text_[i] == u'\\' && i + 1 < to && text_[i + 1] == u'~') {
                name += u' ';
                ++i;
            } else {
                name += text_[i];
            }
        }
        uiTextSegment picture{};
        picture.name = ct_wcs_to_mbs_dup(name.c_str());
        picture.kind = UI_SEGMENT_IMAGE;
        picture.font = DB_NULL_HANDLE;
        picture.span = span;
        // The image is loaded only when no handle is known under its name yet.
        if (picture.name != nullptr && _ui_image_handle_by_name(picture.name) == 0) {
            // A picture that cannot be found measures and draws as nothing.
            (void)_ui_image_load(picture.name, 0);
        }
        segments_.push_back(picture);
    }

    // Capitals are made in the copy, character by character, so the length stays the same and the
    // source text is untouched.
    void Text(size_t from, size_t to, const uiTextSpan* span) {
        std::u16string piece(text_ + from, to - from);
        if ((span->style & UI_SPAN_CAPS) != 0) {
            for (char16_t& c : piece) {
                c = char16_t(btk_towupper(c));
            }
        }
        if (fallback_count_ <= 0) {
            AddText(piece, span, DB_NULL_HANDLE);
            return;
        }
        // Cut again wherever the font that can show the character changes.
        size_t start = 0;
        DBHandle font = DB_NULL_HANDLE;
        for (size_t i = 0; i < piece.size(); ++i) {
            const DBHandle shows = _ui_font_for_char(piece[i], fallback_count_, fallbacks_);
            // The test on i keeps the first character from sending out an empty piece, since font
            // holds no real answer before it.
            if (i > 0 && shows != font) {
                AddText(piece.substr(start, i - start), span, font);
                start = i;
            }
            font = shows;
        }
        AddText(piece.substr(start), span, font);
    }

    // Joins the piece to the segment before it when that is text with the same font and the very
    // same span object. This undoes cuts that turned out to be needless, such as at a delimiter
    // that opened no token.
    void AddText(const std::u16string& piece, const uiTextSpan* span, DBHandle font) {
        if (!segments_.empty()) {
            uiTextSegment& last = segments_.back();
            if (last.kind == UI_SEGMENT_TEXT && last.font == font && last.span == span) {
                // The joined text must be built before the old one is released, as it reads from
                // it.
                const std::u16string joined = std::u16string(last.text) + piece;
                freemem_and_clear(&last.text);
                last.text = HandOut(joined);
                return;
            }
        }
        uiTextSegment segment{};
        segment.text = HandOut(piece);
        segment.kind = UI_SEGMENT_TEXT;
        segment.font = font;
        segment.span = span;
        segments_.push_back(segment);
    }

    const char16_t* text_;
    size_t length_;
    const uiTextFormat* format_;
    SpanWalk walk_;
    uiCharSymbol* symbols_;
    // Must stay declared before fallback_count_: members are initialised in this order, and the
    // call that sets the count also fills this pointer, which a later null initialiser would wipe
    // out.
    const DBHandle* fallbacks_ = nullptr;
    int fallback_count_;
    std::vector<uiTextSegment> segments_;
};

// Copies the segments as they are, pointers included. The vector releases none of those pointers,
// so ownership passes to the returned array.
uiTextSegment* HandOutSegments(const std::vector<uiTextSegment>& segments) {
    auto* out = static_cast<uiTextSegment*>(getmem(int32_t(segments.size() * sizeof(uiTextSegment))));
    std::copy(segments.begin(), segments.end(), out);
    return out;
}

// Returns a pointer into the body, not a copy: with "|" as the mark, "go|Here" gives "Here".
// Without a mark the whole body is returned.
const char16_t* AfterLinkMark(const char16_t* body, const uiTextFormat* format) {
    const char16_t mark = format != nullptr && format->highlight != nullptr ? format->highlight->link_mark : 0;
    const char16_t* found = mark != 0 ? ct_wcschr(body, mark) : nullptr;
    return found != nullptr ? found + 1 : body;
}

} // namespace

// Works on all symbols or none: a single name that is null, too long or not exactly one character
// gives null for the whole set. The table comes from getmem and belongs to the caller.
uiCharSymbol* _ui_richtext_char_symbols(const uiTextFormat* format) {
    if (format == nullptr || format->token_start != 0 || !HasSymbols(format)) {
        return nullptr;
    }
    std::vector<uiCharSymbol> table;
    for (int i = 0; i < format->symbol_count; ++i) {
        const char* name = format->symbol_names[i];
        if (name == nullptr || std::strlen(name) > 7) {
            return nullptr;
        }
        char16_t* wide = ct_mbs_to_wcs_dup(name);
        const bool single = wide != nullptr && wide[0] != 0 && wide[1] == 0;
        // The character is taken out before the converted name is released.
        const char16_t c = single ? wide[0] : 0;
        freemem_and_clear(&wide);
        if (!single) {
            return nullptr;
        }
        auto same = std::find_if(table.begin(), table.end(), [&](const uiCharSymbol& s) { return s.character == c; });
        // A repeated character keeps one entry, with the index of its last appearance.
        if (same != table.end()) {
            same->index = i;
        } else {
            table.push_back({c, i});
        }
    }
    std::sort(table.begin(), table.end(),
              [](const uiCharSymbol& a, const uiCharSymbol& b) { return a.character < b.character; });
    // The end entry is added after sorting; its character 0 would otherwise move to the front and
    // the table would read as empty.
    table.push_back({0, -1});
    auto* out = static_cast<uiCharSymbol*>(getmem(int32_t(table.size() * sizeof(uiCharSymbol))));
    std::copy(table.begin(), table.end(), out);
    return out;
}

int _ui_richtext_segment(const char16_t* text, const uiTextFormat* format, uiTextSegment** out, int* count) {
    // The outputs are cleared before the arguments are checked, so a caller that gets -1 finds no
    // stale values in them.
    if (count != nullptr) {
        *count = 0;
    }
    if (out != nullptr) {
        *out = nullptr;
    }
    if (text == nullptr || out == nullptr || count == nullptr) {
        return -1;
    }
    // An empty text also takes the short way and yields one empty text segment, whereas the
    // Segmenter would yield none for it.
    const bool needed = text[0] != 0 && format != nullptr &&
                        (HasHighlight(format) || HasSymbols(format) || _ui_font_fallbacks(nullptr) > 0);
    std::vector<uiTextSegment> segments;
    if (!needed) {
        uiTextSegment whole{};
        whole.text = ct_wcsdup(text);
        whole.kind = UI_SEGMENT_TEXT;
        whole.font = DB_NULL_HANDLE;
        whole.span = &DefaultSpan();
        segments.push_back(whole);
    } else {
        segments = Segmenter(text, format).Run();
    }
    if (segments.empty()) {
        return -1;
    }
    *out = HandOutSegments(segments);
    *count = int(segments.size());
    return 0;
}

// Needs the count that came with the array and clears the caller's pointer.
void _ui_richtext_free_segments(uiTextSegment** segments, int count) {
    if (segments == nullptr || *segments == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        uiTextSegment& s = (*segments)[i];
        // Only texts, links and named pictures own memory; symbols and keywords refer to the
        // format by index. The picture bit is read from the span, so segments must be freed before
        // their span chain.
        if (s.kind == UI_SEGMENT_TEXT || s.kind == UI_SEGMENT_LINK) {
            freemem_and_clear(&s.text);
        } else if (s.kind == UI_SEGMENT_IMAGE && (s.span->style & UI_SPAN_PICTURE) != 0) {
            freemem_and_clear(&s.name);
        }
    }
    freemem_and_clear(segments);
}

int _ui_richtext_segment_length(const uiTextSegment* segment, const uiTextFormat* format) {
    switch (segment->kind) {
    case UI_SEGMENT_TEXT: return int(ct_wcslen(segment->text));
    case UI_SEGMENT_IMAGE: {
        if ((segment->span->style & UI_SPAN_PICTURE) != 0) {
            char16_t* wide = ct_mbs_to_wcs_dup(segment->name);
            const int n = wide != nullptr ? int(ct_wcslen(wide)) : 0;
            freemem_and_clear(&wide);
            return n;
        }
        // Segments count symbols from 0, SymbolName from 1. A symbol "ok" between "<" and ">" has
        // the length 4.
        const std::u16string name = SymbolName(format, char16_t(segment->index + 1));
        return int(name.size()) + (format->token_start != 0 ? 1 : 0) + (format->token_end != 0 ? 1 : 0);
    }
    // The 2 stands for the delimiters, which the link's text does not contain.
    case UI_SEGMENT_LINK: return int(ct_wcslen(segment->text)) + 2;
    case UI_SEGMENT_KEYWORD: return int(ct_wcslen(format->highlight->keywords[segment->index]));
    default: return -1;
    }
}

// The result belongs to the segment or the format and must not be freed; it is valid only as long
// as they are. Images give an empty text.
const char16_t* _ui_richtext_segment_text(const uiTextSegment* segment, const uiTextFormat* format) {
    switch (segment->kind) {
    case UI_SEGMENT_TEXT: return segment->text;
    case UI_SEGMENT_LINK: return AfterLinkMark(segment->text, format);
    case UI_SEGMENT_KEYWORD: return format->highlight->keywords[segment->index];
    default: return kEmpty;
    }
}

// Puts the pieces back into one getmem text, restoring the delimiters that cutting removed.
// Without segments or format it returns 0 and leaves the output null, so success alone does not
// promise a text.
int _ui_richtext_join_segments(const uiTextSegment* segments, int count, const uiTextFormat* format,
                               char16_t** out) {
    if (out == nullptr) {
        return -1;
    }
    *out = nullptr;
    if (segments == nullptr || count < 1 || format == nullptr) {
        return 0;
    }
    if (count == 1 && !HasHighlight(format) && !HasSymbols(format)) {
        *out = ct_wcsdup(segments[0].kind == UI_SEGMENT_TEXT ? segments[0].text : kEmpty);
        return 0;
    }
    // Delimiters are added only as a pair. Single-character symbols exist only without a start
    // delimiter, so their name stands alone, as it did in the text.
    const bool delimiters = format->token_start != 0 && format->token_end != 0;
    std::u16string joined;
    for (int i = 0; i < count; ++i) {
        const uiTextSegment& s = segments[i];
        switch (s.kind) {
        case UI_SEGMENT_TEXT: joined += s.text; break;
        case UI_SEGMENT_IMAGE:
            if ((s.span->style & UI_SPAN_PICTURE) != 0) {
                char16_t* wide = ct_mbs_to_wcs_dup(s.name);
                joined += wide != nullptr ? wide : kEmpty;
                freemem_and_clear(&wide);
            } else {
                if (delimiters) {
                    joined += format->token_start;
                }
                joined += SymbolName(format, char16_t(s.index + 1));
                if (delimiters) {
                    joined += format->token_end;
                }
            }
            break;
        case UI_SEGMENT_LINK:
            if (delimiters) {
                joined += format->token_start;
            }
            joined += s.text;
            if (delimiters) {
                joined += format->token_end;
            }
            break;
        case UI_SEGMENT_KEYWORD: joined += format->highlight->keywords[s.index]; break;
        default: break;
        }
    }
    *out = HandOut(joined);
    return 0;
}
