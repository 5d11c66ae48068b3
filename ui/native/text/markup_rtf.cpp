// The RTF-like markup: control words without groups, header or tables; colours stand inline as
// hexadecimal digits. The writer puts one space after the words of a span; the reader skips one white
// space after each word and drops words it does not know.
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/native/text/markup_internal.h"
#include "ui/native/text/richtext.h"

#include <cstdio>
#include <string>

using namespace ui_richtext;

namespace {

// Turns a text and its span chain into RTF-like control words and back. The writer hands
// WriteChain a callback that compares each span with the one open before it, writes words for the
// differences through WriteWords, then adds the characters or the picture. The reader scans the
// markup once: ordinary characters go straight to a SpanBuilder, and each backslash word goes to
// ReadWord, which edits a copy of the current formatting and reports how many characters it used.
// The two sides share no state beyond the markup, so a word added to one needs its counterpart in
// the other.
void AppendAscii(std::u16string& out, const char* text) {
    for (; *text != 0; ++text) {
        out += char16_t(*text);
    }
}

// Writes the colour with its lowest byte first, so 0x01332211 after "cf" becomes "\cf112233"; bits
// above the low 24 are not written.
void AppendColourWord(std::u16string& out, const char* word, int32_t colour) {
    char buffer[24];
    // -1 stands for no colour. Without its own branch it would come out as ffffff, a real colour.
    if (colour == -1) {
        std::snprintf(buffer, sizeof buffer, "\\%s0", word);
    } else {
        std::snprintf(buffer, sizeof buffer, "\\%s%02x%02x%02x", word, colour & 0xFF, (colour >> 8) & 0xFF,
                      (colour >> 16) & 0xFF);
    }
    AppendAscii(out, buffer);
}

// The control words of one span against the span open before it; true when any was written.
bool WriteWords(std::u16string& out, const uiTextSpan& previous, const uiTextSpan& current) {
    // The markup already holds the earlier spans, so only growth from this size shows that this
    // span wrote a word.
    const size_t before = out.size();
    // Only bits that differ produce words. From bold and italic (0x3) to italic and strike (0xA)
    // the difference is 0x9, which gives "\b0\strike" and leaves italic alone.
    const uint32_t changed = previous.style ^ current.style;
    auto toggle = [&](uint32_t bit, const char* word) {
        if ((changed & bit) != 0) {
            out += u'\\';
            AppendAscii(out, word);
            if ((current.style & bit) == 0) {
                out += u'0';
            }
        }
    };
    toggle(UI_SPAN_BOLD, "b");
    toggle(UI_SPAN_ITALIC, "i");
    if ((changed & (UI_SPAN_UNDERLINE | UI_SPAN_SPELLING)) != 0) {
        // "ul" leaves a spelling mark on, so plain underline after one starts from none.
        if ((previous.style & UI_SPAN_SPELLING) != 0 && (current.style & UI_SPAN_SPELLING) == 0 &&
            (current.style & UI_SPAN_UNDERLINE) != 0) {
            AppendAscii(out, "\\ulnone");
        }
        // One word is chosen for the two bits together, and spelling wins over plain underline
        // when both are set.
        AppendAscii(out, (current.style & UI_SPAN_SPELLING) != 0    ? "\\ulspell"
                         : (current.style & UI_SPAN_UNDERLINE) != 0 ? "\\ul"
                                                                    : "\\ulnone");
    }
    toggle(UI_SPAN_STRIKE, "strike");
    // The two positions exclude each other in the markup: the reader clears one when it sets the
    // other, so a change from super to sub needs just "\sub".
    if ((changed & (UI_SPAN_SUPER | UI_SPAN_SUB)) != 0) {
        AppendAscii(out, (current.style & UI_SPAN_SUPER) != 0 ? "\\super"
                         : (current.style & UI_SPAN_SUB) != 0 ? "\\sub"
                                                              : "\\nosupersub");
    }
    toggle(UI_SPAN_CAPS, "caps");
    if (previous.fg != current.fg) {
        AppendColourWord(out, "cf", current.fg);
    }
    if (previous.bg != current.bg) {
        AppendColourWord(out, "cb", current.bg);
    }
    if (((previous.style | current.style) & UI_SPAN_USER_BITS) != 0) {
        for (int k = 0; k < 8; ++k) {
            const uint32_t bit = UI_SPAN_USER1 << k;
            char buffer[24];
            // A user tag is written again when its value changes, even if its bit was already set;
            // values whose bit is off are ignored.
            if ((current.style & bit) != 0 &&
                ((previous.style & bit) == 0 || previous.user[k] != current.user[k])) {
                std::snprintf(buffer, sizeof buffer, "\\user%d%08x", k + 1, uint32_t(current.user[k]));
                AppendAscii(out, buffer);
            } else if ((previous.style & bit) != 0 && (current.style & bit) == 0) {
                std::snprintf(buffer, sizeof buffer, "\\user%d", k + 1);
                AppendAscii(out, buffer);
            }
        }
    }
    return out.size() != before;
}

// compare cuts the range to the word's end, so a word shorter than the prefix, even an empty one,
// is simply unequal.
bool StartsWith(const std::u16string& word, const char16_t* prefix) {
    return word.compare(0, std::char_traits<char16_t>::length(prefix), prefix) == 0;
}

// A control word's colour: -2 when it leaves the colour as it is.
int32_t WordColour(const std::u16string& word, size_t* consumed) {
    // A reset may have text stuck to it. In "cf0xyz" the two characters after the zero are not
    // digits, so three characters are consumed and "xyz" is left as text; "cf001122" goes on as a
    // colour.
    const bool reset = word == u"cf0" || word == u"cb0" ||
                       (word.size() >= 5 && word[2] == u'0' && !IsHexDigit(word[3]) && !IsHexDigit(word[4]));
    if (reset) {
        *consumed = 3;
        return -1;
    }
    *consumed = word.size();
    // The parser's -1 means unreadable digits, but as a span colour -1 means none. It is turned
    // into -2 here so that a malformed word does not reset the colour.
    const int32_t colour = _ui_richtext_parse_color(word.c_str() + 2, int(word.size() - 2));
    return colour == -1 ? -2 : colour;
}

// Applies one control word; the number of its characters it consumed.
size_t ReadWord(const std::u16string& word, SpanBuilder& builder) {
    // Changes are collected in a copy and applied in one step at the end, so a word that alters
    // nothing hands back the formatting it started from.
    uiTextSpan want = builder.Current();
    size_t consumed = word.size();
    // The off word ends right after its zero, and what follows is returned to the caller as text:
    // "b0Next" consumes 2 and leaves "Next". The on form consumes the whole word.
    auto flag = [&](uint32_t bit, const char16_t* off_word) {
        const size_t off_length = std::char_traits<char16_t>::length(off_word);
        if (StartsWith(word, off_word)) {
            want.style &= ~bit;
            consumed = off_length;
        } else {
            want.style |= bit;
        }
    };
    if (StartsWith(word, u"b")) {
        flag(UI_SPAN_BOLD, u"b0");
    } else if (StartsWith(word, u"i")) {
        flag(UI_SPAN_ITALIC, u"i0");
    } else if (StartsWith(word, u"ul")) {
        // The longer words must be tested before the bare "ul", which would match them too and set
        // a plain underline.
        if (StartsWith(word, u"ulspell")) {
            want.style |= UI_SPAN_SPELLING;
            consumed = 7;
        } else if (StartsWith(word, u"ulnone")) {
            want.style &= ~(UI_SPAN_UNDERLINE | UI_SPAN_SPELLING);
            consumed = 6;
        } else {
            want.style |= UI_SPAN_UNDERLINE;
        }
    } else if (StartsWith(word, u"strike")) {
        flag(UI_SPAN_STRIKE, u"strike0");
    } else if (StartsWith(word, u"super")) {
        want.style = (want.style | UI_SPAN_SUPER) & ~UI_SPAN_SUB;
    } else if (StartsWith(word, u"sub")) {
        want.style = (want.style | UI_SPAN_SUB) & ~UI_SPAN_SUPER;
    } else if (StartsWith(word, u"nosupersub")) {
        want.style &= ~(UI_SPAN_SUPER | UI_SPAN_SUB);
    } else if (StartsWith(word, u"caps")) {
        flag(UI_SPAN_CAPS, u"caps0");
    } else if (StartsWith(word, u"cf") || StartsWith(word, u"cb")) {
        const int32_t colour = WordColour(word, &consumed);
        if (colour != -2) {
            (word[1] == u'f' ? want.fg : want.bg) = colour;
        }
    } else if (StartsWith(word, u"pict")) {
        // The picture goes to the builder directly, and the function returns before Apply because
        // the copy taken above does not know about it.
        builder.AppendPicture(word.substr(4));
        return consumed;
    } else if (word.size() >= 5 && StartsWith(word, u"user") && word[4] >= u'1' && word[4] <= u'8') {
        const int k = word[4] - u'1';
        uint32_t value = 0;
        // Five characters are the bare tag, which clears it; thirteen are the tag with its eight
        // digits. With other lengths or bad digits the tag stays as it was, and the word is still
        // consumed.
        if (word.size() == 5) {
            want.style &= ~(UI_SPAN_USER1 << k);
            want.user[k] = 0;
        } else if (word.size() == 13 && _ui_richtext_parse_hex(word.c_str() + 5, 8, &value) == 0) {
            want.style |= UI_SPAN_USER1 << k;
            want.user[k] = int32_t(value);
        }
    }
    builder.Apply(want);
    return consumed;
}

} // namespace

