// The HTML-like markup: elements nest from outside in as B, I, U, STRIKE, SUP, SUB, the upper-case
// SPAN, the FONT colour, the background SPAN and the user tags 1 to 8. The writer closes what changed
// (and everything inside it) and reopens it; the reader matches tags by their length.
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/native/text/markup_internal.h"
#include "ui/native/text/richtext.h"

#include <cstdio>
#include <string>

using namespace ui_richtext;

namespace {

struct Element {
    uint32_t bits;
    const char16_t* open;
    const char16_t* close;
};
constexpr int kElementCount = 7;
constexpr Element kElements[kElementCount] = {
    {UI_SPAN_BOLD, u"B", u"B"},
    {UI_SPAN_ITALIC, u"I", u"I"},
    {UI_SPAN_UNDERLINE | UI_SPAN_SPELLING, u"U", u"U"},
    {UI_SPAN_STRIKE, u"STRIKE", u"STRIKE"},
    {UI_SPAN_SUPER, u"SUP", u"SUP"},
    {UI_SPAN_SUB, u"SUB", u"SUB"},
    {UI_SPAN_CAPS, u"SPAN style=\"text-transform:uppercase\"", u"SPAN"},
};
constexpr char16_t kSpellcheck[] = u"U spellcheck=true";
constexpr char16_t kCapsTag[] = u"SPAN style=\"text-transform:uppercase\"";
constexpr char16_t kBackgroundTag[] = u"SPAN style=\"background:";
constexpr char16_t kFontTag[] = u"FONT color=";
constexpr char16_t kImageTag[] = u"IMG src=\"";

bool On(const uiTextSpan& span, int element) {
    return (span.style & kElements[element].bits) != 0;
}

bool UserOn(const uiTextSpan& span, int k) {
    return (span.style & (UI_SPAN_USER1 << k)) != 0;
}

void AppendHex(std::u16string& out, const char* format, int a, uint32_t b) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    for (const char* c = buffer; *c != 0; ++c) {
        out += char16_t(*c);
    }
}

void AppendColour(std::u16string& out, const char16_t* prefix, int32_t colour) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    out += u'<';
    out += prefix;
    for (const char* c = buffer; *c != 0; ++c) {
        out += char16_t(*c);
    }
    out += prefix == kFontTag ? u">" : u"\">";
}

void AppendEscaped(std::u16string& out, const char16_t* text, size_t count, bool quotes) {
    for (size_t i = 0; i < count; ++i) {
        switch (text[i]) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"':
            if (quotes) {
                out += u"&quot;";
                break;
            }
            [[fallthrough]];
        default: out += text[i];
        }
    }
}

// The tags of one span against the span open before it; true when any was written.
bool WriteTags(std::u16string& out, const uiTextSpan& previous, const uiTextSpan& current) {
    int first_element = kElementCount;
    for (int e = 0; e < kElementCount; ++e) {
        if ((previous.style & kElements[e].bits) != (current.style & kElements[e].bits)) {
            first_element = e;
            break;
        }
    }
    bool colour = false;
    bool background = false;
    int first_user = 8;
    if (first_element < kElementCount || previous.fg != current.fg) {
        colour = background = true;
        first_user = 0;
    } else if (previous.bg != current.bg) {
        background = true;
        first_user = 0;
    } else {
        for (int k = 0; k < 8; ++k) {
            if (UserOn(previous, k) != UserOn(current, k) || previous.user[k] != current.user[k]) {
                first_user = k;
                break;
            }
        }
    }
    const size_t before = out.size();
    for (int k = 7; k >= first_user; --k) {
        if (UserOn(previous, k)) {
            AppendHex(out, "<USER%d>", k + 1, 0);
        }
    }
    if (background && previous.bg != -1) {
        out += u"</SPAN>";
    }
    if (colour && previous.fg != -1) {
        out += u"</FONT>";
    }
    for (int e = kElementCount - 1; e >= first_element; --e) {
        if (On(previous, e)) {
            out += u"</";
            out += kElements[e].close;
            out += u'>';
        }
    }
    for (int e = first_element; e < kElementCount; ++e) {
        if (On(current, e)) {
            out += u'<';
            out += e == 2 && (current.style & UI_SPAN_SPELLING) != 0 ? kSpellcheck : kElements[e].open;
            out += u'>';
        }
    }
    if (colour && current.fg != -1) {
        AppendColour(out, kFontTag, current.fg);
    }
    if (background && current.bg != -1) {
        AppendColour(out, kBackgroundTag, current.bg);
    }
    for (int k = first_user; k < 8; ++k) {
        if (UserOn(current, k)) {
            AppendHex(out, "<USER%d%08x>", k + 1, uint32_t(current.user[k]));
        }
    }
    return out.size() != before;
}

