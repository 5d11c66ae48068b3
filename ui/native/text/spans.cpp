// Span chains, colour digits, the entry points that choose a markup language, and the hook of the
// HTML renderer.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/native/text/markup_internal.h"
#include "ui/native/text/richtext.h"

#include <algorithm>
#include <cstring>

namespace ui_richtext {

namespace {

// Builds and walks chains of format spans over one string, a span covering `length` characters.
// SpanBuilder collects text and chain while markup is read; WriteChain goes the other way, with
// SpanCursor handing stretches of text to a writer callback. The exported functions pick the RTF
// or HTML reader or writer and fetch a component's symbols. The default span is known by its
// address, which the cursor turns into null when it stores the state for a later call.
constexpr uiTextSpan kDefaultSpan = {-1, -1, 0, {0, 0, 0, 0, 0, 0, 0, 0}, 0, nullptr};

const ui_richtext_html_hooks* html_hooks = nullptr;

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return c - u'A' + 10;
}

} // namespace

const uiTextSpan& DefaultSpan() {
    return kDefaultSpan;
}

bool SameFormat(const uiTextSpan& a, const uiTextSpan& b) {
    return a.fg == b.fg && a.bg == b.bg && a.style == b.style && std::equal(a.user, a.user + 8, b.user);
}

char16_t* HandOut(const std::u16string& text) {
    auto* out = static_cast<char16_t*>(getmem(int32_t((text.size() + 1) * sizeof(char16_t))));
    std::copy(text.begin(), text.end(), out);
    out[text.size()] = 0;
    return out;
}

// Symbol numbers in a text start at 1, so number 3 reads symbol_names[2]; 0, a number above
// symbol_count or a missing name gives an empty string.
std::u16string SymbolName(const uiTextFormat* format, char16_t number) {
    if (format == nullptr || format->symbol_names == nullptr || number < 1 || number > format->symbol_count ||
        format->symbol_names[number - 1] == nullptr) {
        return {};
    }
    char16_t* wide = ct_mbs_to_wcs_dup(format->symbol_names[number - 1]);
    std::u16string name = wide != nullptr ? std::u16string(wide) : std::u16string();
    freemem_and_clear(&wide);
    return name;
}

bool HasHighlight(const uiTextFormat* format) {
    const uiTextHighlight* h = format != nullptr ? format->highlight : nullptr;
    return h != nullptr && (h->link_mark != 0 || h->keyword_count > 0 || h->spans != nullptr);
}

// A link mark anywhere in the body is enough; otherwise the whole body must equal a symbol name,
// case included.
bool IsTokenBody(const char16_t* body, size_t n, const uiTextFormat* format) {
    if (format == nullptr) {
        return false;
    }
    const char16_t mark = format->highlight != nullptr ? format->highlight->link_mark : 0;
    if (mark != 0 && std::find(body, body + n, mark) != body + n) {
        return true;
    }
    char* narrow = ct_wcs_to_mbs_dup(std::u16string(body, n).c_str());
    bool found = false;
    for (int i = 0; narrow != nullptr && format->symbol_names != nullptr && i < format->symbol_count && !found;
         ++i) {
        found = format->symbol_names[i] != nullptr && std::strcmp(narrow, format->symbol_names[i]) == 0;
    }
    freemem_and_clear(&narrow);
    return found;
}

// With a first span the chain grows from the caller's own span, whose format is the starting
// format; without one, formats go to scratch_ and no chain is built.
SpanBuilder::SpanBuilder(uiTextSpan* first)
    : scratch_(kDefaultSpan), current_(first != nullptr ? first : &scratch_), keeps_spans_(first != nullptr) {
    current_->length = 0;
    current_->next = nullptr;
}

// The new span inherits the format of the one it closes. An empty span is reused instead, so two
// format changes with no text between them add at most one span.
void SpanBuilder::Split() {
    if (!keeps_spans_ || current_->length <= 0) {
        return;
    }
    auto* next = static_cast<uiTextSpan*>(getmem(sizeof(uiTextSpan)));
    *next = *current_;
    next->length = 0;
    next->next = nullptr;
    current_->next = next;
    current_ = next;
}

void SpanBuilder::Apply(const uiTextSpan& wanted) {
    if (SameFormat(*current_, wanted)) {
        return;
    }
    // Must come before the fields are written, or text already appended would take the new format.
    Split();
    current_->fg = wanted.fg;
    current_->bg = wanted.bg;
    current_->style = wanted.style;
    std::copy(wanted.user, wanted.user + 8, current_->user);
}