int _ui_richtext_write_rtf(const char16_t* text, const uiTextFormat* format, const uiTextSpan* first,
                           const uiTextSpan** state, char16_t** out) {
    return WriteChain(text, first, state, out,
                      [format](std::u16string& markup, const uiTextSpan& previous, const uiTextSpan& span,
                               const char16_t* characters, size_t count) {
                          // The words come before the content, so that the reader has the new
                          // formatting in force when it reaches the characters.
                          const bool wrote = WriteWords(markup, previous, span);
                          const bool picture = (span.style & UI_SPAN_PICTURE) != 0;
                          if (picture && (span.style & UI_SPAN_SYMBOL) != 0) {
                              // A token right after a word would be read as part of the word.
                              if (wrote) {
                                  markup += u' ';
                              }
                              AppendSymbolToken(markup, format, characters, count);
                          } else if (picture) {
                              // No space is needed before this word, since its backslash ends the
                              // word before it. The space after the name ends the name and is the
                              // one the reader skips.
                              markup += u"\\pict";
                              markup.append(characters, count);
                              markup += u' ';
                          } else {
                              // The space separates the last word from the text. A text that
                              // itself begins with a space therefore has two, of which the reader
                              // drops one.
                              if (wrote) {
                                  markup += u' ';
                              }
                              // A backslash in the text is doubled, or the reader would take it
                              // for the start of a control word.
                              for (size_t i = 0; i < count; ++i) {
                                  markup += characters[i];
                                  if (characters[i] == u'\\') {
                                      markup += u'\\';
                                  }
                              }
                          }
                          // A picture counts as the open span even when its formatting needed no
                          // words.
                          return wrote || picture;
                      });
}