bool TagIs(const char16_t* tag, size_t n, const char16_t* name) {
    const size_t length = std::char_traits<char16_t>::length(name);
    return n >= length && ct_wcsnicmp(tag, name, length) == 0;
}

// A picture's name inside its tag: the entities the writer puts there stand for their characters.
std::u16string PictureName(const char16_t* name, size_t n) {
    static constexpr struct {
        const char16_t* entity;
        char16_t c;
    } kEntities[] = {{u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}};
    std::u16string out;
    for (size_t i = 0; i < n; ++i) {
        bool replaced = false;
        for (const auto& e : kEntities) {
            const size_t length = std::char_traits<char16_t>::length(e.entity);
            if (i + length <= n && ct_wcsncmp(name + i, e.entity, length) == 0) {
                out += e.c;
                i += length - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out += name[i];
        }
    }
    return out;
}

// A SUP tag written as a symbol's name between "<" and ">" delimiters is that symbol's token.
bool IsSymbolToken(const uiTextFormat* format, const char16_t* tag) {
    if (format == nullptr || format->token_start != u'<' || format->token_end != u'>' ||
        format->symbol_names == nullptr) {
        return false;
    }
    for (int i = 0; i < format->symbol_count; ++i) {
        const char* name = format->symbol_names[i];
        if (name != nullptr && std::char_traits<char>::length(name) == 3 && char16_t(name[0]) == tag[0] &&
            char16_t(name[1]) == tag[1] && char16_t(name[2]) == tag[2]) {
            return true;
        }
    }
    return false;
}

enum class Tag { kLiteral, kApplied, kDropped };

// One complete tag of n characters; what became of it.
Tag ReadTag(const char16_t* tag, size_t n, const uiTextFormat* format, SpanBuilder& builder) {
    uiTextSpan want = builder.Current();
    auto set = [&](uint32_t on, uint32_t off) {
        want.style = (want.style | on) & ~off;
        builder.Apply(want);
        return Tag::kApplied;
    };
    auto colour_after = [&](size_t at) -> int32_t {
        if (at >= n || tag[at] != u'#') {
            return -1;
        }
        size_t digits = 0;
        while (at + 1 + digits < n && IsHexDigit(tag[at + 1 + digits])) {
            ++digits;
        }
        return _ui_richtext_parse_color(tag + at + 1, int(digits));
    };
    switch (n) {
    case 1:
        if (TagIs(tag, n, u"B")) return set(UI_SPAN_BOLD, 0);
        if (TagIs(tag, n, u"I")) return set(UI_SPAN_ITALIC, 0);
        if (TagIs(tag, n, u"U")) return set(UI_SPAN_UNDERLINE, 0);
        break;
    case 2:
        if (TagIs(tag, n, u"/B")) return set(0, UI_SPAN_BOLD);
        if (TagIs(tag, n, u"/I")) return set(0, UI_SPAN_ITALIC);
        if (TagIs(tag, n, u"/U")) return set(0, UI_SPAN_UNDERLINE | UI_SPAN_SPELLING);
        break;
    case 3:
        if (TagIs(tag, n, u"SUP") && !IsSymbolToken(format, tag)) return set(UI_SPAN_SUPER, UI_SPAN_SUB);
        if (TagIs(tag, n, u"SUB")) return set(UI_SPAN_SUB, UI_SPAN_SUPER);
        break;
    case 4:
        if (TagIs(tag, n, u"/SUP") || TagIs(tag, n, u"/SUB")) return set(0, UI_SPAN_SUPER | UI_SPAN_SUB);
        break;
    case 5:
        if (TagIs(tag, n, u"/FONT")) {
            want.fg = -1;
            builder.Apply(want);
            return Tag::kApplied;
        }
        if (TagIs(tag, n, u"/SPAN")) {
            if ((want.style & UI_SPAN_CAPS) != 0) {
                return set(0, UI_SPAN_CAPS);
            }
            want.bg = -1;
            builder.Apply(want);
            return Tag::kApplied;
        }
        break;
    case 6:
        if (TagIs(tag, n, u"STRIKE")) return set(UI_SPAN_STRIKE, 0);
        break;
    case 7:
        if (TagIs(tag, n, u"/STRIKE")) return set(0, UI_SPAN_STRIKE);
        break;
    case 17:
        if (TagIs(tag, n, kSpellcheck)) return set(UI_SPAN_SPELLING, 0);
        break;
    case 37:
        if (TagIs(tag, n, kCapsTag)) return set(UI_SPAN_CAPS, 0);
        break;
    default: break;
    }
    if (n > 11 && TagIs(tag, n, kFontTag)) {
        const int32_t fg = colour_after(11);
        if (fg != -1) {
            want.fg = fg;
            builder.Apply(want);
        }
        return Tag::kApplied;
    }
    if (n >= 24 && TagIs(tag, n, kBackgroundTag)) {
        const int32_t bg = colour_after(23);
        if (bg != -1) {
            want.bg = bg;
            builder.Apply(want);
        }
        return Tag::kApplied;
    }
    if (n >= 9 && TagIs(tag, n, kImageTag)) {
        // The closing quote is the tag's last character and is not checked.
        if (n > 10) {
            builder.AppendPicture(PictureName(tag + 9, n - 10));
        }
        return Tag::kApplied;
    }
    if (n >= 5 && TagIs(tag, n, u"USER")) {
        if (tag[4] < u'1' || tag[4] > u'8') {
            return Tag::kLiteral;
        }
        const int k = tag[4] - u'1';
        uint32_t value = 0;
        if (n == 5) {
            want.style &= ~(UI_SPAN_USER1 << k);
            want.user[k] = 0;
        } else if (n == 13 && _ui_richtext_parse_hex(tag + 5, 8, &value) == 0) {
            want.style |= UI_SPAN_USER1 << k;
            want.user[k] = int32_t(value);
        } else {
            return Tag::kDropped;
        }
        builder.Apply(want);
        return Tag::kApplied;
    }
    return Tag::kLiteral;
}

} // namespace