void SpanBuilder::Append(char16_t c) {
    text_ += c;
    ++current_->length;
}

// A picture gets a span of its own whose text is the image name. Without a chain nothing could
// mark the name as a picture, so it is dropped. "ab", picture x.bmp and "c" give lengths 2, 5 and
// 1.
void SpanBuilder::AppendPicture(const std::u16string& name) {
    if (name.empty() || !keeps_spans_) {
        return;
    }
    Split();
    current_->style |= UI_SPAN_PICTURE;
    text_ += name;
    current_->length += int32_t(name.size());
    Split();
    // The second Split copied the picture bit; left set, it would turn the following text into an
    // image name.
    current_->style &= ~UI_SPAN_PICTURE;
}

int SpanBuilder::Finish(uiTextSpan** last, char16_t** out) {
    // Length 0 means the rest of the text to SpanCursor, so lengths 2, 5, 1 end as 2, 5, 0.
    current_->length = 0;
    if (last != nullptr) {
        *last = keeps_spans_ ? current_ : nullptr;
    }
    *out = HandOut(text_);
    return 0;
}

// `write` gets the span last accepted and the current one; when it returns false, the next call
// gets the same older span again.
int WriteChain(const char16_t* text, const uiTextSpan* first, const uiTextSpan** state, char16_t** out,
               const SpanWriter& write) {
    if (text == nullptr || out == nullptr) {
        return -1;
    }
    if (first == nullptr) {
        *out = ct_wcsdup(text);
        return 0;
    }
    std::u16string markup;
    SpanCursor cursor(text, first, state);
    const uiTextSpan* span = nullptr;
    const char16_t* characters = nullptr;
    size_t count = 0;
    while (cursor.Next(&span, &characters, &count)) {
        if (write(markup, *cursor.previous, *span, characters, count)) {
            cursor.previous = span;
        }
    }
    cursor.Finish(cursor.previous);
    *out = HandOut(markup);
    return 0;
}

// The run's first character is the symbol number. With "[" and "]" as delimiters, a second name
// "sun" and number 2 give "[sun]"; a delimiter of 0 is left out.
void AppendSymbolToken(std::u16string& markup, const uiTextFormat* format, const char16_t* characters,
                       size_t count) {
    if (format != nullptr && format->token_start != 0) {
        markup += format->token_start;
    }
    markup += SymbolName(format, count > 0 ? characters[0] : 0);
    if (format != nullptr && format->token_end != 0) {
        markup += format->token_end;
    }
}

// A stored state points at a span of an earlier call, so that chain must still be alive.
SpanCursor::SpanCursor(const char16_t* text_in, const uiTextSpan* first, const uiTextSpan** state_in)
    : text(text_in),
      left(text_in != nullptr ? ct_wcslen(text_in) : 0),
      span(first),
      previous(state_in != nullptr && *state_in != nullptr ? *state_in : &kDefaultSpan),
      state(state_in) {}

// The walk ends with the chain as well as with the text: lengths 4 and 3 over ten characters leave
// the last three unvisited, while a further span of length 0 would cover them.
bool SpanCursor::Next(const uiTextSpan** current, const char16_t** characters, size_t* count) {
    if (span == nullptr || left == 0) {
        return false;
    }
    const size_t n = span->length > 0 && size_t(span->length) < left ? size_t(span->length) : left;
    *current = span;
    *characters = text;
    *count = n;
    text += n;
    left -= n;
    span = span->next;
    return true;
}

void SpanCursor::Finish(const uiTextSpan* open) {
    if (state != nullptr) {
        *state = open == &kDefaultSpan ? nullptr : open;
    }
}

} // namespace ui_richtext

using namespace ui_richtext;

uiTextSpan _ui_richtext_default_span() {
    return kDefaultSpan;
}

int _ui_richtext_free_spans(uiTextSpan** chain) {
    if (chain == nullptr) {
        return -1;
    }
    for (uiTextSpan* span = *chain; span != nullptr;) {
        uiTextSpan* next = span->next;
        freemem(span);
        span = next;
    }
    *chain = nullptr;
    return 0;
}