// The format is not used: symbol tokens pass through as ordinary characters. Null markup or a null
// output gives -1 before anything is built.
int _ui_richtext_read_rtf(const char16_t* markup, const uiTextFormat*, uiTextSpan* first, uiTextSpan** last,
                          char16_t** out) {
    if (markup == nullptr || out == nullptr) {
        return -1;
    }
    SpanBuilder builder(first);
    for (size_t i = 0; markup[i] != 0;) {
        if (markup[i] != u'\\') {
            builder.Append(markup[i++]);
            continue;
        }
        // This must be tested before a word is collected; it is the reverse of the doubling in the
        // writer.
        if (markup[i + 1] == u'\\') {
            builder.Append(u'\\');
            i += 2;
            continue;
        }
        size_t end = i + 1;
        // A word runs to white space, the next backslash or the end. The pair "\~" does not end
        // it, so a picture name can carry an escaped space: "\pictmy\~icon" is one word.
        while (markup[end] != 0 && !btk_iswspace(markup[end]) &&
               (markup[end] != u'\\' || markup[end + 1] == u'~')) {
            end += markup[end] == u'\\' ? 2 : 1;
        }
        const std::u16string word(markup + i + 1, end - i - 1);
        // The position moves by what was consumed, not by the word's length, so text glued to an
        // off word is read on the next round. It moves past the backslash at least, even for an
        // empty word, so the loop always advances.
        size_t next = i + 1 + ReadWord(word, builder);
        if (markup[next] != 0 && btk_iswspace(markup[next])) {
            ++next;
        }
        i = next;
    }
    return builder.Finish(last, out);
}
