// What the two markup languages share: the chain a reader grows as formatting changes, the walk of a
// writer over the spans of a text, and the handing out of results in the memory manager's blocks.
#pragma once

#include "ui/native/text/richtext.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ui_richtext {

// Whether two spans format alike (everything but length and next).
bool SameFormat(const uiTextSpan& a, const uiTextSpan& b);
// A getmem copy of the text.
char16_t* HandOut(const std::u16string& text);

// The reader's side: the output text and the current span. An effect that changes the formatting
// starts a new span when the current one already covers characters; without a caller's first span
// the formatting is kept on a span of its own and pictures leave no trace.
class SpanBuilder {
public:
    explicit SpanBuilder(uiTextSpan* first);
    // The current formatting, to change through Apply.
    const uiTextSpan& Current() const { return *current_; }
    void Apply(const uiTextSpan& wanted);
    void Append(char16_t c);
    void AppendPicture(const std::u16string& name);
    // Ends the chain (last span length 0) and hands out the text.
    int Finish(uiTextSpan** last, char16_t** out);

private:
    void Split();

    uiTextSpan scratch_;
    uiTextSpan* current_;
    bool keeps_spans_;
    std::u16string text_;
};

// The writer's side: walks the chain over the text, one span at a time, with the span open before.
struct SpanCursor {
    SpanCursor(const char16_t* text, const uiTextSpan* first, const uiTextSpan** state);
    // The next span and its characters; false when the text or the chain is used up.
    bool Next(const uiTextSpan** span, const char16_t** characters, size_t* count);
    // Ends the walk, storing the span open at the end into the state.
    void Finish(const uiTextSpan* open);

    const char16_t* text;
    size_t left;
    const uiTextSpan* span;
    const uiTextSpan* previous;
    const uiTextSpan** state;
};

// One span of a writer: appends its markup and characters; true when the span is now the one open.
using SpanWriter = std::function<bool(std::u16string& markup, const uiTextSpan& previous, const uiTextSpan& span,
                                      const char16_t* characters, size_t count)>;
// The writers' walk: a copy of the text without a chain, else each span through the writer.
int WriteChain(const char16_t* text, const uiTextSpan* first, const uiTextSpan** state, char16_t** out,
               const SpanWriter& write);
// A symbol picture's token: the delimiters the context has around the symbol's name.
void AppendSymbolToken(std::u16string& markup, const uiTextFormat* format, const char16_t* characters,
                       size_t count);
// The wide form of a symbol's name for the token of a symbol picture, empty when the context lacks it.
std::u16string SymbolName(const uiTextFormat* format, char16_t number);
// A picture name as it stands inside its IMG tag: "&", "<", ">" and the quote as entities.
std::u16string EscapePictureName(const char16_t* name, size_t count);
// The default span every chain without a caller's state starts from.
const uiTextSpan& DefaultSpan();

// Whether the context brings a link mark, keywords or attached spans.
bool HasHighlight(const uiTextFormat* format);
// Whether the body between two token delimiters is a link (holds the link mark) or a symbol name.
bool IsTokenBody(const char16_t* body, size_t n, const uiTextFormat* format);

inline bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c < 0xDC00;
}

inline bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

// Points of Hebrew (cantillation and vowel marks), not its punctuation.
inline bool IsHebrewPoint(char16_t c) {
    return c >= 0x0591 && c <= 0x05C7 && c != 0x05BE && c != 0x05C0 && c != 0x05C3 && c != 0x05C6;
}

inline bool IsHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace ui_richtext