// A 0 character ends the digits early: "1F" with count 4 gives 31. Eight digits fill the 32 bits,
// hence the limit. A null value makes this a mere check.
int _ui_richtext_parse_hex(const char16_t* digits, int count, uint32_t* value) {
    if (digits == nullptr || count < 1 || count > 8) {
        return -1;
    }
    uint32_t result = 0;
    int used = 0;
    for (; used < count && digits[used] != 0; ++used) {
        if (!IsHexDigit(digits[used])) {
            return -1;
        }
        result = result << 4 | uint32_t(HexValue(digits[used]));
    }
    if (used == 0) {
        return -1;
    }
    if (value != nullptr) {
        *value = result;
    }
    return 0;
}

// Two digits set red alone, four red and green. Red is the low byte, and bit 24 is set, so black
// is 0x01000000 and no colour equals the failure value -1.
int32_t _ui_richtext_parse_color(const char16_t* digits, int count) {
    if (digits == nullptr || (count != 2 && count != 3 && count != 4 && count != 6)) {
        return -1;
    }
    int nibble[6] = {};
    for (int i = 0; i < count; ++i) {
        if (!IsHexDigit(digits[i])) {
            return -1;
        }
        nibble[i] = HexValue(digits[i]);
    }
    int red = 0;
    int green = 0;
    int blue = 0;
    // Times 17 doubles a hex digit: F becomes 255 and 8 becomes 136, so "F80" ends as 0x010088FF.
    if (count == 3) {
        red = nibble[0] * 17;
        green = nibble[1] * 17;
        blue = nibble[2] * 17;
    } else {
        red = nibble[0] << 4 | nibble[1];
        green = count >= 4 ? nibble[2] << 4 | nibble[3] : 0;
        blue = count == 6 ? nibble[4] << 4 | nibble[5] : 0;
    }
    return int32_t(0x01000000 | blue << 16 | green << 8 | red);
}

int _ui_richtext_to_markup(const char16_t* text, int mode, const uiTextSpan* first, const uiTextSpan** state,
                           char16_t** out) {
    if (text == nullptr || out == nullptr) {
        return -1;
    }
    return mode == 1 ? _ui_richtext_write_rtf(text, nullptr, first, state, out)
                     : _ui_richtext_write_html(text, nullptr, first, state, out);
}

int _ui_richtext_from_markup(const char16_t* markup, int mode, uiTextSpan* first, uiTextSpan** last,
                             char16_t** out) {
    if (markup == nullptr || out == nullptr) {
        return -1;
    }
    return mode == 1 ? _ui_richtext_read_rtf(markup, nullptr, first, last, out)
                     : _ui_richtext_read_html(markup, nullptr, first, last, out);
}

int _ui_richtext_read_markup(const char16_t* markup, const uiTextFormat* format, uint32_t flags,
                             uiTextSpan* first, uiTextSpan** last, char16_t** out) {
    return (flags & 0x20) != 0 ? _ui_richtext_read_rtf(markup, format, first, last, out)
                               : _ui_richtext_read_html(markup, format, first, last, out);
}

// Fills the symbol fields alone; the caller must initialise the rest. Names and images pair up by
// position, and differing counts set symbol_count to 0, which switches name lookup off although
// the pointers are set.
int _ui_comp_get_symbols(DBHandle component, uiTextFormat* out) {
    if (out == nullptr) {
        return -1;
    }
    out->token_start = char16_t(_ui_attr_retrieve_int(component, uiattr::k_TokenStart));
    out->token_end = char16_t(_ui_attr_retrieve_int(component, uiattr::k_TokenEnd));
    char** names = nullptr;
    char** images = nullptr;
    const int name_count = _ui_attr_retrieve(component, uiattr::kSymbolNames, &names);
    const int image_count = _ui_attr_retrieve(component, uiattr::kSymbolImages, &images);
    out->symbol_names = names;
    out->symbol_images = images;
    out->symbol_count = name_count > 0 && name_count == image_count ? name_count : 0;
    return 0;
}

// Keeps the pointer, not a copy, so the table must outlive its use; null removes the hooks.
void _ui_richtext_set_html_hooks(const ui_richtext_html_hooks* hooks) {
    html_hooks = hooks;
}

const ui_richtext_html_hooks* _ui_richtext_html_document_hooks(const char16_t* text, uint32_t flags) {
    // The renderer knows the marker's forms (any case, after a text-origin mark).
    if (html_hooks == nullptr || (flags & 0x100) == 0 || text == nullptr || html_hooks->is_html == nullptr ||
        html_hooks->is_html(text) == 0) {
        return nullptr;
    }
    return html_hooks;
}