std::u16string ui_richtext::EscapePictureName(const char16_t* name, size_t count) {
    std::u16string out;
    AppendEscaped(out, name, count, true);
    return out;
}

int _ui_richtext_write_html(const char16_t* text, const uiTextFormat* format, const uiTextSpan* first,
                            const uiTextSpan** state, char16_t** out) {
    return WriteChain(text, first, state, out,
                      [format](std::u16string& markup, const uiTextSpan& previous, const uiTextSpan& span,
                               const char16_t* characters, size_t count) {
                          const bool wrote = WriteTags(markup, previous, span);
                          if ((span.style & UI_SPAN_PICTURE) == 0) {
                              AppendEscaped(markup, characters, count, false);
                              return wrote;
                          }
                          if ((span.style & UI_SPAN_SYMBOL) != 0) {
                              AppendSymbolToken(markup, format, characters, count);
                          } else {
                              markup += u'<';
                              markup += kImageTag;
                              markup += EscapePictureName(characters, count);
                              markup += u"\">";
                          }
                          return true;
                      });
}

int _ui_richtext_read_html(const char16_t* markup, const uiTextFormat* format, uiTextSpan* first,
                           uiTextSpan** last, char16_t** out) {
    if (markup == nullptr || out == nullptr) {
        return -1;
    }
    SpanBuilder builder(first);
    for (size_t i = 0; markup[i] != 0;) {
        const char16_t c = markup[i];
        if (c == u'&') {
            static constexpr struct {
                const char16_t* entity;
                char16_t c;
            } kEntities[] = {{u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}};
            bool replaced = false;
            for (const auto& e : kEntities) {
                const size_t length = std::char_traits<char16_t>::length(e.entity);
                if (ct_wcsncmp(markup + i, e.entity, length) == 0) {
                    builder.Append(e.c);
                    i += length;
                    replaced = true;
                    break;
                }
            }
            if (!replaced) {
                builder.Append(c);
                ++i;
            }
            continue;
        }
        if (c != u'<') {
            builder.Append(c);
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (markup[end] != 0 && markup[end] != u'<' && markup[end] != u'>') {
            ++end;
        }
        if (markup[end] != u'>' || ReadTag(markup + i + 1, end - i - 1, format, builder) == Tag::kLiteral) {
            builder.Append(c);
            ++i;
            continue;
        }
        i = end + 1;
    }
    return builder.Finish(last, out);
}
